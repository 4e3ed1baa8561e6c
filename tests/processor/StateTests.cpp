/*
 * Checks how the processor saves its parameters to a state block and reads them back. A saved
 * block is an 8-byte header (four magic bytes, then the text's length as a little-endian 32-bit
 * number), the XML text, and one zero byte. Saving writes every parameter under a Parameters root
 * and keeps any content it does not use. Restoring refuses damaged blocks without touching
 * anything, matches the root tag without regard to case, and snaps each value to its parameter's
 * grid and range. Missing values fall back to the defaults, and only direct children with a known
 * id are read.
 */
#include "support/Bits.h"
#include "support/CaseName.h"
#include "support/SolvarProcessor.h"
#include "support/StateBlock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace solvar;
using namespace solvar::test;

namespace
{
// Plain values in the order transient, tail, mix, input_trim, output_trim, as the saved-values
// test shows; only mix has a default away from zero.
const PlainValues defaults { 0.0f, 0.0f, 100.0f, 0.0f, 0.0f };

// Values a restore would visibly change.
const PlainValues& before = valuesAwayFromDefaults;

// A save writes this declaration, then one space, then the root element.
const juce::String declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// Children are in id-text order, the order a fresh save writes them.
const juce::String defaultDocument = R"(<Parameters>)"
                                     R"(<PARAM id="input_trim" value="0.0"/>)"
                                     R"(<PARAM id="mix" value="100.0"/>)"
                                     R"(<PARAM id="output_trim" value="0.0"/>)"
                                     R"(<PARAM id="tail" value="0.0"/>)"
                                     R"(<PARAM id="transient" value="0.0"/>)"
                                     R"(</Parameters>)";

// All five set away from both `defaults` and `before`.
const juce::String fullDocument = R"(<Parameters>)"
                                  R"(<PARAM id="transient" value="11.0"/>)"
                                  R"(<PARAM id="tail" value="-22.0"/>)"
                                  R"(<PARAM id="mix" value="33.0"/>)"
                                  R"(<PARAM id="input_trim" value="4.0"/>)"
                                  R"(<PARAM id="output_trim" value="-5.0"/>)"
                                  R"(</Parameters>)";

// EXPECT_FLOAT_EQ allows a few units in the last place, so snapped values like 33.3 compare
// without exact decimal forms; a failure names the parameter.
void expectValues (SolvarAudioProcessor& processor, const PlainValues& expected)
{
    const auto actual = plainValues (processor);

    for (int i = 0; i < numParameters; ++i)
        EXPECT_FLOAT_EQ (actual[(size_t) i], expected[(size_t) i]) << floatParameter (processor, i).paramID;
}

// Goes through JUCE's own binary reader, so the test also shows that the block format is the one
// JUCE reads; a block it cannot read gives a null pointer.
std::unique_ptr<juce::XmlElement> savedXml (SolvarAudioProcessor& processor)
{
    const auto block = savedState (processor);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

// Takes the block by value, so the caller's block keeps its length field; only the length field
// changes, while the text and the final zero stay in place.
juce::MemoryBlock withLengthField (juce::MemoryBlock block, juce::uint32 length)
{
    putLengthField (block, length);
    return block;
}
} // namespace

//==============================================================================
TEST (StateSave, DefaultStateHasTheDocumentedBytes)
{
    SolvarAudioProcessor processor;
    const auto block = savedState (processor);

    const std::string expectedText = (declaration + " " + defaultDocument).toStdString();
    // Eight header bytes, the text, and one trailing zero byte: a 300-byte text makes a 309-byte
    // block.
    ASSERT_EQ (block.getSize(), 8 + expectedText.size() + 1);

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    const std::vector<int> header (bytes, bytes + 8);
    const auto n = (int) expectedText.size();
    // The length is stored least significant byte first: for n = 300 the last four bytes read
    // 0x2c, 0x01, 0x00, 0x00.
    EXPECT_EQ (header, (std::vector<int> { 0x56, 0x43, 0x32, 0x21, n & 0xff, (n >> 8) & 0xff, (n >> 16) & 0xff,
                                           (n >> 24) & 0xff }));
    // The length field counts the text alone, never the trailing zero, so it is always the block
    // size less 9.
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);

    EXPECT_EQ (std::string (reinterpret_cast<const char*> (bytes + 8), expectedText.size()), expectedText);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
}

TEST (StateSave, ReplacesWhateverTheBlockHeld)
{
    SolvarAudioProcessor processor;
    const auto expected = savedState (processor);

    // A larger block full of 0xab shows that the save sets both the size and the content, leaving
    // none of the old bytes at the end.
    juce::MemoryBlock block (4096);
    block.fillWith (0xab);
    processor.getStateInformation (block);
    EXPECT_EQ (block, expected);
}

