// Where per-user settings files live on Linux, and the move of one that an earlier
// version kept elsewhere.
#pragma once

#include <juce_core/juce_core.h>

namespace vesk::tolvane
{
// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute path,
// else ~/.config.
juce::File userConfigFolder();

// Moves a settings file found at `earlier` to `now` when there is none at `now`
// yet, making its folder; true when it moved. A failed move leaves it where it
// was, to be tried again next time.
bool moveFromEarlierPlace (const juce::File& earlier, const juce::File& now);
}
