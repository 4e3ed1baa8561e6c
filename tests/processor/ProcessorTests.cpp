/*
 * Tests the processor the way a host drives it: its answers to the framework, its bus layouts, the
 * fade-in and ramps of both trims, independence from how blocks are split, and how raw parameter
 * values reach a chain of input trim, shaping engine and output trim. Most tests build a fresh
 * processor and set values through floatParameter or storeRawValue before prepareToPlay. They then
 * run a deterministic signal through processInBlocks and compare buffers bit for bit with sameBits
 * or firstIndexOfPassThrough. The first preparation starts a fade-in whose length follows the
 * sample rate. A release, or a later preparation, leaves the trims at their settled level instead.
 */
#include "support/Bits.h"
#include "support/CaseName.h"
#include "support/ProcessorCalls.h"
#include "support/SolvarProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace solvar;
using namespace solvar::test;

namespace
{
// NaN and infinity feed the tests that store raw values outside any range.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// 10^(12/20) and 10^(-12/20).
constexpr float plus12dB = 3.98107171f;
constexpr float minus12dB = 0.251188643f;

/** A deterministic test signal with bursts, different on every channel. */
juce::AudioBuffer<float> testSignal (int numChannels, int numSamples, juce::int64 seed = 1)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    // A fixed seed makes the bed noise repeat, so two runs of the same setup see identical input
    // and can be compared bit for bit.
    juce::Random random (seed);

    // Example: at i = 760 the envelope is exp(-60/60) ≈ 0.37, and at every multiple of 700 it
    // jumps back to 1.
    for (int i = 0; i < numSamples; ++i)
    {
        // Bursts every 700 samples over a low-level bed, so shaping has something to act on.
        const float envelope = std::exp (-(float) (i % 700) / 60.0f);
        // One random bed value per sample is added to every channel; only the sine's phase offset
        // of one radian per channel makes the channels differ.
        const float bed = 0.05f * (random.nextFloat() - 0.5f);

        for (int channel = 0; channel < numChannels; ++channel)
            buffer.setSample (channel, i, envelope * 0.8f * std::sin (0.05f * (float) i + (float) channel) + bed);
    }

    return buffer;
}

// A constant level makes trim gains readable directly: output divided by the value is the gain
// applied at that sample.
juce::AudioBuffer<float> constantSignal (int numChannels, int numSamples, float value)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), value, numSamples);

    return buffer;
}

/** Index of the first sample from which on every sample equals the input bit for bit, or -1. */
int firstIndexOfPassThrough (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input)
{
    // first starts past the end, which means no channel has shown a differing sample yet.
    int first = output.getNumSamples();

    for (int channel = 0; channel < output.getNumChannels(); ++channel)
    {
        // Walks backwards from the end while samples match, so i ends just after this channel's
        // last differing sample, or at 0 when the whole channel matches.
        int i = output.getNumSamples();

        while (i > 0 && sameBits (output.getSample (channel, i - 1), input.getSample (channel, i - 1)))
            --i;

        // The earliest point over all channels is the only one from which every channel passes
        // through.
        first = juce::jmin (first, i);
    }

    // first stays at the end only when every channel's last sample differs, and then -1 is
    // returned. Example: a channel that differs at 958 and matches from 959 on gives 959.
    return first == output.getNumSamples() ? -1 : juce::jmax (first, 0);
}

void setShapingAmounts (SolvarAudioProcessor& processor, float transient, float tail, float mix)
{
    // Assigning to the parameter takes a plain value in the parameter's own units, e.g. transient
    // 60 on -100..100.
    floatParameter (processor, "transient") = transient;
    floatParameter (processor, "tail") = tail;
    floatParameter (processor, "mix") = mix;
}
} // namespace

//==============================================================================
TEST (Processor, AnswersTheFrameworksQuestions)
{
    SolvarAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Solvar");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.getBypassParameter(), nullptr);

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // Only one program exists: selecting another index leaves 0, every index gives the same name,
    // and renaming is ignored.
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getProgramName (5), "Default");
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getProgramName (0), "Default");
}

