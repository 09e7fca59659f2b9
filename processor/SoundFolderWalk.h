// Finds the sound files under a folder for the map's scan.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

namespace vesk::tolvane
{
struct FoundSounds
{
    std::vector<juce::File> files;

    // Sound files whose path a saved session could not keep (a name in bytes
    // that are no UTF-8, as archives from other systems unpack them, or with a
    // control character): left out, and counted so the user can be told.
    int passedOver = 0;
};

// Up to `limit` regular files under `folder`, at any depth, whose extension is
// one of `extensions` ("wav;aif;..."), in the order the walk meets them. Symbolic
// links are followed, but no directory is entered twice, so a link that loops
// back ends the descent instead of repeating it; fifos, devices and sockets are
// passed over. Names are read as the bytes they are: a folder whose name cannot
// be kept is still walked, to count its sound files. Nothing when `shouldStop`
// says so during the walk.
std::optional<FoundSounds> collectSoundFiles (const juce::File& folder,
                                              const juce::String& extensions,
                                              int limit,
                                              const std::function<bool()>& shouldStop);
}
