// Telling the user which values of a preset file could not be read.
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace vesk::tolvane
{
// The status-line piece for parameter rows whose value in a file was damaged:
// "NOT A NUMBER, LEFT AT DEFAULT: " and the rows' names in capitals, the first
// three of them, then how many more. Empty for none.
juce::String describeDamagedValues (const std::vector<int>& rows);
}
