/*
 * Checks how the parameter table reaches a host: order, ids, defaults, skew, the text shown and
 * the text typed in. Most tests build a whole processor and compare it with getParamSpec, while
 * the text and default rules are also tried on single ParamSpec values through valueText and
 * makeRowParameter. A row number indexes the table, processor.params and processor.raw alike, the
 * last of which holds plain units. The four pad axes follow the last row in the host's list.
 */
#include "parameters/ParameterLayout.h"
#include "processor/VeskTolvaneProcessor.h"

#include "engine/params/ParamTable.h"

#include <gtest/gtest.h>

namespace
{
namespace parameter_layout_test
{
using namespace vesk::tolvane;

namespace
{
// The host's list holds base class pointers that carry no id, hence the cast. A parameter without
// an id gives an empty string, which fails the comparison instead of crashing the test.
juce::String idOf (juce::AudioProcessorParameter* parameter)
{
    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
        return withId->paramID;

    return {};
}
}

TEST (ParameterLayout, HostSeesTheRowsInTableOrderThenTheFourPadAxes)
{
    VeskTolvaneProcessor processor;
    const auto& parameters = processor.getParameters();

    // 75 rows plus four pad axes. Code elsewhere addresses parameters by this index, so an added
    // row shifts the axes.
    ASSERT_EQ (parameters.size(), 79);

    for (int row = 0; row < kNumParams; ++row)
    {
        EXPECT_EQ (idOf (parameters[row]), getParamSpec (row).id) << row;
        EXPECT_EQ (parameters[row]->getName (100), getParamSpec (row).name) << row;
        // Compares addresses: params must point at the very objects the host sees.
        EXPECT_EQ (processor.params[(size_t) row], parameters[row]) << row;
    }

    const char* ids[] { "padX", "padY", "padZ", "padW" };
    const char* names[] { "WXYZ X", "WXYZ Y", "WXYZ Z", "WXYZ W" };
    const float defaults[] { 0.5f, 0.5f, 0.0f, 0.0f };

    for (int axis = 0; axis < 4; ++axis)
    {
        auto* parameter = parameters[kNumParams + axis];
        EXPECT_EQ (idOf (parameter), ids[axis]);
        EXPECT_EQ (parameter->getName (100), names[axis]);
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), defaults[axis]);
        // A quarter maps to a quarter, so the axes run straight from 0 to 1 without skew.
        EXPECT_FLOAT_EQ (processor.state.getParameterRange (ids[axis]).convertFrom0to1 (0.25f), 0.25f);
    }
}

TEST (ParameterLayout, RowsStartAtTheirDefaultsInPlainUnits)
{
    VeskTolvaneProcessor processor;

    for (int row = 0; row < kNumParams; ++row)
        EXPECT_FLOAT_EQ (processor.raw[(size_t) row]->load(), getParamSpec (row).defaultValue) << row;
}

TEST (ParameterLayout, SkewPutsEachRowsCentreAtTheMiddle)
{
    VeskTolvaneProcessor processor;

    // Without skew the middle of VOLUME would be -6 dB, of size 1002.5 ms and of tempo 140 BPM.
    const struct { int row; float centre; } cases[] {
        { param::output, 0.0f },  // VOLUME, -24..12 dB
        { param::size, 140.0f },  // 5..2000 ms
        { param::tempo, 110.0f }, // 40..240 BPM
        { param::pitch, 0.0f },   // symmetric, linear
    };

    for (const auto& c : cases)
        EXPECT_NEAR (processor.params[(size_t) c.row]->convertFrom0to1 (0.5f), c.centre, 1.0e-3f) << c.row;
}

