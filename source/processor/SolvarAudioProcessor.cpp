#include "SolvarAudioProcessor.h"
#include "SampleRate.h"
#include "StateXml.h"

#include <cmath>

#include "editor/SolvarAudioProcessorEditor.h"

namespace solvar
{

namespace
{
    // Upper bound first, so a NaN passes through to the engine, which sanitises it.
    float limitUpperFirst (float value, float lo, float hi) noexcept
    {
        return value > hi ? hi : (value < lo ? lo : value);
    }

    // Lower bound first; a NaN passes through and decibelsToGain turns it into silence.
    float limitLowerFirst (float value, float lo, float hi) noexcept
    {
        return value < lo ? lo : (value > hi ? hi : value);
    }

    constexpr float maxTrimDb = 12.0f;
    constexpr double trimRampSeconds = 0.02;

    // The trims' Gain::process puts one gain per sample of its block on the stack, and a host's
    // thread may have a small stack while rendering a million samples at once. A piece that the
    // engine takes whole also stays in the cache from the input trim to the output trim.
    constexpr int maxPieceLength = TransientShaper::maxPieceLength;

    // Our own state nests two levels deep. The framework's XML parser recurses once per level, so a
    // corrupted or hostile state nested a few thousand levels deep would overflow the stack of the
    // host's thread; such a state is refused before it is parsed.
    constexpr int maxStateNesting = 1000;

    // The framework reads the value text "nan" as a number and its range clamp lets a NaN through
    // to the parameter; a parameter's value that is not a number counts as 0, as any other
    // non-numeric text. Elements that name no parameter are not ours to rewrite.
    void replaceNaNParameterValues (juce::XmlElement& root, const juce::AudioProcessorValueTreeState& parameters)
    {
        for (auto* child : root.getChildIterator())
            if (parameters.getParameter (child->getStringAttribute ("id")) != nullptr &&
                child->hasAttribute ("value") && std::isnan (child->getDoubleAttribute ("value")))
                child->setAttribute ("value", "0");
    }
} // namespace

float readRawValue (const std::atomic<float>* rawValue, float fallback) noexcept
{
    return rawValue != nullptr ? rawValue->load() : fallback;
}

SolvarAudioProcessor::SolvarAudioProcessor() :
    juce::AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
    parameters (*this, nullptr, juce::Identifier ("Parameters"), createParameterLayout())
{
    transientParam = parameters.getRawParameterValue (ParamIDs::transient.getParamID());
    tailParam = parameters.getRawParameterValue (ParamIDs::tail.getParamID());
    mixParam = parameters.getRawParameterValue (ParamIDs::mix.getParamID());
    inputTrimParam = parameters.getRawParameterValue (ParamIDs::inputTrim.getParamID());
    outputTrimParam = parameters.getRawParameterValue (ParamIDs::outputTrim.getParamID());
}

SolvarAudioProcessor::~SolvarAudioProcessor() = default;

const juce::String SolvarAudioProcessor::getName() const { return "Solvar"; }

void SolvarAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const double rate = usableSampleRate (sampleRate);

    const juce::dsp::ProcessSpec spec { rate,
                                        static_cast<juce::uint32> (juce::jmax (1, maximumExpectedSamplesPerBlock)),
                                        static_cast<juce::uint32> (juce::jmax (2, getTotalNumOutputChannels())) };

    inputGain.prepare (spec);
    outputGain.prepare (spec);

    // The trims are born at gain 0, so on the first preparation this ramp becomes the fade-in
    // from silence; later preparations ramp from the previous target and change nothing audible.
    inputGain.setRampDurationSeconds (trimRampSeconds);
    outputGain.setRampDurationSeconds (trimRampSeconds);
    inputGain.setGainDecibels (0.0f);
    outputGain.setGainDecibels (0.0f);

    engine.prepare (spec);
}

void SolvarAudioProcessor::releaseResources()
{
    engine.reset();
    inputGain.reset();
    outputGain.reset();
}

void SolvarAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = getTotalNumOutputChannels();

    for (int channel = numInputs; channel < numOutputs; ++channel)
        buffer.clear (channel, 0, numSamples);

    if (numOutputs <= 0 || numSamples <= 0)
        return;

    const float transient = readRawValue (transientParam, 0.0f);
    const float tail = readRawValue (tailParam, 0.0f);
    const float mix = readRawValue (mixParam, 100.0f);
    const float inputTrimDb = readRawValue (inputTrimParam, 0.0f);
    const float outputTrimDb = readRawValue (outputTrimParam, 0.0f);

    ShaperParameters shaperParameters;
    shaperParameters.transientAmount = limitUpperFirst (transient * 0.01f, -1.0f, 1.0f);
    shaperParameters.tailAmount = limitUpperFirst (tail * 0.01f, -1.0f, 1.0f);
    shaperParameters.wetMix = limitUpperFirst (mix * 0.01f, 0.0f, 1.0f);

    inputGain.setGainDecibels (limitLowerFirst (inputTrimDb, -maxTrimDb, maxTrimDb));
    outputGain.setGainDecibels (limitLowerFirst (outputTrimDb, -maxTrimDb, maxTrimDb));

    const juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(),
                                              static_cast<size_t> (buffer.getNumChannels()),
                                              static_cast<size_t> (numSamples));

    float* left = buffer.getWritePointer (0);
    float* right = numOutputs > 1 ? buffer.getWritePointer (1) : left;

    engine.setParameters (shaperParameters);

    // Each stage advances its ramps one step per sample, so running the chain piece by piece
    // gives the same bits as running each stage over the whole block.
    for (int start = 0, length = 0; start < numSamples; start += length)
    {
        length = juce::jmin (maxPieceLength, numSamples - start);
        auto piece = block.getSubBlock (static_cast<size_t> (start), static_cast<size_t> (length));
        const juce::dsp::ProcessContextReplacing<float> context (piece);

        inputGain.process (context);
        engine.process (left + start, right + start, length);
        outputGain.process (context);
    }
}

double SolvarAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool SolvarAudioProcessor::acceptsMidi() const { return false; }
bool SolvarAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* SolvarAudioProcessor::createEditor()
{
    return new SolvarAudioProcessorEditor (*this, parameters);
}
bool SolvarAudioProcessor::hasEditor() const { return true; }

int SolvarAudioProcessor::getNumPrograms() { return 1; }
int SolvarAudioProcessor::getCurrentProgram() { return 0; }
void SolvarAudioProcessor::setCurrentProgram (int) {}
const juce::String SolvarAudioProcessor::getProgramName (int) { return "Default"; }
void SolvarAudioProcessor::changeProgramName (int, const juce::String&) {}

void SolvarAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState holds the tree's lock only for the flush and the copy; the XML is built outside it.
    const auto state = parameters.copyState();

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void SolvarAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // As getXmlFromBinary, but the framework's parser never sees a text it cannot take safely.
    const auto xml = parseXmlFromBinary (data, sizeInBytes, maxStateNesting);

    // Compared without regard to case, as hasTagName does, but without its debug assertion on a
    // differently cased tag, which is a state we accept on purpose.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return;

    replaceNaNParameterValues (*xml, parameters);
    parameters.replaceState (juce::ValueTree::fromXml (*xml));
}

bool SolvarAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

} // namespace solvar

/** The framework's plug-in entry: one new processor per instance, owned by the caller. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new solvar::SolvarAudioProcessor(); }
