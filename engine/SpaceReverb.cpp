/*
 * Adds a stereo reverb to the output buffers: the input, summed to mono, passes a pre-delay and
 * short allpass diffusers into eight delay lines that feed each other through an orthogonal mix.
 * SPRING first smears the input through a chain of allpasses, and SHIMMER adds the previous
 * sample's wet sound an octave up. prepare sizes the buffers and has to come before process, which
 * otherwise adds nothing. Write positions, filters and tails carry over between blocks until a
 * reset or a change of type.
 */
#include "engine/SpaceReverb.h"

#include <algorithm>
#include <cmath>

namespace vesk
{
namespace
{
    constexpr double twoPi = 6.283185307179586;

    // The share of the remaining distance a one-pole filter covers per sample: 2 Hz at 48000 gives
    // about 0.00026, a time constant near 80 ms.
    float onePoleCoefficient (double hz, double rate) noexcept
    {
        return (float) (1.0 - std::exp (-twoPi * hz / rate));
    }

    int roundedLength (double samples) noexcept
    {
        return std::max (1, (int) std::round (samples));
    }

    // position must already be wrapped to 0 or more and below the line's size; only the second
    // frame wraps here.
    float linearRead (const std::vector<float>& line, double position) noexcept
    {
        const int length = (int) line.size();
        const int at = (int) position;
        const int next = at + 1 < length ? at + 1 : 0;
        const float fraction = (float) (position - (double) at);
        return line[(size_t) at] + (line[(size_t) next] - line[(size_t) at]) * fraction;
    }
}

void SpaceReverb::prepare (double newSampleRate)
{
    // Every length and coefficient divides by the rate: one that is not above 0 keeps the rate it has.
    if (std::isfinite (newSampleRate) && newSampleRate > 0.0)
        sampleRate = newSampleRate;

    const double r = sampleRate;

    preDelay.assign ((size_t) (0.26 * r) + 8, 0.0f);

    constexpr std::array<double, numDiffusers> diffuserMs { 4.77, 3.59, 12.73, 9.31 };
    for (size_t i = 0; i < diffusers.size(); ++i)
    {
        diffuserLength[i] = roundedLength (r * diffuserMs[i] / 1000.0);
        diffusers[i].assign ((size_t) diffuserLength[i], 0.0f);
    }

    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].assign ((size_t) (r * lineMs[i] * largestScale / 1000.0) + 64, 0.0f);

    shimmerBuffer.assign ((size_t) (0.1 * r) + 8, 0.0f);

    reset();
}

// Keeps the buffers' lengths, the smoothed size and lastType, so process can call it without
// allocating.
void SpaceReverb::reset() noexcept
{
    std::fill (preDelay.begin(), preDelay.end(), 0.0f);
    for (auto& diffuser : diffusers)
        std::fill (diffuser.begin(), diffuser.end(), 0.0f);
    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0f);
    std::fill (shimmerBuffer.begin(), shimmerBuffer.end(), 0.0f);

    preDelayWrite = 0;
    diffuserIndex = {};
    lineWrite = {};
    damping = {};
    modPhase = 0.0;
    springIn = {};
    springOut = {};
    springLow = 0.0f;
    springHigh = 0.0f;
    shimmerWrite = 0;
    shimmerPhase = 0.0;
    feed = 0.0f;
    shimmerHigh = 0.0f;
    shimmer = 0.0f;
}