TEST (ParameterLayout, ValueTextsFollowTheRowsUnit)
{
    // The decimals depend on unit and size. Time and frequency rows show three significant digits
    // where the value is small (4.00 s, 12.5 s), and frequencies go to kHz from the thousands.
    // Thread counts from one, so 1.99 becomes 2.99 and is shown as 3. Pitch, fine and output put a
    // plus before positive values but none before zero, and fractions shown as percent are
    // multiplied by 100.
    const struct { int row; float value; const char* text; } cases[] {
        { param::tempo, 100.0f, "100.0 BPM" },
        { param::size, 140.0f, "140 ms" },
        { param::size, 140.5f, "140 ms" },  // halves go to the even neighbour
        { param::size, 141.5f, "142 ms" },
        { param::spaceDecay, 4.0f, "4.00 s" },
        { param::spaceDecay, 12.5f, "12.5 s" },
        { param::tone, 9000.0f, "9.00 kHz" },
        { param::tone, 20000.0f, "20.0 kHz" },
        { param::lowCut, 150.0f, "150 Hz" },
        { param::lowCut, 5.0f, "5.00 Hz" },
        { param::scan, 1.0f, "x 1.00" },
        { param::scan, -0.5f, "x -0.50" },
        { param::thread, 0.0f, "1" },
        { param::thread, 2.5f, "3.5" },
        { param::thread, 1.99f, "3" },
        { param::pitch, 12.0f, "+12 st" },
        { param::pitch, -7.5f, "-7.5 st" },
        { param::pitch, 0.0f, "0 st" },
        { param::pitch, 12.04f, "+12.04 st" },
        { param::pitch, 12.06f, "+12.1 st" },
        { param::fine, -50.0f, "-50 ct" },
        { param::fine, 12.0f, "+12 ct" },
        { param::density, 14.0f, "14 / s" },
        { param::density, 0.5f, "0.5 / s" },
        { param::output, 3.5f, "+3.5 dB" },
        { param::output, 0.0f, "0.0 dB" },
        { param::output, -24.0f, "-24.0 dB" },
        { param::position, 0.35f, "35%" },
        { param::lfo1Depth, -0.25f, "-25%" },
        { param::width, 2.0f, "200%" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (valueText (getParamSpec (c.row), c.value), juce::String (c.text)) << c.row << " " << c.value;

    // A bare spec with nothing but its maximum changed has no unit to add, so the number stands
    // alone with two decimals.
    ParamSpec wide;
    wide.maxValue = 10.0f;
    EXPECT_EQ (valueText (wide, 3.25f), "3.25");
}

TEST (ParameterLayout, HostTextIsTheValueTextWhateverTheLengthAsked)
{
    VeskTolvaneProcessor processor;
    auto* tempo = processor.params[param::tempo];
    // getText takes the normalised position, so 100 BPM has to be converted first.
    const float normalised = tempo->convertTo0to1 (100.0f);

    EXPECT_EQ (tempo->getText (normalised, 1024), "100.0 BPM");
    // Cutting to the asked length would give "10", a wrong tempo rather than a short one.
    EXPECT_EQ (tempo->getText (normalised, 2), "100.0 BPM");
    EXPECT_EQ (tempo->getLabel(), "BPM");
}

TEST (ParameterLayout, ToggleAndChoiceDefaultsAreTakenFromTheirRowsDefault)
{
    const struct { ParamSpec::Kind kind; float defaultValue; float expected; } cases[] {
        { ParamSpec::toggle, 0.5f, 1.0f },  // on from 0.5
        { ParamSpec::toggle, 0.49f, 0.0f },
        { ParamSpec::choice, 2.9f, 2.0f },  // truncated, never rounded up
        { ParamSpec::choice, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        ParamSpec spec;
        spec.id = "probe";
        spec.name = "PROBE";
        spec.kind = c.kind;
        spec.minValue = 0.0f;
        // A choice runs from 0 to its last index, 3 for the four names below.
        spec.maxValue = c.kind == ParamSpec::toggle ? 1.0f : 3.0f;
        spec.defaultValue = c.defaultValue;
        spec.choices = { "A", "B", "C", "D" };

        const auto parameter = makeRowParameter (spec);
        // getDefaultValue is normalised, so it is converted back before comparing: 2.9 becomes
        // index 2, stored as 2/3 of the way.
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getDefaultValue()), c.expected) << c.defaultValue;
        EXPECT_EQ (parameter->getLabel(), "") << c.defaultValue;
    }
}

TEST (ParameterLayout, TypedTextIsReadAsItsLeadingNumberInPlainUnits)
{
    VeskTolvaneProcessor processor;
    auto* position = processor.params[param::position]; // a percent row, 0..1
    auto* scan = processor.params[param::scan];         // the x unit

    // The percent sign is not interpreted: "35%" reads as 35, which is clamped to the row's
    // maximum of 1. Typing 0.25 is what gives 25%.
    EXPECT_FLOAT_EQ (position->convertFrom0to1 (position->getValueForText ("35%")), getParamSpec (param::position).maxValue);
    EXPECT_FLOAT_EQ (position->convertFrom0to1 (position->getValueForText ("0.25")), 0.25f);
    // The text starts with a letter, so there is no leading number and it reads as 0. The expected
    // value goes through convertTo0to1 because plain 0 need not be the bottom of this row.
    EXPECT_FLOAT_EQ (scan->getValueForText ("x 1.00"), scan->convertTo0to1 (0.0f));
}
} // namespace parameter_layout_test
}
