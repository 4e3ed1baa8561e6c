/*
 * Shapes transients in a stereo signal in place. The louder channel's magnitude passes through a
 * sidechain filter into fast and slow envelope followers, and the detector weighs transient
 * against sustain from them. A gain computer turns those weights, a decay hold and the ramped
 * amounts into a decibel gain, which is smoothed, converted and applied to both channels. The
 * shaped signal is then blended with the dry input by a ramped wet mix. prepare sizes the work
 * buffers and ends in reset, which snaps every ramp to the current parameters, while setParameters
 * only moves the ramp targets.
 */
#include "TransientShaper.h"
#include "SampleRate.h"

#include <algorithm>
#include <cmath>
#include <math.h>

namespace solvar
{

namespace
{
    // The fast follower's attack is ten times quicker than the slow one's, so an onset lifts fast
    // above slow, and the detector's transient weight grows with that excess.
    constexpr float fastAttackSeconds = 0.0012f;
    constexpr float fastReleaseSeconds = 0.03f;
    constexpr float slowAttackSeconds = 0.012f;
    constexpr float slowReleaseSeconds = 0.18f;

    // Single-precision constants on purpose: widened to double they give the ramp lengths
    // floor (sr * 0.00800000037997961) and floor (sr * 0.014999999664723873), 384 and 719 at 48 kHz.
    constexpr float amountRampSeconds = 0.008f;
    constexpr float mixRampSeconds = 0.015f;

    // This is applied to each stage's output and to every written sample, so a NaN or an infinity
    // comes out as 0 instead of spreading.
    float finiteOrZero (float v) noexcept { return std::isfinite (v) ? v : 0.0f; }

    // Clamps an amount to -1..1 and reads a non-finite value as 0: 1.7 becomes 1 and NaN becomes
    // 0.
    float sanitisedAmount (float v) noexcept
    {
        if (! std::isfinite (v))
            return 0.0f;

        return v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v);
    }

    ShaperParameters sanitised (ShaperParameters p) noexcept
    {
        p.transientAmount = sanitisedAmount (p.transientAmount);
        p.tailAmount = sanitisedAmount (p.tailAmount);

        // A non-finite mix falls back to 1, unlike the amounts. A finite mix is clamped to 0..1,
        // so 1.3 becomes 1.
        if (! std::isfinite (p.wetMix))
            p.wetMix = 1.0f;
        else
            p.wetMix = p.wetMix > 1.0f ? 1.0f : (p.wetMix < 0.0f ? 0.0f : p.wetMix);

        return p;
    }
} // namespace

void TransientShaper::prepare (const juce::dsp::ProcessSpec& spec)
{
    const double sampleRate = usableSampleRate (spec.sampleRate);
    // A zero block size or channel count from the host becomes 1, so the filter is never prepared
    // with zero channels or a zero block size.
    const auto maxBlock = std::max (spec.maximumBlockSize, static_cast<juce::uint32> (1));
    const auto numChannels = std::max (spec.numChannels, static_cast<juce::uint32> (1));

    sidechainFilter.prepare ({ sampleRate, maxBlock, numChannels });
    fastFollower.setTimes (sampleRate, fastAttackSeconds, fastReleaseSeconds);
    slowFollower.setTimes (sampleRate, slowAttackSeconds, slowReleaseSeconds);
    decayHold.prepare (sampleRate);
    gainSmoother.prepare (sampleRate);

    transientSmoothed.reset (sampleRate, amountRampSeconds);
    tailSmoothed.reset (sampleRate, amountRampSeconds);
    mixSmoothed.reset (sampleRate, mixRampSeconds);

    // A host may promise blocks of a million samples; work buffers that long would push every
    // piece out of the cache, so the engine works in pieces no longer than maxPieceLength.
    const auto workLength = std::min (maxBlock, static_cast<juce::uint32> (maxPieceLength));
    // assign zero-fills the buffers. process treats an empty left buffer as the sign that prepare
    // has not run yet.
    workLeft.assign (workLength, 0.0f);
    workRight.assign (workLength, 0.0f);

    // Clears the filter, followers, hold and gain smoother for the new rate, and snaps the ramps
    // to the current parameters.
    reset();
}

void TransientShaper::reset() noexcept
{
    // Sanitising a value that is already sanitised leaves it unchanged, so repeated resets do not
    // drift.
    currentParameters = sanitised (currentParameters);

    sidechainFilter.reset();
    fastFollower.reset();
    slowFollower.reset();
    decayHold.reset();
    // 0 dB is the value that shapeGain turns into a gain of 1, because 10^(0/20) = 1.
    gainSmoother.reset (0.0f);

    // After a reset nothing ramps: current and target both jump to the sanitised values.
    transientSmoothed.setCurrentAndTargetValue (currentParameters.transientAmount);
    tailSmoothed.setCurrentAndTargetValue (currentParameters.tailAmount);
    mixSmoothed.setCurrentAndTargetValue (currentParameters.wetMix);
}

void TransientShaper::setParameters (const ShaperParameters& newParameters) noexcept
{
    // Only the targets move here. The amounts reach them over 384 samples and the mix over 719
    // samples at 48 kHz, during processing.
    currentParameters = sanitised (newParameters);

    transientSmoothed.setTargetValue (currentParameters.transientAmount);
    tailSmoothed.setTargetValue (currentParameters.tailAmount);
    mixSmoothed.setTargetValue (currentParameters.wetMix);
}