TEST (Processor, DeclaresStereoInputAndOutputBuses)
{
    SolvarAudioProcessor processor;

    // ASSERT so that getBus below is only called for buses that exist.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);

    for (const bool isInput : { true, false })
    {
        const auto* bus = processor.getBus (isInput, 0);
        EXPECT_EQ (bus->getName(), isInput ? "Input" : "Output");
        EXPECT_EQ (bus->getDefaultLayout(), juce::AudioChannelSet::stereo());
        EXPECT_TRUE (bus->isEnabledByDefault());
        EXPECT_TRUE (bus->isEnabled());
    }

    // Two channels each way follow from the stereo default layout of both buses.
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

TEST (Processor, CreatePluginFilterMakesANewProcessor)
{
    // createPluginFilter hands over a new processor, which the unique_ptr owns and deletes.
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    ASSERT_NE (dynamic_cast<SolvarAudioProcessor*> (processor.get()), nullptr);
    // The created processor carries the full parameter list.
    EXPECT_EQ (processor->getParameters().size(), numParameters);
}

TEST (Processor, ReadRawValueFallsBackOnlyWithoutAParameter)
{
    // readRawValue uses the pointed-to value whenever a pointer is given, even a negative one, and
    // uses the fallback only for nullptr.
    const std::atomic<float> value { -37.5f };
    EXPECT_EQ (readRawValue (&value, 7.0f), -37.5f);
    EXPECT_EQ (readRawValue (nullptr, 7.0f), 7.0f);
}

//==============================================================================
namespace
{
// accepted states whether the processor must take the input/output pair; name labels the case in
// test output.
struct LayoutCase
{
    const char* name;
    juce::AudioChannelSet input, output;
    bool accepted;
};

class ProcessorLayouts : public ::testing::TestWithParam<LayoutCase>
{
};
} // namespace

TEST_P (ProcessorLayouts, AcceptsOnlyMatchingMonoOrStereo)
{
    const auto& c = GetParam();
    SolvarAudioProcessor processor;
    const auto layout = layoutOf (c.input, c.output);

    EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.accepted);

    // The framework's own path: a refused layout leaves the processor as it was.
    EXPECT_EQ (processor.setBusesLayout (layout), c.accepted);
    // A refused layout leaves the default stereo buses, hence 2 channels on each side.
    EXPECT_EQ (processor.getTotalNumInputChannels(), c.accepted ? c.input.size() : 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), c.accepted ? c.output.size() : 2);
}

// Only mono to mono and stereo to stereo are accepted. A disabled side, unequal channel counts or
// other sets such as LCR and 5.1 are refused.
INSTANTIATE_TEST_SUITE_P (
    Table, ProcessorLayouts,
    ::testing::Values (
        LayoutCase { "MonoToMono", juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), true },
        LayoutCase { "StereoToStereo", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
        LayoutCase { "StereoToMono", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), false },
        LayoutCase { "MonoToStereo", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), false },
        LayoutCase { "DisabledToMono", juce::AudioChannelSet::disabled(), juce::AudioChannelSet::mono(), false },
        LayoutCase { "DisabledToStereo", juce::AudioChannelSet::disabled(), juce::AudioChannelSet::stereo(), false },
        LayoutCase { "StereoToDisabled", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::disabled(), false },
        LayoutCase { "DisabledToDisabled", juce::AudioChannelSet::disabled(), juce::AudioChannelSet::disabled(),
                     false },
        LayoutCase { "FivePointOne", juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(),
                     false },
        LayoutCase { "StereoToFivePointOne", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::create5point1(),
                     false },
        LayoutCase { "LcrToLcr", juce::AudioChannelSet::createLCR(), juce::AudioChannelSet::createLCR(), false }),
    CaseName());

//==============================================================================
// With transient 0, tail 0 and mix 100 a prepared engine passes audio through bit for bit, so
// everything the output shows here comes from the trims.

