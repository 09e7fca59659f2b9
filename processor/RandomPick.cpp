/*
 * Turns the dock state stored in the editor's settings file into the amount and parts of a random
 * roll.
 */
#include "processor/RandomPick.h"

#include "files/SettingsFile.h"
#include "processor/DockState.h"
#include "processor/EditorSettingsPlace.h"

namespace vesk::tolvane
{
const juce::StringArray& dockModules()
{
    static const juce::StringArray names { "THREAD", "DROPS", "KEYS", "COLOR", "ECHO", "SPACE", "MIXER", "LFO" };
    return names;
}

const juce::StringArray& newDockParts()
{
    static const juce::StringArray names { "THREAD", "DROPS" };
    return names;
}

RandomPick randomPickFrom (const juce::String& storedState)
{
    const auto state = readDockState (storedState);

    if (! state.has_value())
        return { 0.6f, newDockParts() };

    // A stored amount of 35 becomes 0.35.
    RandomPick pick { (float) state->amount / 100.0f, {} };

    // Walking the dock's own list, not the stored names, fixes the order and drops unknown or
    // repeated names.
    for (const auto& part : dockModules())
        if (state->names.contains (part))
            pick.parts.add (part);

    return pick;
}

RandomPick storedRandomPick()
{
    auto file = editorSettingsFile();

    // The earlier file is read only while the current one does not exist.
    if (! file.existsAsFile() && earlierEditorSettingsFile().existsAsFile())
        file = earlierEditorSettingsFile();

    // Read and let go at once: nothing is written unless something changed.
    const SettingsFile settings (file, -1);
    return randomPickFrom (settings.getValue ("random"));
}
}
