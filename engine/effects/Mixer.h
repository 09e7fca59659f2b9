// MIXER: low cut, stereo width, MIX level, the optional dry input and the output volume, sample by sample.
#pragma once

#include "engine/params/ParamIndex.h"

namespace vesk::tolvane
{
class Mixer
{
public:
    // The stage's knobs for one chunk, in parameter units.
    struct Settings
    {
        float mix = 1.0f;        // level of the chain, 0..1
        bool dry = false;        // add the input, at 1 - MIX
        float lowCut = 30.0f;    // hertz
        float width = 1.0f;      // 0 mono .. 2 doubled side
        float volumeDb = 0.0f;   // VOLUME

        static Settings from (const ParamValues& values) noexcept;
    };

    struct Frame
    {
        float left = 0.0f;
        float right = 0.0f;
    };

    void prepare (double newSampleRate) noexcept;

    // Back to "not yet set": the next sample takes the knobs without a glide; the low cut starts from silence.
    void reset() noexcept;

    // Once per chunk: the low cut's coefficient and the targets of the three glides.
    void beginChunk (const Settings& settings) noexcept;

    // One sample: the chain (cL, cR) and the sanitised input (inL, inR) to the output stage's pair.
    Frame process (float cL, float cR, float inL, float inR) noexcept
    {
        // A reset may land in the middle of a chunk; taking the targets here, not only at the chunk's start,
        // keeps the unset markers from ever acting as gains.
        if (mixerMix < 0.0f)
            snapToTargets();

        mixerMix += (targetMix - mixerMix) * glide;
        mixerGain += (targetGain - mixerGain) * glide;
        mixerWidth += (targetWidth - mixerWidth) * glide;

        lowCutLeft = lowCutCoefficient * lowCutLeft + (1.0f - lowCutCoefficient) * cL;
        lowCutRight = lowCutCoefficient * lowCutRight + (1.0f - lowCutCoefficient) * cR;
        const float highLeft = cL - lowCutLeft;
        const float highRight = cR - lowCutRight;

        const float mid = (highLeft + highRight) * 0.5f;
        const float side = (highLeft - highRight) * 0.5f * mixerWidth;
        Frame out { (mid + side) * mixerMix, (mid - side) * mixerMix };

        if (dry)
        {
            out.left += inL * (1.0f - mixerMix);
            out.right += inR * (1.0f - mixerMix);
        }

        out.left *= mixerGain;
        out.right *= mixerGain;
        return out;
    }

    float smoothedMix() const noexcept { return mixerMix; }
    float smoothedGain() const noexcept { return mixerGain; }
    float smoothedWidth() const noexcept { return mixerWidth; }

private:
    // A fixed per-sample step, independent of the rate: a time constant of 500 samples.
    static constexpr float glide = 0.002f;

    void snapToTargets() noexcept
    {
        mixerMix = targetMix;
        mixerGain = targetGain;
        mixerWidth = targetWidth;
    }

    double sampleRate = 48000.0;

    float mixerMix = -1.0f; // below 0: the smoothed values are not set yet
    float mixerGain = -1.0f;
    float mixerWidth = -1.0f;
    float lowCutLeft = 0.0f;
    float lowCutRight = 0.0f;

    float targetMix = 1.0f;
    float targetGain = 1.0f;
    float targetWidth = 1.0f;
    float lowCutCoefficient = 0.0f;
    bool dry = false;
};
}
