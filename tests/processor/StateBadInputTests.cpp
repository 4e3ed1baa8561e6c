#include "processor/StateXml.h"
#include "support/Bits.h"
#include "support/CaseName.h"
#include "support/NearMissMarkup.h"
#include "support/SolvarProcessor.h"
#include "support/StateBlock.h"
#include "support/ThreadWithStack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace solvar;
using namespace solvar::test;

namespace
{
// Pieces of markup, entities and odd bytes that parsers tend to trip over.
const std::vector<std::string> snippets {
    "<",
    ">",
    "/>",
    "</",
    "=",
    "\"",
    "'",
    "&",
    ";",
    "</Parameters>",
    "<Parameters>",
    "<parameters/>",
    R"(<PARAM id="mix" value=")",
    R"(<PARAM id="mix" value="nan"/>)",
    R"(<PARAM id="tail" value="-1e39"/>)",
    R"(<PARAM id="input_trim" value="inf"/>)",
    R"(<PARAM id="output_trim" value="-inf"/>)",
    R"(<PARAM id="transient" value="1e-45"/>)",
    R"(<PARAM id="transient"/>)",
    R"( id="mix")",
    "&amp;",
    "&#0;",
    "&#x0;",
    "&#x10FFFF;",
    "&#xD800;",
    "&#99999999999;",
    "&#xFFFFFFFFF;",
    "&unknown;",
    "&#;",
    "<!--",
    "-->",
    "<!-- x -->",
    "<![CDATA[",
    "]]>",
    "<![CDATA[<a>]]>",
    "<?xml",
    "?>",
    "<?pi x?>",
    R"(<!DOCTYPE Parameters [<!ENTITY e "zz">]>)",
    R"(<!DOCTYPE x SYSTEM "state.dtd">)",
    "<!ENTITY",
    "&e;",
    R"(<a b="1" b="2"/>)",
    R"( xmlns:q="u")",
    "<q:x/>",
    "<a>",
    "</a>",
    "<a/>",
    "\xff\xfe",
    "\xc3",
    "\xe2\x82",
    "\xf4\x90\x80\x80",
    "\xc0\xaf",
    "\xed\xa0\x80",
    "\x7f",
    "\t",
    "\r\n",
    std::string (1, '\0'),
    std::string (3, '\0'),
    "&#x",
    "&#x7FFFFFFF;",
    "&#x80000000;",
    "&#xFFFFFFFF;",
    "&<a>;",
    "&<a><b/></a>;",
    R"(<!DOCTYPE Parameters [<!ENTITY a "&xa;">]>)",
};

std::string stateBytes (const std::string& text) { return bytesOf (stateBlock (text)); }

std::string randomBytes (juce::Random& random, int maxLength)
{
    std::string bytes ((size_t) random.nextInt (maxLength + 1), '\0');

    for (auto& byte : bytes)
        byte = (char) random.nextInt (256);

    return bytes;
}

int treeDepth (const juce::ValueTree& tree)
{
    int deepest = 0;

    for (const auto& child : tree)
        deepest = juce::jmax (deepest, treeDepth (child));

    return deepest + 1;
}

// The nesting bound of a restore; our own states nest two levels.
constexpr int nestingBound = 1000;

// One level of an element chain, each with markup where a reader that does not follow the
// parser's own rules would see the level's end: "/>" and "</a>" in quoted values, in text, in
// a comment, a CDATA section or a processing instruction.
const std::vector<std::string> levelsWithHiddenCloses {
    "<a>", R"(<a v="/></a>">)", "<a v='/></a>'>", "<a>/>", "<a><!--</a>-->", "<a><![CDATA[</a>]]>", "<a><?pi </a>?>",
};

/** Feeds blobs to one processor, on a thread with a Windows-sized stack, and checks what must hold
    after any of them. */
class StateBadInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Away from the defaults, so that a restore that should not happen would show.
        setPlainValues (processor, valuesAwayFromDefaults);

        validState = savedState (processor);
        valid = bytesOf (validState);
    }

    /** No crash; a blob that changes anything leaves every parameter at a finite value of its range
        on its grid, under a root named as ours and nested no deeper than the bound. */
    void feed (const std::string& blob)
    {
        const auto valuesBefore = plainValues (processor);
        const auto treeBefore = processor.parameters.copyState().toXmlString();

        restore (processor, exactBytes (blob));
        ++fed;

        if (sameBits (plainValues (processor), valuesBefore) &&
            processor.parameters.copyState().toXmlString() == treeBefore)
        {
            ++unchanged;
            return;
        }

        for (int i = 0; i < numParameters; ++i)
        {
            auto& parameter = floatParameter (processor, i);
            const auto& range = parameter.getNormalisableRange();
            const float value = parameter.get();
            ASSERT_TRUE (std::isfinite (value) && value >= range.start && value <= range.end &&
                         sameBits (value, parameter.convertFrom0to1 (parameter.convertTo0to1 (value))))
                << parameter.paramID << " = " << value << "\n"
                << describe (blob);
        }

        const auto tree = processor.parameters.copyState();
        ASSERT_TRUE (tree.getType().toString().equalsIgnoreCase ("Parameters")) << describe (blob);
        ASSERT_LE (treeDepth (tree), nestingBound) << describe (blob);

        // Back to the known state, so the next blob starts from the same place.
        restore (processor, validState);
    }

    /** Runs the feeding on a thread with the stack a Windows host thread may have: accepted states
        nested up to the bound make the parser recurse that deep. */
    void onSmallStack (std::function<void()> feeding)
    {
        ASSERT_TRUE (runOnThreadWithStack (stackForFramesOf (windowsDefaultStack), std::move (feeding)));
    }

    static std::string describe (const std::string& blob)
    {
        return "blob of " + std::to_string (blob.size()) + " bytes: " +
               juce::String::toHexString (blob.data(), (int) juce::jmin ((size_t) 96, blob.size())).toStdString();
    }

    std::string mutate (juce::Random& random) const { return mutate (valid, random); }

    std::string mutate (std::string bytes, juce::Random& random) const
    {
        const auto textStart = 8;
        const auto textSize = (int) bytes.size() - 9;

        switch (random.nextInt (6))
        {
            case 0: // bit flips anywhere
                for (int flips = 1 + random.nextInt (8); --flips >= 0;)
                    bytes[(size_t) random.nextInt ((int) bytes.size())] ^= (char) (1 << random.nextInt (8));
                break;

            case 1: // truncation
                bytes.resize ((size_t) random.nextInt ((int) bytes.size()));
                break;

            case 2: // length field
            {
                const juce::uint32 choices[] = { 0u,
                                                 1u,
                                                 0x7fffffffu,
                                                 0x80000000u,
                                                 0xffffffffu,
                                                 (juce::uint32) textSize + 1,
                                                 (juce::uint32) textSize - 1,
                                                 (juce::uint32) random.nextInt (textSize + 1),
                                                 (juce::uint32) random.nextInt64() };
                putLengthField (bytes, choices[random.nextInt ((int) std::size (choices))]);
                break;
            }

            case 3: // inserted markup, with the length field adjusted or left alone
            case 4:
            {
                for (int inserts = 1 + random.nextInt (3); --inserts >= 0;)
                {
                    const auto& snippet = snippets[(size_t) random.nextInt ((int) snippets.size())];
                    const auto at = (size_t) (textStart + random.nextInt ((int) bytes.size() - 9 - textStart + 1));
                    bytes.insert (at, snippet);
                }

                if (random.nextBool())
                    putLengthField (bytes, (juce::uint32) (bytes.size() - 9));
                break;
            }

            default: // replace a stretch of the text by random bytes
            {
                const auto at = (size_t) (textStart + random.nextInt (textSize));
                const auto length = juce::jmin ((size_t) (1 + random.nextInt (16)), bytes.size() - 1 - at);

                for (size_t i = 0; i < length; ++i)
                    bytes[at + i] = (char) random.nextInt (256);
                break;
            }
        }

        return bytes;
    }

    /** A state with a chain of unknown elements of random depth, most of it shallow, some of it
        around the bound and some far past it (far enough to overflow the stack), its levels
        drawn from the hidden-close kinds, closed, left open or cut off, sometimes after a near-miss,
        sometimes damaged. */
    std::string structured (juce::Random& random) const
    {
        // A near-miss (a terminator cut short or followed by the wrong character, a tag cut off) may
        // hide a decoy of the root before it, or the root's close tag in front of the chain; most of
        // those chains are deep enough to crash a parser that the scan lets through.
        NearMissMarkup nearMiss (random);
        const auto nearMissAt = random.nextInt (4);

        const int depths[] = { random.nextInt (50), nestingBound - 5 + random.nextInt (10),
                               5000 + random.nextInt (5000) };
        const int depth = depths[random.nextInt (10) < (nearMissAt < 2 ? 2 : 7) ? 0 : 1 + random.nextInt (2)];

        std::string text = random.nextBool() ? R"(<?xml version="1.0" x="/></a>"?>)" : "";
        text += nearMissAt == 0 ? nearMiss.beforeRoot ("<Parameters/>") : "";
        text += R"(<Parameters><PARAM id="mix" value=")" + std::to_string (random.nextInt (120)) + R"("/>)";
        text += nearMissAt == 1 ? nearMiss.inContent ("</Parameters>") : "";

        for (int i = 0; i < depth; ++i)
            text += levelsWithHiddenCloses[(size_t) random.nextInt ((int) levelsWithHiddenCloses.size())];

        if (random.nextInt (4) != 0)
            text += repeated ("</a>", depth) + "</Parameters>";

        if (random.nextInt (3) == 0)
            text.resize ((size_t) random.nextInt ((int) text.size() + 1));

        auto bytes = stateBytes (text);
        return random.nextInt (4) == 0 ? mutate (std::move (bytes), random) : bytes;
    }

    SolvarAudioProcessor processor;
    juce::MemoryBlock validState;
    std::string valid;
    int fed = 0, unchanged = 0;
};
} // namespace

