/*
 * Tests the editor's background layer by painting it into a RecordingGraphics and comparing the
 * recorded calls with values worked out by hand. Each shape becomes one readable line through
 * describe, with numbers rounded by number and fills spelled out by fill. Glyph runs are grouped
 * by collectTexts and checked against a reference drawText made in a second recorder. Further
 * tests check the screws of a tiny layer, that the editor's paint only draws a cached image
 * matching a direct render, and that painting without a look and feel gives plain black.
 */
#include "support/EditorFixture.h"

#include "editor/EditorBackground.h"
#include "support/Bits.h"
#include "support/RecordingGraphics.h"

#include <gmock/gmock.h>

using namespace solvar;
using namespace solvar::test;

using Kind = RecordedCall::Kind;

namespace
{
// Rounds to three decimals and then drops trailing zeros and a bare point, so 10.000 reads 10 and
// 386.900 reads 386.9; a value that rounds to minus zero, such as -0.0004, reads 0 so a sign
// cannot make otherwise equal lines differ.
juce::String number (double v)
{
    auto s = juce::String (v, 3);

    if (s.containsChar ('.'))
        s = s.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

    return s == "-0" ? juce::String ("0") : s;
}

juce::String point (juce::Point<float> p) { return "(" + number (p.x) + ", " + number (p.y) + ")"; }

juce::String rect (juce::Rectangle<float> r)
{
    return "(" + number (r.getX()) + ", " + number (r.getY()) + ", " + number (r.getWidth()) + ", " +
           number (r.getHeight()) + ")";
}

// Colours print as lower-case, alpha-first eight-digit hex, the form the expected strings use,
// such as ff0d0d0d.
juce::String argb (juce::Colour c) { return c.toDisplayString (true).toLowerCase(); }

// A solid colour prints as its hex alone; a gradient prints its kind, its first colour at point1
// and its last at point2, then each inner stop with its position, as in the tint's stop at 0.45;
// any other fill prints as other fill.
juce::String fill (const RecordedCall& call)
{
    if (call.fill.isColour())
        return argb (call.fill.colour);

    if (! call.fill.isGradient())
        return "other fill";

    const auto& gradient = *call.fill.gradient;
    juce::String s (gradient.isRadial ? "radial " : "linear ");
    s << argb (gradient.getColour (0)) << " at " << point (gradient.point1) << " to "
      << argb (gradient.getColour (gradient.getNumColours() - 1)) << " at " << point (gradient.point2);

    for (int i = 1; i < gradient.getNumColours() - 1; ++i)
        s << ", stop " << argb (gradient.getColour (i)) << " at " << number (gradient.getColourPosition (i));

    return s;
}

/** One line per shape the layer draws, so that a wrong value shows up as a readable difference. */
juce::String describe (const RecordedCall& call)
{
    switch (call.kind)
    {
        case Kind::fillAll:
            return "fillAll " + fill (call);
        case Kind::fillRect:
            return "fillRect " + rect (call.area) + " " + fill (call);
        case Kind::fillRoundedRectangle:
            return "fillRoundedRectangle " + rect (call.area) + " corner " + number (call.cornerSize) + " " +
                   fill (call);
        case Kind::drawRoundedRectangle:
            return "drawRoundedRectangle " + rect (call.area) + " corner " + number (call.cornerSize) + " thickness " +
                   number (call.thickness) + " " + fill (call);
        case Kind::fillEllipse:
            return "fillEllipse " + rect (call.area) + " " + fill (call);
        case Kind::drawEllipse:
            return "drawEllipse " + rect (call.area) + " thickness " + number (call.thickness) + " " + fill (call);
        case Kind::drawLineWithThickness:
            return "drawLine " + point (call.line.getStart()) + " to " + point (call.line.getEnd()) + " thickness " +
                   number (call.thickness) + " " + fill (call);
        case Kind::drawImage:
            return "drawImage " + rect (call.area);
        // These kinds are not among the layer's expected shapes; they fall through to the line
        // below, so one that shows up fails the comparison with its kind number and area instead
        // of being dropped.
        case Kind::fillRectList:
        case Kind::fillPath:
        case Kind::strokePath:
        case Kind::drawRect:
        case Kind::drawLine:
        case Kind::drawGlyphs:
            break;
    }

    return "unexpected call of kind " + juce::String ((int) call.kind) + " at " + rect (call.area);
}

// Glyph runs are left out here and checked separately through collectTexts, so shapes and texts
// are each compared in their own order.
std::vector<std::string> describeShapes (const std::vector<RecordedCall>& calls)
{
    std::vector<std::string> lines;

    for (const auto& call : calls)
        if (call.kind != Kind::drawGlyphs)
            lines.push_back (describe (call).toStdString());

    return lines;
}

/** A text as drawText lays it out: its glyphs justified in an area of the given size. */
struct ExpectedText
{
    juce::String text;
    juce::Font font;
    juce::Rectangle<float> area;
    juce::Justification justification;
    juce::Colour colour;
};

/** The glyph runs of one drawText call: consecutive runs that share the area's translation. */
struct DrawnText
{
    juce::AffineTransform transform;
    juce::Colour colour;
    juce::Font font { juce::FontOptions {} };
    std::vector<uint16_t> glyphs;
    std::vector<juce::Point<float>> positions;
};

// A new entry starts only when a glyph call's transform differs from the previous glyph call's, so
// consecutive runs under one translation merge into one text; non-glyph calls in between are
// skipped and do not split a run.
std::vector<DrawnText> collectTexts (const std::vector<RecordedCall>& calls)
{
    std::vector<DrawnText> texts;

    for (const auto& call : calls)
    {
        if (call.kind != Kind::drawGlyphs)
            continue;

        if (texts.empty() || texts.back().transform != call.transform)
            texts.push_back ({ call.transform, call.colour(), call.font, {}, {} });

        auto& text = texts.back();
        text.glyphs.insert (text.glyphs.end(), call.glyphs.begin(), call.glyphs.end());
        text.positions.insert (text.positions.end(), call.positions.begin(), call.positions.end());
    }

    return texts;
}

/** Checks a drawn text against drawText of the expected text in the expected area. */
void expectText (const DrawnText& drawn, const ExpectedText& expected)
{
    SCOPED_TRACE (expected.text);

    // The reference goes through the same kind of recorder with the expected font, colour, area
    // and justification, so wanted holds what drawText itself produces; exactly one group is
    // required for the comparison to mean anything.
    RecordingGraphics reference;
    reference.g.setFont (expected.font);
    reference.g.setColour (expected.colour);
    reference.g.drawText (expected.text, expected.area, expected.justification, false);
    const auto wanted = collectTexts (reference.calls);
    ASSERT_EQ (wanted.size(), 1u);

    EXPECT_EQ (drawn.transform, wanted[0].transform)
        << "the text is drawn in an area at " << point (expected.area.getPosition());
    EXPECT_EQ (argb (drawn.colour), argb (expected.colour));
    // Only the height and style flags of the font are compared, not the whole font.
    EXPECT_FLOAT_EQ (drawn.font.getHeight(), expected.font.getHeight());
    EXPECT_EQ (drawn.font.getStyleFlags(), expected.font.getStyleFlags());
    EXPECT_EQ (drawn.glyphs, wanted[0].glyphs);

    // The glyphs' places within the area depend on its size and the justification as well.
    ASSERT_EQ (drawn.positions.size(), wanted[0].positions.size());

    for (size_t i = 0; i < drawn.positions.size(); ++i)
        EXPECT_EQ (drawn.positions[i], wanted[0].positions[i]) << "glyph " << i;
}

// Title text is 15 px bold and captions are 10.5 px plain; expectText compares exactly these
// heights and styles.
juce::Font titleFont() { return juce::Font (juce::FontOptions ({}, 15.0f, juce::Font::bold)); }
juce::Font captionFont() { return juce::Font (juce::FontOptions ({}, 10.5f, juce::Font::plain)); }

// Paints the layer straight into an opaque RGB image cleared first, without going through the
// editor's cache, to give a bitmap that the cached image can be compared with.
juce::Image renderLayerDirectly (const SolvarAudioProcessorEditor& editor, int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    editor.paintBackgroundLayer (g, width, height);
    return image;
}
} // namespace

