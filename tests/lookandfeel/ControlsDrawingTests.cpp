/*
 * Checks the custom look-and-feel's buttons, popup menus, combo boxes and labels by recording each
 * drawing call and comparing its kind, area, colour, corner size and thickness with expected
 * values. Text is compared as glyph runs against a reference made with the same font and a plain
 * Graphics call, so position, fitting and colour must match exactly. A few tests draw into a real
 * image and count the inked pixels, to show that glyphs come out through the system fonts. A
 * headless peer lets real mouse events reach a button with no display, so that the accent can be
 * tested across hover, press, drag and release.
 */
#include "lookandfeel/QuorvexLookAndFeel.h"
#include "support/MessagePump.h"
#include "support/RecordingGraphics.h"

#include <gtest/gtest.h>

using QuorvexUI::QuorvexLookAndFeel;
using Kind = solvar::test::RecordedCall::Kind;
using solvar::test::callsOf;
using solvar::test::pumpMessagesUntil;
using solvar::test::RecordedCall;
using solvar::test::RecordingGraphics;

namespace
{
// The accent colour: it is matched exactly in shape checks, and drawsTheAccent treats any recorded
// call in this colour as the accent showing.
const juce::Colour kAccent { 0xffe6a532 };

// Checks all five recorded fields. cornerSize and thickness default to 0, so a fill call is also
// checked to carry no outline thickness.
void expectShape (const RecordedCall& call, Kind kind, juce::Rectangle<float> area, juce::Colour colour,
                  float cornerSize = 0.0f, float thickness = 0.0f)
{
    EXPECT_EQ (call.kind, kind);
    EXPECT_EQ (call.area, area);
    EXPECT_EQ (call.colour(), colour);
    EXPECT_EQ (call.cornerSize, cornerSize);
    EXPECT_EQ (call.thickness, thickness);
}

// Keeps only the points that start subpaths and line segments. Closing elements and curves are
// skipped, so a closed triangle yields exactly its three corners.
std::vector<juce::Point<float>> pathVertices (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;

    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back (it.x1, it.y1);

    return points;
}

// Text arrives as glyph runs; comparing them with a reference drawing checks the text's rectangle and fitting.
std::vector<RecordedCall> glyphRuns (const std::vector<RecordedCall>& calls)
{
    return callsOf (calls, Kind::drawGlyphs);
}
std::vector<RecordedCall> glyphRuns (const RecordingGraphics& rec) { return glyphRuns (rec.calls); }

// The run counts must match first, because ASSERT_EQ stops the test before the loop could index
// past the shorter list.
void expectSameText (const std::vector<RecordedCall>& actual, const std::vector<RecordedCall>& expected)
{
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_EQ (actual[i].glyphs, expected[i].glyphs);
        EXPECT_EQ (actual[i].positions, expected[i].positions);
        EXPECT_EQ (actual[i].transform, expected[i].transform);
        EXPECT_EQ (actual[i].font, expected[i].font);
        EXPECT_EQ (actual[i].colour(), expected[i].colour());
    }
}

// The 17-point plain font with the look-and-feel's default metrics. Reference text and expected
// widths use it, so they match only if the popup item code uses this same font.
juce::Font popupItemFont (const juce::LookAndFeel& lookAndFeel)
{
    return juce::Font (lookAndFeel.withDefaultMetrics (juce::FontOptions (17.0f, juce::Font::plain)));
}

// The text that drawFittedText puts in one rectangle, one line, in the popup-menu item font.
std::vector<RecordedCall> fittedText (const juce::LookAndFeel& lookAndFeel, const juce::String& text,
                                      juce::Rectangle<int> area, juce::Justification justification, juce::Colour colour)
{
    // Recording into a fresh graphics gives a glyph list holding only this one piece of text. The
    // last argument to drawFittedText limits it to one line, so text that is too long is squashed
    // or truncated, not wrapped.
    RecordingGraphics rec;
    rec.g.setFont (popupItemFont (lookAndFeel));
    rec.g.setColour (colour);
    rec.g.drawFittedText (text, area, justification, 1);
    return glyphRuns (rec);
}

