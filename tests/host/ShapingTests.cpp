#include "PluginHost.h"

#include "support/CaseName.h"
#include "support/ProcessorCalls.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace solvar::host;
using namespace solvar::test;

namespace
{

constexpr int blockSize = 256;
constexpr int burstPeriod = 19200; // 400 ms
constexpr int firstBurst = 9600;   // 200 ms of silence first: the fade-in and ramps are over
constexpr int numBursts = 6;
constexpr float burstDecaySeconds = 0.08f;

// A drum-like signal: noise bursts with an instant onset and an exponential decay, on both
// channels (independent noise), silent in between.
juce::AudioBuffer<float> makeBursts()
{
    auto buffer = makeNoise (2, firstBurst + numBursts * burstPeriod, 0.5f, 3);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto sinceOnset = i - firstBurst < 0 ? -1 : (i - firstBurst) % burstPeriod;
        const auto envelope =
            sinceOnset < 0 ? 0.0f : std::exp (-(float) sinceOnset / (burstDecaySeconds * (float) kSampleRate));

        for (int channel = 0; channel < 2; ++channel)
            buffer.setSample (channel, i, buffer.getSample (channel, i) * envelope);
    }

    return buffer;
}

double energy (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    double sum = 0.0;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = start; i < start + length; ++i)
            sum += juce::square ((double) buffer.getSample (channel, i));

    return sum;
}

struct BurstGains
{
    double attackDb = 0.0; // output over input energy in the first 30 ms of each burst
    double tailDb = 0.0;   // the same from 100 ms to 300 ms
};

// Gains averaged over every burst but the first, whose detector starts from rest.
BurstGains measureBurstGains (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output)
{
    const auto ms = [] (int milliseconds) { return (int) (kSampleRate * milliseconds / 1000); };
    BurstGains gains;

    for (int burst = 1; burst < numBursts; ++burst)
    {
        const auto onset = firstBurst + burst * burstPeriod;
        const auto gainDb = [&] (int from, int length)
        { return 10.0 * std::log10 (energy (output, onset + from, length) / energy (input, onset + from, length)); };

        gains.attackDb += gainDb (0, ms (30)) / (numBursts - 1);
        gains.tailDb += gainDb (ms (100), ms (200)) / (numBursts - 1);
    }

    return gains;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;

    return true;
}

std::unique_ptr<juce::AudioPluginInstance>
instanceWith (std::initializer_list<std::pair<const char*, const char*>> settings)
{
    auto instance = createPreparedInstance (juce::AudioChannelSet::stereo(), blockSize);

    if (instance != nullptr)
        for (const auto& [name, text] : settings)
            if (auto* parameter = findParameter (*instance, name))
                setFromText (*parameter, text);

    return instance;
}

} // namespace

