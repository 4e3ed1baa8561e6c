/*
 * Checks TransientShaper bit for bit against ReferenceShaper, which restates the same chain one
 * sample at a time. The chain takes the peak of the two channels, then the sidechain filter, fast
 * and slow envelopes, transient detection, decay hold, the gain law and gain smoothing, then the
 * dry/wet mix and a final non-finite guard. Both get identical copies of a drum signal in
 * host-sized blocks, with the same parameter changes, resets and re-preparations, in stereo and in
 * mono where one buffer is passed as both sides. One suite randomises events across rates and
 * block sizes; a fixed schedule puts each event mid-ramp on purpose.
 */
#include "support/Bits.h"
#include "support/EngineRuns.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <math.h>

namespace solvar
{
namespace
{
    using namespace solvar::test;

    bool finite (float v) { return std::isfinite (v); }

    /** The engine written out plainly: every recipe once per sample, in the documented order,
        without pieces, shortcuts or precomputed curves. Allocates freely; it is only a yardstick.
    */
    class ReferenceShaper
    {
    public:
        void prepare (double rate)
        {
            // A rate of zero or below falls back to 44100 Hz.
            const double sr = rate > 0.0 ? rate : 44100.0;
            const float fs = static_cast<float> (sr);

            // The filter is reset both before and after its coefficients are replaced, leaving
            // zeroed state under the new 180 Hz high-pass.
            filter.reset();
            filter.coefficients = juce::dsp::IIR::Coefficients<float>::makeHighPass (sr, 180.0f);
            filter.reset();

            // Each coefficient is exp(-1 / (time * fs)), with times floored at 1e-6 s; e.g. 1.2 ms
            // at 48 kHz is 57.6 samples and gives 0.982789.
            fastAttack = expf (-1.0f / (std::max (0.0012f, 1e-6f) * fs));
            fastRelease = expf (-1.0f / (std::max (0.03f, 1e-6f) * fs));
            slowAttack = expf (-1.0f / (std::max (0.012f, 1e-6f) * fs));
            slowRelease = expf (-1.0f / (std::max (0.18f, 1e-6f) * fs));

            // 5 ms in samples, rounded: 240 at 48 kHz and 221 at 44.1 kHz, never below 0.
            holdSamples = std::max (static_cast<int> (roundf (fs * 5.0f / 1000.0f)), 0);
            decayCoef = expf (-1.0f / (fs * 0.06f));

            gainAttack = expf (-1.0f / (fs * 0.002f));
            gainRelease = expf (-1.0f / (fs * 0.01f));
            // Limits the change of the gain target to 1800 dB per second, which is 0.0375 dB per
            // sample at 48 kHz.
            maxStepDb = 1800.0f / fs;

            // The transient and tail amounts ramp linearly over 8 ms, and the mix over 15 ms.
            transient.reset (sr, 0.008f);
            tail.reset (sr, 0.008f);
            mix.reset (sr, 0.015f);

            reset();
        }

        void reset()
        {
            // Re-sanitising the stored values lets reset put each smoother straight onto its last
            // target, which ends any ramp in progress.
            stored = sanitise (stored);
            filter.reset();
            fastEnvelope = slowEnvelope = 0.0f;
            lastLevel = 0.0f;
            // No hold is running after a reset: the counter is 0 and the held value is 1.
            heldValue = 1.0f;
            holdCounter = 0;
            lastTarget = currentDb = 0.0f;
            transient.setCurrentAndTargetValue (stored.transientAmount);
            tail.setCurrentAndTargetValue (stored.tailAmount);
            mix.setCurrentAndTargetValue (stored.wetMix);
        }

        void setParameters (const ShaperParameters& p)
        {
            // Sanitised before becoming smoother targets, so NaN or out-of-range amounts from the
            // tests never reach the ramps.
            stored = sanitise (p);
            transient.setTargetValue (stored.transientAmount);
            tail.setTargetValue (stored.tailAmount);
            mix.setTargetValue (stored.wetMix);
        }

