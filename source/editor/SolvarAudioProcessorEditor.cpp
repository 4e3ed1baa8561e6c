/*
 * Builds five rotary knobs styled by a look and feel the editor owns, binds each one to a
 * parameter through a slider attachment, and lays them out as a header strip over three columns.
 * resized works out the header and column rectangles, places the knobs and clears the look and
 * feel's background cache. paint then goes through that cache, so paintBackgroundLayer reruns only
 * after a layout and draws from the rectangles resized last stored. The look and feel is created
 * after the first setSize, so resized has to cope with a null pointer. The destructor detaches
 * every knob from the look and feel before destroying it.
 */
#include "SolvarAudioProcessorEditor.h"

#include "EditorBackground.h"
#include "EditorLayout.h"
#include "lookandfeel/QuorvexPalette.h"
#include "processor/Parameters.h"
#include "processor/SolvarAudioProcessor.h"

namespace solvar
{

namespace
{
    // Fixed window size; the layout below is computed from it. At 650 x 420 each column is 194 px
    // wide and 330 px tall.
    constexpr int kEditorWidth = 650;
    constexpr int kEditorHeight = 420;

    namespace Palette = QuorvexUI::Palette;

    // The product word starts at a fixed offset, so the title stays put whatever typeface is found.
    constexpr int kTitleProductWordOffset = 74;

    // Each column is a rounded surface panel, shaded by a diagonal gradient and edged by a dark
    // outline set 1 px in.
    void drawColumnPanel (juce::Graphics& g, juce::Rectangle<int> column)
    {
        constexpr float cornerSize = 10.0f;
        const auto panel = column.toFloat();

        g.setColour (Palette::surface);
        g.fillRoundedRectangle (panel, cornerSize);

        // Dark at the top left fading to almost clear white at the bottom right, so the panel
        // reads as lit from below right.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x8c000000), panel.getTopLeft(),
                                                 juce::Colour (0x04ffffff), panel.getBottomRight(), false));
        g.fillRoundedRectangle (panel, cornerSize);

        g.setColour (juce::Colour (0x59000000));
        g.drawRoundedRectangle (panel.reduced (1.0f), cornerSize, 1.0f);
    }

    // The tint is reduced by 1.5 px and has a 9 px corner, so it sits inside the panel's 10 px
    // rounded outline.
    void drawColumnTint (juce::Graphics& g, juce::Rectangle<int> column, juce::Colour accent)
    {
        const auto tint = column.toFloat().reduced (1.5f);

        juce::ColourGradient gradient (accent.withAlpha ((juce::uint8) 19), tint.getBottomLeft(),
                                       juce::Colour (0x00000000), tint.getTopRight(), false);
        // The mid stop keeps a faint trace of the accent partway across, before the fade to clear
        // at the top right.
        gradient.addColour (0.45, accent.withAlpha ((juce::uint8) 8));

        g.setGradientFill (gradient);
        g.fillRoundedRectangle (tint, 9.0f);
    }

    // A 10 px dark disc with a faint rim and a 5 px horizontal slot, centred on the given point.
    void drawCornerScrew (juce::Graphics& g, juce::Point<float> centre)
    {
        const juce::Rectangle<float> head (centre.x - 5.0f, centre.y - 5.0f, 10.0f, 10.0f);

        g.setColour (juce::Colour (0x99000000));
        g.fillEllipse (head);

        g.setColour (juce::Colour (0x1fffffff));
        g.drawEllipse (head, 1.0f);

        g.setColour (juce::Colour (0x99000000));
        g.drawLine (centre.x - 2.5f, centre.y, centre.x + 2.5f, centre.y, 1.2f);
    }

    void drawKnobCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> knob, juce::Colour accent)
    {
        g.setFont (juce::Font (juce::FontOptions ({}, 10.5f, juce::Font::plain)));
        g.setColour (accent.withAlpha ((juce::uint8) 178));

        // The 16 px band runs from 25 px to 9 px above the knob's top edge, in the room that
        // kKnobDrop leaves.
        const juce::Rectangle<int> band (knob.getX(), knob.getY() - 25, knob.getWidth(), 16);
        g.drawText (text, band.toFloat(), juce::Justification::centred, false);
    }

    void drawTitle (juce::Graphics& g, juce::Rectangle<int> header)
    {
        g.setFont (juce::Font (juce::FontOptions ({}, 15.0f, juce::Font::bold)));

        // Both words share a baseline area inset 16 px from the sides and 17 px from the top; the
        // product word starts at the fixed offset.
        const auto makerArea = header.reduced (16, 0).withTrimmedTop (17);
        const auto productArea = makerArea.withTrimmedLeft (kTitleProductWordOffset);

        const juce::String makerWord ("QUORVEX");
        const juce::String productWord ("// SOLVAR");

        // Shadow pass first; the bright copies are then drawn 1 px up and to the left, so the dark
        // copy shows below and right.
        g.setColour (juce::Colour (0x66000000));
        g.drawText (makerWord, makerArea.toFloat(), juce::Justification::left, false);
        g.drawText (productWord, productArea.toFloat(), juce::Justification::left, false);

        g.setColour (juce::Colour (0xe6ffffff));
        g.drawText (makerWord, makerArea.translated (-1, -1).toFloat(), juce::Justification::left, false);
        g.setColour (Palette::accent);
        g.drawText (productWord, productArea.translated (-1, -1).toFloat(), juce::Justification::left, false);
    }
} // namespace