void TransientShaper::process (float* left, float* right, int numSamples) noexcept
{
    // Null channels, a non-positive count or an unprepared engine leave the audio untouched.
    if (left == nullptr || right == nullptr || numSamples <= 0 || workLeft.empty())
        return;

    const auto maxPiece = static_cast<int> (workLeft.size());

    // With work buffers of 2048, a block of 5000 samples runs as pieces of 2048, 2048 and 904.
    // Smoother and follower state carries on across the pieces.
    for (int start = 0, length = 0; start < numSamples; start += length)
    {
        length = std::min (maxPiece, numSamples - start);
        processPiece (left, right, start, length);
    }
}

// Advances the filter, followers, hold and gain smoother by one step, so it must be called exactly
// once per sample, in order.
float TransientShaper::shapeGain (float inLeft, float inRight, const GainComputer::AmountCurves& curves) noexcept
{
    const float magnitudeLeft = std::abs (inLeft);
    const float magnitudeRight = std::abs (inRight);

    // A non-finite left sample always wins here, and the filter then sees 0 for it.
    const float x = magnitudeLeft < magnitudeRight ? magnitudeRight : magnitudeLeft;
    // Negative filter output is cut to 0, so the followers only ever see non-negative levels.
    const float detectorSignal = std::max (sidechainFilter.processSample (x), 0.0f);

    // Non-finite follower outputs are read as 0 from here on; the followers' own state is not
    // touched.
    const float fast = finiteOrZero (fastFollower.process (detectorSignal));
    const float slow = finiteOrZero (slowFollower.process (detectorSignal));

    const auto weights = detector.process (fast, slow);
    // The hold is fed the slow envelope together with the sustain weight.
    const float hold = decayHold.process (slow, weights.sustainWeight);

    const float gainDb =
        finiteOrZero (gainComputer.computeGainDb (weights.transientWeight, weights.sustainWeight, hold, curves));
    const float smoothedDb = finiteOrZero (gainSmoother.process (gainDb));

    // Converts decibels to a linear factor: -6 dB gives about 0.501 and +6 dB about 1.995.
    return powf (10.0f, smoothedDb / 20.0f);
}

void TransientShaper::processPiece (float* left, float* right, int start, int length) noexcept
{
    // The shaped samples go to the work buffers rather than being written in place, because the
    // mix below still needs the dry input held in left and right.
    float* const shapedLeft = workLeft.data();
    float* const shapedRight = workRight.data();
    const float* const inLeft = left + start;
    const float* const inRight = right + start;

    // The shaped signal. While an amount ramps, its curve changes every sample; once both ramps
    // are over, getNextValue would only return the targets, so the curves are computed once.
    int i = 0;

    // Curves are computed per sample only while either amount is still ramping. The loop stops at
    // the first sample where both ramps have finished, and the rest of the piece takes the
    // fixed-curve path.
    for (; i < length && (transientSmoothed.isSmoothing() || tailSmoothed.isSmoothing()); ++i)
    {
        // Copying the current parameters keeps every other setting and swaps in the ramped
        // amounts.
        auto amounts = currentParameters;
        amounts.transientAmount = transientSmoothed.getNextValue();
        amounts.tailAmount = tailSmoothed.getNextValue();

        const float gain = shapeGain (inLeft[i], inRight[i], gainComputer.makeCurves (amounts));
        shapedLeft[i] = gain * inLeft[i];
        shapedRight[i] = gain * inRight[i];
    }

    if (i < length)
    {
        auto amounts = currentParameters;
        // Once smoothing has ended, getNextValue would return exactly the target, so this path
        // matches the per-sample one.
        amounts.transientAmount = transientSmoothed.getTargetValue();
        amounts.tailAmount = tailSmoothed.getTargetValue();
        const auto curves = gainComputer.makeCurves (amounts);

        for (; i < length; ++i)
        {
            const float gain = shapeGain (inLeft[i], inRight[i], curves);
            shapedLeft[i] = gain * inLeft[i];
            shapedRight[i] = gain * inRight[i];
        }
    }

    // The mix and the write-back, fused: each output sample reads only its own input samples.
    const auto mixAndWrite = [&] (int index, float dry, float wet)
    {
        // Each output reads only inLeft[index] and inRight[index] and then overwrites those same
        // samples. Writing in place therefore never clobbers input that is still to be read.
        const float mixedLeft = dry * inLeft[index] + wet * shapedLeft[index];
        const float mixedRight = dry * inRight[index] + wet * shapedRight[index];
        left[start + index] = finiteOrZero (mixedLeft);
        right[start + index] = finiteOrZero (mixedRight);
    };

    i = 0;

    // While the mix ramps, the dry and wet weights are recomputed for every sample. After the ramp
    // ends, one pair of weights serves the rest of the piece.
    for (; i < length && mixSmoothed.isSmoothing(); ++i)
    {
        // A fresh ShaperParameters serves only to reach dryWetWeights for this one mix value.
        ShaperParameters mixOnly;
        mixOnly.wetMix = mixSmoothed.getNextValue();
        const auto [dry, wet] = mixOnly.dryWetWeights();
        mixAndWrite (i, dry, wet);
    }

    if (i < length)
    {
        ShaperParameters mixOnly;
        mixOnly.wetMix = mixSmoothed.getTargetValue();
        const auto [dry, wet] = mixOnly.dryWetWeights();

        for (; i < length; ++i)
            mixAndWrite (i, dry, wet);
    }
}

} // namespace solvar
