/*
 * Checks the look and feel's image caches through a recording graphics context: the background
 * layer built from a painter callback, the grain texture and the rotary knob faces. Helpers paint
 * into a RecordingGraphics and pull out the single drawImage call, so the tests compare the
 * returned juce::Image handles. Equal handles mean the cached image was reused, and sameBits
 * compares pixels where a separately built image is expected. The painter passed to
 * paintCachedBackground counts its own runs, which is how the tests see when the layer was
 * rendered again.
 */
#include "lookandfeel/QuorvexLookAndFeel.h"
#include "support/Bits.h"
#include "support/RecordingGraphics.h"

#include <gtest/gtest.h>

using QuorvexUI::QuorvexLookAndFeel;
using solvar::test::RecordedCall;
using solvar::test::RecordingGraphics;
using solvar::test::sameBits;

namespace
{
// The image that one call drew into the recording; null when it drew none.
juce::Image drawnImage (const RecordingGraphics& rec)
{
    // Taking the last drawImage yields the final image when a paint drew several, and an empty
    // image when it drew none.
    const auto images = rec.callsOf (RecordedCall::Kind::drawImage);
    return images.empty() ? juce::Image() : images.back().image;
}

// Returns the image the cached background was drawn from, so callers can compare handles across
// calls. The painter fills only the left half, so the right half shows what the layer holds where
// the painter drew nothing.
juce::Image paintBackground (QuorvexLookAndFeel& lookAndFeel, int width, int height, int& painterRuns,
                             juce::Colour fill = juce::Colours::red)
{
    RecordingGraphics rec;
    lookAndFeel.paintCachedBackground (rec.g, width, height,
                                       [&] (juce::Graphics& g)
                                       {
                                           // Counts renders, since the painter is only expected to
                                           // run when the cache builds a new layer.
                                           ++painterRuns;
                                           g.setColour (fill);
                                           g.fillRect (0, 0, width / 2, height);
                                       });

    // Exactly one recorded call, and it must be the drawImage, so the painter's fillRect may not
    // reach rec directly.
    const auto draws = rec.callsOf (RecordedCall::Kind::drawImage);
    EXPECT_EQ (draws.size(), 1u);
    EXPECT_EQ (rec.calls.size(), 1u);

    // Returning early keeps draws[0] from being read when the expectation above has already
    // failed.
    if (draws.empty())
        return {};

    // The layer is expected to be blitted unscaled at the origin.
    EXPECT_EQ (draws[0].transform, juce::AffineTransform::translation (0.0f, 0.0f));
    return draws[0].image;
}

// A single call means the grain is blitted as one image rather than drawn dot by dot into rec.
juce::Image noiseTexture (QuorvexLookAndFeel& lookAndFeel, int width, int height)
{
    RecordingGraphics rec;
    lookAndFeel.drawNoiseTexture (rec.g, width, height);
    EXPECT_EQ (rec.calls.size(), 1u);
    return drawnImage (rec);
}

// The grain recipe written out independently: 3000 dots from a generator seeded with 1234, each taking
// x, then y, then its colour, as 1 x 1 squares at fractional positions.
juce::Image referenceGrain (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    juce::Random random (1234);

    for (int i = 0; i < 3000; ++i)
    {
        // Positions scale with the size, so a dot sits at the same proportional place in a larger
        // texture, which DotsScaleWithTheSize relies on.
        const auto x = random.nextFloat() * (float) width;
        const auto y = random.nextFloat() * (float) height;
        g.setColour (random.nextBool() ? juce::Colour (0x04ffffff) : juce::Colour (0x0a000000));
        // A 1 x 1 square at a fractional position is antialiased over up to four pixels at reduced
        // alpha, which sets the bounds on marked pixels below.
        g.fillRect (juce::Rectangle<float> (x, y, 1.0f, 1.0f));
    }

    return image;
}
} // namespace

//==============================================================================
TEST (QuorvexLookAndFeel, RegistersTheBrandColoursAndKeepsTheDarkScheme)
{
    // A fresh instance resolves the three brand ids to fixed colours.
    QuorvexLookAndFeel lookAndFeel;
    EXPECT_EQ (lookAndFeel.findColour (QuorvexLookAndFeel::brandBackgroundColourId), juce::Colour (0xff050505));
    EXPECT_EQ (lookAndFeel.findColour (QuorvexLookAndFeel::brandAccentColourId), juce::Colour (0xffe6a532));
    EXPECT_EQ (lookAndFeel.findColour (QuorvexLookAndFeel::brandTextColourId), juce::Colours::white);

    // A plain LookAndFeel_V4 serves as the reference: each listed component colour must equal what
    // that class starts with.
    juce::LookAndFeel_V4 dark;
    for (int id :
         { (int) juce::Slider::thumbColourId, (int) juce::ComboBox::backgroundColourId, (int) juce::Label::textColourId,
           (int) juce::PopupMenu::backgroundColourId, (int) juce::TextButton::buttonColourId })
        EXPECT_EQ (lookAndFeel.findColour (id), dark.findColour (id));

    // Creating one leaves the framework's default look and feel alone.
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), static_cast<juce::LookAndFeel*> (&lookAndFeel));
}

