/*
 * Fills WAV files sample by sample from a function of channel and frame, and ties a scratch
 * folder's life to an object, so files placed in it are gone once that object is destroyed.
 */
#include "tests/processor/TestSounds.h"
#include "tests/support/ScratchFolder.h"

#include <memory>

namespace vesk::test
{
bool writeWav (const juce::File& file, double sampleRate, int channels, int frames,
               const std::function<float (int, int)>& signal, int bits)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) channels, bits, {}, 0));

    if (writer == nullptr)
        return false;

    // The writer owns the stream from here and deletes it; releasing any earlier would leak it
    // when no writer was made.
    stream.release();
    juce::AudioBuffer<float> audio (channels, std::max (frames, 1));

    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < frames; ++i)
            audio.setSample (channel, i, signal (channel, i));

    return frames == 0 || writer->writeFromAudioSampleBuffer (audio, 0, frames);
}

TemporaryFolder::TemporaryFolder()
    : folder (vesk::test::scratchFolder().getNonexistentChildFile ("vesk-sounds", {}))
{
    folder.createDirectory();
}

TemporaryFolder::~TemporaryFolder()
{
    folder.deleteRecursively();
}
}
