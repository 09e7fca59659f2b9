// The sounds the program ships with: "INIT" and 100 presets in eleven categories.
#pragma once

#include "engine/params/ParamIndex.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace vesk::tolvane
{
struct Preset
{
    juce::String name;     // unique in the list
    juce::String category; // "INIT", "CLOUD", "MIST", ... "LIVE"
    ParamValues values {}; // all 75 rows, in parameter units
};

// The 101 factory presets in program order; a preset's index is its factory
// preset number. Built once on the first call, from any thread, and never
// changed afterwards.
const std::vector<Preset>& getFactoryPresets();

// Every parameter id or choice name the preset data asks for that the
// parameter table does not have, one text per miss. Empty when the data and the
// table agree; a miss leaves its row at the default.
const juce::StringArray& getFactoryPresetFaults();
}
