// The state string the editor keeps of each of its docks (the random dock, the
// reset chooser) in its settings file: the amount as a whole number, a bar, then
// the ticked names between single blanks, e.g. "60|THREAD DROPS".
#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vesk::tolvane
{
struct DockState
{
    int amount = 0;          // 0..100
    juce::StringArray names; // as written, without empty words
};

// The state a dock takes from the text: none when it holds no bar; else the
// amount read as C's atoi reads the text before the bar, held to 0..100, and
// the names split at every blank after it.
std::optional<DockState> readDockState (const juce::String& text);
}