// Paints a 650 by 420 layer and expects, in order, the base fill, the grain image, the vignette, a
// 1 px line at y = 49, the three panels, their three tints and the four screws.
TEST (EditorBackground, DrawsEveryShapeOfTheLayerWhereTheWorkedValuesPutThem)
{
    EditorFixture f;
    RecordingGraphics rec;
    f.editor->paintBackgroundLayer (rec.g, 650, 420);

    // Each panel is a solid fill, a shade from its top-left to its bottom-right corner, and an
    // outline inset by 1 px on each side, so the first panel at (18, 70, 194, 330) has its outline
    // at (19, 71, 192, 328).
    const auto panel = [] (const char* area, const char* shadeFrom, const char* shadeTo, const char* outline)
    {
        return std::vector<std::string> {
            (juce::String ("fillRoundedRectangle ") + area + " corner 10 ff0d0d0d").toStdString(),
            (juce::String ("fillRoundedRectangle ") + area + " corner 10 linear 8c000000 at " + shadeFrom +
             " to 04ffffff at " + shadeTo)
                .toStdString(),
            (juce::String ("drawRoundedRectangle ") + outline + " corner 10 thickness 1 59000000").toStdString()
        };
    };

    // A tint is inset 1.5 px from its panel and fades from the accent at the bottom-left to clear
    // at the top-right; for the first panel that is (19.5, 71.5, 191, 327) running from (19.5,
    // 71.5 + 327 = 398.5) to (19.5 + 191 = 210.5, 71.5).
    const auto tint = [] (const char* area, const char* accent, const char* from, const char* to)
    {
        return juce::String ("fillRoundedRectangle ") + area + " corner 9 linear 13" + accent + " at " + from +
               " to 00000000 at " + to + ", stop 08" + accent + " at 0.45";
    };

    // A screw centred at (x, y) is a 10 px dark disc, a faint 1 px ring on the same box and a 5 px
    // slot across its middle.
    const auto screw = [] (float x, float y)
    {
        return std::vector<std::string> {
            ("fillEllipse " + rect ({ x - 5.0f, y - 5.0f, 10.0f, 10.0f }) + " 99000000").toStdString(),
            ("drawEllipse " + rect ({ x - 5.0f, y - 5.0f, 10.0f, 10.0f }) + " thickness 1 1fffffff").toStdString(),
            ("drawLine " + point ({ x - 2.5f, y }) + " to " + point ({ x + 2.5f, y }) + " thickness 1.2 99000000")
                .toStdString()
        };
    };

    // The vignette runs from the centre, (650 / 2, 420 / 2) = (325, 210), out to the top-left
    // corner.
    std::vector<std::string> expected { "fillAll ff0d0d0d",
                                        "drawImage (0, 0, 650, 420)", // the grain
                                        "fillAll radial 00000000 at (325, 210) to a6000000 at (0, 0)",
                                        "fillRect (0, 49, 650, 1) 0fffffff" };

    for (auto part : { panel ("(18, 70, 194, 330)", "(18, 70)", "(212, 400)", "(19, 71, 192, 328)"),
                       panel ("(228, 70, 194, 330)", "(228, 70)", "(422, 400)", "(229, 71, 192, 328)"),
                       panel ("(438, 70, 194, 330)", "(438, 70)", "(632, 400)", "(439, 71, 192, 328)") })
        expected.insert (expected.end(), part.begin(), part.end());

    expected.push_back (tint ("(19.5, 71.5, 191, 327)", "fc5c65", "(19.5, 398.5)", "(210.5, 71.5)").toStdString());
    expected.push_back (tint ("(229.5, 71.5, 191, 327)", "d1a64f", "(229.5, 398.5)", "(420.5, 71.5)").toStdString());
    expected.push_back (tint ("(439.5, 71.5, 191, 327)", "45aaf2", "(439.5, 398.5)", "(630.5, 71.5)").toStdString());

    // Screws stand 8 px in from each edge, 650 - 8 = 642 and 420 - 8 = 412, in the order top-left,
    // top-right, bottom-left, bottom-right.
    for (auto part : { screw (8, 8), screw (642, 8), screw (8, 412), screw (642, 412) })
        expected.insert (expected.end(), part.begin(), part.end());

    EXPECT_THAT (describeShapes (rec.calls), ::testing::ElementsAreArray (expected));

    // The vignette's radius is the distance from the centre to a corner: about 386.9.
    const auto vignettes = rec.callsOf (Kind::fillAll);
    ASSERT_EQ (vignettes.size(), 2u);
    ASSERT_TRUE (vignettes[1].fill.isGradient());
    // Measured as the distance between the gradient's two points: sqrt(325² + 210²) = sqrt(149725)
    // ≈ 386.94, inside the 0.05 tolerance.
    EXPECT_NEAR (vignettes[1].fill.gradient->point1.getDistanceFrom (vignettes[1].fill.gradient->point2), 386.9, 0.05);

    // Every text comes after every shape.
    const auto firstText = std::find_if (rec.calls.begin(), rec.calls.end(),
                                         [] (const RecordedCall& c) { return c.kind == Kind::drawGlyphs; });
    // If nothing is drawn as glyphs, firstText is the end and the check holds trivially; otherwise
    // any shape after the first glyph run fails it.
    EXPECT_TRUE (
        std::all_of (firstText, rec.calls.end(), [] (const RecordedCall& c) { return c.kind == Kind::drawGlyphs; }));
}

