#pragma once

/*  The calls a host makes on any juce::AudioProcessor, whether the product's own processor in
    the unit tests or an instance that JUCE's VST3 hosting loaded from the built bundle.
*/

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace solvar::test
{

/** One main input bus and one main output bus with the given channels. */
inline juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& input,
                                                   const juce::AudioChannelSet& output)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}

/** Runs one block through the processor with an empty MIDI buffer. */
inline void processBlock (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

/** Runs the buffer through the processor in place, in consecutive blocks of blockSize (the last
    one shorter); beforeBlock (start sample) runs ahead of each block. */
inline void processInBlocks (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer, int blockSize,
                             const std::function<void (int)>& beforeBlock = {})
{
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const int length = juce::jmin (blockSize, buffer.getNumSamples() - start);

        if (beforeBlock)
            beforeBlock (start);

        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        processBlock (processor, block);
    }
}

/** What getStateInformation writes. */
inline juce::MemoryBlock savedState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

/** Hands a block to setStateInformation. */
inline void restore (juce::AudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

} // namespace solvar::test
