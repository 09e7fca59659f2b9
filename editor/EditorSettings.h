// The editor's own settings file: where it lives and how its stored skin and
// window size are read. The file is per user and survives every editor.
#pragma once

#include "ui/Skin.h"

#include <juce_data_structures/juce_data_structures.h>

namespace vesk::tolvane::editor
{
inline constexpr float minScale = 0.7f;
inline constexpr float maxScale = 1.75f;

// "Quendral" / "VESK TOLVANE.settings" in the user's folders.
juce::PropertiesFile::Options settingsOptions();

// The stored window factor ("scale", 1 when absent), held to minScale..maxScale;
// a value that is no number reads as 0 and so becomes the smallest size.
float storedScale (const juce::PropertiesFile& settings);

// The stored skin ("skin", NOCHE when absent): 0 is VESK, anything else NOCHE.
Skin storedSkin (const juce::PropertiesFile& settings);

// The window size for a factor: each side the factor times the canvas, rounded.
juce::Point<int> windowSizeFor (float scale);
}