// Brace initialisers fill these fields in order: area, separator, active, highlighted, submenu,
// text, shortcut, text colour. drawItem always passes false for ticked and nullptr for the icon.
struct PopupItem
{
    juce::Rectangle<int> area;
    bool isSeparator = false, isActive = true, isHighlighted = false, hasSubMenu = false;
    juce::String text, shortcut;
    const juce::Colour* textColour = nullptr;
};

std::vector<RecordedCall> drawItem (QuorvexLookAndFeel& lookAndFeel, const PopupItem& item)
{
    RecordingGraphics rec;
    lookAndFeel.drawPopupMenuItem (rec.g, item.area, item.isSeparator, item.isActive, item.isHighlighted, false,
                                   item.hasSubMenu, item.text, item.shortcut, nullptr, item.textColour);
    return rec.calls;
}

// Counts pixels with any alpha. The test images are created cleared, so every inked pixel comes
// from the drawing.
int countInkedPixels (const juce::Image& image)
{
    int inked = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            inked += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

    return inked;
}
} // namespace

//==============================================================================
TEST (ButtonDrawing, OffButtonHasAFaceAndTwoShiftedOutlines)
{
    QuorvexLookAndFeel lookAndFeel;
    juce::TextButton button ("Go");
    button.setSize (80, 30);

    // Hover and press change nothing for a button that is off: all three state pairs must record
    // the same three calls.
    for (auto [highlighted, down] : { std::pair { false, false }, std::pair { true, false }, std::pair { true, true } })
    {
        RecordingGraphics rec;
        lookAndFeel.drawButtonBackground (rec.g, button, juce::Colours::red, highlighted, down);

        ASSERT_EQ (rec.calls.size(), 3u);
        // A rounded face of 4-pixel corners over the full bounds, then the same rectangle outlined
        // twice, shifted by +0.5 and by −0.5.
        expectShape (rec.calls[0], Kind::fillRoundedRectangle, { 0.0f, 0.0f, 80.0f, 30.0f }, juce::Colour (0xff0a0a0a),
                     4.0f);
        expectShape (rec.calls[1], Kind::drawRoundedRectangle, { 0.5f, 0.5f, 80.0f, 30.0f }, juce::Colour (0xcc000000),
                     4.0f, 1.0f);
        expectShape (rec.calls[2], Kind::drawRoundedRectangle, { -0.5f, -0.5f, 80.0f, 30.0f },
                     juce::Colour (0x14ffffff), 4.0f, 1.0f);
    }
}

TEST (ButtonDrawing, OnButtonAddsAnInnerAccentFillAndOutline)
{
    QuorvexLookAndFeel lookAndFeel;
    juce::TextButton button ("Go");
    button.setSize (80, 30);
    // The button is disabled and still toggled on: the next checks show that the accent is drawn
    // from the toggle state even when the button is disabled.
    button.setToggleState (true, juce::dontSendNotification);
    button.setEnabled (false);

    RecordingGraphics rec;
    lookAndFeel.drawButtonBackground (rec.g, button, juce::Colours::red, false, false);

    // The first three calls are those of a button that is off, so the toggle adds exactly calls 3
    // and 4.
    ASSERT_EQ (rec.calls.size(), 5u);
    // The inner fill is inset by 2 on each side with a smaller corner: 80 − 4 = 76 wide and 30 − 4
    // = 26 tall.
    expectShape (rec.calls[3], Kind::fillRoundedRectangle, { 2.0f, 2.0f, 76.0f, 26.0f }, juce::Colour (0x33e6a532),
                 3.0f);
    expectShape (rec.calls[4], Kind::drawRoundedRectangle, { 0.0f, 0.0f, 80.0f, 30.0f }, kAccent, 4.0f, 1.0f);
}

TEST (ButtonDrawing, TinyOnButtonGetsAnEmptyInnerFill)
{
    QuorvexLookAndFeel lookAndFeel;
    juce::TextButton button;
    button.setSize (3, 10);
    button.setToggleState (true, juce::dontSendNotification);

    RecordingGraphics rec;
    lookAndFeel.drawButtonBackground (rec.g, button, juce::Colours::red, false, false);

    ASSERT_EQ (rec.calls.size(), 5u);
    // With a width of 3, the 2-pixel insets would leave −1, but the fill comes out 0 wide; the
    // height is 10 − 4 = 6.
    EXPECT_EQ (rec.calls[3].area, juce::Rectangle<float> (2.0f, 2.0f, 0.0f, 6.0f));
}

