#include "support/EditorFixture.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace solvar;
using namespace solvar::test;

namespace
{
/** Moves every parameter to random values on its own thread, as host automation does. */
struct AutomatingHost
{
    explicit AutomatingHost (juce::AudioProcessor& processor) :
        thread (
            [this, &processor]
            {
                juce::Random random (20240611);

                while (! stop.load())
                {
                    for (auto* parameter : processor.getParameters())
                        parameter->setValueNotifyingHost (random.nextFloat());

                    ++sweeps;

                    // About the rate of a host that automates once per short audio block.
                    std::this_thread::sleep_for (std::chrono::microseconds (250));
                }
            })
    {
    }

    ~AutomatingHost()
    {
        stop.store (true);
        thread.join();
    }

    std::atomic<bool> stop { false };
    std::atomic<int> sweeps { 0 };
    std::thread thread;
};
} // namespace

TEST (EditorLifetime, OpensAndClosesManyTimesWhileTheHostMovesParameters)
{
    SolvarAudioProcessor processor;

    {
        AutomatingHost host (processor);

        for (int i = 0; i < 40; ++i)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
            ASSERT_NE (dynamic_cast<SolvarAudioProcessorEditor*> (editor.get()), nullptr);
            EXPECT_EQ (processor.getActiveEditor(), editor.get());

            // Painting fills the look and feel's caches; the message loop delivers the host's changes
            // from at least one whole sweep made while this editor was open.
            const auto sweepsBefore = host.sweeps.load();
            const auto picture = snapshot (*editor);
            EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (0, 0, 650, 420));
            EXPECT_TRUE (pumpMessagesUntil ([&] { return host.sweeps.load() > sweepsBefore + 1; }));

            // Close with updates still on their way from the host's thread.
            closeEditor (processor, editor);
            EXPECT_EQ (processor.getActiveEditor(), nullptr);
        }
    }

    // Whatever the closed editors left queued must run without touching them.
    dispatchMessages (20);

    // A new editor shows where the host left the parameters.
    auto& transient = *processor.parameters.getParameter ("transient");
    transient.setValueNotifyingHost (0.75f);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    EXPECT_DOUBLE_EQ (findKnobs (*editor)[transientKnob]->getValue(), 50.0);
    closeEditor (processor, editor);
}

TEST (EditorLifetime, TakesTheLookAndFeelOffEveryKnobThenDestroysItBeforeTheKnobs)
{
    SolvarAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    const auto knobs = findKnobs (*editor);

    // The look and feel holds the cached background; a second reference here drops back to one
    // exactly when the look and feel goes.
    const auto layer = paintAndTakeBackground (*editor);
    ASSERT_TRUE (layer.isValid());
    ASSERT_EQ (layer.getReferenceCount(), 2);

    struct Watcher final : juce::ComponentListener
    {
        Watcher (const std::array<juce::Slider*, 5>& k, const juce::Image& l) : knobs (k), layerImage (l) {}

        size_t indexOf (juce::Component& c) const
        {
            return (size_t) std::distance (knobs.begin(), std::find (knobs.begin(), knobs.end(), &c));
        }

        juce::String lookAndFeelState() const
        {
            return layerImage.getReferenceCount() > 1 ? "look and feel alive" : "look and feel gone";
        }

        // A knob rebuilds its text box when its look and feel changes.
        void componentChildrenChanged (juce::Component& c) override
        {
            const auto i = indexOf (c);

            if (stillQuorvex[i] && findKnobLookAndFeel (*knobs[i]) == nullptr)
            {
                stillQuorvex[i] = false;
                events.push_back (
                    ("off " + juce::String (knobParameterIds[i]) + ", " + lookAndFeelState()).toStdString());
            }
        }

        void componentBeingDeleted (juce::Component& c) override
        {
            events.push_back (
                ("deleted " + juce::String (knobParameterIds[indexOf (c)]) + ", " + lookAndFeelState()).toStdString());
        }

        std::array<juce::Slider*, 5> knobs;
        const juce::Image& layerImage;
        std::array<bool, 5> stillQuorvex { true, true, true, true, true };
        std::vector<std::string> events;
    };

    Watcher watcher (knobs, layer);

    for (auto* knob : knobs)
        knob->addComponentListener (&watcher);

    closeEditor (processor, editor);

    EXPECT_THAT (watcher.events, ::testing::ElementsAre (
                                     "off transient, look and feel alive", "off tail, look and feel alive",
                                     "off mix, look and feel alive", "off input_trim, look and feel alive",
                                     "off output_trim, look and feel alive", "deleted output_trim, look and feel gone",
                                     "deleted input_trim, look and feel gone", "deleted mix, look and feel gone",
                                     "deleted tail, look and feel gone", "deleted transient, look and feel gone"));
    EXPECT_EQ (layer.getReferenceCount(), 1) << "the look and feel and its caches are gone with the editor";
}
