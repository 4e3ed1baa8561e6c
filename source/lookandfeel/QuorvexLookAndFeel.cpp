#include "QuorvexLookAndFeel.h"

namespace QuorvexUI
{

QuorvexLookAndFeel::QuorvexLookAndFeel() {}

void QuorvexLookAndFeel::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) {}
void QuorvexLookAndFeel::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}
void QuorvexLookAndFeel::drawPopupMenuBackground (juce::Graphics&, int, int) {}
void QuorvexLookAndFeel::drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>&, bool, bool, bool, bool, bool,
                                            const juce::String&, const juce::String&, const juce::Drawable*, const juce::Colour*) {}
void QuorvexLookAndFeel::getIdealPopupMenuItemSize (const juce::String&, bool, int, int&, int&) {}
void QuorvexLookAndFeel::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) {}
void QuorvexLookAndFeel::positionComboBoxText (juce::ComboBox&, juce::Label&) {}
void QuorvexLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label) { LookAndFeel_V4::drawLabel (g, label); }
void QuorvexLookAndFeel::drawRotarySlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) {}
void QuorvexLookAndFeel::paintCachedBackground (juce::Graphics&, int, int, std::function<void (juce::Graphics&)>) {}
void QuorvexLookAndFeel::drawNoiseTexture (juce::Graphics&, int, int) {}
void QuorvexLookAndFeel::invalidateBackgroundCache() {}

} // namespace QuorvexUI
