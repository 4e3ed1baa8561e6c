#pragma once

#include <cmath>

namespace solvar
{

/** One-pole attack/release follower of a signal's magnitude. */
class EnvelopeFollower final
{
public:
    /** Sets the attack and release time constants in seconds (at least 1 µs) and clears the envelope. */
    void setTimes (double sampleRate, float attackSeconds, float releaseSeconds) noexcept;

    /** Follows |x| by one sample and returns the new envelope, never negative and always finite. */
    float process (float x) noexcept
    {
        float e = envelope;

        if (! std::isfinite (e))
            e = 0.0f;

        float a = std::abs (x);

        if (! std::isfinite (a))
            a = 0.0f;

        // Strictly above: an input equal to the envelope releases.
        const float c = a > e ? attackCoef : releaseCoef;
        const float n = (1.0f - c) * a + c * e;

        if (! std::isfinite (n))
        {
            envelope = 0.0f;
            return 0.0f;
        }

        envelope = n;
        return n;
    }

    /** Clears the envelope; keeps the coefficients. */
    void reset() noexcept { envelope = 0.0f; }

private:
    float envelope = 0.0f;
    float attackCoef = 0.0f;
    float releaseCoef = 0.0f;
};

} // namespace solvar
