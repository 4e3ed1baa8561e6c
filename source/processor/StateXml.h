#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace solvar
{

/** Why juce::XmlDocument could not safely read a text, or none. */
enum class XmlParseHazard
{
    none,
    tooDeep,                 // elements nest deeper than the limit; the parser recurses once per level
    entityDeclarations,      // a DOCTYPE declares entities, which the parser can expand without end
    unterminatedEntity,      // a '&' with no ';' after it; the parser rescans the rest of the text for each
    characterReferenceAtEnd, // "&#x" running into the end of its text; the parser reads past the end
    endlessLoop              // a processing instruction right before character data; the parser never ends
};

/** Reads the text the way juce::XmlDocument does, without recursion, and returns the first hazard met
    (none when the parser may be run on it). maxDepth counts the root element as 1. */
XmlParseHazard findXmlParseHazard (const juce::String& text, int maxDepth);

/** True when the bytes up to length, or up to the first zero byte, are well-formed UTF-8. */
bool isWellFormedUtf8 (const char* bytes, int length) noexcept;

/** The document in a block laid out by juce::AudioProcessor::copyXmlToBinary, cut and parsed as
    getXmlFromBinary does; null when that would fail, and also when the text is no well-formed UTF-8
    or carries an XmlParseHazard (elements nested deeper than maxDepth). */
std::unique_ptr<juce::XmlElement> parseXmlFromBinary (const void* data, int sizeInBytes, int maxDepth);

} // namespace solvar