TEST (ProcessorTrims, FirstPreparationFadesInFromSilenceOver20Milliseconds)
{
    // Runs a stereo and then a mono layout, so the fade-in is checked for both channel counts.
    for (const int numChannels : { 2, 1 })
    {
        SolvarAudioProcessor processor;
        const auto set = juce::AudioChannelSet::canonicalChannelSet (numChannels);
        ASSERT_TRUE (processor.setBusesLayout (layoutOf (set, set)));
        // At 48 kHz, 20 ms is 960 samples, the length the checks below use.
        processor.prepareToPlay (48000.0, 512);

        const auto input = constantSignal (numChannels, 3000, 0.5f);
        auto output = input;
        processInBlocks (processor, output, 512);

        // Both trims ramp linearly from 0 to 1 over 960 samples, so the level is the square of one ramp.
        for (int i = 0; i < 960; ++i)
        {
            // Using i + 1 means the first sample already carries one step: at i = 0 the level is
            // 0.5 × (1/960)², below 1e-6.
            const float ramp = (float) (i + 1) / 960.0f;

            for (int channel = 0; channel < numChannels; ++channel)
                ASSERT_NEAR (output.getSample (channel, i), 0.5f * ramp * ramp, 1.0e-4f)
                    << numChannels << " channels, sample " << i;
        }

        EXPECT_LT (output.getSample (0, 0), 1.0e-6f);
        EXPECT_LT (output.getSample (0, 958), 0.5f);
        // Sample 959 is the ramp's last step, at full gain, and equals the input, so pass-through
        // begins there.
        EXPECT_EQ (firstIndexOfPassThrough (output, input), 959);

        // A strictly rising level across the ramp shows that neither trim holds still or steps
        // back.
        for (int i = 1; i < 960; ++i)
            ASSERT_GT (output.getSample (0, i), output.getSample (0, i - 1));
    }
}

namespace
{
// expectedRampLength is floor(0.02 × effective rate): 44100 gives 882, 96000 gives 1920.
struct RampLengthCase
{
    const char* name;
    double sampleRate;
    int expectedRampLength;
};

class ProcessorSampleRates : public ::testing::TestWithParam<RampLengthCase>
{
};
} // namespace

TEST_P (ProcessorSampleRates, FadeInLastsFloorOf20MillisecondsAtTheEffectiveRate)
{
    const auto& c = GetParam();
    SolvarAudioProcessor processor;
    processor.prepareToPlay (c.sampleRate, 256);

    const auto input = testSignal (2, 4096);
    auto output = input;
    processInBlocks (processor, output, 256);

    // The ramp's last sample is already at full gain and equals the input, so pass-through starts
    // one sample before the ramp length.
    EXPECT_EQ (firstIndexOfPassThrough (output, input), c.expectedRampLength - 1);
}

// A zero, negative or NaN rate is taken as 44100, so each of these cases ramps over 882 samples.
INSTANTIATE_TEST_SUITE_P (Table, ProcessorSampleRates,
                          ::testing::Values (RampLengthCase { "Rate44100", 44100.0, 882 },
                                             RampLengthCase { "Rate48000", 48000.0, 960 },
                                             RampLengthCase { "Rate96000", 96000.0, 1920 },
                                             RampLengthCase { "RateZeroMeans44100", 0.0, 882 },
                                             RampLengthCase { "NegativeRateMeans44100", -48000.0, 882 },
                                             RampLengthCase { "NaNRateMeans44100", (double) notANumber, 882 }),
                          CaseName());

TEST (ProcessorBlocks, ZeroMaximumBlockSizePreparesLikeOneSample)
{
    // Shaping on, so the engine's work buffers are really used; blocks far longer than the
    // prepared maximum have to be handled in pieces.
    auto run = [] (int maximumBlockSize)
    {
        SolvarAudioProcessor processor;
        setShapingAmounts (processor, 60.0f, -40.0f, 80.0f);
        processor.prepareToPlay (48000.0, maximumBlockSize);

        auto buffer = testSignal (2, 3000);
        processInBlocks (processor, buffer, 500);
        return buffer;
    };

    // Zero and negative maximum sizes must give the same bits as a maximum of one, with the host
    // sending blocks of 500.
    const auto withZero = run (0);
    const auto withNegative = run (-5);
    const auto withOne = run (1);

    EXPECT_TRUE (sameBits (withZero, withOne));
    EXPECT_TRUE (sameBits (withNegative, withOne));
}

