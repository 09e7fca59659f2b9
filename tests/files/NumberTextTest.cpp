#include "files/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
namespace number_text_test
{
namespace
{
constexpr double inf = std::numeric_limits<double>::infinity();

// Numbers as files and hosts spell them, read as the framework reads them, and
// exponents too long for an int read as the infinity or zero they mean (the
// framework's own reader wraps them around: "1e3000000000" came out as 0).
TEST (NumberText, ReadsTheLeadingNumberAndSurvivesAnyExponent)
{
    struct Case
    {
        const char* text;
        double number;
    };

    const Case cases[] = {
        { "12.5", 12.5 },
        { "  -0.25 ms", -0.25 },
        { "3e2", 300.0 },
        { "abc", 0.0 },
        { "", 0.0 },
        { "1e999", inf },
        { "-1e999", -inf },
        { "0.2e6148914690", inf },
        { "1e3000000000", inf },
        { "-1e3000000000", -inf },
        { "1e-3000000000", 0.0 },
        { "5e0000000000000000003", 5000.0 },
        { "7 e12345678901234", 7.0 },         // not its exponent: never read
        { "2.5e", 2.5 },
        { "4e+00000000000000000000", 4.0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (vesk::tolvane::numberFromText (c.text), c.number) << c.text;
}

// Every number the program writes (the framework's form for a value in a state or
// a preset) is one; a decimal comma, a unit, words and infinities are not.
TEST (NumberText, TellsANumberAsTheProgramWritesOneFromOtherText)
{
    juce::Random random (43);

    for (int i = 0; i < 2000; ++i)
    {
        const auto value = (double) (float) ((random.nextDouble() - 0.5) * std::pow (10.0, random.nextInt ({ -12, 12 })));
        const auto written = juce::var (value).toString();
        EXPECT_TRUE (vesk::tolvane::isNumberAsWritten (written)) << written;
    }

    for (const auto* text : { "0", "-0.0", "300.0", "+4", ".5", "5.", "1e-07", "2.5E+10", " 0.35 " })
        EXPECT_TRUE (vesk::tolvane::isNumberAsWritten (text)) << text;

    for (const auto* text : { "0,35", "1.000,5", "12 ms", "0.35f", "nan", "inf", "-inf", "", " ", ".", "-", "e5", "1e", "1e+",
                              "1.2.3", "0x1A", "--1", "1 2" })
        EXPECT_FALSE (vesk::tolvane::isNumberAsWritten (text)) << text;
}
}
} // namespace number_text_test
}
