/*  Pictures of the editor, for people rather than for assertions.

    Every run writes editor-defaults.png and editor-moved.png into $SOLVAR_ARTEFACT_DIR, or into
    artefacts/ under the working directory.

    The README's screenshot is regenerated with (from the repository root, after a build):

        SOLVAR_SCREENSHOT=docs/screenshot.png build/release/tests/SolvarTests \
            --gtest_filter=EditorSnapshot.WritesTheReadmeScreenshotWhenAsked
*/

#include "EditorTestSupport.h"

using namespace solvar;
using namespace solvar::test;

namespace
{
juce::File fileFromEnvironment (const char* name)
{
    const auto value = juce::SystemStats::getEnvironmentVariable (name, {});
    return value.isEmpty() ? juce::File() : juce::File::getCurrentWorkingDirectory().getChildFile (value);
}

juce::File artefactDirectory()
{
    auto directory = fileFromEnvironment ("SOLVAR_ARTEFACT_DIR");

    if (directory == juce::File())
        directory = juce::File::getCurrentWorkingDirectory().getChildFile ("artefacts");

    directory.createDirectory();
    return directory;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();

    juce::FileOutputStream stream (file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
}

juce::Image render (juce::Component& editor)
{
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
}

/** A setting that shows every kind of ring: raised, lowered, partly wet and a trim off centre. */
void moveKnobs (EditorFixture& f)
{
    f.parameter (transientKnob).setValueNotifyingHost (0.7f);    // +40
    f.parameter (tailKnob).setValueNotifyingHost (0.375f);       // -25
    f.parameter (mixKnob).setValueNotifyingHost (0.8f);          // 80 %
    f.parameter (inputTrimKnob).setValueNotifyingHost (0.5f);    // 0 dB
    f.parameter (outputTrimKnob).setValueNotifyingHost (0.625f); // +3 dB
}
} // namespace

TEST (EditorSnapshot, RendersAtTheDefaultsAndAfterMovingKnobs)
{
    EditorFixture f;
    const auto atDefaults = render (*f.editor);
    moveKnobs (f);
    const auto moved = render (*f.editor);

    const auto directory = artefactDirectory();
    const auto defaultsFile = directory.getChildFile ("editor-defaults.png");
    const auto movedFile = directory.getChildFile ("editor-moved.png");
    ASSERT_TRUE (writePng (atDefaults, defaultsFile));
    ASSERT_TRUE (writePng (moved, movedFile));

    for (const auto& file : { defaultsFile, movedFile })
        EXPECT_EQ (juce::ImageFileFormat::loadFrom (file).getBounds(), juce::Rectangle<int> (0, 0, 650, 420))
            << file.getFullPathName();

    // The background never depends on the parameters: only the knobs' own pixels may change.
    juce::RectangleList<int> knobAreas;
    std::array<int, 5> changedInKnob {};
    const auto knobs = findKnobs (*f.editor);

    for (auto* knob : knobs)
        knobAreas.add (knob->getBounds());

    int changedOutsideKnobs = 0;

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

TEST (EditorSnapshot, WritesTheReadmeScreenshotWhenAsked)
{
    const auto target = fileFromEnvironment ("SOLVAR_SCREENSHOT");

    if (target == juce::File())
        GTEST_SKIP() << "set SOLVAR_SCREENSHOT to the PNG file to write";

    EditorFixture f;
    moveKnobs (f);
    ASSERT_TRUE (writePng (render (*f.editor), target)) << target.getFullPathName();
    std::cout << "Wrote " << target.getFullPathName() << std::endl;
}
