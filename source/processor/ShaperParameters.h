#pragma once

#include <utility>

namespace solvar
{

/** The engine's parameter block, filled by the processor once per block. */
struct ShaperParameters
{
    float transientAmount = 0.0f; // -1..1
    float tailAmount = 0.0f;      // -1..1
    float wetMix = 1.0f;          // 0..1

    /** Returns (dry, wet) = (1 - wetMix, wetMix), unclamped. */
    std::pair<float, float> dryWetWeights() const noexcept { return { 1.0f - wetMix, wetMix }; }
};

} // namespace solvar
