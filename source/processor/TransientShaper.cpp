#include "TransientShaper.h"

namespace solvar
{

void TransientShaper::prepare (const juce::dsp::ProcessSpec&) { reset(); }

void TransientShaper::reset() {}

void TransientShaper::setParameters (const ShaperParameters& newParameters) { currentParameters = newParameters; }

void TransientShaper::process (float*, float*, int) noexcept {}

} // namespace solvar
