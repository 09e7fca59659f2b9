/*
 * Builds presets by writing named rows over a full copy of the parameter defaults. Module calls
 * such as thread() and echo() expand into set() and choose(), which look up the row and store one
 * float. A failed lookup goes through fault(), which records text and returns the same builder, so
 * a chain runs to its end. PresetList::add() then copies out both the values and the faults.
 */
#include "engine/presets/FactoryPresetBuilder.h"

#include "engine/params/ParamTable.h"

namespace vesk::tolvane::factory
{
Builder::Builder (const char* name, const char* category)
{
    preset.name = name;
    preset.category = category;

    // Fills each row first, so a chain only has to name the rows it changes.
    for (int row = 0; row < kNumParams; ++row)
        preset.values[(size_t) row] = getParamSpec (row).defaultValue;
}

Builder& Builder::set (const juce::String& id, double value)
{
    const int row = findParamIndex (id);
    if (row < 0)
        return fault ("no parameter \"" + id + "\"");

    preset.values[(size_t) row] = (float) value;
    return *this;
}

// Stores the choice's position in its own row's list: a label at index 3 becomes 3.0f. The label
// match is case-sensitive, so "Soft" does not find "SOFT".
Builder& Builder::choose (const juce::String& id, const juce::String& choice)
{
    const int row = findParamIndex (id);
    if (row < 0)
        return fault ("no parameter \"" + id + "\"");

    const int index = getParamSpec (row).choices.indexOf (choice);
    if (index < 0)
        return fault ("no choice \"" + choice + "\" in " + id);

    preset.values[(size_t) row] = (float) index;
    return *this;
}

Builder& Builder::thread (double position, double spray, double size, double density, double chaos)
{
    return set ("position", position).set ("spray", spray).set ("size", size)
          .set ("density", density).set ("chaos", chaos);
}

Builder& Builder::drops (double pitch, double scatter, const char* steps, double reverse, const char* shape, double pan)
{
    return set ("pitch", pitch).set ("scatter", scatter).choose ("steps", steps)
          .set ("reverse", reverse).choose ("shape", shape).set ("pan", pan);
}

// Leaves keysOn alone, so calling this after keysOff() does not switch the keys back on.
Builder& Builder::keys (const char* mode, double attack, double release)
{
    return choose ("keysMode", mode).set ("keysAttack", attack).set ("keysRelease", release);
}

Builder& Builder::keysOff()
{
    return set ("keysOn", 0.0);
}

Builder& Builder::color (double tone, double resonance, double drive, double bits)
{
    return set ("colorOn", 1.0).set ("tone", tone).set ("resonance", resonance)
          .set ("drive", drive).set ("bits", bits);
}

Builder& Builder::echo (const char* type, const char* time, double feedback, double wow, double mix)
{
    return set ("echoOn", 1.0).choose ("echoType", type).choose ("echoTime", time)
          .set ("echoFeedback", feedback).set ("echoWow", wow).set ("echoMix", mix);
}

Builder& Builder::space (const char* type, double size, double decay, double mix)
{
    return set ("spaceOn", 1.0).choose ("spaceType", type).set ("spaceSize", size)
          .set ("spaceDecay", decay).set ("spaceMix", mix);
}

Builder& Builder::spaceOff()
{
    return set ("spaceOn", 0.0);
}

// The number becomes part of the id: n = 2 gives "lfo2On", "lfo2Wave" and so on.
Builder& Builder::lfo (int n, const char* wave, const char* rate, const char* target, double depth)
{
    const juce::String prefix = "lfo" + juce::String (n);
    return set (prefix + "On", 1.0).choose (prefix + "Wave", wave).choose (prefix + "Rate", rate)
          .choose (prefix + "Target", target).set (prefix + "Depth", depth);
}

Builder& Builder::fault (const juce::String& text)
{
    jassertfalse;
    faults.add (preset.name + ": " + text);
    return *this;
}

// Appends the preset even when it has faults, so a misspelt name does not shift later program
// numbers.
void PresetList::add (const Builder& builder)
{
    presets.push_back (builder.preset);
    faults.addArray (builder.faults);
}
}
