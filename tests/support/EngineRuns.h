#pragma once

#include "processor/TransientShaper.h"
#include "support/Signals.h"

#include <algorithm>

namespace solvar::test
{

/** Prepares an engine for a stereo layout. */
inline void prepareEngine (TransientShaper& engine, double sampleRate, int maxBlock)
{
    engine.prepare ({ sampleRate, static_cast<juce::uint32> (maxBlock), 2 });
}

/** The parameter block with the given amounts and mix. */
inline ShaperParameters amounts (float transient, float tail, float mix)
{
    ShaperParameters p;
    p.transientAmount = transient;
    p.tailAmount = tail;
    p.wetMix = mix;
    return p;
}

/** Runs a signal through the engine in place in blocks of blockSize, giving the parameters before each block. */
inline void runBlocks (TransientShaper& engine, StereoSignal& signal, int blockSize, const ShaperParameters& parameters)
{
    for (int start = 0; start < signal.size(); start += blockSize)
    {
        const int length = std::min (blockSize, signal.size() - start);
        engine.setParameters (parameters);
        engine.process (signal.left.data() + start, signal.right.data() + start, length);
    }
}

} // namespace solvar::test
