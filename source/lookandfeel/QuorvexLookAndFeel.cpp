/*
 * A LookAndFeel_V4 subclass that draws buttons, popup menus, combo boxes and rotary knobs in the
 * palette colours, and also keeps two image caches for the editor background. For each knob size,
 * the static knob face (shadow, tick scale, body, knurl and cap) is rendered once into an image.
 * Each paint then draws that image and overlays an accent ring, whose strength comes from the
 * slider's properties, and a rotated pointer. paintCachedBackground and drawNoiseTexture each keep
 * an image that is rebuilt when it is null or the size changes. invalidateBackgroundCache clears
 * only the background image, so the next paint reruns the painter. Labels are delegated to
 * LookAndFeel_V4 unchanged.
 */
#include "QuorvexLookAndFeel.h"
#include "QuorvexPalette.h"

namespace QuorvexUI
{

namespace
{
    // A fixed seed makes the noise texture identical across rebuilds and across instances.
    constexpr int kNoiseSeed = 1234;
    constexpr int kNoiseDots = 3000;

    // Knob proportions: the base radius leaves room around the body for the tick scale.
    constexpr float kKnobRadiusDivisor = 1.3f;
    // The body radius is 0.85 of the base radius, and the cap radius is 0.9 of the body radius.
    constexpr float kBodyScale = 0.85f;
    constexpr float kCapScale = 0.9f;
    // 2π as a float, used to space the knurl lines around a full turn.
    constexpr float kTwoPi = 6.2831855f;

    // Fixed sizes for separators, plus the fallback item height and the extra width added to
    // measured text.
    constexpr int kPopupSeparatorWidth = 50;
    constexpr int kPopupSeparatorHeight = 10;
    constexpr int kPopupDefaultItemHeight = 24;
    constexpr int kPopupItemExtraWidth = 80;

    // Worked example: a 114 x 114 knob gives 57 / 1.3 ≈ 43.8. The ticks then reach 1.28 r ≈ 56.1,
    // just inside the 57 px half-size, and the shadow reaches 1.15 r ≈ 50.4.
    float knobBaseRadius (int width, int height)
    {
        return (float) juce::jmin (width, height) * 0.5f / kKnobRadiusDivisor;
    }

    // Angle 0 points straight up and grows clockwise on screen.
    juce::Point<float> pointAt (juce::Point<float> centre, float angle, float distance)
    {
        // Screen y grows downward, hence the minus on cos. Angle 0 is (c.x, c.y - d) and π/2 is
        // (c.x + d, c.y).
        return { centre.x + distance * std::sin (angle), centre.y - distance * std::cos (angle) };
    }

    // The square bounding box of the circle, in the form that fillEllipse and drawEllipse take.
    juce::Rectangle<float> circle (juce::Point<float> centre, float radius)
    {
        return { centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius };
    }

    // Draws at the image's own origin; drawRotarySlider places the finished image at the slider's
    // x and y.
    void drawKnobFace (juce::Graphics& g, int width, int height, float rotaryStartAngle, float rotaryEndAngle)
    {
        const auto r = knobBaseRadius (width, height);
        const auto bodyRadius = r * kBodyScale;
        const auto capRadius = bodyRadius * kCapScale;
        const juce::Point<float> c { (float) width * 0.5f, (float) height * 0.5f };

        // Drop shadow: solid out to r, fading to nothing at 1.15 r.
        {
            // The gradient stop at r/s ≈ 0.87 keeps the shadow at full strength out to r, then
            // fades it to clear at s.
            const auto s = r * 1.15f;
            const auto shadow = juce::Colours::black.withAlpha ((juce::uint8) 242);
            juce::ColourGradient gradient (shadow, c.x, c.y, juce::Colours::transparentBlack, c.x, c.y + s, true);
            gradient.addColour ((double) (r / s), shadow);
            g.setGradientFill (gradient);
            g.fillEllipse (circle (c, s));
        }

        // Tick scale, baked in with the rotary angles of the paint that builds the face.
        for (int i = 0; i <= 24; ++i)
        {
            // i runs from 0 to 24, giving 25 ticks from the start angle to the end angle
            // inclusive; every fourth one (7 in all) is a longer major tick.
            const auto angle = ((float) i / 24.0f) * (rotaryEndAngle - rotaryStartAngle) + rotaryStartAngle;
            const auto isMajor = (i % 4) == 0;

            g.setColour (isMajor ? juce::Colours::white : juce::Colours::white.withAlpha ((juce::uint8) 153));
            g.drawLine ({ pointAt (c, angle, 1.18f * r), pointAt (c, angle, (isMajor ? 1.28f : 1.23f) * r) },
                        isMajor ? 1.5f : 1.0f);
        }

        // Body, lit from the top left.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2b2b2b), c.x - bodyRadius, c.y - bodyRadius,
                                                 juce::Colour (0xff050505), c.x + bodyRadius, c.y + bodyRadius, true));
        // A radial fill from the top-left edge of the body, dark grey fading to near black, gives
        // the body its lighting.
        g.fillEllipse (circle (c, bodyRadius));

