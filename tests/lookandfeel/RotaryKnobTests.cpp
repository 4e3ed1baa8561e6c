/*
 * Tests the rotary knob drawn by drawRotarySlider in two ways: paintKnob records the calls and
 * sorts them into the cached face image, the accent ring ellipse and the pointer path, while
 * renderKnob and the 520 x 520 render paint real pixels that are read back at polar positions.
 * Geometry comes from a base radius r of half the smaller side over 1.3, a body of 0.85 r and a
 * cap of 0.9 of the body. A band amount read from the slider's properties sets the ring's
 * thickness and alpha and the pointer's alpha. The face cache is checked to hand back one image
 * per size, shared across knobs, positions and angles.
 */
#include "lookandfeel/QuorvexLookAndFeel.h"
#include "support/CaseName.h"
#include "support/KnobSweep.h"
#include "support/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using QuorvexUI::QuorvexLookAndFeel;
using solvar::test::kEndAngle;
using solvar::test::kStartAngle;
using solvar::test::RecordedCall;
using solvar::test::RecordingGraphics;

namespace
{
constexpr float kPi = juce::MathConstants<float>::pi;

// A 200 x 200 knob: base radius r = 200 * 0.5 / 1.3, body H = 0.85 r, cap N = 0.9 H.
constexpr int kKnobSize = 200;
// For 200 x 200: r is about 76.92, the body about 65.38 and the cap about 58.85.
constexpr float kBaseRadius = 200.0f * 0.5f / 1.3f;
constexpr float kBodyRadius = kBaseRadius * 0.85f;
constexpr float kCapRadius = kBodyRadius * 0.9f;

// The same value the brand accent colour id resolves to; the ring uses it with an alpha set by the
// band amount.
const juce::Colour kAccent { 0xffe6a532 };

struct Knob
{
    // A range of -100..100 gives value 0 the middle and kFar = 100 the top end.
    Knob() { slider.setRange (-100.0, 100.0); }

