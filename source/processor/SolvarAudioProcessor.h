/*
 * Declares the plugin's audio processor, which owns the parameter value tree and a chain of an
 * input gain stage, the transient shaper engine and an output gain stage. Each parameter is
 * reached through a raw atomic pointer that readRawValue loads once, giving its fallback when the
 * pointer is null. The engine does nothing until it is prepared, because its process call returns
 * early while its work buffers are empty.
 */
#pragma once

#include "Parameters.h"
#include "TransientShaper.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>

namespace solvar
{

/** One atomic load of a parameter's raw value, or the fallback when there is no parameter. */
float readRawValue (const std::atomic<float>* rawValue, float fallback) noexcept;

/** The effect: input trim, transient shaping engine, output trim. */
class SolvarAudioProcessor final : public juce::AudioProcessor
{
public:
    SolvarAudioProcessor();
    ~SolvarAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** The five parameters and their value tree, "Parameters" at the root. */
    juce::AudioProcessorValueTreeState parameters;

private:
    // These point into the value tree's parameter storage and start null. readRawValue answers a
    // null pointer with its fallback, so a read made before lookup still yields a defined value.
    std::atomic<float>* transientParam = nullptr;
    std::atomic<float>* tailParam = nullptr;
    std::atomic<float>* mixParam = nullptr;
    std::atomic<float>* inputTrimParam = nullptr;
    std::atomic<float>* outputTrimParam = nullptr;

    juce::dsp::Gain<float> inputGain;
    juce::dsp::Gain<float> outputGain;
    TransientShaper engine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SolvarAudioProcessor)
};

} // namespace solvar