TEST (StateSave, WritesTheCurrentValues)
{
    SolvarAudioProcessor processor;
    setPlainValues (processor, { -37.5f, 12.5f, 50.0f, -6.0f, 12.0f });

    EXPECT_EQ (savedXmlText (processor), declaration + " " +
                                             R"(<Parameters>)"
                                             R"(<PARAM id="input_trim" value="-6.0"/>)"
                                             R"(<PARAM id="mix" value="50.0"/>)"
                                             R"(<PARAM id="output_trim" value="12.0"/>)"
                                             R"(<PARAM id="tail" value="12.5"/>)"
                                             R"(<PARAM id="transient" value="-37.5"/>)"
                                             R"(</Parameters>)");
}

TEST (StateRestore, RoundTripIntoANewInstance)
{
    SolvarAudioProcessor source;
    // Values between whole numbers and close to the range ends test that precision survives the
    // text form; sameBits demands identical bits, not just near values.
    setPlainValues (source, { -37.4f, 99.9f, 33.3f, -11.9f, 0.1f });
    const auto block = savedState (source);

    SolvarAudioProcessor destination;
    restore (destination, block);

    EXPECT_TRUE (sameBits (plainValues (destination), plainValues (source)));
    // Saving the restored instance must give back exactly the same bytes, so nothing is added or
    // reordered on the way.
    EXPECT_EQ (savedState (destination), block);
}

//==============================================================================
namespace
{
struct RejectedCase
{
    const char* name;
    std::function<juce::MemoryBlock()> make;
    // With a cut, the block's last bytes remain behind the pointer while the reported size leaves
    // them out.
    int sizeCut = 0; // bytes withheld from the end of the block
};

class StateRejected : public ::testing::TestWithParam<RejectedCase>
{
};
} // namespace

TEST_P (StateRejected, ChangesNoParameter)
{
    const auto& c = GetParam();
    SolvarAudioProcessor processor;
    setPlainValues (processor, before);
    const auto treeBefore = processor.parameters.copyState().toXmlString();

    const auto block = c.make();
    const auto size = block.getSize() - (size_t) c.sizeCut;

    // Exactly the bytes the size covers, so that the sanitizers see a read past them; then the same
    // size with the withheld bytes still behind it, where such a read would restore the state.
    restore (processor, exactBytes (block.getData(), size));
    // The original block, so any read past the size would find the withheld bytes and could
    // restore the full document.
    processor.setStateInformation (block.getData(), (int) size);

    // A refused restore must leave the values and the tree exactly as they were, including unused
    // content.
    EXPECT_TRUE (sameBits (plainValues (processor), before));
    EXPECT_EQ (processor.parameters.copyState().toXmlString(), treeBefore);
}

// Each case breaks one thing: the size, the header or the document. A blocked restore must change
// nothing.
INSTANTIATE_TEST_SUITE_P (
    Table, StateRejected,
    ::testing::Values (
        // Sizes of 8 bytes or fewer, even with a good block behind the pointer.
        RejectedCase { "EightBytes", [] { return stateBlock (fullDocument); },
                       (int) stateBlock (fullDocument).getSize() - 8 },
        RejectedCase { "FourBytes", [] { return stateBlock (fullDocument); },
                       (int) stateBlock (fullDocument).getSize() - 4 },
        RejectedCase { "NoBytes", [] { return stateBlock (fullDocument); }, (int) stateBlock (fullDocument).getSize() },
        RejectedCase { "WrongMagic",
                       []
                       {
                           auto block = stateBlock (fullDocument);
                           // Only the first magic byte differs, so the check has to cover the
                           // whole magic number and not just part of it.
                           block[0] = 0x57;
                           return block;
                       } },
        RejectedCase { "ByteSwappedMagic",
                       []
                       {
                           auto block = stateBlock (fullDocument);
                           // The four magic bytes in reverse order, which is what reading them
                           // with the other byte order would give.
                           block.copyFrom ("\x21\x32\x43\x56", 0, 4);
                           return block;
                       } },
        RejectedCase { "ZeroLength", [] { return withLengthField (stateBlock (fullDocument), 0); } },
        RejectedCase { "NegativeLength", [] { return withLengthField (stateBlock (fullDocument), 0x80000000u); } },
        RejectedCase { "MinusOneLength", [] { return withLengthField (stateBlock (fullDocument), 0xffffffffu); } },
        RejectedCase { "LengthCutsTheDocument", [] { return withLengthField (stateBlock (fullDocument), 60); } },
        RejectedCase { "BlockCutsTheDocument", [] { return stateBlock (fullDocument); }, 20 },
        RejectedCase { "EmptyText", [] { return withLengthField (stateBlock (""), 10); } },
        RejectedCase { "TextNotXml", [] { return stateBlock ("mix=50"); } },
        RejectedCase { "DeclarationOnly", [] { return stateBlock (declaration); } },
        RejectedCase { "OtherTag", [] { return stateBlock (fullDocument.replace ("Parameters", "Params")); } },
        RejectedCase { "LongerTag", [] { return stateBlock (fullDocument.replace ("Parameters", "ParametersX")); } },
        RejectedCase { "ParamAsRoot", [] { return stateBlock (R"(<PARAM id="mix" value="50"/>)"); } },
        RejectedCase { "UnclosedRoot",
                       [] { return stateBlock (fullDocument.upToLastOccurrenceOf ("</", false, false)); } }),
    CaseName());

