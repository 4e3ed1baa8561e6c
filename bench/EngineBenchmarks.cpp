// Throughput of the transient shaping engine at 48 kHz stereo, against a baseline that does only
// the serial work every sample needs (high-pass, two followers, detector, decay-hold, gain
// smoother and one powf), and of the whole processBlock around the engine.
//
// Counters: items_per_second is stereo samples (frames) per second; realtime is seconds of audio
// processed per second.

#include "processor/SolvarAudioProcessor.h"
#include "support/EngineRuns.h"
#include "support/Signals.h"
#include "support/SolvarProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <math.h>
#include <vector>

namespace
{
using namespace solvar;

constexpr double sampleRate = 48000.0;

/** Ten seconds of drum-like hits, handed out in consecutive chunks so the engine sees music-like
    audio rather than the same block again and again.
*/
test::SignalLoop drumLoop()
{
    return test::SignalLoop (test::makeDrumSignal (static_cast<int> (10.0 * sampleRate), sampleRate));
}

struct Settings
{
    float transient, tail, mix;
    bool moving; // new amounts every block, so the ramps never settle
};

const Settings typical { 0.5f, 0.3f, 0.8f, false };
const Settings tailCut { 0.5f, -0.5f, 0.8f, false };
const Settings moving { 0.5f, 0.3f, 0.8f, true };

ShaperParameters parametersFor (const Settings& s, juce::int64 block)
{
    const float wobble = s.moving ? 0.2f * static_cast<float> (block % 2) : 0.0f;
    return test::amounts (s.transient - wobble, s.tail - wobble, s.mix - wobble);
}

void setCounters (benchmark::State& state, int blockSize)
{
    const auto frames = static_cast<double> (state.iterations()) * blockSize;
    state.SetItemsProcessed (static_cast<juce::int64> (frames));
    state.counters["realtime"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}

//==============================================================================
/** The serial work that every sample needs, with nothing around it: the side-chain high-pass,
    both followers, the detector, the decay-hold, the gain smoother and one powf. Its gain target
    is a plain weighted sum of the detector's weights in place of the gain computer. Like the
    engine, it keeps its state in an object and runs a block at a time.
*/
class SerialChain
{
public:
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        filter.prepare (spec);
        fast.setTimes (spec.sampleRate, 0.0012f, 0.03f);
        slow.setTimes (spec.sampleRate, 0.012f, 0.18f);
        hold.prepare (spec.sampleRate);
        smoother.prepare (spec.sampleRate);
    }

    [[gnu::noinline]] void process (float* left, float* right, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float l = left[i], r = right[i];
            const float x = std::abs (l) < std::abs (r) ? std::abs (r) : std::abs (l);
            const float det = std::max (filter.processSample (x), 0.0f);
            const float f = fast.process (det);
            const float s = slow.process (det);
            const auto w = detector.process (f, s);
            const float held = hold.process (s, w.sustainWeight);
            const float db = smoother.process (8.0f * w.transientWeight + 4.0f * held);
            const float g = powf (10.0f, db / 20.0f);
            left[i] = g * l;
            right[i] = g * r;
        }
    }

private:
    SidechainFilter filter;
    EnvelopeFollower fast, slow;
    TransientDetector detector;
    DecayHold hold;
    GainSmoother smoother;
};

void Baseline (benchmark::State& state)
{
    const int blockSize = static_cast<int> (state.range (0));

    SerialChain chain;
    chain.prepare ({ sampleRate, static_cast<juce::uint32> (blockSize), 2 });

    auto source = drumLoop();
    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);

    for (auto _ : state)
    {
        source.fill (left.data(), right.data(), blockSize);
        chain.process (left.data(), right.data(), blockSize);

        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }

    setCounters (state, blockSize);
}

void Engine (benchmark::State& state, Settings settings)
{
    const int blockSize = static_cast<int> (state.range (0));

    TransientShaper engine;
    engine.prepare ({ sampleRate, static_cast<juce::uint32> (blockSize), 2 });

    auto source = drumLoop();
    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    juce::int64 block = 0;

    for (auto _ : state)
    {
        source.fill (left.data(), right.data(), blockSize);
        engine.setParameters (parametersFor (settings, block++));
        engine.process (left.data(), right.data(), blockSize);

        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }

    setCounters (state, blockSize);
}

void ProcessBlock (benchmark::State& state, Settings settings)
{
    const int blockSize = static_cast<int> (state.range (0));

    SolvarAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    test::setPlainValue (processor, ParamIDs::inputTrim, 0.0f);
    test::setPlainValue (processor, ParamIDs::outputTrim, 0.0f);

    auto source = drumLoop();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::int64 block = 0;

    for (auto _ : state)
    {
        const auto p = parametersFor (settings, block++);

        if (settings.moving || block == 1)
        {
            state.PauseTiming();
            test::setPlainValue (processor, ParamIDs::transient, 100.0f * p.transientAmount);
            test::setPlainValue (processor, ParamIDs::tail, 100.0f * p.tailAmount);
            test::setPlainValue (processor, ParamIDs::mix, 100.0f * p.wetMix);
            state.ResumeTiming();
        }

        source.fill (buffer);
        processor.processBlock (buffer, midi);

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    setCounters (state, blockSize);
}

// 65,536 stands for the large blocks that hosts hand over when they render offline.
void blockSizes (benchmark::internal::Benchmark* b) { b->Arg (32)->Arg (512)->Arg (4096)->Arg (65536); }

BENCHMARK (Baseline)->Apply (blockSizes);
BENCHMARK_CAPTURE (Engine, typical, typical)->Apply (blockSizes);
BENCHMARK_CAPTURE (ProcessBlock, typical, typical)->Apply (blockSizes);
BENCHMARK_CAPTURE (Engine, tailCut, tailCut)->Apply (blockSizes);
BENCHMARK_CAPTURE (Engine, moving, moving)->Apply (blockSizes);
} // namespace

int main (int argc, char** argv)
{
    // The processor's parameter tree expects JUCE's message infrastructure, as in a host.
    const juce::ScopedJuceInitialiser_GUI juce;

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