TEST (ProcessorBlocks, OutputDoesNotDependOnHowTheHostSplitsBlocks)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        auto run = [rate] (int preparedBlockSize, int blockSize)
        {
            SolvarAudioProcessor processor;
            setShapingAmounts (processor, -70.0f, 55.0f, 65.0f);
            floatParameter (processor, "input_trim") = 3.0f;
            floatParameter (processor, "output_trim") = -4.5f;
            processor.prepareToPlay (rate, preparedBlockSize);

            auto buffer = testSignal (2, 5000);
            processInBlocks (processor, buffer, blockSize);
            return buffer;
        };

        // The reference is prepared for the whole 5000-sample signal and processes it in a single
        // block.
        const auto reference = run (5000, 5000);

        // Each pair is a prepared maximum and a host block size, covering single-sample blocks and
        // blocks longer than the prepared maximum.
        const std::pair<int, int> splits[] = { { 512, 512 }, { 512, 1 }, { 64, 1000 }, { 1000, 333 } };

        for (const auto& [prepared, block] : splits)
            EXPECT_TRUE (sameBits (run (prepared, block), reference))
                << rate << " Hz, prepared " << prepared << ", blocks of " << block;
    }
}

namespace
{
// secondRate is the rate of the second preparation; the trims in dB stay as set for both runs.
struct TrimRepreparationCase
{
    float inputDb, outputDb;
    double secondRate;
};

class ProcessorRepreparation : public ::testing::TestWithParam<TrimRepreparationCase>
{
};
} // namespace

TEST_P (ProcessorRepreparation, SecondPreparationKeepsTheLevel)
{
    const auto& c = GetParam();
    SolvarAudioProcessor processor;
    floatParameter (processor, "input_trim") = c.inputDb;
    floatParameter (processor, "output_trim") = c.outputDb;

    processor.prepareToPlay (48000.0, 512);
    auto first = constantSignal (2, 2048, 0.25f);
    processInBlocks (processor, first, 512);
    // By sample 2047 the first fade-in of 960 samples has long finished, so this sample is the
    // settled level for these trims.
    const float settled = first.getSample (0, 2047);

    // A second preparation, at the same rate or another, must not restart the fade-in: every
    // sample of the next run equals the settled level exactly.
    processor.prepareToPlay (c.secondRate, 512);
    auto second = constantSignal (2, 2048, 0.25f);
    processInBlocks (processor, second, 512);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < second.getNumSamples(); ++i)
            ASSERT_EQ (second.getSample (channel, i), settled) << "channel " << channel << ", sample " << i;
}

INSTANTIATE_TEST_SUITE_P (Table, ProcessorRepreparation,
                          ::testing::Values (TrimRepreparationCase { 0.0f, 0.0f, 48000.0 },
                                             TrimRepreparationCase { 6.0f, -3.0f, 48000.0 },
                                             TrimRepreparationCase { -12.0f, 12.0f, 48000.0 },
                                             TrimRepreparationCase { 6.0f, -3.0f, 44100.0 }));

TEST (ProcessorTrims, ReleaseBeforeTheFirstBlockEndsTheFadeIn)
{
    {
        SolvarAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        // A release right after preparation ends the fade-in, so with default settings the very
        // first processed sample already passes through.
        processor.releaseResources();

        const auto input = testSignal (2, 1024);
        auto output = input;
        processInBlocks (processor, output, 512);
        EXPECT_EQ (firstIndexOfPassThrough (output, input), 0);
    }

    {
        // The trims stand at unity, so the first block ramps from unity to +12 dB.
        SolvarAudioProcessor processor;
        floatParameter (processor, "input_trim") = 12.0f;
        processor.prepareToPlay (48000.0, 512);
        processor.releaseResources();

        auto output = constantSignal (2, 2048, 0.25f);
        processInBlocks (processor, output, 512);

        // Example: at i = 479 the gain is 1 + (3.981 − 1) × 480/960 ≈ 2.49, so the sample is about
        // 0.62.
        for (int i = 0; i < 960; ++i)
            ASSERT_NEAR (output.getSample (1, i), 0.25f * (1.0f + (plus12dB - 1.0f) * (float) (i + 1) / 960.0f),
                         1.0e-4f)
                << "sample " << i;

        for (int i = 960; i < 2048; ++i)
            ASSERT_NEAR (output.getSample (1, i), 0.25f * plus12dB, 1.0e-6f);
    }
}

