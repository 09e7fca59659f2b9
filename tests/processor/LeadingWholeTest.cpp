/*
 * Checks a table of texts against leadingWhole: blanks and one sign may precede the digits,
 * reading stops at the first other character, and no digits give 0.
 */
#include "processor/LeadingWhole.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
namespace leading_whole_test
{
TEST (LeadingWhole, ReadsLikeAtollButSaturates)
{
    // Saturation is symmetric: too large a negative gives -largest, one above the type's minimum.
    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    const struct
    {
        const char* text;
        std::int64_t expected;
    } cases[] {
        { "42", 42 },          { "  \t\n-17 voices", -17 }, { "+8", 8 },     { "abc", 0 },       { "", 0 },
        { "- 5", 0 },          { "--5", 0 },               { "12.9", 12 },  { "007", 7 },
        { "9223372036854775807", largest },                 { "9223372036854775808", largest },
        { "99999999999999999999999999", largest },          { "-99999999999999999999999999", -largest },
    };

    for (const auto& c : cases)
        EXPECT_EQ (vesk::tolvane::leadingWhole (c.text), c.expected) << '"' << c.text << '"';
}
} // namespace leading_whole_test
}
