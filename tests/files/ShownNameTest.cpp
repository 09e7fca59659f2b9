#include "files/ShownName.h"

#include <gtest/gtest.h>

namespace
{
namespace shown_name_test
{
namespace
{
using vesk::tolvane::shownForm;
using vesk::tolvane::withoutBlankEnds;

juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

// Only what draws nothing goes from a name's ends: a blank of any width, a tab,
// a zero-width space, a byte-order mark; inside, the name stays as typed.
TEST (ShownName, TheEndsLoseWhatDrawsNothing)
{
    const struct
    {
        const char* typed;
        const char* cleaned;
    } cases[] = {
        { "  Night Ride ", "Night Ride" },
        { "Night Ride\xe2\x80\x8b", "Night Ride" },                       // a zero-width space
        { "\xef\xbb\xbf\tNight\xc2\xa0Ride\xe2\x80\x8d\xe3\x80\x80", "Night\xc2\xa0Ride" }, // BOM, tab; ZWJ, ideographic space
        { "Night\xe2\x80\x8b Ride", "Night\xe2\x80\x8b Ride" },
        { "\xe9\x9b\xa8", "\xe9\x9b\xa8" },
        { " \xe2\x80\x8b ", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (withoutBlankEnds (utf8 (c.typed)), utf8 (c.cleaned)) << c.typed;
}

// Names that read the same have one shown form: blanks around them, another
// case, a character inside that draws nothing, a run of blanks or a blank of
// another width; names that read otherwise keep theirs apart.
TEST (ShownName, NamesThatReadTheSameShowAsOne)
{
    const auto night = shownForm ("Night Ride");

    for (const char* alike : { " Night Ride ", "night ride", "NIGHT RIDE", "Night \xe2\x80\x8bRide",
                               "Ni\xe2\x80\x8dght Ride\xe2\x80\x8b", "Night\xc2\xa0Ride", "Night \t Ride" })
        EXPECT_EQ (shownForm (utf8 (alike)), night) << alike;

    for (const char* other : { "NightRide", "Night-Ride", "Night Rider", "Nigh Ride", "Night_Ride" })
        EXPECT_NE (shownForm (utf8 (other)), night) << other;
}
}
} // namespace shown_name_test
}