//==============================================================================
TEST (BackgroundCache, PainterRunsOncePerSizeAndAgainAfterInvalidation)
{
    QuorvexLookAndFeel lookAndFeel;
    int runs = 0;

    const auto first = paintBackground (lookAndFeel, 650, 420, runs);
    const auto second = paintBackground (lookAndFeel, 650, 420, runs);
    EXPECT_EQ (runs, 1);
    // juce::Image == compares the shared image data rather than pixels, so true means the cached
    // image itself came back.
    EXPECT_TRUE (first == second);
    // RGB, an opaque format, unlike the ARGB grain texture.
    EXPECT_EQ (first.getFormat(), juce::Image::RGB);
    EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (0, 0, 650, 420));

    lookAndFeel.invalidateBackgroundCache();
    const auto afterInvalidation = paintBackground (lookAndFeel, 650, 420, runs);
    EXPECT_EQ (runs, 2);
    // After invalidation a new image is built even at the same size.
    EXPECT_FALSE (afterInvalidation == first);

    const auto otherSize = paintBackground (lookAndFeel, 300, 200, runs);
    EXPECT_EQ (runs, 3);
    EXPECT_EQ (otherSize.getBounds(), juce::Rectangle<int> (0, 0, 300, 200));

    // One layer, not one per size: going back renders again.
    paintBackground (lookAndFeel, 650, 420, runs);
    EXPECT_EQ (runs, 4);
    // The 650 x 420 layer is current again, so repeating the size reuses it.
    paintBackground (lookAndFeel, 650, 420, runs);
    EXPECT_EQ (runs, 4);
}

TEST (BackgroundCache, LayerHoldsThePaintersDrawingOverBlack)
{
    QuorvexLookAndFeel lookAndFeel;
    int runs = 0;
    // The painter fills the left 20 columns with dark grey and leaves the right 20 untouched.
    const auto layer = paintBackground (lookAndFeel, 40, 10, runs, juce::Colour (0xff0d0d0d));

    EXPECT_EQ (layer.getPixelAt (5, 5), juce::Colour (0xff0d0d0d));
    // (35, 5) lies outside the painted half, so it shows the black under the painter's drawing.
    EXPECT_EQ (layer.getPixelAt (35, 5), juce::Colour (0xff000000));
}

TEST (BackgroundCache, EmptyClipStillRendersTheLayerButDrawsNothing)
{
    QuorvexLookAndFeel lookAndFeel;
    int runs = 0;

    RecordingGraphics rec;
    // With an empty clip nothing may reach the context, yet the painter still has to run to build
    // the layer.
    rec.g.reduceClipRegion (juce::Rectangle<int>());
    lookAndFeel.paintCachedBackground (rec.g, 650, 420, [&] (juce::Graphics&) { ++runs; });
    EXPECT_EQ (runs, 1);
    EXPECT_TRUE (rec.calls.empty());

    // The layer rendered under the empty clip is the cached one.
    paintBackground (lookAndFeel, 650, 420, runs);
    // runs stays at 1: the next paint at that size finds the layer built under the empty clip.
    EXPECT_EQ (runs, 1);
}

TEST (BackgroundCache, AnEmptyPainterThrowsAndLeavesABlackLayerCached)
{
    QuorvexLookAndFeel lookAndFeel;
    RecordingGraphics rec;
    // Invoking an empty std::function throws std::bad_function_call, and the test expects it to
    // escape paintCachedBackground.
    EXPECT_THROW (lookAndFeel.paintCachedBackground (rec.g, 20, 10, {}), std::bad_function_call);

    int runs = 0;
    // runs stays at 0: the layer from the failed call is already cached at 20 x 10, so the
    // counting painter is not called.
    const auto layer = paintBackground (lookAndFeel, 20, 10, runs);
    EXPECT_EQ (runs, 0);
    EXPECT_EQ (layer.getPixelAt (3, 3), juce::Colours::black);
}

// invalidateBackgroundCache is expected to drop only the background layer; the grain and the knob
// face at the same sizes are compared by handle before and after.
TEST (BackgroundCache, InvalidationKeepsTheGrainAndTheKnobFaces)
{
    QuorvexLookAndFeel lookAndFeel;
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    int runs = 0;

    const auto grain = noiseTexture (lookAndFeel, 650, 420);
    RecordingGraphics firstKnob;
    lookAndFeel.drawRotarySlider (firstKnob.g, 0, 0, 90, 90, 0.5f, -2.0f, 2.0f, knob);
    paintBackground (lookAndFeel, 650, 420, runs);

    lookAndFeel.invalidateBackgroundCache();

    EXPECT_TRUE (noiseTexture (lookAndFeel, 650, 420) == grain);
    RecordingGraphics secondKnob;
    lookAndFeel.drawRotarySlider (secondKnob.g, 0, 0, 90, 90, 0.5f, -2.0f, 2.0f, knob);
    EXPECT_TRUE (drawnImage (firstKnob) == drawnImage (secondKnob));
}

