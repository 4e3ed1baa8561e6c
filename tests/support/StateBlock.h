#pragma once

/*  Saved-state blocks built by hand, for feeding a processor what a host, a damaged project file
    or an attacker might hand it.
*/

#include <juce_core/juce_core.h>

#include <string>

namespace solvar::test
{

/** The four bytes that open a block of copyXmlToBinary ("VC2!"). */
inline const std::string stateMagic ("\x56\x43\x32\x21", 4);

/** Writes length into a block's little-endian length field, bytes 4 to 7 (a juce::MemoryBlock or a
    std::string of at least eight bytes). */
template <typename Bytes>
void putLengthField (Bytes& bytes, juce::uint32 length)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[4 + i] = (char) ((length >> (8 * i)) & 0xff);
}

/** A saved-state block laid out as copyXmlToBinary lays it out: the magic number, the length
    field, the text's bytes as they stand (well-formed UTF-8 or not) and a zero byte. */
inline juce::MemoryBlock stateBlock (const std::string& text)
{
    juce::MemoryBlock block;
    block.append (stateMagic.data(), stateMagic.size());
    block.append ("\0\0\0\0", 4);
    putLengthField (block, (juce::uint32) text.size());
    block.append (text.data(), text.size());
    block.append ("", 1);
    return block;
}

/** The same for a text held as a juce::String or a literal. */
inline juce::MemoryBlock stateBlock (const juce::String& xmlText) { return stateBlock (xmlText.toStdString()); }
inline juce::MemoryBlock stateBlock (const char* xmlText) { return stateBlock (std::string (xmlText)); }

/** The unit written times times in a row, for documents nested deep or made long on purpose. */
inline std::string repeated (const std::string& unit, int times)
{
    std::string text;
    text.reserve (unit.size() * (size_t) times);

    for (int i = 0; i < times; ++i)
        text += unit;

    return text;
}

} // namespace solvar::test