TEST_F (StateBadInput, RandomBytesChangeNothing)
{
    onSmallStack (
        [this]
        {
            juce::Random random (0x5eed0001);

            for (int i = 0; i < 1500 && ! HasFatalFailure(); ++i)
                feed (randomBytes (random, 64));

            // The same with a good magic number and a random length field in front.
            for (int i = 0; i < 1500 && ! HasFatalFailure(); ++i)
                feed (stateMagic + randomBytes (random, 4) + randomBytes (random, 96));
        });

    EXPECT_EQ (unchanged, fed);
}

TEST_F (StateBadInput, MutatedValidStatesLeaveEitherNothingChangedOrGoodValues)
{
    onSmallStack (
        [this]
        {
            for (const juce::int64 seed : { 0x5eed0002, 0x5eed0003, 0x5eed0004 })
            {
                juce::Random random (seed);

                for (int i = 0; i < 1500 && ! HasFatalFailure(); ++i)
                    feed (mutate (random));
            }
        });

    // Both outcomes must have been exercised for the invariants to mean anything.
    EXPECT_GT (unchanged, fed / 10);
    EXPECT_LT (unchanged, fed);
}

TEST_F (StateBadInput, StructuredDocumentsLeaveEitherNothingChangedOrGoodValues)
{
    onSmallStack (
        [this]
        {
            juce::Random random (0x5eed0005);

            for (int i = 0; i < 600 && ! HasFatalFailure(); ++i)
                feed (structured (random));
        });

    EXPECT_GT (unchanged, fed / 10);
    EXPECT_LT (unchanged, fed - fed / 10);
}