        // The rim uses the same geometry, so it is pale at the top left and goes to black toward
        // the far side.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 76), c.x - bodyRadius,
                                                 c.y - bodyRadius, juce::Colours::black, c.x + bodyRadius,
                                                 c.y + bodyRadius, true));
        g.drawEllipse (circle (c, bodyRadius), 2.0f);

        // Knurl: the cap drawn next hides all but its outer band.
        for (int k = 0; k < 28; ++k)
        {
            // 28 lines evenly spaced around a full circle, alternating brighter and dimmer. They
            // span 0.82 to 0.92 of the body radius, and the cap covers up to 0.9.
            const auto angle = ((float) k / 28.0f) * kTwoPi;
            g.setColour (juce::Colours::white.withAlpha ((k % 2) == 0 ? 0.18f : 0.08f));
            g.drawLine ({ pointAt (c, angle, 0.82f * bodyRadius), pointAt (c, angle, 0.92f * bodyRadius) }, 1.0f);
        }

        // A vertical gradient gives the cap a slightly lighter top than bottom.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff222222), c.x, c.y - capRadius,
                                                 juce::Colour (0xff0a0a0a), c.x, c.y + capRadius, false));
        g.fillEllipse (circle (c, capRadius));
    }

    // How strongly the accent ring shows, 0..1, from the knob band properties.
    float getBandAmount (juce::Slider& slider, float sliderPos)
    {
        // Priority order: vv_band_from_pos, then vv_band_from_pos_inverted, then an explicit
        // bandAmt, then distance from the double-click value.
        const auto& properties = slider.getProperties();
        // The default of -1 marks bandAmt as absent; any negative stored value is treated the same
        // way.
        const auto bandAmount = (float) (double) properties.getWithDefault ("bandAmt", -1.0);
        const auto fromPosition = (bool) properties.getWithDefault ("vv_band_from_pos", false);
        const auto fromPositionInverted = (bool) properties.getWithDefault ("vv_band_from_pos_inverted", false);

        if (fromPosition)
            return juce::jlimit (0.0f, 1.0f, sliderPos);

        if (fromPositionInverted)
            return juce::jlimit (0.0f, 1.0f, 1.0f - sliderPos);

        // A bandAmt above 1 is capped at 1; 0 is accepted and hides the ring.
        if (bandAmount >= 0.0f)
            return juce::jmin (bandAmount, 1.0f);

        // Distance from the double-click value, relative to the farther end of the range.
        const auto value = slider.getValue();
        const auto home = slider.getDoubleClickReturnValue();
        const auto range = slider.getRange();
        // Example: range -12..24 with home 0 gives farthest = 24, so a value of -12 gives 0.5 and
        // a value of 24 gives 1.
        const auto farthest = juce::jmax (std::abs (range.getEnd() - home), std::abs (home - range.getStart()));

        // A range with no width around home would divide by zero, so it yields no ring.
        if (farthest > 0.0)
            return (float) juce::jlimit (0.0, 1.0, std::abs (value - home) / farthest);

        return 0.0f;
    }

    juce::Font getPopupMenuItemFont (const juce::LookAndFeel& lookAndFeel)
    {
        // drawPopupMenuItem and getIdealPopupMenuItemSize both use this font, so the measured
        // width matches the drawn text.
        return juce::Font (lookAndFeel.withDefaultMetrics (juce::FontOptions (17.0f, juce::Font::plain)));
    }
} // namespace

