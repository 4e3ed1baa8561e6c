#include "StateXml.h"

#include <cstring>
#include <initializer_list>
#include <vector>

namespace solvar
{

namespace
{
    using CharPointer = juce::String::CharPointerType;
    using juce::CharPointer_ASCII;
    using juce::juce_wchar;

    // The framework's characters of tag and attribute names.
    bool isIdentifierChar (juce_wchar c) noexcept
    {
        static const juce::uint32 legalChars[] = { 0, 0x7ff6000, 0x87fffffe, 0x7fffffe, 0 };

        if ((int) c < (int) juce::numElementsInArray (legalChars) * 32)
            return (legalChars[c >> 5] & (juce::uint32) (1 << (c & 31))) != 0;

        return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
    }

    CharPointer findEndOfToken (CharPointer p) noexcept
    {
        while (isIdentifierChar (*p))
            ++p;

        return p;
    }

    // Follows juce::XmlDocument step by step: the same reads of the same pointer, the same
    // out-of-data flag, so that both see the same markup wherever the text hides some (quoted
    // values, comments, CDATA, processing instructions, a DOCTYPE, entity names). The parser's
    // recursion becomes a stack of frames, one per open element, plus one for each entity whose
    // text the parser reads as elements. Nothing the parser only builds (names, values, errors)
    // is kept: parsing goes on after an error, and only where the pointer goes matters.
    class XmlScan
    {
    public:
        explicit XmlScan (int depthLimit) : maxDepth (depthLimit) {}

        XmlParseHazard run (const juce::String& text)
        {
            input = text.getCharPointer();

            if (input.isEmpty() || ! skipHeader())
                return XmlParseHazard::none;

            juce::String dtdText;

            if (! readDoctype (dtdText))
                return XmlParseHazard::none;

            // Every entity the parser could expand is declared by a "<!ENTITY" in this text; none of
            // our states has a DOCTYPE at all.
            if (dtdText.containsIgnoreCase ("<!entity"))
                return XmlParseHazard::entityDeclarations;

            enterElement (readElementStart());

            while (! frames.empty() && hazard == XmlParseHazard::none)
            {
                if (frames.back().kind == Frame::entity)
                    stepEntity();
                else if (frames.back().inText)
                    stepText();
                else
                    stepChildren();
            }

            return hazard;
        }

    private:
        enum class ElementStart
        {
            none,   // no element: the parser's readNextElement returned null
            closed, // an element without children: empty tag, or stopped by an error
            open    // the start tag ended with '>': its children follow
        };

        struct Frame
        {
            enum Kind
            {
                element, // inside readChildElements of an open element
                entity   // reading an entity's text as elements, inside the parent's character data
            };

            explicit Frame (Kind k) : kind (k) {}

            Kind kind;
            bool inText = false;               // element: inside a run of character data
            CharPointer textStart { nullptr }; // element: where that run began
            CharPointer resumeAt { nullptr };  // entity: where the parent's character data goes on
            bool resumeOutOfData = false;      // entity: the flag to restore with it
            juce::String text;                 // entity: the text being read
        };

        juce_wchar readNextChar() noexcept
        {
            const auto c = input.getAndAdvance();

            if (c == 0)
            {
                outOfData = true;
                --input;
            }

            return c;
        }

        /** Steps over an opening of the given length and on past the closing marker; running out of
            data on the way is the parser's end of input. */
        bool skipPast (int openingLength, const char* closing) noexcept
        {
            input += openingLength;
            const auto closingAt = input.indexOf (CharPointer_ASCII (closing));

            if (closingAt < 0)
            {
                outOfData = true;
                return false;
            }

            input += closingAt + (int) std::strlen (closing);
            return true;
        }

