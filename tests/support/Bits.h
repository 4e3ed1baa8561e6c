#pragma once

/*  Bitwise comparisons: a NaN equals itself, 0 differs from -0, and a denormal is not rounded
    away, which is what "the same output" means for audio that must not change at all.
*/

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstring>
#include <vector>

namespace solvar::test
{

/** True when both samples hold the same bits. */
inline bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

/** True when both arrays hold the same bits. */
template <size_t size>
bool sameBits (const std::array<float, size>& a, const std::array<float, size>& b)
{
    return std::memcmp (a.data(), b.data(), sizeof (float) * size) == 0;
}

/** True when both vectors are as long and hold the same bits. */
inline bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), sizeof (float) * a.size()) == 0;
}

/** True when both buffers hold the same channels, samples and bits. */
inline bool sameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel),
                         sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

/** True when both images have the same size and format and every pixel the same bytes. */
inline bool sameBits (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;

    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
            return false;

    return true;
}

} // namespace solvar::test
