// The menu of one stored shore (B..H): take the knobs, a factory preset or a
// user preset into it, or empty it. Building the menu and carrying out its
// choice are kept apart, so the choice acts on the shores as they are when the
// user picks, not as they were when the menu opened.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class VeskTolvaneProcessor;

namespace vesk::tolvane::ui::ondrel
{
// Item ids of the shore menu.
enum ShoreMenuItem : int
{
    takeKnobs = 1,
    emptyShore = 2,
    firstFactoryPreset = 100, // + factory preset index
    firstUserPreset = 1000    // + index in the listed files
};

struct ShoreMenu
{
    juce::PopupMenu menu;
    juce::Array<juce::File> files; // the user presets listed, in the menu's order
};

// "A" .. "H" for slots 0..7.
juce::String shoreLetter (int slot);

// Whether slot 0..7 holds a shore; shore A (the knobs) always does.
bool isStored (const VeskTolvaneProcessor& processor, int slot);

// The menu of shore `index`, its header worded for the pad's corners when
// `pad` is true. Lists the user preset folder as it is now.
ShoreMenu makeShoreMenu (const VeskTolvaneProcessor& processor, int index, bool pad);

// Carries out a choice of that menu as one undo step. Gives the status line of
// the change, or nothing when the choice changed nothing.
std::optional<juce::String> applyShoreChoice (VeskTolvaneProcessor& processor, int index, int result,
                                              const juce::Array<juce::File>& files);
}