    juce::Slider slider { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
};

// What one paint of a knob put over its face, read back from the recording.
struct KnobPaint
{
    // The last call of each kind is kept; a field stays empty when the paint made no such call, as
    // the ring does at a zero band amount.
    std::optional<RecordedCall> face;
    std::optional<RecordedCall> ring;
    std::optional<RecordedCall> pointer;
};

// Any recorded call other than an image, an ellipse or a path fails the test, so the knob must
// draw only these kinds.
KnobPaint paintKnob (QuorvexLookAndFeel& lookAndFeel, juce::Slider& slider, float position,
                     juce::Rectangle<int> area = { 0, 0, kKnobSize, kKnobSize }, float startAngle = kStartAngle,
                     float endAngle = kEndAngle)
{
    RecordingGraphics rec;
    lookAndFeel.drawRotarySlider (rec.g, area.getX(), area.getY(), area.getWidth(), area.getHeight(), position,
                                  startAngle, endAngle, slider);
    KnobPaint paint;

    for (auto& call : rec.calls)
    {
        if (call.kind == RecordedCall::Kind::drawImage)
            paint.face = call;
        else if (call.kind == RecordedCall::Kind::drawEllipse)
            paint.ring = call;
        else if (call.kind == RecordedCall::Kind::fillPath)
            paint.pointer = call;
        else
            ADD_FAILURE() << "unexpected drawing call " << (int) call.kind;
    }

    return paint;
}

juce::Image renderKnob (QuorvexLookAndFeel& lookAndFeel, juce::Slider& slider, float position,
                        juce::Colour background = juce::Colours::transparentBlack)
{
    // A real ARGB image cleared to transparent, then filled with the background, so the face, ring
    // and pointer can be sampled as pixels.
    juce::Image image (juce::Image::ARGB, kKnobSize, kKnobSize, true);
    juce::Graphics g (image);
    g.fillAll (background);
    lookAndFeel.drawRotarySlider (g, 0, 0, kKnobSize, kKnobSize, position, kStartAngle, kEndAngle, slider);
    return image;
}

// Angles as the knob uses them: 0 straight up, growing clockwise.
juce::Point<int> pixelAt (float angle, float distance, juce::Point<float> centre = { 100.0f, 100.0f })
{
    // sin for x and minus cos for y put angle 0 above the centre, since screen y grows downward,
    // and π/2 to its right; floor picks the pixel that holds the point. E.g. angle π/2 at distance
    // 20 gives (120, 100).
    return { (int) std::floor (centre.x + distance * std::sin (angle)),
             (int) std::floor (centre.y - distance * std::cos (angle)) };
}

juce::Colour colourAt (const juce::Image& image, float angle, float distance)
{
    const auto p = pixelAt (angle, distance);
    return image.getPixelAt (p.x, p.y);
}

int maxAlphaAround (const juce::Image& image, juce::Point<int> p)
{
    // The strongest alpha in the 3 x 3 block around p, so a tick that rounding moves by a pixel
    // still counts.
    int result = 0;

    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            result = juce::jmax (result, (int) image.getPixelAt (p.x + dx, p.y + dy).getAlpha());

    return result;
}

// The accent has far more red than blue, so tinted pixels score high while the face's greys score
// near 0.
int accentTint (juce::Colour c) { return (int) c.getRed() - (int) c.getBlue(); }

} // namespace

//==============================================================================
TEST (RotaryKnobFace, TicksFollowTheRotaryAnglesWithLongerMajorTicks)
{
    QuorvexLookAndFeel lookAndFeel;
    Knob knob;
    const auto image = renderKnob (lookAndFeel, knob.slider, 0.5f);

    // 25 ticks from i = 0 to 24, spread evenly over the sweep; every fourth one is major.
    for (int i = 0; i <= 24; ++i)
    {
        const auto angle = ((float) i / 24.0f) * (kEndAngle - kStartAngle) + kStartAngle;
        const auto isMajor = (i % 4) == 0;
        SCOPED_TRACE (i);

        // Every tick covers 1.18 r .. 1.23 r; only the major ones reach 1.28 r.
        EXPECT_GT (maxAlphaAround (image, pixelAt (angle, 1.205f * kBaseRadius)), 60);

        if (isMajor)
            EXPECT_GT (maxAlphaAround (image, pixelAt (angle, 1.26f * kBaseRadius)), 100);
        else
            EXPECT_LT (maxAlphaAround (image, pixelAt (angle, 1.26f * kBaseRadius)), 8);
    }

    // Halfway between two ticks there is nothing.
    const auto between = (0.5f / 24.0f) * (kEndAngle - kStartAngle) + kStartAngle;
    // Half a tick step past the start is midway between ticks 0 and 1, where alpha must be exactly
    // 0.
    EXPECT_EQ (colourAt (image, between, 1.205f * kBaseRadius).getAlpha(), 0);
}

//==============================================================================
namespace
{
/*  One large face, 520 x 520, so that its features land on whole pixels: r = 200, H = 170 and N = 153
    about (260, 260); the shadow fades from 200 to 230, ticks run from 236 to 246 (minor) or 256
    (major), the knurl shows from 153 to 156.4. A full turn of rotary travel puts ticks on the axes:
    a major one straight up (i = 12) and minor ones to the right and left (i = 18, 6). The knurl's
    lines 0 and 7 stand straight up and to the right.

    Expected colours come from the stops and then from compositing, in premultiplied channels (0..255)
    where layers add up linearly. The software renderer evaluates a gradient at a pixel's top-left
    corner and blends its stops channel by channel between the unpremultiplied colours. A line of
    the face lying along an axis is centred on a pixel boundary, so it covers a known share of the two
    pixels beside it: half for a 1.0 line, three quarters for a 1.5 line.
*/
constexpr int kFaceSize = 520;
// 520 * 0.5 / 1.3 = 200, then 0.85 * 200 = 170 and 0.9 * 170 = 153.
constexpr float kFaceBase = 200.0f, kFaceBody = 170.0f, kFaceCap = 153.0f;
const juce::Point<float> kFaceCentre { 260.0f, 260.0f };

using Corner = juce::Point<float>;

// Channels as floats on 0..255 with colour already scaled by alpha, so layers combine by plain
// addition in over.
struct Premultiplied
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

// E.g. white at alpha 153 gives 153 in each colour channel and 153 in alpha.
Premultiplied premultiplied (juce::Colour c)
{
    const auto alpha = (float) c.getAlpha() / 255.0f;
    return { (float) c.getRed() * alpha, (float) c.getGreen() * alpha, (float) c.getBlue() * alpha,
             (float) c.getAlpha() };
}

// Source-over in premultiplied form: the layer below keeps 1 - top alpha of itself. E.g.
// half-covered white(46), 23 per channel, over an opaque body channel of 40 gives 23 + 40 * 232 /
// 255, about 59.4.
Premultiplied over (Premultiplied top, Premultiplied below)
{
    const auto keep = 1.0f - top.a / 255.0f;
    return { top.r + below.r * keep, top.g + below.g * keep, top.b + below.b * keep, top.a + below.a * keep };
}

Premultiplied covering (Premultiplied layer, float share)
{
    // Scales every channel by the share of the pixel a line covers; a major tick, white(255) at
    // 0.75, gives 191.25 per channel.
    return { layer.r * share, layer.g * share, layer.b * share, layer.a * share };
}

Premultiplied gradient (juce::Colour from, juce::Colour to, float proportion)
{
    // Clamping makes corners beyond either end take that end's colour.
    const auto t = juce::jlimit (0.0f, 1.0f, proportion);
    const auto mix = [t] (juce::uint8 x, juce::uint8 y) { return (float) x + ((float) y - (float) x) * t; };
    const auto alpha = mix (from.getAlpha(), to.getAlpha()) / 255.0f;
    // Channels are mixed unpremultiplied and then scaled by the mixed alpha. E.g. the body stops
    // 0xff2b2b2b and 0xff050505 at t = 0.5 mix 43 and 5 to 24, with alpha 255, so 24 per channel.
    return { mix (from.getRed(), to.getRed()) * alpha, mix (from.getGreen(), to.getGreen()) * alpha,
             mix (from.getBlue(), to.getBlue()) * alpha, alpha * 255.0f };
}

// The face's layers at a pixel corner p.
Premultiplied shadowAt (Corner p)
{
    const auto d = p.getDistanceFrom (kFaceCentre);
    const auto s = 1.15f * kFaceBase;
    // Solid 242 up to r, then a linear fade to 0 at 1.15 r = 230. E.g. a corner 215 from the
    // centre gets 242 * 15 / 30 = 121.
    const auto alpha = d <= kFaceBase ? 242.0f : d >= s ? 0.0f : 242.0f * (s - d) / (s - kFaceBase);
    return { 0.0f, 0.0f, 0.0f, alpha };
}

// Body and rim share a radial gradient about the top-left corner of the body's square.
float litProportion (Corner p)
{
    // The corner is (90, 90), and the square's diagonal 2√2 H is about 480.8, so the proportion
    // runs from 0 at that corner to 1 at the opposite one.
    const auto from = kFaceCentre - juce::Point<float> (kFaceBody, kFaceBody);
    return p.getDistanceFrom (from) / (2.0f * std::sqrt (2.0f) * kFaceBody);
}

Premultiplied bodyAt (Corner p)
{
    return gradient (juce::Colour (0xff2b2b2b), juce::Colour (0xff050505), litProportion (p));
}

Premultiplied rimAt (Corner p)
{
    // The rim fades from translucent white on the lit side to opaque black.
    return gradient (juce::Colour (0x4cffffff), juce::Colour (0xff000000), litProportion (p));
}

Premultiplied capAt (Corner p)
{
    // A vertical gradient over the cap's diameter, from y = 260 - 153 = 107 downward across 306
    // pixels.
    const auto top = kFaceCentre.y - kFaceCap;
    return gradient (juce::Colour (0xff222222), juce::Colour (0xff0a0a0a), (p.y - top) / (2.0f * kFaceCap));
}

Premultiplied white (juce::uint8 alpha) { return premultiplied (juce::Colours::white.withAlpha (alpha)); }

// A fully transparent expectation, for pixels no layer reaches.
Premultiplied nothing (Corner) { return {}; }

struct FaceRow
{
    const char* feature;
    float angle, distance; // where to look, in the knob's angles
    // Called with the sampled pixel's top-left corner.
    Premultiplied (*expected) (Corner pixelCorner);
    // Tolerance in channel levels of 0..255, applied to each of the four channels.
    float tolerance = 3.0f;
};

// The shadow's fade loses 8 levels per pixel, and the renderer's lookup table may put it a pixel off.
constexpr float kFadeTolerance = 8.0f;

// A pixel that ends at the rim's outer edge: the renderer flattens circles into chords lying a little
// inside them, so the rim covers a few percent less of it.
constexpr float kEdgeTolerance = 5.0f;

// Rows walk outward along axes so lines on them split pixels as described above. E.g. "major tick,
// start" straight up at 236.5 samples pixel (260, 23). The 1.5-wide tick centred on x = 260 spans
// 259.25..260.75, covering 0.75 of that pixel. A minor tick to the right at 236.5 samples (496,
// 260), and its 1.0 line spans y 259.5..260.5, covering half.
const FaceRow faceRows[] {
    { "shadow, solid", 0.75f * kPi, 185.0f, shadowAt },
    { "shadow, solid just inside r", 0.5f * kPi, 198.5f, shadowAt },
    { "shadow, fading", 0.5f * kPi, 207.5f, shadowAt, kFadeTolerance },
    { "shadow, half faded", 0.5f * kPi, 215.5f, shadowAt, kFadeTolerance },
    { "shadow, nearly gone", 0.5f * kPi, 225.5f, shadowAt, kFadeTolerance },
    { "beyond the shadow", 0.5f * kPi, 230.5f, nothing },
    { "beyond the shadow, before the ticks", 0.5f * kPi, 233.5f, nothing },
    { "before the major tick", 0.0f, 235.5f, nothing },
    { "major tick, start", 0.0f, 236.5f, [] (Corner) { return covering (white (255), 0.75f); } },
    { "major tick, middle", 0.0f, 246.5f, [] (Corner) { return covering (white (255), 0.75f); } },
    { "major tick, end", 0.0f, 255.5f, [] (Corner) { return covering (white (255), 0.75f); } },
    { "beyond the major tick", 0.0f, 256.5f, nothing },
    { "minor tick, start", 0.5f * kPi, 236.5f, [] (Corner) { return covering (white (153), 0.5f); } },
    { "minor tick, end", 0.5f * kPi, 245.5f, [] (Corner) { return covering (white (153), 0.5f); } },
    { "beyond the minor tick", 0.5f * kPi, 246.5f, nothing },
    { "between ticks", kPi / 24.0f, 240.5f, nothing },
    { "between ticks, further out", kPi / 24.0f, 250.5f, nothing },
    { "body, lit top left", -0.25f * kPi, 163.0f, bodyAt },
    { "body, dark bottom right", 0.75f * kPi, 163.0f, bodyAt },
    { "inside the rim", -0.5f * kPi, 168.5f, bodyAt },
    { "rim over the body, lit side", -0.5f * kPi, 169.5f, [] (Corner p) { return over (rimAt (p), bodyAt (p)); } },
    { "rim over the shadow, lit side", -0.5f * kPi, 170.5f, [] (Corner p) { return over (rimAt (p), shadowAt (p)); },
      kEdgeTolerance },
    { "outside the rim", -0.5f * kPi, 171.5f, shadowAt },
    { "rim over the body, dark side", 0.5f * kPi, 169.5f, [] (Corner p) { return over (rimAt (p), bodyAt (p)); } },
    { "rim over the shadow, dark side", 0.5f * kPi, 170.5f, [] (Corner p) { return over (rimAt (p), shadowAt (p)); },
      kEdgeTolerance },
    { "knurl, even line", 0.0f, 154.5f, [] (Corner p) { return over (covering (white (46), 0.5f), bodyAt (p)); } },
    { "knurl, odd line", 0.5f * kPi, 154.5f, [] (Corner p) { return over (covering (white (20), 0.5f), bodyAt (p)); } },
    { "knurl band between lines", kPi / 28.0f, 154.5f, bodyAt },
    { "beyond the knurl", 0.0f, 157.5f, bodyAt },
    { "cap over the knurl", 0.0f, 150.5f, capAt },
    { "cap, lit top", -0.25f * kPi, 120.0f, capAt },
    { "cap, dark bottom", 0.75f * kPi, 120.0f, capAt },
};
} // namespace

TEST (RotaryKnobFace, EachFeatureHasTheColourOfItsLayersAtItsRadius)
{
    QuorvexLookAndFeel lookAndFeel;
    Knob knob;
    // A band amount of 0 leaves out the ring, so rim pixels show only the face's own layers.
    knob.slider.getProperties().set ("bandAmt", 0.0);

    // No ring, and the pointer straight down, where no row looks inside the cap.
    juce::Image image (juce::Image::ARGB, kFaceSize, kFaceSize, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        // -π to π is the full turn of travel that puts the ticks on the axes.
        lookAndFeel.drawRotarySlider (g, 0, 0, kFaceSize, kFaceSize, 0.0f, -kPi, kPi, knob.slider);
    }

    // BitmapData gives the stored premultiplied pixels, whereas getPixelAt returns an
    // unpremultiplied Colour that the Premultiplied expectations can't be compared with.
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (const auto& row : faceRows)
    {
        // The same polar mapping as pixelAt, about (260, 260).
        const juce::Point<int> pixel { (int) std::floor (kFaceCentre.x + row.distance * std::sin (row.angle)),
                                       (int) std::floor (kFaceCentre.y - row.distance * std::cos (row.angle)) };
        // pixel.toFloat() is the pixel's corner, so the "half faded" row at 215.5 is evaluated 215
        // from the centre.
        const auto expected = row.expected (pixel.toFloat());
        // The image was created with SoftwareImageType, whose ARGB pixels are stored as PixelARGB,
        // so the cast reads the channels in place.
        const auto& actual = *reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (pixel.x, pixel.y));

        SCOPED_TRACE (juce::String (row.feature) + " at " + pixel.toString());
        EXPECT_NEAR (actual.getRed(), expected.r, row.tolerance);
        EXPECT_NEAR (actual.getGreen(), expected.g, row.tolerance);
        EXPECT_NEAR (actual.getBlue(), expected.b, row.tolerance);
        EXPECT_NEAR (actual.getAlpha(), expected.a, row.tolerance);
    }
}