TEST (BackgroundCache, DestroyingTheLookAndFeelReleasesEveryImage)
{
    // Declared outside the inner scope so the handles outlive the look and feel.
    juce::Image grain, layer, face;
    {
        QuorvexLookAndFeel lookAndFeel;
        juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        int runs = 0;

        grain = noiseTexture (lookAndFeel, 64, 32);
        layer = paintBackground (lookAndFeel, 64, 32, runs);
        RecordingGraphics rec;
        lookAndFeel.drawRotarySlider (rec.g, 0, 0, 50, 50, 0.5f, -2.0f, 2.0f, knob);
        face = drawnImage (rec);
    }

    // A count of 1 means each handle is the image's only owner, so the destroyed look and feel
    // held no reference.
    EXPECT_EQ (grain.getReferenceCount(), 1);
    EXPECT_EQ (layer.getReferenceCount(), 1);
    EXPECT_EQ (face.getReferenceCount(), 1);
}

//==============================================================================
TEST (GrainTexture, RendersOncePerSize)
{
    QuorvexLookAndFeel lookAndFeel;
    const auto first = noiseTexture (lookAndFeel, 650, 420);
    EXPECT_TRUE (noiseTexture (lookAndFeel, 650, 420) == first);
    EXPECT_EQ (first.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (0, 0, 650, 420));

    const auto larger = noiseTexture (lookAndFeel, 1300, 840);
    // Only one texture is kept: after the larger size, going back to 650 x 420 builds a new image.
    EXPECT_FALSE (larger == first);
    EXPECT_FALSE (noiseTexture (lookAndFeel, 650, 420) == first);
}

TEST (GrainTexture, IsThe3000SeededDotsAndTheSameForEveryLookAndFeel)
{
    // Two instances give distinct images (a == b is false) with identical pixels, so the grain
    // depends on the size alone.
    QuorvexLookAndFeel one, two;
    const auto a = noiseTexture (one, 650, 420);
    const auto b = noiseTexture (two, 650, 420);
    ASSERT_TRUE (a.isValid() && b.isValid());
    EXPECT_FALSE (a == b);
    EXPECT_TRUE (sameBits (a, b));
    EXPECT_TRUE (sameBits (a, referenceGrain (650, 420)));

    // Only faint white and faint black: a lone dot reaches alpha 4 or 10, two overlapping ones a little more.
    int marked = 0;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            // Each pixel with any alpha must be grey, with equal channels, and faint.
            const auto c = a.getPixelAt (x, y);

            if (c.getAlpha() == 0)
                continue;

            ++marked;
            ASSERT_LE (c.getAlpha(), 40);
            ASSERT_TRUE (c.getRed() == c.getGreen() && c.getGreen() == c.getBlue());
        }
    }

    // Each dot covers one to four pixels; faint corners may round away.
    EXPECT_GT (marked, 2000);
    // Upper bound: 3000 dots touching at most four pixels each.
    EXPECT_LE (marked, 4 * 3000);
}

TEST (GrainTexture, DotsScaleWithTheSize)
{
    QuorvexLookAndFeel lookAndFeel;
    // Built at the larger size first, so the small texture requested afterwards is a rebuild for a
    // new size.
    const auto rebuilt = noiseTexture (lookAndFeel, 1300, 840);
    EXPECT_TRUE (sameBits (rebuilt, referenceGrain (1300, 840)));

    // The same generator run: every dot of the small texture has its twin at twice the coordinates.
    const auto small = noiseTexture (lookAndFeel, 650, 420);
    int matched = 0, checked = 0;

    for (int y = 0; y < small.getHeight(); ++y)
    {
        for (int x = 0; x < small.getWidth(); ++x)
        {
            // Pixels below alpha 4 may be faint corners of a split dot, so only stronger ones are
            // matched.
            if (small.getPixelAt (x, y).getAlpha() < 4)
                continue;

            ++checked;
            bool found = false;

            // A 4 x 4 block around the doubled coordinates: doubling a fractional position can
            // move its pixel by one, and antialiasing may spread the twin into a neighbour.
            for (int dy = -1; dy <= 2 && ! found; ++dy)
                for (int dx = -1; dx <= 2 && ! found; ++dx)
                    found = rebuilt.getPixelAt (2 * x + dx, 2 * y + dy).getAlpha() > 0;

            matched += found ? 1 : 0;
        }
    }

    // Guards against passing with almost nothing checked.
    EXPECT_GT (checked, 1000);
    EXPECT_EQ (matched, checked);
}
