/*
 * Tests how the editor's five knobs bind to the processor's parameters: their shared look and feel
 * and text-box setup, range, default and text taken from each parameter, updates sent by the host
 * from another thread or by a restored state, typed text, double-click and alt-click returns to
 * the default, and mouse drags. Mouse input is fed straight to the sliders' handlers with events
 * built by mouseEvent, and HostListener counts what reaches the host. The parameterised cases in
 * bindingCases carry worked values for each knob. The drag tests compare a knob with fresh sliders
 * set up alike, so only the modifier handling can differ.
 */
#include "support/EditorFixture.h"

#include <thread>

using namespace solvar;
using namespace solvar::test;

namespace
{
// Builds a synthetic event on the main mouse source, with target as both the event and the
// originating component and both times set to now; it counts as dragged exactly when position
// differs from downPosition.
juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position, juce::Point<float> downPosition,
                             juce::ModifierKeys mods, int clicks)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             mods,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &target,
             &target,
             now,
             downPosition,
             now,
             clicks,
             position != downPosition };
}

/** Records what the host hears about parameter changes and gestures. */
struct HostListener final : juce::AudioProcessorListener
{
    // Keeps only the last index and value but counts every change, so tests can check which
    // parameter moved and that gestures begin and end in pairs.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override
    {
        lastIndex = index;
        lastValue = newValue;
        ++changes;
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestureBegins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestureEnds; }

    // Starting at -1 lets a test tell no change at all from a change to index 0.
    int lastIndex = -1;
    float lastValue = -1.0f;
    int changes = 0, gestureBegins = 0, gestureEnds = 0;
};

struct KnobBindingCase
{
    int knob;
    double start, end, defaultValue;
    float normalised; // set by the host
    double plain;     // what the knob then shows
    const char* text;
    const char* typed; // typed into the knob's text box
    double typedValue;
};

// Worked values, with the linear ranges these cases assume: transient at 0.25 gives -100 + 0.25 ×
// 200 = -50; mix at 1/3 gives 33.33, shown as 33.3 at the 0.1 step; output trim at 0.375 gives -12
// + 0.375 × 24 = -3; typing 150 into tail ends at the range's top of 100.
const KnobBindingCase bindingCases[] {
    { transientKnob, -100.0, 100.0, 0.0, 0.25f, -50.0, "-50.0", "35.5", 35.5 },
    { tailKnob, -100.0, 100.0, 0.0, 0.0f, -100.0, "-100.0", "150", 100.0 },
    { mixKnob, 0.0, 100.0, 100.0, 1.0f / 3.0f, 33.3, "33.3 %", "25 %", 25.0 },
    { inputTrimKnob, -12.0, 12.0, 0.0, 1.0f, 12.0, "12.0 dB", "-6 dB", -6.0 },
    { outputTrimKnob, -12.0, 12.0, 0.0, 0.375f, -3.0, "-3.0 dB", "-3.5 dB", -3.5 },
};
} // namespace

