// The history of undo steps. Every transaction name is made here, so the list can
// show what a step did and when: the label, a unit separator (char 31), then the
// wall-clock time in milliseconds.
#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

namespace vesk::tolvane::ui
{
class HistoryPanel
{
public:
    // The transaction name for a step labelled `label`, stamped with the current time.
    static juce::String name (const juce::String& label);

    // The label of a transaction name: its text before the first separator, or
    // "CHANGE" when that text is empty.
    static juce::String labelOf (const juce::String& transactionName);
};
}
