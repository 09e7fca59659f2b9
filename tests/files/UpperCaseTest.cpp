#include "files/UpperCase.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace
{
namespace upper_case_test
{
namespace
{
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

// Every letter in capitals, whichever locale the process runs in: the plain C
// locale (a host's usual one) maps nothing outside ASCII on its own.
TEST (UpperCase, CapitalisesEveryScriptsLettersWhateverTheLocale)
{
    struct Case
    {
        const char* text;
        const char* upper;
    };

    const Case cases[] = {
        { "lluvia \xc3\xb1" "and\xc3\xba", "LLUVIA \xc3\x91" "AND\xc3\x9a" },      // lluvia ñandú
        { "ni\xc3\xb1" "a", "NI\xc3\x91" "A" },                                    // niña
        { "\xc3\xa9t\xc3\xa9 \xc3\xa0 l'\xc3\xae" "le", "\xc3\x89T\xc3\x89 \xc3\x80 L'\xc3\x8e" "LE" }, // été à l'île
        { "stra\xc3\x9f" "e", "STRASSE" },                                           // straße
        { "\xc3\xbf \xc5\x93 \xc5\x82\xc3\xb3" "d\xc5\xba", "\xc5\xb8 \xc5\x92 \xc5\x81\xc3\x93" "D\xc5\xb9" }, // ÿ œ łódź
        { "\xcf\x88\xcf\x85\xcf\x87\xce\xae", "\xce\xa8\xce\xa5\xce\xa7\xce\x89" },  // ψυχή
        { "\xd0\xb4\xd0\xbe\xd0\xb6\xd0\xb4\xd1\x8c", "\xd0\x94\xd0\x9e\xd0\x96\xd0\x94\xd0\xac" }, // дождь
        { "take 3 (mix)_v2.wav", "TAKE 3 (MIX)_V2.WAV" },
        { "\xe9\x9b\xa8 rain \xe2\x99\xaa", "\xe9\x9b\xa8 RAIN \xe2\x99\xaa" },       // 雨 and ♪ have no capitals
        { "", "" },
    };

    for (const char* locale : { "C", "C.UTF-8" })
    {
        std::setlocale (LC_ALL, locale);

        for (const auto& c : cases)
            EXPECT_EQ (vesk::tolvane::upperCase (utf8 (c.text)), utf8 (c.upper)) << c.text << " in " << locale;
    }

    std::setlocale (LC_ALL, "C");
}
}
} // namespace upper_case_test
}
