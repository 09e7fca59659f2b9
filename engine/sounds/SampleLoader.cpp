#include "engine/sounds/SampleLoader.h"

#include "files/SoundFileOpen.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vesk::tolvane
{
namespace
{
constexpr double kMaximumSeconds = 120.0;

void replaceNonFiniteWithSilence (juce::AudioBuffer<float>& audio)
{
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
    {
        auto* samples = audio.getWritePointer (channel);

        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }
}

std::shared_ptr<const Sample> load (const juce::File& file, juce::AudioFormatManager& formats,
                                    const std::function<bool()>& shouldStop)
{
    // The header is untrusted: it is checked before the decoder sees it, and the
    // length is held against what the file can really hold before it decides how
    // much is allocated.
    auto opened = openSoundFile (file, formats, kMaximumSeconds, shouldStop);

    if (! opened)
        return {};

    auto& reader = *opened.reader;
    const double rate = reader.sampleRate;
    const auto frames = opened.frames;
    const int channels = reader.numChannels >= 2 ? 2 : 1;

    // Decoded a piece at a time into a buffer that grows as the sound really
    // arrives: a header that promises minutes the body does not hold costs one
    // piece of reading and memory, not the promise.
    auto sample = std::make_shared<Sample>();
    auto& audio = sample->audio;
    audio.setSize (channels, (int) std::min (frames, OpenedSoundFile::framesPerPiece));
    audio.clear();

    for (juce::int64 done = 0; done < frames;)
    {
        const auto piece = std::min (frames - done, OpenedSoundFile::framesPerPiece);

        if (done + piece > audio.getNumSamples())
            audio.setSize (channels, (int) std::min (frames, std::max (done + piece, 2 * (juce::int64) audio.getNumSamples())),
                           true, true, false);

        opened.allowFrames (done + piece);

        if (! reader.read (&audio, (int) done, (int) piece, done, true, true) || opened.wasCut())
            return {};

        done += piece;
    }

    replaceNonFiniteWithSilence (sample->audio);

    sample->sampleRate = rate;
    sample->name = file.getFileNameWithoutExtension();
    sample->path = file.getFullPathName();
    sample->computeOverview();
    return sample;
}
}

std::shared_ptr<const Sample> loadSampleFile (const juce::File& file, juce::AudioFormatManager& formats,
                                              const std::function<bool()>& shouldStop)
{
    try
    {
        return load (file, formats, shouldStop);
    }
    catch (const std::bad_alloc&)
    {
        // Even a capped sound can be more than the machine has to spare.
        return {};
    }
}
}
