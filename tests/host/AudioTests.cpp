/*
 * Tests the built plug-in through its host-facing interface: each test creates an instance, sets a
 * layout or parameters, feeds noise through processInBlocks and compares the output sample by
 * sample. The layout tests check which bus combinations are accepted and that a refused one leaves
 * the previous layout in place. The pass-through tests check that the defaults are transparent
 * once the trims' fade-in ends. The bypass test checks that bypass leaves audio alone and that
 * processing resumes from the state it had.
 */
#include "PluginHost.h"

#include "support/ProcessorCalls.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

using namespace solvar::host;
using namespace solvar::test;

namespace
{

constexpr int fadeSamples = 960; // both trims ramp over 20 ms at 48 kHz

} // namespace

//==============================================================================
namespace
{
struct LayoutCase
{
    juce::AudioChannelSet input, output;
    // Whether setBusesLayout must succeed for this input and output pair.
    bool accepted;
};

class HostLayouts : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P (HostLayouts, AreAcceptedOnlyWhenInputMatchesAMonoOrStereoOutput)
{
    const auto& c = GetParam();
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    const auto before = instance->getBusesLayout();
    // Success is checked both by the return value and by reading the layout back, so a refused
    // request must not be applied even in part.
    EXPECT_EQ (instance->setBusesLayout (layoutOf (c.input, c.output)), c.accepted);
    EXPECT_EQ (instance->getBusesLayout() == layoutOf (c.input, c.output), c.accepted);

    if (! c.accepted)
    {
        // A refused request leaves the layout the instance had before it.
        EXPECT_TRUE (instance->getBusesLayout() == before);
    }
}

// Only equal mono or stereo pairs pass; mismatched channel counts and 5.1 are refused.
INSTANTIATE_TEST_SUITE_P (
    Host, HostLayouts,
    ::testing::Values (LayoutCase { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
                       LayoutCase { juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), true },
                       LayoutCase { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), false },
                       LayoutCase { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), false },
                       LayoutCase { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(),
                                    false }),
    [] (const auto& testInfo)
    {
        // Turns a channel set into a test-name fragment: sizes 1 and 2 get short names, others
        // their description with spaces and dots removed, giving names such as StereoToMono.
        const auto name = [] (const juce::AudioChannelSet& set)
        {
            return set.size() == 1   ? juce::String ("Mono")
                   : set.size() == 2 ? juce::String ("Stereo")
                                     : set.getDescription().removeCharacters (" .");
        };
        return (name (testInfo.param.input) + "To" + name (testInfo.param.output)).toStdString();
    });

//==============================================================================
struct PassThroughCase
{
    juce::AudioChannelSet channels;
    int blockSize;
};
} // namespace

class HostPassThrough : public ::testing::TestWithParam<PassThroughCase>
{
};

// At the defaults (no shaping, full mix, unity trims) the plug-in is transparent once the trims'
// fade-in after the first preparation is over; before that the level follows the product of the
// two linear ramps.
TEST_P (HostPassThrough, DefaultsLeaveAudioUnchangedAfterTheFadeIn)
{
    const auto& c = GetParam();
    auto instance = createPreparedInstance (c.channels, c.blockSize);
    ASSERT_NE (instance, nullptr);

    const auto input = makeNoise (c.channels.size(), 24000, 0.5f, 7);
    auto output = input;
    processInBlocks (*instance, output, c.blockSize);

    for (int channel = 0; channel < input.getNumChannels(); ++channel)
    {
        const auto* in = input.getReadPointer (channel);
        const auto* out = output.getReadPointer (channel);

        for (int i = 0; i < fadeSamples; ++i)
        {
            // Both trims ramp linearly from 1/960 to 1 at the same pace, hence the square: at i =
            // 479 the expected output is the input times 0.25.
            const auto ramp = (float) (i + 1) / (float) fadeSamples;
            ASSERT_NEAR (out[i], in[i] * ramp * ramp, 1.0e-5f) << "channel " << channel << ", sample " << i;
        }

        // After the fade exact equality is required, so the default path may not round at all.
        for (int i = fadeSamples; i < input.getNumSamples(); ++i)
            ASSERT_EQ (out[i], in[i]) << "channel " << channel << ", sample " << i;
    }
}

// A block of 37 does not divide 960, so the fade ends inside a block; the mono case checks the
// single-channel path.
INSTANTIATE_TEST_SUITE_P (Host, HostPassThrough,
                          ::testing::Values (PassThroughCase { juce::AudioChannelSet::stereo(), 512 },
                                             PassThroughCase { juce::AudioChannelSet::stereo(), 37 },
                                             PassThroughCase { juce::AudioChannelSet::mono(), 256 }),
                          [] (const auto& testInfo)
                          {
                              // Gives names such as 2ChannelsBlocksOf512.
                              return (juce::String (testInfo.param.channels.size()) + "ChannelsBlocksOf" +
                                      juce::String (testInfo.param.blockSize))
                                  .toStdString();
                          });

//==============================================================================
// The host's bypass replaces processing by the framework's bypassed processing: the input stays
// as it is, and the trims and the engine keep their state for when the bypass ends.
TEST (HostBypass, LeavesAudioUntouchedAndProcessingResumesWhereItStood)
{
    constexpr int blockSize = 256;
    auto instance = createPreparedInstance (juce::AudioChannelSet::stereo(), blockSize);
    ASSERT_NE (instance, nullptr);

    auto* inputTrim = findParameter (*instance, "Input Trim");
    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (inputTrim, nullptr);
    ASSERT_NE (bypass, nullptr);

    // Sets +6 dB through the parameter's text conversion; gain is the matching linear factor,
    // about 1.995, that the output must show after the fade.
    setFromText (*inputTrim, "6 dB");
    const auto gain = juce::Decibels::decibelsToGain (6.0f);

    // Bypassed from the very first block: not even the fade-in touches the audio.
    bypass->setValueNotifyingHost (1.0f);
    const auto input = makeNoise (2, 12000, 0.5f, 11);
    auto output = input;
    processInBlocks (*instance, output, blockSize);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (channel, i), input.getSample (channel, i)) << "first bypass, sample " << i;

    // Processing: after the fade-in the trim's gain applies.
    bypass->setValueNotifyingHost (0.0f);
    output = input;
    processInBlocks (*instance, output, blockSize);

    // Checked only from fadeSamples on: the fade-in that bypass held back runs at the start of
    // this pass.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = fadeSamples; i < input.getNumSamples(); ++i)
            ASSERT_NEAR (output.getSample (channel, i), input.getSample (channel, i) * gain, 1.0e-6f)
                << "processing, sample " << i;

    // Bypassed again in the middle of playback.
    bypass->setValueNotifyingHost (1.0f);
    output = input;
    processInBlocks (*instance, output, blockSize);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (channel, i), input.getSample (channel, i)) << "second bypass, sample " << i;

    // Back on: the trims stood still at full gain, so there is no second fade-in.
    bypass->setValueNotifyingHost (0.0f);
    output = input;
    processInBlocks (*instance, output, blockSize);

    // Checked from sample 0 with the same tolerance, so a restarted fade would fail on the first
    // samples.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_NEAR (output.getSample (channel, i), input.getSample (channel, i) * gain, 1.0e-6f)
                << "resumed, sample " << i;
}
