/*
 * Scans two channels inward from both ends for heard frames, copies the span between into a new
 * buffer and ramps its edges; a buffer is encoded to WAV in memory, then handed to saveWholeFile
 * in one piece.
 */
#include "processor/TakeFile.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace vesk::tolvane
{
namespace
{
constexpr float kHeard = 0.002f;
constexpr double kFadeSeconds = 0.005;
constexpr int kTakeBits = 24;

bool isHeard (const float* left, const float* right, int i)
{
    // The channels add up: 0.0015 on each side is heard, though neither passes alone.
    return std::abs (left[i]) + std::abs (right[i]) > kHeard;
}
}

juce::AudioBuffer<float> trimTake (const float* left, const float* right, int frames, double sampleRate)
{
    int start = 0;

    while (start < frames && ! isHeard (left, right, start))
        ++start;

    int end = frames;

    while (end > start && ! isHeard (left, right, end - 1))
        --end;

    const int length = end - start;
    juce::AudioBuffer<float> take (2, length);

    if (length == 0)
        return take;

    take.copyFrom (0, 0, left + start, length);
    take.copyFrom (1, 0, right + start, length);

    // At 48000 Hz this is 240 frames, but 100 for a 400-frame take, so the two ramps never
    // overlap. Under 4 frames it is 0 and the loop below, with its division, is skipped.
    const int fade = std::min ((int) (kFadeSeconds * sampleRate), length / 4);

    for (int channel = 0; channel < 2; ++channel)
    {
        auto* samples = take.getWritePointer (channel);

        for (int k = 0; k < fade; ++k)
        {
            const float rise = (float) k / (float) fade;
            samples[k] *= rise;
            samples[length - fade + k] *= 1.0f - rise;
        }
    }

    return take;
}

FileSave writeTakeFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    // The whole file is made in memory first, so that every write to the disk can be checked.
    juce::MemoryBlock wavData;
    {
        // The writer completes the WAV header as it is destroyed, so this scope must close before
        // wavData is read.
        auto stream = std::make_unique<juce::MemoryOutputStream> (wavData, false);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), kTakeBits, {}, 0));

        if (writer == nullptr)
            return { false, "THE WAV WRITER REFUSED THE FORMAT", {} };

        stream.release(); // the writer owns it now

        if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
            return { false, "THE SOUND COULD NOT BE ENCODED", {} };
    }

    return saveWholeFile (file, wavData.getData(), wavData.getSize());
}
}