// Texts are expected in drawing order: each title word's shadow 1 px right and down in translucent
// black, then both words in front, then the five captions.
TEST (EditorBackground, DrawsTheTitleWithItsShadowAndTheCaptionsAboveTheKnobs)
{
    EditorFixture f;
    RecordingGraphics rec;
    f.editor->paintBackgroundLayer (rec.g, 650, 420);

    const auto left = juce::Justification::left;
    const auto centred = juce::Justification::centred;

    // Each caption is 114 px wide and centred over its panel, 58 + 114 / 2 = 115 = 18 + 194 / 2
    // for the first and 478 + 57 = 535 = 438 + 97 for mix, in its panel's accent at alpha b2.
    const std::vector<ExpectedText> expected {
        { "QUORVEX", titleFont(), { 16, 17, 618, 33 }, left, juce::Colour (0x66000000) },
        { "// SOLVAR", titleFont(), { 90, 17, 544, 33 }, left, juce::Colour (0x66000000) },
        { "QUORVEX", titleFont(), { 15, 16, 618, 33 }, left, juce::Colour (0xe6ffffff) },
        { "// SOLVAR", titleFont(), { 89, 16, 544, 33 }, left, juce::Colour (0xffe6a532) },
        { "TRANSIENT", captionFont(), { 58, 82, 114, 16 }, centred, juce::Colour (0xb2fc5c65) },
        { "TAIL", captionFont(), { 58, 247, 114, 16 }, centred, juce::Colour (0xb2fc5c65) },
        { "INPUT", captionFont(), { 268, 82, 114, 16 }, centred, juce::Colour (0xb2d1a64f) },
        { "OUTPUT", captionFont(), { 268, 247, 114, 16 }, centred, juce::Colour (0xb2d1a64f) },
        { "MIX", captionFont(), { 478, 165, 114, 16 }, centred, juce::Colour (0xb245aaf2) },
    };

    const auto drawn = collectTexts (rec.calls);
    // Drawn and expected texts are paired by index, so a missing or extra text fails here before
    // any pairing.
    ASSERT_EQ (drawn.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
        expectText (drawn[i], expected[i]);
}

// Each screw gives one fillEllipse centre, collected in the same order the first test lists the
// screws.
TEST (EditorBackground, ScrewsOfASmallLayerShareTheirCoordinates)
{
    EditorFixture f;
    RecordingGraphics rec;
    f.editor->paintBackgroundLayer (rec.g, 12, 30);

    std::vector<juce::Point<float>> centres;

    for (const auto& call : rec.callsOf (Kind::fillEllipse))
        centres.push_back (call.area.getCentre());

    // Narrower than 16 px: left and right screws stand at x = 8; the layer is 30 high, so y = 8 and 22.
    EXPECT_THAT (centres, ::testing::ElementsAre (juce::Point<float> (8, 8), juce::Point<float> (8, 8),
                                                  juce::Point<float> (8, 22), juce::Point<float> (8, 22)));
}

TEST (EditorBackground, EditorPaintDrawsOnlyTheCachedLayerWhichIsTheBackgroundLayer)
{
    EditorFixture f;
    RecordingGraphics rec;
    f.editor->paint (rec.g);

    // Everything the painter draws goes into the cached image; the editor itself draws that image alone.
    ASSERT_EQ (rec.calls.size(), 1u);
    ASSERT_EQ (rec.calls[0].kind, Kind::drawImage);
    EXPECT_EQ (rec.calls[0].area, juce::Rectangle<float> (0, 0, 650, 420));

    // The cached image handed to drawImage is compared bit for bit with a fresh direct render, so
    // any drift between the cache and the layer shows here.
    const auto cached = rec.calls[0].image;
    const auto direct = renderLayerDirectly (*f.editor, 650, 420);
    EXPECT_TRUE (sameBits (cached, direct));
}

// Called directly with a null look and feel, the painter callback must not run and the only call
// is a fully opaque black fillAll; the counter shows whether the callback was reached.
TEST (EditorBackground, WithoutALookAndFeelThePaintIsOpaqueBlackAndNothingElse)
{
    RecordingGraphics rec;
    int painterRuns = 0;

    paintEditorBackground (rec.g, nullptr, 650, 420, [&painterRuns] (juce::Graphics&) { ++painterRuns; });

    EXPECT_EQ (painterRuns, 0);
    ASSERT_EQ (rec.calls.size(), 1u);
    EXPECT_EQ (rec.calls[0].kind, Kind::fillAll);
    EXPECT_EQ (rec.calls[0].colour(), juce::Colour (0xff000000));
    EXPECT_EQ (rec.calls[0].opacity, 1.0f);
}
