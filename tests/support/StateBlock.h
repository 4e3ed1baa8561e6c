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

/** A block's bytes as a string, for building blobs byte by byte. */
inline std::string bytesOf (const juce::MemoryBlock& block)
{
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

/** A heap copy of exactly these bytes. A host promises nothing past the bytes it hands over: where a
    std::string's zero byte or the rest of a longer block would stop or feed a read past them, the
    sanitizers see it here. */
inline juce::MemoryBlock exactBytes (const void* bytes, size_t size) { return { bytes, size }; }
inline juce::MemoryBlock exactBytes (const std::string& bytes) { return exactBytes (bytes.data(), bytes.size()); }

/** A saved-state block as a crafted one may come: the magic number, the length field and the text's
    bytes as they stand (well-formed UTF-8 or not), with the block ending at the text's last byte. */
inline juce::MemoryBlock unterminatedStateBlock (const std::string& text)
{
    juce::MemoryBlock block (8 + text.size());
    block.copyFrom (stateMagic.data(), 0, stateMagic.size());
    putLengthField (block, (juce::uint32) text.size());
    block.copyFrom (text.data(), 8, text.size());
    return block;
}

/** A saved-state block laid out as copyXmlToBinary lays it out: as above, then a zero byte. */
inline juce::MemoryBlock stateBlock (const std::string& text)
{
    auto block = unterminatedStateBlock (text);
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
