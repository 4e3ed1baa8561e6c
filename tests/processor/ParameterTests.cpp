/*
 * Checks the processor's published parameters against a table kept here: identifiers and version
 * hints, names, ranges, defaults and flags, then the value texts a host shows and the typed texts
 * it reads back. Row i of parameterTable is paired with ParamIDs entry i and with parameter i of
 * the processor's list, so reordering either side breaks every test at once. Text checks go
 * through asHostSees because the float parameter's overrides are reached only through the base
 * class. Typed-text cases come from two sources: a hand-written table and a generated set of
 * non-finite inputs for every row.
 */
#include "support/SolvarProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace solvar;
using namespace solvar::test;

namespace
{
// One documented parameter: start and end give the plain range, defaultValue the plain default,
// and normalisedDefault that same default on the 0..1 scale. For example, mix 100 on 0..100 gives
// 1.0, and a trim of 0 on -12..12 gives 0.5.
struct ParameterRow
{
    const char* id;
    const char* name;
    float start, end, defaultValue, normalisedDefault;
    const char* unitSuffix; // what follows the number in a value text
};

// The documented table, in layout order.
const ParameterRow parameterTable[] = {
    { "transient", "Transient", -100.0f, 100.0f, 0.0f, 0.5f, "" },
    { "tail", "Tail", -100.0f, 100.0f, 0.0f, 0.5f, "" },
    { "mix", "Mix", 0.0f, 100.0f, 100.0f, 1.0f, " %" },
    { "input_trim", "Input Trim", -12.0f, 12.0f, 0.0f, 0.5f, " dB" },
    { "output_trim", "Output Trim", -12.0f, 12.0f, 0.0f, 0.5f, " dB" },
};

// AudioParameterFloat keeps these overrides private; the host reaches them through the base.
juce::AudioProcessorParameter& asHostSees (juce::AudioParameterFloat& parameter) { return parameter; }

// Copies the float's bytes into an integer so that two values compare by exact pattern rather than
// by floating equality; memcpy is the well-defined way to reinterpret the bytes.
juce::uint32 bitsOf (float value)
{
    juce::uint32 bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}
} // namespace

// Entry i of ids is matched to row i of the table, so the ParamIDs order must follow the
// documented layout order.
TEST (Parameters, IdentifiersCarryVersionHintOne)
{
    const juce::ParameterID* ids[] = { &ParamIDs::transient, &ParamIDs::tail, &ParamIDs::mix, &ParamIDs::inputTrim,
                                       &ParamIDs::outputTrim };

    for (size_t i = 0; i < std::size (ids); ++i)
    {
        EXPECT_EQ (ids[i]->getParamID(), parameterTable[i].id);
        EXPECT_EQ (ids[i]->getVersionHint(), 1);
    }
}

TEST (Parameters, ExactlyTheFiveOfTheTableInOrder)
{
    SolvarAudioProcessor processor;
    const auto& all = processor.getParameters();
    // Stops the test before the loop if the count differs, because the loop indexes both all and
    // parameterTable with the same i.
    ASSERT_EQ (all.size(), numParameters);

    for (int i = 0; i < numParameters; ++i)
    {
        const auto& row = parameterTable[i];
        SCOPED_TRACE (row.id);

        // ASSERT_NE ends this row if the parameter has another type, before the calls below
        // dereference it.
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (all[i]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getParameterID(), row.id);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        // 1000 is a length well above any name, so the full name comes back.
        EXPECT_EQ (parameter->getName (1000), row.name);
        EXPECT_EQ (parameter->getLabel(), "");

        const auto& range = parameter->getNormalisableRange();
        EXPECT_EQ (range.start, row.start);
        EXPECT_EQ (range.end, row.end);
        // The step is compared by its bit pattern, so a step that merely rounds close to the
        // expected one still fails.
        EXPECT_EQ (bitsOf (range.interval), 0x3DCCCCCDu);
        EXPECT_EQ (range.skew, 1.0f);
        EXPECT_FALSE (range.symmetricSkew);

        // get() gives the plain default. The host sees the normalised default, and converting that
        // back must land exactly on the plain default; for example, 0.5 on -12..12 gives 0.
        EXPECT_EQ (parameter->get(), row.defaultValue);
        EXPECT_EQ (asHostSees (*parameter).getDefaultValue(), row.normalisedDefault);
        EXPECT_EQ (parameter->convertFrom0to1 (row.normalisedDefault), row.defaultValue);

        EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());
        EXPECT_FALSE (parameter->isOrientationInverted());
        EXPECT_FALSE (parameter->isDiscrete());
        EXPECT_FALSE (parameter->isBoolean());

        // The raw value the audio thread reads is the plain value.
        ASSERT_NE (processor.parameters.getRawParameterValue (row.id), nullptr);
        // Runs only after the ASSERT_NE above, so a missing id stops the row before a null pointer
        // is dereferenced.
        EXPECT_EQ (processor.parameters.getRawParameterValue (row.id)->load(), row.defaultValue);
    }
}