TEST (ProcessorBlocks, EmptyBlockChangesNothingAndTheRampContinues)
{
    // Both processors are prepared alike; the reference receives blocks of 300 only.
    SolvarAudioProcessor reference, processor;
    reference.prepareToPlay (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    auto expected = constantSignal (2, 1500, 0.5f);
    processInBlocks (reference, expected, 300);

    auto actual = constantSignal (2, 1500, 0.5f);
    // head and tail are views onto actual's own channels, so processing them writes into actual in
    // place; tail starts at sample 300 and holds 1200 samples.
    juce::AudioBuffer<float> head (actual.getArrayOfWritePointers(), 2, 0, 300);
    juce::AudioBuffer<float> tail (actual.getArrayOfWritePointers(), 2, 300, 1200);
    juce::AudioBuffer<float> empty (2, 0);

    processBlock (processor, head);
    // Empty blocks between the two parts must neither advance the ramp nor change any state, so
    // the result matches the reference bit for bit.
    processBlock (processor, empty);
    processBlock (processor, empty);
    processBlock (processor, tail);

    EXPECT_TRUE (sameBits (actual, expected));
}

TEST (ProcessorTrims, JumpsRampLinearlyOver20Milliseconds)
{
    SolvarAudioProcessor processor;
    floatParameter (processor, "input_trim") = -12.0f;
    processor.prepareToPlay (48000.0, 512);

    // Settles at −12 dB: 0.5 × 0.251 ≈ 0.126 by sample 2047.
    auto settle = constantSignal (2, 2048, 0.5f);
    processInBlocks (processor, settle, 512);
    ASSERT_NEAR (settle.getSample (0, 2047), 0.5f * minus12dB, 1.0e-6f);

    // Moving to +12 dB starts a new 960-sample ramp from the settled gain, not from silence.
    floatParameter (processor, "input_trim") = 12.0f;
    auto jump = constantSignal (2, 2048, 0.5f);
    processInBlocks (processor, jump, 512);

    // Each step adds an equal share of the gain difference: 0.5 × (3.981 − 0.251) / 960 ≈ 0.00194
    // per sample.
    const float step = 0.5f * (plus12dB - minus12dB) / 960.0f;
    float previous = settle.getSample (0, 2047);

    for (int i = 0; i < 960; ++i)
    {
        const float sample = jump.getSample (0, i);
        // A tolerance of 2.5 % of one step allows rounding in the ramp while still catching a
        // curved or steeper ramp.
        ASSERT_NEAR (sample - previous, step, 0.025f * step) << "sample " << i;
        previous = sample;
    }

    // From 959 on the gain holds at +12 dB; sample 959, the ramp's last step, is checked by both
    // loops.
    for (int i = 959; i < 2048; ++i)
        ASSERT_NEAR (jump.getSample (0, i), 0.5f * plus12dB, 1.0e-6f);
}

//==============================================================================
namespace
{
// Raw plain values for the three amounts and the two trims in dB, stored without clamping.
struct WiringCase
{
    const char* name;
    float transient, tail, mix, inputDb, outputDb;
};

class ProcessorWiring : public ::testing::TestWithParam<WiringCase>
{
};

/** An amount as the processor hands it to the engine: the raw value times 0.01, in single precision. */
float scaledAmount (float raw, float lo, float hi) { return juce::jlimit (lo, hi, raw * 0.01f); }
} // namespace

// The chain the processor stands for, built from its parts: input trim, engine, output trim, each
// trim a Gain born at 0 that gets its 20 ms ramp and then unity on preparation (the fade-in).
// Bit for bit, since shaping hardly depends on level and a trim moved across the engine would
// otherwise go unseen.
TEST_P (ProcessorWiring, EqualsTrimEngineTrimBuiltFromTheParts)
{
    const auto& c = GetParam();
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    SolvarAudioProcessor processor;
    // Values are stored before preparation; the reference chain below applies the same values from
    // its first block on.
    storeRawValue (processor, "transient", c.transient);
    storeRawValue (processor, "tail", c.tail);
    storeRawValue (processor, "mix", c.mix);
    storeRawValue (processor, "input_trim", c.inputDb);
    storeRawValue (processor, "output_trim", c.outputDb);
    processor.prepareToPlay (rate, blockSize);

    const auto input = testSignal (2, 4096);
    auto actual = input;
    processInBlocks (processor, actual, blockSize);

    // spec matches the processor's preparation: 48 kHz, 512-sample blocks, two channels.
    const juce::dsp::ProcessSpec spec { rate, (juce::uint32) blockSize, 2 };
    juce::dsp::Gain<float> inputGain, outputGain;
    TransientShaper engine;

    // Each reference trim starts from the Gain's initial value, gets the 20 ms ramp and then a
    // unity target, so it fades in the way the processor's trims do on first preparation.
    for (auto* gain : { &inputGain, &outputGain })
    {
        gain->prepare (spec);
        gain->setRampDurationSeconds (0.02);
        gain->setGainDecibels (0.0f);
    }

    engine.prepare (spec);

    // The engine's amounts are the raw values scaled and limited as in scaledAmount; for example,
    // tail −45 becomes −0.45 and mix 25 becomes 0.25.
    ShaperParameters amounts;
    amounts.transientAmount = scaledAmount (c.transient, -1.0f, 1.0f);
    amounts.tailAmount = scaledAmount (c.tail, -1.0f, 1.0f);
    amounts.wetMix = scaledAmount (c.mix, 0.0f, 1.0f);

    auto expected = input;

    for (int start = 0; start < expected.getNumSamples(); start += blockSize)
    {
        // The last block is cut to what remains; 4096 = 8 × 512, so here every block is full.
        const int length = juce::jmin (blockSize, expected.getNumSamples() - start);
        juce::dsp::AudioBlock<float> block (expected.getArrayOfWritePointers(), 2, (size_t) start, (size_t) length);
        const juce::dsp::ProcessContextReplacing<float> context (block);

        // Setting the same target before every block leaves a running ramp as it is, since an
        // unchanged target is ignored.
        inputGain.setGainDecibels (c.inputDb);
        outputGain.setGainDecibels (c.outputDb);
        inputGain.process (context);
        // The engine gets its amounts every block and runs in place on both channel pointers at
        // this block's offset, between the two trims.
        engine.setParameters (amounts);
        engine.process (expected.getWritePointer (0, start), expected.getWritePointer (1, start), length);
        outputGain.process (context);
    }

    EXPECT_TRUE (sameBits (actual, expected));
}

// Transient and tail differ in every row, so a swap shows; most mixes lie well below 100, so a
// wrong mix scale is not hidden by its limit.
INSTANTIATE_TEST_SUITE_P (Table, ProcessorWiring,
                          ::testing::Values (WiringCase { "Documented", -37.5f, 60.0f, 50.0f, 0.0f, 0.0f },
                                             WiringCase { "TransientOnly", 80.0f, 0.0f, 100.0f, 0.0f, 0.0f },
                                             WiringCase { "TailOnly", 0.0f, -45.0f, 100.0f, 0.0f, 0.0f },
                                             WiringCase { "QuarterMix", 70.0f, -30.0f, 25.0f, 0.0f, 0.0f },
                                             WiringCase { "Trims", 50.0f, -50.0f, 40.0f, 6.0f, -4.5f },
                                             WiringCase { "OppositeTrims", -60.0f, 35.0f, 30.0f, -9.5f, 11.0f }),
                          CaseName());

TEST (ProcessorPreparation, NewRateGivesTheEngineOfAFreshPreparation)
{
    // The fresh processor's fade-in is ended by a release, so both stand at unity trims and any
    // difference comes from the engine. The first rate runs with the default amounts, which both
    // engines then hold, so both ramp alike from there.
    SolvarAudioProcessor reprepared, fresh;
    reprepared.prepareToPlay (48000.0, 512);
    auto firstRate = testSignal (2, 4096, 3);
    // The first run leaves state in the engine that is about to be reprepared.
    processInBlocks (reprepared, firstRate, 512);
    // The second preparation changes both rate and block size; the fresh processor is prepared the
    // same way.
    reprepared.prepareToPlay (44100.0, 256);

    fresh.prepareToPlay (44100.0, 256);
    fresh.releaseResources();

    auto expected = testSignal (2, 6000);
    auto actual = expected;

    // Both processors take the same new amounts after preparation, so both engines ramp alike from
    // the defaults to them.
    for (auto* processor : { &reprepared, &fresh })
        setShapingAmounts (*processor, 70.0f, -60.0f, 80.0f);

    processInBlocks (fresh, expected, 256);
    processInBlocks (reprepared, actual, 256);

    EXPECT_TRUE (sameBits (actual, expected));
}

//==============================================================================
namespace
{
// expectedGain is the combined linear gain of both trims once the fade-in is over.
struct RawTrimCase
{
    const char* name;
    float inputDb, outputDb;
    float expectedGain;
};

class ProcessorRawTrims : public ::testing::TestWithParam<RawTrimCase>
{
};
} // namespace

TEST_P (ProcessorRawTrims, TrimsAreLimitedToTwelveDecibels)
{
    const auto& c = GetParam();
    SolvarAudioProcessor processor;
    storeRawValue (processor, "input_trim", c.inputDb);
    storeRawValue (processor, "output_trim", c.outputDb);
    processor.prepareToPlay (48000.0, 512);

    auto output = constantSignal (2, 2048, 0.5f);
    processInBlocks (processor, output, 512);

    // At 48 kHz the fade-in is over from sample 960 on; the tolerance scales with the gain, at
    // about two parts per million.
    for (int i = 960; i < 2048; ++i)
        ASSERT_NEAR (output.getSample (0, i) / 0.5f, c.expectedGain, 2.0e-6f * c.expectedGain) << "sample " << i;
}

// Raw values beyond ±12 dB, infinities included, are limited to ±12 dB; BothCancel expects the
// product of the two limit gains.
INSTANTIATE_TEST_SUITE_P (Table, ProcessorRawTrims,
                          ::testing::Values (RawTrimCase { "InputPlus12", 12.0f, 0.0f, plus12dB },
                                             RawTrimCase { "InputMinus12", -12.0f, 0.0f, minus12dB },
                                             RawTrimCase { "OutputPlus12", 0.0f, 12.0f, plus12dB },
                                             RawTrimCase { "OutputMinus12", 0.0f, -12.0f, minus12dB },
                                             RawTrimCase { "BothCancel", 12.0f, -12.0f, plus12dB* minus12dB },
                                             RawTrimCase { "InputAboveRange", 40.0f, 0.0f, plus12dB },
                                             RawTrimCase { "OutputBelowRange", 0.0f, -200.0f, minus12dB },
                                             RawTrimCase { "InputPlusInfinity", inf, 0.0f, plus12dB },
                                             RawTrimCase { "OutputMinusInfinity", 0.0f, -inf, minus12dB }),
                          CaseName());

TEST (ProcessorTrims, NaNTrimSilencesTheOutput)
{
    for (const bool onInput : { true, false })
    {
        SolvarAudioProcessor processor;
        // A NaN trim, on the input or the output, must give exact zeros on every sample, including
        // during the fade-in.
        storeRawValue (processor, onInput ? "input_trim" : "output_trim", notANumber);
        processor.prepareToPlay (48000.0, 512);

        auto output = testSignal (2, 2048);
        processInBlocks (processor, output, 512);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < output.getNumSamples(); ++i)
                ASSERT_EQ (output.getSample (channel, i), 0.0f)
                    << (onInput ? "input" : "output") << " trim, sample " << i;
    }
}