TEST (EditorKnobs, AreSetUpAlikeInTheMakersLookAndFeel)
{
    EditorFixture f;
    const auto knobs = findKnobs (*f.editor);

    // The first knob's look and feel is the reference that all five must share, while the editor
    // itself must not carry it.
    auto* lookAndFeel = findKnobLookAndFeel (*knobs[0]);
    ASSERT_NE (lookAndFeel, nullptr);
    EXPECT_EQ (dynamic_cast<QuorvexUI::QuorvexLookAndFeel*> (&f.editor->getLookAndFeel()), nullptr)
        << "only the knobs get the look and feel";

    for (auto* knob : knobs)
    {
        EXPECT_EQ (&knob->getLookAndFeel(), lookAndFeel) << "one look and feel for all five knobs";
        EXPECT_TRUE (knob->isVisible());
        EXPECT_TRUE (knob->isEnabled());
        EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_EQ (knob->getTextBoxWidth(), 80);
        EXPECT_EQ (knob->getTextBoxHeight(), 24);
        EXPECT_TRUE (knob->isTextBoxEditable());
        EXPECT_EQ (knob->findColour (juce::Slider::textBoxTextColourId), juce::Colour (0xb2ffffff));
        EXPECT_EQ (knob->findColour (juce::Slider::textBoxOutlineColourId), juce::Colour (0x00000000));
        EXPECT_EQ (knob->findColour (juce::Slider::textBoxBackgroundColourId), juce::Colour (0x00000000));
        EXPECT_EQ (knob->findColour (juce::Slider::textBoxHighlightColourId), juce::Colour (0x66e6a532));
        EXPECT_FALSE (knob->getVelocityBasedMode());
        EXPECT_DOUBLE_EQ (knob->getVelocitySensitivity(), 0.35);
        EXPECT_EQ (knob->getVelocityThreshold(), 1);
        EXPECT_DOUBLE_EQ (knob->getVelocityOffset(), 0.0);
        EXPECT_TRUE (knob->getVelocityModeIsSwappable());
        EXPECT_TRUE (knob->getName().isEmpty());

        auto* textBox = findTextBox (*knob);
        ASSERT_NE (textBox, nullptr);
        EXPECT_EQ (textBox->getWidth(), 80);
        EXPECT_EQ (textBox->getHeight(), 24);
        EXPECT_EQ (textBox->getBottom(), knob->getHeight()) << "the text box sits below the knob";
    }

    // Only the mix knob's ring follows its position; the others follow the distance from their default.
    for (int i = 0; i < 5; ++i)
    {
        const auto& properties = knobs[(size_t) i]->getProperties();
        EXPECT_EQ (properties.contains ("vv_band_from_pos"), i == mixKnob) << knobParameterIds[(size_t) i];
        EXPECT_FALSE (properties.contains ("vv_band_from_pos_inverted"));
        EXPECT_FALSE (properties.contains ("bandAmt"));
    }

    // The mix knob's flag must be a true boolean, not merely present.
    const auto band = knobs[mixKnob]->getProperties()["vv_band_from_pos"];
    EXPECT_TRUE (band.isBool());
    EXPECT_TRUE ((bool) band);
}

namespace
{
class EditorKnobBinding : public ::testing::TestWithParam<KnobBindingCase>
{
};
} // namespace

TEST_P (EditorKnobBinding, TakesTheParametersRangeDefaultAndText)
{
    // Checks range, a step near 0.1, the starting value and the double-click return against the
    // case's default, and the text box against the parameter's own text, so the knob formats
    // through the parameter.
    const auto& c = GetParam();
    EditorFixture f;
    auto& knob = f.knob (c.knob);

    EXPECT_EQ (knob.getMinimum(), c.start);
    EXPECT_EQ (knob.getMaximum(), c.end);
    EXPECT_NEAR (knob.getInterval(), 0.1, 1.0e-6);
    EXPECT_EQ (knob.getValue(), c.defaultValue);
    EXPECT_TRUE (knob.isDoubleClickReturnEnabled());
    EXPECT_EQ (knob.getDoubleClickReturnValue(), c.defaultValue);
    EXPECT_EQ (findTextBox (knob)->getText(), f.parameter (c.knob).getCurrentValueAsText());
}

TEST_P (EditorKnobBinding, FollowsTheHostFromAnotherThread)
{
    const auto& c = GetParam();
    EditorFixture f;
    auto& knob = f.knob (c.knob);
    auto& parameter = f.parameter (c.knob);

    // The host's change is made and finished on a separate thread; the knob only follows once
    // messages are pumped, so the check waits on the message loop instead of reading the knob at
    // once.
    std::thread host ([&] { parameter.setValueNotifyingHost (c.normalised); });
    host.join();

    EXPECT_TRUE (pumpMessagesUntil ([&] { return std::abs (knob.getValue() - c.plain) < 1.0e-4; }))
        << "the knob stays at " << knob.getValue();
    // The text is the parameter's formatting of the plain value, such as -50.0 for transient and
    // 33.3 % for mix.
    EXPECT_EQ (findTextBox (knob)->getText(), juce::String (c.text));
}

