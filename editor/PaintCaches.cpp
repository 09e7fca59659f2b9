/*
 * Keeps measured count texts and one readout text between paints, dropping the counts when their
 * plate key changes and giving back the readout only for values equal to those it was made from.
 */
#include "editor/PaintCaches.h"

#include <utility>

namespace vesk::tolvane::editor
{
void PaintCaches::measureCountsUnder (std::vector<int> plateKey)
{
    if (plateKey == countsKey)
        return;

    countsKey = std::move (plateKey);
    counts.clear();
    nextCount = 0;
}

PaintCaches::MeasuredCount* PaintCaches::measuredCount (const juce::String& text)
{
    for (auto& count : counts)
        if (count.text == text)
            return &count;

    return nullptr;
}

PaintCaches::MeasuredCount& PaintCaches::keepCount (MeasuredCount measured)
{
    if (counts.size() < keptCounts)
    {
        counts.reserve (keptCounts); // a count handed out stays where it is
        return counts.emplace_back (std::move (measured));
    }

    auto& slot = counts[nextCount];
    // Moves only once all eight slots are filled, so it points at the oldest: the ninth count
    // replaces slot 0, the tenth slot 1.
    nextCount = (nextCount + 1) % keptCounts;
    slot = std::move (measured);
    return slot;
}

juce::String PaintCaches::readoutFor (const ReadoutValues& values) const
{
    return values == readoutValues ? readoutText : juce::String();
}

void PaintCaches::keepReadout (const ReadoutValues& values, const juce::String& text)
{
    readoutValues = values;
    readoutText = text;
}
}