void SpaceReverb::process (const float* inL, const float* inR, float* outL, float* outR, int n,
                           const Params& params) noexcept
{
    struct Shape
    {
        double base, range;
        // The diffusers' allpass coefficient, the modulation in samples, the strength of the
        // damping and the longest decay in seconds: ROOM turns 10 s into 2.5 s.
        float diffusion, modulationDepth, darkness, longestDecay;
    };

    static constexpr std::array<Shape, 6> shapes { {
        { 0.4, 1.8, 0.65f, 6.0f, 1.0f, 30.0f },   // HALL
        { 0.22, 0.55, 0.6f, 2.0f, 1.15f, 2.5f },  // ROOM
        { 0.35, 0.75, 0.78f, 3.0f, 0.35f, 30.0f }, // PLATE
        { 0.18, 0.3, 0.55f, 1.0f, 0.6f, 6.0f },   // SPRING
        { 0.6, 1.55, 0.7f, 8.0f, 0.7f, 30.0f },   // SHIMMER
        { 0.8, 1.4, 0.8f, 28.0f, 0.9f, 30.0f },   // CLOUD
    } };

    if (lines[0].empty() || n <= 0)
        return;

    const int type = std::clamp (params.type, 0, 5);

    // A new character never inherits the old one's tail.
    if (type != lastType)
    {
        lastType = type;
        reset();
    }

    const bool isSpring = type == (int) Type::spring;
    const bool isShimmer = type == (int) Type::shimmer;
    const bool isCloud = type == (int) Type::cloud;

    const Shape& shape = shapes[(size_t) type];

    // The smoothed size survives every reset, so a size that is not a number would silence the reverb for
    // good: it leaves the glide where it is. A decay that is not a number counts as the shortest, a mix as 0.
    const float sizeTarget = std::isnan (params.size) ? size : std::clamp (params.size, 0.0f, 1.0f);
    const float decaySeconds = ! (params.decay >= 0.2f) ? 0.2f : std::min (params.decay, shape.longestDecay);
    const float mix = std::isfinite (params.mix) ? params.mix : 0.0f;

    const float sizeCoefficient = onePoleCoefficient (2.0, sampleRate);
    const float springLowCoefficient = onePoleCoefficient (4200.0, sampleRate);
    const float springHighCoefficient = onePoleCoefficient (180.0, sampleRate);
    const float shimmerCoefficient = onePoleCoefficient (300.0, sampleRate);
    // A smaller coefficient damps more: HALL, at darkness 1, gets 1 - 0.85 x 0.45 = 0.6175, the
    // brighter PLATE about 0.87.
    const float damp = 1.0f - 0.85f * std::clamp (0.45f * shape.darkness, 0.0f, 1.0f);
    const float c = shape.diffusion;
    const double depth = shape.modulationDepth;

    const int preDelayLength = (int) preDelay.size();
    const int preDelaySamples = std::max (0, std::min ((int) (0.012 * sampleRate), preDelayLength - 2));

    const double shimmerWindow = 0.045 * sampleRate;
    const int shimmerLength = (int) shimmerBuffer.size();
    const double modulationStep = (isCloud ? 0.17 : 0.31) / sampleRate;

    // 10^(-3 D / (rate x T)) written as one exponential: every line loses 60 dB in T seconds.
    const double lossPerSample = -3.0 * std::log (10.0) / (sampleRate * (double) decaySeconds);
    const float inverseRootEight = 0.353553390593273762f;

    // The hot loop works on local copies of the per-line state: the lines' own stores cannot alias them.
    auto lineWrites = lineWrite;
    auto lowPass = damping;
    std::array<float*, numLines> line;
    std::array<int, numLines> length;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        line[i] = lines[i].data();
        length[i] = (int) lines[i].size();
    }

    for (int sample = 0; sample < n; ++sample)
    {
        // The size glides sample by sample so that the taps slide to their new delays; a jump
        // would click.
        size += (sizeTarget - size) * sizeCoefficient;
        const double scale = std::min (shape.base + (double) size * shape.range, largestScale);
        const double samplesPerMs = scale * sampleRate / 1000.0;

        const float left = inL != nullptr ? inL[sample] : 0.0f;
        const float right = inR != nullptr ? inR[sample] : 0.0f;
        float sig = (left + right) * 0.5f;

        shimmer = 0.0f;

        if (isSpring)
        {
            for (size_t stage = 0; stage < springIn.size(); ++stage)
            {
                // A first-order allpass: the level stays, but each stage holds the lowest
                // frequencies back about 4.3 samples and the highest about 0.2, which spreads a
                // click into a chirp.
                const float out = -0.62f * sig + springIn[stage] + 0.62f * springOut[stage];
                springIn[stage] = sig;
                springOut[stage] = out;
                sig = out;
            }
        }
        else if (isShimmer)
        {
            shimmerBuffer[(size_t) shimmerWrite] = feed;

            // Two heads whose distance shrinks by one sample per sample read the feed at twice its speed,
            // crossfaded in triangles: an octave up.
            float octave = 0.0f;
            for (const double phase : { shimmerPhase, std::fmod (shimmerPhase + 0.5, 1.0) })
            {
                // A head jumps back a whole window when its phase wraps, where its weight is 0 and
                // the other's 1. The extra 2 samples keep both interpolated frames behind the
                // write position.
                double position = (double) shimmerWrite - ((1.0 - phase) * shimmerWindow + 2.0);
                while (position < 0.0)
                    position += (double) shimmerLength;
                const float weight = (float) (1.0 - std::abs (2.0 * phase - 1.0));
                octave += weight * linearRead (shimmerBuffer, position);
            }

            shimmerWrite = shimmerWrite + 1 < shimmerLength ? shimmerWrite + 1 : 0;
            shimmerPhase = std::fmod (shimmerPhase + 1.0 / shimmerWindow, 1.0);

            // shimmerHigh follows what lies below about 300 Hz and is subtracted; left in, a
            // constant offset would be fed back on every pass.
            shimmerHigh += (octave - shimmerHigh) * shimmerCoefficient;
            shimmer = octave - shimmerHigh;

            const float v = std::clamp (2.0f * shimmer, -3.0f, 3.0f);
            // A curve close to tanh that reaches exactly 1 at v = 3 (3 x 36 / 108), where the
            // clamp takes over, so the octave fed back stays within -1 to 1.
            sig += v * (27.0f + v * v) / (27.0f + 9.0f * v * v);
        }

        preDelay[(size_t) preDelayWrite] = sig;
        // The sample is stored first, so a delay of 0 returns it unchanged. Adding the length
        // keeps the remainder from going negative: index 10 less 576 in 12488 reads 11922.
        sig = preDelay[(size_t) ((preDelayWrite - preDelaySamples + preDelayLength) % preDelayLength)];
        preDelayWrite = preDelayWrite + 1 < preDelayLength ? preDelayWrite + 1 : 0;

        for (size_t i = 0; i < diffusers.size(); ++i)
        {
            float& stored = diffusers[i][(size_t) diffuserIndex[i]];
            // y needs the old stored value, so it comes before the overwrite. With c below 1 the
            // pair keeps every frequency's level and only spreads it in time.
            const float y = stored - c * sig;
            stored = sig + c * y;
            diffuserIndex[i] = diffuserIndex[i] + 1 < diffuserLength[i] ? diffuserIndex[i] + 1 : 0;
            sig = y;
        }

        const float diffused = sig;

        const double s1 = std::sin (twoPi * modPhase);
        const double s2 = std::sin (twoPi * modPhase * 1.53 + 1.1);
        modPhase += modulationStep;
        if (modPhase >= 1.0)
            modPhase -= 1.0;

        std::array<float, numLines> v;

        for (size_t i = 0; i < lines.size(); ++i)
        {
            double delay = lineMs[i] * samplesPerMs;

            if (isCloud)
                delay += (0.6 + 0.08 * (double) i) * depth * ((i % 2) != 0 ? s1 : s2);
            else if (i == 0)
                delay += depth * s1;
            else if (i == 5)
                delay += depth * s2;

            // At least 2 samples back keeps both frames off the slot this sample has yet to write;
            // staying below the length makes one wrap enough.
            delay = delay < 2.0 ? 2.0 : std::min (delay, (double) (length[i] - 4));

            double position = (double) lineWrites[i] - delay;
            if (position < 0.0)
                position += (double) length[i];

            const int at = (int) position;
            const int next = at + 1 < length[i] ? at + 1 : 0;
            const float fraction = (float) (position - (double) at);
            const float tap = line[i][at] + (line[i][next] - line[i][at]) * fraction;
            lowPass[i] += (tap - lowPass[i]) * damp;
            // The loss follows the delay, so long and short lines fade together: with T = 2 s at
            // 48000, a 4800-sample line keeps 0.708 a pass, and 20 passes come to 0.001.
            v[i] = lowPass[i] * (float) std::exp (lossPerSample * delay);
        }

        // Eight-point Hadamard transform in Sylvester order, in three butterfly stages.
        std::array<float, numLines> h = v;
        // Spans 1, 2 and 4 take 24 sums instead of 56. Eight inputs of 1 become 8 and seven zeros;
        // inverseRootEight makes that 2.83, whose square is 8 again, so the mix itself neither
        // adds nor loses energy.
        for (size_t span = 1; span < numLines; span *= 2)
            for (size_t block = 0; block < numLines; block += 2 * span)
                for (size_t k = block; k < block + span; ++k)
                {
                    const float a = h[k];
                    const float b = h[k + span];
                    h[k] = a + b;
                    h[k + span] = a - b;
                }

        for (size_t i = 0; i < lines.size(); ++i)
        {
            const float injected = (i % 2) == 0 ? 0.35f * diffused : -0.35f * diffused;
            // Written only after all eight taps are read, since each line takes a mix of them all.
            line[i][lineWrites[i]] = h[i] * inverseRootEight + injected;
            lineWrites[i] = lineWrites[i] + 1 < length[i] ? lineWrites[i] + 1 : 0;
        }

        float wetL = 0.3f * (v[0] + v[2] + v[4] + v[6]);
        float wetR = 0.3f * (v[1] + v[3] + v[5] + v[7]);

        if (isSpring)
        {
            const float mono = (wetL + wetR) * 0.5f;
            springLow += (mono - springLow) * springLowCoefficient;
            springHigh += (springLow - springHigh) * springHighCoefficient;
            // Leaves roughly 180 to 4200 Hz in the middle signal; the side signal bypasses both
            // filters.
            const float m = 1.4f * (springLow - springHigh);
            const float side = 0.25f * (wetL - wetR);
            wetL = m + side;
            wetR = m - side;
            feed = m;
        }
        else
        {
            feed = (wetL + wetR) * 0.5f;

            if (isShimmer)
            {
                wetL += 0.7f * shimmer;
                wetR += 0.7f * shimmer;
            }
        }

        // Added to what the buffers hold; mix scales the wet part alone and is not clamped.
        outL[sample] += wetL * mix;
        outR[sample] += wetR * mix;
    }

    // Without this the next block would start from the old write positions and filter states.
    lineWrite = lineWrites;
    damping = lowPass;
}
}
