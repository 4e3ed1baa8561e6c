/*
 * Checks what RecordingGraphics logs when drawing goes through its juce::Graphics. The tests cover
 * shape calls with their geometry and fill, the transform and clip saved and restored around a
 * scope, and text arriving as one glyph run with its font and placement. Fill and state changes
 * are not logged as calls, so only drawing calls count toward the sizes asserted.
 */
#include "support/RecordingGraphics.h"

#include <gtest/gtest.h>

using solvar::test::RecordedCall;
using solvar::test::RecordingGraphics;

TEST (RecordingGraphics, LogsShapesWithTheirGeometryAndFill)
{
    RecordingGraphics rec;
    rec.g.setColour (juce::Colours::red);
    rec.g.fillRoundedRectangle ({ 1.0f, 2.0f, 30.0f, 40.0f }, 4.0f);
    rec.g.drawEllipse ({ 0.0f, 0.0f, 10.0f, 10.0f }, 2.0f);
    // With a thickness, the line reaches the context as drawLineWithThickness rather than
    // drawLine.
    rec.g.drawLine ({ 0.0f, 5.0f, 20.0f, 5.0f }, 1.5f);

    // The last argument makes the gradient radial; it replaces red as the fill for the following
    // ellipse.
    rec.g.setGradientFill (
        juce::ColourGradient (juce::Colours::white, 0.0f, 0.0f, juce::Colours::black, 10.0f, 0.0f, true));
    rec.g.fillEllipse ({ 3.0f, 4.0f, 5.0f, 6.0f });

    ASSERT_EQ (rec.calls.size(), 4u);
    EXPECT_EQ (rec.calls[0].kind, RecordedCall::Kind::fillRoundedRectangle);
    EXPECT_EQ (rec.calls[0].area, juce::Rectangle<float> (1.0f, 2.0f, 30.0f, 40.0f));
    EXPECT_EQ (rec.calls[0].cornerSize, 4.0f);
    EXPECT_EQ (rec.calls[0].colour(), juce::Colours::red);
    EXPECT_EQ (rec.calls[1].kind, RecordedCall::Kind::drawEllipse);
    EXPECT_EQ (rec.calls[1].thickness, 2.0f);
    EXPECT_EQ (rec.calls[2].kind, RecordedCall::Kind::drawLineWithThickness);
    EXPECT_EQ (rec.calls[2].line.getEnd(), juce::Point<float> (20.0f, 5.0f));
    EXPECT_EQ (rec.calls[3].kind, RecordedCall::Kind::fillEllipse);
    ASSERT_TRUE (rec.calls[3].fill.isGradient());
    EXPECT_TRUE (rec.calls[3].fill.gradient->isRadial);
}

TEST (RecordingGraphics, TracksOriginClipAndSavedState)
{
    RecordingGraphics rec ({ 0, 0, 100, 100 });
    {
        juce::Graphics::ScopedSaveState saved (rec.g);
        // Origin and clip apply together: the clip 0, 0, 5, 5 given after an origin of 10, 20
        // lands at device 10, 20, 5, 5.
        rec.g.setOrigin (10, 20);
        rec.g.reduceClipRegion (0, 0, 5, 5);
        rec.g.fillRect (1, 1, 2, 2);
    }
    // Leaving the saved scope restores the identity transform and the full 100 by 100 clip.
    rec.g.fillRect (1, 1, 2, 2);

    ASSERT_EQ (rec.calls.size(), 2u);
    EXPECT_EQ (rec.calls[0].contextTransform, juce::AffineTransform::translation (10.0f, 20.0f));
    EXPECT_EQ (rec.calls[0].clipBounds, juce::Rectangle<int> (10, 20, 5, 5));
    EXPECT_TRUE (rec.calls[1].contextTransform.isIdentity());
    EXPECT_EQ (rec.calls[1].clipBounds, juce::Rectangle<int> (0, 0, 100, 100));

    // An empty rectangle leaves nothing in the clip.
    rec.g.reduceClipRegion (juce::Rectangle<int>());
    EXPECT_TRUE (rec.g.isClipEmpty());
}

TEST (RecordingGraphics, LogsTextAsGlyphRunsWithFontAndPlacement)
{
    RecordingGraphics rec;
    rec.g.setFont (juce::FontOptions (17.0f));
    rec.g.drawText ("Hello", juce::Rectangle<float> (10.0f, 0.0f, 154.0f, 24.0f), juce::Justification::centredLeft,
                    false);

    const auto runs = rec.callsOf (RecordedCall::Kind::drawGlyphs);
    ASSERT_EQ (runs.size(), 1u);
    EXPECT_EQ (runs[0].glyphs.size(), 5u);
    EXPECT_EQ (runs[0].font.getHeight(), 17.0f);
    // centredLeft in a box starting at x 10 places the run by its transform, so the first glyph
    // sits at x 0.
    EXPECT_EQ (runs[0].transform, juce::AffineTransform::translation (10.0f, 0.0f));
    EXPECT_FLOAT_EQ (runs[0].positions.front().x, 0.0f);
}