//==============================================================================
TEST (RotaryKnobRing, LiesOverTheRimAtFullAmountAndIsAbsentAtOrBelowTheThreshold)
{
    QuorvexLookAndFeel lookAndFeel;
    Knob full, none, threshold, justAbove;
    full.slider.getProperties().set ("bandAmt", 1.0);
    none.slider.getProperties().set ("bandAmt", 0.0);
    // 1e-6 is the boundary: the ring is expected only for amounts strictly above it, so 2e-6 must
    // show a tint.
    threshold.slider.getProperties().set ("bandAmt", 1.0e-6);
    justAbove.slider.getProperties().set ("bandAmt", 2.0e-6);

    const auto fullImage = renderKnob (lookAndFeel, full.slider, 0.5f);
    const auto noneImage = renderKnob (lookAndFeel, none.slider, 0.5f);
    const auto thresholdImage = renderKnob (lookAndFeel, threshold.slider, 0.5f);
    const auto justAboveImage = renderKnob (lookAndFeel, justAbove.slider, 0.5f);

    // The pointer stands straight up at 0.5; look at the rim everywhere else.
    for (auto angle : { 0.5f * kPi, 0.75f * kPi, kPi, 1.25f * kPi, 1.5f * kPi })
    {
        SCOPED_TRACE (angle);
        // Sampled at the body radius, where the ring is stroked over the rim.
        EXPECT_GT (accentTint (colourAt (fullImage, angle, kBodyRadius)), 40);
        EXPECT_LE (std::abs (accentTint (colourAt (noneImage, angle, kBodyRadius))), 2);
        EXPECT_LE (std::abs (accentTint (colourAt (thresholdImage, angle, kBodyRadius))), 2);
        EXPECT_GT (accentTint (colourAt (justAboveImage, angle, kBodyRadius)), 2);
    }

    EXPECT_TRUE (noneImage.getPixelAt (0, 0) == thresholdImage.getPixelAt (0, 0));

    // At A = 1 the ring is 4.2 wide and reaches past the 2-wide rim; a faint ring (2.4 wide) barely does.
    const auto outsideRim = pixelAt (0.5f * kPi, kBodyRadius + 1.2f);
    // 1.2 beyond H is well inside half of a 4.2 ring (2.1) but at the edge of half a 2.4 ring, so
    // the faint ring leaves little tint there.
    EXPECT_GT (accentTint (fullImage.getPixelAt (outsideRim.x, outsideRim.y)), 40);
    EXPECT_LT (accentTint (justAboveImage.getPixelAt (outsideRim.x, outsideRim.y)), 10);
}

