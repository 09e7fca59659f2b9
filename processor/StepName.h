// The names of undo steps. Every transaction name carries the step's label and
// the time it was made, so the history can show both; the processor names its
// own steps here and the history panel reads them back.
#pragma once

#include <juce_core/juce_core.h>

namespace vesk::tolvane
{
// The transaction name for a step labelled `label`, stamped with the current time.
juce::String stepName (const juce::String& label);

// The label of a transaction name: its text before the first separator, or
// "CHANGE" when that text is empty.
juce::String stepLabel (const juce::String& transactionName);

// The time stamp of a transaction name in milliseconds since the epoch, or 0
// when it has none that reads as a positive number.
juce::int64 stepTime (const juce::String& transactionName);
}
