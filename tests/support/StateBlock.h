#pragma once

#include <juce_core/juce_core.h>

namespace solvar::test
{

/** A saved-state block laid out by hand, as copyXmlToBinary lays it out: the magic number, the
    length field, the text and a zero byte. */
inline juce::MemoryBlock stateBlock (const juce::String& xmlText)
{
    const auto text = xmlText.toStdString();
    juce::MemoryBlock block;
    block.append ("\x56\x43\x32\x21", 4);

    const auto length = (juce::uint32) text.size();
    const juce::uint8 lengthBytes[] = { (juce::uint8) (length & 0xff), (juce::uint8) ((length >> 8) & 0xff),
                                        (juce::uint8) ((length >> 16) & 0xff), (juce::uint8) ((length >> 24) & 0xff) };
    block.append (lengthBytes, 4);
    block.append (text.data(), text.size());
    block.append ("", 1);
    return block;
}

} // namespace solvar::test
