#include "processor/GainComputer.h"
#include "processor/GainSmoother.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>
#include <vector>

namespace solvar
{
namespace
{
    // shape (v) = ln (1 + 6 |v|) / ln 7, in double precision.
    double shape (double v) { return std::log1p (6.0 * std::abs (v)) / std::log (7.0); }

    struct LawCase
    {
        float transientWeight, sustainWeight, hold, transient, tail;
        double expectedDb, tolerance;
    };

    class GainComputerLaw : public ::testing::TestWithParam<LawCase>
    {
    };

    TEST_P (GainComputerLaw, Table)
    {
        const auto c = GetParam();
        ShaperParameters amounts;
        amounts.transientAmount = c.transient;
        amounts.tailAmount = c.tail;
        amounts.wetMix = 0.3f; // not read

        const float db = GainComputer().computeGainDb (c.transientWeight, c.sustainWeight, c.hold, amounts);

        if (c.tolerance <= 0.0)
            EXPECT_EQ (db, static_cast<float> (c.expectedDb));
        else
            EXPECT_NEAR (db, c.expectedDb, c.tolerance);
    }

    INSTANTIATE_TEST_SUITE_P (
        Law, GainComputerLaw,
        ::testing::Values (
            // No amounts, no gain, whatever the weights.
            LawCase { 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0, 0.0 }, LawCase { 0.3f, 0.7f, 0.4f, 0.0f, 0.0f, 0.0, 0.0 },
            LawCase { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0, 0.0 },
            // Full transient amount on a pure transient: ±12 dB.
            LawCase { 1.0f, 0.0f, 0.3f, 1.0f, 0.0f, 12.0, 0.0 }, LawCase { 1.0f, 0.0f, 0.3f, -1.0f, 0.0f, -12.0, 0.0 },
            // Full tail amount on pure sustain: +14 dB, or -14 dB x hold^0.75.
            LawCase { 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 14.0, 0.0 },
            LawCase { 0.0f, 1.0f, 0.5f, 0.0f, -1.0f, -14.0 * std::pow (0.5, 0.75), 1e-5 },
            // The transient term goes with the square of its weight, the log curve lifts small amounts.
            LawCase { 0.5f, 0.5f, 1.0f, 0.5f, 0.0f, 12.0 * shape (0.5) * 0.25, 1e-5 },
            LawCase { 1.0f, 0.0f, 1.0f, -0.5f, 0.0f, -12.0 * shape (0.5), 1e-5 },
            LawCase { 0.25f, 0.75f, 1.0f, 0.1f, 0.3f, 12.0 * shape (0.1) / 16.0 + 14.0 * shape (0.3) * 0.75, 1e-5 },
            // Limits: -26 becomes -24; weights outside the rule reach +18.
            LawCase { 1.0f, 0.0f, 1.0f, -1.0f, -1.0f, -24.0, 0.0 },
            LawCase { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 18.0, 0.0 }));

    //==============================================================================
    struct SlewCase
    {
        float targetDb;
        double timeConstantSeconds;
    };

    class GainSmootherSlew : public ::testing::TestWithParam<SlewCase>
    {
    };

    TEST_P (GainSmootherSlew, FollowsTheSlewLimitedTarget)
    {
        const auto c = GetParam();
        const double fs = 48000.0;
        const double maxStep = 1800.0 / fs; // 0.0375 dB per sample
        const double coef = std::exp (-1.0 / (fs * c.timeConstantSeconds));

        GainSmoother smoother;
        smoother.prepare (fs);
        smoother.reset (0.0f);

        double target = 0.0, current = 0.0;

        for (int n = 1; n <= 2000; ++n)
        {
            target = c.targetDb > 0 ? std::min (target + maxStep, (double) c.targetDb)
                                    : std::max (target - maxStep, (double) c.targetDb);
            current = (1.0 - coef) * target + coef * current;

            ASSERT_NEAR (smoother.process (c.targetDb), current, 1e-4) << "sample " << n;
        }
    }

    INSTANTIATE_TEST_SUITE_P (RiseAndFall, GainSmootherSlew,
                              ::testing::Values (SlewCase { 12.0f, 0.002 }, SlewCase { -12.0f, 0.01 }));

