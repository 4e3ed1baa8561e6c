#pragma once

/*  The editor as a host's wrapper opens, pictures and closes it. Free of the test framework, so
    that the picture tool shows what the tests look at.
*/

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <utility>

namespace solvar::test
{

/** Deletes an editor the way the framework's plug-in wrappers do: the processor hears of it first. */
template <typename EditorType>
void closeEditor (juce::AudioProcessor& processor, std::unique_ptr<EditorType>& editor)
{
    if (editor != nullptr)
        processor.editorBeingDeleted (editor.get());

    editor.reset();
}

/** The component and its children rendered into an image at scale 1. */
inline juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

/** Moves four knobs so that the editor shows every kind of ring: raised, lowered, partly wet and a
    trim off centre. The input trim stays at its default. */
inline void showEveryKindOfRing (juce::AudioProcessorValueTreeState& parameters)
{
    const std::pair<const char*, float> settings[] {
        { "transient", 0.7f },    // +40
        { "tail", 0.375f },       // -25
        { "mix", 0.8f },          // 80 %
        { "output_trim", 0.625f } // +3 dB
    };

    for (const auto& [id, normalised] : settings)
        parameters.getParameter (id)->setValueNotifyingHost (normalised);
}

} // namespace solvar::test
