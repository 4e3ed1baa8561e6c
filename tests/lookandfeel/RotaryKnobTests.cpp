#include "lookandfeel/QuorvexLookAndFeel.h"
#include "support/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using QuorvexUI::QuorvexLookAndFeel;
using solvar::test::RecordedCall;
using solvar::test::RecordingGraphics;

namespace
{
constexpr float kPi = juce::MathConstants<float>::pi;
constexpr float kStartAngle = -0.75f * kPi;
constexpr float kEndAngle = 0.75f * kPi;

// A 200 x 200 knob: base radius r = 200 * 0.5 / 1.3, body H = 0.85 r, cap N = 0.9 H.
constexpr int kKnobSize = 200;
constexpr float kBaseRadius = 200.0f * 0.5f / 1.3f;
constexpr float kBodyRadius = kBaseRadius * 0.85f;
constexpr float kCapRadius = kBodyRadius * 0.9f;

const juce::Colour kAccent { 0xffe6a532 };

struct Knob
{
    Knob() { slider.setRange (-100.0, 100.0); }

    juce::Slider slider { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
};

// What one paint of a knob put over its face, read back from the recording.
struct KnobPaint
{
    std::optional<RecordedCall> face;
    std::optional<RecordedCall> ring;
    std::optional<RecordedCall> pointer;
};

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
    juce::Image image (juce::Image::ARGB, kKnobSize, kKnobSize, true);
    juce::Graphics g (image);
    g.fillAll (background);
    lookAndFeel.drawRotarySlider (g, 0, 0, kKnobSize, kKnobSize, position, kStartAngle, kEndAngle, slider);
    return image;
}

// Angles as the knob uses them: 0 straight up, growing clockwise.
juce::Point<int> pixelAt (float angle, float distance, juce::Point<float> centre = { 100.0f, 100.0f })
{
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
    int result = 0;

    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            result = juce::jmax (result, (int) image.getPixelAt (p.x + dx, p.y + dy).getAlpha());

    return result;
}

int accentTint (juce::Colour c) { return (int) c.getRed() - (int) c.getBlue(); }

float luminance (juce::Colour c) { return c.getPerceivedBrightness(); }
} // namespace

//==============================================================================
TEST (RotaryKnobFace, ShadowIsSolidOutToTheBaseRadiusAndGoneBeyondItsFade)
{
    QuorvexLookAndFeel lookAndFeel;
    Knob knob;
    knob.slider.getProperties().set ("bandAmt", 0.0);
    const auto image = renderKnob (lookAndFeel, knob.slider, 0.5f);

    // Straight down lies outside the rotary travel, so no tick is there.
    const auto shadow = colourAt (image, kPi, 0.5f * (kBodyRadius + 1.0f + kBaseRadius));
    EXPECT_NEAR (shadow.getAlpha(), 242, 2);
    EXPECT_EQ (shadow.getRed(), 0);

    EXPECT_EQ (colourAt (image, kPi, 1.2f * kBaseRadius).getAlpha(), 0);
}

TEST (RotaryKnobFace, TicksFollowTheRotaryAnglesWithLongerMajorTicks)
{
    QuorvexLookAndFeel lookAndFeel;
    Knob knob;
    const auto image = renderKnob (lookAndFeel, knob.slider, 0.5f);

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
    EXPECT_EQ (colourAt (image, between, 1.205f * kBaseRadius).getAlpha(), 0);
}

TEST (RotaryKnobFace, BodyAndCapAreLitFromTheTopLeft)
{
    QuorvexLookAndFeel lookAndFeel;
    Knob knob;
    knob.slider.getProperties().set ("bandAmt", 0.0);
    const auto image = renderKnob (lookAndFeel, knob.slider, 0.5f);

    // The body shows between the knurl's outer end (0.92 H) and the rim.
    const auto bodyDistance = 0.5f * (0.92f * kBodyRadius + kBodyRadius - 1.0f);
    const auto topLeft = colourAt (image, -0.25f * kPi, bodyDistance);
    const auto bottomRight = colourAt (image, 0.75f * kPi, bodyDistance);
    EXPECT_GT (luminance (topLeft), luminance (bottomRight) + 0.03f);
    EXPECT_EQ (topLeft.getAlpha(), 255);

    const auto capTop = image.getPixelAt (120, 100 - (int) (0.7f * kCapRadius));
    const auto capBottom = image.getPixelAt (120, 100 + (int) (0.7f * kCapRadius));
    EXPECT_GT (luminance (capTop), luminance (capBottom));

    // The cap's colours lie between its two gradient ends.
    EXPECT_LE (capTop.getRed(), 0x22);
    EXPECT_GE (capBottom.getRed(), 0x0a);
}

