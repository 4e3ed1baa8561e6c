/*
 * Renders the editor once at default parameters and once after `showEveryKindOfRing` moves four
 * knobs, then compares the two images pixel by pixel. The test passes only if every changed pixel
 * lies inside some knob's bounds, each moved knob has at least one changed pixel, and the
 * untouched input trim has none.
 */
#include "support/EditorFixture.h"

using namespace solvar;
using namespace solvar::test;

TEST (EditorSnapshot, MovingKnobsChangesOnlyTheirOwnPixels)
{
    EditorFixture f;
    const auto atDefaults = snapshot (*f.editor);

    // Every knob moves but the input trim.
    showEveryKindOfRing (f.processor.parameters);
    const auto moved = snapshot (*f.editor);

    ASSERT_EQ (atDefaults.getBounds(), juce::Rectangle<int> (0, 0, 650, 420));
    ASSERT_EQ (moved.getBounds(), atDefaults.getBounds());

    // The background never depends on the parameters: only the knobs' own pixels may change.
    juce::RectangleList<int> knobAreas;
    std::array<int, 5> changedInKnob {};
    const auto knobs = findKnobs (*f.editor);

    for (auto* knob : knobs)
        knobAreas.add (knob->getBounds());

    int changedOutsideKnobs = 0;

    // Scans the whole 650 x 420 image asserted above. A differing pixel counts once as outside if
    // no knob contains it, and once for each knob whose bounds contain it.
    for (int y = 0; y < 420; ++y)
    {
        for (int x = 0; x < 650; ++x)
        {
            if (atDefaults.getPixelAt (x, y) == moved.getPixelAt (x, y))
                continue;

            if (! knobAreas.containsPoint ({ x, y }))
                ++changedOutsideKnobs;

            for (size_t i = 0; i < knobs.size(); ++i)
                if (knobs[i]->getBounds().contains (x, y))
                    ++changedInKnob[i];
        }
    }

    EXPECT_EQ (changedOutsideKnobs, 0);

    for (auto i : { transientKnob, tailKnob, mixKnob, outputTrimKnob })
        EXPECT_GT (changedInKnob[(size_t) i], 0) << knobParameterIds[(size_t) i] << " moved but looks the same";

    EXPECT_EQ (changedInKnob[inputTrimKnob], 0) << "input trim stayed at its default";
}
