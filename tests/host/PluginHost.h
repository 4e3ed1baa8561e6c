#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>

namespace solvar::host
{

constexpr double kSampleRate = 48000.0;

/** The built Solvar.vst3 bundle: $SOLVAR_VST3_BUNDLE when set, else the one this build made. */
juce::File bundleFile();

/** The module's shared library inside the bundle. */
juce::File moduleFile();

/** The single plug-in description that JUCE's VST3 format reads from the bundle. */
const juce::PluginDescription& pluginDescription();

/** A new instance, not yet prepared; fails the calling test when none can be made. */
std::unique_ptr<juce::AudioPluginInstance> createInstance();

/** A new instance with the given main layout (input = output), prepared at 48 kHz. */
std::unique_ptr<juce::AudioPluginInstance> createPreparedInstance (const juce::AudioChannelSet& channels,
                                                                   int blockSize);

/** The host's parameter called name, or nullptr. */
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name);

/** Sets a parameter to a plain value through the host's text-to-value conversion. */
void setFromText (juce::AudioProcessorParameter& parameter, const juce::String& text);

/** The component state that the host stores for the instance: the processor's own block
    followed by the framework's bypass trailer. */
juce::MemoryBlock componentState (juce::AudioPluginInstance& instance);

/** Hands the instance a component state as a host restoring a project does (through
    IComponent::setState and the controller's setComponentState). */
void setComponentState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& component);

/** The plain values that the processor holds, read from the XML of its saved state, by ID. */
std::map<juce::String, float> savedValues (juce::AudioPluginInstance& instance);

} // namespace solvar::host
