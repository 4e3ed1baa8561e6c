#pragma once

#include <juce_core/juce_core.h>

namespace solvar::test
{

/** Where the knob drawings start and end their sweep: 135 degrees either side of straight up, in
    radians, growing clockwise. */
constexpr float kStartAngle = -0.75f * juce::MathConstants<float>::pi;
constexpr float kEndAngle = 0.75f * juce::MathConstants<float>::pi;

} // namespace solvar::test
