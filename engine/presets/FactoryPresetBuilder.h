// The preset data's shared tools: a preset under construction, the list the
// category tables append to, and one filler per category. Only the factory
// preset sources include this.
#pragma once

#include "engine/presets/FactoryPresets.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace vesk::tolvane::factory
{
// A preset under construction: the table defaults, then the rows a sound
// changes, each named by its parameter id and, on a choice row, its choice by
// name. Names are looked up rather than written as indices because the same
// label sits at different indices in different rows ("1/16" is not the same
// index for GRID, ECHO TIME and an LFO rate). A name the table lacks is kept
// as a fault and leaves its row at the default.
class Builder
{
public:
    Builder (const char* name, const char* category);

    Builder& set (const juce::String& id, double value);
    Builder& choose (const juce::String& id, const juce::String& choice);

    // Whole modules at once, so a module switched on always comes with all of
    // its values.
    Builder& thread (double position, double spray, double size, double density, double chaos);
    Builder& drops (double pitch, double scatter, const char* steps, double reverse, const char* shape, double pan);
    Builder& keys (const char* mode, double attack, double release);
    Builder& keysOff();
    Builder& color (double tone, double resonance, double drive, double bits);
    Builder& echo (const char* type, const char* time, double feedback, double wow, double mix);
    Builder& space (const char* type, double size, double decay, double mix);
    Builder& spaceOff();

    // Switches LFO n (1 or 2) on with its four settings.
    Builder& lfo (int n, const char* wave, const char* rate, const char* target, double depth);

    Preset preset;
    juce::StringArray faults;

private:
    Builder& fault (const juce::String& text);
};

struct PresetList
{
    std::vector<Preset> presets;
    juce::StringArray faults;

    void add (const Builder& builder);
};

// One per category, each appending its presets in program order.
void addCloud (PresetList& list);
void addMist (PresetList& list);
void addRain (PresetList& list);
void addGlitch (PresetList& list);
void addChoir (PresetList& list);
void addBackward (PresetList& list);
void addPlace (PresetList& list);
void addSwarm (PresetList& list);
void addPulse (PresetList& list);
void addDark (PresetList& list);
void addLive (PresetList& list);
}