//==============================================================================
namespace
{
struct ShapingCase
{
    const char* parameter;
    const char* value;
    double minAttackOverTailDb; // the change of the attack relative to the tail must reach this...
    double maxAttackOverTailDb; // ...and stay below this
};

class HostShaping : public ::testing::TestWithParam<ShapingCase>
{
};

// Transient +100 adds up to 12 dB (times the square of the transient weight) where the fast
// envelope leads the slow one, that is in the first tens of milliseconds of a hit, and nothing
// once the decay has set in; -100 cuts as much. Tail +100 adds up to 14 dB wherever sustain
// dominates, which is everywhere but the hit's start, and -100 cuts as much, so the decay comes
// out longer or shorter relative to the attack. The gain's slew limit (1800 dB/s) and its 2 ms
// rise and 10 ms fall keep the contrast at the attack to a part of the full amount: a rough
// model of the chain (detector, gain law, smoother) gives about +7, -3.5, -4.3 and +1.9 dB for
// these four signals, and the bounds ask for a clear share of that.
TEST_P (HostShaping, MovesTheAttackAgainstTheTailOfDrumHits)
{
    const auto& c = GetParam();
    auto instance = instanceWith ({ { c.parameter, c.value } });
    ASSERT_NE (instance, nullptr);

    const auto input = makeBursts();
    auto output = input;
    processInBlocks (*instance, output, blockSize);
    ASSERT_TRUE (allFinite (output));

    const auto gains = measureBurstGains (input, output);
    const auto attackOverTail = gains.attackDb - gains.tailDb;
    RecordProperty ("attackDb", juce::String (gains.attackDb, 2).toStdString());
    RecordProperty ("tailDb", juce::String (gains.tailDb, 2).toStdString());

    EXPECT_GT (attackOverTail, c.minAttackOverTailDb)
        << "attack " << gains.attackDb << " dB, tail " << gains.tailDb << " dB";
    EXPECT_LT (attackOverTail, c.maxAttackOverTailDb)
        << "attack " << gains.attackDb << " dB, tail " << gains.tailDb << " dB";
}

INSTANTIATE_TEST_SUITE_P (
    Host, HostShaping,
    ::testing::Values (ShapingCase { "Transient", "100", 3.0, 12.5 }, ShapingCase { "Transient", "-100", -12.5, -1.5 },
                       ShapingCase { "Tail", "100", -14.5, -2.0 }, ShapingCase { "Tail", "-100", 1.0, 14.5 },
                       ShapingCase { "Transient", "0", -0.01, 0.01 }),
    [] (const auto& testInfo)
    {
        return (juce::String (testInfo.param.parameter) + juce::String (testInfo.param.value).replace ("-", "Minus"))
            .toStdString();
    });

TEST (HostShaping, TheAmountsActOnTheirOwnPartOfTheHit)
{
    const auto input = makeBursts();

    const auto gainsWith = [&] (const char* parameter, const char* value)
    {
        auto instance = instanceWith ({ { parameter, value } });
        auto output = input;

        if (instance != nullptr)
            processInBlocks (*instance, output, blockSize);

        return measureBurstGains (input, output);
    };

    // The transient amount changes the attack and leaves the settled decay alone; the tail
    // amount moves the settled decay by nearly its full 14 dB.
    const auto transientUp = gainsWith ("Transient", "100");
    EXPECT_GT (transientUp.attackDb, 3.0);
    EXPECT_LT (std::abs (transientUp.tailDb), 0.5);

    const auto transientDown = gainsWith ("Transient", "-100");
    EXPECT_LT (transientDown.attackDb, -1.5);
    EXPECT_LT (std::abs (transientDown.tailDb), 0.5);

    const auto tailUp = gainsWith ("Tail", "100");
    EXPECT_GT (tailUp.tailDb, 12.0);
    EXPECT_LT (tailUp.tailDb, 14.01);

    const auto tailDown = gainsWith ("Tail", "-100");
    EXPECT_LT (tailDown.tailDb, -12.0);
    EXPECT_GT (tailDown.tailDb, -14.01);
}

//==============================================================================
// Parameters automated on every block, bypass included, stay finite and within the largest
// gain the chain can give: +12 dB in, at most +18 dB from the engine, +12 dB out.
TEST (HostRobustness, EveryParameterAutomatedDuringPlaybackGivesBoundedFiniteOutput)
{
    auto instance = createPreparedInstance (juce::AudioChannelSet::stereo(), blockSize);
    ASSERT_NE (instance, nullptr);

    auto input = makeBursts();
    const auto noise = makeNoise (2, input.getNumSamples(), 0.05f, 5);

    for (int channel = 0; channel < 2; ++channel)
        input.addFrom (channel, 0, noise, channel, 0, input.getNumSamples());

    auto output = input;
    juce::Random random (99);
    const auto& parameters = instance->getParameters();

    processInBlocks (*instance, output, blockSize,
                     [&] (int)
                     {
                         for (auto* parameter : parameters)
                             if (parameter != instance->getBypassParameter() || random.nextInt (8) == 0)
                                 parameter->setValueNotifyingHost (parameter == instance->getBypassParameter()
                                                                       ? (float) random.nextBool()
                                                                       : random.nextFloat());
                     });

    const auto maxGain = juce::Decibels::decibelsToGain (12.0f + 18.0f + 12.0f);
    const auto bound = input.getMagnitude (0, input.getNumSamples()) * maxGain * 1.001f;

    ASSERT_TRUE (allFinite (output));
    EXPECT_LE (output.getMagnitude (0, output.getNumSamples()), bound);
    EXPECT_GT (output.getMagnitude (firstBurst, output.getNumSamples() - firstBurst), 0.0f);
}

struct BadInputCase
{
    const char* name;
    float left, right;
};
} // namespace

class HostBadInput : public ::testing::TestWithParam<BadInputCase>
{
};

// Bad samples scattered through a hit while the engine shapes hard: the output stays finite, a
// sample that was not finite comes out as 0 on its own channel, no denormal leaves the plug-in,
// and the hits after the bad stretch are still shaped and heard.
TEST_P (HostBadInput, GivesFiniteOutputAndRecovers)
{
    const auto& c = GetParam();
    auto instance = instanceWith ({ { "Transient", "100" }, { "Tail", "-60" }, { "Mix", "80 %" } });
    ASSERT_NE (instance, nullptr);

    auto input = makeBursts();
    const auto badStart = firstBurst + 100;
    const auto badEnd = firstBurst + 4000;

    for (int i = badStart; i < badEnd; i += 7)
    {
        input.setSample (0, i, c.left);
        input.setSample (1, i, c.right);
    }

    auto output = input;
    processInBlocks (*instance, output, blockSize);

    ASSERT_TRUE (allFinite (output));

    for (int channel = 0; channel < 2; ++channel)
    {
        for (int i = 0; i < output.getNumSamples(); ++i)
        {
            const auto in = input.getSample (channel, i);
            const auto out = output.getSample (channel, i);

            if (! std::isfinite (in))
            {
                ASSERT_EQ (out, 0.0f) << "channel " << channel << ", sample " << i;
            }

            ASSERT_NE (std::fpclassify (out), FP_SUBNORMAL) << "channel " << channel << ", sample " << i;
        }
    }

    const auto laterBurst = firstBurst + 2 * burstPeriod;
    EXPECT_GT (output.getMagnitude (0, laterBurst, burstPeriod), 0.01f);
    EXPECT_GT (output.getMagnitude (1, laterBurst, burstPeriod), 0.01f);
}

INSTANTIATE_TEST_SUITE_P (
    Host, HostBadInput,
    ::testing::Values (BadInputCase { "NaN", std::numeric_limits<float>::quiet_NaN(),
                                      std::numeric_limits<float>::quiet_NaN() },
                       BadInputCase { "InfinityLeft", std::numeric_limits<float>::infinity(), 0.25f },
                       BadInputCase { "MinusInfinityRight", -0.25f, -std::numeric_limits<float>::infinity() },
                       BadInputCase { "Denormals", 1.0e-40f, -1.0e-42f }, BadInputCase { "Huge", 3.0e38f, -3.0e38f }),
    CaseName());