//==============================================================================
TEST (RotaryKnobRing, LiesOverTheRimAtFullAmountAndIsAbsentAtOrBelowTheThreshold)
{
    QuorvexLookAndFeel lookAndFeel;
    Knob full, none, threshold, justAbove;
    full.slider.getProperties().set ("bandAmt", 1.0);
    none.slider.getProperties().set ("bandAmt", 0.0);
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
        EXPECT_GT (accentTint (colourAt (fullImage, angle, kBodyRadius)), 40);
        EXPECT_LE (std::abs (accentTint (colourAt (noneImage, angle, kBodyRadius))), 2);
        EXPECT_LE (std::abs (accentTint (colourAt (thresholdImage, angle, kBodyRadius))), 2);
        EXPECT_GT (accentTint (colourAt (justAboveImage, angle, kBodyRadius)), 2);
    }

    EXPECT_TRUE (noneImage.getPixelAt (0, 0) == thresholdImage.getPixelAt (0, 0));

    // At A = 1 the ring is 4.2 wide and reaches past the 2-wide rim; a faint ring (2.4 wide) barely does.
    const auto outsideRim = pixelAt (0.5f * kPi, kBodyRadius + 1.2f);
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
    EXPECT_NEAR (paint.ring->thickness, 4.2f, 1.0e-5f);
    EXPECT_EQ (paint.ring->colour(), kAccent.withAlpha ((juce::uint8) 102));
    EXPECT_NEAR (paint.ring->area.getX(), expectedArea.getX(), 1.0e-4f);
    EXPECT_NEAR (paint.ring->area.getY(), expectedArea.getY(), 1.0e-4f);
    EXPECT_NEAR (paint.ring->area.getWidth(), expectedArea.getWidth(), 1.0e-4f);
    EXPECT_NEAR (paint.ring->area.getHeight(), expectedArea.getHeight(), 1.0e-4f);
    EXPECT_EQ (paint.pointer->colour(), juce::Colours::white);

    knob.slider.getProperties().set ("bandAmt", 2.0e-6);
    paint = paintKnob (lookAndFeel, knob.slider, 0.5f, { 10, 20, 120, 100 });
    ASSERT_TRUE (paint.ring.has_value());
    EXPECT_NEAR (paint.ring->thickness, 2.4f, 1.0e-4f);
    EXPECT_EQ (paint.ring->colour().getAlpha(), 15);

    knob.slider.getProperties().set ("bandAmt", 0.0);
    paint = paintKnob (lookAndFeel, knob.slider, 0.5f, { 10, 20, 120, 100 });
    EXPECT_FALSE (paint.ring.has_value());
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
        const auto angle = kStartAngle + position * (kEndAngle - kStartAngle);

        const auto onBar = colourAt (image, angle, alongBar);
        EXPECT_GT (onBar.getRed(), 200);
        EXPECT_GT (onBar.getBlue(), 200);

        for (auto offset : { kPi, 0.6f, -0.6f })
            EXPECT_LT (colourAt (image, angle + offset, alongBar).getRed(), 70);
    }
}

TEST (RotaryKnobPointer, IsARoundedBarTurnedAboutTheKnobCentre)
{
    QuorvexLookAndFeel lookAndFeel;
    Knob knob;
    knob.slider.getProperties().set ("bandAmt", 0.0);

    const auto q = 100.0f * 0.5f / 1.3f * 0.85f * 0.9f;
    const auto paint = paintKnob (lookAndFeel, knob.slider, 0.25f, { 10, 20, 120, 100 });
    ASSERT_TRUE (paint.pointer.has_value());

    const auto bounds = paint.pointer->area;
    EXPECT_FLOAT_EQ (bounds.getX(), -1.75f);
    EXPECT_FLOAT_EQ (bounds.getWidth(), 3.5f);
    EXPECT_NEAR (bounds.getY(), 6.0f - q, 1.0e-4f);
    EXPECT_NEAR (bounds.getHeight(), 0.6f * q, 1.0e-4f);

    // The bar's tip (0, 6 - Q) ends up Q - 6 from the centre (70, 70), at angle R.
    const auto angle = kStartAngle + 0.25f * (kEndAngle - kStartAngle);
    const auto tip = juce::Point<float> (0.0f, 6.0f - q).transformedBy (paint.pointer->transform);
    EXPECT_NEAR (tip.x, 70.0f + (q - 6.0f) * std::sin (angle), 1.0e-3f);
    EXPECT_NEAR (tip.y, 70.0f - (q - 6.0f) * std::cos (angle), 1.0e-3f);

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
    EXPECT_GT (bounds.getY(), 9.0f);
}