TEST (RotaryKnobRing, ThicknessAndAlphaFollowTheAmountOnTheRimCircle)
{
    QuorvexLookAndFeel lookAndFeel;
    Knob knob;

    // A knob at (10, 20) of 120 x 100: r = 100 * 0.5 / 1.3, ring radius 0.85 r about (70, 70).
    const auto ringRadius = 100.0f * 0.5f / 1.3f * 0.85f;
    const juce::Rectangle<float> expectedArea { 70.0f - ringRadius, 70.0f - ringRadius, 2.0f * ringRadius,
                                                2.0f * ringRadius };

    knob.slider.getProperties().set ("bandAmt", 1.0);
    auto paint = paintKnob (lookAndFeel, knob.slider, 0.5f, { 10, 20, 120, 100 });
    ASSERT_TRUE (paint.ring.has_value());
    // At amount 1 the thickness is 2.4 + 1.8 = 4.2 and the alpha 0.06 + 0.34 = 0.4, i.e. 102 of
    // 255.
    EXPECT_NEAR (paint.ring->thickness, 4.2f, 1.0e-5f);
    EXPECT_EQ (paint.ring->colour(), kAccent.withAlpha ((juce::uint8) 102));
    EXPECT_NEAR (paint.ring->area.getX(), expectedArea.getX(), 1.0e-4f);
    EXPECT_NEAR (paint.ring->area.getY(), expectedArea.getY(), 1.0e-4f);
    EXPECT_NEAR (paint.ring->area.getWidth(), expectedArea.getWidth(), 1.0e-4f);
    EXPECT_NEAR (paint.ring->area.getHeight(), expectedArea.getHeight(), 1.0e-4f);
    // Pointer alpha is 0.9 + 0.1 of the amount, so full white at 1.
    EXPECT_EQ (paint.pointer->colour(), juce::Colours::white);

    knob.slider.getProperties().set ("bandAmt", 2.0e-6);
    paint = paintKnob (lookAndFeel, knob.slider, 0.5f, { 10, 20, 120, 100 });
    ASSERT_TRUE (paint.ring.has_value());
    // At 2e-6 the ring is at its minimum: 2.4 wide with alpha 0.06 * 255, about 15.
    EXPECT_NEAR (paint.ring->thickness, 2.4f, 1.0e-4f);
    EXPECT_EQ (paint.ring->colour().getAlpha(), 15);

    knob.slider.getProperties().set ("bandAmt", 0.0);
    paint = paintKnob (lookAndFeel, knob.slider, 0.5f, { 10, 20, 120, 100 });
    EXPECT_FALSE (paint.ring.has_value());
    // No ring, and the pointer at about 0.9 of full alpha.
    EXPECT_EQ (paint.pointer->colour(), juce::Colours::white.withAlpha ((juce::uint8) 230));
}

