#include "Parameters.h"

#include <cmath>

namespace solvar
{

juce::String formatParameterValue (float value, int /*maximumStringLength*/, const juce::String& suffix)
{
    // juce::String (double, 1) always writes a point and never an exponent, whatever the locale.
    auto text = juce::String (static_cast<double> (value), 1);

    if (suffix.isNotEmpty())
        text << " " << suffix;

    return text;
}

float parseParameterValue (const juce::String& text)
{
    // The framework's reader turns "nan" into a NaN, which its range clamp lets through to the
    // parameter, the audio and the saved state; "inf" still clamps to the range's end.
    const float value = text.getFloatValue();
    return std::isnan (value) ? 0.0f : value;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    auto makeFloatParameter = [] (const juce::ParameterID& id, const char* name, juce::NormalisableRange<float> range,
                                  float defaultValue, const char* suffix)
    {
        const juce::String suffixText (suffix);

        const auto attributes =
            juce::AudioParameterFloatAttributes()
                .withStringFromValueFunction ([suffixText] (float value, int maximumStringLength)
                                              { return formatParameterValue (value, maximumStringLength, suffixText); })
                .withValueFromStringFunction (parseParameterValue);

        return std::make_unique<juce::AudioParameterFloat> (id, juce::String (name), range, defaultValue, attributes);
    };

    constexpr float interval = 0.1f;
    constexpr float linear = 1.0f;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (makeFloatParameter (ParamIDs::transient, "Transient", { -100.0f, 100.0f, interval, linear }, 0.0f, ""));
    layout.add (makeFloatParameter (ParamIDs::tail, "Tail", { -100.0f, 100.0f, interval, linear }, 0.0f, ""));
    layout.add (makeFloatParameter (ParamIDs::mix, "Mix", { 0.0f, 100.0f, interval, linear }, 100.0f, "%"));
    layout.add (
        makeFloatParameter (ParamIDs::inputTrim, "Input Trim", { -12.0f, 12.0f, interval, linear }, 0.0f, "dB"));
    layout.add (
        makeFloatParameter (ParamIDs::outputTrim, "Output Trim", { -12.0f, 12.0f, interval, linear }, 0.0f, "dB"));
    return layout;
}

} // namespace solvar
