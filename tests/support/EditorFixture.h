#pragma once

#include "editor/SolvarAudioProcessorEditor.h"
#include "lookandfeel/QuorvexLookAndFeel.h"
#include "processor/SolvarAudioProcessor.h"
#include "support/EditorSession.h"
#include "support/MessagePump.h"
#include "support/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace solvar::test
{

/** The knobs in their order, which is also the order of the parameters they are bound to. */
enum KnobIndex
{
    transientKnob,
    tailKnob,
    mixKnob,
    inputTrimKnob,
    outputTrimKnob
};

inline const std::array<const char*, 5> knobParameterIds { "transient", "tail", "mix", "input_trim", "output_trim" };

/** The editor's knobs, found as its child components: the five sliders, in the order they were added. */
inline std::array<juce::Slider*, 5> findKnobs (juce::Component& editor)
{
    std::array<juce::Slider*, 5> knobs {};
    size_t found = 0;

    for (auto* child : editor.getChildren())
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
        {
            if (found < knobs.size())
                knobs[found] = slider;

            ++found;
        }
    }

    EXPECT_EQ (found, knobs.size()) << "the editor should hold exactly five knobs";
    return knobs;
}

/** The look and feel that the editor gave its knobs, or null. */
inline QuorvexUI::QuorvexLookAndFeel* findKnobLookAndFeel (juce::Slider& knob)
{
    return dynamic_cast<QuorvexUI::QuorvexLookAndFeel*> (&knob.getLookAndFeel());
}

/** The value text box of a knob, or null. */
inline juce::Label* findTextBox (juce::Slider& knob)
{
    for (auto* child : knob.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}

/** Paints the editor and returns the one image that it drew: the cached background layer. */
inline juce::Image paintAndTakeBackground (juce::Component& editor)
{
    RecordingGraphics rec;
    editor.paint (rec.g);

    const auto images = rec.callsOf (RecordedCall::Kind::drawImage);
    EXPECT_EQ (images.size(), 1u);
    return images.empty() ? juce::Image() : images.front().image;
}

/** A processor with its editor made and closed the way a host's wrapper does it. */
struct EditorFixture
{
    EditorFixture()
    {
        editor.reset (dynamic_cast<SolvarAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        EXPECT_NE (editor, nullptr);
    }

    ~EditorFixture() { closeEditor (processor, editor); }

    juce::RangedAudioParameter& parameter (int knob)
    {
        auto* p = processor.parameters.getParameter (knobParameterIds[(size_t) knob]);
        EXPECT_NE (p, nullptr);
        return *p;
    }

    juce::Slider& knob (int index) { return *findKnobs (*editor)[(size_t) index]; }

    SolvarAudioProcessor processor;
    // Declared after the processor, so it goes first, as a host closes the window before the effect.
    std::unique_ptr<SolvarAudioProcessorEditor> editor;
};

} // namespace solvar::test
