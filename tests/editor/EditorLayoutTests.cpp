#include "support/EditorFixture.h"

#include "editor/EditorLayout.h"

using namespace solvar;
using namespace solvar::test;

using IntRect = juce::Rectangle<int>;

namespace
{
std::array<IntRect, 5> knobBounds (SolvarAudioProcessorEditor& editor)
{
    std::array<IntRect, 5> bounds;
    const auto knobs = findKnobs (editor);

    for (size_t i = 0; i < knobs.size(); ++i)
        bounds[i] = knobs[i]->getBounds();

    return bounds;
}
} // namespace

TEST (EditorLayout, OpensAtItsFixedSizeWithTheKnobsAsLaidOutForIt)
{
    EditorFixture f;
    auto& editor = *f.editor;

    EXPECT_EQ (editor.getWidth(), 650);
    EXPECT_EQ (editor.getHeight(), 420);
    EXPECT_FALSE (editor.isResizable());
    EXPECT_EQ (editor.getNumChildComponents(), 5) << "five knobs and no resizer corner";

    EXPECT_EQ (editor.getHeaderArea(), IntRect (0, 0, 650, 50));
    EXPECT_EQ (editor.getColumnAreas()[0], IntRect (18, 70, 194, 330));
    EXPECT_EQ (editor.getColumnAreas()[1], IntRect (228, 70, 194, 330));
    EXPECT_EQ (editor.getColumnAreas()[2], IntRect (438, 70, 194, 330));

    const auto knobs = knobBounds (editor);
    EXPECT_EQ (knobs[transientKnob], IntRect (58, 107, 114, 114));
    EXPECT_EQ (knobs[tailKnob], IntRect (58, 272, 114, 114));
    EXPECT_EQ (knobs[mixKnob], IntRect (478, 190, 114, 114));
    EXPECT_EQ (knobs[inputTrimKnob], IntRect (268, 107, 114, 114));
    EXPECT_EQ (knobs[outputTrimKnob], IntRect (268, 272, 114, 114));
}

TEST (EditorLayout, HalvesAndCentresAsTheWorkedTableSays)
{
    using namespace EditorLayout;

    // The halves of a worked column, then an odd height whose extra pixel goes to the bottom half.
    EXPECT_EQ (topKnobBounds ({ 18, 70, 194, 330 }), IntRect (58, 107, 114, 114));
    EXPECT_EQ (bottomKnobBounds ({ 18, 70, 194, 330 }), IntRect (58, 272, 114, 114));
    EXPECT_EQ (bottomKnobBounds ({ 0, 0, 194, 331 }), IntRect (40, 165 + 26 + 12, 114, 114));

    // Areas smaller than a knob: the offset truncates toward zero and the drop still applies.
    EXPECT_EQ (centredKnobBounds ({ 0, 0, 113, 113 }), IntRect (0, 12, 114, 114));
    EXPECT_EQ (centredKnobBounds ({ 0, 0, 111, 111 }), IntRect (-1, 11, 114, 114));
    EXPECT_EQ (centredKnobBounds ({ 10, 20, 0, 0 }), IntRect (10 - 57, 20 - 57 + 12, 114, 114));
}

namespace
{
struct EditorSizeCase
{
    int width, height;
    IntRect header;
    std::array<IntRect, 3> columns;
};

class EditorLayoutAtSize : public ::testing::TestWithParam<EditorSizeCase>
{
};
} // namespace

TEST_P (EditorLayoutAtSize, GivesTheExpectedHeaderAndColumns)
{
    const auto& c = GetParam();
    EditorFixture f;
    f.editor->setSize (c.width, c.height);

    EXPECT_EQ (f.editor->getHeaderArea(), c.header);

    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (f.editor->getColumnAreas()[i], c.columns[i]) << "column " << i;

    // The knobs follow the columns at any size.
    const auto knobs = knobBounds (*f.editor);
    EXPECT_EQ (knobs[transientKnob], EditorLayout::topKnobBounds (c.columns[0]));
    EXPECT_EQ (knobs[tailKnob], EditorLayout::bottomKnobBounds (c.columns[0]));
    EXPECT_EQ (knobs[inputTrimKnob], EditorLayout::topKnobBounds (c.columns[1]));
    EXPECT_EQ (knobs[outputTrimKnob], EditorLayout::bottomKnobBounds (c.columns[1]));
    EXPECT_EQ (knobs[mixKnob], EditorLayout::centredKnobBounds (c.columns[2]));
}

INSTANTIATE_TEST_SUITE_P (
    Sizes, EditorLayoutAtSize,
    ::testing::Values (
        // One pixel wider: the column width stays 194 and the spare pixel stays empty on the right.
        EditorSizeCase { 651,
                         420,
                         { 0, 0, 651, 50 },
                         { IntRect (18, 70, 194, 330), IntRect (228, 70, 194, 330), IntRect (438, 70, 194, 330) } },
        // Lower than the header: the header takes it all and the columns have no height.
        EditorSizeCase { 650,
                         40,
                         { 0, 0, 650, 40 },
                         { IntRect (18, 60, 194, 0), IntRect (228, 60, 194, 0), IntRect (438, 60, 194, 0) } },
        // (300 - 36 - 32) / 3 = 77.33: the columns are 77 wide.
        EditorSizeCase { 300,
                         200,
                         { 0, 0, 300, 50 },
                         { IntRect (18, 70, 77, 110), IntRect (111, 70, 77, 110), IntRect (204, 70, 77, 110) } },
        // A band narrower than the two gaps (24 px) gives empty columns rather than negative ones;
        // the gaps take what there is.
        EditorSizeCase { 60,
                         420,
                         { 0, 0, 60, 50 },
                         { IntRect (18, 70, 0, 330), IntRect (34, 70, 0, 330), IntRect (42, 70, 0, 330) } }));

TEST (EditorLayout, ResizedAgainGivesTheSameRectanglesAndDropsTheBackgroundEachTime)
{
    EditorFixture f;
    auto& editor = *f.editor;

    const auto header = editor.getHeaderArea();
    const auto columns = editor.getColumnAreas();
    const auto knobs = knobBounds (editor);

    // Copies of the drawn images keep their pixels alive, so a rendered layer can never share the
    // pixel data of an earlier one.
    const auto first = paintAndTakeBackground (editor);
    const auto repainted = paintAndTakeBackground (editor);
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first.getBounds(), IntRect (0, 0, 650, 420));
    EXPECT_EQ (repainted.getPixelData(), first.getPixelData()) << "a repaint at the same layout renders nothing new";

    editor.resized();
    const auto afterFirstLayout = paintAndTakeBackground (editor);

    editor.resized();
    const auto afterSecondLayout = paintAndTakeBackground (editor);
    const auto repaintedAgain = paintAndTakeBackground (editor);

    EXPECT_EQ (editor.getHeaderArea(), header);
    EXPECT_EQ (editor.getColumnAreas(), columns);
    EXPECT_EQ (knobBounds (editor), knobs);

    ASSERT_TRUE (afterFirstLayout.isValid() && afterSecondLayout.isValid());
    EXPECT_NE (afterFirstLayout.getPixelData(), first.getPixelData());
    EXPECT_NE (afterSecondLayout.getPixelData(), afterFirstLayout.getPixelData());
    EXPECT_EQ (repaintedAgain.getPixelData(), afterSecondLayout.getPixelData());
}
