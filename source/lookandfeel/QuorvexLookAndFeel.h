#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <unordered_map>

namespace QuorvexUI
{

/** The maker's shared drawing style, with cached background, grain and knob faces. */
class QuorvexLookAndFeel : public juce::LookAndFeel_V4
{
public:
    enum ColourIds
    {
        brandBackgroundColourId = 0x2000100,
        brandAccentColourId = 0x2000101,
        brandTextColourId = 0x2000102
    };

    QuorvexLookAndFeel();

    //==============================================================================
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label& labelToPosition) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    //==============================================================================
    /** Draws the width x height background layer at g's origin, rendering it through painter
        first when the cache holds no layer of that size. */
    void paintCachedBackground (juce::Graphics& g, int width, int height,
                                std::function<void (juce::Graphics&)> painter);

    /** Draws the width x height grain texture at g's origin, rendering it once per size. */
    void drawNoiseTexture (juce::Graphics& g, int width, int height);

    /** Drops the cached background layer; the grain and the knob faces stay. */
    void invalidateBackgroundCache();

private:
    juce::Image noiseImage;
    juce::Image backgroundImage;
    std::unordered_map<int, juce::Image> knobFaceCache;
};

} // namespace QuorvexUI
