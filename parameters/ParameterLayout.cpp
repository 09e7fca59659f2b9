/*
 * Builds the host's parameter list from the parameter table and turns plain values into the text a
 * host shows. createParameterLayout asks makeRowParameter for each row, which takes the framework
 * parameter that frameworkParameter picks by the row's kind and wraps it in a HostParameter. The
 * four pad axes follow in the same wrapper. Only continuous rows get valueText as their text
 * function; integer, toggle and choice rows keep the framework's own texts.
 */
#include "parameters/ParameterLayout.h"

#include "engine/params/ParamSkew.h"
#include "parameters/HostParameter.h"

#include <cmath>
#include <memory>

namespace vesk::tolvane
{
namespace
{
// The framework's rounding, which sends halves to the even neighbour.
int rounded (float value) { return juce::roundToInt ((double) value); }

// Measures to the nearest whole number on either side, so at a tolerance of 0.02 both 2.99 and
// 3.01 count as 3.
bool nearWhole (float value, float tolerance) { return std::abs (value - std::round (value)) < tolerance; }

// Only the plus is added here; a negative number brings its own minus, and zero stays bare.
juce::String sign (float value) { return value > 0.0f ? "+" : ""; }

juce::String fixed (float value, int decimals) { return juce::String (value, decimals); }

constexpr const char* axisLetters[] { "X", "Y", "Z", "W" };
constexpr float axisDefaults[] { 0.5f, 0.5f, 0.0f, 0.0f };

juce::ParameterID idOf (const juce::String& id) { return { id, 1 }; }

std::unique_ptr<juce::RangedAudioParameter> frameworkParameter (const ParamSpec& spec)
{
    switch (spec.kind)
    {
        case ParamSpec::integer:
            // The casts drop any fraction, so an integer row's bounds and default have to be whole
            // numbers in the table.
            return std::make_unique<juce::AudioParameterInt> (idOf (spec.id), spec.name,
                                                              (int) spec.minValue, (int) spec.maxValue,
                                                              (int) spec.defaultValue,
                                                              juce::AudioParameterIntAttributes().withLabel (spec.unit));

        case ParamSpec::toggle:
            return std::make_unique<juce::AudioParameterBool> (idOf (spec.id), spec.name,
                                                               isToggleOn (spec.defaultValue));

        case ParamSpec::choice:
            return std::make_unique<juce::AudioParameterChoice> (idOf (spec.id), spec.name, spec.choices,
                                                                 (int) spec.defaultValue);

        // Continuous rows leave the switch and are built below, as is any kind without a case of
        // its own.
        case ParamSpec::continuous:
        default:
            break;
    }

    // An interval of 0 leaves the range without steps.
    const juce::NormalisableRange<float> range (spec.minValue, spec.maxValue, 0.0f, skewExponent (spec));
    const auto attributes = juce::AudioParameterFloatAttributes()
                                .withLabel (spec.unit)
                                .withStringFromValueFunction ([&spec] (float value, int) { return valueText (spec, value); });

    return std::make_unique<juce::AudioParameterFloat> (idOf (spec.id), spec.name, range, spec.defaultValue, attributes);
}
}

std::unique_ptr<juce::RangedAudioParameter> makeRowParameter (const ParamSpec& spec)
{
    return std::make_unique<HostParameter> (frameworkParameter (spec));
}

juce::String valueText (const ParamSpec& spec, float value)
{
    const auto& unit = spec.unit;

    if (unit == "BPM")
        return fixed (value, 1) + " BPM";

    if (unit == "ms")
        return juce::String (rounded (value)) + " ms";

    if (unit == "s")
        return fixed (value, value < 10.0f ? 2 : 1) + " s";

    if (unit == "Hz")
    {
        // The decimals shrink as the number grows: 1500 reads "1.50 kHz" and 12000 reads "12.0
        // kHz".
        if (value >= 1000.0f)
            return fixed (value / 1000.0f, value >= 10000.0f ? 1 : 2) + " kHz";

        if (value < 10.0f)
            return fixed (value, 2) + " Hz";

        return juce::String (rounded (value)) + " Hz";
    }

    if (unit == "x")
        return "x " + fixed (value, 2);

    if (unit == "thread")
    {
        // Thread numbers count from 1 on screen.
        if (nearWhole (value, 0.02f))
            return juce::String (rounded (value) + 1);

        // Between two threads one decimal stays after the shift: 2.5 reads "3.5", while 2.01 is
        // near enough to 2 to read "3".
        return fixed (value + 1.0f, 1);
    }

    if (unit == "st")
        return sign (value) + (nearWhole (value, 0.05f) ? juce::String (value) : fixed (value, 1)) + " st";

    if (unit == "ct")
        return sign (value) + juce::String (rounded (value)) + " ct";

    if (unit == "/s")
        return (value < 10.0f ? fixed (value, 1) : juce::String (value)) + " / s";

    if (unit == "dB")
        return sign (value) + fixed (value, 1) + " dB";

    // Reached only when no unit above matched. A maximum of up to 2 marks a row shown in percent,
    // so 0.5 reads "50%" and 1.5 reads "150%".
    if (spec.maxValue <= 2.0f)
        return juce::String (rounded (value * 100.0f)) + "%";

    return fixed (value, 2);
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (int row = 0; row < kNumParams; ++row)
        layout.add (makeRowParameter (getParamSpec (row)));

    // The axes have no table row, so they are built here directly, with ids padX to padW and a
    // linear 0..1 range.
    for (int axis = 0; axis < 4; ++axis)
    {
        const juce::String letter (axisLetters[axis]);
        layout.add (std::make_unique<HostParameter> (
            std::make_unique<juce::AudioParameterFloat> (idOf ("pad" + letter), "WXYZ " + letter,
                                                         juce::NormalisableRange<float> (0.0f, 1.0f), axisDefaults[axis])));
    }

    return layout;
}
}
