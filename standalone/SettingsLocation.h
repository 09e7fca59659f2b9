// Where the standalone app keeps its settings file: "<applicationName>.settings"
// in the user's configuration folder, as the editor keeps its own.
#pragma once

#include "files/SettingsFile.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace vesk::tolvane::standalone
{
// "<applicationName>.settings" in userConfigFolder().
juce::File standaloneLocation (const juce::String& applicationName);

// Where earlier versions kept it, as the framework's own standalone app does on
// Linux: ~/.config, whatever $XDG_CONFIG_HOME says.
juce::File earlierStandaloneLocation (const juce::String& applicationName);

// Opens the settings file at standaloneLocation. A file left in the earlier place,
// with none in the new one yet, is moved there first, so the session's state and
// audio settings carry over.
std::unique_ptr<SettingsFile> openStandaloneSettings (const juce::String& applicationName, int millisecondsBeforeSaving);
}