        void process (float* left, float* right, int n)
        {
            // Shaped samples go to separate buffers so the dry input survives until the mix pass,
            // even when left and right are the same buffer in mono.
            std::vector<float> shapedLeft (static_cast<size_t> (n)), shapedRight (static_cast<size_t> (n));

            for (int k = 0; k < n; ++k) // the shaped signal
            {
                const float L = left[k], R = right[k];
                // The detector input is the larger of the two channel magnitudes; in mono both are
                // |L|.
                float x = std::abs (L) < std::abs (R) ? std::abs (R) : std::abs (L);

                if (! finite (x))
                    x = 0.0f;

                float y = filter.processSample (x);

                // A non-finite filter output clears the filter and counts as 0, the rule the
                // SidechainFilter tests check.
                if (! finite (y))
                {
                    filter.reset();
                    y = 0.0f;
                }

                // Negative filter output is clipped to 0 before it reaches the envelopes.
                const float det = std::max (y, 0.0f);
                float fast = follow (fastEnvelope, fastAttack, fastRelease, det);
                float slow = follow (slowEnvelope, slowAttack, slowRelease, det);
                fast = finite (fast) ? fast : 0.0f;
                slow = finite (slow) ? slow : 0.0f;

                float transientWeight = 0.0f, sustainWeight = 1.0f;
                detect (fast, slow, transientWeight, sustainWeight);

                // The hold takes the slow envelope as its level and the sustain weight as its
                // target.
                const float hold = holdStep (slow, sustainWeight);
                const float t = transient.getNextValue();
                const float s = tail.getNextValue();

                float gainDb = law (transientWeight, sustainWeight, hold, t, s);
                gainDb = finite (gainDb) ? gainDb : 0.0f;

                float smoothedDb = smooth (gainDb);
                smoothedDb = finite (smoothedDb) ? smoothedDb : 0.0f;

                // Converts dB to a linear gain applied to both channels; e.g. -6 dB gives about
                // 0.501.
                const float g = powf (10.0f, smoothedDb / 20.0f);
                shapedLeft[(size_t) k] = g * L;
                shapedRight[(size_t) k] = g * R;
            }

            // The mix smoother advances once per sample in its own pass, after all samples are
            // shaped. Each ramped value is turned into dry and wet weights by
            // ShaperParameters::dryWetWeights.
            for (int k = 0; k < n; ++k) // the mix
            {
                ShaperParameters weights;
                weights.wetMix = mix.getNextValue();
                const auto [dry, wet] = weights.dryWetWeights();
                shapedLeft[(size_t) k] = dry * left[k] + wet * shapedLeft[(size_t) k];
                shapedRight[(size_t) k] = dry * right[k] + wet * shapedRight[(size_t) k];
            }

            // Any non-finite result is written back as 0.
            for (int k = 0; k < n; ++k) // the write-back
            {
                const float a = shapedLeft[(size_t) k], b = shapedRight[(size_t) k];
                left[k] = finite (a) ? a : 0.0f;
                right[k] = finite (b) ? b : 0.0f;
            }
        }

    private:
        static ShaperParameters sanitise (ShaperParameters p)
        {
            // Amounts are clamped to -1..1, with a non-finite value becoming 0; the mix is clamped
            // to 0..1, with a non-finite value becoming 1.
            const auto amount = [] (float v)
            { return ! finite (v) ? 0.0f : (v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v)); };
            p.transientAmount = amount (p.transientAmount);
            p.tailAmount = amount (p.tailAmount);
            p.wetMix = ! finite (p.wetMix) ? 1.0f : (p.wetMix > 1.0f ? 1.0f : (p.wetMix < 0.0f ? 0.0f : p.wetMix));
            return p;
        }

        static float follow (float& envelope, float attack, float release, float x)
        {
            float e = finite (envelope) ? envelope : 0.0f;
            float a = std::abs (x);
            a = finite (a) ? a : 0.0f;
            // Attack applies only when the magnitude is strictly above the envelope, so an equal
            // input releases, as the EnvelopeFollower test requires.
            const float c = a > e ? attack : release;
            const float n = (1.0f - c) * a + c * e;
            envelope = finite (n) ? n : 0.0f;
            return envelope;
        }

