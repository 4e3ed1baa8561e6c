#pragma once

/*  Markup whose end a reader can misjudge by a character: comments, processing instructions, CDATA,
    quoted values, entity and character references, close tags, start tags and a DOCTYPE, each with a
    terminator cut short or followed by the wrong character, or an opening that overlaps its closing,
    in front of a payload of markup. juce::XmlDocument reads past most of them with the payload inside
    and reads the payload, or all of it but its '<', after the others. A reader that ends one of them a
    character early or late, takes a wrong character for its terminator or does not know the construct
    where it stands reads the payload differently.

    The payload must begin with '<', balance its '<' and '>', and hold no ';', '&', quote, "--", "?>"
    or "]]>".
*/

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <string>

namespace solvar::test
{

/** One of the choices, drawn at random. */
inline const char* pickOne (juce::Random& random, std::initializer_list<const char*> choices)
{
    return choices.begin()[random.nextInt ((int) choices.size())];
}

class NearMissMarkup
{
public:
    explicit NearMissMarkup (juce::Random& randomToUse) : random (randomToUse) {}

    /** What may stand before the root element: comments, processing instructions (an XML declaration
        among them) and a DOCTYPE, one of them holding the payload. */
    std::string beforeRoot (const std::string& payload)
    {
        const auto holder = random.nextInt (4);
        std::string text = plainMisc();

        text += holder == 0 ? comment (payload) : holder == 1 ? instruction (payload) : plainMisc();
        text += random.nextBool() ? " " : "";

        if (holder == 2 || random.nextBool())
            text += doctype (holder == 2 ? payload : "");

        text += holder == 3 ? (random.nextBool() ? comment (payload) : instruction (payload)) : plainMisc();
        return text;
    }

    /** What may stand among the children of an open element, holding the payload. It ends with
        markup, not with character data after a processing instruction (which the parser would go
        round for ever); with a start tag cut short the parser reports an error and reads on. */
    std::string inContent (const std::string& payload)
    {
        switch (random.nextInt (10))
        {
            case 0:
                return comment (payload);
            case 1:
                return instruction (payload) + "<e/>";
            case 2:
                return cdata (payload);
            case 3:
                return "t" + comment (payload) + "t";
            case 4:
                return std::string ("t&") + pick ({ "lt", "gt", "amp", "quot", "apos", "LT", "x" }) + payload + ";";
            case 5:
                return "t" + characterReference() + payload;
            case 6:
                return startTag (payload);
            case 7:
                return std::string ("<b></b") + pick ({ "", " ", "\t", " x", "/", "=", "b" }) + payload;
            case 8:
                // The parser reads an entity's text element by element up to anything else, such as a
                // character left behind by a tag's end or an opening one character off.
                if (random.nextBool())
                    return std::string ("&") +
                           pick ({ "<a/>", "<a></a>", "<a v='/>'/>", "<a></a >", "<a/ >", " ", "<a><!--", "< <!--x" }) +
                           payload + ";";

                return std::string ("&<a>") +
                       pick (
                           { "<!-x -->", "<!x- -->", "t<!-x -->", "<![CDATAx ]]>", "<![CDAT[ ]]>", "<![cdata[ ]]>" }) +
                       payload + "</a>;";
            default:
                // Cut after an attribute name, the parser takes the payload's '<' for the '=' it expects;
                // cut after a '/', it stops on the '/'.
                return std::string ("<b") +
                       pick ({ " w", " w ", " 1", " v=\"1\" w", " w=", " w = ", "", " v='1'", "/", " v='1' /" }) +
                       payload;
        }
    }

private:
    const char* pick (std::initializer_list<const char*> choices) { return pickOne (random, choices); }

    std::string plainMisc() { return pick ({ "", " \r\n\t", "<!-- c -->", "<?pi x?>" }); }

    // Comments, instructions and CDATA either hold the payload or end where they open, with the
    // payload after them.
    std::string comment (const std::string& payload)
    {
        return random.nextInt (4) == 0 ? pick ({ "<!---->", "<!----->" }) + payload : commentAround (payload);
    }

    std::string commentAround (const std::string& payload)
    {
        return std::string (pick ({ "<!--", "<!--", "<!-->", "<!--->" })) +
               pick ({ "", "--x", "->", "- ->", "-- >", "-", "--" }) + payload + pick ({ "", "-", " --x" }) +
               pick ({ "-->", "--->" });
    }