TEST_F (StateBadInput, EntityTricksChangeNothing)
{
    // Self-referencing and exponentially expanding entities, and external ones.
    const std::string documents[] = {
        R"(<!DOCTYPE Parameters [<!ENTITY a "&a;">]><Parameters><PARAM id="mix" value="&a;"/></Parameters>)",
        R"(<!DOCTYPE Parameters [<!ENTITY a "&b;"><!ENTITY b "&a;">]><Parameters><PARAM id="mix" value="&a;"/></Parameters>)",
        R"(<!DOCTYPE Parameters [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">)"
        R"(<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">)"
        R"(<!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;"><!ENTITY f "&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;">]>)"
        R"(<Parameters><PARAM id="mix" value="&f;"/></Parameters>)",
        R"(<!DOCTYPE Parameters SYSTEM "/etc/passwd"><Parameters><PARAM id="mix" value="&x;"/></Parameters>)",
        R"(<!DOCTYPE Parameters [<!ENTITY % p SYSTEM "/etc/passwd"> %p;]><Parameters><PARAM id="mix" value="&p;"/></Parameters>)",
    };

    onSmallStack (
        [&]
        {
            for (const auto& document : documents)
                feed (stateBytes (document));
        });
}

// Nesting is refused only past a bound far above any real state (which nests two levels):
// unknown content nested hundreds of levels deep still restores.
// The bound leaves room on a Windows thread's stack for restoring and saving a state that deep.
TEST (StateNesting, BoundDecidesBetweenRestoreAndRefusal)
{
    for (const auto& [depth, expectedMix] : { std::pair { 999, 50.0f }, std::pair { 1001, 30.0f } })
    {
        SolvarAudioProcessor processor;
        floatParameter (processor, "mix") = 30.0f;
        const auto block = stateBlock (R"(<Parameters><PARAM id="mix" value="50"/>)" + repeated ("<a>", depth) +
                                       repeated ("</a>", depth) + "</Parameters>");
        juce::MemoryBlock saved;

        ASSERT_TRUE (runOnThreadWithStack (stackForFramesOf (windowsDefaultStack),
                                           [&]
                                           {
                                               restore (processor, block);
                                               processor.getStateInformation (saved);
                                           }));

        EXPECT_FLOAT_EQ (floatParameter (processor, "mix").get(), expectedMix) << depth << " levels";
        EXPECT_GT (saved.getSize(), 0u);
    }
}

