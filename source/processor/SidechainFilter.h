#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace solvar
{

/** Second-order 180 Hz high-pass over the detector signal, with guards against non-finite values. */
class SidechainFilter final
{
public:
    SidechainFilter() = default;

    /** Designs the high-pass for the given sample rate (44100 Hz when not positive) and clears its state. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Filters one sample; a non-finite input counts as 0, a non-finite output clears the state and gives 0. */
    float processSample (float x) noexcept
    {
        if (! std::isfinite (x))
            x = 0.0f;

        const float y = filter.processSample (x);

        if (! std::isfinite (y))
        {
            filter.reset();
            return 0.0f;
        }

        return y;
    }

    /** Clears the filter state; keeps the coefficients. */
    void reset() noexcept;

private:
    juce::dsp::IIR::Filter<float> filter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SidechainFilter)
};

} // namespace solvar