namespace
{
/** A window of the framework's own mouse handling that needs no display: it only keeps its bounds. */
class HeadlessPeer final : public juce::ComponentPeer
{
public:
    // The bounds start empty until the framework places the peer through setBounds.
    HeadlessPeer (juce::Component& owner, int flags) : ComponentPeer (owner, flags) {}

    using ComponentPeer::globalToLocal;
    using ComponentPeer::localToGlobal;

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    // Local and global points differ only by the peer's position, which for the window below at
    // the origin is no change at all.
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    bool isShowing() const override { return true; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    // The point arrives in peer-local coordinates, so it is tested against the bounds moved to the
    // origin.
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (ComponentPeer*) override {}
    bool isFocused() const override { return false; }
    void grabFocus() override {}
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {}; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

private:
    // The peer's only state; every other call is a no-op or returns a constant.
    juce::Rectangle<int> bounds;
};

/** A desktop window on a headless peer, to which mouse events go as a real window would send them. */
struct HeadlessWindow final : juce::Component
{
    // addToDesktop makes the framework ask createNewPeer for a peer, so this window gets a
    // HeadlessPeer rather than a native one.
    HeadlessWindow()
    {
        setBounds (0, 0, 200, 100);
        addToDesktop (0);
        setVisible (true);
    }

    // The window leaves the desktop before it is destroyed, so the framework drops its peer first.
    ~HeadlessWindow() override { removeFromDesktop(); }

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new HeadlessPeer (*this, styleFlags); }

    // The position is in peer-local coordinates, and the modifiers say which buttons are held.
    // Going from released to held at a point is a press, and from held to released is a release.
    void sendMouse (juce::Point<float> position, juce::ModifierKeys buttons)
    {
        getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                     juce::MouseInputSource::defaultPressure,
                                     juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    }
};

/** Draws the button's background as the framework would at this moment, and tells if the accent shows. */
bool drawsTheAccent (QuorvexLookAndFeel& lookAndFeel, juce::Button& button)
{
    RecordingGraphics rec;
    // Passes isOver and isDown as the framework would when it paints the button, so the result
    // follows the button's real mouse state.
    lookAndFeel.drawButtonBackground (rec.g, button, juce::Colours::red, button.isOver(), button.isDown());
    // The accent shows if any recorded call, fill or outline, uses exactly the accent colour.
    return std::any_of (rec.calls.begin(), rec.calls.end(), [] (auto& call) { return call.colour() == kAccent; });
}
} // namespace

TEST (ButtonDrawing, AccentShowsWhileTheMouseHoldsTheButtonDownButNotForOtherDownStates)
{
    QuorvexLookAndFeel lookAndFeel;
    HeadlessWindow window;
    juce::TextButton button ("Go");
    window.addAndMakeVisible (button);
    button.setBounds (10, 10, 80, 30);

    // onButton lies inside the button's bounds, which run from (10,10) to (90,40); offButton is
    // outside them but still inside the 200×100 window.
    const juce::Point<float> onButton { 50.0f, 25.0f }, offButton { 150.0f, 80.0f };
    const juce::ModifierKeys held (juce::ModifierKeys::leftButtonModifier), released;

    // Moving with no button held only hovers, which must not show the accent.
    window.sendMouse (onButton, released);
    EXPECT_TRUE (button.isOver());
    EXPECT_FALSE (drawsTheAccent (lookAndFeel, button)) << "hovering";

    window.sendMouse (onButton, held);
    ASSERT_TRUE (button.isMouseButtonDown());
    EXPECT_TRUE (drawsTheAccent (lookAndFeel, button)) << "pressed";

    // Dragging off with the button still held makes isDown false, but the accent stays: it follows
    // the held mouse button, not isDown.
    window.sendMouse (offButton, held);
    ASSERT_TRUE (button.isMouseButtonDown());
    EXPECT_FALSE (button.isDown());
    EXPECT_TRUE (drawsTheAccent (lookAndFeel, button)) << "still held, off the button";

    window.sendMouse (offButton, released);
    EXPECT_FALSE (drawsTheAccent (lookAndFeel, button)) << "released";

    // A key press and a programmatic click flash the state down with no mouse button.
    auto& asComponent = static_cast<juce::Component&> (button);
    // The return key clicks the button, whose down state is then shown briefly. The loop pumps
    // messages until isDown becomes true so the check sees that flash.
    EXPECT_TRUE (asComponent.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return button.isDown(); }));
    EXPECT_FALSE (drawsTheAccent (lookAndFeel, button)) << "clicked by a key";

    juce::TextButton other ("Other");
    window.addAndMakeVisible (other);
    other.setBounds (100, 10, 80, 30);
    other.triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return other.isDown(); }));
    EXPECT_FALSE (drawsTheAccent (lookAndFeel, other)) << "clicked programmatically";

    // Forcing the down state by hand with no mouse held must not show the accent either.
    button.setState (juce::Button::buttonDown);
    EXPECT_FALSE (drawsTheAccent (lookAndFeel, button)) << "set down";
}

