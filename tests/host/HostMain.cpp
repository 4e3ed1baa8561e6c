#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <set>
#include <utility>

namespace
{

// A JUCE application would install these itself; a console program has to. Errors are ignored,
// as JUCE's own handler does (the default one would end the process); each kind is reported once.
int reportXError (::Display* display, XErrorEvent* event)
{
    static std::set<std::pair<int, int>> seen;

    if (! seen.insert ({ event->error_code, event->request_code }).second)
        return 0;

    char text[128] {};
    XGetErrorText (display, event->error_code, text, (int) sizeof (text));
    std::fprintf (stderr, "X error ignored: %s (request %d.%d, resource 0x%lx)\n", text, event->request_code,
                  event->minor_code, event->resourceid);
    return 0;
}

} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Host and plug-in each bring their own copy of JUCE, with an X connection each.
    XInitThreads();
    XSetErrorHandler (reportXError);

    // The hosted plug-in and its editor expect a running message manager on this thread.
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
