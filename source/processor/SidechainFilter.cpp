#include "SidechainFilter.h"
#include "SampleRate.h"

namespace solvar
{

namespace
{
    constexpr float cutoffHz = 180.0f;
}

void SidechainFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    const double sampleRate = usableSampleRate (spec.sampleRate);

    filter.reset();
    filter.coefficients = juce::dsp::IIR::Coefficients<float>::makeHighPass (sampleRate, cutoffHz);

    // The new coefficients are second order; this reset sizes the state for them and zeroes it.
    filter.reset();
}

void SidechainFilter::reset() noexcept { filter.reset(); }

} // namespace solvar