//==============================================================================
SolvarAudioProcessorEditor::SolvarAudioProcessorEditor (SolvarAudioProcessor& processorToEdit,
                                                        juce::AudioProcessorValueTreeState& parameterTree) :
    juce::AudioProcessorEditor (processorToEdit)
{
    // Lays out once already, before the look and feel exists; resized copes with that.
    setSize (kEditorWidth, kEditorHeight);

    // Must exist before setupKnob runs, because each knob stores lookAndFeel.get().
    lookAndFeel = std::make_unique<QuorvexUI::QuorvexLookAndFeel>();

    auto setupKnob = [this] (juce::Slider& knob)
    {
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 24);
        knob.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white.withAlpha ((juce::uint8) 178));
        knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
        knob.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x00000000));
        knob.setColour (juce::Slider::textBoxHighlightColourId, Palette::accent.withAlpha ((juce::uint8) 102));
        knob.setVelocityBasedMode (false);
        // Knobs start in plain drag mode; the final argument lets Shift switch to velocity mode
        // while it is held.
        knob.setVelocityModeParameters (0.35, 1, 0.0, true, juce::ModifierKeys::shiftModifier);
        knob.setLookAndFeel (lookAndFeel.get());
        addAndMakeVisible (knob);
    };

    for (auto* knob : getKnobsInOrder())
        setupKnob (*knob);

    // The mix ring shows how wet the signal is rather than how far the knob is from its default.
    mixSlider.getProperties().set ("vv_band_from_pos", true);

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    // Attachment indices follow getKnobsInOrder. The attachments are declared after the sliders,
    // so they are destroyed before them.
    sliderAttachments[0] =
        std::make_unique<SliderAttachment> (parameterTree, ParamIDs::transient.getParamID(), transientSlider);
    sliderAttachments[1] = std::make_unique<SliderAttachment> (parameterTree, ParamIDs::tail.getParamID(), tailSlider);
    sliderAttachments[2] = std::make_unique<SliderAttachment> (parameterTree, ParamIDs::mix.getParamID(), mixSlider);
    sliderAttachments[3] =
        std::make_unique<SliderAttachment> (parameterTree, ParamIDs::inputTrim.getParamID(), inputTrimSlider);
    sliderAttachments[4] =
        std::make_unique<SliderAttachment> (parameterTree, ParamIDs::outputTrim.getParamID(), outputTrimSlider);

    // The layout that setSize triggered ran with a null look and feel; running it again now also
    // clears the new look and feel's cache.
    resized();
}

SolvarAudioProcessorEditor::~SolvarAudioProcessorEditor()
{
    // The look and feel dies before the knobs, so every knob must have let go of it first.
    for (auto* knob : getKnobsInOrder())
        knob->setLookAndFeel (nullptr);

    // Resetting here, while the knobs still exist, is only sound because the loop above has
    // cleared every knob's pointer.
    lookAndFeel.reset();
}

// The order matches the sliderAttachments indices and is used for setup and teardown alike.
std::array<juce::Slider*, 5> SolvarAudioProcessorEditor::getKnobsInOrder() noexcept
{
    return { &transientSlider, &tailSlider, &mixSlider, &inputTrimSlider, &outputTrimSlider };
}