        static void detect (float fast, float slow, float& transientWeight, float& sustainWeight)
        {
            const float f = std::max (finite (fast) ? fast : 0.0f, 0.0f);
            const float s = std::max (finite (slow) ? slow : 0.0f, 0.0f);
            // The relative excess of fast over slow; the 1e-5 floor keeps the division finite when
            // slow is 0.
            const float r = (f - s) / (s + 0.00001f);
            const float d = std::max (r, 0.0f);
            // d = 0.35 gives a weight of 0.5, and the weight approaches 1 as d grows.
            const float w = d + 0.35f > 0.0f ? d / (d + 0.35f) : 0.0f;
            const auto clamp = [] (float v) { return v > 1.0f ? 1.0f : (v < 0.0f ? 0.0f : v); };
            transientWeight = clamp (w);
            sustainWeight = clamp (1.0f - transientWeight);
        }

        float holdStep (float level, float target)
        {
            level = finite (level) ? level : 0.0f;
            target = finite (target) ? target : 1.0f;
            const float t = target > 1.0f ? 1.0f : (target < 0.0f ? 0.0f : target);
            const float l = std::max (level, 0.0f);
            const float p = finite (heldValue) ? heldValue : t;

            // A falling level restarts the hold at holdSamples and decays the held value by one
            // step, but never below the target.
            if (lastLevel > l)
            {
                holdCounter = holdSamples;
                heldValue = std::max (p * decayCoef, t);
            }
            else if (holdCounter > 0)
            {
                --holdCounter;
                // Each non-falling sample decays once more until the counter reaches 0, and then
                // the target returns. With holdSamples = 240, that is on the 240th sample after
                // the fall.
                heldValue = holdCounter > 0 ? std::max (p * decayCoef, t) : t;
            }
            else
            {
                heldValue = t;
            }

            lastLevel = l;
            heldValue = finite (heldValue) ? heldValue : t;
            return heldValue;
        }

        static float law (float transientWeight, float sustainWeight, float hold, float t, float s)
        {
            // Amounts pass through log(1 + 6|v|) / log(7), which maps 0 to 0 and 1 to 1 and rises
            // steeply near 0.
            const auto shape = [] (float v) { return log1pf (6.0f * std::abs (v)) / log1pf (6.0f); };
            const float sign = t < 0.0f ? -1.0f : 1.0f;
            // The transient term reaches up to ±12 dB with the sign of the amount, scaled by the
            // square of the transient weight.
            const float transientTerm = ((shape (t) * 12.0f) * sign) * (transientWeight * transientWeight);
            // A non-negative tail amount boosts by up to 14 dB times the sustain weight. A
            // negative one cuts by up to 14 dB times hold^0.75.
            const float tailTerm =
                s >= 0.0f ? (shape (s) * 14.0f) * sustainWeight : powf (hold, 0.75f) * -(shape (s) * 14.0f);
            const float sum = tailTerm + transientTerm;
            // The summed gain is clamped to the range -24..+18 dB.
            return sum > 18.0f ? 18.0f : (sum < -24.0f ? -24.0f : sum);
        }

        float smooth (float target)
        {
            float p = currentDb;
            target = finite (target) ? target : p;
            const float last = finite (lastTarget) ? lastTarget : 0.0f;
            p = finite (p) ? p : last;
            const float delta = target - last;

            // The target may move at most maxStepDb away from the previous limited target, e.g.
            // 0.0375 dB per sample at 48 kHz.
            if (delta > maxStepDb)
                target = maxStepDb + last;
            else if (delta < -maxStepDb)
                target = last - maxStepDb;

            lastTarget = target;
            // A rising gain uses the 2 ms attack and a falling gain the 10 ms release, as a
            // one-pole step from the current value.
            const float c = target > p ? gainAttack : gainRelease;
            currentDb = (1.0f - c) * target + c * p;
            return currentDb;
        }

