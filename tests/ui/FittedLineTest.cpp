#include "ui/FittedLine.h"
#include "ui/LookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
namespace fitted_line_test
{
namespace
{
namespace tol = vesk::tolvane;

juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

// A line that cannot fit in any of its wordings loses whole words, never part of one.
TEST (FittedLine, ShrinksThenShortensThenDropsWholeWords)
{
    const auto body = tol::LookAndFeel::font (11.0f);
    const auto text = juce::String ("ONE TWO  |  THREE FOUR FIVE");
    const float full = vesk::legible::widthOf (body, text);

    struct Case
    {
        const char* what;
        float width;
        const char* text;
        bool smaller;
    };

    const float firstAtLeast = vesk::legible::widthOf (body.withHeight (vesk::legible::leastHeight), "ONE TWO");
    const Case cases[] = {
        { "room to spare", full + 10.0f, "ONE TWO  |  THREE FOUR FIVE", false },
        { "a little short: smaller", full * 0.9f, "ONE TWO  |  THREE FOUR FIVE", true },
        { "far too short: its first piece", firstAtLeast + 1.0f, "ONE TWO", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto fitted = vesk::legible::set ({ vesk::legible::withoutLastPieces (text, "  |  "), body,
                                                  { 0.0f, 0.0f, c.width, 14.0f } });
        EXPECT_EQ (fitted.text, c.text);
        EXPECT_LE (vesk::legible::widthOf (fitted.font, fitted.text), c.width);
        EXPECT_GE (fitted.font.getHeight(), vesk::legible::leastHeight);
        EXPECT_EQ (fitted.font.getHeight() < body.getHeight(), c.smaller);
    }

    const auto cut = vesk::legible::set ({ { "ONE TWO THREE" }, body, { 0.0f, 0.0f, firstAtLeast * 0.75f, 14.0f } });
    EXPECT_EQ (cut.text, utf8 ("ONE\xe2\x80\xa6"));
    EXPECT_FLOAT_EQ (cut.font.getHeight(), vesk::legible::leastHeight);
}

// File names join their words with underscores and hyphens: they are cut there too.
TEST (FittedLine, CutsANameWhereItsWordsMeet)
{
    const auto figures = tol::LookAndFeel::data (9.0f);
    const auto ellipsis = utf8 ("\xe2\x80\xa6");
    const auto room = [&figures, &ellipsis] (const char* kept) { return vesk::legible::widthOf (figures, kept + ellipsis) + 1.0f; };

    struct Case
    {
        const char* name;
        float width;
        const char* shown;
    };

    const Case cases[] = {
        { "FIELD_RECORDING_RIVER_DAWN", room ("FIELD_RECORDING"), "FIELD_RECORDING" },
        { "KICK-808-LONG TAIL", room ("KICK-808"), "KICK-808" },
        { "STRINGS__LEGATO", room ("STRINGS__LEG"), "STRINGS" },
        { "PAD - WARM", room ("PAD - WA"), "PAD" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto fitted = vesk::legible::set ({ { c.name }, figures, { 0.0f, 0.0f, c.width, 12.0f } });
        EXPECT_EQ (fitted.text, c.shown + ellipsis);
    }
}
}
} // namespace fitted_line_test
}
