/*
 * Checks the plug-in's parameters as JUCE's VST3 host sees them: order, names, defaults, VST3 IDs,
 * the value texts the host asks for, and how typed texts, NaN and infinity included, pass through
 * the host's text-to-value conversion into the plain values the processor saves. parameterTable
 * gives the five processor parameters in the order the host lists them, with their texts at
 * normalised 0, 0.5 and 1. The HostParameters fixture prepares a fresh stereo instance at 512
 * samples for each test, so a value set in one test never carries into another.
 */
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace solvar::host;

namespace
{

struct ParameterRow
{
    const char* name;
    const char* id;
    // The normalised default the host reports; Mix defaults to 1.0, which its texts show as 100.0
    // %.
    float defaultNormalised;
    const char* textAt0;
    const char* textAtHalf;
    const char* textAt1;
};

constexpr ParameterRow parameterTable[] {
    { "Transient", "transient", 0.5f, "-100.0", "0.0", "100.0" },
    { "Tail", "tail", 0.5f, "-100.0", "0.0", "100.0" },
    { "Mix", "mix", 1.0f, "0.0 %", "50.0 %", "100.0 %" },
    { "Input Trim", "input_trim", 0.5f, "-12.0 dB", "0.0 dB", "12.0 dB" },
    { "Output Trim", "output_trim", 0.5f, "-12.0 dB", "0.0 dB", "12.0 dB" },
};

// The number under which JUCE's VST3 client shows a parameter to hosts: the hash of its ID
// text with the top bit cleared, so automation survives a change of parameter order.
juce::String vstParameterId (const char* idText)
{
    // The signed hashCode is reinterpreted as unsigned and masked to 31 bits, so the result is
    // non-negative and is compared as decimal text with getParameterID.
    return juce::String ((juce::uint32) juce::String (idText).hashCode() & 0x7fffffffu);
}

class HostParameters : public ::testing::Test
{
protected:
    // A failed ASSERT here ends the test before its body runs, so test bodies may use instance
    // freely.
    void SetUp() override
    {
        instance = createPreparedInstance (juce::AudioChannelSet::stereo(), 512);
        ASSERT_NE (instance, nullptr);
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
};

} // namespace

TEST_F (HostParameters, TheFiveParametersComeInOrderAndTheFrameworksBypassSixth)
{
    const auto& parameters = instance->getParameters();
    // Five from the table plus the bypass parameter that the framework appends.
    ASSERT_EQ (parameters.size(), (int) std::size (parameterTable) + 1);

    for (size_t i = 0; i < std::size (parameterTable); ++i)
    {
        const auto& row = parameterTable[i];
        // Position i in the host's list must hold the table's row i.
        auto* parameter = parameters[(int) i];
        SCOPED_TRACE (row.name);

        EXPECT_EQ (parameter->getName (128), row.name);
        EXPECT_EQ (parameter->getLabel(), "");
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isDiscrete());
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), row.defaultNormalised);
        EXPECT_FLOAT_EQ (parameter->getValue(), row.defaultNormalised);

        // Only the hosted parameter type exposes the VST3 ID as text.
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
        ASSERT_NE (hosted, nullptr);
        EXPECT_EQ (hosted->getParameterID(), vstParameterId (row.id));
    }

    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    // The bypass must be the last parameter, after all of the table's.
    EXPECT_EQ (bypass, parameters.getLast());
    EXPECT_EQ (bypass->getName (128), "Bypass");
    EXPECT_FLOAT_EQ (bypass->getValue(), 0.0f);
    // Two steps: off and on.
    EXPECT_EQ (bypass->getNumSteps(), 2);

    // 'byps', the number JUCE's client has always given its own bypass.
    auto* hostedBypass = dynamic_cast<juce::HostedAudioProcessorParameter*> (bypass);
    ASSERT_NE (hostedBypass, nullptr);
    EXPECT_EQ (hostedBypass->getParameterID(), juce::String (0x62797073));
}

TEST_F (HostParameters, HostAsksForTextsAtTheEndsAndTheMiddleOfEachRange)
{
    for (const auto& row : parameterTable)
    {
        // Looked up by name, so this test does not depend on parameter order; a missing name fails
        // the test.
        auto* parameter = findParameter (*instance, row.name);
        ASSERT_NE (parameter, nullptr);
        SCOPED_TRACE (row.name);

        EXPECT_EQ (parameter->getText (0.0f, 128), row.textAt0);
        EXPECT_EQ (parameter->getText (0.5f, 128), row.textAtHalf);
        EXPECT_EQ (parameter->getText (1.0f, 128), row.textAt1);
        // The fixture's fresh instance holds every default, so the current text must equal the
        // text at the default.
        EXPECT_EQ (parameter->getCurrentValueAsText(), parameter->getText (row.defaultNormalised, 128));
    }
}

