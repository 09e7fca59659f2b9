// Sounds decoded once per process: every instance (and the map) that loads the same
// file, unchanged since, reads one decoded copy instead of holding its own.
#pragma once

#include "engine/sounds/Sample.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

namespace vesk::tolvane
{
// The sound in `file`, as loadSampleFile reads it, shared with every other load of
// the same file (same full path, and unchanged: FileStamp) that is still held
// anywhere in the process. Each call hands out its own owner count over the shared
// audio, so a caller that counts the owners of what it loaded sees only its own
// copies, never other instances'. The decoded audio lives until the last of those
// owners lets go. Not for the audio thread.
std::shared_ptr<const Sample> loadSharedSampleFile (const juce::File& file, juce::AudioFormatManager& formats,
                                                    const std::function<bool()>& shouldStop = {});
}
