#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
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
};

std::string bytesOf (const juce::MemoryBlock& block)
{
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

void putLengthField (std::string& bytes, juce::uint32 length)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[4 + i] = (char) ((length >> (8 * i)) & 0xff);
}

std::string randomBytes (juce::Random& random, int maxLength)
{
    std::string bytes ((size_t) random.nextInt (maxLength + 1), '\0');

    for (auto& byte : bytes)
        byte = (char) random.nextInt (256);

    return bytes;
}

/** Feeds blobs to one processor and checks what must hold for each of them. */
class StateBadInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Away from the defaults, so that a restore that should not happen would show.
        const float values[] = { -20.0f, 30.0f, 60.0f, -3.0f, 2.5f };

        for (int i = 0; i < numParameters; ++i)
            floatParameter (processor, i) = values[i];

        processor.getStateInformation (validState);
        valid = bytesOf (validState);
    }

    /** The framework's acceptance rules, asked before the processor sees the blob. */
    bool passesTheChecks (const std::string& blob) const
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.data(), (int) blob.size());
        return xml != nullptr && xml->getTagName().equalsIgnoreCase (processor.parameters.state.getType().toString());
    }

    void feed (const std::string& blob)
    {
        const bool accepted = passesTheChecks (blob);
        const auto valuesBefore = plainValues (processor);
        const auto treeBefore = processor.parameters.copyState().toXmlString();

        processor.setStateInformation (blob.data(), (int) blob.size());
        ++fed;

        if (! accepted)
        {
            ++rejected;
            ASSERT_TRUE (sameBits (plainValues (processor), valuesBefore)) << describe (blob);
            ASSERT_EQ (processor.parameters.copyState().toXmlString(), treeBefore) << describe (blob);
            return;
        }

        // Accepted: every parameter holds a value of its own range (or a NaN, which the
        // framework lets through its clamp and the audio path sanitises).
        for (int i = 0; i < numParameters; ++i)
        {
            auto& parameter = floatParameter (processor, i);
            const auto& range = parameter.getNormalisableRange();
            const float value = parameter.get();
            ASSERT_TRUE (std::isnan (value) || (value >= range.start && value <= range.end))
                << parameter.paramID << " = " << value << "\n"
                << describe (blob);
        }

        // Back to the known state, so the next blob starts from the same place.
        processor.setStateInformation (validState.getData(), (int) validState.getSize());
    }

    static std::string describe (const std::string& blob)
    {
        return "blob of " + std::to_string (blob.size()) + " bytes: " +
               juce::String::toHexString (blob.data(), (int) juce::jmin ((size_t) 96, blob.size())).toStdString();
    }

    std::string mutate (juce::Random& random) const
    {
        auto bytes = valid;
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

    /** A valid state whose root holds a chain of nested elements, closed or not. */
    std::string nested (int depth, bool closed) const
    {
        const std::string open = "<a>", close = "</a>";
        std::string text = R"(<Parameters><PARAM id="mix" value="50"/>)";
        text.reserve (text.size() + (size_t) depth * 7 + 32);

        for (int i = 0; i < depth; ++i)
            text += open;

        if (closed)
            for (int i = 0; i < depth; ++i)
                text += close;

        text += "</Parameters>";
        return bytesOf (stateBlock (text));
    }

    SolvarAudioProcessor processor;
    juce::MemoryBlock validState;
    std::string valid;
    int fed = 0, rejected = 0;
};
} // namespace

TEST_F (StateBadInput, RandomBytesNeverCrashAndChangeNothingWhenRejected)
{
    juce::Random random (0x5eed0001);

    for (int i = 0; i < 1500 && ! HasFatalFailure(); ++i)
        feed (randomBytes (random, 64));

    // The same with a good magic number and a random length field in front.
    for (int i = 0; i < 1500 && ! HasFatalFailure(); ++i)
    {
        auto blob = "\x56\x43\x32\x21" + randomBytes (random, 4) + randomBytes (random, 96);
        feed (blob);
    }

    EXPECT_EQ (rejected, fed);
}

TEST_F (StateBadInput, MutatedValidStatesNeverCrashAndChangeNothingWhenRejected)
{
    for (const juce::int64 seed : { 0x5eed0002, 0x5eed0003, 0x5eed0004 })
    {
        juce::Random random (seed);

        for (int i = 0; i < 1500 && ! HasFatalFailure(); ++i)
            feed (mutate (random));
    }

    // Both outcomes must have been exercised for the invariants to mean anything.
    EXPECT_GT (rejected, fed / 10);
    EXPECT_LT (rejected, fed);
}

TEST_F (StateBadInput, ModeratelyDeepNestingIsHandled)
{
    for (const int depth : { 1, 10, 100, 1000, 2000 })
    {
        feed (nested (depth, true));
        feed (nested (depth, false));
    }

    // A closed chain is a good document: mix is read and the chain survives a save.
    const auto blob = nested (500, true);
    processor.setStateInformation (blob.data(), (int) blob.size());
    EXPECT_FLOAT_EQ (floatParameter (processor, "mix").get(), 50.0f);

    juce::String chain;

    for (int i = 1; i < 500; ++i)
        chain << "<a>";

    chain << "<a/>";

    for (int i = 1; i < 500; ++i)
        chain << "</a>";

    EXPECT_TRUE (savedXmlText (processor).contains (chain));
}

TEST_F (StateBadInput, EntityTricksNeitherHangNorCrash)
{
    // Self-referencing and exponentially expanding entities, and an external one.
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

    for (const auto& document : documents)
        feed (bytesOf (stateBlock (juce::String::fromUTF8 (document.data(), (int) document.size()))));
}

// A document nested far deeper than any real state. The framework's parser recurses once per
// level and would overflow the stack (about 27,500 levels on an 8 MiB stack, 3,400 on 1 MiB),
// so the restore must refuse it. Run in a child process, so that a crash shows as a failed
// expectation instead of ending the run.
TEST (StateBadInputDeathTest, VeryDeepNestingDoesNotCrash)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    constexpr int depth = 200000;
    std::string text = R"(<Parameters><PARAM id="mix" value="50"/>)";

    for (int i = 0; i < depth; ++i)
        text += "<a>";

    for (int i = 0; i < depth; ++i)
        text += "</a>";

    text += "</Parameters>";
    const auto block = stateBlock (juce::String::fromUTF8 (text.data(), (int) text.size()));

    EXPECT_EXIT (
        {
            SolvarAudioProcessor processor;
            restore (processor, block);
            std::_Exit (0);
        },
        ::testing::ExitedWithCode (0), "");
}

// Nesting is refused only past a bound far above any real state (which nests two levels):
// unknown content nested hundreds of levels deep still restores.
TEST (StateNesting, BoundDecidesBetweenRestoreAndRefusal)
{
    const auto nestedState = [] (int depth)
    {
        std::string text = R"(<Parameters><PARAM id="mix" value="50"/>)";

        for (int i = 0; i < depth; ++i)
            text += "<a>";

        for (int i = 0; i < depth; ++i)
            text += "</a>";

        return stateBlock (juce::String::fromUTF8 ((text + "</Parameters>").data(), -1));
    };

    for (const auto& [depth, expectedMix] : { std::pair { 999, 50.0f }, std::pair { 1001, 30.0f } })
    {
        SolvarAudioProcessor processor;
        floatParameter (processor, "mix") = 30.0f;
        restore (processor, nestedState (depth));
        EXPECT_FLOAT_EQ (floatParameter (processor, "mix").get(), expectedMix) << depth << " levels";
    }
}
