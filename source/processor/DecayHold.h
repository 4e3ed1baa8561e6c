#pragma once

#include <algorithm>
#include <cmath>

namespace solvar
{

/** Follows the sustain weight, but while the level falls (and for a short hold after) lets it sink
    no faster than a 60 ms exponential decay.
*/
class DecayHold final
{
public:
    /** Sets the 5 ms hold and the 60 ms decay for the sample rate (44100 Hz when not positive) and resets. */
    void prepare (double sampleRate) noexcept;

    /** Takes the slow envelope and the sustain weight of one sample; returns the held weight, 0..1. */
    float process (float level, float target) noexcept
    {
        if (! std::isfinite (level))
            level = 0.0f;

        if (! std::isfinite (target))
            target = 1.0f;

        const float t = target > 1.0f ? 1.0f : (target < 0.0f ? 0.0f : target);
        const float l = std::max (level, 0.0f);

        float p = heldValue;

        if (! std::isfinite (p))
            p = t;

        const bool falling = lastLevel > l;
        lastLevel = l;

        if (falling)
        {
            holdCounter = holdSamples;
            heldValue = std::max (p * decayCoef, t);
        }
        else if (holdCounter > 0)
        {
            --holdCounter;
            heldValue = holdCounter > 0 ? std::max (p * decayCoef, t) : t;
        }
        else
        {
            heldValue = t;
        }

        if (! std::isfinite (heldValue))
            heldValue = t;

        return heldValue;
    }

    /** Returns to rest (output 1, no hold pending); keeps the hold length and the decay. */
    void reset() noexcept;

private:
    float lastLevel = 0.0f;
    float heldValue = 1.0f;
    int holdCounter = 0;
    int holdSamples = 0;
    float decayCoef = 0.0f;
};

} // namespace solvar
