/*
 * Checks the text that names an undo step: a label, a separator character and the time in
 * milliseconds, written by one function and read back by another. Reading has to cope with names
 * that were not written that way.
 */
#include "ui/HistoryPanel.h"

#include <gtest/gtest.h>

namespace vesk::tolvane::ui::history_panel_naming_test
{
namespace
{
// A control character, so ordinary label text does not contain it.
const juce::String separator = juce::String::charToString (31);

TEST (HistoryPanelNaming, NameCarriesTheLabelAndTheTimeOfTheCall)
{
    for (const juce::String label : { "ESCARCHA  ON", "PRESET  Glass Rain", "x" })
    {
        // Clock readings on both sides of the call bracket the stamp, so no exact time is needed.
        const auto before = juce::Time::currentTimeMillis();
        const auto name = HistoryPanel::name (label);
        const auto after = juce::Time::currentTimeMillis();

        EXPECT_EQ (HistoryPanel::labelOf (name), label);

        const auto digits = name.fromFirstOccurrenceOf (separator, false, false);
        EXPECT_TRUE (digits.containsOnly ("0123456789")) << digits;
        // Milliseconds since 1970 take 13 digits, as in 1700000000000, until the year 2286.
        EXPECT_EQ (digits.length(), 13);
        EXPECT_GE (digits.getLargeIntValue(), before);
        EXPECT_LE (digits.getLargeIntValue(), after);
    }
}

TEST (HistoryPanelNaming, LabelsReadBack)
{
    const std::pair<juce::String, juce::String> cases[] {
        { HistoryPanel::name ({}), "CHANGE" },
        { {}, "CHANGE" },
        { "RENAMED BY HAND", "RENAMED BY HAND" },                 // no separator: the whole text
        { "SHORE" + separator + "SIX" + separator + "12", "SHORE" }, // cut at the first separator
        { separator + "1700000000000", "CHANGE" },
    };

    for (const auto& [name, label] : cases)
        EXPECT_EQ (HistoryPanel::labelOf (name), label) << name;

    // An empty label is stored empty: CHANGE is put in on reading, not on writing.
    EXPECT_TRUE (HistoryPanel::name ({}).startsWith (separator));
}

TEST (HistoryPanelNaming, LabelHoldingTheSeparatorIsCutAtIt)
{
    EXPECT_EQ (HistoryPanel::labelOf (HistoryPanel::name ("A" + separator + "B")), "A");
}
}
}
