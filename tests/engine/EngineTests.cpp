/*
 * Checks the TransientShaper engine purely by its output. Each test drives one or more engines
 * through prepareEngine, setParameters and process (directly or via runBlocks) on a synthetic drum
 * signal. Results are compared bit for bit with sameBits, usually against a second engine or the
 * unchanged input. The tests pin the call-order rules the engine keeps: processing before
 * preparation passes audio through, rejected calls leave state untouched, and neither block
 * splitting nor re-preparation may change a single bit. Parameter changes ramp over fixed per-rate
 * lengths unless reset ends the ramps, and non-finite or out-of-range amounts and samples must act
 * like equivalent clean input.
 */
#include "support/Bits.h"
#include "support/EngineRuns.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace solvar
{
namespace
{
    using namespace solvar::test;

    // Quiet NaN and infinity feed the sanitising tests, both as amounts and as samples.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();

    // An engine that has amounts but was never prepared must pass audio through untouched; full
    // amounts (1, 1, 1) make any shaping show.
    TEST (Engine, LeavesAudioAloneBeforePrepare)
    {
        TransientShaper engine;
        engine.setParameters (amounts (1.0f, 1.0f, 1.0f));

        const auto input = makeDrumSignal (2000, 48000.0);
        auto signal = input;
        engine.process (signal.left.data(), signal.right.data(), signal.size());

        EXPECT_TRUE (sameBits (signal.left, input.left));
        EXPECT_TRUE (sameBits (signal.right, input.right));
    }

    TEST (Engine, NullPointersOrNoSamplesChangeNothing)
    {
        // The second engine never sees a rejected call and is the reference proving that those
        // calls moved no envelope or ramp.
        TransientShaper engine, untouched;

        for (auto* e : { &engine, &untouched })
        {
            prepareEngine (*e, 48000.0, 256);
            e->setParameters (amounts (0.7f, -0.4f, 0.6f)); // ramps pending
        }

        auto signal = makeDrumSignal (2000, 48000.0);
        const auto before = signal;

        // Null left, null right, a zero count and a negative count are each rejected as a whole,
        // not processed in part.
        engine.process (nullptr, signal.right.data(), 64);
        engine.process (signal.left.data(), nullptr, 64);
        engine.process (signal.left.data(), signal.right.data(), 0);
        engine.process (signal.left.data(), signal.right.data(), -5);

        EXPECT_TRUE (sameBits (signal.left, before.left));
        EXPECT_TRUE (sameBits (signal.right, before.right));

        // Neither envelopes nor ramps have moved: both engines now give the same output.
        auto other = signal;
        engine.process (signal.left.data(), signal.right.data(), signal.size());
        untouched.process (other.left.data(), other.right.data(), other.size());

        EXPECT_TRUE (sameBits (signal.left, other.left));
        EXPECT_TRUE (sameBits (signal.right, other.right));
    }

    //==============================================================================
    struct SplitCase
    {
        // preparedMaximum is the block size given at preparation; hostBlock is the size of each
        // process call, which may exceed it and is then cut by the engine into pieces no longer
        // than preparedMaximum.
        int preparedMaximum, hostBlock;
    };

    class EngineSplitting : public ::testing::TestWithParam<SplitCase>
    {
    };

    // Splitting must be invisible: the reference is prepared for all 4000 samples and processes
    // them in one call, while in the split engine the ramps from the defaults run across piece
    // boundaries.
    TEST_P (EngineSplitting, GivesTheSameBitsAsOneWholeBlock)
    {
        const auto c = GetParam();
        const auto input = makeDrumSignal (4000, 48000.0);
        const auto target = amounts (0.8f, -0.6f, 0.7f);

        // Ramps from the defaults to the target run across the first blocks.
        TransientShaper whole;
        prepareEngine (whole, 48000.0, input.size());
        auto expected = input;
        runBlocks (whole, expected, input.size(), target);

        TransientShaper split;
        prepareEngine (split, 48000.0, c.preparedMaximum);
        auto actual = input;
        runBlocks (split, actual, c.hostBlock, target);

        EXPECT_TRUE (sameBits (actual.left, expected.left));
        EXPECT_TRUE (sameBits (actual.right, expected.right));
    }

    // Covers host blocks above the prepared maximum (4000 over 256 gives fifteen pieces of 256 and
    // one of 160), a maximum of 1 (each call of 37 becomes 37 single-sample pieces), a block that
    // does not divide the maximum, and single-sample host blocks.
    INSTANTIATE_TEST_SUITE_P (PiecesAndHostBlocks, EngineSplitting,
                              ::testing::Values (SplitCase { 256, 1000 }, // pieces of 256, 256, 256, 232
                                                 SplitCase { 256, 4000 }, SplitCase { 1, 37 }, SplitCase { 512, 333 },
                                                 SplitCase { 4000, 1 }));

    //==============================================================================
    class EnginePassThrough : public ::testing::TestWithParam<float>
    {
    };

    // With transient and tail amounts at zero the engine must be bit-transparent for both a fully
    // wet and a fully dry mix, so the wet path may not even round.
    TEST_P (EnginePassThrough, NoAmountsGiveTheInputBitForBit)
    {
        TransientShaper engine;
        engine.setParameters (amounts (0.0f, 0.0f, GetParam()));
        prepareEngine (engine, 44100.0, 512);

        auto signal = makeDrumSignal (6000, 44100.0);
        // Negative zero, a subnormal and a large negative value check that sign, denormals and
        // magnitude pass without flushing or clamping.
        signal.left[10] = -0.0f;
        signal.left[11] = 1.0e-40f; // subnormal
        signal.right[12] = -3.0e30f;
        const auto input = signal;

        runBlocks (engine, signal, 512, amounts (0.0f, 0.0f, GetParam()));

        EXPECT_TRUE (sameBits (signal.left, input.left));
        EXPECT_TRUE (sameBits (signal.right, input.right));
    }

    INSTANTIATE_TEST_SUITE_P (FullyWetOrDry, EnginePassThrough, ::testing::Values (1.0f, 0.0f));

    //==============================================================================
    struct RampCase
    {
        double sampleRate;
        // Ramp lengths in samples the engine is expected to use at sampleRate; the mix ramp is the
        // longer one at every listed rate.
        int amountRamp, mixRamp;
    };

    class EngineRamps : public ::testing::TestWithParam<RampCase>
    {
    };

    // The mix ramps from 1 to 0 over mixRamp samples; the buffer holds twice that so the dry
    // stretch after it shows. At 48000 Hz last is 718: sample 717 still differs from the input,
    // samples 718 to 1437 equal it.
    TEST_P (EngineRamps, MixReachesZeroAfterItsRampLength)
    {
        const auto c = GetParam();
        TransientShaper engine;
        // Amounts set before preparation become the starting point at rest, so after the second
        // call only the mix ramp is pending.
        engine.setParameters (amounts (1.0f, 1.0f, 1.0f));
        prepareEngine (engine, c.sampleRate, 4096);
        engine.setParameters (amounts (1.0f, 1.0f, 0.0f));

        std::vector<float> left (2 * static_cast<size_t> (c.mixRamp));

        for (size_t i = 0; i < left.size(); ++i)
            left[i] = 0.5f * std::sin (0.06f * static_cast<float> (i));

        auto right = left;
        const auto input = left;
        engine.process (left.data(), right.data(), static_cast<int> (left.size()));

        // The last sample of the ramp is fully dry; the one before still carries shaped signal.
        const auto last = static_cast<size_t> (c.mixRamp - 1);
        EXPECT_NE (left[last - 1], input[last - 1]);
        // std::equal compares values, not bits, over the fully dry remainder.
        EXPECT_TRUE (std::equal (left.begin() + (long) last, left.end(), input.begin() + (long) last));
    }

    TEST_P (EngineRamps, TransientAmountReachesZeroAfterItsRampLength)
    {
        // Silence reveals nothing of the transient amount and leaves every state at rest, so a
        // hit arriving on the ramp's last sample passes untouched; one sample earlier it is shaped.
        const auto c = GetParam();

        // At 48000 Hz the hit starts after 383 zeros, on the 384th and last ramp sample, and must
        // pass bit for bit; after 382 zeros it meets a nonzero amount and must be shaped.
        for (const int silence : { c.amountRamp - 1, c.amountRamp - 2 })
        {
            TransientShaper engine;
            // Tail amount zero and a fully wet mix, so the transient amount alone decides whether
            // the hit is shaped.
            engine.setParameters (amounts (1.0f, 0.0f, 1.0f));
            prepareEngine (engine, c.sampleRate, 4096);
            engine.setParameters (amounts (0.0f, 0.0f, 1.0f));

            auto signal = makeDrumSignal (3000, c.sampleRate);
            signal.left.insert (signal.left.begin(), static_cast<size_t> (silence), 0.0f);
            signal.right.insert (signal.right.begin(), static_cast<size_t> (silence), 0.0f);
            const auto input = signal;

            engine.process (signal.left.data(), signal.right.data(), signal.size());

            EXPECT_EQ (sameBits (signal.left, input.left), silence == c.amountRamp - 1) << "silence " << silence;
        }
    }

    INSTANTIATE_TEST_SUITE_P (Rates, EngineRamps,
                              ::testing::Values (RampCase { 44100.0, 352, 661 }, RampCase { 48000.0, 384, 719 },
                                                 RampCase { 96000.0, 768, 1439 }));

    TEST (Engine, ResetEndsTheRampsAtTheStoredAmounts)
    {
        TransientShaper engine;
        prepareEngine (engine, 48000.0, 1024);
        // reset ends the ramps at these stored amounts, so a mix of 0 is fully dry from the first
        // sample despite extreme transient and tail amounts.
        engine.setParameters (amounts (1.0f, -1.0f, 0.0f));
        engine.reset();

        // Fully dry at once: every finite sample passes, whatever the amounts.
        auto signal = makeDrumSignal (1024, 48000.0);
        const auto input = signal;
        engine.process (signal.left.data(), signal.right.data(), signal.size());

        EXPECT_TRUE (sameBits (signal.left, input.left));
        EXPECT_TRUE (sameBits (signal.right, input.right));
    }

    TEST (Engine, PreparingAgainAtANewRateEqualsAFreshPreparation)
    {
        // The first rate leaves its amounts in the engine; the fresh one is given them before
        // its preparation, so both start from the same amounts at rest.
        const auto firstAmounts = amounts (0.9f, -0.9f, 0.5f);
        TransientShaper reprepared, fresh;
        prepareEngine (reprepared, 48000.0, 512);
        auto firstRate = makeDrumSignal (12000, 48000.0, 3);
        runBlocks (reprepared, firstRate, 512, firstAmounts);
        // Re-preparing at 44100 Hz with a smaller block must clear all state of the first rate
        // except the stored amounts.
        prepareEngine (reprepared, 44100.0, 256);

        fresh.setParameters (firstAmounts);
        prepareEngine (fresh, 44100.0, 256);

        // A negative tail first, so the hold acts; then new amounts, whose ramps run at the new rate.
        const auto input = makeDrumSignal (26460, 44100.0);
        auto actual = input, expected = input;

        // With blocks of 256, starts 0 to 8704 use the first amounts; the change takes effect at
        // 8960, the first start not below 8820.
        for (int start = 0; start < input.size(); start += 256)
        {
            const auto parameters = start < 8820 ? amounts (0.6f, -0.8f, 0.7f) : amounts (-0.7f, 0.5f, 0.4f);
            const int length = std::min (256, input.size() - start);

            // Both engines receive identical calls in the same order for every block, so any
            // difference can only come from state left by the first rate.
            for (auto [engine, signal] : { std::pair { &reprepared, &actual }, std::pair { &fresh, &expected } })
            {
                engine->setParameters (parameters);
                engine->process (signal->left.data() + start, signal->right.data() + start, length);
            }
        }

        EXPECT_TRUE (sameBits (actual.left, expected.left));
        EXPECT_TRUE (sameBits (actual.right, expected.right));
    }

    //==============================================================================
    TEST (Engine, MonoEqualsStereoWithIdenticalChannels)
    {
        TransientShaper mono, stereo;
        prepareEngine (mono, 48000.0, 64);
        prepareEngine (stereo, 48000.0, 64);

        // mixed is processed in place with the same pointer for both channels, so the engine must
        // handle the aliased pointers exactly as two equal channels.
        auto mixed = makeDrumSignal (5000, 48000.0).left;
        StereoSignal twin { mixed, mixed };

        // Blocks of 100 exceed the prepared 64, so each call is also split inside the engine; the
        // amounts change once, at 2500.
        for (int start = 0; start < 5000; start += 100)
        {
            const auto parameters = amounts (start < 2500 ? 0.9f : -0.5f, start < 2500 ? -0.7f : 0.8f, 0.75f);
            mono.setParameters (parameters);
            stereo.setParameters (parameters);
            mono.process (mixed.data() + start, mixed.data() + start, 100);
            stereo.process (twin.left.data() + start, twin.right.data() + start, 100);
        }

        EXPECT_TRUE (sameBits (mixed, twin.left));
        EXPECT_TRUE (sameBits (mixed, twin.right));
    }

    //==============================================================================
    struct SanitiseCase
    {
        // given is fed to one engine; meant holds the limited amounts that engine must behave as.
        ShaperParameters given, meant;
    };

    class EngineSanitising : public ::testing::TestWithParam<SanitiseCase>
    {
    };

    TEST_P (EngineSanitising, BehavesAsWithTheLimitedAmounts)
    {
        const auto c = GetParam();
        TransientShaper given, meant;
        auto givenSignal = makeDrumSignal (3000, 48000.0);
        auto meantSignal = givenSignal;

        // Once through a ramp from the defaults, once after a reset (which sanitises again).
        for (int round = 0; round < 2; ++round)
        {
            prepareEngine (given, 48000.0, 512);
            prepareEngine (meant, 48000.0, 512);

            // Round 0 reaches the amounts through ramps from the defaults; round 1 starts at rest
            // after reset. Round 1 reprocesses the output of round 0, which stays identical on
            // both sides as long as round 0 matched.
            if (round == 1)
            {
                given.setParameters (c.given);
                meant.setParameters (c.meant);
                given.reset();
                meant.reset();
            }

            runBlocks (given, givenSignal, 512, c.given);
            runBlocks (meant, meantSignal, 512, c.meant);

            EXPECT_TRUE (sameBits (givenSignal.left, meantSignal.left));
            EXPECT_TRUE (sameBits (givenSignal.right, meantSignal.right));
        }
    }

    // NaN or infinite transient and tail amounts become 0 and a non-finite mix becomes 1; finite
    // amounts are clamped to [-1, 1] and the mix to [0, 1].
    INSTANTIATE_TEST_SUITE_P (
        Amounts, EngineSanitising,
        ::testing::Values (SanitiseCase { amounts (nan, nan, nan), amounts (0.0f, 0.0f, 1.0f) },
                           SanitiseCase { amounts (1.5f, -3.0f, 2.0f), amounts (1.0f, -1.0f, 1.0f) },
                           SanitiseCase { amounts (inf, -inf, -inf), amounts (0.0f, 0.0f, 1.0f) },
                           SanitiseCase { amounts (-7.0f, 7.0f, -0.5f), amounts (-1.0f, 1.0f, 0.0f) }));

    TEST (Engine, TreatsABadPreparationAsDefaults)
    {
        // A zero, negative or NaN rate, with zeros in the other two values, must behave exactly
        // like a preparation with 44100.0, 1 and 2.
        for (const double rate : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN() })
        {
            TransientShaper bad, good;
            bad.prepare ({ rate, 0, 0 });
            good.prepare ({ 44100.0, 1, 2 });

            auto badSignal = makeDrumSignal (3000, 44100.0);
            auto goodSignal = badSignal;
            runBlocks (bad, badSignal, 300, amounts (0.6f, 0.4f, 0.9f));
            runBlocks (good, goodSignal, 300, amounts (0.6f, 0.4f, 0.9f));

            EXPECT_TRUE (sameBits (badSignal.left, goodSignal.left)) << "rate " << rate;
            EXPECT_TRUE (sameBits (badSignal.right, goodSignal.right)) << "rate " << rate;
        }
    }

    //==============================================================================
    class EngineNonFiniteLeft : public ::testing::TestWithParam<float>
    {
    };

    TEST_P (EngineNonFiniteLeft, GivesZeroOnTheLeftAndShapesTheRight)
    {
        // The bad left sample at k must come out as 0, and the right as its input times the gain,
        // read from a run whose right sample is 1; every other sample matches a run with both
        // channels zero at k, so the detector sees the pair as silence.
        constexpr int k = 2000;
        const auto input = makeDrumSignal (4000, 48000.0);

        const auto run = [&] (float leftAtK, float rightAtK)
        {
            TransientShaper engine;
            engine.setParameters (amounts (1.0f, 1.0f, 1.0f));
            prepareEngine (engine, 48000.0, 512);

            auto signal = input;
            signal.left[k] = leftAtK;
            signal.right[k] = rightAtK;
            runBlocks (engine, signal, 512, amounts (1.0f, 1.0f, 1.0f));
            return signal;
        };

        const float right = input.right[k];
        const auto bad = run (GetParam(), right);
        const auto unitRight = run (GetParam(), 1.0f); // its right output is the gain itself
        const auto silent = run (0.0f, 0.0f);          // the detector's view of the bad sample

        EXPECT_EQ (bad.left[k], 0.0f);
        // Guards against a trivial pass: the gain at k must differ from unity.
        EXPECT_NE (unitRight.right[k], 1.0f);
        // Exact float equality, so the right output must be a single multiplication of its input
        // by that same gain.
        EXPECT_EQ (bad.right[k], unitRight.right[k] * right);

        for (int i = 0; i < input.size(); ++i)
        {
            if (i == k)
                continue;

            ASSERT_EQ (bad.left[(size_t) i], silent.left[(size_t) i]) << "sample " << i;
            ASSERT_EQ (bad.right[(size_t) i], silent.right[(size_t) i]) << "sample " << i;
        }
    }

    INSTANTIATE_TEST_SUITE_P (Values, EngineNonFiniteLeft, ::testing::Values (inf, -inf, nan));

    TEST (Engine, NaNOnTheRightIsDetectedFromTheLeftAndGivesZero)
    {
        // |L| < NaN is false, so the detector takes |L|, exactly as for a right sample of 0.
        constexpr int k = 150; // early in a hit, where the gain is far from unity
        const auto input = makeDrumSignal (4000, 48000.0);

        const auto run = [&] (float rightAtK)
        {
            TransientShaper engine;
            engine.setParameters (amounts (1.0f, 1.0f, 1.0f));
            prepareEngine (engine, 48000.0, 512);

            auto signal = input;
            signal.right[k] = rightAtK;
            runBlocks (engine, signal, 512, amounts (1.0f, 1.0f, 1.0f));
            return signal;
        };

        const auto bad = run (nan);
        const auto zeroRight = run (0.0f);

        // The NaN sample comes out as 0, and both whole outputs equal the zero-right run, so the
        // detector and every later sample treat it as 0.
        EXPECT_EQ (bad.right[k], 0.0f);
        EXPECT_NE (zeroRight.left[k], input.left[k]) << "the left sample is shaped";
        EXPECT_TRUE (sameBits (bad.left, zeroRight.left));
        EXPECT_TRUE (sameBits (bad.right, zeroRight.right));
    }
} // namespace
} // namespace solvar