//==============================================================================
TEST (StateRestore, LengthFieldBeyondTheDataIsCutToTheBytesPresent)
{
    SolvarAudioProcessor processor;
    setPlainValues (processor, before);
    // A length field past the end is cut to the bytes present, so the whole document still
    // restores instead of being refused.
    restore (processor, withLengthField (stateBlock (fullDocument), 100000));
    expectValues (processor, { 11.0f, -22.0f, 33.0f, 4.0f, -5.0f });
}

TEST (StateRestore, RootTagIsComparedWithoutRegardToCase)
{
    SolvarAudioProcessor processor;
    setPlainValues (processor, before);

    // Mix comes from the document and the other four fall back to defaults, so a lowercase root
    // still counts as a full restore.
    restore (processor, stateBlock (R"(<parameters><PARAM id="mix" value="50"/></parameters>)"));
    expectValues (processor, { 0.0f, 0.0f, 50.0f, 0.0f, 0.0f });

    // The tree takes the stored tag, and the next save writes it back as stored.
    const auto text = savedXmlText (processor);
    EXPECT_TRUE (text.startsWith (declaration + " <parameters>")) << text;
    EXPECT_TRUE (text.endsWith ("</parameters>")) << text;

    // All five values come from the upper-case document, so it is read just as the usual spelling
    // is.
    restore (processor, stateBlock (fullDocument.replace ("Parameters", "PARAMETERS")));
    expectValues (processor, { 11.0f, -22.0f, 33.0f, 4.0f, -5.0f });
    EXPECT_TRUE (savedXmlText (processor).startsWith (declaration + " <PARAMETERS>"));
}

TEST (StateRestore, PartialDocumentResetsTheRestToDefaults)
{
    SolvarAudioProcessor processor;
    setPlainValues (processor, before);
    // Only mix is given, so each other parameter returns to its default, not to the value set
    // before.
    restore (processor, stateBlock (R"(<Parameters><PARAM id="mix" value="50"/></Parameters>)"));
    expectValues (processor, { 0.0f, 0.0f, 50.0f, 0.0f, 0.0f });

    // The restored child keeps its place; the missing ones follow in ID-text order.
    const auto xml = savedXml (processor);
    ASSERT_NE (xml, nullptr);
    juce::StringArray ids;
    juce::Array<double> values;

    // The root's direct children only; each should be a PARAM carrying an id and a value, and -999
    // marks a missing value.
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        ids.add (child->getStringAttribute ("id"));
        values.add (child->getDoubleAttribute ("value", -999.0));
    }

    // mix comes first because it was in the restored text; the other four are added after it,
    // sorted by id text.
    EXPECT_EQ (ids, juce::StringArray ({ "mix", "input_trim", "output_trim", "tail", "transient" }));
    EXPECT_EQ (values, juce::Array<double> ({ 50.0, 0.0, 0.0, 0.0, 0.0 }));
}

TEST (StateRestore, ContentTheParametersDoNotUseSurvivesTheNextSave)
{
    // Unknown attributes, an unknown id, a PARAM without an id, a NaN value and a nested element
    // must all come back unchanged.
    const juce::String document = R"(<Parameters version="7" note="a &amp; b">)"
                                  R"(<PARAM id="transient" value="10.0"/>)"
                                  R"(<PARAM id="bogus" value="nan"/>)"
                                  R"(<PARAM id="mix" value="50.0" colour="red"/>)"
                                  R"(<Notes text="&lt;kept&gt;" value="nan"><Inner depth="2"/></Notes>)"
                                  R"(<PARAM id="tail" value="-35.5"/>)"
                                  R"(<PARAM value="3"/>)"
                                  R"(<PARAM id="output_trim" value="-2.5"/>)"
                                  R"(<PARAM id="input_trim" value="6.5"/>)"
                                  R"(</Parameters>)";

    SolvarAudioProcessor processor;
    restore (processor, stateBlock (document));
    expectValues (processor, { 10.0f, -35.5f, 50.0f, 6.5f, -2.5f });
    // The whole document, escapes and unknown parts included, is written back as it was read.
    EXPECT_EQ (savedXmlText (processor), declaration + " " + document);
}

