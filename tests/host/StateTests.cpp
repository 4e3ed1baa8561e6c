/*
 * Checks the component state that the host saves for the plug-in, and restores it into a fresh
 * instance. The first test takes the saved bytes apart: the processor's own block (a magic, a
 * length, the XML and a zero byte), then the framework's trailer with its value tree holding the
 * bypass flag. The second test sets every parameter and the bypass, saves, restores into a second
 * instance and compares values, the displayed text and the bytes. The third test feeds malformed
 * XML states to an instance and expects its values to stay unchanged, while a well-formed state
 * still applies.
 */
#include "PluginHost.h"

#include "support/ProcessorCalls.h"
#include "support/StateBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace solvar::host;
using namespace solvar::test;

namespace
{

// The same string ends the trailer and is also the type of the value tree held in the trailer's
// private data.
constexpr const char* trailerMarker = "JUCEPrivateData";

// The saved component state cut into two parts, at the length that the processor's header
// declares.
struct SplitState
{
    juce::MemoryBlock processorBlock; // what the processor itself wrote
    juce::MemoryBlock trailer;        // what the framework's VST3 client appended
};

// The processor's block states its own length: magic, N, N bytes of XML, a zero byte.
SplitState splitComponentState (const juce::MemoryBlock& state)
{
    // Fewer than 8 bytes cannot hold the 4-byte magic and the 4-byte length, so both parts come
    // back empty.
    if (state.getSize() < 8)
        return {};

    // The XML length is the little-endian 32-bit value at byte offset 4, right after the magic.
    const auto xmlLength = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (state.getData()) + 4);
    // The block is 4 magic bytes, 4 length bytes, the XML and 1 zero byte. A length of 100 gives
    // 109 bytes. jmin keeps a length that runs past the data from reading beyond the state: the
    // whole state becomes the block and the trailer is empty.
    const auto blockSize = juce::jmin (state.getSize(), xmlLength + 9);

    SplitState split;
    split.processorBlock.append (state.getData(), blockSize);
    split.trailer.append (static_cast<const char*> (state.getData()) + blockSize, state.getSize() - blockSize);
    return split;
}

} // namespace

TEST (HostState, SavedComponentStateIsTheProcessorsBlockFollowedByTheBypassTrailer)
{
    auto instance = createPreparedInstance (juce::AudioChannelSet::stereo(), 512);
    ASSERT_NE (instance, nullptr);

    const auto state = componentState (*instance);
    // More than 9 bytes means there is at least one byte of XML after the header and terminator.
    ASSERT_GT (state.getSize(), 9u);

    const auto* bytes = static_cast<const char*> (state.getData());
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");

    const auto split = splitComponentState (state);
    // The split took its size from this same length field, so this agrees with the field unless
    // jmin cut the block to the size of a shorter state.
    const auto xmlLength = split.processorBlock.getSize() - 9;
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), xmlLength);
    // The byte after the XML must be the zero that ends the processor's block.
    EXPECT_EQ (bytes[8 + xmlLength], 0);

    const juce::String xmlText (juce::CharPointer_UTF8 (bytes + 8), xmlLength);
    // A UTF-8 byte count equal to the declared length shows that the whole length was read as text
    // and none of it was lost in decoding.
    EXPECT_EQ ((size_t) xmlText.getNumBytesAsUTF8(), xmlLength);
    EXPECT_TRUE (xmlText.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters>"));
    // The XML must be a single line, with neither carriage returns nor line feeds.
    EXPECT_FALSE (xmlText.containsAnyOf ("\r\n"));

    const auto xml = juce::parseXML (xmlText);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Parameters");

    juce::StringArray ids;

    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        ids.add (child->getStringAttribute ("id"));
    }

    // StringArray equality depends on order, so the PARAM children must appear sorted by id.
    EXPECT_EQ (ids, juce::StringArray ({ "input_trim", "mix", "output_trim", "tail", "transient" }));

    // The trailer: a zero int64, the private data (a value tree holding the bypass state), its
    // size as an int64, and the marker closing the whole state.
    const auto& trailer = split.trailer;
    const auto markerLength = std::strlen (trailerMarker);
    // Strictly greater than the two 8-byte integers plus the marker, so the private data has at
    // least one byte.
    ASSERT_GT (trailer.getSize(), 16 + markerLength);

    const auto* tail = static_cast<const char*> (trailer.getData());
    EXPECT_EQ (juce::String (tail + trailer.getSize() - markerLength, markerLength), trailerMarker);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt64 (tail), 0);

    // The private data's size is the int64 just before the marker. For example, a 100-byte trailer
    // with the 15-character marker puts the size at offset 77.
    const auto privateSize = (size_t) juce::ByteOrder::littleEndianInt64 (tail + trailer.getSize() - markerLength - 8);
    // For that 100-byte trailer, the private data must be 100 − 16 − 15 = 69 bytes long, filling
    // everything between the two int64 fields.
    ASSERT_EQ (privateSize, trailer.getSize() - 16 - markerLength);

    const auto privateData = juce::ValueTree::readFromData (tail + 8, privateSize);
    EXPECT_TRUE (privateData.hasType (trailerMarker));
    // The fallback is true, so a missing Bypass property fails this check just as a set one does.
    // A freshly prepared instance must have bypass off.
    EXPECT_FALSE ((bool) privateData.getProperty ("Bypass", true));
}