TEST_P (EditorKnobBinding, SendsTypedTextThroughTheParametersConversion)
{
    const auto& c = GetParam();
    EditorFixture f;
    HostListener host;
    f.processor.addListener (&host);

    auto* textBox = findTextBox (f.knob (c.knob));
    ASSERT_NE (textBox, nullptr);

    // Confirming an edit in the box ends in this same change of the label's text; opening the box's
    // text editor itself would need a window on screen to take the keyboard focus.
    ASSERT_TRUE (textBox->isEditable());
    // The synchronous notification makes the conversion, the parameter change and the gesture
    // happen before setText returns, so exactly one begin and one end are expected right after.
    textBox->setText (c.typed, juce::sendNotificationSync);

    EXPECT_NEAR (f.parameter (c.knob).convertFrom0to1 (f.parameter (c.knob).getValue()), c.typedValue, 1.0e-4);
    EXPECT_NEAR (f.knob (c.knob).getValue(), c.typedValue, 1.0e-4);
    EXPECT_EQ (host.lastIndex, f.parameter (c.knob).getParameterIndex());
    EXPECT_EQ (host.gestureBegins, 1);
    EXPECT_EQ (host.gestureEnds, 1);

    f.processor.removeListener (&host);
}

TEST (EditorKnobs, TypedNaNReadsAsZero)
{
    EditorFixture f;

    for (int index = 0; index < 5; ++index)
    {
        auto& knob = f.knob (index);
        auto& parameter = f.parameter (index);
        // 0.3 puts each parameter at a non-zero value, -40 on the -100 to 100 ranges, 30 on mix
        // and -4.8 dB on the trims, so reading 0 afterwards shows the nan text was taken as zero.
        parameter.setValueNotifyingHost (0.3f); // away from 0 on every range

        findTextBox (knob)->setText ("nan", juce::sendNotificationSync);

        EXPECT_EQ (knob.getValue(), 0.0) << knobParameterIds[(size_t) index];
        EXPECT_EQ (parameter.convertFrom0to1 (parameter.getValue()), 0.0f) << knobParameterIds[(size_t) index];
    }
}

