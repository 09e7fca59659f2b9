// Fuzzes every reader of a sound file with one extension (VESK_FUZZ_EXTENSION):
// the loader and the map's scan, through the one way both open a file.
#include "FuzzScratch.h"

#include "engine/SampleLoader.h"
#include "engine/SoundFileChecks.h"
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

juce::File inputFile()
{
    static const juce::File file = vesk::fuzz::scratchFolder().getChildFile ("input." VESK_FUZZ_EXTENSION);
    return file;
}
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    formats();
    inputFile();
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