//==============================================================================
TEST (RotaryKnobPointer, PointsAtTheAngleOfThePosition)
{
    QuorvexLookAndFeel lookAndFeel;
    Knob knob;

    // The bar runs from 0.4 Q - 6 to Q - 6 from the centre; look halfway along it.
    const auto alongBar = 0.7f * kCapRadius - 6.0f;

    for (auto position : { 0.0f, 0.25f, 0.5f, 0.8f, 1.0f, 1.2f })
    {
        SCOPED_TRACE (position);
        const auto image = renderKnob (lookAndFeel, knob.slider, position);
        // Position 1.2 lies beyond the sweep, and the expected angle uses the same linear formula
        // without clamping.
        const auto angle = kStartAngle + position * (kEndAngle - kStartAngle);

        const auto onBar = colourAt (image, angle, alongBar);
        // The white bar has both red and blue high.
        EXPECT_GT (onBar.getRed(), 200);
        EXPECT_GT (onBar.getBlue(), 200);

        // The opposite direction and 0.6 rad to either side must stay dark, so the bar is narrow
        // and points one way.
        for (auto offset : { kPi, 0.6f, -0.6f })
            EXPECT_LT (colourAt (image, angle + offset, alongBar).getRed(), 70);
    }
}

TEST (RotaryKnobPointer, IsARoundedBarTurnedAboutTheKnobCentre)
{
    QuorvexLookAndFeel lookAndFeel;
    Knob knob;
    knob.slider.getProperties().set ("bandAmt", 0.0);

    // Q, the cap radius of a knob whose smaller side is 100.
    const auto q = 100.0f * 0.5f / 1.3f * 0.85f * 0.9f;
    const auto paint = paintKnob (lookAndFeel, knob.slider, 0.25f, { 10, 20, 120, 100 });
    ASSERT_TRUE (paint.pointer.has_value());

    const auto bounds = paint.pointer->area;
    // Path bounds before the transform: a 3.5-wide bar centred on x = 0, from y = 6 - Q down to 6
    // - 0.4 Q, a height of 0.6 Q.
    EXPECT_FLOAT_EQ (bounds.getX(), -1.75f);
    EXPECT_FLOAT_EQ (bounds.getWidth(), 3.5f);
    EXPECT_NEAR (bounds.getY(), 6.0f - q, 1.0e-4f);
    EXPECT_NEAR (bounds.getHeight(), 0.6f * q, 1.0e-4f);

    // The bar's tip (0, 6 - Q) ends up Q - 6 from the centre (70, 70), at angle R.
    const auto angle = kStartAngle + 0.25f * (kEndAngle - kStartAngle);
    // The area spans x 10..130 and y 20..120, so its centre is (70, 70).
    const auto tip = juce::Point<float> (0.0f, 6.0f - q).transformedBy (paint.pointer->transform);
    EXPECT_NEAR (tip.x, 70.0f + (q - 6.0f) * std::sin (angle), 1.0e-3f);
    EXPECT_NEAR (tip.y, 70.0f - (q - 6.0f) * std::cos (angle), 1.0e-3f);

    // The path's origin maps to the knob centre, so the bar is drawn about that point and turned
    // there.
    const auto origin = juce::Point<float>().transformedBy (paint.pointer->transform);
    EXPECT_NEAR (origin.x, 70.0f, 1.0e-4f);
    EXPECT_NEAR (origin.y, 70.0f, 1.0e-4f);
}