TEST_P (EditorKnobBinding, ReturnsToTheDefaultOnDoubleClickOrAltClick)
{
    const auto& c = GetParam();
    EditorFixture f;
    auto& knob = f.knob (c.knob);
    auto& parameter = f.parameter (c.knob);
    const auto centre = knob.getLocalBounds().toFloat().getCentre();

    // Mix defaults to 100, normalised 1, so it moves to 0; the others default to the middle,
    // normalised 0.5, and move to 1. Either way the knob ends more than 1 away from its default.
    const auto moveAway = [&]
    {
        // Whichever end lies further from the default.
        parameter.setValueNotifyingHost (parameter.getDefaultValue() > 0.5f ? 0.0f : 1.0f);
        ASSERT_GT (std::abs (knob.getValue() - c.defaultValue), 1.0);
    };

    moveAway();
    // A two-click event at the centre must bring both the knob and the parameter back to the
    // default.
    knob.mouseDoubleClick (mouseEvent (knob, centre, centre, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ (knob.getValue(), c.defaultValue);
    EXPECT_FLOAT_EQ (parameter.getValue(), parameter.getDefaultValue());

    moveAway();
    const juce::ModifierKeys altClick (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    // A click held with alt and without movement must do the same as a double-click, through the
    // down and up handlers alone.
    knob.mouseDown (mouseEvent (knob, centre, centre, altClick, 1));
    knob.mouseUp (mouseEvent (knob, centre, centre, altClick, 1));
    EXPECT_EQ (knob.getValue(), c.defaultValue);
    EXPECT_FLOAT_EQ (parameter.getValue(), parameter.getDefaultValue());
}

// Names each instance after its knob's parameter id.
static std::string bindingCaseName (const ::testing::TestParamInfo<KnobBindingCase>& testInfo)
{
    return knobParameterIds[(size_t) testInfo.param.knob];
}

INSTANTIATE_TEST_SUITE_P (Knobs, EditorKnobBinding, ::testing::ValuesIn (bindingCases), bindingCaseName);

// Right and up both raise the tail value and left-and-down lowers it; the drags must open and
// close gestures in equal numbers, and the knob must show the value the parameter ends at.
TEST (EditorKnobs, ADragRightOrUpRaisesTheParameterAndTellsTheHost)
{
    EditorFixture f;
    HostListener host;
    f.processor.addListener (&host);

    auto& knob = f.knob (tailKnob);
    auto& parameter = f.parameter (tailKnob);
    const auto start = knob.getLocalBounds().toFloat().getCentre();
    const juce::ModifierKeys pressed (juce::ModifierKeys::leftButtonModifier);

    const auto drag = [&] (juce::Point<float> by)
    {
        knob.mouseDown (mouseEvent (knob, start, start, pressed, 1));
        knob.mouseDrag (mouseEvent (knob, start + by, start, pressed, 1));
        knob.mouseUp (mouseEvent (knob, start + by, start, pressed, 1));
        return (double) parameter.convertFrom0to1 (parameter.getValue());
    };

    // Tail starts at its default of 0, so a rise reads as a positive value.
    const auto afterRight = drag ({ 20.0f, 0.0f });
    EXPECT_GT (afterRight, 0.0);
    EXPECT_EQ (host.lastIndex, parameter.getParameterIndex());
    EXPECT_GE (host.gestureBegins, 1);
    EXPECT_EQ (host.gestureBegins, host.gestureEnds);

    const auto afterUp = drag ({ 0.0f, -20.0f });
    EXPECT_GT (afterUp, afterRight);

    const auto afterLeftAndDown = drag ({ -30.0f, 30.0f });
    EXPECT_LT (afterLeftAndDown, afterUp);
    EXPECT_NEAR (knob.getValue(), afterLeftAndDown, 1.0e-4);

    f.processor.removeListener (&host);
}

// Tail at 0.75 is -100 + 0.75 × 200 = 50 and output trim at 0.25 is -12 + 0.25 × 24 = -6; the
// state comes from a second processor, and the knobs follow only once messages are pumped.
TEST (EditorKnobs, FollowARestoredState)
{
    EditorFixture f;

    SolvarAudioProcessor other;
    other.parameters.getParameter ("tail")->setValueNotifyingHost (0.75f);
    other.parameters.getParameter ("output_trim")->setValueNotifyingHost (0.25f);
    juce::MemoryBlock state;
    other.getStateInformation (state);

    f.processor.setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_TRUE (pumpMessagesUntil (
        [&]
        {
            return std::abs (f.knob (tailKnob).getValue() - 50.0) < 1.0e-4 &&
                   std::abs (f.knob (outputTrimKnob).getValue() + 6.0) < 1.0e-4;
        }))
        << f.knob (tailKnob).getValue() << ", " << f.knob (outputTrimKnob).getValue();
}

// A default-constructed slider supplies the framework's values for the rotary angles, end stop,
// drag sensitivity, scroll wheel and suffix.
TEST (EditorKnobs, KeepTheFrameworksDefaultsForAngleDragDistanceWheelAndSuffix)
{
    EditorFixture f;
    const juce::Slider fresh;
    const auto defaults = fresh.getRotaryParameters();

    for (auto* knob : findKnobs (*f.editor))
    {
        // Traces by the knob's text, since the knobs carry no names.
        SCOPED_TRACE (knob->getTextFromValue (knob->getValue()));
        const auto rotary = knob->getRotaryParameters();
        EXPECT_EQ (rotary.startAngleRadians, defaults.startAngleRadians);
        EXPECT_EQ (rotary.endAngleRadians, defaults.endAngleRadians);
        EXPECT_EQ (rotary.stopAtEnd, defaults.stopAtEnd);
        EXPECT_EQ (knob->getMouseDragSensitivity(), fresh.getMouseDragSensitivity());
        EXPECT_EQ (knob->isScrollWheelEnabled(), fresh.isScrollWheelEnabled());
        EXPECT_EQ (knob->getTextValueSuffix(), fresh.getTextValueSuffix());
    }
}

namespace
{
/** Presses at the centre, drags in three steps of 10 right and 5 up, and releases. Answers the value
    reached, and whether a value popup showed while the button was down. */
std::pair<double, bool> dragFromTheCentre (juce::Slider& slider, juce::ModifierKeys mods)
{
    // The total movement is 30 right and 15 up; every drag event keeps start as its down position,
    // so each one counts as dragged.
    const auto start = slider.getLocalBounds().toFloat().getCentre();
    auto position = start;
    bool showedPopup = false;

    slider.mouseDown (mouseEvent (slider, start, start, mods, 1));
    // The popup is checked after the press and after each step, so one shown at any point while
    // the button is down is caught even if release hides it.
    showedPopup = showedPopup || slider.getCurrentPopupDisplay() != nullptr;

    for (int step = 0; step < 3; ++step)
    {
        position += juce::Point<float> (10.0f, -5.0f);
        slider.mouseDrag (mouseEvent (slider, position, start, mods, 1));
        showedPopup = showedPopup || slider.getCurrentPopupDisplay() != nullptr;
    }

    slider.mouseUp (mouseEvent (slider, position, start, mods, 1));
    return { slider.getValue(), showedPopup };
}

/** A fresh slider of the knob's style, size, range and value. */
void makeLike (juce::Slider& slider, const juce::Slider& knob)
{
    // Matching style, text box, size, range and value makes the same pixel movement reach the same
    // values as on the knob; setting the value sends no notification.
    slider.setSliderStyle (knob.getSliderStyle());
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 24);
    slider.setSize (knob.getWidth(), knob.getHeight());
    slider.setNormalisableRange (knob.getNormalisableRange());
    slider.setValue (knob.getValue(), juce::dontSendNotification);
}

// mods holds raw modifier flags; fine marks the cases expected to drag like the velocity-mode
// slider.
struct DragCase
{
    const char* name;
    int mods;
    bool fine; // dragged in the framework's velocity mode
};

const DragCase dragCases[] {
    { "plain", juce::ModifierKeys::leftButtonModifier, false },
    { "shift", juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier, true },
    { "command", juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier, false },
    // Without a popup menu, the right button drags like the left. A menu would open a window, which
    // has no screen in these tests: the test then crashes rather than fails.
    { "right button", juce::ModifierKeys::rightButtonModifier, false },
};
} // namespace

// For each modifier case, the tail knob's drag must match one of two fresh sliders: the
// velocity-mode one for shift, the absolute one otherwise.
TEST (EditorKnobs, DragLikeAFreshSliderAndOnlyShiftDragsFinely)
{
    EditorFixture f;
    auto& knob = f.knob (tailKnob);
    auto& parameter = f.parameter (tailKnob);

    for (const auto& c : dragCases)
    {
        SCOPED_TRACE (c.name);
        // Resetting to the default before each case makes all three drags start from the same
        // value.
        parameter.setValueNotifyingHost (parameter.getDefaultValue());

        // The same drag, with the same buttons, on fresh sliders: one in the default absolute mode,
        // one in the velocity mode with the knobs' fine-drag settings.
        juce::Slider absolute, velocity;
        makeLike (absolute, knob);
        makeLike (velocity, knob);
        velocity.setVelocityBasedMode (true);
        // These match the knob's checked sensitivity of 0.35, threshold of 1 and offset of 0;
        // swappable is off here so nothing switches this slider's mode.
        velocity.setVelocityModeParameters (0.35, 1, 0.0, false);

        // The fresh sliders get only the mouse buttons, no keys, so their mode comes from their
        // own setting and not from a modifier.
        const juce::ModifierKeys buttonsOnly = juce::ModifierKeys (c.mods).withOnlyMouseButtons();
        const auto coarse = dragFromTheCentre (absolute, buttonsOnly).first;
        const auto fine = dragFromTheCentre (velocity, buttonsOnly).first;
        // A gap above 10 makes sure matching one reference cannot also match the other.
        ASSERT_GT (coarse - fine, 10.0) << "the two modes should tell apart";

        const auto [value, showedPopup] = dragFromTheCentre (knob, juce::ModifierKeys (c.mods));
        EXPECT_DOUBLE_EQ (value, c.fine ? fine : coarse);
        EXPECT_FALSE (showedPopup) << "no value popup while dragging";
        // The parameter, converted back to plain, must end within 0.001 of the value the knob
        // reached.
        EXPECT_NEAR (parameter.convertFrom0to1 (parameter.getValue()), value, 1.0e-3);
    }
}