//==============================================================================
void SolvarAudioProcessorEditor::resized()
{
    using namespace EditorLayout;

    // The header takes the top 50 px; the remaining area holds the columns.
    auto bounds = getLocalBounds();
    headerArea = bounds.removeFromTop (kHeaderHeight);

    // Inset 18 px on the left and right and 20 px at the top and bottom: at 650 x 420 that leaves
    // 614 x 330.
    auto content = bounds.reduced (kContentMarginX, kContentMarginY);

    // A band narrower than the two gaps would give a negative width; such a band gets empty columns.
    const auto columnWidth = juce::jmax (0, (content.getWidth() - 2 * kColumnGap) / 3);

    // Worked through: (614 - 2 * 16) / 3 = 194, so the three columns and two gaps fill the 614 px
    // exactly. Any remainder from the division is left unused on the right.
    columnAreas[0] = content.removeFromLeft (columnWidth);
    content.removeFromLeft (kColumnGap);
    columnAreas[1] = content.removeFromLeft (columnWidth);
    content.removeFromLeft (kColumnGap);
    columnAreas[2] = content.removeFromLeft (columnWidth);

    // The first column holds transient over tail, the second input trim over output trim; mix sits
    // alone, centred in the full height of the third.
    placeKnobPair (transientSlider, tailSlider, columnAreas[0]);
    placeKnobPair (inputTrimSlider, outputTrimSlider, columnAreas[1]);
    placeKnob (mixSlider, columnAreas[2]);

    // Null only during the setSize call inside the constructor. Clearing the cache makes the next
    // paint rebuild the layer from the new rectangles.
    if (lookAndFeel != nullptr)
        lookAndFeel->invalidateBackgroundCache();
}

//==============================================================================
void SolvarAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Passed by value into the painter so that it draws at the size this paint saw.
    const auto width = getWidth();
    const auto height = getHeight();

    // The lambda runs only when the cached image is stale; otherwise the stored image is drawn as
    // it is.
    paintEditorBackground (g, lookAndFeel.get(), width, height,
                           [this, width, height] (juce::Graphics& layer)
                           { paintBackgroundLayer (layer, width, height); });
}

// Later steps draw over earlier ones: fill, noise, vignette, header rule, panels, tints, screws,
// title and captions.
void SolvarAudioProcessorEditor::paintBackgroundLayer (juce::Graphics& g, int width, int height) const
{
    g.fillAll (Palette::surface);

    if (lookAndFeel != nullptr)
        lookAndFeel->drawNoiseTexture (g, width, height);

    // Centre to corner is the radius, so the vignette reaches full strength in all four corners.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x00000000), (float) width * 0.5f, (float) height * 0.5f,
                                             juce::Colour (0xa6000000), 0.0f, 0.0f, true));
    // The radial gradient runs from clear at the centre to dark at the top-left corner, and that
    // distance is its radius.
    g.fillAll();

    g.setColour (juce::Colour (0x0fffffff));
    // A faint 1 px rule along the bottom row of the header.
    g.fillRect (headerArea.getX(), headerArea.getBottom() - 1, headerArea.getWidth(), 1);

    for (const auto& column : columnAreas)
        drawColumnPanel (g, column);

    const std::array<juce::Colour, 3> columnAccents { Palette::transientTailAccent, Palette::trimAccent,
                                                      Palette::mixAccent };

    // Tints go on after all panels, with accents indexed the same way as columnAreas.
    for (size_t i = 0; i < columnAreas.size(); ++i)
        drawColumnTint (g, columnAreas[i], columnAccents[i]);

    // Screw centres are inset 8 px from each corner of the window.
    const auto screws = juce::Rectangle<int> (0, 0, width, height).toFloat().reduced (8.0f);
    drawCornerScrew (g, screws.getTopLeft());
    drawCornerScrew (g, screws.getTopRight());
    drawCornerScrew (g, screws.getBottomLeft());
    drawCornerScrew (g, screws.getBottomRight());

    drawTitle (g, headerArea);

    using namespace EditorLayout;
    // Captions use the same EditorLayout helpers as resized, so each one lines up with its knob
    // without storing the knob bounds.
    drawKnobCaption (g, "TRANSIENT", topKnobBounds (columnAreas[0]), Palette::transientTailAccent);
    drawKnobCaption (g, "TAIL", bottomKnobBounds (columnAreas[0]), Palette::transientTailAccent);
    drawKnobCaption (g, "INPUT", topKnobBounds (columnAreas[1]), Palette::trimAccent);
    drawKnobCaption (g, "OUTPUT", bottomKnobBounds (columnAreas[1]), Palette::trimAccent);
    drawKnobCaption (g, "MIX", centredKnobBounds (columnAreas[2]), Palette::mixAccent);
}

} // namespace solvar
