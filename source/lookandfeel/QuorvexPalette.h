#pragma once

#include <juce_graphics/juce_graphics.h>

/** The maker's colours, shared by the look and feel and the editors that use it. */
namespace QuorvexUI::Palette
{

inline const juce::Colour accent { 0xffe6a532 };

inline const juce::Colour surfaceDarkest { 0xff050505 };
inline const juce::Colour surfaceButton { 0xff0a0a0a };
inline const juce::Colour surface { 0xff0d0d0d };

// Column accents, one per pair of related controls.
inline const juce::Colour transientTailAccent { 0xfffc5c65 };
inline const juce::Colour trimAccent { 0xffd1a64f };
inline const juce::Colour mixAccent { 0xff45aaf2 };

} // namespace QuorvexUI::Palette
