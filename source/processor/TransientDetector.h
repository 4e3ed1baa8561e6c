#pragma once

#include <algorithm>
#include <cmath>

namespace solvar
{

/** The detector's verdict for one sample: two weights in 0..1 that sum to 1. */
struct TransientWeights
{
    float transientWeight = 0.0f;
    float sustainWeight = 1.0f;
};

/** Weighs transient against sustain from a fast and a slow envelope; holds no state. */
class TransientDetector final
{
public:
    /** Returns the weights; a negative or non-finite envelope counts as 0. */
    TransientWeights process (float fastEnvelope, float slowEnvelope) const noexcept
    {
        if (! std::isfinite (fastEnvelope))
            fastEnvelope = 0.0f;

        if (! std::isfinite (slowEnvelope))
            slowEnvelope = 0.0f;

        const float f = std::max (fastEnvelope, 0.0f);
        const float s = std::max (slowEnvelope, 0.0f);

        // The small floor keeps the ratio finite in silence; 0.35 is the excess that gives weight 0.5.
        const float r = (f - s) / (s + 0.00001f);
        const float d = std::max (r, 0.0f);
        const float w = d + 0.35f > 0.0f ? d / (d + 0.35f) : 0.0f;

        TransientWeights weights;
        weights.transientWeight = clampUnit (w);
        weights.sustainWeight = clampUnit (1.0f - weights.transientWeight);
        return weights;
    }

private:
    static float clampUnit (float v) noexcept { return v > 1.0f ? 1.0f : (v < 0.0f ? 0.0f : v); }
};

} // namespace solvar
