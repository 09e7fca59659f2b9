// Reads a sound file into an immutable Sample: at most two channels and at most
// 120 seconds of the file's own time, decoded whole so playback never touches a file.
#pragma once

#include "engine/sounds/Sample.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

namespace vesk::tolvane
{
// The sound in `file`, read through the caller's format manager, or an empty
// pointer when the file cannot be used. Reports nothing; the caller decides what
// to say. Callers sharing one format manager across threads serialise their calls.
// The file is opened and checked by openSoundFile; a decode that a limit or
// `shouldStop` ends early gives no sample.
std::shared_ptr<const Sample> loadSampleFile (const juce::File& file, juce::AudioFormatManager& formats,
                                              const std::function<bool()>& shouldStop = {});
}
