#pragma once

/*  Running the processor the way a host's audio thread does: block by block, with the five
    parameters moving between blocks. Once the processor and its buffer exist, nothing here
    allocates, locks or calls the system, so it can run where the tests forbid all three.
*/

#include "support/Signals.h"
#include "support/SolvarProcessor.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <ostream>
#include <vector>

namespace solvar::test
{

/** The sample rate the processor runs at here. */
constexpr double hostSampleRate = 48000.0;

/** The largest block the tests hand over: what hosts send when they render offline. */
constexpr int millionSamples = 1 << 20;

/** The five raw values that processBlock reads, moved to random values in their ranges by
    atomic stores alone, which is how a host's automation reaches the audio thread.
*/
class MovingParameters
{
public:
    explicit MovingParameters (SolvarAudioProcessor& processor, juce::int64 seed = 5) : random (seed)
    {
        const std::array<const juce::ParameterID*, numMoving> ids { &ParamIDs::transient, &ParamIDs::tail,
                                                                    &ParamIDs::mix, &ParamIDs::inputTrim,
                                                                    &ParamIDs::outputTrim };

        for (size_t i = 0; i < numMoving; ++i)
        {
            parameters[i] = processor.parameters.getParameter (ids[i]->getParamID());
            rawValues[i] = processor.parameters.getRawParameterValue (ids[i]->getParamID());
        }
    }

    /** Gives every parameter a new random value in its range. */
    void move()
    {
        for (size_t i = 0; i < numMoving; ++i)
            rawValues[i]->store (parameters[i]->convertFrom0to1 (random.nextFloat()));
    }

private:
    static constexpr size_t numMoving = 5;
    std::array<juce::RangedAudioParameter*, numMoving> parameters {};
    std::array<std::atomic<float>*, numMoving> rawValues {};
    juce::Random random;
};

/** How a host drives the processor: its layout, the maximum it prepares for, and the sizes of
    the blocks it then hands over in turn.
*/
struct HostPlan
{
    const char* name;
    bool mono;
    int preparedBlock;
    std::vector<int> blockSizes;
    int numBlocks;
};

/** Shows a plan by its name, in test listings too. */
inline void PrintTo (const HostPlan& plan, std::ostream* os) { *os << plan.name; }

/** Stereo and mono with live sizes (one beyond the prepared maximum), and an offline render in
    blocks of about a million samples.
*/
inline std::vector<HostPlan> hostPlans()
{
    const std::vector<int> liveSizes { 512, 1, 37, 256, 480, 2048, 512, 64 };

    return { { "Stereo", false, 512, liveSizes, 400 },
             { "Mono", true, 512, liveSizes, 400 },
             { "StereoMillionSampleBlocks", false, millionSamples, { millionSamples, 1000, millionSamples - 1 }, 3 } };
}

/** A processor prepared as a plan says, with a buffer for its largest block and drum hits to
    fill it from.
*/
class HostRun
{
public:
    explicit HostRun (const HostPlan& p) : plan (p), source (makeDrumSignal (48000, hostSampleRate))
    {
        if (plan.mono)
            layoutAccepted = useMonoLayout (processor);

        processor.prepareToPlay (hostSampleRate, plan.preparedBlock);
        buffer.setSize (plan.mono ? 1 : 2, *std::max_element (plan.blockSizes.begin(), plan.blockSizes.end()));
    }

    /** Plays the plan's blocks on the calling thread, moving the parameters before each; for every
        block it calls aroundBlock (processNow), which must call processNow() once.
    */
    template <typename AroundBlock>
    void run (AroundBlock&& aroundBlock)
    {
        juce::MidiBuffer midi;

        for (int i = 0; i < plan.numBlocks; ++i)
        {
            const int n = plan.blockSizes[(size_t) i % plan.blockSizes.size()];
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), 0, n);

            parameters.move();
            source.fill (block);
            aroundBlock ([&] { processor.processBlock (block, midi); });
        }
    }

    const HostPlan plan;
    SolvarAudioProcessor processor;
    bool layoutAccepted = true;

private:
    SignalLoop source;
    juce::AudioBuffer<float> buffer;
    MovingParameters parameters { processor };
};

} // namespace solvar::test
