/*
 * Unit tests for the four detection stages: the sidechain filter, the envelope follower, the
 * transient detector and the decay hold. Each test drives one stage directly with chosen samples.
 * The results are checked against closed-form numbers such as one-pole coefficients, weight ratios
 * and powers of the decay constant. Non-finite, negative and out-of-range inputs, resets,
 * re-preparation and use before preparation are covered too, mostly through parameterised tables
 * of cases.
 */
#include "processor/DecayHold.h"
#include "processor/EnvelopeFollower.h"
#include "processor/SidechainFilter.h"
#include "processor/TransientDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace solvar
{
namespace
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();

    // The spec holds the sample rate, the maximum block size and the channel count; only the rate
    // matters here because the tests call processSample one sample at a time.
    void prepareFilter (SidechainFilter& filter, double sampleRate) { filter.prepare ({ sampleRate, 512, 2 }); }

    //==============================================================================
    TEST (SidechainFilter, RemovesDirectCurrent)
    {
        SidechainFilter filter;
        prepareFilter (filter, 48000.0);

        float y = 1.0f;

        // One second of constant 1 at 48 kHz, so the output must have settled close to zero.
        for (int i = 0; i < 48000; ++i)
            y = filter.processSample (1.0f);

        // Down by more than 80 dB; the single-precision coefficients leave a residue near 2e-5.
        EXPECT_NEAR (y, 0.0f, 1e-4f);
    }

    TEST (SidechainFilter, NonFiniteInputCountsAsZero)
    {
        for (const float bad : { nan, inf, -inf })
        {
            SidechainFilter withBad, withZero;
            prepareFilter (withBad, 48000.0);
            prepareFilter (withZero, 48000.0);

            for (int i = 0; i < 64; ++i)
            {
                // The clean run sees 0 exactly where the other run sees the non-finite value.
                // Every later output must also match exactly, which shows the bad sample left no
                // trace in the filter state.
                const float x = i == 20 ? 0.0f : std::sin (0.3f * static_cast<float> (i));
                const float xBad = i == 20 ? bad : x;
                ASSERT_EQ (withBad.processSample (xBad), withZero.processSample (x)) << "sample " << i;
            }
        }
    }

    TEST (SidechainFilter, NonFiniteOutputGivesZeroAndClearsState)
    {
        SidechainFilter filter, fresh;
        prepareFilter (filter, 48000.0);
        prepareFilter (fresh, 48000.0);

        // The first huge sample still comes out finite but overflows the filter's state.
        EXPECT_TRUE (std::isfinite (filter.processSample (3.0e38f)));
        // The second huge sample drives the output non-finite and it comes out as 0. The
        // comparison with a fresh filter below shows the state was cleared as well, not just the
        // output replaced.
        EXPECT_EQ (filter.processSample (3.0e38f), 0.0f);

        for (const float x : { 0.25f, -0.5f, 0.125f })
            EXPECT_EQ (filter.processSample (x), fresh.processSample (x));
    }

    //==============================================================================
    struct FollowerCase
    {
        float attackSeconds, releaseSeconds, attackCoef, releaseCoef;
    };

    class EnvelopeFollowerCoefficients : public ::testing::TestWithParam<FollowerCase>
    {
    };

    TEST_P (EnvelopeFollowerCoefficients, At48kHz)
    {
        const auto c = GetParam();
        EnvelopeFollower follower;
        follower.setTimes (48000.0, c.attackSeconds, c.releaseSeconds);

        // From rest, a unit step gives 1 - attackCoef; then silence multiplies by releaseCoef.
        const float afterStep = follower.process (1.0f);
        // From a zero envelope the output is (1 - attackCoef) * 1, so one minus it recovers the
        // coefficient: exp(-1 / (0.0012 * 48000)) = exp(-1 / 57.6) = 0.982789.
        EXPECT_NEAR (1.0f - afterStep, c.attackCoef, 1e-6f);
        // Silence is below the envelope, so the next output is releaseCoef times the previous one;
        // e.g. exp(-1 / (0.03 * 48000)) = 0.999306.
        EXPECT_NEAR (follower.process (0.0f) / afterStep, c.releaseCoef, 1e-6f);
    }

    // The two pairs of times are the fast and slow follower times used in
    // ReferenceShaper::prepare.
    INSTANTIATE_TEST_SUITE_P (FastAndSlow, EnvelopeFollowerCoefficients,
                              ::testing::Values (FollowerCase { 0.0012f, 0.03f, 0.982789f, 0.999306f },
                                                 FollowerCase { 0.012f, 0.18f, 0.998265f, 0.999884f }));

    TEST (EnvelopeFollower, InputEqualToEnvelopeReleases)
    {
        // With an attack of 0 the envelope takes the input exactly; feeding the same magnitude
        // again must use the release coefficient, which shows only in the rounding of
        // (1 - c) a + c a, and only for a coefficient well below 1 (0.1 ms gives about 0.81).
        // Several magnitudes, so that some of them round differently.
        const float fs = 48000.0f;
        // 0.1 ms at 48 kHz is 4.8 samples, so the coefficient is exp(-1 / 4.8), about 0.81.
        const float releaseCoef = expf (-1.0f / (0.0001f * fs));
        int distinguishing = 0;

        for (int i = 1; i <= 200; ++i)
        {
            const float a = 0.001f + 0.0137f * static_cast<float> (i);
            EnvelopeFollower follower;
            follower.setTimes (48000.0, 0.0f, 0.0001f);

            // With an attack of 0 the first magnitude passes through exactly.
            ASSERT_EQ (follower.process (a), a);
            const float released = (1.0f - releaseCoef) * a + releaseCoef * a;
            // The magnitude of -a equals the envelope and is not above it, so the release branch
            // must be taken; the expected value repeats its single-precision arithmetic.
            ASSERT_EQ (follower.process (-a), released) << "magnitude " << a;
            // Counts the magnitudes where that rounding differs from a. Without at least one, the
            // test could not tell release from attack.
            distinguishing += juce::exactlyEqual (released, a) ? 0 : 1;
        }

        EXPECT_GT (distinguishing, 0);
    }

    TEST (EnvelopeFollower, ZeroOrNegativeAttackJumpsToARisingInput)
    {
        for (const float attack : { 0.0f, -1.0f })
        {
            EnvelopeFollower follower;
            follower.setTimes (48000.0, attack, 0.1f);
            // A zero or negative attack takes a rising magnitude directly: first 0.7, then 0.9
            // from -0.9, which also rises.
            EXPECT_EQ (follower.process (0.7f), 0.7f);
            EXPECT_EQ (follower.process (-0.9f), 0.9f);
        }
    }

    TEST (EnvelopeFollower, NonFiniteInputCountsAsZero)
    {
        for (const float bad : { nan, inf, -inf })
        {
            EnvelopeFollower follower;
            follower.setTimes (48000.0, 0.001f, 0.05f);
            follower.process (0.8f);
            // The copy holds the same envelope, so feeding it 0 gives exactly what the non-finite
            // sample must produce.
            auto reference = follower;

            EXPECT_EQ (follower.process (bad), reference.process (0.0f));
        }
    }

    TEST (EnvelopeFollower, UnpreparedFollowsTheMagnitude)
    {
        EnvelopeFollower follower;
        // Without setTimes the output is the input magnitude both when rising (0.3) and when
        // falling (0.1).
        EXPECT_EQ (follower.process (-0.3f), 0.3f);
        EXPECT_EQ (follower.process (0.1f), 0.1f);
    }

    //==============================================================================
    struct DetectorCase
    {
        float fast, slow, transientWeight, tolerance;
    };

    class TransientDetectorWeights : public ::testing::TestWithParam<DetectorCase>
    {
    };

    TEST_P (TransientDetectorWeights, Table)
    {
        const auto c = GetParam();
        // A fresh detector for each case, so the weights depend only on the two envelopes given.
        const auto w = TransientDetector().process (c.fast, c.slow);

        EXPECT_NEAR (w.transientWeight, c.transientWeight, c.tolerance);
        // The sustain weight must be exactly 1 minus the transient weight, not just close to it.
        EXPECT_EQ (w.sustainWeight, 1.0f - w.transientWeight);
    }

    // As in ReferenceShaper::detect, r = (fast - slow) / (slow + 1e-5) and the weight is r / (r +
    // 0.35). So fast 3.5e-6 over slow 0 gives r = 0.35 and a weight of 0.5, and fast 1 gives r =
    // 1e5. A negative or non-finite slow counts as 0, and a non-finite or negative fast gives
    // weight 0.
    INSTANTIATE_TEST_SUITE_P (
        Envelopes, TransientDetectorWeights,
        ::testing::Values (DetectorCase { 0.0f, 0.0f, 0.0f, 0.0f },         // silence
                           DetectorCase { 0.5f, 0.5f, 0.0f, 0.0f },         // equal envelopes
                           DetectorCase { 0.2f, 0.5f, 0.0f, 0.0f },         // fast below slow
                           DetectorCase { 0.0000035f, 0.0f, 0.5f, 1e-6f },  // 0.35 x the floor
                           DetectorCase { 1.35000350f, 1.0f, 0.5f, 1e-6f }, // 0.35 x (slow + floor)
                           DetectorCase { 1.0f, 0.0f, 1.0e5f / (1.0e5f + 0.35f), 1e-6f },
                           DetectorCase { -1.0f, 0.0f, 0.0f, 0.0f }, // negative counts as 0
                           DetectorCase { inf, 0.0f, 0.0f, 0.0f }, DetectorCase { nan, 0.0f, 0.0f, 0.0f },
                           DetectorCase { 0.0000035f, -2.0f, 0.5f, 1e-6f },
                           DetectorCase { 0.0000035f, nan, 0.5f, 1e-6f },
                           DetectorCase { 0.0000035f, inf, 0.5f, 1e-6f }));

    //==============================================================================
    struct HoldCase
    {
        double sampleRate;
        int holdSamples;
        double earlierRate; // prepared and run at this rate first, when above 0
    };

    class DecayHoldSequence : public ::testing::TestWithParam<HoldCase>
    {
    };

    TEST_P (DecayHoldSequence, DecaysWhileFallingAndForTheHold)
    {
        const auto c = GetParam();
        // The 60 ms decay per sample: exp(-1 / (sampleRate * 0.06)), e.g. exp(-1 / 2880) at 48
        // kHz.
        const double decayCoef = std::exp (-1.0 / (c.sampleRate * 0.06));

        DecayHold hold;

        // Runs a rise and a fall at another rate first; the sequence below must then come out the
        // same after the second prepare as it does from a fresh object.
        if (c.earlierRate > 0.0)
        {
            hold.prepare (c.earlierRate);
            hold.process (1.0f, 1.0f);
            hold.process (0.5f, 0.0f);
        }

        hold.prepare (c.sampleRate);

        // The level rises from 0, so the target 1 comes back unchanged.
        EXPECT_EQ (hold.process (1.0f, 1.0f), 1.0f);

        // Falling level: one step of decay from 1 towards the target 0.
        EXPECT_NEAR (hold.process (0.5f, 0.0f), decayCoef, 1e-6);

        // The level stays: the decay goes on for holdSamples - 1 samples, then the target 0 comes.
        for (int k = 1; k < c.holdSamples; ++k)
            ASSERT_NEAR (hold.process (0.5f, 0.0f), std::pow (decayCoef, k + 1), 1e-5) << "sample " << k;

        // Once the hold has run its holdSamples steps, the held value drops straight to the
        // target.
        EXPECT_EQ (hold.process (0.5f, 0.0f), 0.0f);
    }

    // Hold lengths are 5 ms rounded: 44100 * 0.005 = 220.5 rounds to 221, and 48000 * 0.005 = 240.
    INSTANTIATE_TEST_SUITE_P (Rates, DecayHoldSequence,
                              ::testing::Values (HoldCase { 44100.0, 221, 0.0 }, HoldCase { 48000.0, 240, 0.0 },
                                                 HoldCase { 44100.0, 221, 48000.0 },
                                                 HoldCase { 48000.0, 240, 44100.0 }));

    TEST (DecayHold, DecayStopsAtTheTarget)
    {
        DecayHold hold;
        hold.prepare (48000.0);
        hold.process (1.0f, 1.0f);

        // One decay step from 1 gives about 0.99965 at 48 kHz. That is below the target 0.9999999,
        // so the target wins.
        EXPECT_EQ (hold.process (0.5f, 0.9999999f), 0.9999999f);
    }

    struct TargetCase
    {
        float level, target, expected;
    };

    class DecayHoldTargets : public ::testing::TestWithParam<TargetCase>
    {
    };

    TEST_P (DecayHoldTargets, FirstCallAfterResetGivesTheSanitisedTarget)
    {
        const auto c = GetParam();
        DecayHold hold;
        hold.prepare (44100.0);
        // Leaves a stored level and a held value behind, which reset must clear.
        hold.process (1.0f, 0.5f);
        hold.reset();

        // The stored level is 0 after a reset, and no level counts as below 0: never falling.
        EXPECT_EQ (hold.process (c.level, c.target), c.expected);
    }

    // Targets are clamped to 0..1 and a NaN or infinite target becomes 1. The level makes no
    // difference, because nothing can fall from the reset level of 0.
    INSTANTIATE_TEST_SUITE_P (Targets, DecayHoldTargets,
                              ::testing::Values (TargetCase { 0.0f, 0.3f, 0.3f }, TargetCase { -1.0f, 0.3f, 0.3f },
                                                 TargetCase { nan, 0.3f, 0.3f }, TargetCase { 0.2f, 1.7f, 1.0f },
                                                 TargetCase { 0.2f, nan, 1.0f }, TargetCase { 0.2f, -0.4f, 0.0f },
                                                 TargetCase { 0.2f, -inf, 1.0f }));

    TEST (DecayHold, UnpreparedGivesTheTarget)
    {
        DecayHold hold;
        EXPECT_EQ (hold.process (1.0f, 1.0f), 1.0f);
        EXPECT_EQ (hold.process (0.1f, 0.25f), 0.25f); // falling, but nothing to hold with
    }
} // namespace
} // namespace solvar
