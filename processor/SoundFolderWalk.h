// Finds the sound files under a folder for the map's scan.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

namespace vesk::tolvane
{
// Up to `limit` regular files under `folder`, at any depth, whose extension is
// one of `extensions` ("wav;aif;..."), in the order the walk meets them. Symbolic
// links are followed, but no directory is entered twice, so a link that loops
// back ends the descent instead of repeating it; fifos, devices and sockets are
// passed over. Nothing when `shouldStop` says so during the walk.
std::optional<std::vector<juce::File>> collectSoundFiles (const juce::File& folder,
                                                         const juce::String& extensions,
                                                         int limit,
                                                         const std::function<bool()>& shouldStop);
}