TEST_F (HostParameters, ValuesBetweenGridPointsAreShownSnapped)
{
    struct Case
    {
        const char* name;
        float normalised;
        const char* text;
    };
    // Each value sits just beside a shown text on a straight scale between the texts at 0 and 1:
    // Tail 0.32251 is -35.498, shown as -35.5; Input Trim 0.35417 is -3.4999 dB, shown as -3.5 dB.
    const Case cases[] {
        { "Mix", 1.0f / 3.0f, "33.3 %" },
        { "Tail", 0.32251f, "-35.5" },
        { "Input Trim", 0.35417f, "-3.5 dB" },
        { "Transient", 0.50004f, "0.0" },
    };

    for (const auto& c : cases)
    {
        auto* parameter = findParameter (*instance, c.name);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getText (c.normalised, 128), c.text) << c.name;
    }
}

TEST_F (HostParameters, TypedTextsReachTheProcessorSnappedAndClamped)
{
    struct Case
    {
        const char* name;
        const char* id;
        const char* typed;
        float plain;
        const char* shown;
    };
    // Out-of-range texts clamp to the range end (Output Trim 20 dB saves 12, Tail -250 saves
    // -100), and Mix 33.33 % saves 33.3, so the saved plain value is snapped as well as the shown
    // one.
    const Case cases[] {
        { "Input Trim", "input_trim", "-6 dB", -6.0f, "-6.0 dB" },
        { "Output Trim", "output_trim", "20 dB", 12.0f, "12.0 dB" },
        { "Mix", "mix", "33.33 %", 33.3f, "33.3 %" },
        { "Transient", "transient", "-37.5", -37.5f, "-37.5" },
        { "Tail", "tail", "-250", -100.0f, "-100.0" },
    };

    for (const auto& c : cases)
    {
        auto* parameter = findParameter (*instance, c.name);
        ASSERT_NE (parameter, nullptr);
        setFromText (*parameter, c.typed);
        EXPECT_EQ (parameter->getCurrentValueAsText(), c.shown) << c.name;
    }

    // Read once after all five settings, so every case's value must still be present together.
    const auto values = savedValues (*instance);

    for (const auto& c : cases)
    {
        // The ID must appear exactly once in the saved state before its value is read.
        ASSERT_EQ (values.count (c.id), 1u) << c.id;
        EXPECT_FLOAT_EQ (values.at (c.id), c.plain) << c.id;
    }
}

TEST_F (HostParameters, TypedNaNReadsAsZeroAndInfinityAsTheRangesEnd)
{
    struct Case
    {
        const char* typed;
        float normalisedFromEnds; // -1: the normalised value of 0; else where in the range it lands
    };
    const Case cases[] { { "nan", -1.0f }, { "-nan", -1.0f }, { "inf", 1.0f }, { "-inf", 0.0f } };

    for (const auto& row : parameterTable)
    {
        auto* parameter = findParameter (*instance, row.name);
        ASSERT_NE (parameter, nullptr);

        // Mix is the only range that starts at 0.
        const bool zeroIsTheStart = juce::String (row.id) == "mix";

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (row.name) + " typed " + c.typed);
            const bool meansZero = c.normalisedFromEnds < 0.0f;
            // A typed NaN means plain 0: normalised 0 for Mix and 0.5 for the ranges centred on 0,
            // so Input Trim typed "nan" expects 0.5 and shows "0.0 dB".
            const float expected = meansZero ? (zeroIsTheStart ? 0.0f : 0.5f) : c.normalisedFromEnds;
            const char* shown = juce::exactlyEqual (expected, 0.0f)   ? row.textAt0
                                : juce::exactlyEqual (expected, 1.0f) ? row.textAt1
                                                                      : row.textAtHalf;

            // Moves the parameter away from 0, 0.5 and 1 first, so the text checked after the next
            // set comes from the typed value and not from a leftover.
            parameter->setValueNotifyingHost (0.3f);
            const float normalised = parameter->getValueForText (c.typed);
            EXPECT_FLOAT_EQ (normalised, expected);

            parameter->setValueNotifyingHost (normalised);
            EXPECT_EQ (parameter->getCurrentValueAsText(), shown);
            // The processor's saved plain value must stay finite whatever was typed.
            EXPECT_TRUE (std::isfinite (savedValues (*instance).at (row.id)));
        }
    }
}
