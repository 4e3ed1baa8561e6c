#include "DecayHold.h"
#include "SampleRate.h"

#include <algorithm>
#include <math.h>

namespace solvar
{

namespace
{
    constexpr float holdMilliseconds = 5.0f;
    constexpr float decaySeconds = 0.06f;
} // namespace

void DecayHold::prepare (double sampleRate) noexcept
{
    const float fs = usableSampleRateFloat (sampleRate);

    // Half away from zero: 220.5 samples at 44.1 kHz become 221. The upper limit only keeps an
    // absurd (infinite) rate from overflowing the conversion.
    holdSamples = static_cast<int> (std::clamp (roundf (fs * holdMilliseconds / 1000.0f), 0.0f, 2.0e9f));
    decayCoef = expf (-1.0f / (fs * decaySeconds));

    reset();
}

void DecayHold::reset() noexcept
{
    lastLevel = 0.0f;
    heldValue = 1.0f;
    holdCounter = 0;
}

} // namespace solvar
