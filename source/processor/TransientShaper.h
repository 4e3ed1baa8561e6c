#pragma once

#include "ShaperParameters.h"

#include <juce_dsp/juce_dsp.h>

namespace solvar
{

/** The transient shaping engine: runs in place over a stereo (or mono) block. */
class TransientShaper
{
public:
    /** Sets up everything that depends on the sample rate and block size, then resets. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Returns detection and smoothing state to rest; keeps the rate and the parameters. */
    void reset();

    /** Stores the amounts (sanitised) and starts ramps towards them. */
    void setParameters (const ShaperParameters& newParameters);

    /** Shapes numSamples samples of both channels in place; left and right may be the same pointer. */
    void process (float* left, float* right, int numSamples) noexcept;

private:
    ShaperParameters currentParameters;
};

} // namespace solvar
