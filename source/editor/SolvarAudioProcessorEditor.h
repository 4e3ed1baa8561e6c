#pragma once

#include "lookandfeel/QuorvexLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

namespace solvar
{

class SolvarAudioProcessor;

/** The plug-in's fixed-size 650 x 420 window: five knobs bound to the parameters over a painted background. */
class SolvarAudioProcessorEditor final : public juce::AudioProcessorEditor
{
public:
    SolvarAudioProcessorEditor (SolvarAudioProcessor& processorToEdit,
                                juce::AudioProcessorValueTreeState& parameterTree);
    ~SolvarAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Paints the static background layer of a width x height editor; paint renders it through the
        look and feel's cache, so it runs once per layout. */
    void paintBackgroundLayer (juce::Graphics& g, int width, int height) const;

    /** The header strip as last laid out. */
    juce::Rectangle<int> getHeaderArea() const noexcept { return headerArea; }

    /** The three columns, left to right, as last laid out. */
    const std::array<juce::Rectangle<int>, 3>& getColumnAreas() const noexcept { return columnAreas; }

private:
    std::array<juce::Slider*, 5> getKnobsInOrder() noexcept;

    std::unique_ptr<QuorvexUI::QuorvexLookAndFeel> lookAndFeel;

    juce::Slider transientSlider;
    juce::Slider tailSlider;
    juce::Slider mixSlider;
    juce::Slider inputTrimSlider;
    juce::Slider outputTrimSlider;

    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 5> sliderAttachments;

    juce::Rectangle<int> headerArea;
    std::array<juce::Rectangle<int>, 3> columnAreas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SolvarAudioProcessorEditor)
};

} // namespace solvar