        ShaperParameters stored;
        juce::dsp::IIR::Filter<float> filter;
        float fastAttack = 0, fastRelease = 0, slowAttack = 0, slowRelease = 0;
        float fastEnvelope = 0, slowEnvelope = 0;
        float lastLevel = 0, heldValue = 1, decayCoef = 0;
        int holdCounter = 0, holdSamples = 0;
        float gainAttack = 0, gainRelease = 0, maxStepDb = 0, lastTarget = 0, currentDb = 0;
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> transient, tail, mix;
    };

    /** One host block through the engine and the reference, each in place on its own copy; mono
        hands the left channel over as both sides.
    */
    void runBlock (TransientShaper& engine, StereoSignal& signal, ReferenceShaper& reference, StereoSignal& expected,
                   int start, int length, const ShaperParameters& parameters, bool mono)
    {
        // Parameters are set on both before each block, so any ramp starts on the same sample in
        // each.
        engine.setParameters (parameters);
        reference.setParameters (parameters);

        float* left = signal.left.data() + start;
        float* expectedLeft = expected.left.data() + start;
        // In mono the same pointer is passed as both channels.
        engine.process (left, mono ? left : signal.right.data() + start, length);
        reference.process (expectedLeft, mono ? expectedLeft : expected.right.data() + start, length);
    }

    //==============================================================================
    struct ReferenceCase
    {
        double sampleRate;
        int preparedMaximum, hostBlock;
        bool mono;
    };

    class EngineAgainstReference : public ::testing::TestWithParam<ReferenceCase>
    {
    };

    TEST_P (EngineAgainstReference, SameBitsWithParametersMovingAndBadSamples)
    {
        const auto c = GetParam();
        // Three seconds of drum signal at the case's rate.
        auto signal = makeDrumSignal (static_cast<int> (3.0 * c.sampleRate), c.sampleRate, 7);

        // Bad and extreme samples on either channel.
        juce::Random random (11);

        for (int i = 0; i < 40; ++i)
        {
            // NaN, both infinities, a very large value, a subnormal and an over-range level,
            // placed at 40 random positions on either channel.
            const float bad[] = { std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(),
                                  1.0e30f,
                                  1.0e-41f,
                                  40.0f };
            auto& channel = random.nextBool() ? signal.left : signal.right;
            channel[(size_t) random.nextInt (signal.size())] = bad[random.nextInt (6)];
        }

        // Copying after the bad samples are placed means the mono signal carries those on the
        // left, and loses those that were placed on the right.
        if (c.mono)
            signal.right = signal.left;

        auto expected = signal;

        TransientShaper engine;
        ReferenceShaper reference;
        engine.prepare ({ c.sampleRate, static_cast<juce::uint32> (c.preparedMaximum), 2 });
        reference.prepare (c.sampleRate);

        auto parameters = amounts (0.0f, 0.0f, 1.0f);

        for (int start = 0, block = 0; start < signal.size(); start += c.hostBlock, ++block)
        {
            // Now and then new amounts, some out of range or not numbers, so that ramps start,
            // run across blocks, end inside blocks and meet settled stretches.
            if (random.nextInt (8) == 0)
            {
                // About one pick in 20 is NaN, so the sanitising of amounts is exercised along
                // with in-range and out-of-range values.
                const auto pick = [&] (float lo, float hi) {
                    return random.nextInt (20) == 0 ? std::numeric_limits<float>::quiet_NaN()
                                                    : lo + (hi - lo) * random.nextFloat();
                };
                parameters = amounts (pick (-1.2f, 1.2f), pick (-1.2f, 1.2f), pick (-0.1f, 1.1f));
            }

            // One reset partway through, wherever the ramps happen to be.
            if (block == 60)
            {
                engine.reset();
                reference.reset();
            }

            // The last block is shorter when the signal length is not a multiple of hostBlock.
            runBlock (engine, signal, reference, expected, start, std::min (c.hostBlock, signal.size() - start),
                      parameters, c.mono);
        }

        EXPECT_TRUE (sameBits (signal.left, expected.left));
        EXPECT_TRUE (sameBits (signal.right, expected.right));
    }