namespace
{
struct RestoredValueCase
{
    const char* name;
    const char* children;
    PlainValues expected;
};

class StateRestoredValues : public ::testing::TestWithParam<RestoredValueCase>
{
};
} // namespace

TEST_P (StateRestoredValues, AreSnappedAndClamped)
{
    const auto& c = GetParam();
    SolvarAudioProcessor processor;
    setPlainValues (processor, before);
    // Every case starts from values away from the defaults, so a parameter the children do not set
    // must show its default.
    restore (processor, stateBlock (juce::String ("<Parameters>") + c.children + "</Parameters>"));
    expectValues (processor, c.expected);

    // Every value is one that the parameter itself could hold.
    for (int i = 0; i < numParameters; ++i)
    {
        auto& parameter = floatParameter (processor, i);
        // Converting to the 0-to-1 form and back must give the same bits, so each restored value
        // is a point on the parameter's grid.
        EXPECT_TRUE (sameBits (parameter.get(), parameter.convertFrom0to1 (parameter.convertTo0to1 (parameter.get()))));
    }
}

// Expected values are in the order transient, tail, mix, input_trim, output_trim. Mix and the
// trims snap to a 0.1 grid: 33.33 gives 33.3, -6.04 gives -6.0, and "7.26 dB" reads as 7.26, which
// gives 7.3. Out-of-range values clamp: mix 150 gives 100, output_trim 1e30 gives 12, transient
// -250 gives -100. A value that is not a number, NaN included, gives 0, while a missing value
// keeps the default. Only the id decides, compared with case; the tag does not.
INSTANTIATE_TEST_SUITE_P (
    Table, StateRestoredValues,
    ::testing::Values (
        RestoredValueCase { "MixAboveRange", R"(<PARAM id="mix" value="150"/>)", { 0, 0, 100, 0, 0 } },
        RestoredValueCase { "MixBetweenGridPoints", R"(<PARAM id="mix" value="33.33"/>)", { 0, 0, 33.3f, 0, 0 } },
        RestoredValueCase { "MixNotANumber", R"(<PARAM id="mix" value="loud"/>)", { 0, 0, 0, 0, 0 } },
        RestoredValueCase { "MixNaNCountsAsNoNumber", R"(<PARAM id="mix" value="nan"/>)", { 0, 0, 0, 0, 0 } },
        RestoredValueCase {
            "TrimNaNCountsAsNoNumber", R"(<PARAM id="input_trim" value="-NaN"/>)", { 0, 0, 100, 0, 0 } },
        RestoredValueCase { "MixWithoutValue", R"(<PARAM id="mix"/>)", { 0, 0, 100, 0, 0 } },
        RestoredValueCase { "TransientBelowRange", R"(<PARAM id="transient" value="-250"/>)", { -100, 0, 100, 0, 0 } },
        RestoredValueCase { "TrimSnapped", R"(<PARAM id="input_trim" value="-6.04"/>)", { 0, 0, 100, -6.0f, 0 } },
        RestoredValueCase {
            "LeadingNumberRead", R"(<PARAM id="output_trim" value="7.26 dB"/>)", { 0, 0, 100, 0, 7.3f } },
        RestoredValueCase { "TrimAboveRange", R"(<PARAM id="output_trim" value="1e30"/>)", { 0, 0, 100, 0, 12 } },
        RestoredValueCase { "LastDuplicateDecides",
                            R"(<PARAM id="mix" value="20"/><PARAM id="tail" value="5"/><PARAM id="mix" value="70"/>)",
                            { 0, 5, 70, 0, 0 } },
        RestoredValueCase { "AnyTagWithAKnownId", R"(<Knob id="tail" value="-40"/>)", { 0, -40, 100, 0, 0 } },
        RestoredValueCase { "IdIsCaseSensitive", R"(<PARAM id="Mix" value="40"/>)", { 0, 0, 100, 0, 0 } },
        RestoredValueCase {
            "NestedChildIgnored", R"(<Group><PARAM id="mix" value="40"/></Group>)", { 0, 0, 100, 0, 0 } },
        RestoredValueCase { "NoChildren", "", { 0, 0, 100, 0, 0 } }),
    CaseName());
