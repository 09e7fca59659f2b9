// Fuzzes every reader of a sound file with one extension (fuzz_sound_<extension>):
// the loader and the map's scan, through the one way both open a file.
#include "FuzzKind.h"
#include "FuzzScratch.h"

#include "engine/sounds/SampleLoader.h"
#include "files/SoundFileChecks.h"
#include "processor/FfmpegAudioFormat.h"
#include "processor/MapJobs.h"

namespace
{
juce::AudioFormatManager& formats()
{
    static juce::AudioFormatManager manager;

    if (manager.getNumKnownFormats() == 0)
        vesk::tolvane::registerSoundFileFormats (manager);

    return manager;
}

juce::File input;

const juce::File& inputFile() { return input; }
}

extern "C" int LLVMFuzzerInitialize (int*, char*** argv)
{
    const auto extension = vesk::fuzz::kindFromProgramName (argv, "fuzz_sound_", { "wav", "aif", "flac", "ogg", "mp3" });
    formats();
    input = vesk::fuzz::scratchFolder().getChildFile ("input." + extension);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    vesk::fuzz::writeInput (inputFile(), data, size);

    if (const auto sample = vesk::tolvane::loadSampleFile (inputFile(), formats()))
        if (sample->numFrames() < vesk::tolvane::kShortestSoundFile || sample->audio.getNumChannels() > 2)
            __builtin_trap(); // the loader promised more than it gave

    vesk::tolvane::Map::ListenJob::listen (inputFile(), formats());
    return 0;
}
