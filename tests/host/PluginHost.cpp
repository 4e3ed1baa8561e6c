/*
 * Implements the host helpers the tests share: finding the bundle and its library, scanning it
 * once with one process-wide VST3PluginFormat, creating and preparing instances, and finding and
 * setting parameters by name and text. Component state is unwrapped in two layers: the host's
 * binary XML holds the component block base64-encoded under IComponent, and that block is itself
 * binary XML whose children carry id and value attributes. setComponentState rebuilds the outer
 * layer with only the IComponent child.
 */
#include "PluginHost.h"

#include "support/ProcessorCalls.h"

#include <gtest/gtest.h>

namespace solvar::host
{

juce::File bundleFile()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("SOLVAR_VST3_BUNDLE", {});
    // The environment variable, when set and not empty, takes precedence over the path fixed at
    // build time.
    return juce::File (fromEnvironment.isNotEmpty() ? fromEnvironment : juce::String (SOLVAR_VST3_BUNDLE));
}

juce::File moduleFile() { return bundleFile().getChildFile ("Contents/x86_64-linux/Solvar.so"); }

// One format object for the whole process, shared by scanning and instance creation.
static juce::VST3PluginFormat& format()
{
    static juce::VST3PluginFormat vst3;
    return vst3;
}

const juce::PluginDescription& pluginDescription()
{
    // Scanned once; unless the scan finds exactly one type, the description stays empty and every
    // later createInstance fails.
    static const juce::PluginDescription description = []
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format().findAllTypesForFile (found, bundleFile().getFullPathName());
        return found.size() == 1 ? *found[0] : juce::PluginDescription {};
    }();

    return description;
}

std::unique_ptr<juce::AudioPluginInstance> createInstance()
{
    juce::String error;
    // 512 is only the initial block size; createPreparedInstance prepares with its own.
    auto instance = format().createInstanceFromDescription (pluginDescription(), kSampleRate, 512, error);
    EXPECT_NE (instance, nullptr) << "cannot load " << bundleFile().getFullPathName() << ": " << error;
    return instance;
}

std::unique_ptr<juce::AudioPluginInstance> createPreparedInstance (const juce::AudioChannelSet& channels, int blockSize)
{
    auto instance = createInstance();

    if (instance == nullptr)
        return {};

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channels);
    layout.outputBuses.add (channels);
    // A rejected layout fails the test, but the instance is still prepared and returned.
    EXPECT_TRUE (instance->setBusesLayout (layout)) << channels.getDescription();

    instance->prepareToPlay (kSampleRate, blockSize);
    return instance;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (128) == name)
            return parameter;

    ADD_FAILURE() << "the host sees no parameter " << name;
    return nullptr;
}

void setFromText (juce::AudioProcessorParameter& parameter, const juce::String& text)
{
    // The text becomes a normalised value through the parameter's own conversion, then is set as
    // host automation would set it.
    parameter.setValueNotifyingHost (parameter.getValueForText (text));
}

juce::MemoryBlock componentState (juce::AudioPluginInstance& instance)
{
    // JUCE's host keeps the component's and the controller's states base64-encoded in XML.
    const auto hostState = test::savedState (instance);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
    {
        ADD_FAILURE() << "the host's state holds no component state";
        return {};
    }

    juce::MemoryBlock component;
    // The child's text is the base64 block; a malformed one yields whatever fromBase64Encoding
    // leaves.
    component.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());
    return component;
}

void setComponentState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& component)
{
    juce::XmlElement hostState ("VST3PluginState");
    hostState.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (hostState, block);
    // Restores through the same path a host takes when loading a saved project.
    test::restore (instance, block);
}

std::map<juce::String, float> savedValues (juce::AudioPluginInstance& instance)
{
    const auto state = componentState (instance);
    std::map<juce::String, float> values;

    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
        for (auto* child : xml->getChildIterator())
            values[child->getStringAttribute ("id")] = (float) child->getDoubleAttribute ("value");

    return values;
}

} // namespace solvar::host
