#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace solvar
{

/** The identifiers of the five parameters; the only place their ID texts are written. */
namespace ParamIDs
{
    inline const juce::ParameterID transient { "transient", 1 };
    inline const juce::ParameterID tail { "tail", 1 };
    inline const juce::ParameterID mix { "mix", 1 };
    inline const juce::ParameterID inputTrim { "input_trim", 1 };
    inline const juce::ParameterID outputTrim { "output_trim", 1 };
} // namespace ParamIDs

/** Builds the five parameters, in the order the host sees them. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** A parameter's value text: one decimal, then a space and the suffix when there is one. */
juce::String formatParameterValue (float value, int maximumStringLength, const juce::String& suffix);

/** Reads a typed value text's leading number as the framework does, except that NaN gives 0. */
float parseParameterValue (const juce::String& text);

} // namespace solvar
