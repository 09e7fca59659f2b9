// Numbers as a saved state spells them: whatever a host, a state file or an old
// session holds must come out as a plain, bounded number.
#pragma once

#include <juce_core/juce_core.h>

namespace vesk::tolvane::pluginstate
{
// The whole number a state's attribute holds: the leading digits of its text
// ("12 voices" is 12, "abc" is 0), saturated at the limits of int rather than
// overflowing. An absent attribute (a void var) gives `fallback`.
int readWhole (const juce::var& value, int fallback);

// The number a state's text holds, read from its start (text that is no number
// reads as 0); `fallback` when that number is not finite ("nan", "inf", "1e999").
double readFinite (const juce::String& text, double fallback);
}
