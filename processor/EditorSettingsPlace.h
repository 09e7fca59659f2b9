// Where the editor keeps its settings file (its skin, its size, the docks'
// states), and in what format. The editor reads and writes it; the processor
// reads the random dock's choice from it to roll for MIDI while no editor is open.
#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace vesk::tolvane
{
// The file's name and format: "VESK TOLVANE" with the suffix "settings", in a
// folder "Quendral" ("Application Support" on macOS).
juce::PropertiesFile::Options editorSettingsOptions();

// Where the file lives: on Linux "Quendral" / "VESK TOLVANE.settings" in the
// user's configuration folder ($XDG_CONFIG_HOME when it is an absolute path,
// else ~/.config); elsewhere where the framework puts it for the options.
juce::File editorSettingsFile();

// Where earlier versions left the file on Linux: "Quendral" in the home folder.
juce::File earlierEditorSettingsFile();
}
