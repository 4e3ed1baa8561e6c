#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace solvar
{

class SolvarAudioProcessor;

/** The plug-in's fixed-size window. (Placeholder until the editor lands.) */
class SolvarAudioProcessorEditor final : public juce::AudioProcessorEditor
{
public:
    SolvarAudioProcessorEditor (SolvarAudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters);
    ~SolvarAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SolvarAudioProcessorEditor)
};

} // namespace solvar