        void skipNextWhiteSpace()
        {
            for (;;)
            {
                input.incrementToEndOfWhitespace();

                if (input.isEmpty())
                {
                    outOfData = true;
                    break;
                }

                if (*input == '<')
                {
                    if (input[1] == '!' && input[2] == '-' && input[3] == '-')
                    {
                        if (! skipPast (4, "-->"))
                            break;

                        continue;
                    }

                    if (input[1] == '?')
                    {
                        if (! skipPast (2, "?>"))
                            break;

                        continue;
                    }
                }

                break;
            }
        }

        bool skipHeader()
        {
            skipNextWhiteSpace();

            if (juce::CharacterFunctions::compareUpTo (input, CharPointer_ASCII ("<?xml"), 5) == 0)
            {
                const auto headerEnd = juce::CharacterFunctions::find (input, CharPointer_ASCII ("?>"));

                if (headerEnd.isEmpty())
                    return false;

                input = headerEnd + 2;
                skipNextWhiteSpace();
            }

            return true;
        }

        bool readDoctype (juce::String& dtdText)
        {
            if (juce::CharacterFunctions::compareUpTo (input, CharPointer_ASCII ("<!DOCTYPE"), 9) == 0)
            {
                input += 9;
                const auto dtdStart = input;

                for (int n = 1; n > 0;)
                {
                    const auto c = readNextChar();

                    if (outOfData)
                        return false;

                    if (c == '<')
                        ++n;
                    else if (c == '>')
                        --n;
                }

                dtdText = juce::String (dtdStart, input - 1);
            }

            return true;
        }

