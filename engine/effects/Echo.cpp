#include "engine/effects/Echo.h"

#include "engine/effects/ExactZeros.h"
#include "engine/params/ParamTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace vesk::tolvane
{
namespace
{
    constexpr double echoTwoPi = 6.283185307179586;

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

    // The compiler's own vectors: every operation works lane by lane with the rounding of the scalar one.
    using Float4 = float __attribute__ ((vector_size (16)));

    inline Float4 softLimit (Float4 v) noexcept
    {
        v = v < -3.0f ? -3.0f : v;
        v = 3.0f < v ? 3.0f : v;
        return v * (27.0f + v * v) / (27.0f + 9.0f * v * v);
    }

    // x - floor (x), without the call for a phase that steps over 1 now and then.
    inline double wrapPhase (double x) noexcept
    {
        if (x > 0.0 && x < 1.0)
            return x;

        if (x == 0.0)
            return 0.0;

        if (x >= 1.0 && x < 2.0)
            return x - 1.0;

        return x - std::floor (x);
    }

    // std::fmod (x, 1.0), likewise.
    inline double wrapEchoPhase (double x) noexcept
    {
        if (x >= 0.0 && x < 1.0)
            return x;

        if (x >= 1.0 && x < 2.0)
            return x - 1.0;

        return std::fmod (x, 1.0);
    }

    // Four-point cubic (Catmull-Rom) reads of both lines at one or two positions, in the lanes left and
    // right at the first, then left and right at the second (the first again when there is one). Away from
    // the ends of the lines the four points of a read are one load.
    template <int heads>
    inline Float4 readCubic (const float* lineLeft, const float* lineRight, int n, double first,
                             double second = 0.0) noexcept
    {
        const double positions[2] = { first, second };
        Float4 rows[4];
        Float4 t;

        for (int head = 0; head < heads; ++head)
        {
            int j = (int) positions[head];
            const float fraction = (float) (positions[head] - (double) j);
            t[2 * head] = t[2 * head + 1] = fraction;

            if (j >= n)
                j -= n;

            if (j >= 1 && j + 2 < n)
            {
                std::memcpy (&rows[2 * head], lineLeft + j - 1, sizeof (Float4));
                std::memcpy (&rows[2 * head + 1], lineRight + j - 1, sizeof (Float4));
                continue;
            }

            float pointsLeft[4], pointsRight[4];
            for (int k = 0; k < 4; ++k)
            {
                int index = j - 1 + k;
                if (index < 0)
                    index += n;
                else if (index >= n)
                    index -= n;

                pointsLeft[k] = lineLeft[index];
                pointsRight[k] = lineRight[index];
            }

            std::memcpy (&rows[2 * head], pointsLeft, sizeof (Float4));
            std::memcpy (&rows[2 * head + 1], pointsRight, sizeof (Float4));
        }

        if constexpr (heads == 1)
        {
            rows[2] = rows[0];
            rows[3] = rows[1];
            t[2] = t[3] = t[0];
        }

        // Transposed: s0 holds the first point of every read, and so on.
        const Float4 lowHalves01 = __builtin_shufflevector (rows[0], rows[1], 0, 4, 1, 5);
        const Float4 highHalves01 = __builtin_shufflevector (rows[0], rows[1], 2, 6, 3, 7);
        const Float4 lowHalves23 = __builtin_shufflevector (rows[2], rows[3], 0, 4, 1, 5);
        const Float4 highHalves23 = __builtin_shufflevector (rows[2], rows[3], 2, 6, 3, 7);
        const Float4 s0 = __builtin_shufflevector (lowHalves01, lowHalves23, 0, 1, 4, 5);
        const Float4 s1 = __builtin_shufflevector (lowHalves01, lowHalves23, 2, 3, 6, 7);
        const Float4 s2 = __builtin_shufflevector (highHalves01, highHalves23, 0, 1, 4, 5);
        const Float4 s3 = __builtin_shufflevector (highHalves01, highHalves23, 2, 3, 6, 7);

        const Float4 c1 = (s2 - s0) * 0.5f;
        const Float4 c2 = s0 - 2.5f * s1 + 2.0f * s2 - 0.5f * s3;
        const Float4 c3 = (s3 - s0) * 0.5f + 1.5f * (s1 - s2);
        return ((c3 * t + c2) * t + c1) * t + s1;
    }

    inline float onePole (float hz, double rate) noexcept
    {
        return (float) (1.0 - std::exp (-echoTwoPi * hz / rate));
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
    delay = 0.0;
    wowPhase = flutterPhase = 0.0;
    lowLeft = lowRight = low2Left = low2Right = highLeft = highRight = 0.0f;
    reversePhase = 0.0;

    // Both lines were zeroed up to where the head ever reached.
    quietRun = (int) left.size();
}

bool Echo::isAtRest() const noexcept
{
    const float memories[] { lowLeft, lowRight, low2Left, low2Right, highLeft, highRight };
    return quietRun >= (int) left.size() && holdsOnlyZeros (memories, 6);
}

void Echo::noteQuietWrites (int numSamples, bool silentInput) noexcept
{
    const int n = (int) left.size();

    if (! silentInput)
    {
        quietRun = 0;
        return;
    }

    const int zeros = std::min (zerosBeforeHead (left.data(), n, write, numSamples),
                                zerosBeforeHead (right.data(), n, write, numSamples));

    if (zeros >= n)
        quietRun = n;
    else
        quietRun = zeros == numSamples ? std::min (quietRun + numSamples, n) : zeros;
}

void Echo::process (const Settings& settings, const StereoBlock& block) noexcept
{
    const float* const inLeft = block.inLeft;
    const float* const inRight = block.inRight;
    float* const wetLeft = block.outLeft;
    float* const wetRight = block.outRight;
    const int numSamples = block.numSamples;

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
    const double longest = reversing ? (double) (n / 2 - 8) : (double) (n - 8);
    target = clampDelay (target, longest);

    if (! (delay > 0.0))
        delay = target;

    const Character& character = characters[type];
    const double glide = 1.0 - std::exp (-1.0 / (character.glideSeconds * rate));
    const double wowStep = character.wowHz / rate;
    const double flutterStep = 6.3 / rate;
    const bool silentInput = holdsOnlyZeros (inLeft, numSamples) && holdsOnlyZeros (inRight, numSamples);

    // Zeros read from lines of zeros pass the filters and the limiter as +0.0f and write +0.0f back (a
    // feedback of -0.0f would write -0.0f: that one takes the full run), and the wet signal gains +0.0f
    // times the mix: only the head, the glide and the phases move.
    if (skipsSilence && silentInput && ! std::signbit (feedback) && isAtRest())
    {
        double window = -1.0, windowStep = 0.0;

        for (int i = 0; i < numSamples; ++i)
        {
            delay += (target - delay) * glide;

            if (reversing)
            {
                const double newWindow = std::max (delay, 64.0);
                if (newWindow != window)
                {
                    window = newWindow;
                    windowStep = 1.0 / window;
                }

                reversePhase = wrapEchoPhase (reversePhase + windowStep);
            }

            wowPhase = wrapPhase (wowPhase + wowStep);
            flutterPhase = wrapPhase (flutterPhase + flutterStep);
        }

        const float silentWet = 0.0f * mix;

        for (int i = 0; i < numSamples; ++i)
        {
            wetLeft[i] += silentWet;
            wetRight[i] += silentWet;
        }

        write = (int) (((long long) write + numSamples) % n);
        written = numSamples >= n - written ? n : written + numSamples;
        return;
    }

    const float lowC = onePole (character.lowHz, rate);
    const float highC = onePole (character.highHz, rate);
    const float wowClamped = std::clamp (finiteOr0 (settings.wow), 0.0f, 1.0f);
    const double wowAmount = type == digital ? 0.0 : (type == bucket ? 0.35 * wowClamped : (double) wowClamped);
    const double wowDepth = 0.0035 * rate;
    const double flutterDepth = 0.0006 * rate;
    const float drive = character.drive;
    const double furthest = (double) (n - 8);

    // Without wow the swing adds 0 times two sines to the delay, which leaves it as it is: the sines are
    // skipped, the phases still move.
    const bool wobbles = wowAmount != 0.0;

    float* const lineLeft = left.data();
    float* const lineRight = right.data();

    // The two channels of the feedback path run as the first two lanes of one vector, lane by lane as
    // each channel alone would.
    Float4 low { lowLeft, lowRight, 0.0f, 0.0f };
    Float4 low2 { low2Left, low2Right, 0.0f, 0.0f };
    Float4 high { highLeft, highRight, 0.0f, 0.0f };

    double window = -1.0, windowStep = 0.0; // 1 / window, worked out again only when the window moves

    // The wow and flutter hear nothing but their phases, so their swings are worked out a block ahead: the
    // sines then run back to back instead of inside the loop that reads and writes the lines.
    constexpr int blockLength = 64;
    std::array<double, blockLength> swing;

    for (int start = 0; start < numSamples; start += blockLength)
    {
        const int m = std::min (blockLength, numSamples - start);

        for (int k = 0; k < m; ++k)
        {
            if (wobbles && ! reversing)
                swing[(size_t) k] = wowAmount * (wowDepth * std::sin (echoTwoPi * wowPhase)
                                                 + flutterDepth * std::sin (echoTwoPi * flutterPhase));

            wowPhase = wrapPhase (wowPhase + wowStep);
            flutterPhase = wrapPhase (flutterPhase + flutterStep);
        }

        for (int k = 0; k < m; ++k)
        {
            const int i = start + k;
            delay += (target - delay) * glide;

            float yL, yR;

            if (reversing)
            {
                const double newWindow = std::max (delay, 64.0);
                if (newWindow != window)
                {
                    window = newWindow;
                    windowStep = 1.0 / window;
                }

                double u[2] = { reversePhase, reversePhase + 0.5 };
                if (u[1] >= 1.0)
                    u[1] -= 1.0;

                double position[2];
                float weight[2];
                for (int head = 0; head < 2; ++head)
                {
                    const double distance = clampDelay (1.0 + 2.0 * u[head] * window, furthest);
                    double p = (double) write - distance;
                    while (p < 0.0)
                        p += n;

                    position[head] = p;
                    weight[head] = (float) (1.0 - std::abs (2.0 * u[head] - 1.0));
                }

                // Lanes: left and right at the first head, left and right at the second.
                const Float4 read = readCubic<2> (lineLeft, lineRight, n, position[0], position[1]);
                yL = 0.0f + weight[0] * read[0];
                yR = 0.0f + weight[0] * read[1];
                yL += weight[1] * read[2];
                yR += weight[1] * read[3];

                reversePhase = wrapEchoPhase (reversePhase + windowStep);
            }
            else
            {
                double d = delay;
                if (wobbles)
                    d += swing[(size_t) k];

                d = clampDelay (d, furthest);
                double p = (double) write - d;
                while (p < 0.0)
                    p += n;

                const Float4 read = readCubic<1> (lineLeft, lineRight, n, p);
                yL = read[0];
                yR = read[1];
            }

            const Float4 y { yL, yR, 0.0f, 0.0f };
            low += (y - low) * lowC;
            Float4 that = low;

            if (character.twoPoles)
            {
                low2 += (low - low2) * lowC;
                that = low2;
            }

            high += (that - high) * highC;
            const Float4 filtered = that - high;
            Float4 f = feedback * filtered;

            if (character.hardLimit)
            {
                f = f < -2.0f ? -2.0f : f;
                f = 2.0f < f ? 2.0f : f;
            }
            else
            {
                f = softLimit (f * drive) / drive;
            }

            const float heardL = character.hearsFiltered ? filtered[0] : yL;
            const float heardR = character.hearsFiltered ? filtered[1] : yR;

            // Ping-pong: the dry sum enters the left line only, each repeat crosses to the other side.
            const float in = (inLeft[i] + inRight[i]) * 0.5f;
            lineLeft[write] = in + f[1];
            lineRight[write] = f[0];
            write = write + 1 < n ? write + 1 : 0;

            wetLeft[i] += heardL * mix;
            wetRight[i] += heardR * mix;
        }
    }

    lowLeft = low[0];
    lowRight = low[1];
    low2Left = low2[0];
    low2Right = low2[1];
    highLeft = high[0];
    highRight = high[1];

    written = numSamples >= n - written ? n : written + numSamples;

    noteQuietWrites (numSamples, silentInput);
}
}
