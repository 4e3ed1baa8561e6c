/*
 * Derives the smoother's per-sample coefficients and slew step from the sample rate and starts its
 * state at 0 dB.
 */
#include "GainSmoother.h"
#include "SampleRate.h"

#include <math.h>

namespace solvar
{

namespace
{
    constexpr float attackSeconds = 0.002f;
    constexpr float releaseSeconds = 0.01f;
    constexpr float maxSlewDbPerSecond = 1800.0f;
} // namespace

void GainSmoother::prepare (double sampleRate) noexcept
{
    const float fs = usableSampleRateFloat (sampleRate);

    attackCoef = expf (-1.0f / (fs * attackSeconds));
    releaseCoef = expf (-1.0f / (fs * releaseSeconds));
    lastTarget = 0.0f;
    currentDb = 0.0f;
    // At 48 kHz the limit is 1800 / 48000 = 0.0375 dB per sample.
    maxStepDb = maxSlewDbPerSecond / fs;
}

} // namespace solvar