    // The cases include host blocks larger than the prepared maximum (1000 over 256, 32 over 1)
    // and a block of 67 that does not divide the signal.
    INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, EngineAgainstReference,
                              ::testing::Values (ReferenceCase { 48000.0, 512, 512, false },
                                                 ReferenceCase { 48000.0, 256, 1000, false },
                                                 ReferenceCase { 44100.0, 64, 67, true },
                                                 ReferenceCase { 96000.0, 4096, 4096, false },
                                                 ReferenceCase { 22050.0, 1, 32, false }));

    //==============================================================================
    // The random schedule above meets a reset during a ramp only by chance; this one does every
    // step on purpose, each on a hit (every 9600 samples at 48 kHz), in host blocks of 64.
    TEST (EngineAgainstReference, SameBitsThroughAFixedScheduleOfRampsResetsAndPreparations)
    {
        constexpr double rate = 48000.0;
        constexpr int hostBlock = 64;

        enum class Step
        {
            newAmounts,
            reset,
            prepareSmaller
        };

        struct Event
        {
            int sample;
            Step step;
            ShaperParameters parameters;
        };

        // Every event sample is a multiple of 64, so each lands on a block start. The follow-up
        // events come 128 to 192 samples after their ramps begin, inside the 384-sample (8 ms)
        // amount ramps at 48 kHz.
        const Event schedule[] {
            { 0, Step::newAmounts, amounts (0.8f, 0.0f, 1.0f) },      // transient ramps alone
            { 9600, Step::newAmounts, amounts (0.8f, -0.7f, 1.0f) },  // tail alone
            { 19200, Step::newAmounts, amounts (0.8f, -0.7f, 0.4f) }, // mix alone
            { 28800, Step::newAmounts, amounts (-0.6f, 0.5f, 0.9f) }, // all three
            { 28992, Step::newAmounts, amounts (0.3f, -0.9f, 0.2f) }, // new targets mid-ramp
            { 38400, Step::newAmounts, amounts (1.0f, -1.0f, 0.6f) }, // all three again, then
            { 38528, Step::reset, {} },                               // reset mid-ramp
            { 48000, Step::newAmounts, amounts (-0.4f, 0.7f, 0.8f) }, // all three again, then
            { 48128, Step::prepareSmaller, {} },                      // re-prepare mid-ramp
            { 48192, Step::newAmounts, amounts (0.5f, -0.5f, 0.3f) }, // and ramp at the new size
        };

        for (const bool mono : { false, true })
        {
            SCOPED_TRACE (mono ? "mono" : "stereo");
            auto signal = makeDrumSignal (57600, rate, 5);

            if (mono)
                signal.right = signal.left;

            auto expected = signal;

            TransientShaper engine;
            ReferenceShaper reference;
            engine.prepare ({ rate, 512, 2 });
            reference.prepare (rate);
            // Default parameters, replaced by the event at sample 0 before the first block runs.
            ShaperParameters parameters;

            for (int start = 0; start < signal.size(); start += hostBlock)
            {
                // Every event whose sample equals this block's start is applied before the block,
                // in schedule order.
                for (const auto& event : schedule)
                {
                    if (event.sample != start)
                        continue;

                    if (event.step == Step::newAmounts)
                    {
                        parameters = event.parameters;
                    }
                    else if (event.step == Step::reset)
                    {
                        engine.reset();
                        reference.reset();
                    }
                    else
                    {
                        // Re-prepares the engine with a 32-sample maximum while the host blocks
                        // stay at 64 samples.
                        engine.prepare ({ rate, 32, 2 });
                        reference.prepare (rate);
                    }
                }

                runBlock (engine, signal, reference, expected, start, std::min (hostBlock, signal.size() - start),
                          parameters, mono);
            }

            EXPECT_TRUE (sameBits (signal.left, expected.left));
            EXPECT_TRUE (sameBits (signal.right, expected.right));
        }
    }
} // namespace
} // namespace solvar
