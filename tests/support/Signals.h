#pragma once

#include "processor/TransientShaper.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace solvar::enginetest
{

/** A stereo test signal. */
struct StereoSignal
{
    std::vector<float> left;
    std::vector<float> right;

    int size() const { return static_cast<int> (left.size()); }
};

/** Drum-like hits: every 0.2 s a burst of decaying noise over a decaying 90 Hz tone, a little
    different on each channel, with quiet noise in between.
*/
inline StereoSignal makeDrumSignal (int numSamples, double sampleRate, juce::int64 seed = 1)
{
    juce::Random random (seed);
    StereoSignal signal { std::vector<float> (static_cast<size_t> (numSamples)),
                          std::vector<float> (static_cast<size_t> (numSamples)) };

    const int hitSpacing = static_cast<int> (0.2 * sampleRate);

    for (int i = 0; i < numSamples; ++i)
    {
        const double t = static_cast<double> (i % hitSpacing) / sampleRate;
        const double noiseEnvelope = std::exp (-t / 0.02);
        const double toneEnvelope = std::exp (-t / 0.12);
        const double tone = 0.5 * toneEnvelope * std::sin (2.0 * juce::MathConstants<double>::pi * 90.0 * t);
        const auto noise = [&]
        { return 0.6 * noiseEnvelope * (2.0 * random.nextDouble() - 1.0) + 0.001 * (2.0 * random.nextDouble() - 1.0); };

        signal.left[static_cast<size_t> (i)] = static_cast<float> (tone + noise());
        signal.right[static_cast<size_t> (i)] = static_cast<float> (0.8 * tone + noise());
    }

    return signal;
}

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

/** True when both vectors hold the same bits. */
inline bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

} // namespace solvar::enginetest
