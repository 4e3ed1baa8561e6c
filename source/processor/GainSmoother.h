#pragma once

#include <cmath>

namespace solvar
{

/** Slew-limits the computed gain (1800 dB/s) and smooths it: 2 ms rising, 10 ms falling. */
class GainSmoother final
{
public:
    /** Sets the coefficients and the slew limit for the sample rate (44100 Hz when not positive); state to 0 dB. */
    void prepare (double sampleRate) noexcept;

    /** Takes one sample's target in dB and returns the smoothed gain in dB (not checked for finiteness). */
    float process (float targetDb) noexcept
    {
        float p = currentDb;

        if (! std::isfinite (targetDb))
            targetDb = p;

        float last = lastTarget;

        if (! std::isfinite (last))
            last = 0.0f;

        if (! std::isfinite (p))
            p = last;

        const float delta = targetDb - last;

        if (delta > maxStepDb)
            targetDb = maxStepDb + last;
        else if (delta < -maxStepDb)
            targetDb = last - maxStepDb;

        lastTarget = targetDb;

        // Strictly above: a steady gain uses the slower coefficient.
        const float c = targetDb > p ? attackCoef : releaseCoef;
        currentDb = (1.0f - c) * targetDb + c * p;
        return currentDb;
    }

    /** Sets the state (target and output) to a gain in dB; keeps the coefficients and the slew limit. */
    void reset (float valueDb) noexcept
    {
        lastTarget = valueDb;
        currentDb = valueDb;
    }

private:
    float lastTarget = 0.0f;
    float currentDb = 0.0f;
    float attackCoef = 0.0f;
    float releaseCoef = 0.0f;
    float maxStepDb = 0.0f;
};

} // namespace solvar
