// Helpers the engine's tests share: default knob values, synthetic sounds and a prepared engine.
#pragma once

#include "engine/Engine.h"
#include "engine/params/ParamTable.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <memory>

namespace vesk::test
{
inline tolvane::ParamValues defaultValues()
{
    tolvane::ParamValues values {};
    for (int row = 0; row < tolvane::kNumParams; ++row)
        values[(size_t) row] = tolvane::getParamSpec (row).defaultValue;
    return values;
}

// Defaults with SPACE off and KEYS off, so the output is the dry path and the audition alone.
inline tolvane::ParamValues quietValues()
{
    auto values = defaultValues();
    values[tolvane::param::spaceOn] = 0.0f;
    values[tolvane::param::keysOn] = 0.0f;
    return values;
}

// A sound whose frame i holds left(i) and right(i); a mono sound when right is empty.
inline std::shared_ptr<const tolvane::Sample> makeSound (int frames, double rate, const std::function<float (int)>& left,
                                                         const std::function<float (int)>& right = {})
{
    auto sound = std::make_shared<tolvane::Sample>();
    sound->audio.setSize (right ? 2 : 1, frames);
    sound->sampleRate = rate;
    for (int i = 0; i < frames; ++i)
    {
        sound->audio.setSample (0, i, left (i));
        if (right)
            sound->audio.setSample (1, i, right (i));
    }
    return sound;
}

inline std::shared_ptr<const tolvane::Sample> makeConstantSound (int frames, double rate, float value)
{
    return makeSound (frames, rate, [value] (int) { return value; });
}

inline tolvane::Transport standingAlone (double bpm = 120.0)
{
    tolvane::Transport transport;
    transport.bpm = bpm;
    return transport;
}

// A prepared engine on the heap (it is large) with a reusable stereo piece.
struct EngineRig
{
    explicit EngineRig (double rate = 48000.0)
    {
        engine->prepare (rate, 512);
    }

    // Runs one piece of n samples whose input is `input` on both sides; returns the buffer.
    juce::AudioBuffer<float>& run (int n, float input = 0.0f, const tolvane::Transport& transport = standingAlone())
    {
        buffer.setSize (2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), input, n);
        engine->process (values, buffer, transport);
        return buffer;
    }

    void putThread (int slot, std::shared_ptr<const tolvane::Sample> sound)
    {
        const juce::SpinLock::ScopedLockType lock (engine->threadLock);
        engine->threads[(size_t) slot] = std::move (sound);
    }

    void startAudition (std::shared_ptr<const tolvane::Sample> sound)
    {
        const juce::SpinLock::ScopedLockType lock (engine->threadLock);
        engine->audition = std::move (sound);
        engine->auditionChanged = true;
    }

    std::unique_ptr<tolvane::Engine> engine = std::make_unique<tolvane::Engine>();
    tolvane::ParamValues values = quietValues();
    juce::AudioBuffer<float> buffer { 2, 64 };
};
}