TEST (ButtonDrawing, TextIsCentredAtHeight12InTheStateColour)
{
    QuorvexLookAndFeel lookAndFeel;
    juce::TextButton button ("Bypass");
    button.setSize (90, 28);

    // Each pass sets the toggle and the enabled flag against each other: on and disabled draws in
    // the accent, off and enabled in translucent white.
    for (auto on : { false, true })
    {
        button.setToggleState (on, juce::dontSendNotification);
        button.setEnabled (! on);

        RecordingGraphics rec;
        lookAndFeel.drawButtonText (rec.g, button, true, true);

        RecordingGraphics expected;
        // The reference is plain 12-point text centred across the whole 90×28 button, in the
        // colour for the current state.
        expected.g.setFont (12.0f);
        expected.g.setColour (on ? kAccent : juce::Colour (0x66ffffff));
        expected.g.drawText ("Bypass", juce::Rectangle<float> (0.0f, 0.0f, 90.0f, 28.0f), juce::Justification::centred,
                             false);

        SCOPED_TRACE (on);
        // The whole label must come out as a single glyph run.
        ASSERT_EQ (glyphRuns (rec).size(), 1u);
        EXPECT_EQ (glyphRuns (rec)[0].font.getHeight(), 12.0f);
        expectSameText (glyphRuns (rec), glyphRuns (expected));
    }
}

TEST (ButtonDrawing, TextReallyRendersThroughTheSystemFonts)
{
    QuorvexLookAndFeel lookAndFeel;
    juce::TextButton button ("Bypass");
    button.setSize (90, 28);

    juce::Image image (juce::Image::ARGB, 90, 28, true);
    {
        juce::Graphics g (image);
        lookAndFeel.drawButtonText (g, button, false, false);
    }

    // More than 40 inked pixels means the glyphs were really drawn through a system font, not just
    // laid out.
    EXPECT_GT (countInkedPixels (image), 40);
}

//==============================================================================
TEST (PopupMenuDrawing, BackgroundIsFilledAndOutlinedInside)
{
    QuorvexLookAndFeel lookAndFeel;
    // The recorder is given the menu's 120×70 size as its clip area.
    RecordingGraphics rec ({ 0, 0, 120, 70 });
    lookAndFeel.drawPopupMenuBackground (rec.g, 120, 70);

    ASSERT_EQ (rec.calls.size(), 2u);
    EXPECT_EQ (rec.calls[0].kind, Kind::fillAll);
    EXPECT_EQ (rec.calls[0].colour(), juce::Colour (0xff050505));
    // The outline covers the full bounds with a thickness of 1, which keeps it inside the fill
    // area.
    expectShape (rec.calls[1], Kind::drawRect, { 0.0f, 0.0f, 120.0f, 70.0f }, juce::Colour (0x33ffffff), 0.0f, 1.0f);
}

