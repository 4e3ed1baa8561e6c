#pragma once

#include "DecayHold.h"
#include "EnvelopeFollower.h"
#include "GainComputer.h"
#include "GainSmoother.h"
#include "ShaperParameters.h"
#include "SidechainFilter.h"
#include "TransientDetector.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace solvar
{

/** The transient shaping engine: runs in place over a stereo (or mono) block. */
class TransientShaper final
{
public:
    /** The longest piece of a block worked on at once, in samples; it bounds the work buffers. */
    static constexpr int maxPieceLength = 2048;

    TransientShaper() = default;

    /** Sets up everything that depends on the sample rate and block size, then resets. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Returns detection and smoothing state to rest; keeps the rate and the parameters. */
    void reset() noexcept;

    /** Stores the amounts (sanitised) and starts ramps towards them. */
    void setParameters (const ShaperParameters& newParameters) noexcept;

    /** Shapes numSamples samples of both channels in place; left and right may be the same pointer. */
    void process (float* left, float* right, int numSamples) noexcept;

private:
    void processPiece (float* left, float* right, int start, int length) noexcept;
    float shapeGain (float inLeft, float inRight, const GainComputer::AmountCurves& curves) noexcept;

    ShaperParameters currentParameters;

    SidechainFilter sidechainFilter;
    EnvelopeFollower fastFollower;
    EnvelopeFollower slowFollower;
    TransientDetector detector;
    DecayHold decayHold;
    GainComputer gainComputer;
    GainSmoother gainSmoother;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> transientSmoothed;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> tailSmoothed;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mixSmoothed;

    std::vector<float> workLeft;
    std::vector<float> workRight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransientShaper)
};

} // namespace solvar