namespace
{
struct RawAmountsCase
{
    const char* name;
    float transient, tail, mix;
};

class ProcessorRawAmounts : public ::testing::TestWithParam<RawAmountsCase>
{
};
} // namespace

// Each case ends up at either no shaping or no wet signal, both of which pass audio through.
TEST_P (ProcessorRawAmounts, OutOfRangeAndNaNAmountsAreLimitedOrSanitised)
{
    const auto& c = GetParam();
    SolvarAudioProcessor processor;
    storeRawValue (processor, "transient", c.transient);
    storeRawValue (processor, "tail", c.tail);
    storeRawValue (processor, "mix", c.mix);
    processor.prepareToPlay (48000.0, 512);

    const auto input = testSignal (2, 4096);
    auto output = input;
    processInBlocks (processor, output, 512);

    const int first = firstIndexOfPassThrough (output, input);
    // Pass-through must start by sample 2048, which leaves room after the 960-sample fade-in for
    // the amounts to settle.
    EXPECT_GE (first, 0);
    EXPECT_LE (first, 2048);
}

// Examples: mix −50 or −inf is limited to 0, so there is no wet signal; NaN transient and tail
// mean no shaping; a NaN mix also ends in pass-through.
INSTANTIATE_TEST_SUITE_P (Table, ProcessorRawAmounts,
                          ::testing::Values (RawAmountsCase { "MixZero", 100.0f, -100.0f, 0.0f },
                                             RawAmountsCase { "MixBelowRange", 250.0f, 250.0f, -50.0f },
                                             RawAmountsCase { "MixMinusInfinity", -100.0f, 100.0f, -inf },
                                             RawAmountsCase { "NaNAmounts", notANumber, notANumber, 100.0f },
                                             RawAmountsCase { "NaNMix", 0.0f, 0.0f, notANumber },
                                             RawAmountsCase { "MixAboveRange", 0.0f, 0.0f, 250.0f }),
                          CaseName());