TEST (PopupMenuDrawing, ItemWithShortcutAndSubMenuLaysOutItsThreeParts)
{
    QuorvexLookAndFeel lookAndFeel;
    // The item is highlighted and has both a shortcut and a submenu, so all three parts (text,
    // shortcut, arrow) are drawn.
    const auto calls =
        drawItem (lookAndFeel, { { 0, 0, 200, 24 }, false, true, true, true, "Paste", "Ctrl+V", nullptr });
    const juce::Colour text { 0xb2ffffff };

    ASSERT_FALSE (calls.empty());
    EXPECT_EQ (calls[0].kind, Kind::fillRect);
    EXPECT_EQ (calls[0].area, juce::Rectangle<float> (0.0f, 0.0f, 200.0f, 24.0f));
    // The highlight fill covers the whole item before any text is drawn.
    EXPECT_EQ (calls[0].colour(), juce::Colour (0x1fe6a532));

    // The main text starts 10 pixels in and is 200 − 46 = 154 wide. The shortcut is
    // right-justified in a 90-wide box ending at x = 190, leaving a 10-pixel margin on the right.
    auto expected = fittedText (lookAndFeel, "Paste", { 10, 0, 154, 24 }, juce::Justification::centredLeft, text);
    const auto shortcut =
        fittedText (lookAndFeel, "Ctrl+V", { 100, 0, 90, 24 }, juce::Justification::centredRight, text);
    expected.insert (expected.end(), shortcut.begin(), shortcut.end());
    expectSameText (glyphRuns (calls), expected);

    // The submenu arrow is the only path drawn: a triangle from x = 185 to 191, spanning y = 8 to
    // 16 around the item's middle at 12.
    const auto arrows = callsOf (calls, Kind::fillPath);
    ASSERT_EQ (arrows.size(), 1u);
    EXPECT_EQ (arrows[0].colour(), text);
    EXPECT_EQ (pathVertices (arrows[0].path),
               (std::vector<juce::Point<float>> { { 185.0f, 8.0f }, { 185.0f, 16.0f }, { 191.0f, 12.0f } }));
}

TEST (PopupMenuDrawing, LongTextIsFittedIntoTheRoomLeftOfTheArrow)
{
    QuorvexLookAndFeel lookAndFeel;
    const juce::String longText ("A rather long menu entry that cannot possibly fit");
    const auto calls =
        drawItem (lookAndFeel, { { 30, 48, 200, 24 }, false, true, false, false, longText, {}, nullptr });

    // Moving the item to (30,48) moves its text by the same amount: it starts at 30 + 10 = 40 and
    // keeps the width of 154.
    expectSameText (glyphRuns (calls), fittedText (lookAndFeel, longText, { 40, 48, 154, 24 },
                                                   juce::Justification::centredLeft, juce::Colour (0xb2ffffff)));
    // The item is not highlighted, so no highlight fill is drawn.
    EXPECT_TRUE (callsOf (calls, Kind::fillRect).empty());
}

TEST (PopupMenuDrawing, NarrowItemsLoseTheirMainTextAndShareTheInsetWithTheShortcut)
{
    QuorvexLookAndFeel lookAndFeel;
    // At a width of 46, the main text's width of 46 − 46 = 0 leaves nothing to draw, and no other
    // call is made either.
    const auto narrow = drawItem (lookAndFeel, { { 0, 0, 46, 24 }, false, true, false, false, "Copy", {}, nullptr });
    EXPECT_TRUE (narrow.empty());

    // The shortcut box is inset 10 on each side: x = 5 + 10 = 15 and width 60 − 20 = 40.
    const auto sixty = drawItem (lookAndFeel, { { 5, 7, 60, 20 }, false, true, false, false, {}, "Ctrl+C", nullptr });
    expectSameText (glyphRuns (sixty), fittedText (lookAndFeel, "Ctrl+C", { 15, 7, 40, 20 },
                                                   juce::Justification::centredRight, juce::Colour (0xb2ffffff)));
}

