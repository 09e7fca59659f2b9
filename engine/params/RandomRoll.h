// The random roll: a new sound made from the current one, module by module.
#pragma once

#include "engine/params/ParamIndex.h"

#include <juce_core/juce_core.h>

namespace vesk::tolvane
{
// Changes `values` in place for the ticked modules only ("THREAD", "DROPS",
// "KEYS", "COLOR", "ECHO", "SPACE", "MIXER", "LFO", matched exactly; other names
// are ignored). `amount` (clamped to 0..1) widens the moves and raises the odds
// of bigger changes; even at 0 values still move a little. Every random number
// comes from `random`, in a fixed order, so a seeded generator repeats a roll.
void rollRandom (ParamValues& values, const juce::StringArray& parts, float amount, juce::Random& random);
}
