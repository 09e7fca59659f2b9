#include "ui/HistoryPanel.h"

namespace vesk::tolvane::ui
{
namespace
{
constexpr juce::juce_wchar kSeparator = 31;
}

juce::String HistoryPanel::name (const juce::String& label)
{
    return label + juce::String::charToString (kSeparator) + juce::String (juce::Time::currentTimeMillis());
}

juce::String HistoryPanel::labelOf (const juce::String& transactionName)
{
    const auto label = transactionName.upToFirstOccurrenceOf (juce::String::charToString (kSeparator), false, false);
    return label.isEmpty() ? juce::String ("CHANGE") : label;
}
}