TEST (PopupMenuDrawing, SeparatorIsOneLineAcrossTheMiddleAndNeverHighlighted)
{
    QuorvexLookAndFeel lookAndFeel;

    for (auto highlighted : { false, true })
    {
        const auto calls =
            drawItem (lookAndFeel, { { 0, 0, 150, 11 }, true, true, highlighted, true, "x", "y", nullptr });
        ASSERT_EQ (calls.size(), 1u);
        EXPECT_EQ (calls[0].kind, Kind::drawLineWithThickness);
        EXPECT_EQ (calls[0].line, juce::Line<float> (0.0f, 5.0f, 150.0f, 5.0f));
        EXPECT_EQ (calls[0].thickness, 1.0f);
        EXPECT_EQ (calls[0].colour(), juce::Colour (0x2effffff));
    }
}

TEST (PopupMenuDrawing, InactiveItemsFadeTheirOwnColourOrWhite)
{
    QuorvexLookAndFeel lookAndFeel;
    const auto red = juce::Colours::red;

    for (auto* colour : { &red, static_cast<const juce::Colour*> (nullptr) })
    {
        // Inactive items use alpha 89, applied to the given text colour or, when none is given, to
        // white.
        const auto expected = (colour != nullptr ? *colour : juce::Colours::white).withAlpha ((juce::uint8) 89);
        const auto calls =
            drawItem (lookAndFeel, { { 0, 0, 200, 24 }, false, false, true, true, "Undo", "Ctrl+Z", colour });

        ASSERT_FALSE (calls.empty());
        // The highlight fill is drawn even though the item is inactive.
        EXPECT_EQ (calls[0].colour(), juce::Colour (0x1fe6a532));

        const auto runs = glyphRuns (calls);
        ASSERT_EQ (runs.size(), 2u);
        EXPECT_EQ (runs[0].colour(), expected);
        EXPECT_EQ (runs[1].colour(), expected);
        ASSERT_EQ (callsOf (calls, Kind::fillPath).size(), 1u);
        // The submenu arrow fades with the text, in the same colour.
        EXPECT_EQ (callsOf (calls, Kind::fillPath)[0].colour(), expected);
    }
}

TEST (PopupMenuDrawing, ItemTextReallyRenders)
{
    QuorvexLookAndFeel lookAndFeel;
    juce::Image image (juce::Image::ARGB, 200, 24, true);
    {
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, true, false, false, false, "Paste", {}, nullptr,
                                       nullptr);
    }

    EXPECT_GT (countInkedPixels (image), 40);
}

//==============================================================================
TEST (PopupMenuSize, AnswersTheIdealItemSize)
{
    QuorvexLookAndFeel lookAndFeel;
    // Widths are rounded up, as the look-and-feel's expected widths are measured this way.
    const auto textWidth = [&] (const juce::String& text)
    { return (int) std::ceil (juce::GlyphArrangement::getStringWidth (popupItemFont (lookAndFeel), text)); };

    struct Case
    {
        juce::String text;
        bool isSeparator;
        int standardHeight, width, height;
    };

    // Height: 24 when standardHeight is zero or negative, otherwise standardHeight itself. Width:
    // the text's width plus 80, or 80 for empty text. Separators are always 50×10 whatever their
    // text or height.
    const Case cases[] = {
        { "Paste", false, 0, textWidth ("Paste") + 80, 24 },
        { "Paste", false, -3, textWidth ("Paste") + 80, 24 },
        { "Paste", false, 30, textWidth ("Paste") + 80, 30 },
        { "", false, 17, 80, 17 },
        { "Paste", true, 30, 50, 10 },
        { "", true, 0, 50, 10 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text + (c.isSeparator ? " separator " : " item ") + juce::String (c.standardHeight));
        int width = -1, height = -1;
        lookAndFeel.getIdealPopupMenuItemSize (c.text, c.isSeparator, c.standardHeight, width, height);
        EXPECT_EQ (width, c.width);
        EXPECT_EQ (height, c.height);
    }

    // Keeps the cases above from passing trivially with a text width of zero.
    EXPECT_GT (textWidth ("Paste"), 20);
}