//==============================================================================
QuorvexLookAndFeel::QuorvexLookAndFeel()
{
    // Only the name is stored: no font data ships, so the system's lookup decides what is drawn.
    setDefaultSansSerifTypefaceName ("Inter");

    // Brand colours stored under the look and feel's own colour IDs, for components that look them
    // up.
    setColour (brandBackgroundColourId, Palette::surfaceDarkest);
    setColour (brandAccentColourId, Palette::accent);
    setColour (brandTextColourId, juce::Colours::white);
}

//==============================================================================
void QuorvexLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    // Uses the button's own size; the colour and state arguments passed in are ignored.
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();

    g.setColour (Palette::surfaceButton);
    g.fillRoundedRectangle ({ 0.0f, 0.0f, w, h }, 4.0f);

    // Both outlines keep the full size, shifted half a pixel apart: a dark lower edge, a light upper one.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 204));
    g.drawRoundedRectangle ({ 0.5f, 0.5f, w, h }, 4.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 20));
    g.drawRoundedRectangle ({ -0.5f, -0.5f, w, h }, 4.0f, 1.0f);

    // Toggled or held-down buttons get an accent tint inset 2 px and a full-size accent outline
    // over the two edges.
    if (button.getToggleState() || button.isMouseButtonDown (false))
    {
        g.setColour (Palette::accent.withAlpha ((juce::uint8) 51));
        // jmax stops the inset size from going negative on buttons narrower or shorter than 4 px.
        g.fillRoundedRectangle ({ 2.0f, 2.0f, juce::jmax (0.0f, w - 4.0f), juce::jmax (0.0f, h - 4.0f) }, 3.0f);
        g.setColour (Palette::accent);
        g.drawRoundedRectangle ({ 0.0f, 0.0f, w, h }, 4.0f, 1.0f);
    }
}

void QuorvexLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Accent text when toggled on, dim white otherwise.
    g.setFont (12.0f);
    g.setColour (button.getToggleState() ? Palette::accent : juce::Colours::white.withAlpha ((juce::uint8) 102));
    g.drawText (button.getButtonText(),
                juce::Rectangle<float> (0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight()),
                juce::Justification::centred, false);
}

//==============================================================================
void QuorvexLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Darkest surface with a faint 1 px border around the whole menu.
    g.fillAll (Palette::surfaceDarkest);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 51));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 1.0f);
}

void QuorvexLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                            bool isActive, bool isHighlighted, bool, bool hasSubMenu,
                                            const juce::String& text, const juce::String& shortcutKeyText,
                                            const juce::Drawable*, const juce::Colour* textColour)
{
    const auto x = area.getX();
    const auto y = area.getY();
    const auto w = area.getWidth();
    const auto h = area.getHeight();
    // An integer midpoint of the row, shared by the separator line and the sub-menu arrow.
    const auto cy = y + h / 2;

    // Separators draw only a full-width faint line through the row's middle.
    if (isSeparator)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 46));
        g.drawLine ((float) x, (float) cy, (float) (x + w), (float) cy, 1.0f);
        return;
    }

    if (isHighlighted)
    {
        g.setColour (Palette::accent.withAlpha ((juce::uint8) 31));
        g.fillRect (area);
    }

    g.setFont (getPopupMenuItemFont (*this));

    // A caller-supplied colour wins over the default. Inactive items keep their colour but are set
    // to a fixed alpha of 89.
    auto colour = textColour != nullptr ? *textColour : juce::Colours::white.withAlpha ((juce::uint8) 178);

    if (! isActive)
        colour = colour.withAlpha ((juce::uint8) 89);

    g.setColour (colour);

    // Text, shortcut and arrow all lay out inside a 10 px margin on each side.
    const juce::Rectangle<int> inset { x + 10, y, juce::jmax (0, w - 20), juce::jmax (0, h) };

    // Leaves room on the right for the sub-menu arrow.
    g.drawFittedText (text, { inset.getX(), inset.getY(), juce::jmax (0, inset.getWidth() - 26), inset.getHeight() },
                      juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // The shortcut is right-aligned in a slot up to 90 px wide, narrowed on small rows.
        const auto shortcutWidth = juce::jmin (90, inset.getWidth());
        g.drawFittedText (shortcutKeyText, inset.withTrimmedLeft (inset.getWidth() - shortcutWidth),
                          juce::Justification::centredRight, 1);
    }

    if (hasSubMenu)
    {
        // The arrow spans 15 px to 9 px from the row's right edge, in the margin the text leaves
        // free.
        const auto arrowX = (float) (x + w);
        const auto arrowY = (float) cy;

        juce::Path arrow;
        arrow.addTriangle (arrowX - 15.0f, arrowY - 4.0f, arrowX - 15.0f, arrowY + 4.0f, arrowX - 9.0f, arrowY);
        g.fillPath (arrow);
    }
}

void QuorvexLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                    int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = kPopupSeparatorWidth;
        idealHeight = kPopupSeparatorHeight;
        return;
    }

    // A non-positive standard height falls back to 24 px.
    idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight : kPopupDefaultItemHeight;
    // Example: text that measures 100.2 px gives ceil 101 + 80 = 181 px ideal width.
    idealWidth = (int) std::ceil (juce::GlyphArrangement::getStringWidth (getPopupMenuItemFont (*this), text)) +
                 kPopupItemExtraWidth;
}

//==============================================================================
void QuorvexLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                       juce::ComboBox&)
{
    // The combo box's state and button-area arguments are ignored; only width and height shape the
    // drawing.
    const auto w = (float) width;
    const auto h = (float) height;

    g.setColour (Palette::surface);
    g.fillRoundedRectangle ({ 0.0f, 0.0f, w, h }, 4.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 51));
    g.drawRoundedRectangle ({ 0.0f, 0.0f, w, h }, 4.0f, 1.0f);

    // A downward triangle, 8 px wide and 6 px tall, centred 16 px in from the right edge.
    const auto cx = w - 16.0f;
    const auto cy = h * 0.5f;

    juce::Path arrow;
    arrow.addTriangle (cx - 4.0f, cy - 3.0f, cx + 4.0f, cy - 3.0f, cx, cy + 3.0f);
    g.setColour (Palette::accent);
    g.fillPath (arrow);
}

void QuorvexLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto textColour = juce::Colours::white.withAlpha ((juce::uint8) 178);

    // A 2 px inset, with 24 px kept free on the right for the arrow; jmax keeps the size
    // non-negative on tiny boxes.
    label.setBounds (2, 2, juce::jmax (0, box.getWidth() - 24), juce::jmax (0, box.getHeight() - 4));
    box.setColour (juce::ComboBox::textColourId, textColour);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, textColour);
    label.setFont (juce::Font (juce::FontOptions (12.0f, juce::Font::bold)));
}

void QuorvexLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label) { LookAndFeel_V4::drawLabel (g, label); }

