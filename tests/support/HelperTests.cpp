// The helpers that many tests lean on: a comparison that says "same" too readily, a thread that
// gets a larger stack than asked for, or a copy of a host's bytes with more readable behind it would
// let those tests pass without checking anything.

#include "support/Bits.h"
#include "support/StateBlock.h"
#include "support/ThreadWithStack.h"

#include <gtest/gtest.h>

#include <limits>

#if defined(__linux__)
#include <pthread.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

using solvar::test::sameBits;

namespace
{
// Sample i of channel c holds 0.001 * (i + 1000 * c), so two calls with the same sizes give
// buffers that are bit for bit alike, and the comparisons below differ only in the size or sample
// they change.
juce::AudioBuffer<float> rampBuffer (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, 0.001f * (float) (i + 1000 * channel));

    return buffer;
}
} // namespace

TEST (SameBits, SamplesDifferUnlessTheirBitsAgree)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();

    // A NaN is unequal to itself under ==, so this passes only if the comparison works on bits.
    EXPECT_TRUE (sameBits (nan, nan));
    // 0 and -0 are equal under == but differ in the sign bit.
    EXPECT_FALSE (sameBits (0.0f, -0.0f));
    // 1.0e-42f is a subnormal, tiny but with nonzero bits, so a tolerance-based comparison would
    // wrongly call it zero.
    EXPECT_FALSE (sameBits (0.0f, 1.0e-42f));
    EXPECT_TRUE (sameBits (std::array<float, 3> { 1.0f, nan, 2.0f }, std::array<float, 3> { 1.0f, nan, 2.0f }));
    EXPECT_FALSE (sameBits (std::array<float, 3> { 1.0f, 2.0f, 0.0f }, std::array<float, 3> { 1.0f, 2.0f, -0.0f }));
}

TEST (SameBits, ASingleDifferenceAnywhereInAVectorOrBufferCounts)
{
    const std::vector<float> vector (1001, 0.25f);

    // The first, middle and last positions catch a comparison that stops early or skips either
    // end.
    for (const size_t at : { (size_t) 0, (size_t) 500, (size_t) 1000 })
    {
        auto changed = vector;
        changed[at] = -0.25f;
        EXPECT_FALSE (sameBits (vector, changed)) << "sample " << at;
    }

    EXPECT_TRUE (sameBits (vector, std::vector<float> (vector)));
    // Same contents over the shared 1000 samples; only the length differs.
    EXPECT_FALSE (sameBits (vector, std::vector<float> (1000, 0.25f)));

    const auto buffer = rampBuffer (2, 1001);
    EXPECT_TRUE (sameBits (buffer, rampBuffer (2, 1001)));
    EXPECT_FALSE (sameBits (buffer, rampBuffer (1, 1001)));
    EXPECT_FALSE (sameBits (buffer, rampBuffer (2, 1000)));

    for (const auto& [channel, at] : { std::pair { 0, 0 }, std::pair { 1, 500 }, std::pair { 1, 1000 } })
    {
        auto changed = buffer;
        // Negating flips only the sign bit; at channel 0, sample 0 the value is 0, so the copy
        // holds -0 and still has to count as different.
        changed.setSample (channel, at, -changed.getSample (channel, at));
        EXPECT_FALSE (sameBits (buffer, changed)) << "channel " << channel << ", sample " << at;
    }
}

TEST (SameBits, ImagesDifferInTheirLastPixelOrTheirFormat)
{
    juce::Image image (juce::Image::RGB, 31, 17, true);
    image.setPixelAt (3, 4, juce::Colours::orange);

    auto changed = image.createCopy();
    EXPECT_TRUE (sameBits (image, changed));

    // (30, 16) is the last pixel of a 31 by 17 image, and the colour differs from the cleared
    // black only in its lowest bit.
    changed.setPixelAt (30, 16, juce::Colour (0xff000001));
    EXPECT_FALSE (sameBits (image, changed));
    // The pixels match after conversion, so only the format tells the images apart.
    EXPECT_FALSE (sameBits (image, image.convertedToFormat (juce::Image::ARGB)));
}

TEST (ThreadWithStack, RunsTheFunctionOnAStackOfTheRequestedSize)
{
#if defined(__linux__)
    for (const size_t requested : { solvar::test::smallStackBytes, solvar::test::windowsDefaultStack })
    {
        size_t stackBytes = 0;

        const auto readStackSize = [&stackBytes]
        {
            pthread_attr_t attributes;

            // Runs on the new thread, so pthread_self gives the attributes of the stack under
            // test.
            if (pthread_getattr_np (pthread_self(), &attributes) == 0)
            {
                pthread_attr_getstacksize (&attributes, &stackBytes);
                pthread_attr_destroy (&attributes);
            }
        };

        ASSERT_TRUE (solvar::test::runOnThreadWithStack (requested, readStackSize));

        // The C library may round the size up to whole pages, nothing more.
        EXPECT_GE (stackBytes, requested);
        // A 64 KiB margin allows page rounding yet fails a stack much larger than asked for.
        EXPECT_LT (stackBytes, requested + 64 * 1024);
    }
#else
    GTEST_SKIP() << "reads the thread's stack through pthread_getattr_np, which is Linux's";
#endif
}

TEST (HostBytes, EndWhereTheirBytesEnd)
{
    using namespace solvar::test;

    // The explicit length keeps all four bytes and adds no terminator.
    const std::string text ("<a>\xf1", 4);

    const auto exact = exactBytes (text);
    const auto unterminated = unterminatedStateBlock (text);
    EXPECT_EQ (bytesOf (exact), text);
    // The block holds the magic, then the text length 4 in four bytes with the least significant
    // first, then the text itself.
    EXPECT_EQ (bytesOf (unterminated), stateMagic + std::string ("\x04\0\0\0", 4) + text);
    // stateBlock differs from the unterminated block only by one trailing zero byte.
    EXPECT_EQ (bytesOf (stateBlock (text)), bytesOf (unterminated) + std::string (1, '\0'));

#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer sees a read of the byte after each, as it would a read past a host's buffer.
    for (const auto* block : { &exact, &unterminated })
        EXPECT_TRUE (__asan_address_is_poisoned (static_cast<const char*> (block->getData()) + block->getSize()));
#endif
}