//==============================================================================
TEST (ComboBoxDrawing, FaceOutlineAndAccentArrow)
{
    QuorvexLookAndFeel lookAndFeel;
    juce::ComboBox box;

    RecordingGraphics rec;
    // Draws a 100×24 box with its button pressed, in a button area at x = 70 that is 30 wide and
    // 24 tall.
    lookAndFeel.drawComboBox (rec.g, 100, 24, true, 70, 0, 30, 24, box);

    ASSERT_EQ (rec.calls.size(), 3u);
    expectShape (rec.calls[0], Kind::fillRoundedRectangle, { 0.0f, 0.0f, 100.0f, 24.0f }, juce::Colour (0xff0d0d0d),
                 4.0f);
    expectShape (rec.calls[1], Kind::drawRoundedRectangle, { 0.0f, 0.0f, 100.0f, 24.0f }, juce::Colour (0x33ffffff),
                 4.0f, 1.0f);
    EXPECT_EQ (rec.calls[2].kind, Kind::fillPath);
    EXPECT_EQ (rec.calls[2].colour(), kAccent);
    // The arrow is a downward triangle 8 pixels wide and 6 tall, inside the button area.
    EXPECT_EQ (pathVertices (rec.calls[2].path),
               (std::vector<juce::Point<float>> { { 80.0f, 9.0f }, { 88.0f, 9.0f }, { 84.0f, 15.0f } }));
}

TEST (ComboBoxLayout, PlacesAndStylesTheLabel)
{
    QuorvexLookAndFeel lookAndFeel;

    struct Case
    {
        int width, height;
        juce::Rectangle<int> expected;
    };

    // The label is inset 2 from the top, left and bottom, and is width − 24 wide. A 20-pixel box
    // would give −4, but the width comes out 0, and a height of 10 gives 6.
    for (const auto& c : { Case { 100, 24, { 2, 2, 76, 20 } }, Case { 20, 10, { 2, 2, 0, 6 } } })
    {
        juce::ComboBox box;
        box.setSize (c.width, c.height);
        juce::Label label;
        lookAndFeel.positionComboBoxText (box, label);

        EXPECT_EQ (label.getBounds(), c.expected);
        EXPECT_EQ (label.getJustificationType(), juce::Justification::centred);
        EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xb2ffffff));
        // The layout sets the text colour on both the label and the box.
        EXPECT_EQ (box.findColour (juce::ComboBox::textColourId), juce::Colour (0xb2ffffff));
        EXPECT_EQ (label.getFont().getHeight(), 12.0f);
        EXPECT_TRUE (label.getFont().isBold());
    }
}

TEST (ComboBoxLayout, NextLayoutRestoresTheTextColour)
{
    QuorvexLookAndFeel lookAndFeel;
    juce::ComboBox box;
    box.setLookAndFeel (&lookAndFeel);
    box.setSize (100, 24);

    // Resizing runs the box's layout, which calls positionComboBoxText again and overwrites the
    // red colour set just before.
    box.setColour (juce::ComboBox::textColourId, juce::Colours::red);
    box.setSize (120, 24);
    EXPECT_EQ (box.findColour (juce::ComboBox::textColourId), juce::Colour (0xb2ffffff));

    // Clears the box's pointer to the look-and-feel that lives only on this test's stack.
    box.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (LabelDrawing, DrawsExactlyAsTheDarkScheme)
{
    QuorvexLookAndFeel lookAndFeel;
    juce::LookAndFeel_V4 dark;
    juce::Label label ({}, "12.5 dB");
    label.setSize (70, 20);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff101010));
    label.setColour (juce::Label::outlineColourId, juce::Colour (0x40ffffff));
    label.setJustificationType (juce::Justification::centred);

    RecordingGraphics ours, theirs;
    lookAndFeel.drawLabel (ours.g, label);
    dark.drawLabel (theirs.g, label);

    // Both versions must make the same number of calls and draw some text, so the comparison
    // covers more than backgrounds and outlines.
    ASSERT_EQ (ours.calls.size(), theirs.calls.size());
    ASSERT_FALSE (glyphRuns (ours).empty());

    // For each call, the kind, the area and the colour must match the dark scheme's call at the
    // same position.
    for (size_t i = 0; i < ours.calls.size(); ++i)
    {
        EXPECT_EQ (ours.calls[i].kind, theirs.calls[i].kind);
        EXPECT_EQ (ours.calls[i].area, theirs.calls[i].area);
        EXPECT_EQ (ours.calls[i].colour(), theirs.calls[i].colour());
    }

    expectSameText (glyphRuns (ours), glyphRuns (theirs));
}