TEST (HostState, RoundTripThroughTheHostRestoresEveryValueAndTheBypassInANewInstance)
{
    auto source = createPreparedInstance (juce::AudioChannelSet::stereo(), 512);
    ASSERT_NE (source, nullptr);

    struct Setting
    {
        const char* name;
        const char* typed;
        const char* shown;
    };
    // "typed" is what the user enters and "shown" is what the parameter displays afterwards.
    // Output Trim entered as "12 dB" displays as "12.0 dB".
    const Setting settings[] {
        { "Transient", "37.5", "37.5" },        { "Tail", "-35.5", "-35.5" },          { "Mix", "33.3 %", "33.3 %" },
        { "Input Trim", "-3.5 dB", "-3.5 dB" }, { "Output Trim", "12 dB", "12.0 dB" },
    };

    // A parameter name that findParameter cannot resolve is skipped here, but the checks on the
    // restored values below still catch it.
    for (const auto& setting : settings)
        if (auto* parameter = findParameter (*source, setting.name))
            setFromText (*parameter, setting.typed);

    // Bypass is switched on so that the restore must carry it through the trailer.
    source->getBypassParameter()->setValueNotifyingHost (1.0f);

    const auto saved = savedState (*source);
    // Captured before the restore, so the byte comparison at the end is against the source
    // instance's own state.
    const auto sourceComponent = componentState (*source);

    auto restored = createPreparedInstance (juce::AudioChannelSet::stereo(), 512);
    ASSERT_NE (restored, nullptr);
    restore (*restored, saved);

    const std::map<juce::String, float> expected {
        { "transient", 37.5f }, { "tail", -35.5f }, { "mix", 33.3f }, { "input_trim", -3.5f }, { "output_trim", 12.0f },
    };
    const auto values = savedValues (*restored);
    // Exactly five values: any extra or missing parameter fails before the per-id checks.
    ASSERT_EQ (values.size(), expected.size());

    for (const auto& [id, value] : expected)
        EXPECT_FLOAT_EQ (values.at (id), value) << id;

    // What a host shows after the restore: the controller's values follow the component's.
    for (const auto& setting : settings)
    {
        if (auto* parameter = findParameter (*restored, setting.name))
        {
            EXPECT_EQ (parameter->getCurrentValueAsText(), setting.shown) << setting.name;
        }
    }

    EXPECT_FLOAT_EQ (restored->getBypassParameter()->getValue(), 1.0f);

    // Byte for byte the same component state, trailer included.
    EXPECT_EQ (componentState (*restored), sourceComponent);
}

TEST (HostState, HostileProjectStatesAreRefusedAndAGoodOneStillRestores)
{
    auto instance = createPreparedInstance (juce::AudioChannelSet::stereo(), 512);
    ASSERT_NE (instance, nullptr);

    if (auto* mix = findParameter (*instance, "Mix"))
        setFromText (*mix, "40 %");

    // The values set through Mix are the baseline that every refused state has to leave untouched.
    const auto before = savedValues (*instance);
    ASSERT_FLOAT_EQ (before.at ("mix"), 40.0f);

    const std::string good = R"(<Parameters><PARAM id="mix" value="50"/>)";
    // The well-formed start is missing its closing tag, so each case appends its own malformed
    // ending after it.
    const std::string hostile[] = {
        // Nested 200,000 levels deep behind close markup in quoted values: deep enough for the
        // parser's recursion to overflow even an 8 MiB stack.
        good + repeated (R"(<a v="/></a>">)", 200000) + repeated ("</a>", 200000) + "</Parameters>",
        // An entity whose expansion calls itself.
        R"(<!DOCTYPE Parameters [<!ENTITY a "&xa;">]>)" + good + "&a;</Parameters>",
        // An instruction before character data, which the parser would read for ever.
        good + "<?pi?>text</Parameters>",
    };

    for (const auto& text : hostile)
    {
        setComponentState (*instance, stateBlock (text));
        // Only the first 80 characters are printed, because the nested case runs to millions of
        // characters.
        EXPECT_EQ (savedValues (*instance), before) << text.substr (0, 80);
    }

    // Closing the good start gives a valid state. Applying it after the refusals shows that the
    // instance still accepts states and changes Mix from 40 to 50.
    setComponentState (*instance, stateBlock (good + "</Parameters>"));
    EXPECT_FLOAT_EQ (savedValues (*instance).at ("mix"), 50.0f);
}
