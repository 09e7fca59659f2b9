/*
 * Joins a label and a millisecond clock reading into one string around a separator character, and
 * cuts such a string at its first separator to get either part back.
 */
#include "processor/StepName.h"

#include "processor/LeadingWhole.h"

#include <algorithm>

namespace vesk::tolvane
{
namespace
{
// A control character no label holds (labels are typed or shown text).
constexpr juce::juce_wchar kSeparator = 31;

juce::String separator()
{
    return juce::String::charToString (kSeparator);
}
}

juce::String stepName (const juce::String& label)
{
    return label + separator() + juce::String (juce::Time::currentTimeMillis());
}

juce::String stepLabel (const juce::String& transactionName)
{
    // A name without a separator comes back whole, as its own label.
    const auto label = transactionName.upToFirstOccurrenceOf (separator(), false, false);
    return label.isEmpty() ? juce::String ("CHANGE") : label;
}

juce::int64 stepTime (const juce::String& transactionName)
{
    if (! transactionName.containsChar (kSeparator))
        return 0;

    // A negative number is raised to 0, the answer for no stamp.
    return std::max<juce::int64> (leadingWhole (transactionName.fromFirstOccurrenceOf (separator(), false, false)), 0);
}
}
