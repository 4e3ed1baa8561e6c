#pragma once

#include "processor/SolvarAudioProcessor.h"
#include "support/StateBlock.h"

#include <array>
#include <cstring>
#include <string>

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
inline std::array<float, numParameters> plainValues (SolvarAudioProcessor& processor)
{
    std::array<float, numParameters> values {};

    for (int i = 0; i < numParameters; ++i)
        values[(size_t) i] = floatParameter (processor, i).get();

    return values;
}

/** Bitwise comparison, so that a NaN equals itself and 0 differs from -0. */
inline bool sameBits (const std::array<float, numParameters>& a, const std::array<float, numParameters>& b)
{
    return std::memcmp (a.data(), b.data(), sizeof (float) * a.size()) == 0;
}

/** Bitwise comparison of two samples. */
inline bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

/** Names a parameterised case after its row's name field. */
struct CaseName
{
    template <typename Info>
    std::string operator() (const Info& testInfo) const
    {
        return testInfo.param.name;
    }
};

/** Writes the raw value the audio thread reads, bypassing the parameter's own clamping. */
inline void storeRawValue (SolvarAudioProcessor& processor, const juce::String& id, float value)
{
    processor.parameters.getRawParameterValue (id)->store (value);
}

/** Hands a block to setStateInformation. */
inline void restore (SolvarAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

/** The XML text of a saved state, taken from its length field's span. */
inline juce::String savedXmlText (SolvarAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);

    if (block.getSize() < 9)
        return {};

    const auto length = (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (block.getData(), 4));
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8,
                                   (int) juce::jmin (length, block.getSize() - 8));
}

/** Runs one block through the processor with an empty MIDI buffer. */
inline void processBlock (SolvarAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

} // namespace solvar::test
