// One immutable sound: a thread, an audition or a map sound, shared as
// std::shared_ptr<const Sample> and never changed once handed out.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <memory>

namespace vesk::tolvane
{
struct Sample
{
    static constexpr int overviewBins = 512;

    juce::AudioBuffer<float> audio; // one channel (mono) or two (left, right)
    double sampleRate = 48000.0;
    juce::String name;
    juce::String path; // empty for the synthesised factory thread
    std::array<float, overviewBins> overview {}; // peak per 512th, loudest bin 1

    // Fills `overview` from `audio`; every maker calls it last.
    void computeOverview();

    int numFrames() const noexcept { return audio.getNumSamples(); }
};

// A slot counts as loaded when its sample holds more than 16 frames.
inline bool isLoaded (const Sample* sample) noexcept
{
    return sample != nullptr && sample->audio.getNumSamples() > 16;
}
}