TEST (RotaryKnobPointer, OnAVerySmallKnobLiesBeyondTheCentre)
{
    QuorvexLookAndFeel lookAndFeel;
    Knob knob;

    // 18 x 18: Q = 9 * 0.85 * 0.9 / 1.3 < 6, so the whole bar is on the far side of the centre.
    const auto paint = paintKnob (lookAndFeel, knob.slider, 0.5f, { 0, 0, 18, 18 });
    ASSERT_TRUE (paint.pointer.has_value());
    const auto bounds = paint.pointer->path.getBoundsTransformed (paint.pointer->transform);
    // The bar's top edge is below the centre at y = 9, so the whole bar lies past the centre from
    // the pointer's angle.
    EXPECT_GT (bounds.getY(), 9.0f);
}

//==============================================================================
namespace
{
// One row of the band-amount table: the three property values, the position passed to the draw,
// the slider's value, range and double-click value, and the amount A expected.
struct BandCase
{
    const char* name;
    juce::var fromPosition, fromPositionInverted, bandAmount; // void: the key is absent
    float position;
    double value = 0.0;
    double rangeStart = -100.0, rangeEnd = 100.0, doubleClickValue = 0.0;
    // The ring's thickness and alpha and the pointer's alpha are checked against this A in 0..1.
    float expected = 0.0f;
};

// gtest prints a case with this, so failures show the row's name.
void PrintTo (const BandCase& c, std::ostream* os) { *os << c.name; }

class RotaryKnobBandAmount : public ::testing::TestWithParam<BandCase>
{
};

// Far from its double-click value, so that a fallback by mistake shows.
constexpr double kFar = 100.0;
} // namespace

