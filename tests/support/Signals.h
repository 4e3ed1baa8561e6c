#pragma once

/*  Test signals. Tests compare against fixed numbers and between runs, so each maker gives the
    same samples for the same arguments, bit for bit, on every run.
*/

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace solvar::test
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

/** White noise in -amplitude..amplitude on every channel (independent per channel). */
inline juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples, float amplitude, juce::int64 seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, amplitude * (2.0f * random.nextFloat() - 1.0f));

    return buffer;
}

/** Hands out a stereo signal in consecutive pieces, from its start again after its end, so that a
    long run hears music-like audio rather than the same block again and again. Copying allocates
    nothing, locks nothing and calls the system for nothing.
*/
class SignalLoop
{
public:
    explicit SignalLoop (StereoSignal s) : signal (std::move (s)) {}

    /** Copies the next numSamples samples of each side; right may be null, for mono. */
    void fill (float* left, float* right, int numSamples) noexcept
    {
        for (int done = 0; done < numSamples;)
        {
            const int chunk = std::min (numSamples - done, signal.size() - position);
            std::memcpy (left + done, signal.left.data() + position, sizeof (float) * (size_t) chunk);

            if (right != nullptr)
                std::memcpy (right + done, signal.right.data() + position, sizeof (float) * (size_t) chunk);

            done += chunk;
            position = (position + chunk) % signal.size();
        }
    }

    /** Fills a mono or stereo buffer: its first channel from the left side, its second from the right. */
    void fill (juce::AudioBuffer<float>& buffer) noexcept
    {
        jassert (buffer.getNumChannels() == 1 || buffer.getNumChannels() == 2);
        fill (buffer.getWritePointer (0), buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr,
              buffer.getNumSamples());
    }

private:
    StereoSignal signal;
    int position = 0;
};

} // namespace solvar::test
