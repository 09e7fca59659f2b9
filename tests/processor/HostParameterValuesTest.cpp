#include "parameters/ParameterLayout.h"
#include "processor/VeskTolvaneProcessor.h"

#include "engine/params/ParamTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
namespace host_parameter_values_test
{
using namespace vesk::tolvane;

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// What a host, a damaged session or a careless script may hand a parameter.
const float hostileValues[] { nan, -nan, inf, -inf, 1.0e30f, -1.0e30f, 2.0f, -1.0f, 1.0000001f, -0.0000001f };

// The two ways a value reaches a parameter from outside: the host's own setter,
// and the notifying one that the host wrappers and the program's own code call.
enum class Route { setValue, setValueNotifyingHost };

void give (juce::AudioProcessorParameter& parameter, float value, Route route)
{
    if (route == Route::setValue)
        parameter.setValue (value);
    else
        parameter.setValueNotifyingHost (value);
}

// The normalised value the parameter reports for a plain in-range value.
float settledAt (juce::AudioProcessorParameter& parameter, float value)
{
    parameter.setValue (value);
    return parameter.getValue();
}

TEST (HostParameterValues, EveryParameterKeepsItsRangeAndIgnoresWhatIsNoNumber)
{
    VeskTolvaneProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), kNumHostParams);

    for (const auto route : { Route::setValue, Route::setValueNotifyingHost })
    {
        for (int index = 0; index < parameters.size(); ++index)
        {
            auto& parameter = *parameters[index];
            const auto top = settledAt (parameter, 1.0f);
            const auto bottom = settledAt (parameter, 0.0f);

            for (const float hostile : hostileValues)
            {
                // Start away from both ends, so that "left as it was" and "clamped"
                // cannot be told apart by chance.
                const auto before = settledAt (parameter, 0.75f);
                give (parameter, hostile, route);
                const auto after = parameter.getValue();
                const auto where = parameter.getName (100) + " given " + juce::String (hostile)
                                 + (route == Route::setValue ? " by setValue" : " by setValueNotifyingHost");

                ASSERT_TRUE (std::isfinite (after)) << where;
                EXPECT_GE (after, 0.0f) << where;
                EXPECT_LE (after, 1.0f) << where;

                if (! std::isfinite (hostile))
                    EXPECT_EQ (after, before) << where;
                else
                    EXPECT_EQ (after, hostile > 0.5f ? top : bottom) << where;

                // The state's plain value, which the audio thread reads, stays in range too.
                if (index < kNumParams)
                {
                    const auto& spec = getParamSpec (index);
                    const float plain = processor.raw[(size_t) index]->load();
                    ASSERT_TRUE (std::isfinite (plain)) << where;
                    EXPECT_GE (plain, spec.minValue) << where;
                    EXPECT_LE (plain, spec.maxValue) << where;
                }
            }
        }
    }
}

TEST (HostParameterValues, InRangeValuesStillReachEveryKindOfParameter)
{
    VeskTolvaneProcessor processor;

    const struct { int row; float plain; } cases[] {
        { param::size, 333.0f },   // continuous
        { param::freeze, 1.0f },   // toggle
        { param::freeze, 0.0f },
        { param::source, 1.0f },   // choice
    };

    for (const auto& c : cases)
    {
        auto& parameter = *processor.params[(size_t) c.row];
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (c.plain));
        EXPECT_NEAR (parameter.convertFrom0to1 (parameter.getValue()), c.plain, 1.0e-3f) << c.row;
        EXPECT_NEAR (processor.raw[(size_t) c.row]->load(), c.plain, 1.0e-3f) << c.row;
    }
}
} // namespace host_parameter_values_test
}