TEST_P (RotaryKnobBandAmount, SetsTheRingAndPointer)
{
    const auto& c = GetParam();
    QuorvexLookAndFeel lookAndFeel;
    Knob knob;

    // Ranges whose end is not above their start are built by assigning the NormalisableRange
    // fields directly instead of through setRange.
    if (c.rangeEnd > c.rangeStart)
    {
        knob.slider.setRange (c.rangeStart, c.rangeEnd);
    }
    else
    {
        juce::NormalisableRange<double> range;
        range.start = c.rangeStart;
        range.end = c.rangeEnd;
        knob.slider.setNormalisableRange (range);
    }

    // The fallback rows measure the value's distance from this double-click value.
    knob.slider.setDoubleClickReturnValue (true, c.doubleClickValue);
    knob.slider.setValue (c.value, juce::dontSendNotification);

    auto& properties = knob.slider.getProperties();

    // Only non-void vars are set, so a row can leave out any of the three keys.
    if (! c.fromPosition.isVoid())
        properties.set ("vv_band_from_pos", c.fromPosition);
    if (! c.fromPositionInverted.isVoid())
        properties.set ("vv_band_from_pos_inverted", c.fromPositionInverted);
    if (! c.bandAmount.isVoid())
        properties.set ("bandAmt", c.bandAmount);

    const auto paint = paintKnob (lookAndFeel, knob.slider, c.position);
    ASSERT_TRUE (paint.pointer.has_value());
    EXPECT_EQ (paint.pointer->colour(), juce::Colours::white.withAlpha (0.9f + 0.1f * c.expected));

    if (c.expected > 1.0e-6f)
    {
        ASSERT_TRUE (paint.ring.has_value());
        // Inverting thickness = 2.4 + 1.8 A recovers A.
        EXPECT_NEAR ((paint.ring->thickness - 2.4f) / 1.8f, c.expected, 1.0e-5f);
        EXPECT_EQ (paint.ring->colour(), kAccent.withAlpha (0.06f + 0.34f * c.expected));
    }
    else
    {
        EXPECT_FALSE (paint.ring.has_value());
    }
}

// The rows expect: vv_band_from_pos true gives the position clamped to 0..1; failing that,
// vv_band_from_pos_inverted true gives 1 minus it, clamped; failing that, a bandAmt of 0 or more,
// capped at 1. A missing or negative bandAmt falls back to the distance from the double-click
// value over the longer side of the range, e.g. -100 from 20 in -100..100 is 120 / 120 = 1, and
// 100 is 80 / 120. A zero-width range gives 0.
INSTANTIATE_TEST_SUITE_P (
    Table, RotaryKnobBandAmount,
    ::testing::Values (BandCase { "FromPosition", true, {}, {}, 0.3f, kFar, -100.0, 100.0, 0.0, 0.3f },
                       BandCase { "FromPositionClampedAbove", true, {}, {}, 1.4f, kFar, -100.0, 100.0, 0.0, 1.0f },
                       BandCase { "FromPositionClampedBelow", true, {}, {}, -0.2f, kFar, -100.0, 100.0, 0.0, 0.0f },
                       BandCase { "FromPositionInverted", {}, true, {}, 0.3f, kFar, -100.0, 100.0, 0.0, 0.7f },
                       BandCase { "FromPositionInvertedClamped", {}, true, {}, 1.2f, kFar, -100.0, 100.0, 0.0, 0.0f },
                       BandCase { "FixedAmount", {}, {}, 0.4, 0.5f, kFar, -100.0, 100.0, 0.0, 0.4f },
                       BandCase { "FixedZeroSkipsTheFallback", {}, {}, 0.0, 0.5f, kFar, -100.0, 100.0, 0.0, 0.0f },
                       BandCase { "FixedCappedAtOne", {}, {}, 2.5, 0.5f, 0.0, -100.0, 100.0, 0.0, 1.0f },
                       BandCase { "NegativeFixedUsesTheFallback", {}, {}, -0.5, 0.5f, 50.0, -100.0, 100.0, 0.0, 0.5f },
                       BandCase { "PositionBeatsInverted", true, true, {}, 0.3f, kFar, -100.0, 100.0, 0.0, 0.3f },
                       BandCase { "PositionBeatsFixed", true, {}, 0.9, 0.3f, kFar, -100.0, 100.0, 0.0, 0.3f },
                       BandCase { "InvertedBeatsFixed", false, true, 0.9, 0.3f, kFar, -100.0, 100.0, 0.0, 0.7f },
                       BandCase { "FalseFlagsLeaveItToFixed", false, false, 0.9, 0.3f, kFar, -100.0, 100.0, 0.0, 0.9f },
                       BandCase { "FallbackAtDefault", {}, {}, {}, 0.5f, 0.0, -100.0, 100.0, 0.0, 0.0f },
                       BandCase { "FallbackHalfway", {}, {}, {}, 0.75f, 50.0, -100.0, 100.0, 0.0, 0.5f },
                       BandCase { "FallbackAtTheFarEnd", {}, {}, {}, 0.0f, -100.0, -100.0, 100.0, 20.0, 1.0f },
                       BandCase {
                           "FallbackAtTheNearEnd", {}, {}, {}, 1.0f, 100.0, -100.0, 100.0, 20.0, 80.0f / 120.0f },
                       BandCase { "FallbackOnAZeroWidthRange", {}, {}, {}, 0.0f, 5.0, 5.0, 5.0, 5.0, 0.0f }),
    solvar::test::CaseName());

