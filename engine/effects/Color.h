// COLOR: drive, a resonant low-pass at TONE and a bit and rate reduction, worked in place on the drops' mix.
#pragma once

#include "engine/effects/EffectUnit.h"
#include "engine/params/ParamIndex.h"

namespace vesk::tolvane
{
class Color
{
public:
    // The stage's knobs for one chunk, in parameter units.
    struct Settings
    {
        bool on = false;
        float tone = 9000.0f;     // cut-off in hertz
        float resonance = 0.15f;  // 0..1
        float drive = 0.2f;       // 0..1
        float bits = 0.0f;        // 0..1

        static Settings from (const ParamValues& values) noexcept;
    };

    // One channel of the trapezoidal state-variable filter: its two integrator memories.
    struct FilterState
    {
        float ic1 = 0.0f;
        float ic2 = 0.0f;
    };

    // Takes the rate and resets; COLOR keeps no line, so the largest block changes nothing.
    void prepare (double sampleRate, int maximumBlock) noexcept;

    // Back to "not yet set": the next chunk starts from the knobs without a glide.
    void reset() noexcept;

    // Smooths towards the settings (also while off) and, when on, colours the block's output: the input is
    // copied into it first unless both are the same buffers (the engine works in place). The two channels are
    // separate buffers.
    void process (const Settings& settings, const StereoBlock& block) noexcept;

    float smoothedTone() const noexcept { return tone; }
    float smoothedResonance() const noexcept { return resonance; }
    float smoothedDrive() const noexcept { return drive; }
    float smoothedBits() const noexcept { return bits; }

    // On by default; tests turn the shortcut for silence off to compare against the full run.
    void setSkipsSilence (bool shouldSkip) noexcept { skipsSilence = shouldSkip; }

private:
    float sampleRate = 48000.0f;

    float tone = -1.0f; // below 0: the smoothed values are not set yet
    float resonance = 0.0f;
    float drive = 0.0f;
    float bits = 0.0f;

    FilterState filterLeft, filterRight;
    float heldLeft = 0.0f;
    float heldRight = 0.0f;
    float hold = 0.0f; // shared by both channels, so they take new values on the same samples
    bool skipsSilence = true;
};

static_assert (EffectUnit<Color>);
}