//==============================================================================
namespace
{
struct BandCase
{
    const char* name;
    juce::var fromPosition, fromPositionInverted, bandAmount; // void: the key is absent
    float position;
    double value = 0.0;
    double rangeStart = -100.0, rangeEnd = 100.0, doubleClickValue = 0.0;
    float expected = 0.0f;
};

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

    knob.slider.setDoubleClickReturnValue (true, c.doubleClickValue);
    knob.slider.setValue (c.value, juce::dontSendNotification);

    auto& properties = knob.slider.getProperties();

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
        EXPECT_NEAR ((paint.ring->thickness - 2.4f) / 1.8f, c.expected, 1.0e-5f);
        EXPECT_EQ (paint.ring->colour(), kAccent.withAlpha (0.06f + 0.34f * c.expected));
    }
    else
    {
        EXPECT_FALSE (paint.ring.has_value());
    }
}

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
    [] (const ::testing::TestParamInfo<BandCase>& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
TEST (RotaryKnobFaceCache, OneFacePerSizeSharedAcrossKnobsPositionsAndAngles)
{
    QuorvexLookAndFeel lookAndFeel;
    Knob first, second;
    second.slider.getProperties().set ("bandAmt", 1.0);

    const auto a = paintKnob (lookAndFeel, first.slider, 0.1f, { 0, 0, 80, 90 });
    const auto b = paintKnob (lookAndFeel, second.slider, 0.9f, { 30, 40, 80, 90 }, -1.0f, 1.0f);
    const auto c = paintKnob (lookAndFeel, first.slider, 0.5f, { 0, 0, 90, 80 });
    const auto sameWidth = paintKnob (lookAndFeel, first.slider, 0.5f, { 0, 0, 80, 100 });
    const auto sameHeight = paintKnob (lookAndFeel, first.slider, 0.5f, { 0, 0, 100, 90 });
    ASSERT_TRUE (a.face && b.face && c.face && sameWidth.face && sameHeight.face);

    EXPECT_TRUE (a.face->image == b.face->image);
    EXPECT_FALSE (a.face->image == c.face->image);

    EXPECT_EQ (a.face->image.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (a.face->image.getBounds(), juce::Rectangle<int> (0, 0, 80, 90));
    EXPECT_EQ (c.face->image.getBounds(), juce::Rectangle<int> (0, 0, 90, 80));
    EXPECT_EQ (sameWidth.face->image.getBounds(), juce::Rectangle<int> (0, 0, 80, 100));
    EXPECT_EQ (sameHeight.face->image.getBounds(), juce::Rectangle<int> (0, 0, 100, 90));

    // Drawn unscaled at the knob's top-left corner.
    EXPECT_EQ (a.face->transform, juce::AffineTransform::translation (0.0f, 0.0f));
    EXPECT_EQ (b.face->transform, juce::AffineTransform::translation (30.0f, 40.0f));

    // Coming back to the first size finds the first face again.
    const auto d = paintKnob (lookAndFeel, first.slider, 0.7f, { 0, 0, 80, 90 });
    EXPECT_TRUE (d.face->image == a.face->image);
}

TEST (RotaryKnobFaceCache, KeepsTheTicksOfTheAnglesThatBuiltIt)
{
    QuorvexLookAndFeel lookAndFeel;
    Knob knob;
    const auto wide = paintKnob (lookAndFeel, knob.slider, 0.5f, { 0, 0, 200, 200 }, kStartAngle, kEndAngle);
    const auto narrow = paintKnob (lookAndFeel, knob.slider, 0.5f, { 0, 0, 200, 200 }, -1.0f, 1.0f);
    ASSERT_TRUE (wide.face && narrow.face);
    ASSERT_TRUE (wide.face->image == narrow.face->image);

    // A major tick at the first paint's start angle, none at the second's.
    EXPECT_GT (maxAlphaAround (narrow.face->image, pixelAt (kStartAngle, 1.26f * kBaseRadius)), 100);
    EXPECT_EQ (maxAlphaAround (narrow.face->image, pixelAt (-1.0f, 1.26f * kBaseRadius)), 0);
}

TEST (RotaryKnobFaceCache, AnEmptyAreaDrawsNothing)
{
    QuorvexLookAndFeel lookAndFeel;
    Knob knob;
    RecordingGraphics rec;
    lookAndFeel.drawRotarySlider (rec.g, 0, 0, 0, 40, 0.5f, kStartAngle, kEndAngle, knob.slider);
    lookAndFeel.drawRotarySlider (rec.g, 0, 0, 40, -1, 0.5f, kStartAngle, kEndAngle, knob.slider);
    EXPECT_TRUE (rec.calls.empty());
}