//==============================================================================
TEST (RotaryKnobFaceCache, OneFacePerSizeSharedAcrossKnobsPositionsAndAngles)
{
    QuorvexLookAndFeel lookAndFeel;
    Knob first, second;
    second.slider.getProperties().set ("bandAmt", 1.0);

    // Different knobs, band amounts, positions, offsets and angles at the same 80 x 90 size get
    // the same face.
    const auto a = paintKnob (lookAndFeel, first.slider, 0.1f, { 0, 0, 80, 90 });
    const auto b = paintKnob (lookAndFeel, second.slider, 0.9f, { 30, 40, 80, 90 }, -1.0f, 1.0f);
    const auto c = paintKnob (lookAndFeel, first.slider, 0.5f, { 0, 0, 90, 80 });
    const auto sameWidth = paintKnob (lookAndFeel, first.slider, 0.5f, { 0, 0, 80, 100 });
    const auto sameHeight = paintKnob (lookAndFeel, first.slider, 0.5f, { 0, 0, 100, 90 });
    ASSERT_TRUE (a.face && b.face && c.face && sameWidth.face && sameHeight.face);

    EXPECT_TRUE (a.face->image == b.face->image);
    // 90 x 80 has the same smaller side, and so the same radius, yet gets its own face: both width
    // and height pick the image.
    EXPECT_FALSE (a.face->image == c.face->image);

    EXPECT_EQ (a.face->image.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (a.face->image.getBounds(), juce::Rectangle<int> (0, 0, 80, 90));
    EXPECT_EQ (c.face->image.getBounds(), juce::Rectangle<int> (0, 0, 90, 80));
    EXPECT_EQ (sameWidth.face->image.getBounds(), juce::Rectangle<int> (0, 0, 80, 100));
    EXPECT_EQ (sameHeight.face->image.getBounds(), juce::Rectangle<int> (0, 0, 100, 90));

    // Drawn unscaled at the knob's top-left corner.
    EXPECT_EQ (a.face->transform, juce::AffineTransform::translation (0.0f, 0.0f));
    // The face covers the knob's whole area and is drawn by a plain translation to its top-left
    // corner, which lets the offset knob b reuse it.
    EXPECT_EQ (b.face->transform, juce::AffineTransform::translation (30.0f, 40.0f));

    // Coming back to the first size finds the first face again.
    const auto d = paintKnob (lookAndFeel, first.slider, 0.7f, { 0, 0, 80, 90 });
    // The 80 x 90 face is still found after three other sizes.
    EXPECT_TRUE (d.face->image == a.face->image);
}

TEST (RotaryKnobFaceCache, KeepsTheTicksOfTheAnglesThatBuiltIt)
{
    QuorvexLookAndFeel lookAndFeel;
    Knob knob;
    const auto wide = paintKnob (lookAndFeel, knob.slider, 0.5f, { 0, 0, 200, 200 }, kStartAngle, kEndAngle);
    // Same size, different angles: the cache hands back the first face with its ticks.
    const auto narrow = paintKnob (lookAndFeel, knob.slider, 0.5f, { 0, 0, 200, 200 }, -1.0f, 1.0f);
    ASSERT_TRUE (wide.face && narrow.face);
    ASSERT_TRUE (wide.face->image == narrow.face->image);

    // A major tick at the first paint's start angle, none at the second's.
    EXPECT_GT (maxAlphaAround (narrow.face->image, pixelAt (kStartAngle, 1.26f * kBaseRadius)), 100);
    // At -1 rad, with no major tick, the face shows it was not rebuilt for the second paint's
    // angles.
    EXPECT_EQ (maxAlphaAround (narrow.face->image, pixelAt (-1.0f, 1.26f * kBaseRadius)), 0);
}

TEST (RotaryKnobFaceCache, AnEmptyAreaDrawsNothing)
{
    QuorvexLookAndFeel lookAndFeel;
    Knob knob;
    RecordingGraphics rec;
    // Zero width, then negative height: neither paint may record any call, not even the face
    // image.
    lookAndFeel.drawRotarySlider (rec.g, 0, 0, 0, 40, 0.5f, kStartAngle, kEndAngle, knob.slider);
    lookAndFeel.drawRotarySlider (rec.g, 0, 0, 40, -1, 0.5f, kStartAngle, kEndAngle, knob.slider);
    EXPECT_TRUE (rec.calls.empty());
}
