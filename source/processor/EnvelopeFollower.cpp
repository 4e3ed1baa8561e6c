/*
 * Turns attack and release times into one-pole coefficients, exp (-1 / (seconds × rate)), and
 * clears the envelope.
 */
#include "EnvelopeFollower.h"
#include "SampleRate.h"

#include <algorithm>
#include <math.h>

namespace solvar
{

namespace
{
    constexpr float minimumSeconds = 1e-6f;
}

void EnvelopeFollower::setTimes (double sampleRate, float attackSeconds, float releaseSeconds) noexcept
{
    const float fs = usableSampleRateFloat (sampleRate);

    // At 48 kHz a 10 ms attack gives exp (-1 / 480), about 0.998.
    attackCoef = expf (-1.0f / (std::max (attackSeconds, minimumSeconds) * fs));
    releaseCoef = expf (-1.0f / (std::max (releaseSeconds, minimumSeconds) * fs));
    envelope = 0.0f;
}

} // namespace solvar
