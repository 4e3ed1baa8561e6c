#pragma once

#include "ShaperParameters.h"

#include <cmath>
#include <math.h>

namespace solvar
{

/** The shaping law: turns the detector's weights and the two amounts into a gain in dB, -24..+18. */
class GainComputer final
{
public:
    /** The amounts after their log curve, scaled to dB: everything of the law that does not change
        from sample to sample while the amounts stand still.
    */
    struct AmountCurves
    {
        float transientDb = 0.0f; // signed, up to ±12
        float tailBoostDb = 0.0f; // up to +14, used when the tail amount is not negative
        float tailCutDb = 0.0f;   // down to -14, used otherwise
        bool cutsTail = false;
    };

    GainComputer() noexcept;

    /** Returns the curves of transientAmount and tailAmount (the other members are not read). */
    AmountCurves makeCurves (const ShaperParameters& amounts) const noexcept
    {
        const float t = amounts.transientAmount;
        const float s = amounts.tailAmount;

        const float tailDb = shape (s) * 14.0f;

        AmountCurves curves;
        curves.transientDb = (shape (t) * 12.0f) * (t < 0.0f ? -1.0f : 1.0f);
        curves.tailBoostDb = tailDb;
        curves.tailCutDb = -tailDb;
        curves.cutsTail = ! (s >= 0.0f);
        return curves;
    }

    /** Returns the gain in dB for one sample from prepared curves. */
    float computeGainDb (float transientWeight, float sustainWeight, float hold,
                         const AmountCurves& curves) const noexcept
    {
        const float transientTerm = curves.transientDb * (transientWeight * transientWeight);
        const float tailTerm =
            curves.cutsTail ? powf (hold, 0.75f) * curves.tailCutDb : curves.tailBoostDb * sustainWeight;
        const float sum = tailTerm + transientTerm;

        // A NaN sum passes both tests; the engine replaces it.
        return sum > 18.0f ? 18.0f : (sum < -24.0f ? -24.0f : sum);
    }

    /** Returns the gain in dB for one sample, reading transientAmount and tailAmount of the amounts. */
    float computeGainDb (float transientWeight, float sustainWeight, float hold,
                         const ShaperParameters& amounts) const noexcept
    {
        return computeGainDb (transientWeight, sustainWeight, hold, makeCurves (amounts));
    }

private:
    // log1pf (6 |v|) / log1pf (6): 0 at 0, 1 at ±1, so that small settings already act audibly.
    float shape (float v) const noexcept { return log1pf (6.0f * std::abs (v)) / logOfSeven; }

    float logOfSeven;
};

} // namespace solvar
