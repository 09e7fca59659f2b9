// The editor's own settings file (its place: processor/EditorSettingsPlace.h):
// how it is opened and how its stored skin and window size are read. The file is
// per user and survives every editor.
#pragma once

#include "files/SettingsFile.h"
#include "processor/EditorSettingsPlace.h"
#include "ui/Skin.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace vesk::tolvane::editor
{
inline constexpr float minScale = 0.7f;
inline constexpr float maxScale = 1.75f;

// Opens the settings file, saved through the checked save (a full disk leaves
// the file that was there as it was) and a damaged one kept aside. A file left in
// the old place, with none in the new one yet, is moved there first, so its
// skin, size and dock states carry over.
std::unique_ptr<SettingsFile> openSettings();

// The stored window factor ("scale", 1 when absent), held to minScale..maxScale;
// a value that is no number reads as 0 and so becomes the smallest size.
float storedScale (const juce::PropertySet& settings);

// The stored skin ("skin", NOCHE when absent): 0 is VESK, anything else NOCHE.
Skin storedSkin (const juce::PropertySet& settings);

// The window size for a factor: each side the factor times the canvas, rounded.
juce::Point<int> windowSizeFor (float scale);
}