        // The parser's readEntity; returns the text that can stand for the reference, where it
        // matters: the name of a reference that no DOCTYPE declares, which the parser returns as
        // it stands and reads as elements when it begins with '<'.
        juce::String readEntity()
        {
            ++input;

            for (const auto* predefined : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            {
                const auto length = (int) std::strlen (predefined);

                if (input.compareIgnoreCaseUpTo (CharPointer_ASCII (predefined), length) == 0)
                {
                    input += length;
                    return {};
                }
            }

            if (*input == '#')
            {
                ++input;

                if (*input == 'x' || *input == 'X')
                {
                    ++input;
                    int numChars = 0;

                    while (input[0] != ';')
                    {
                        if (juce::CharacterFunctions::getHexDigitValue (input[0]) < 0 || ++numChars > 8)
                        {
                            // The parser steps over the character that stopped it, even the end.
                            if (input[0] == 0)
                            {
                                hazard = XmlParseHazard::characterReferenceAtEnd;
                                return {};
                            }

                            break;
                        }

                        ++input;
                    }

                    ++input;
                }
                else if (input[0] >= '0' && input[0] <= '9')
                {
                    for (int numChars = 0;;)
                    {
                        const auto firstChar = input[0];

                        if (firstChar == 0)
                            return {};

                        if (firstChar == ';' || ++numChars > 12)
                            break;

                        ++input;
                    }

                    ++input;
                }

                return {};
            }

            // Each search that succeeds moves the pointer past its ';', so together they read the
            // text once; one that fails is refused rather than repeated for every later '&'.
            const auto closingSemiColon = input.indexOf ((juce_wchar) ';');

            if (closingSemiColon < 0)
            {
                hazard = XmlParseHazard::unterminatedEntity;
                return {};
            }

            const auto nameStart = input;
            input += closingSemiColon + 1;
            return juce::String (nameStart, (size_t) closingSemiColon);
        }

        void readQuotedString()
        {
            const auto quote = readNextChar();

            while (! outOfData && hazard == XmlParseHazard::none)
            {
                const auto c = readNextChar();

                if (c == quote)
                    break;

                --input;

                if (c == '&')
                {
                    readEntity();
                    continue;
                }

                for (;;)
                {
                    const auto character = *input;

                    if (character == quote)
                    {
                        ++input;
                        return;
                    }

                    if (character == '&')
                        break;

                    if (character == 0)
                    {
                        outOfData = true;
                        break;
                    }

                    ++input;
                }
            }
        }

        // The parser's readNextElement up to the point where it would read the element's children.
        ElementStart readElementStart()
        {
            skipNextWhiteSpace();

            if (outOfData || *input != '<')
                return ElementStart::none;

            ++input;
            auto endOfToken = findEndOfToken (input);

            if (endOfToken == input)
            {
                skipNextWhiteSpace();
                endOfToken = findEndOfToken (input);

                if (endOfToken == input)
                    return ElementStart::none;
            }

            input = endOfToken;

            for (;;)
            {
                skipNextWhiteSpace();
                const auto c = *input;

                if (c == '/' && input[1] == '>')
                {
                    input += 2;
                    return ElementStart::closed;
                }

                if (c == '>')
                {
                    ++input;
                    return ElementStart::open;
                }

                if (! isIdentifierChar (c))
                    return ElementStart::closed;

                input = findEndOfToken (input);
                skipNextWhiteSpace();

                if (readNextChar() != '=')
                    return ElementStart::closed;

                skipNextWhiteSpace();

                if (*input != '"' && *input != '\'')
                    return ElementStart::closed;

                readQuotedString();

                if (hazard != XmlParseHazard::none)
                    return ElementStart::closed;
            }
        }

        // An element one level below the open ones; only an open one has children to read.
        void enterElement (ElementStart start)
        {
            if (start == ElementStart::none)
                return;

            if (depth + 1 > maxDepth)
            {
                hazard = XmlParseHazard::tooDeep;
                return;
            }

            if (start == ElementStart::open)
            {
                ++depth;
                frames.emplace_back (Frame::element);
            }
        }

        void closeElement()
        {
            --depth;
            frames.pop_back();
        }

        void openChild()
        {
            const auto start = readElementStart();

            if (start == ElementStart::none)
                closeElement();
            else
                enterElement (start);
        }

        // One turn of the parser's readChildElements loop.
        void stepChildren()
        {
            // Once out of data, every open element ends at its next turn and whatever the parser
            // skips meanwhile is thrown away: by the end of the parse, or by the entity frame
            // below, which puts the pointer back. Skipping the rescans keeps this scan linear.
            if (outOfData)
            {
                closeElement();
                return;
            }

            const auto preWhitespaceInput = input;
            skipNextWhiteSpace();

            if (outOfData)
            {
                closeElement();
                return;
            }

            if (*input != '<')
            {
                input = preWhitespaceInput;
                frames.back().inText = true;
                frames.back().textStart = input;
                return;
            }

            const auto c1 = input[1];

            if (c1 == '/')
            {
                readCloseTag();
                closeElement();
                return;
            }

            if (c1 == '!' && juce::CharacterFunctions::compareUpTo (input + 2, CharPointer_ASCII ("[CDATA["), 7) == 0)
            {
                input += 9;

                for (;;)
                {
                    const auto c0 = *input;

                    if (c0 == 0)
                    {
                        outOfData = true;
                        break;
                    }

                    if (c0 == ']' && input[1] == ']' && input[2] == '>')
                    {
                        input += 3;
                        break;
                    }

                    ++input;
                }

                return;
            }

            openChild();
        }

        void readCloseTag()
        {
            // Without a '>' the parser leaves the pointer on "</", and each enclosing element looks
            // for one again from there; one search answers them all.
            if (noCloseFrom != nullptr && input.getAddress() >= noCloseFrom)
                return;

            const auto closeTag = input.indexOf ((juce_wchar) '>');

            if (closeTag >= 0)
                input += closeTag + 1;
            else
                noCloseFrom = input.getAddress();
        }

        // The character data branch of readChildElements, up to the next markup.
        void stepText()
        {
            for (;;)
            {
                const auto c = *input;

                if (c == '<')
                {
                    if (input[1] == '!' && input[2] == '-' && input[3] == '-')
                    {
                        if (! skipPast (4, "-->"))
                        {
                            closeElement();
                            return;
                        }

                        continue;
                    }

                    // Character data that ends where it began starts with a processing instruction,
                    // which only the whitespace skip steps over: the parser would skip it, find the
                    // data, come back to read it and stop at the instruction, for ever.
                    if (input == frames.back().textStart)
                    {
                        hazard = XmlParseHazard::endlessLoop;
                        return;
                    }

                    frames.back().inText = false;
                    return;
                }

                if (c == 0)
                {
                    outOfData = true;
                    closeElement();
                    return;
                }

                if (c == '&')
                {
                    auto entity = readEntity();

                    if (hazard != XmlParseHazard::none)
                        return;

                    if (entity.startsWithChar ('<') && entity[1] != 0)
                    {
                        openEntity (std::move (entity));
                        return;
                    }

                    continue;
                }

                for (;; ++input)
                {
                    auto nextChar = *input;

                    if (nextChar == '\r')
                    {
                        nextChar = '\n';

                        if (input[1] == '\n')
                            continue;
                    }

                    if (nextChar == '<' || nextChar == '&')
                        break;

                    if (nextChar == 0)
                    {
                        outOfData = true;
                        closeElement();
                        return;
                    }
                }
            }
        }

        void openEntity (juce::String entity)
        {
            Frame frame (Frame::entity);
            frame.resumeAt = input;
            frame.resumeOutOfData = outOfData;
            frame.text = std::move (entity);

            frames.push_back (std::move (frame));
            input = frames.back().text.getCharPointer();
            outOfData = false;
            noCloseFrom = nullptr; // belongs to the text it was found in
        }

        // One element of an entity's text, or the end of it.
        void stepEntity()
        {
            if (! outOfData)
            {
                if (const auto start = readElementStart(); start != ElementStart::none)
                {
                    enterElement (start);
                    return;
                }
            }

            input = frames.back().resumeAt;
            outOfData = frames.back().resumeOutOfData;
            frames.pop_back();
            noCloseFrom = nullptr;
        }

        const int maxDepth;
        CharPointer input { nullptr };
        bool outOfData = false;
        int depth = 0;
        XmlParseHazard hazard = XmlParseHazard::none;
        std::vector<Frame> frames;

        // From here on the current text holds no '>'.
        const char* noCloseFrom = nullptr;
    };
} // namespace

XmlParseHazard findXmlParseHazard (const juce::String& text, int maxDepth) { return XmlScan (maxDepth).run (text); }

bool isWellFormedUtf8 (const char* bytes, int length) noexcept
{
    const auto* b = reinterpret_cast<const juce::uint8*> (bytes);

    for (int i = 0; i < length && b[i] != 0;)
    {
        const auto lead = b[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
        int numExtra = 0;
        juce::uint8 low = 0x80, high = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)
            numExtra = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
            numExtra = 2, low = (lead == 0xe0 ? 0xa0 : 0x80), high = (lead == 0xed ? 0x9f : 0xbf);
        else if (lead >= 0xf0 && lead <= 0xf4)
            numExtra = 3, low = (lead == 0xf0 ? 0x90 : 0x80), high = (lead == 0xf4 ? 0x8f : 0xbf);
        else
            return false;

        if (numExtra >= length - i)
            return false;

        for (int k = 1; k <= numExtra; ++k)
        {
            const auto next = b[i + k];

            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xbf))
                return false;
        }

        i += numExtra + 1;
    }

    return true;
}

std::unique_ptr<juce::XmlElement> parseXmlFromBinary (const void* data, int sizeInBytes, int maxDepth)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    if (juce::ByteOrder::littleEndianInt (data) != 0x21324356)
        return {};

    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (storedLength <= 0)
        return {};

    const auto* text = static_cast<const char*> (data) + 8;
    const auto length = juce::jmin (sizeInBytes - 8, storedLength);

    // The framework's text handling trusts its UTF-8: a lead byte without its continuation bytes
    // sends its pointers past the end of the text.
    if (! isWellFormedUtf8 (text, length))
        return {};

    const auto xmlText = juce::String::fromUTF8 (text, length);

    if (findXmlParseHazard (xmlText, maxDepth) != XmlParseHazard::none)
        return {};

    return juce::parseXML (xmlText);
}

} // namespace solvar
