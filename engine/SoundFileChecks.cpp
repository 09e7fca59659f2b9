/*
 * Refuses whatever is not a regular file, and headers whose numbers lie outside fixed bounds.
 */
#include "engine/SoundFileChecks.h"

#include <cmath>
#include <sys/stat.h>

namespace vesk::tolvane
{
namespace
{
constexpr double kHighestSampleRate = 768000.0;
constexpr unsigned int kMostChannels = 64;
}

bool isRegularFile (const juce::File& file)
{
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file passes; a failed call gives false.
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

bool hasUsableHeader (const juce::AudioFormatReader& reader)
{
    const double rate = reader.sampleRate;
    return std::isfinite (rate) && rate > 0.0 && rate <= kHighestSampleRate
        && reader.numChannels > 0 && reader.numChannels <= kMostChannels
        && reader.lengthInSamples >= kShortestSoundFile;
}
}
