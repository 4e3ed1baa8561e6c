#include "processor/StateXml.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace solvar;

namespace
{
//==============================================================================
struct Utf8Case
{
    const char* name;
    std::string bytes;
    bool wellFormed;
};

class Utf8Text : public ::testing::TestWithParam<Utf8Case>
{
};

TEST_P (Utf8Text, IsWellFormedOnlyWhenEveryLeadByteHasItsContinuation)
{
    const auto& c = GetParam();
    EXPECT_EQ (isWellFormedUtf8 (c.bytes.data(), (int) c.bytes.size()), c.wellFormed);
}

INSTANTIATE_TEST_SUITE_P (
    Table, Utf8Text,
    ::testing::Values (
        Utf8Case { "Ascii", "<Parameters/>", true },
        Utf8Case { "TwoThreeAndFourBytes", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5 \xf4\x8f\xbf\xbf", true },
        Utf8Case { "EndsAtTheFirstZeroByte", std::string ("ok\0\xff", 4), true },
        Utf8Case { "LeadByteAtTheEnd", "<a>\xf1", false }, Utf8Case { "LeadByteCutByTheLength", "<a>\xe2\x82", false },
        Utf8Case { "LeadByteBeforeAZeroByte", std::string ("<a>\xc3\0x", 6), false },
        Utf8Case { "LeadByteBeforeAscii",
                   "\xc3"
                   "A",
                   false },
        Utf8Case { "LoneContinuationByte", "a\x80", false }, Utf8Case { "OverlongTwoBytes", "\xc0\xaf", false },
        Utf8Case { "OverlongThreeBytes", "\xe0\x80\xaf", false }, Utf8Case { "Surrogate", "\xed\xa0\x80", false },
        Utf8Case { "BeyondTheLastCodePoint", "\xf4\x90\x80\x80", false },
        Utf8Case { "FiveByteLead", "\xf8\x88\x80\x80\x80", false }),
    test::CaseName());

//==============================================================================
// Random documents with every kind of markup the parser treats specially, a few dozen levels
// deep, some of them cut or damaged. Wherever the framework's parser accepts one, the scan must
// find exactly the nesting depth of the elements it built.
class XmlGenerator
{
public:
    explicit XmlGenerator (juce::int64 seed) : random (seed) {}

    std::string document()
    {
        std::string text;

        if (random.nextInt (3) == 0)
            text += R"(<?xml version="1.0" encoding="UTF-8"?>)";

        if (random.nextInt (5) == 0)
            text += R"(<!DOCTYPE Parameters [ <!ELEMENT a ANY> <!-- </a> <b> --> <!ATTLIST a v CDATA "/>"> ]>)";

        misc (text);
        element (text, 1 + random.nextInt (40));
        misc (text);
        return text;
    }

    std::string damaged (std::string text)
    {
        static const char* const snippets[] = { "<",    ">",   "/>",    "</",     "\"",   "'",         "&",
                                                "&lt;", "<a>", "</a>",  "<!--",   "-->",  "<![CDATA[", "]]>",
                                                "<?",   "?>",  "&<b>;", "&#x3c;", "&#60", " ",         "=" };

        for (int edits = 1 + random.nextInt (3); --edits >= 0;)
        {
            const auto at = (size_t) random.nextInt ((int) text.size() + 1);

            if (random.nextInt (4) == 0)
                text.resize (at);
            else
                text.insert (at, snippets[random.nextInt ((int) std::size (snippets))]);
        }

        return text;
    }

private:
    const char* pick (std::initializer_list<const char*> choices)
    {
        return choices.begin()[random.nextInt ((int) choices.size())];
    }

    void misc (std::string& text)
    {
        switch (random.nextInt (5))
        {
            case 0:
                text += " \r\n\t";
                break;
            case 1:
                text += "<!-- <a> </a> /> <![CDATA[ -->";
                break;
            case 2:
                text += "<?pi </a> <b> /> ?>";
                break;
            default:
                break;
        }
    }

    void attributes (std::string& text)
    {
        for (int n = random.nextInt (3); --n >= 0;)
        {
            const bool single = random.nextBool();
            const char quote = single ? '\'' : '"';
            text += std::string (" ") + pick ({ "v", "id", "x:y", "_n.1-2" }) + pick ({ "=", " = " }) + quote;
            text += pick ({ "/>", "</a>", "<b>", "&lt;/a&gt;", "&amp;", "&#60;", "&#x3C;", "a > b", "", "x" });
            text += single ? "\"" : "'";
            text += quote;
        }
    }

    void element (std::string& text, int levelsLeft)
    {
        const std::string name = pick ({ "a", "PARAM", "q:b", "c.d" });
        text += "<" + name;
        attributes (text);

        if (levelsLeft <= 1 || random.nextInt (6) == 0)
        {
            text += random.nextBool() ? " />" : "></" + name + ">";
            return;
        }

        text += ">";

        for (int n = 1 + random.nextInt (3); --n >= 0;)
        {
            switch (random.nextInt (8))
            {
                case 0:
                    text += " text /> with &amp; and &#x3c; \r\n ";
                    break;
                case 1:
                    text += "<!-- </" + name + "> <a> -->";
                    break;
                case 2:
                    text += "<![CDATA[ </" + name + "> <a> ]]>";
                    break;
                case 3:
                    text += "<?pi </" + name + "> ?>";
                    break;
                case 4:
                    // Entity text that begins with '<' is read as elements.
                    text += pick ({ "&<b/>;", "&<b><c v='1'/></b>;", "&<b>x</b><b/>;" });
                    break;
                default:
                    element (text, levelsLeft - 1);
                    break;
            }
        }

        text += "</" + name + ">";
    }

    juce::Random random;
};

int elementDepth (const juce::XmlElement& element)
{
    int deepest = 0;

    for (auto* child : element.getChildIterator())
        if (! child->isTextElement())
            deepest = juce::jmax (deepest, elementDepth (*child));

    return deepest + 1;
}

TEST (XmlParseHazards, ScanFindsTheDepthOfEveryDocumentTheParserAccepts)
{
    XmlGenerator generator (0x5eed0010);
    int accepted = 0, entityElements = 0;

    for (int i = 0; i < 3000; ++i)
    {
        auto text = generator.document();

        if (i % 2 == 1)
            text = generator.damaged (std::move (text));

        // Hazardous texts may crash or hang the parser, so it sees only the others.
        const auto xmlText = juce::String::fromUTF8 (text.data(), (int) text.size());

        if (findXmlParseHazard (xmlText, 1 << 20) != XmlParseHazard::none)
            continue;

        const auto xml = juce::parseXML (xmlText);

        if (xml == nullptr)
            continue;

        ++accepted;
        entityElements += text.find ("&<") != std::string::npos ? 1 : 0;
        const auto depth = elementDepth (*xml);

        ASSERT_EQ (findXmlParseHazard (xmlText, depth), XmlParseHazard::none) << text;
        ASSERT_EQ (findXmlParseHazard (xmlText, depth - 1), XmlParseHazard::tooDeep) << depth << " " << text;
    }

    // Enough accepted documents, entity elements among them, for the comparison to mean something.
    EXPECT_GT (accepted, 1000);
    EXPECT_GT (entityElements, 100);
}
} // namespace
