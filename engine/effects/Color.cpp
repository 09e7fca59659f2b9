#include "engine/effects/Color.h"

#include "engine/effects/ExactZeros.h"

#include <algorithm>
#include <cmath>

namespace vesk::tolvane
{
namespace
{
    constexpr float threshold = 0.001f; // DRIVE and BITS at or below this are bypassed

    struct Coefficients
    {
        float g = 0.0f, a1 = 0.0f;
        float driveGain = 1.0f, driveNorm = 1.0f;
        float levels = 65536.0f;
        bool drives = false, crushes = false;
    };

    // The compiler's own vectors: every operation works lane by lane with the rounding of the scalar one.
    using Float4 = float __attribute__ ((vector_size (16)));

    // Whether a sample of +0.0f through the drive, one filter step from memories of +0.0f and the crusher
    // gives +0.0f everywhere, computed as the loop below computes it: then every sample of a silent chunk does
    // exactly that, and the chunk leaves the samples and the memories as they were.
    bool silenceStaysZero (const Coefficients& c) noexcept
    {
        const float driven = c.drives ? std::tanh (0.0f * c.driveGain) * c.driveNorm : 0.0f;
        const Float4 zero { 0.0f, 0.0f, 0.0f, 0.0f };
        const Float4 s { driven, driven, 0.0f, 0.0f };
        const Float4 band = c.a1 * (zero + c.g * (s - zero));
        const Float4 low = zero + c.g * band;
        const Float4 ic1 = 2.0f * band - zero;
        const Float4 ic2 = 2.0f * low - zero;
        const float held = c.crushes ? std::round (low[0] * c.levels) / c.levels : 0.0f;
        const float values[] { driven, ic1[0], ic2[0], low[0], held };
        return holdsOnlyZeros (values, 5);
    }
}

Color::Settings Color::Settings::from (const ParamValues& values) noexcept
{
    Settings s;
    s.on = values[param::colorOn] >= 0.5f;
    s.tone = values[param::tone];
    s.resonance = values[param::resonance];
    s.drive = values[param::drive];
    s.bits = values[param::bits];
    return s;
}

void Color::prepare (double newSampleRate, int) noexcept
{
    sampleRate = (float) newSampleRate;
    reset();
}

void Color::reset() noexcept
{
    tone = -1.0f;
    resonance = drive = bits = 0.0f;
    filterLeft = {};
    filterRight = {};
    heldLeft = heldRight = 0.0f;
    hold = 0.0f;
}

void Color::process (const Settings& settings, const StereoBlock& block) noexcept
{
    const int numSamples = block.numSamples;
    float* const left = block.outLeft;
    float* const right = block.outRight;

    if (numSamples <= 0)
        return;

    if (block.inLeft != left)
        std::copy_n (block.inLeft, numSamples, left);

    if (block.inRight != right)
        std::copy_n (block.inRight, numSamples, right);

    if (tone < 0.0f)
    {
        tone = settings.tone;
        resonance = settings.resonance;
        drive = settings.drive;
        bits = settings.bits;
    }

    // One step of a 20 ms smoother per chunk, whatever the chunk's length.
    const float a = std::exp (-(float) numSamples / (0.02f * sampleRate));
    const float towards = 1.0f - a;
    tone += (settings.tone - tone) * towards;
    resonance += (settings.resonance - resonance) * towards;
    drive += (settings.drive - drive) * towards;
    bits += (settings.bits - bits) * towards;

    if (! settings.on)
        return;

    Coefficients c;
    c.g = std::tan (3.14159265358979f * std::min (tone, 0.45f * sampleRate) / sampleRate);
    const float k = 2.0f - 1.85f * resonance;
    c.a1 = 1.0f / (1.0f + c.g * (c.g + k));
    c.driveGain = 1.0f + 7.0f * drive;
    c.driveNorm = 0.5f / std::tanh (0.5f * c.driveGain);
    c.levels = std::exp2 (16.0f - 12.5f * bits);
    c.drives = drive > threshold;
    c.crushes = bits > threshold;
    const float holdLength = 1.0f + 14.0f * bits * bits;

    const float memories[] { filterLeft.ic1, filterLeft.ic2, filterRight.ic1, filterRight.ic2, heldLeft, heldRight };

    if (skipsSilence && holdsOnlyZeros (memories, 6) && holdsOnlyZeros (left, numSamples)
        && holdsOnlyZeros (right, numSamples) && silenceStaysZero (c))
    {
        for (int i = 0; i < numSamples; ++i)
        {
            hold += 1.0f;
            if (hold >= holdLength)
                hold -= holdLength;
        }

        return;
    }

    // The drive hears nothing but the sample, so it runs over the chunk first: the hyperbolic tangents then
    // run back to back instead of inside the filter's loop.
    if (c.drives)
    {
        for (float* channel : { left, right })
            for (int i = 0; i < numSamples; ++i)
                channel[i] = std::tanh (channel[i] * c.driveGain) * c.driveNorm;
    }

    // Both channels' filters run as the first two lanes of one vector, lane by lane as each alone would.
    Float4 ic1 { filterLeft.ic1, filterRight.ic1, 0.0f, 0.0f };
    Float4 ic2 { filterLeft.ic2, filterRight.ic2, 0.0f, 0.0f };

    for (int i = 0; i < numSamples; ++i)
    {
        hold += 1.0f;
        const bool take = hold >= holdLength;

        if (take)
            hold -= holdLength; // the fraction carries, so 4.5 alternates 4 and 5

        const Float4 s { left[i], right[i], 0.0f, 0.0f };
        const Float4 band = c.a1 * (ic1 + c.g * (s - ic2));
        const Float4 low = ic2 + c.g * band;
        ic1 = 2.0f * band - ic1;
        ic2 = 2.0f * low - ic2;

        float yL = low[0], yR = low[1];

        if (c.crushes)
        {
            if (take)
            {
                heldLeft = std::round (yL * c.levels) / c.levels;
                heldRight = std::round (yR * c.levels) / c.levels;
            }

            yL = heldLeft;
            yR = heldRight;
        }

        left[i] = yL;
        right[i] = yR;
    }

    filterLeft = { ic1[0], ic2[0] };
    filterRight = { ic1[1], ic2[1] };
}
}
