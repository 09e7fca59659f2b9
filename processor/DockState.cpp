#include "processor/DockState.h"

#include "processor/LeadingWhole.h"

namespace vesk::tolvane
{
std::optional<DockState> readDockState (const juce::String& text)
{
    if (! text.containsChar ('|'))
        return std::nullopt;

    DockState state;
    state.amount = (int) juce::jlimit<std::int64_t> (0, 100, leadingWhole (text.upToFirstOccurrenceOf ("|", false, false)));

    // Split at every blank: two blanks in a row leave an empty word, which names nothing.
    const auto rest = text.fromFirstOccurrenceOf ("|", false, false);
    int start = 0;

    for (;;)
    {
        const int blank = rest.indexOfChar (start, ' ');
        const auto word = rest.substring (start, blank < 0 ? rest.length() : blank);

        if (word.isNotEmpty())
            state.names.add (word);

        if (blank < 0)
            break;

        start = blank + 1;
    }

    return state;
}
}
