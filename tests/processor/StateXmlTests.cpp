#include "processor/StateXml.h"
#include "support/CaseName.h"
#include "support/NearMissMarkup.h"
#include "support/StateBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <string>
#include <vector>

using namespace solvar;
using namespace solvar::test;

namespace
{
//==============================================================================
struct Utf8Case
{
    const char* name;
    std::string bytes;
    bool wellFormed;
    std::string beyond = {}; // bytes readable past the length, which would change the answer if read
};

class Utf8Text : public ::testing::TestWithParam<Utf8Case>
{
};

TEST_P (Utf8Text, IsWellFormedOnlyWhenEveryLeadByteHasItsContinuation)
{
    const auto& c = GetParam();
    const auto buffer = exactBytes (c.bytes + c.beyond);
    EXPECT_EQ (isWellFormedUtf8 (static_cast<const char*> (buffer.getData()), (int) c.bytes.size()), c.wellFormed);
}

INSTANTIATE_TEST_SUITE_P (
    Table, Utf8Text,
    ::testing::Values (
        Utf8Case { "Ascii", "<Parameters/>", true },
        Utf8Case { "TwoThreeAndFourBytes", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5 \xf4\x8f\xbf\xbf", true },
        Utf8Case { "EndsAtTheFirstZeroByte", std::string ("ok\0\xff", 4), true },
        Utf8Case { "LeadByteAtTheEnd", "<a>\xf1", false }, Utf8Case { "LeadByteCutByTheLength", "<a>\xe2\x82", false },
        Utf8Case { "ContinuationJustPastTheLength", "<a>\xc3", false, "\xa9" },
        Utf8Case { "LastContinuationJustPastTheLength", "<a>\xe2\x82", false, "\xac" },
        Utf8Case { "InvalidByteJustPastTheLength", "ok", true, "\xff" },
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
// deep, each with one near-miss (a terminator cut short or followed by the wrong character, a tag cut
// off) in front of a payload nested deeper than the rest of the document: wherever the scan reads the
// near-miss otherwise than the parser, it finds another depth. Half of them are damaged.
class XmlGenerator
{
public:
    explicit XmlGenerator (juce::int64 seed) : random (seed), nearMiss (random) {}

    std::string document()
    {
        const auto payload = repeated ("<h>", payloadDepth) + repeated ("</h>", payloadDepth);

        // Some near-misses stand alone in their root, where the document's depth is theirs: a reading
        // one level off shows there even where the payload is not read.
        std::string root;

        if (random.nextInt (4) == 0)
            root = std::string ("<r>") + childPlace + "</r>";
        else
            element (root, 1 + random.nextInt (maxLevels));

        // The near-miss goes before the root or to one of the places among children marked while
        // writing, inside an element of its own: where the parser skips only the payload's '<', the
        // payload closes that element, and the unknown entity after it is still read in the parent.
        // There it clears the error of a cut start tag, as an unknown entity does in the parser, so
        // that the document is still accepted.
        const auto places = (int) std::count (root.begin(), root.end(), childPlace);
        auto chosen = places == 0 || random.nextInt (4) == 0 ? -1 : random.nextInt (places);
        auto text = nearMiss.beforeRoot (chosen < 0 ? payload : "");

        for (const auto c : root)
        {
            if (c == childPlace && chosen-- == 0)
                text += "<w>" + nearMiss.inContent (payload) + "&zz;</w>";
            else if (c != childPlace)
                text += c;
        }

        misc (text);
        return text;
    }

    std::string damaged (std::string text)
    {
        static const char* const snippets[] = { "<",    ">",   "/>",    "</",     "\"",   "'",         "&",
                                                "&lt;", "<a>", "</a>",  "<!--",   "-->",  "<![CDATA[", "]]>",
                                                "<?",   "?>",  "&<b>;", "&#x3c;", "&#60", " ",         "=",
                                                "--",   "]]",  "?",     "&lt",    "</b" };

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

    static constexpr int maxLevels = 40;

    // Deeper than anything else in a document, with the levels of a near-miss's element and of an
    // entity's elements, so that the payload decides the depth wherever it is read as elements.
    static constexpr int payloadDepth = maxLevels + 8;

private:
    static constexpr char childPlace = '\x01';

    const char* pick (std::initializer_list<const char*> choices) { return pickOne (random, choices); }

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
            text += childPlace;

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
                    // Never character data right after an instruction: the parser would loop for ever.
                    text += "<?pi </" + name + "> ?><e/>";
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

        text += childPlace;
        text += "</" + name + ">";
    }

    juce::Random random;
    NearMissMarkup nearMiss;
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
    int accepted = 0, entityElements = 0, payloadRead = 0;

    for (int i = 0; i < 6000; ++i)
    {
        const bool damaged = i % 2 == 1;
        auto text = generator.document();

        if (damaged)
            text = generator.damaged (std::move (text));

        const auto xmlText = juce::String::fromUTF8 (text.data(), (int) text.size());
        const auto hazard = findXmlParseHazard (xmlText, 1 << 20);

        // Whole documents hold no hazard. Damage may add one, and the parser, which may crash or
        // hang on it, sees only the others.
        if (damaged && hazard != XmlParseHazard::none)
            continue;

        ASSERT_EQ (hazard, XmlParseHazard::none) << text;
        const auto xml = juce::parseXML (xmlText);

        if (damaged && xml == nullptr)
            continue;

        ASSERT_NE (xml, nullptr) << text;
        ++accepted;
        entityElements += text.find ("&<") != std::string::npos ? 1 : 0;
        const auto depth = elementDepth (*xml);
        payloadRead += depth > XmlGenerator::payloadDepth ? 1 : 0;

        ASSERT_EQ (findXmlParseHazard (xmlText, depth), XmlParseHazard::none) << text;
        ASSERT_EQ (findXmlParseHazard (xmlText, depth - 1), XmlParseHazard::tooDeep) << depth << " " << text;
    }

    // Enough accepted documents, entity elements among them, and near-misses that hide the payload
    // and that show it, for the comparison to mean something.
    EXPECT_GT (accepted, 4000);
    EXPECT_GT (entityElements, 200);
    EXPECT_GT (payloadRead, accepted / 10);
    EXPECT_LT (payloadRead, accepted - accepted / 10);
}

// Under a UTF-8 locale, which a host may set, the C library counts letters and spaces beyond ASCII,
// and so the parser's names and its whitespace skip.
TEST (XmlParseHazards, NamesAndSpacesBeyondAsciiCountUnderAUtf8Locale)
{
    struct ScopedLocale
    {
        ScopedLocale() : previous (std::setlocale (LC_CTYPE, nullptr)) {}
        ~ScopedLocale() { std::setlocale (LC_CTYPE, previous.c_str()); }
        std::string previous;
    } restoreLocale;

    ASSERT_NE (std::setlocale (LC_CTYPE, "C.UTF-8"), nullptr);

    // A name that is one letter, and a name followed by an ideographic space.
    for (const std::string level : { "<\xc3\xa9>", "<a\xe3\x80\x80>" })
    {
        const auto text = juce::String::fromUTF8 (("<r>" + repeated (level, 3) + repeated ("</x>", 4)).c_str());
        const auto xml = juce::parseXML (text);

        ASSERT_NE (xml, nullptr) << level;
        ASSERT_EQ (elementDepth (*xml), 4) << level;
        EXPECT_EQ (findXmlParseHazard (text, 4), XmlParseHazard::none) << level;
        EXPECT_EQ (findXmlParseHazard (text, 3), XmlParseHazard::tooDeep) << level;
    }
}
} // namespace
