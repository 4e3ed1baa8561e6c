#include "PluginHost.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

using namespace solvar::host;

namespace
{

constexpr int editorWidth = 650;
constexpr int editorHeight = 420;

struct XWindowInfo
{
    ::Window id;
    int width, height;
    bool viewable;
    std::vector<XWindowInfo> children;
};

// The X11 windows below parent, as the X server sees them (through a connection of our own).
std::vector<XWindowInfo> windowsBelow (::Display* display, ::Window parent)
{
    ::Window rootReturn = 0, parentReturn = 0;
    ::Window* children = nullptr;
    unsigned int numChildren = 0;
    std::vector<XWindowInfo> result;

    if (XQueryTree (display, parent, &rootReturn, &parentReturn, &children, &numChildren) == 0)
        return result;

    for (unsigned int i = 0; i < numChildren; ++i)
    {
        XWindowAttributes attributes {};

        if (XGetWindowAttributes (display, children[i], &attributes) != 0)
            result.push_back ({ children[i], attributes.width, attributes.height, attributes.map_state == IsViewable,
                                windowsBelow (display, children[i]) });
    }

    if (children != nullptr)
        XFree (children);

    return result;
}

bool isEditorSized (const XWindowInfo& w) { return w.viewable && w.width == editorWidth && w.height == editorHeight; }

// JUCE's host embeds the view in a window of its own (its XEmbed host window) and hands that to
// IPlugView::attached; the plug-in puts its own window inside. So the view is really showing
// when one of the host's windows holds a child of the editor's size.
bool pluginWindowIsShowing (const std::vector<XWindowInfo>& windows)
{
    for (const auto& w : windows)
    {
        if (isEditorSized (w) && std::any_of (w.children.begin(), w.children.end(), isEditorSized))
            return true;

        if (pluginWindowIsShowing (w.children))
            return true;
    }

    return false;
}

class EditorWindow final : public juce::DocumentWindow
{
public:
    explicit EditorWindow (juce::AudioProcessorEditor& editor) :
        juce::DocumentWindow ("Solvar", juce::Colours::black, 0, true)
    {
        setUsingNativeTitleBar (true);
        setContentNonOwned (&editor, true);
        setTopLeftPosition (40, 40);
        setVisible (true);
    }

    ~EditorWindow() override { clearContentComponent(); }
};

} // namespace

TEST (Window, EditorViewIs650By420NotResizableAndReopens)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (the CTest command starts Xvfb)";

    auto instance = createPreparedInstance (juce::AudioChannelSet::stereo(), 512);
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    const std::unique_ptr<::Display, decltype (&XCloseDisplay)> display (XOpenDisplay (nullptr), XCloseDisplay);
    ASSERT_NE (display, nullptr);

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE ("opening number " + std::to_string (round + 1));

        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        // JUCE's host window takes its size from IPlugView::getSize and its resizability from
        // IPlugView::canResize.
        EXPECT_EQ (editor->getWidth(), editorWidth);
        EXPECT_EQ (editor->getHeight(), editorHeight);
        EXPECT_FALSE (editor->isResizable());

        {
            EditorWindow window (*editor);
            auto* peer = window.getPeer();
            ASSERT_NE (peer, nullptr);
            const auto hostWindow = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();

            // The plug-in maps its window once its messages have been dispatched.
            auto showing = false;

            for (int attempt = 0; attempt < 100 && ! showing; ++attempt)
            {
                solvar::test::dispatchMessages (50);
                showing = pluginWindowIsShowing (windowsBelow (display.get(), hostWindow));
            }

            EXPECT_TRUE (showing);

            EXPECT_EQ (editor->getWidth(), editorWidth);
            EXPECT_EQ (editor->getHeight(), editorHeight);
        }

        editor.reset();
        solvar::test::dispatchMessages (100);
        EXPECT_EQ (instance->getActiveEditor(), nullptr);
    }
}