    std::string instruction (const std::string& payload)
    {
        return random.nextInt (4) == 0 ? pick ({ "<?\?>", "<?\?\?>" }) + payload : instructionAround (payload);
    }

    std::string instructionAround (const std::string& payload)
    {
        return std::string (pick ({ "<?pi", "<?", "<?>", "<?xml version=\"1.0\"" })) +
               pick ({ "", "?x", "? >", "?", ">", " ?" }) + payload + pick ({ "", "?", " ?x" }) +
               pick ({ "?>", "?\?>" });
    }

    std::string cdata (const std::string& payload)
    {
        if (random.nextInt (4) == 0)
            return pick ({ "<![CDATA[]]>", "<![CDATA[]]]>" }) + payload;

        return "<![CDATA[" + std::string (pick ({ "", "]]x", "]>", "]] >", "]", "]]" })) + payload +
               pick ({ "", "]", "]]x" }) + pick ({ "]]>", "]]]>" });
    }

    // A reference the parser ends by stepping over the character after it: a decimal one after
    // twelve characters, a hexadecimal one at its first character that is no hex digit or its ninth
    // digit.
    std::string characterReference()
    {
        std::string text ("&#");

        if (random.nextBool())
        {
            text += (char) ('0' + random.nextInt (10));

            for (int i = 1; i < 12; ++i)
                text += "0123456789 -a"[random.nextInt (13)];
        }
        else
        {
            text += random.nextBool() ? "x" : "X";

            for (int i = random.nextInt (10); --i >= 0;)
                text += "0123456789abcdefABCDEF"[random.nextInt (22)];
        }

        return text;
    }

    // A start tag with the payload in one of its gaps, which the parser skips like whitespace, or in
    // its quoted value.
    std::string startTag (const std::string& payload)
    {
        const auto holder = random.nextInt (6);
        const auto gap = [&] (int place)
        {
            if (place != holder)
                return std::string (pick ({ " ", "\t", "\r\n", "\v", "\f", " <!-- --x -->" }));

            return " " + (random.nextBool() ? commentAround (payload) : instructionAround (payload)) + " ";
        };

        std::string text = "<" + (holder == 0 ? gap (0) : "") + "b" + gap (1) + "v" + gap (2) + "=" + gap (3);
        text += holder == 4 ? quotedValue (payload) : "\"1\"";
        text += gap (5);
        return text + (random.nextBool() ? "/>" : "></b>");
    }

    std::string quotedValue (const std::string& payload)
    {
        const std::string quote = random.nextBool() ? "\"" : "'";
        const std::string otherQuote = quote == "\"" ? "'" : "\"";

        switch (random.nextInt (5))
        {
            case 0: // an entity whose name runs past the closing quote to the ';' after the payload
                return quote + "&x" + quote + payload + ";" + quote;
            case 1: // a character reference that steps over the closing quote
                return quote + characterReference() + quote + payload + quote;
            case 2: // no escapes: the value ends at the quote after a backslash
                return quote + "\\" + quote + payload + quote;
            default:
                return quote + pick ({ "", ">", "/>", "</b>", "a > b", "&amp;" }) + otherQuote + payload + quote;
        }
    }

    // A DOCTYPE whose subset holds '<' and '>' unbalanced, bare and in quotes; the parser ends it at the
    // '>' that balances its own '<', wherever that is.
    std::string doctype (const std::string& payload)
    {
        if (payload.empty() && random.nextInt (4) == 0)
            return "<!DOCTYPE>";

        std::string text = pick ({ "<!DOCTYPE Parameters [", "<!DOCTYPE[", "<!DOCTYPE" });
        int open = 1;
        const auto payloadAt = random.nextInt (4);

        for (int i = 0; i < 4; ++i)
        {
            if (i == payloadAt)
                text += payload;

            text += random.nextBool() ? " " : "";

            switch (random.nextInt (5))
            {
                case 0:
                    text += "<!ELEMENT a ANY>";
                    break;
                case 1:
                    text += random.nextBool() ? "<!ATTLIST a v CDATA \"<\">" : "'<'";
                    ++open;
                    break;
                case 2:
                    text += "<";
                    ++open;
                    break;
                default:
                    if (open > 1)
                    {
                        text += random.nextBool() ? "\">\"" : ">";
                        --open;
                    }
                    break;
            }
        }

        while (--open > 0)
            text += " >";

        return text + pick ({ " ]>", "]>", ">" });
    }

    juce::Random& random;
};

} // namespace solvar::test
