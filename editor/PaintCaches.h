// What the editor's painting keeps from one paint to the next, where making it
// again costs more than drawing it: the drop count's line for each of the last
// few texts it said (while drops fall the count moves among a few numbers, and
// measuring a line costs more than drawing it), the count as last set in its
// box, and the drops readout's text with the values it was made from (it is
// asked for on every refresh and every paint).
#pragma once

#include "ui/FittedLine.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

namespace vesk::tolvane::editor
{
class PaintCaches
{
public:
    // A count's text, its line, and its ink once asked.
    struct MeasuredCount
    {
        juce::String text;
        vesk::legible::Line line;
        std::optional<juce::Rectangle<float>> ink;
    };

    // What the readout shows.
    struct ReadoutValues
    {
        int source = -1;
        float thread = 0.0f, size = 0.0f, density = 0.0f, grid = 0.0f;
        double seconds = 0.0;

        bool operator== (const ReadoutValues&) const = default;
    };

    static constexpr size_t keptCounts = 8;

    // Forgets the measured counts when the canvas's plate key (skin, size,
    // layout) differs from the one they were measured under.
    void measureCountsUnder (std::vector<int> plateKey);

    // The count kept for `text`, or nullptr.
    MeasuredCount* measuredCount (const juce::String& text);

    // Keeps a count just measured, in place of the oldest once `keptCounts` are
    // kept. A count handed out stays where it is until it is replaced.
    MeasuredCount& keepCount (MeasuredCount measured);

    // The count as last set in its box, for drawing.
    vesk::legible::KeptLines& countLines() noexcept { return keptCountLines; }

    // The readout's text made for `values`; empty when it was made for others
    // or not yet made.
    juce::String readoutFor (const ReadoutValues& values) const;
    void keepReadout (const ReadoutValues& values, const juce::String& text);

private:
    std::vector<int> countsKey;
    std::vector<MeasuredCount> counts;
    size_t nextCount = 0;
    vesk::legible::KeptLines keptCountLines;

    ReadoutValues readoutValues;
    juce::String readoutText;
};
}
