/*  Renders pictures of the plug-in for people rather than for assertions:

        SolvarPictures <screenshot.png> <folder>

    writes the editor with its knobs moved into <screenshot.png> (the README's picture), and into
    <folder> the editor at its defaults (editor-defaults.png), a grid of knobs at several positions
    and ring amounts (knobs.png) and one large knob (knob-large.png).
*/

#include "editor/SolvarAudioProcessorEditor.h"
#include "lookandfeel/QuorvexLookAndFeel.h"
#include "processor/SolvarAudioProcessor.h"
#include "support/EditorSession.h"
#include "support/KnobSweep.h"

#include <iostream>
#include <iterator>
#include <memory>

namespace
{
using solvar::test::kEndAngle;
using solvar::test::kStartAngle;

bool writePng (const juce::Image& image, const juce::File& file)
{
    if (! file.getParentDirectory().createDirectory().wasOk())
        return false;

    file.deleteFile();
    juce::FileOutputStream stream (file);

    if (! (stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream)))
        return false;

    std::cout << "Wrote " << file.getFullPathName() << std::endl;
    return true;
}

/** The editor as a host would open it, rendered at its defaults, then after moving the knobs. */
struct EditorPictures
{
    juce::Image atDefaults, moved;
};

EditorPictures renderEditor()
{
    solvar::SolvarAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());

    EditorPictures pictures;
    pictures.atDefaults = solvar::test::snapshot (*editor);
    solvar::test::showEveryKindOfRing (processor.parameters);
    pictures.moved = solvar::test::snapshot (*editor);

    solvar::test::closeEditor (processor, editor);
    return pictures;
}

juce::Image renderKnobGrid()
{
    constexpr int cell = 130;
    constexpr int knobSize = 120;
    const float positions[] = { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };
    const double amounts[] = { 0.0, 0.35, 0.7, 1.0 };

    QuorvexUI::QuorvexLookAndFeel lookAndFeel;
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    juce::Image grid (juce::Image::RGB, cell * (int) std::size (positions), cell * ((int) std::size (amounts) + 1),
                      true);
    juce::Graphics g (grid);
    g.fillAll (juce::Colour (0xff0d0d0d));

    for (size_t row = 0; row < std::size (amounts); ++row)
    {
        knob.getProperties().set ("bandAmt", amounts[row]);

        for (size_t column = 0; column < std::size (positions); ++column)
            lookAndFeel.drawRotarySlider (g, (int) column * cell + 5, (int) row * cell + 5, knobSize, knobSize,
                                          positions[column], kStartAngle, kEndAngle, knob);
    }

    // A last row of smaller knobs whose ring comes from their position.
    knob.getProperties().remove ("bandAmt");
    knob.getProperties().set ("vv_band_from_pos", true);
    const auto y = (int) std::size (amounts) * cell;

    for (size_t column = 0; column < std::size (positions); ++column)
        lookAndFeel.drawRotarySlider (g, (int) column * cell + 25, y + 25, 80, 80, positions[column], kStartAngle,
                                      kEndAngle, knob);

    return grid;
}

// One large knob, to see the knurl band and the gradients.
juce::Image renderLargeKnob()
{
    QuorvexUI::QuorvexLookAndFeel lookAndFeel;
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.getProperties().set ("vv_band_from_pos", true);

    juce::Image large (juce::Image::RGB, 400, 400, true);
    juce::Graphics g (large);
    g.fillAll (juce::Colour (0xff0d0d0d));
    lookAndFeel.drawRotarySlider (g, 0, 0, 400, 400, 0.7f, kStartAngle, kEndAngle, knob);
    return large;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: SolvarPictures <screenshot.png> <folder>" << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto here = juce::File::getCurrentWorkingDirectory();
    const auto screenshot = here.getChildFile (argv[1]);
    const auto folder = here.getChildFile (argv[2]);

    const auto editor = renderEditor();
    const auto ok = writePng (editor.moved, screenshot) &&
                    writePng (editor.atDefaults, folder.getChildFile ("editor-defaults.png")) &&
                    writePng (renderKnobGrid(), folder.getChildFile ("knobs.png")) &&
                    writePng (renderLargeKnob(), folder.getChildFile ("knob-large.png"));

    return ok ? 0 : 1;
}