//==============================================================================
namespace
{
constexpr int craftedDepth = 40000;

std::string deepState (const std::string& prologue, const std::string& level, const std::string& close = "</a>",
                       const std::string& beforeLevels = "")
{
    return prologue + R"(<Parameters><PARAM id="mix" value="50"/>)" + beforeLevels + repeated (level, craftedDepth) +
           repeated (close, craftedDepth) + "</Parameters>";
}

// The same behind a near-miss that a reader ending it one character wrong takes for the root's end.
std::string deepStateBehind (const std::string& nearMiss) { return deepState ("", "<a>", "</a>", nearMiss); }

struct CraftedCase
{
    const char* name;
    std::function<std::string()> text;
    std::optional<XmlParseHazard> hazard; // none where the text is no string the scan may read
};

class StateCrafted : public ::testing::TestWithParam<CraftedCase>
{
};

TEST_P (StateCrafted, IsRefusedOnASmallStackWithNothingChanged)
{
    const auto& c = GetParam();
    const auto text = c.text();

    if (c.hazard.has_value())
    {
        EXPECT_EQ (findXmlParseHazard (juce::String::fromUTF8 (text.data(), (int) text.size()), nestingBound),
                   *c.hazard);
    }

    SolvarAudioProcessor processor;
    setPlainValues (processor, valuesAwayFromDefaults);

    const auto valuesBefore = plainValues (processor);
    const auto treeBefore = processor.parameters.copyState().toXmlString();
    // No zero byte after the text: a crafted state need not end as a saved one does.
    const auto block = unterminatedStateBlock (text);

    ASSERT_TRUE (runOnThreadWithStack (windowsDefaultStack, [&] { restore (processor, block); }));

    EXPECT_TRUE (sameBits (plainValues (processor), valuesBefore));
    EXPECT_EQ (processor.parameters.copyState().toXmlString(), treeBefore);
}

INSTANTIATE_TEST_SUITE_P (
    Table, StateCrafted,
    ::testing::Values (
        CraftedCase { "PlainElements", [] { return deepState ("", "<a>"); }, XmlParseHazard::tooDeep },
        CraftedCase { "CloseMarkupInDoubleQuotes", [] { return deepState ("", R"(<a v="/></a>">)"); },
                      XmlParseHazard::tooDeep },
        CraftedCase { "CloseMarkupInSingleQuotes", [] { return deepState ("", "<a v='/></a>'>"); },
                      XmlParseHazard::tooDeep },
        CraftedCase { "CloseMarkupInText", [] { return deepState ("", "<a>/>"); }, XmlParseHazard::tooDeep },
        CraftedCase { "CloseTagInComment", [] { return deepState ("", "<a><!--</a>-->"); }, XmlParseHazard::tooDeep },
        CraftedCase { "CloseTagInCdata", [] { return deepState ("", "<a><![CDATA[</a>]]>"); },
                      XmlParseHazard::tooDeep },
        CraftedCase { "CloseTagInProcessingInstruction", [] { return deepState ("", "<a><?pi </a>?>"); },
                      XmlParseHazard::tooDeep },
        CraftedCase {
            "CloseMarkupInTheDeclaration",
            [] { return deepState ("<?xml version=\"1.0\" v=\"" + repeated ("/>", craftedDepth) + "\"?>", "<a>"); },
            XmlParseHazard::tooDeep },
        CraftedCase { "CloseTagsInTheDoctypeSubset",
                      []
                      { return deepState ("<!DOCTYPE Parameters [" + repeated ("</a>", craftedDepth) + "]>", "<a>"); },
                      XmlParseHazard::tooDeep },
        CraftedCase { "EmptyTagsInsideAnOpenOne", [] { return deepState ("", "<a><b/><c v='x'/>", "</a>"); },
                      XmlParseHazard::tooDeep },
        CraftedCase { "ElementsInAnEntityName",
                      [] {
                          return R"(<Parameters><PARAM id="mix" value="50"/>&)" + repeated ("<a>", craftedDepth) +
                                 ";</Parameters>";
                      },
                      XmlParseHazard::tooDeep },
        CraftedCase { "ElementsInADeclaredEntity",
                      []
                      {
                          return R"(<!DOCTYPE Parameters [<!ENTITY e ")" + repeated ("<a>", craftedDepth) +
                                 R"(">]><Parameters><PARAM id="mix" value="50"/>&e;</Parameters>)";
                      },
                      XmlParseHazard::entityDeclarations },
        CraftedCase { "CloseTagAfterCdataEndingInTwoBracketsAndAnotherCharacter",
                      [] { return deepStateBehind ("<![CDATA[]]x</Parameters>]]>"); }, XmlParseHazard::tooDeep },
        CraftedCase { "CloseTagAfterACommentInTextEndingInTwoDashesAndAnotherCharacter",
                      [] { return deepStateBehind ("t<!-- --x</Parameters>-->"); }, XmlParseHazard::tooDeep },
        CraftedCase { "CloseTagAfterAQuestionMarkInAnInstruction",
                      [] { return deepStateBehind ("<?pi ?x</Parameters>?>"); }, XmlParseHazard::tooDeep },
        CraftedCase { "CloseTagAfterTheOtherQuoteInAValue",
                      [] { return deepStateBehind (R"(<b v="'</Parameters>'"/>)"); }, XmlParseHazard::tooDeep },
        CraftedCase { "CloseTagInsideACloseTagWithoutItsBracket",
                      [] { return deepStateBehind ("<b></b </Parameters>"); }, XmlParseHazard::tooDeep },
        // What an entity's text leaves behind must not reach the text it stands in: here, that the
        // entity's close tag found no '>'.
        CraftedCase { "NestingAfterAnEntityWithACloseTagWithoutItsBracket",
                      [] { return deepStateBehind ("&<a></a;<b></b>"); }, XmlParseHazard::tooDeep },
        CraftedCase {
            "RootDecoyInADoctypeWithABracketInQuotes",
            [] { return deepState (R"(<!DOCTYPE Parameters [<!ATTLIST a v CDATA "<">]><Parameters/> >)", "<a>"); },
            XmlParseHazard::tooDeep },
        // Not deep, but the parser's expansion of this entity calls itself without end.
        CraftedCase {
            "EntityExpandingToItself",
            []
            {
                return std::string (
                    R"(<!DOCTYPE Parameters [<!ENTITY a "&xa;">]><Parameters><PARAM id="mix" value="&a;"/></Parameters>)");
            },
            XmlParseHazard::entityDeclarations },
        CraftedCase {
            "EntityDeclaredInLowerCase",
            []
            {
                return std::string (
                    R"(<!DOCTYPE Parameters [<!entity a "&xa;">]><Parameters><PARAM id="mix" value="&a;"/></Parameters>)");
            },
            XmlParseHazard::entityDeclarations },
        // Not deep either: the parser would read past the end of its text.
        CraftedCase { "CharacterReferenceAtTheEnd",
                      [] { return std::string (R"(<Parameters><PARAM id="mix" value="50"/><a>&#x)"); },
                      XmlParseHazard::characterReferenceAtEnd },
        CraftedCase { "HexReferenceCutAfterADigit",
                      [] { return std::string (R"(<Parameters><PARAM id="mix" value="50"/><a>&#x1)"); },
                      XmlParseHazard::characterReferenceAtEnd },
        // Nor this one; the parser stops at the end, and so must the scan.
        CraftedCase { "DecimalReferenceAtTheEnd",
                      [] { return std::string (R"(<Parameters><PARAM id="mix" value="50"/><a>&#6)"); },
                      XmlParseHazard::none },
        CraftedCase { "CharacterReferenceAtTheEndOfAnEntityName",
                      [] { return std::string (R"(<Parameters><PARAM id="mix" value="50"/>&<a>&#x;</Parameters>)"); },
                      XmlParseHazard::characterReferenceAtEnd },
        // Text the parser would take, were it not for bytes that are no UTF-8.
        CraftedCase { "LeadByteBeforeAsciiInAValue",
                      []
                      {
                          return std::string ("<Parameters v=\"\xc3"
                                              "A\"><PARAM id=\"mix\" value=\"50\"/></Parameters>");
                      },
                      std::nullopt },
        CraftedCase { "ThreeByteLeadCutShortInAValue",
                      []
                      {
                          return std::string ("<Parameters v=\"\xe2\x82"
                                              "A\"><PARAM id=\"mix\" value=\"50\"/></Parameters>");
                      },
                      std::nullopt },
        CraftedCase { "LeadByteAtTheEnd",
                      [] { return std::string ("<Parameters><PARAM id=\"mix\" value=\"50\"/>\xf1"); }, std::nullopt },
        // Not deep: the parser would go round in circles for ever.
        CraftedCase { "ProcessingInstructionBeforeText",
                      [] { return std::string (R"(<Parameters><PARAM id="mix" value="50"/><?pi?>text</Parameters>)"); },
                      XmlParseHazard::endlessLoop },
        CraftedCase { "ProcessingInstructionInsideText",
                      [] { return std::string (R"(<Parameters><PARAM id="mix" value="50"/>t<?pi?>u</Parameters>)"); },
                      XmlParseHazard::endlessLoop },
        CraftedCase {
            "ProcessingInstructionBeforeTextInAnEntityName",
            [] { return std::string (R"(<Parameters><PARAM id="mix" value="50"/>&<a><?pi?>text</a>;</Parameters>)"); },
            XmlParseHazard::endlessLoop },
        // Not deep: each '&' without a ';' after it makes the parser read the rest of the text again.
        CraftedCase {
            "AmpersandsWithoutSemicolons",
            [] { return R"(<Parameters><PARAM id="mix" value="50"/>)" + repeated ("&", 200000) + "</Parameters>"; },
            XmlParseHazard::unterminatedEntity }),
    CaseName());

