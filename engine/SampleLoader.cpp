#include "engine/SampleLoader.h"

#include "engine/SoundFileOpen.h"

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
    const auto opened = openSoundFile (file, formats, kMaximumSeconds, shouldStop);

    if (! opened)
        return {};

    const auto& reader = *opened.reader;
    const double rate = reader.sampleRate;
    const auto frames = opened.frames;
    const int channels = reader.numChannels >= 2 ? 2 : 1;

    auto sample = std::make_shared<Sample>();
    sample->audio.setSize (channels, (int) frames);

    for (int channel = 0; channel < channels; ++channel)
        juce::FloatVectorOperations::clear (sample->audio.getWritePointer (channel), (int) frames);

    if (! opened.reader->read (&sample->audio, 0, (int) frames, 0, true, true) || opened.wasCut())
        return {};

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
