// The processor's status lines: posted to the window that shows them, or kept for
// the next window when none is open.
#include "processor/VeskTolvaneProcessor.h"

#include <utility>

void VeskTolvaneProcessor::say (const juce::String& line)
{
    if (onSay)
        onSay (line);
    else
        unheardStatus = line;
}

juce::String VeskTolvaneProcessor::takeUnheardStatus()
{
    return std::exchange (unheardStatus, {});
}