//==============================================================================
namespace
{
// parameter is an index into both the processor's list and the table; normalised is the host-side
// value whose text is checked.
struct TextCase
{
    int parameter;
    float normalised;
    const char* text;
};

class ParameterTexts : public ::testing::TestWithParam<TextCase>
{
};
} // namespace

TEST_P (ParameterTexts, ShowOneDecimalAndTheUnit)
{
    const auto& c = GetParam();
    SolvarAudioProcessor processor;
    auto& parameter = asHostSees (floatParameter (processor, c.parameter));

    EXPECT_EQ (parameter.getText (c.normalised, 1024), c.text);
    // A short maximum length does not shorten the text.
    EXPECT_EQ (parameter.getText (c.normalised, 2), c.text);

    // Setting the value and then reading the current text checks the same formatting on the
    // parameter's own stored value.
    parameter.setValueNotifyingHost (c.normalised);
    EXPECT_EQ (parameter.getCurrentValueAsText(), c.text);
}

// Example: tail at 0.3225 maps to -100 + 0.3225 × 200 = -35.5. Mix at 1/3 maps to 33.33…, which is
// shown with one decimal as "33.3 %".
INSTANTIATE_TEST_SUITE_P (Table, ParameterTexts,
                          ::testing::Values (TextCase { 0, 0.0f, "-100.0" }, TextCase { 0, 0.5f, "0.0" },
                                             TextCase { 0, 1.0f, "100.0" }, TextCase { 1, 0.3225f, "-35.5" },
                                             TextCase { 1, 1.0f, "100.0" }, TextCase { 2, 0.0f, "0.0 %" },
                                             TextCase { 2, 1.0f / 3.0f, "33.3 %" }, TextCase { 2, 1.0f, "100.0 %" },
                                             TextCase { 3, 0.0f, "-12.0 dB" }, TextCase { 3, 0.5f, "0.0 dB" },
                                             TextCase { 3, 8.5f / 24.0f, "-3.5 dB" }, TextCase { 4, 0.5f, "0.0 dB" },
                                             TextCase { 4, 1.0f, "12.0 dB" }));

// An empty unit adds no space, while any other unit follows after one space. A large value is
// still written in plain digits with one decimal.
TEST (ParameterFormatting, WritesAPointAndNoExponent)
{
    EXPECT_EQ (formatParameterValue (12.0f, 0, "dB"), "12.0 dB");
    EXPECT_EQ (formatParameterValue (-35.5f, 0, ""), "-35.5");
    EXPECT_EQ (formatParameterValue (0.0f, 0, ""), "0.0");
    EXPECT_EQ (formatParameterValue (33.3f, 1, "%"), "33.3 %");
    EXPECT_EQ (formatParameterValue (1234567.0f, 3, ""), "1234567.0");
}

namespace
{
// expected is the plain value the parameter must hold after the text is read and set back through
// the host path.
struct TypedTextCase
{
    int parameter;
    const char* text;
    float expected;
};

class ParameterTypedTexts : public ::testing::TestWithParam<TypedTextCase>
{
};
} // namespace

