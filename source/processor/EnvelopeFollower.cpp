#include "EnvelopeFollower.h"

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
    float fs = static_cast<float> (sampleRate);

    if (! (fs > 0.0f))
        fs = 44100.0f;

    attackCoef = expf (-1.0f / (std::max (attackSeconds, minimumSeconds) * fs));
    releaseCoef = expf (-1.0f / (std::max (releaseSeconds, minimumSeconds) * fs));
    envelope = 0.0f;
}

} // namespace solvar