    TEST (GainSmoother, StandsAtAbout8Point55WhenTheTargetArrives)
    {
        GainSmoother smoother;
        smoother.prepare (48000.0);

        float db = 0.0f;

        for (int n = 0; n < 320; ++n)
            db = smoother.process (12.0f);

        EXPECT_NEAR (db, 8.55f, 0.005f);
    }

    TEST (GainSmoother, SteadyGainUsesTheReleaseCoefficient)
    {
        // Target equal to the output: (1 - c) v + c v differs from v only by rounding, and only
        // visibly for coefficients well below 1, hence the low rate (attack 0.37, release 0.82).
        // Several values, of which some must tell the two coefficients apart.
        const float fs = 500.0f;
        const float attackCoef = expf (-1.0f / (fs * 0.002f));
        const float releaseCoef = expf (-1.0f / (fs * 0.01f));
        int distinguishing = 0;

        for (int i = 1; i <= 200; ++i)
        {
            const float v = -23.9f + 0.2113f * static_cast<float> (i);
            GainSmoother smoother;
            smoother.prepare (fs);
            smoother.reset (v);

            const float released = (1.0f - releaseCoef) * v + releaseCoef * v;
            const float attacked = (1.0f - attackCoef) * v + attackCoef * v;
            ASSERT_EQ (smoother.process (v), released) << "value " << v;
            distinguishing += juce::exactlyEqual (released, attacked) ? 0 : 1;
        }

        EXPECT_GT (distinguishing, 0);
    }

    TEST (GainSmoother, ATargetExactlyOneStepAwayPassesUnlimited)
    {
        // The step tests are strict. A non-strict one would replace such a target by last ± step,
        // which differs from it only where the difference was rounded to the step; and only at a
        // low rate, with coefficients well below 1, does the output show that (as above).
        const float fs = 500.0f;
        const float maxStepDb = 1800.0f / fs;
        const float attackCoef = expf (-1.0f / (fs * 0.002f));
        const float releaseCoef = expf (-1.0f / (fs * 0.01f));
        int distinguishing[2] = {};

        for (int i = -600; i <= 600; ++i)
        {
            const float last = 0.01f * static_cast<float> (i);

            for (const int direction : { 0, 1 })
            {
                const float step = direction == 0 ? maxStepDb : -maxStepDb;
                const float limited = direction == 0 ? maxStepDb + last : last - maxStepDb;
                float target = limited;

                for (int k = 0; k < 3; ++k)
                    target = std::nextafter (target, -1.0e30f);

                for (int k = 0; k < 7; ++k, target = std::nextafter (target, 1.0e30f))
                {
                    if (! juce::exactlyEqual (target - last, step))
                        continue;

                    const float c = target > last ? attackCoef : releaseCoef;
                    const float unlimited = (1.0f - c) * target + c * last;

                    GainSmoother smoother;
                    smoother.prepare (fs);
                    smoother.reset (last);
                    ASSERT_EQ (smoother.process (target), unlimited) << "last " << last << ", target " << target;

                    distinguishing[direction] +=
                        juce::exactlyEqual ((1.0f - c) * limited + c * last, unlimited) ? 0 : 1;
                }
            }
        }

        EXPECT_GT (distinguishing[0], 0);
        EXPECT_GT (distinguishing[1], 0);
    }

    TEST (GainSmoother, NonFiniteTargetCountsAsThePreviousOutput)
    {
        for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity() })
        {
            GainSmoother smoother;
            smoother.prepare (48000.0);

            float previous = 0.0f;

            for (int n = 0; n < 100; ++n)
                previous = smoother.process (6.0f);

            auto reference = smoother;
            EXPECT_EQ (smoother.process (bad), reference.process (previous));
        }
    }

    TEST (GainSmoother, UnpreparedStaysWhereItWasReset)
    {
        GainSmoother smoother;
        smoother.reset (3.0f);
        EXPECT_EQ (smoother.process (12.0f), 3.0f);
    }
} // namespace
} // namespace solvar
