#include "SolvarAudioProcessorEditor.h"

#include "processor/SolvarAudioProcessor.h"

namespace solvar
{

SolvarAudioProcessorEditor::SolvarAudioProcessorEditor (SolvarAudioProcessor& p, juce::AudioProcessorValueTreeState&)
    : juce::AudioProcessorEditor (p)
{
    setSize (650, 420);
}

SolvarAudioProcessorEditor::~SolvarAudioProcessorEditor() = default;

void SolvarAudioProcessorEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colours::black); }

void SolvarAudioProcessorEditor::resized() {}

} // namespace solvar