//==============================================================================
TEST (ProcessorChannels, MonoUsesChannelZeroAsBothSides)
{
    // A mono block must come out as either channel of a stereo block carrying the same signal.
    SolvarAudioProcessor mono, stereo;
    // Only the mono processor changes layout; the other keeps the default stereo buses.
    ASSERT_TRUE (mono.setBusesLayout (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));

    for (auto* processor : { &mono, &stereo })
    {
        setShapingAmounts (*processor, 70.0f, -50.0f, 100.0f);
        floatParameter (*processor, "output_trim") = -2.0f;
        processor->prepareToPlay (48000.0, 512);
    }

    // A single channel of signal, copied into both stereo channels below.
    const auto signal = testSignal (1, 4096, 7);
    auto monoBuffer = signal;
    juce::AudioBuffer<float> stereoBuffer (2, signal.getNumSamples());
    stereoBuffer.copyFrom (0, 0, signal, 0, 0, signal.getNumSamples());
    stereoBuffer.copyFrom (1, 0, signal, 0, 0, signal.getNumSamples());

    processInBlocks (mono, monoBuffer, 512);
    processInBlocks (stereo, stereoBuffer, 512);

    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (std::memcmp (monoBuffer.getReadPointer (0), stereoBuffer.getReadPointer (channel),
                                sizeof (float) * (size_t) signal.getNumSamples()),
                   0)
            << "channel " << channel;
}

TEST (ProcessorChannels, MidiComesBackUnchanged)
{
    SolvarAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (2, 7, 90), 17);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 255);
    // A copy taken before processing, so the events can be compared afterwards.
    const juce::MidiBuffer original (midi);

    auto audio = testSignal (2, 256);
    // processBlock is called directly with the MIDI buffer, so the same buffer is inspected after
    // the call.
    processor.processBlock (audio, midi);

    ASSERT_EQ (midi.getNumEvents(), original.getNumEvents());

    // Events are compared in order by position, length and raw bytes; the count check above keeps
    // b within original.
    for (auto a = midi.begin(), b = original.begin(); a != midi.end(); ++a, ++b)
    {
        const auto x = *a, y = *b;
        EXPECT_EQ (x.samplePosition, y.samplePosition);
        ASSERT_EQ (x.numBytes, y.numBytes);
        EXPECT_EQ (std::memcmp (x.data, y.data, (size_t) x.numBytes), 0);
    }
}
