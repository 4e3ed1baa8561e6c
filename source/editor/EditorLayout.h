#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace solvar::EditorLayout
{

constexpr int kHeaderHeight = 50;
constexpr int kContentMarginX = 18;
constexpr int kContentMarginY = 20;
constexpr int kColumnGap = 16;
constexpr int kKnobSize = 114;

// Knobs sit a little low in their areas, which leaves room for the caption above each one.
constexpr int kKnobDrop = 12;

/** The 114 x 114 knob rectangle for an area: centred in it, then dropped by 12 px. */
inline juce::Rectangle<int> centredKnobBounds (juce::Rectangle<int> area) noexcept
{
    return area.withSizeKeepingCentre (kKnobSize, kKnobSize).translated (0, kKnobDrop);
}

/** The knob rectangle for the top half of a column. */
inline juce::Rectangle<int> topKnobBounds (juce::Rectangle<int> column) noexcept
{
    return centredKnobBounds (column.removeFromTop (column.getHeight() / 2));
}

/** The knob rectangle for what remains of a column below its top half. */
inline juce::Rectangle<int> bottomKnobBounds (juce::Rectangle<int> column) noexcept
{
    column.removeFromTop (column.getHeight() / 2);
    return centredKnobBounds (column);
}

/** Places a knob centred in an area. */
inline void placeKnob (juce::Slider& knob, juce::Rectangle<int> area) { knob.setBounds (centredKnobBounds (area)); }

/** Places one knob in the top half of a column and another in its bottom half, top first. */
inline void placeKnobPair (juce::Slider& top, juce::Slider& bottom, juce::Rectangle<int> column)
{
    top.setBounds (topKnobBounds (column));
    bottom.setBounds (bottomKnobBounds (column));
}

} // namespace solvar::EditorLayout
