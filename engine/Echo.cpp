/*
 * Runs a stereo ping-pong delay over two ring buffers that share one write head, in four
 * characters that differ in filtering, limiting, modulation and read direction. prepare has to
 * size the rings first; until then process returns at once. For each sample, process glides the
 * delay, reads both rings behind the head, filters and limits what it read, and writes that back
 * crossed over before the head moves on. Filter, phase and delay state carries over between calls
 * until reset or a change of type.
 */
#include "engine/Echo.h"

#include "engine/ParamTable.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vesk::tolvane
{
namespace
{
    constexpr double twoPi = 6.283185307179586;

    struct Character
    {
        float lowHz, highHz;
        double wowHz;
        bool twoPoles, hardLimit, hearsFiltered;
        float drive;
        double glideSeconds;
    };

    constexpr Character characters[4] = {
        { 4500.0f, 90.0f, 0.55, false, false, false, 1.1f, 0.12 },  // TAPE
        { 4500.0f, 30.0f, 0.0, false, true, false, 1.0f, 0.01 },    // DIGITAL
        { 3000.0f, 140.0f, 0.9, true, false, true, 1.8f, 0.12 },    // BUCKET
        { 4500.0f, 90.0f, 0.0, false, false, false, 1.1f, 0.12 },   // REVERSE
    };

    // Clamping at 3 makes the curve meet its ceiling exactly: 3 * (27 + 9) / (27 + 81) = 1. Near 0
    // the slope is 1, so quiet repeats pass almost unchanged.
    inline float softLimit (float v) noexcept
    {
        v = std::clamp (v, -3.0f, 3.0f);
        return v * (27.0f + v * v) / (27.0f + 9.0f * v * v);
    }

    inline float onePole (float hz, double rate) noexcept
    {
        return (float) (1.0 - std::exp (-twoPi * hz / rate));
    }

    // Knob values that are not numbers count as 0, so no read position can ever leave the lines.
    inline float finiteOr0 (float value) noexcept
    {
        return std::isfinite (value) ? value : 0.0f;
    }

    // At least 1 sample and at most `longest`; a value that is not a number becomes 1.
    inline double clampDelay (double samples, double longest) noexcept
    {
        if (! (samples >= 1.0))
            return 1.0;

        return samples < longest ? samples : longest;
    }
}

Echo::Settings Echo::Settings::from (const ParamValues& values, double delayBeats, double bpm) noexcept
{
    Settings s;
    s.type = clampedIndex (values[param::echoType], 0, 3);
    s.delayBeats = delayBeats;
    s.bpm = bpm;
    s.feedback = values[param::echoFeedback];
    s.wow = values[param::echoWow];
    s.mix = values[param::echoMix];
    return s;
}

void Echo::prepare (double sampleRate, int)
{
    rate = sampleRate;
    const auto length = (std::size_t) (4.0 * rate) + 16;
    left.assign (length, 0.0f);
    right.assign (length, 0.0f);
    // assign has just zeroed both rings, so a count of 0 spares reset from clearing them again.
    written = 0;
    reset();
}

void Echo::reset() noexcept
{
    // The head restarts at 0 after every clear, so what it has written since is the stretch from 0: a switch
    // after a short run clears a few kilobytes instead of the whole four seconds.
    const auto dirty = (std::ptrdiff_t) std::min (written, (int) left.size());
    std::fill (left.begin(), left.begin() + dirty, 0.0f);
    std::fill (right.begin(), right.begin() + dirty, 0.0f);
    written = 0;
    write = 0;
    // 0 marks the delay as unset: the next process call puts it straight on its target instead of
    // gliding up from nothing.
    delay = 0.0;
    wowPhase = flutterPhase = 0.0;
    lowLeft = lowRight = low2Left = low2Right = highLeft = highRight = 0.0f;
    reversePhase = 0.0;
}

// Interpolates between frames j and j + 1 with a cubic shaped by one more neighbour on each side:
// t = 0 gives s1 and t = 1 gives s2. The position has to lie between 0 and n, because indices are
// wrapped by one lap at most.
float Echo::readCubic (const std::vector<float>& line, double position) const noexcept
{
    const int n = (int) line.size();
    int j = (int) position;
    const float t = (float) (position - (double) j);

    // Adding n to a tiny negative position can round to exactly n, which is frame 0 again.
    if (j >= n)
        j -= n;

    const auto at = [&line, n] (int index) noexcept
    {
        if (index < 0)
            index += n;
        else if (index >= n)
            index -= n;

        return line[(std::size_t) index];
    };

    const float s0 = at (j - 1), s1 = at (j), s2 = at (j + 1), s3 = at (j + 2);
    const float c1 = (s2 - s0) * 0.5f;
    const float c2 = s0 - 2.5f * s1 + 2.0f * s2 - 0.5f * s3;
    const float c3 = (s3 - s0) * 0.5f + 1.5f * (s1 - s2);
    return ((c3 * t + c2) * t + c1) * t + s1;
}

void Echo::process (const Settings& settings, const float* inLeft, const float* inRight,
                    float* wetLeft, float* wetRight, int numSamples) noexcept
{
    if (left.empty() || numSamples <= 0)
        return;

    const int type = std::clamp (settings.type, 0, 3);
    const double bpm = settings.bpm > 1.0 && std::isfinite (settings.bpm) ? settings.bpm : 120.0;
    double target = settings.delayBeats * 60.0 / bpm * rate;
    const float feedback = std::clamp (finiteOr0 (settings.feedback), 0.0f, 1.0f);
    const float mix = finiteOr0 (settings.mix);

    if (type != previousType)
    {
        // A new character never carries the old tail, and its delay starts at the target.
        previousType = type;
        reset();
    }

    const int n = (int) left.size();
    const bool reversing = type == reverse;
    // A reversed head travels back over twice the delay, so half the ring is the longest window:
    // at 48 kHz 96000 samples, reaching at most 192001 back, still inside the limit of 192008.
    const double longest = reversing ? (double) (n / 2 - 8) : (double) (n - 8);
    target = clampDelay (target, longest);

    if (! (delay > 0.0))
        delay = target;

    const Character& character = characters[type];
    // Share of the remaining distance covered per sample, so about 63 % of a change in delay is
    // done after glideSeconds.
    const double glide = 1.0 - std::exp (-1.0 / (character.glideSeconds * rate));
    const float lowC = onePole (character.lowHz, rate);
    const float highC = onePole (character.highHz, rate);
    const float wowClamped = std::clamp (finiteOr0 (settings.wow), 0.0f, 1.0f);
    const double wowAmount = type == digital ? 0.0 : (type == bucket ? 0.35 * wowClamped : (double) wowClamped);
    const double wowDepth = 0.0035 * rate;
    const double flutterDepth = 0.0006 * rate;
    const double wowStep = character.wowHz / rate;
    const double flutterStep = 6.3 / rate;
    const float drive = character.drive;
    const double furthest = (double) (n - 8);

    for (int i = 0; i < numSamples; ++i)
    {
        delay += (target - delay) * glide;

        float yL, yR;

        if (reversing)
        {
            const double window = std::max (delay, 64.0);
            yL = yR = 0.0f;

            for (int head = 0; head < 2; ++head)
            {
                double u = reversePhase + (head == 0 ? 0.0 : 0.5);
                if (u >= 1.0)
                    u -= 1.0;

                // u rises by 1 / window per sample, so a head falls back 2 samples while the write
                // head advances 1: it plays backwards at normal speed as long as the delay holds
                // still.
                const double distance = clampDelay (1.0 + 2.0 * u * window, furthest);
                double p = (double) write - distance;
                while (p < 0.0)
                    p += n;

                // Triangle fade: a head is silent at u = 0, where it jumps, and the two weights
                // add up to 1, for instance 0.2 and 0.8 at u = 0.1 and 0.6.
                const auto weight = (float) (1.0 - std::abs (2.0 * u - 1.0));
                yL += weight * readCubic (left, p);
                yR += weight * readCubic (right, p);
            }

            reversePhase = std::fmod (reversePhase + 1.0 / window, 1.0);
        }
        else
        {
            double d = delay + wowAmount * (wowDepth * std::sin (twoPi * wowPhase)
                                            + flutterDepth * std::sin (twoPi * flutterPhase));
            d = clampDelay (d, furthest);
            double p = (double) write - d;
            while (p < 0.0)
                p += n;

            yL = readCubic (left, p);
            yR = readCubic (right, p);
        }

        const auto feedbackPath = [&] (float y, float& low, float& low2, float& high, float& filtered) noexcept
        {
            low += (y - low) * lowC;
            float that = low;

            if (character.twoPoles)
            {
                low2 += (low - low2) * lowC;
                that = low2;
            }

            high += (that - high) * highC;
            filtered = that - high;
            const float f = feedback * filtered;

            if (character.hardLimit)
                return std::clamp (f, -2.0f, 2.0f);

            // Dividing by drive restores unity gain for quiet repeats and caps loud ones at 1 /
            // drive, about 0.56 for BUCKET, so the loop stays bounded even at full feedback.
            return softLimit (f * drive) / drive;
        };

        float eL, eR;
        const float fL = feedbackPath (yL, lowLeft, low2Left, highLeft, eL);
        const float fR = feedbackPath (yR, lowRight, low2Right, highRight, eR);

        const float heardL = character.hearsFiltered ? eL : yL;
        const float heardR = character.hearsFiltered ? eR : yR;

        // Ping-pong: the dry sum enters the left line only, each repeat crosses to the other side.
        const float in = (inLeft[i] + inRight[i]) * 0.5f;
        left[(std::size_t) write] = in + fR;
        right[(std::size_t) write] = fL;
        write = write + 1 < n ? write + 1 : 0;

        wowPhase += wowStep;
        wowPhase -= std::floor (wowPhase);
        flutterPhase += flutterStep;
        flutterPhase -= std::floor (flutterPhase);

        // Added on top of what the wet buffers hold, so the caller clears them first.
        wetLeft[i] += heardL * mix;
        wetRight[i] += heardR * mix;
    }

    // Compared this way round, the sum cannot overflow int, and the count stops at n once the
    // whole ring is dirty.
    written = numSamples >= n - written ? n : written + numSamples;
}
}
