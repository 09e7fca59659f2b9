// How a user preset's name and its file meet. A name is whatever the user typed
// ("Dusk/Dawn", "..", a tab); its file is always one file directly in the preset
// folder, named after it with what a file name cannot hold replaced, and the
// name itself is kept in the file ("presetName"), from where the menus take it.
#pragma once

#include <juce_core/juce_core.h>

namespace vesk::tolvane
{
inline constexpr const char* kUserPresetExtension = ".tolvane";

// The longest file name, without the extension, a preset is given (in UTF-8
// bytes): a file system holds 255, and a save first writes a hidden partial
// file with a few more characters around the name.
inline constexpr int kLongestPresetFileStem = 200;

// Whether a typed name has nothing in it that shows: only blanks, tabs, line
// breaks and other characters that draw nothing (spaces of every width,
// joiners, marks of direction, fillers). No preset is saved under such a name:
// its button, its status line and its row in MY PRESETS would all be blank.
bool presetNameShowsNothing (const juce::String& presetName);

// The file name, without the extension, a preset of this name is saved under:
// path separators and control characters become "_", as do dots at its start
// (no hidden file, no "." or ".."); it is cut to kLongestPresetFileStem bytes
// at a character's edge. An empty name gives "_".
juce::String presetFileStem (const juce::String& presetName);

// The file a preset of this name is saved as, directly in `folder`.
juce::File userPresetFile (const juce::File& folder, const juce::String& presetName);

// The name typed in the save chooser, read back from the file it handed over,
// without what a typed name does not keep (cleanTypedName):
// the path below `folder` when the answer lies inside it (a typed "Dusk/Dawn"
// comes back as a file in a folder "Dusk"), otherwise the answer's own file
// name; without a trailing ".tolvane" in any case. When the name's file is the
// one `currentName` is saved as (the chooser's offer, taken as it was), the
// preset keeps `currentName`. Either way without what draws nothing at its
// ends (a blank slipped in, a zero-width space pasted with it).
juce::String typedPresetName (const juce::File& folder, const juce::File& chosen, const juce::String& currentName);

// The preset file in `folder` whose name shows the same as this name (blanks
// around it, another case, a character inside that draws nothing): to the user
// it is that preset. None: an empty file.
juce::File lookalikePresetFile (const juce::File& folder, const juce::String& presetName);

// The name a preset file is listed and loaded under: the name kept in it when
// the file is the one that name is saved as, otherwise (a file renamed by hand,
// one from elsewhere, one that does not read) its file name without extension
// as shown (shownFile); either without what a typed name does not keep.
// Only a file whose name could have been changed on saving is opened.
juce::String userPresetName (const juce::File& file);
}