//==============================================================================
struct LegitimateCase
{
    const char* name;
    std::string text;
    float mix;
    const char* keptInTheNextSave; // comments, text and instructions have no place in the tree
};

class StateOddButLegitimate : public ::testing::TestWithParam<LegitimateCase>
{
};

TEST_P (StateOddButLegitimate, LoadsOnASmallStack)
{
    const auto& c = GetParam();
    SolvarAudioProcessor processor;
    floatParameter (processor, "mix") = 30.0f;
    floatParameter (processor, "tail") = -20.0f;
    const auto block = stateBlock (c.text);

    ASSERT_TRUE (runOnThreadWithStack (windowsDefaultStack, [&] { restore (processor, block); }));

    EXPECT_FLOAT_EQ (floatParameter (processor, "mix").get(), c.mix);
    EXPECT_FLOAT_EQ (floatParameter (processor, "tail").get(), 0.0f);
    EXPECT_TRUE (savedXmlText (processor).contains (c.keptInTheNextSave)) << savedXmlText (processor);
}

INSTANTIATE_TEST_SUITE_P (
    Table, StateOddButLegitimate,
    ::testing::Values (
        LegitimateCase { "CloseMarkupInValues",
                         R"(<Parameters a="/&gt; &lt;/a&gt; /> </" b='x/>y'><PARAM id="mix" value="50"/></Parameters>)",
                         50.0f, R"(b="x/&gt;y")" },
        LegitimateCase { "CloseMarkupAndEscapesInText",
                         R"(<Parameters>a /> b &lt;/c&gt; &amp; &#60; &#x3c;<PARAM id="mix" value="50"/></Parameters>)",
                         50.0f, "" },
        LegitimateCase { "OpenTagsInAComment",
                         R"(<Parameters><!--)" + repeated ("<a>", 3000) +
                             R"(--><PARAM id="mix" value="50"/></Parameters>)",
                         50.0f, "" },
        LegitimateCase { "OpenTagsInCdata",
                         R"(<Parameters><![CDATA[)" + repeated ("<a>", 3000) +
                             R"(]]><PARAM id="mix" value="50"/></Parameters>)",
                         50.0f, "" },
        LegitimateCase { "OpenTagsInProcessingInstructions",
                         R"(<?xml version="1.0"?><?pi )" + repeated ("<a>", 3000) +
                             R"(?><Parameters><?q <b>?><PARAM id="mix" value="50"/></Parameters>)",
                         50.0f, "" },
        LegitimateCase { "DoctypeWithoutEntities",
                         R"(<!DOCTYPE Parameters [ <!ELEMENT Parameters ANY> <!ATTLIST PARAM id CDATA #REQUIRED> ]>)"
                         R"(<Parameters><PARAM id="mix" value="50"/></Parameters>)",
                         50.0f, "" },
        LegitimateCase { "FiftyLevelsOfUnknownChildren",
                         R"(<Parameters><PARAM id="mix" value="50"/>)" + repeated (R"(<a v="1">)", 50) +
                             repeated ("</a>", 50) + "</Parameters>",
                         50.0f, "<a v=\"1\"><a v=\"1\"><a v=\"1\">" },
        LegitimateCase { "NearMissesAmongTheChildren",
                         R"(<Parameters>t<!-- --x -> - --->u<![CDATA[]]x]> ]] >]]]><?pi ?x? >??>)"
                         R"(<PARAM id="mix" value="50" v="'/>"/></Parameters >)",
                         50.0f, "" },
        LegitimateCase {
            "NearMissesBeforeTheRoot",
            R"(<?xml version="1.0" ?x? >?><!-- --x -> --->)"
            R"(<!DOCTYPE Parameters [<!ATTLIST PARAM v CDATA "<"> >]><Parameters><PARAM id="mix" value="50"/></Parameters>)",
            50.0f, "" },
        LegitimateCase {
            "NaNOnElementsThatNameNoParameter",
            R"(<Parameters><PARAM id="mix" value="nan"/><Other value="nan"/><PARAM id="gain" value="nan"/></Parameters>)",
            0.0f, R"(<Other value="nan"/><PARAM id="gain" value="nan"/>)" }),
    CaseName());
} // namespace
