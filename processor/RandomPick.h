// What a roll of the random dock uses: its amount and its ticked parts, as the
// dock keeps them in the editor's settings file under "random".
#pragma once

#include <juce_core/juce_core.h>

namespace vesk::tolvane
{
struct RandomPick
{
    float amount = 0.6f;     // 0..1
    juce::StringArray parts; // in the dock's order
};

// The modules of the parameter table in the docks' order: the random dock's
// parts, and the reset chooser's before SHORES.
const juce::StringArray& dockModules();

// The parts a new dock has ticked: THREAD and DROPS.
const juce::StringArray& newDockParts();

// What a dock opened on that stored state rolls: what a new dock has (60, THREAD
// and DROPS) when the state holds no bar; else its amount, and the parts it
// names that are the dock's, in the dock's order (none: a roll does nothing).
RandomPick randomPickFrom (const juce::String& storedState);

// What the random dock would roll if it were opened now: the state the editor
// stored, from its settings file (or from where an earlier version kept it,
// when that is the only one).
RandomPick storedRandomPick();
}
