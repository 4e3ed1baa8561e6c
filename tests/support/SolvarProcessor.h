#pragma once

/*  Reaching into the product's own processor: its parameters by position or ID, the raw values
    its audio thread reads, and the text of its saved state.
*/

#include "processor/SolvarAudioProcessor.h"
#include "support/ProcessorCalls.h"

#include <array>

namespace solvar::test
{

/** Number of parameters the processor offers, in their layout order. */
constexpr int numParameters = 5;

/** The processor's parameter at a layout position, as the float parameter it is. */
inline juce::AudioParameterFloat& floatParameter (SolvarAudioProcessor& processor, int index)
{
    auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (processor.getParameters()[index]);
    jassert (parameter != nullptr);
    return *parameter;
}

/** The processor's parameter with the given ID text. */
inline juce::AudioParameterFloat& floatParameter (SolvarAudioProcessor& processor, const juce::String& id)
{
    auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (processor.parameters.getParameter (id));
    jassert (parameter != nullptr);
    return *parameter;
}

/** Plain values of the five parameters, in layout order. */
using PlainValues = std::array<float, numParameters>;

/** In-range values away from every default, in layout order, so that a restore shows. */
constexpr PlainValues valuesAwayFromDefaults { -20.0f, 30.0f, 60.0f, -3.0f, 2.5f };

/** The plain values the five parameters hold. */
inline PlainValues plainValues (SolvarAudioProcessor& processor)
{
    PlainValues values {};

    for (int i = 0; i < numParameters; ++i)
        values[(size_t) i] = floatParameter (processor, i).get();

    return values;
}

/** Sets the five parameters to plain values. */
inline void setPlainValues (SolvarAudioProcessor& processor, const PlainValues& values)
{
    for (int i = 0; i < numParameters; ++i)
        floatParameter (processor, i) = values[(size_t) i];
}

/** Sets a parameter to a plain value in its own range, as a host's automation would. */
inline void setPlainValue (SolvarAudioProcessor& processor, const juce::ParameterID& id, float plain)
{
    auto* parameter = processor.parameters.getParameter (id.getParamID());
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

/** Writes the raw value the audio thread reads, bypassing the parameter's own clamping. */
inline void storeRawValue (SolvarAudioProcessor& processor, const juce::String& id, float value)
{
    processor.parameters.getRawParameterValue (id)->store (value);
}

/** Switches the processor to a mono input and output; false when it refuses. */
inline bool useMonoLayout (SolvarAudioProcessor& processor)
{
    return processor.setBusesLayout (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono()));
}

/** The XML text of a saved state, taken from its length field's span. */
inline juce::String savedXmlText (SolvarAudioProcessor& processor)
{
    const auto block = savedState (processor);

    if (block.getSize() < 9)
        return {};

    const auto length = (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (block.getData(), 4));
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8,
                                   (int) juce::jmin (length, block.getSize() - 8));
}

} // namespace solvar::test