TEST_P (ParameterTypedTexts, ReadTheLeadingNumberSnappedAndClamped)
{
    const auto& c = GetParam();
    SolvarAudioProcessor processor;
    auto& parameter = floatParameter (processor, c.parameter);
    parameter.setValueNotifyingHost (0.3f); // away from every expected value

    // getValueForText returns a normalised value, setValueNotifyingHost stores it, and get() turns
    // it back to plain, so both snapping and clamping show in the result.
    parameter.setValueNotifyingHost (asHostSees (parameter).getValueForText (c.text));
    EXPECT_FLOAT_EQ (parameter.get(), c.expected) << c.text;
}

// Examples: "30 dB" on a trim reads 30 and clamps to 12, "42.04" snaps to 42.0, and "loud" and the
// empty string both read as 0.
INSTANTIATE_TEST_SUITE_P (Table, ParameterTypedTexts,
                          ::testing::Values (TypedTextCase { 3, "-6 dB", -6.0f }, TypedTextCase { 4, "-6.0 dB", -6.0f },
                                             TypedTextCase { 4, "30 dB", 12.0f }, TypedTextCase { 3, "-99", -12.0f },
                                             TypedTextCase { 0, "-500", -100.0f }, TypedTextCase { 1, "42.04", 42.0f },
                                             TypedTextCase { 2, "33.33 %", 33.3f }, TypedTextCase { 2, "loud", 0.0f },
                                             TypedTextCase { 0, "", 0.0f }));

namespace
{
// The framework reads these as NaN or infinity. A NaN is no number, so it reads as 0 as "loud"
// does; infinity clamps to the range's end like any number beyond it.
std::vector<TypedTextCase> nonFiniteTextCases()
{
    std::vector<TypedTextCase> cases;

    for (int index = 0; index < numParameters; ++index)
    {
        const auto& row = parameterTable[index];
        // jlimit keeps 0 inside the row's range. Every range in the table spans 0, so this is 0
        // for each row.
        const auto zero = juce::jlimit (row.start, row.end, 0.0f);
        const TypedTextCase forParameter[] = { { index, "nan", zero },
                                               { index, "-nan", zero },
                                               { index, "NaN dB", zero },
                                               { index, "inf", row.end },
                                               { index, "-inf", row.start } };
        cases.insert (cases.end(), std::begin (forParameter), std::end (forParameter));
    }

    return cases;
}
} // namespace

// The generator yields five cases per parameter, all run through the same test as the hand-written
// table.
INSTANTIATE_TEST_SUITE_P (NonFinite, ParameterTypedTexts, ::testing::ValuesIn (nonFiniteTextCases()));

TEST (ParameterFormatting, EveryShownTextReadsBackToItsValue)
{
    SolvarAudioProcessor processor;

    for (int index = 0; index < numParameters; ++index)
    {
        auto& parameter = floatParameter (processor, index);
        const auto& range = parameter.getNormalisableRange();
        // steps counts tenths across the range: 24 × 10 = 240 for a trim and 2000 for transient,
        // so k walks every value a one-decimal text can show.
        const int steps = juce::roundToInt ((range.end - range.start) * 10.0f);

        for (int k = 0; k <= steps; ++k)
        {
            // Each target value is turned to normalised form and back, so value is what the
            // parameter itself would hold rather than the raw arithmetic.
            const float normalised =
                parameter.convertTo0to1 (range.start + (float) k * (range.end - range.start) / (float) steps);
            const float value = parameter.convertFrom0to1 (normalised);
            // A length of 0 is passed; the full text is still expected, because the suffix and
            // point checks below need it.
            const auto text = asHostSees (parameter).getText (normalised, 0);
            // Reading the text back and converting must reproduce value exactly, so the one
            // decimal shown loses nothing that the range keeps.
            ASSERT_EQ (parameter.convertFrom0to1 (asHostSees (parameter).getValueForText (text)), value)
                << parameterTable[index].id << " " << text;
            // Every text must hold a decimal point and end with the row's unit suffix; an empty
            // suffix always matches.
            ASSERT_TRUE (text.endsWith (parameterTable[index].unitSuffix) && text.containsChar ('.')) << text;
        }
    }
}