//==============================================================================
void QuorvexLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                           juce::Slider& slider)
{
    // An empty area has no face to cache and nothing to show; radii would be zero or negative.
    if (width <= 0 || height <= 0)
        return;

    // The key packs the width into the high bits and the height into the low 16: 114 x 114 gives
    // (114 << 16) | 114 = 7471218. Sizes whose key collides are caught by the size check below.
    auto& face = knobFaceCache[(width << 16) | height];

    // The face is redrawn only on a cache miss or a size mismatch; otherwise the stored image is
    // reused.
    if (face.isNull() || face.getWidth() != width || face.getHeight() != height)
    {
        // A cleared ARGB image, so the corners outside the shadow stay transparent.
        face = juce::Image (juce::Image::ARGB, width, height, true);
        juce::Graphics faceGraphics (face);
        drawKnobFace (faceGraphics, width, height, rotaryStartAngle, rotaryEndAngle);
    }

    if (face.isValid())
        g.drawImageAt (face, x, y);

    // The face image is drawn at x, y, so the centre adds the same offset to match it.
    const juce::Point<float> centre { (float) width * 0.5f + (float) x, (float) height * 0.5f + (float) y };
    // The ring sits on the body's edge and the pointer reaches to the cap's edge, using the same
    // ratios as drawKnobFace.
    const auto ringRadius = knobBaseRadius (width, height) * kBodyScale;
    const auto pointerRadius = ringRadius * kCapScale;
    // Linear in position: with start -2.5 and end 2.5 rad, position 0.5 gives angle 0, pointing
    // straight up.
    const auto angle = (rotaryEndAngle - rotaryStartAngle) * sliderPosProportional + rotaryStartAngle;
    const auto amount = getBandAmount (slider, sliderPosProportional);

    // Amounts near zero draw no ring. Across 0..1, alpha runs from 0.06 to 0.40 and stroke width
    // from 2.4 to 4.2.
    if (amount > 1.0e-6f)
    {
        g.setColour (Palette::accent.withAlpha (0.06f + 0.34f * amount));
        g.drawEllipse (circle (centre, ringRadius), 2.4f + 1.8f * amount);
    }

    // Offset, width and corners are absolute units: the pointer keeps its weight on any knob size.
    juce::Path pointer;
    // Built pointing up from the origin. Its outer end is 6 units inside the cap edge, and it runs
    // 0.6 of the cap radius toward the centre: with a cap radius of 33.5 it spans y ≈ -27.5 to
    // -7.4.
    pointer.addRoundedRectangle (-1.75f, 6.0f - pointerRadius, 3.5f, pointerRadius * 0.6f, 1.0f);

    // Rotation about the origin, then a move to the centre, swings the pointer clockwise to the
    // knob's angle.
    g.setColour (juce::Colours::white.withAlpha (0.9f + 0.1f * amount));
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (centre.x, centre.y));
}

//==============================================================================
void QuorvexLookAndFeel::paintCachedBackground (juce::Graphics& g, int width, int height,
                                                std::function<void (juce::Graphics&)> painter)
{
    // Opaque RGB, since the layer fills the whole window. It is rebuilt only when missing or
    // resized, and invalidateBackgroundCache empties it.
    if (backgroundImage.isNull() || backgroundImage.getWidth() != width || backgroundImage.getHeight() != height)
    {
        backgroundImage = juce::Image (juce::Image::RGB, width, height, true);

        juce::Graphics layerGraphics (backgroundImage);
        // The only place the painter runs; every other paint just blits the stored image.
        painter (layerGraphics);
    }

    g.drawImageAt (backgroundImage, 0, 0);
}

void QuorvexLookAndFeel::drawNoiseTexture (juce::Graphics& g, int width, int height)
{
    // Rebuilt only on a size change; invalidateBackgroundCache leaves this image alone.
    if (noiseImage.isNull() || noiseImage.getWidth() != width || noiseImage.getHeight() != height)
    {
        noiseImage = juce::Image (juce::Image::ARGB, width, height, true);

        juce::Graphics noiseGraphics (noiseImage);
        // A fresh Random with the fixed seed on each rebuild restarts the same sequence.
        juce::Random random (kNoiseSeed);

        for (int i = 0; i < kNoiseDots; ++i)
        {
            // Three draws per dot, in this order, so every rebuild lays the same dots.
            const auto dotX = random.nextFloat() * (float) width;
            const auto dotY = random.nextFloat() * (float) height;
            const auto isLight = random.nextBool();

            noiseGraphics.setColour (isLight ? juce::Colours::white.withAlpha ((juce::uint8) 4)
                                             : juce::Colours::black.withAlpha ((juce::uint8) 10));
            // Each dot is a 1 x 1 square at a fractional position, very faint, either light or
            // dark.
            noiseGraphics.fillRect (juce::Rectangle<float> (dotX, dotY, 1.0f, 1.0f));
        }
    }

    g.drawImageAt (noiseImage, 0, 0);
}

// The next paintCachedBackground sees a null image and repaints the layer.
void QuorvexLookAndFeel::invalidateBackgroundCache() { backgroundImage = {}; }

} // namespace QuorvexUI
