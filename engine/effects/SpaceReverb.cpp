#include "engine/effects/SpaceReverb.h"

#include "engine/effects/ExactZeros.h"
#include "engine/params/ParamTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vesk::tolvane
{
namespace
{
    constexpr double reverbTwoPi = 6.283185307179586;

    // The compiler's own vectors: every operation works lane by lane with the rounding of the scalar one.
    using Double2 = double __attribute__ ((vector_size (16)));
    using Float2 = float __attribute__ ((vector_size (8)));
    using Float4 = float __attribute__ ((vector_size (16)));
    using Int2 = int __attribute__ ((vector_size (8)));
    using Int4 = int __attribute__ ((vector_size (16)));
    using Bits2 = std::uint64_t __attribute__ ((vector_size (16)));

    float onePoleCoefficient (double hz, double rate) noexcept
    {
        return (float) (1.0 - std::exp (-reverbTwoPi * hz / rate));
    }

    int roundedLength (double samples) noexcept
    {
        return std::max (1, (int) std::round (samples));
    }

    // The lanes of a row of line gains whose rounding could go either way take std::exp itself.
    [[gnu::noinline]] void takeLibraryWhereUnsure (const double* exponents, float* gains,
                                                   const Double2* unsure) noexcept
    {
        for (int lane = 0; lane < 8; ++lane)
            if (unsure[lane / 2][lane % 2] != 0.0)
                gains[lane] = (float) std::exp (exponents[lane]);
    }

    // x modulo 1, exactly as std::fmod (x, 1.0), without the call for the phases that step over 1 now and then.
    double wrapReverbPhase (double x) noexcept
    {
        if (x >= 0.0 && x < 1.0)
            return x;

        if (x >= 1.0 && x < 2.0)
            return x - 1.0;

        return std::fmod (x, 1.0);
    }
}

SpaceReverb::Params SpaceReverb::Params::from (const ParamValues& values) noexcept
{
    Params params;
    params.type = std::clamp (wholeNumberOf (values[param::spaceType]), 0, 5);
    params.size = values[param::spaceSize];
    params.decay = values[param::spaceDecay];
    params.mix = values[param::spaceMix];
    return params;
}

void SpaceReverb::prepare (double newSampleRate, int)
{
    // Every length and coefficient divides by the rate: one that is not above 0 keeps the rate it has.
    if (std::isfinite (newSampleRate) && newSampleRate > 0.0)
        sampleRate = newSampleRate;

    const double r = sampleRate;

    // Freshly zeroed buffers: nothing for the reset below to clear.
    written = 0;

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

    sizeCoefficient = onePoleCoefficient (2.0, r);
    springLowCoefficient = onePoleCoefficient (4200.0, r);
    springHighCoefficient = onePoleCoefficient (180.0, r);
    shimmerCoefficient = onePoleCoefficient (300.0, r);

    reset();
}

void SpaceReverb::reset() noexcept
{
    const auto clearStart = [this] (std::vector<float>& buffer) noexcept
    {
        std::fill_n (buffer.begin(), std::min ((size_t) written, buffer.size()), 0.0f);
    };

    clearStart (preDelay);
    for (auto& diffuser : diffusers)
        clearStart (diffuser);
    for (auto& line : lines)
        clearStart (line);
    clearStart (shimmerBuffer);
    written = 0;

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

    // Every buffer was zeroed up to where its head ever reached.
    quietRun = longestBuffer();
}

int SpaceReverb::longestBuffer() const noexcept
{
    std::size_t longest = std::max (preDelay.size(), shimmerBuffer.size());

    for (const auto& line : lines)
        longest = std::max (longest, line.size());

    for (const auto& diffuser : diffusers)
        longest = std::max (longest, diffuser.size());

    return (int) longest;
}

bool SpaceReverb::isAtRest() const noexcept
{
    return quietRun >= longestBuffer()
           && holdsOnlyZeros (damping.data(), numLines)
           && holdsOnlyZeros (springIn.data(), numSpringStages)
           && holdsOnlyZeros (springOut.data(), numSpringStages)
           && holdsOnlyZeros (&springLow, 1) && holdsOnlyZeros (&springHigh, 1)
           && holdsOnlyZeros (&feed, 1) && holdsOnlyZeros (&shimmerHigh, 1) && holdsOnlyZeros (&shimmer, 1);
}

void SpaceReverb::noteQuietWrites (int n, bool silentInput, bool isShimmer) noexcept
{
    if (! silentInput)
    {
        quietRun = 0;
        return;
    }

    const int longest = longestBuffer();
    int run = longest;

    const auto note = [n, &run, this] (const float* ring, int length, int head) noexcept
    {
        const int zeros = zerosBeforeHead (ring, length, head, n);

        if (zeros < length) // a ring of nothing but zeros holds its claim whatever the run
            run = std::min (run, zeros == n ? std::min (quietRun + n, longestBuffer()) : zeros);
    };

    note (preDelay.data(), (int) preDelay.size(), preDelayWrite);

    for (size_t i = 0; i < diffusers.size(); ++i)
        note (diffusers[i].data(), diffuserLength[i], diffuserIndex[i]);

    for (size_t i = 0; i < lines.size(); ++i)
        note (lines[i].data(), (int) lines[i].size(), lineWrite[i]);

    // Outside SHIMMER nothing writes the shimmer's buffer, which the switch of character cleared.
    if (isShimmer)
        note (shimmerBuffer.data(), (int) shimmerBuffer.size(), shimmerWrite);

    quietRun = run;
}

void SpaceReverb::advanceAtRest (int n, bool isShimmer, float sizeTarget, float sizeGlide,
                                 double modulationStep, double shimmerStep, float mix, float* outL,
                                 float* outR) noexcept
{
    // A zero input into buffers and memories of zeros writes zeros back (a tap, a damping filter, a diffuser,
    // an all-pass, the Hadamard mix and the injection of a zero all give +0.0f, whatever sign the input's zero
    // had), and the wet signal is +0.0f: what moves is what never hears the network.
    for (int t = 0; t < n; ++t)
    {
        size += (sizeTarget - size) * sizeGlide;
        modPhase += modulationStep;
        if (modPhase >= 1.0)
            modPhase -= 1.0;
    }

    if (isShimmer)
    {
        for (int t = 0; t < n; ++t)
            shimmerPhase = wrapReverbPhase (shimmerPhase + shimmerStep);

        shimmerWrite = (int) (((std::int64_t) shimmerWrite + n) % (std::int64_t) shimmerBuffer.size());
    }

    const auto advanced = [n] (int head, std::size_t length) noexcept
    {
        return (int) (((std::int64_t) head + n) % (std::int64_t) length);
    };

    preDelayWrite = advanced (preDelayWrite, preDelay.size());

    for (size_t i = 0; i < diffusers.size(); ++i)
        diffuserIndex[i] = advanced (diffuserIndex[i], (std::size_t) diffuserLength[i]);

    for (size_t i = 0; i < lines.size(); ++i)
        lineWrite[i] = advanced (lineWrite[i], lines[i].size());

    const float silentWet = 0.0f * mix;

    for (int t = 0; t < n; ++t)
    {
        outL[t] += silentWet;
        outR[t] += silentWet;
    }

    const int longest = longestBuffer();
    written = n >= longest - written ? longest : written + n;
}

void SpaceReverb::lineGains (const double* exponents, float* gains, int rows) noexcept
{
    // The first row takes std::exp. The exponents of a line drift slowly, so every later one is the first
    // one's result times exp (h), h the step from the first exponent, by its series to the third power: the
    // exact value to within 2^-44 as long as |h| stays within 2^-10. std::exp is within one unit of the last
    // double place (2^-52), so both round to the same float unless the exact value lies within about 2^-43
    // of the middle between two floats; a lane within 2^-36 of it, or whose h is too large, takes std::exp
    // itself. That happens about once in ten thousand lanes.
    constexpr int pairs = numLines / 2;

    constexpr double largestStep = 0x1p-10;
    constexpr std::uint64_t exponentBits = 0x7ff0000000000000ull;
    constexpr std::uint64_t magnitudeBits = 0x7fffffffffffffffull;
    constexpr double halfFloatPlace = 0x1p-24; // half a float's last place, per unit of 2^exponent
    constexpr double doubtful = 0x1p-36;       // 2^16 units of a double's last place, likewise
    constexpr double smallestNormalFloat = 0x1p-126;
    constexpr double largestPowerOfTwoFloat = 0x1p127;

    const auto magnitude = [] (Double2 v) noexcept { return (Double2) ((Bits2) v & magnitudeBits); };

    if (rows <= 0)
        return;

    Double2 anchor[pairs], anchorResult[pairs];
    std::memcpy (anchor, exponents, sizeof (anchor));

    for (int lane = 0; lane < numLines; ++lane)
    {
        const double result = std::exp (exponents[lane]);
        anchorResult[lane / 2][lane % 2] = result;
        gains[lane] = (float) result;
    }

    for (int row = 1; row < rows; ++row)
    {
        const double* const x = exponents + row * numLines;
        float* const gain = gains + row * numLines;
        Double2 step[pairs];
        Float2 rounded[pairs];
        Double2 unsure[pairs];
        std::memcpy (step, x, sizeof (step));

        for (int j = 0; j < pairs; ++j)
        {
            const Double2 h = step[j] - anchor[j];
            const Double2 y = anchorResult[j] * (1.0 + h * (1.0 + h * (0.5 + h * (1.0 / 6.0))));
            const Double2 power = (Double2) ((Bits2) y & exponentBits);

            rounded[j] = __builtin_convertvector (y, Float2);
            const Double2 off = magnitude (y - __builtin_convertvector (rounded[j], Double2));
            const Double2 distance = magnitude (off - power * halfFloatPlace);

            // Sure only with room on every count: a step not too large, a result not too near the middle and
            // among the normal floats (whose spacing the check above assumes). A result that is not a number
            // makes the range's margin not a number, and the lesser of two margins keeps the second one's.
            const auto lesser = [] (Double2 a, Double2 b) noexcept { return a < b ? a : b; };
            const Double2 rangeMargin = lesser (y - smallestNormalFloat, largestPowerOfTwoFloat - y);
            const Double2 margin = magnitude (h) <= largestStep ? lesser (distance - power * doubtful, rangeMargin)
                                                                : -1.0;
            unsure[j] = margin >= 0.0 ? 0.0 : 1.0;
        }

        std::memcpy (gain, rounded, sizeof (rounded));

        const Double2 anyUnsure = (unsure[0] + unsure[1]) + (unsure[2] + unsure[3]);
        if (__builtin_expect (anyUnsure[0] + anyUnsure[1] != 0.0, 0))
            takeLibraryWhereUnsure (x, gain, unsure);
    }
}

void SpaceReverb::process (const Params& params, const StereoBlock& block) noexcept
{
    const float* const inL = block.inLeft;
    const float* const inR = block.inRight;
    float* const outL = block.outLeft;
    float* const outR = block.outRight;
    const int n = block.numSamples;

    struct Shape
    {
        double base, range;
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

    const float damp = 1.0f - 0.85f * std::clamp (0.45f * shape.darkness, 0.0f, 1.0f);
    const float c = shape.diffusion;
    const double depth = shape.modulationDepth;

    const int preDelayLength = (int) preDelay.size();
    const int preDelaySamples = std::max (0, std::min ((int) (0.012 * sampleRate), preDelayLength - 2));

    const double shimmerWindow = 0.045 * sampleRate;
    const double shimmerStep = 1.0 / shimmerWindow;
    const int shimmerLength = (int) shimmerBuffer.size();
    const double modulationStep = (isCloud ? 0.17 : 0.31) / sampleRate;

    // 10^(-3 D / (rate x T)) written as one exponential: every line loses 60 dB in T seconds.
    const double lossPerSample = -3.0 * std::log (10.0) / (sampleRate * (double) decaySeconds);
    const float inverseRootEight = 0.353553390593273762f;

    const bool silentInput = holdsOnlyZeros (inL, n) && holdsOnlyZeros (inR, n);

    if (skipsSilence && silentInput && isAtRest())
    {
        advanceAtRest (n, isShimmer, sizeTarget, sizeCoefficient, modulationStep, shimmerStep, mix, outL, outR);
        return;
    }

    // The eight lines run as lanes of the compiler's vectors, two doubles or four floats at a time; every
    // lane does the arithmetic of its line in the same order as one line alone would.
    constexpr int pairs = numLines / 2;
    std::array<Double2, pairs> lineMsPair, swingPair, longestPair, lengthPair, writePair;
    std::array<float*, numLines> line;
    std::array<int, numLines> length;

    for (int i = 0; i < numLines; ++i)
    {
        const int j = i / 2, lane = i % 2;
        line[(size_t) i] = lines[(size_t) i].data();
        length[(size_t) i] = (int) lines[(size_t) i].size();
        lineMsPair[(size_t) j][lane] = lineMs[(size_t) i];
        longestPair[(size_t) j][lane] = (double) (length[(size_t) i] - 4);
        lengthPair[(size_t) j][lane] = (double) length[(size_t) i];
        writePair[(size_t) j][lane] = (double) lineWrite[(size_t) i];

        // How far the line swings per unit of its sine. CLOUD moves every line, the odd ones with the first
        // sine and the even ones with the second; the others move line 0 with the first and line 5 with the
        // second. A line that does not move adds 0 times a sine, which leaves its delay as it is.
        double swing = 0.0;
        if (isCloud)
            swing = (0.6 + 0.08 * (double) i) * depth;
        else if (i == 0 || i == 5)
            swing = depth;
        swingPair[(size_t) j][lane] = swing;
    }

    Float4 lowPassLow, lowPassHigh;
    std::memcpy (&lowPassLow, damping.data(), sizeof (lowPassLow));
    std::memcpy (&lowPassHigh, damping.data() + 4, sizeof (lowPassHigh));

    std::array<float*, numDiffusers> diffuser;
    for (size_t i = 0; i < diffusers.size(); ++i)
        diffuser[i] = diffusers[i].data();
    auto diffuserAt = diffuserIndex;

    float* const preDelayLine = preDelay.data();
    int preDelayAt = preDelayWrite;
    int preDelayRead = (preDelayWrite - preDelaySamples + preDelayLength) % preDelayLength;

    // Everything that does not hear the network (the size glide, the oscillator, the read positions and
    // gains of the lines, where the shimmer heads read, SPRING's all-passes on the input) is worked out a
    // block ahead, so the libm calls run together and the network's loop keeps its state in registers.
    constexpr int blockLength = 64;
    constexpr int blockLines = blockLength * numLines;
    std::array<float, blockLength> input;
    std::array<int, blockLines> readAt, readNext, writeAt;
    std::array<float, blockLines> readFraction;
    std::array<double, blockLines> exponent;
    std::array<float, blockLines> gain;

    struct ShimmerRead
    {
        int write, at[2], next[2];
        float fraction[2], weight[2];
    };
    std::array<ShimmerRead, blockLength> shimmerReads;
    float* const shimmerLine = shimmerBuffer.data();

    firstSine.setStep (reverbTwoPi * modulationStep);
    secondSine.setStep (reverbTwoPi * modulationStep * 1.53);
    bool restartSines = false;

    for (int start = 0; start < n; start += blockLength)
    {
        const int m = std::min (blockLength, n - start);

        for (int t = 0; t < m; ++t)
        {
            size += (sizeTarget - size) * sizeCoefficient;
            const double scale = std::min (shape.base + (double) size * shape.range, largestScale);
            const double samplesPerMs = scale * sampleRate / 1000.0;

            // The two sines run as recurrences from the library's values at the block's start and wherever
            // the phase wraps (the second's angle jumps there, as 1.53 turns do not end where they began).
            if (t == 0 || restartSines)
            {
                firstSine.start (reverbTwoPi * modPhase);
                secondSine.start (reverbTwoPi * modPhase * 1.53 + 1.1);
                restartSines = false;
            }

            const double s1 = firstSine.value();
            const double s2 = secondSine.value();
            firstSine.advance();
            secondSine.advance();
            modPhase += modulationStep;
            if (modPhase >= 1.0)
            {
                modPhase -= 1.0;
                restartSines = true;
            }

            const Double2 sines = isCloud ? Double2 { s2, s1 } : Double2 { s1, s2 }; // even line, odd line
            const int row = t * numLines;

            for (int j = 0; j < pairs; ++j)
            {
                Double2 delay = lineMsPair[(size_t) j] * samplesPerMs + swingPair[(size_t) j] * sines;
                delay = delay < 2.0 ? 2.0 : (longestPair[(size_t) j] < delay ? longestPair[(size_t) j] : delay);

                Double2 position = writePair[(size_t) j] - delay;
                position = position < 0.0 ? position + lengthPair[(size_t) j] : position;

                const Int2 at = __builtin_convertvector (position, Int2);
                const Double2 whole = __builtin_convertvector (at, Double2);
                const Float2 fraction = __builtin_convertvector (position - whole, Float2);
                const Double2 after = whole + 1.0;
                const Int2 next = __builtin_convertvector (after < lengthPair[(size_t) j] ? after : 0.0, Int2);
                const Double2 power = lossPerSample * delay;
                const Int2 write = __builtin_convertvector (writePair[(size_t) j], Int2);

                std::memcpy (writeAt.data() + row + 2 * j, &write, sizeof (write));
                std::memcpy (readAt.data() + row + 2 * j, &at, sizeof (at));
                std::memcpy (readNext.data() + row + 2 * j, &next, sizeof (next));
                std::memcpy (readFraction.data() + row + 2 * j, &fraction, sizeof (fraction));
                std::memcpy (exponent.data() + row + 2 * j, &power, sizeof (power));

                const Double2 advanced = writePair[(size_t) j] + 1.0;
                writePair[(size_t) j] = advanced < lengthPair[(size_t) j] ? advanced : 0.0;
            }
        }

        lineGains (exponent.data(), gain.data(), m);

        if (isShimmer)
        {
            for (int t = 0; t < m; ++t)
            {
                auto& read = shimmerReads[(size_t) t];
                read.write = shimmerWrite;

                // Two heads whose distance shrinks by one sample per sample read the feed at twice its speed,
                // crossfaded in triangles: an octave up.
                const double phases[2] { shimmerPhase, wrapReverbPhase (shimmerPhase + 0.5) };
                for (int head = 0; head < 2; ++head)
                {
                    const double phase = phases[head];
                    double position = (double) shimmerWrite - ((1.0 - phase) * shimmerWindow + 2.0);
                    while (position < 0.0)
                        position += (double) shimmerLength;

                    const int at = (int) position;
                    read.at[head] = at;
                    read.next[head] = at + 1 < shimmerLength ? at + 1 : 0;
                    read.fraction[head] = (float) (position - (double) at);
                    read.weight[head] = (float) (1.0 - std::abs (2.0 * phase - 1.0));
                }

                shimmerWrite = shimmerWrite + 1 < shimmerLength ? shimmerWrite + 1 : 0;
                shimmerPhase = wrapReverbPhase (shimmerPhase + shimmerStep);
            }
        }

        for (int t = 0; t < m; ++t)
        {
            const float left = inL != nullptr ? inL[start + t] : 0.0f;
            const float right = inR != nullptr ? inR[start + t] : 0.0f;
            input[(size_t) t] = (left + right) * 0.5f;
        }

        if (isSpring)
        {
            // Four stages at a time as the lanes of a vector, each lane a sample behind the one before it,
            // so that the four recursions run side by side; a lane with no sample at a step keeps its state.
            constexpr int group = 4;
            static_assert (numSpringStages % group == 0);
            const Int4 lag { 0, 1, 2, 3 };

            for (size_t first = 0; first < springIn.size(); first += group)
            {
                Float4 in1, out1, out { 0.0f, 0.0f, 0.0f, 0.0f };
                std::memcpy (&in1, springIn.data() + first, sizeof (in1));
                std::memcpy (&out1, springOut.data() + first, sizeof (out1));

                for (int step = 0; step < m + group - 1; ++step)
                {
                    const Int4 at = step - lag;
                    const Int4 hasSample = (at >= 0) & (at < m);
                    const float entering = step < m ? input[(size_t) step] : 0.0f;
                    const Float4 in = __builtin_shufflevector (out, Float4 { entering, 0.0f, 0.0f, 0.0f }, 4, 0, 1, 2);
                    out = -0.62f * in + in1 + 0.62f * out1;
                    in1 = hasSample ? in : in1;
                    out1 = hasSample ? out : out1;

                    if (step >= group - 1)
                        input[(size_t) (step - group + 1)] = out[group - 1];
                }

                std::memcpy (springIn.data() + first, &in1, sizeof (in1));
                std::memcpy (springOut.data() + first, &out1, sizeof (out1));
            }
        }

        for (int t = 0; t < m; ++t)
        {
            const int sample = start + t;
            float sig = input[(size_t) t];

            shimmer = 0.0f;

            if (isShimmer)
            {
                const auto& read = shimmerReads[(size_t) t];
                shimmerLine[read.write] = feed;

                float octave = 0.0f;
                for (int head = 0; head < 2; ++head)
                {
                    const float here = shimmerLine[read.at[head]];
                    octave += read.weight[head] * (here + (shimmerLine[read.next[head]] - here) * read.fraction[head]);
                }

                shimmerHigh += (octave - shimmerHigh) * shimmerCoefficient;
                shimmer = octave - shimmerHigh;

                const float v = std::clamp (2.0f * shimmer, -3.0f, 3.0f);
                sig += v * (27.0f + v * v) / (27.0f + 9.0f * v * v);
            }

            preDelayLine[preDelayAt] = sig;
            sig = preDelayLine[preDelayRead];
            preDelayAt = preDelayAt + 1 < preDelayLength ? preDelayAt + 1 : 0;
            preDelayRead = preDelayRead + 1 < preDelayLength ? preDelayRead + 1 : 0;

            for (size_t i = 0; i < numDiffusers; ++i)
            {
                float& stored = diffuser[i][diffuserAt[i]];
                const float y = stored - c * sig;
                stored = sig + c * y;
                diffuserAt[i] = diffuserAt[i] + 1 < diffuserLength[i] ? diffuserAt[i] + 1 : 0;
                sig = y;
            }

            const float diffused = sig;

            const int row = t * numLines;
            const int* const at = readAt.data() + row;
            const int* const next = readNext.data() + row;

            const Float4 hereLow { line[0][at[0]], line[1][at[1]], line[2][at[2]], line[3][at[3]] };
            const Float4 hereHigh { line[4][at[4]], line[5][at[5]], line[6][at[6]], line[7][at[7]] };
            const Float4 nextLow { line[0][next[0]], line[1][next[1]], line[2][next[2]], line[3][next[3]] };
            const Float4 nextHigh { line[4][next[4]], line[5][next[5]], line[6][next[6]], line[7][next[7]] };

            Float4 fractionLow, fractionHigh, gainLow, gainHigh;
            std::memcpy (&fractionLow, readFraction.data() + row, sizeof (fractionLow));
            std::memcpy (&fractionHigh, readFraction.data() + row + 4, sizeof (fractionHigh));
            std::memcpy (&gainLow, gain.data() + row, sizeof (gainLow));
            std::memcpy (&gainHigh, gain.data() + row + 4, sizeof (gainHigh));

            const Float4 tapLow = hereLow + (nextLow - hereLow) * fractionLow;
            const Float4 tapHigh = hereHigh + (nextHigh - hereHigh) * fractionHigh;
            lowPassLow += (tapLow - lowPassLow) * damp;
            lowPassHigh += (tapHigh - lowPassHigh) * damp;
            const Float4 vLow = lowPassLow * gainLow;
            const Float4 vHigh = lowPassHigh * gainHigh;

            // Eight-point Hadamard transform in Sylvester order, in three butterfly stages: the pairs (0, 1),
            // (2, 3), (4, 5), (6, 7), then (0, 2), (1, 3), (4, 6), (5, 7), then (0, 4), (1, 5), (2, 6), (3, 7).
            const auto pairsThenQuarters = [] (Float4 x) noexcept
            {
                const Float4 evens = __builtin_shufflevector (x, x, 0, 0, 2, 2);
                const Float4 odds = __builtin_shufflevector (x, x, 1, 1, 3, 3);
                const Float4 halves = __builtin_shufflevector (evens + odds, evens - odds, 0, 5, 2, 7);
                const Float4 lowPair = __builtin_shufflevector (halves, halves, 0, 1, 0, 1);
                const Float4 highPair = __builtin_shufflevector (halves, halves, 2, 3, 2, 3);
                return __builtin_shufflevector (lowPair + highPair, lowPair - highPair, 0, 1, 6, 7);
            };

            const Float4 quarterLow = pairsThenQuarters (vLow);
            const Float4 quarterHigh = pairsThenQuarters (vHigh);
            const Float4 hLow = quarterLow + quarterHigh;
            const Float4 hHigh = quarterLow - quarterHigh;

            const float injected = 0.35f * diffused;
            const Float4 injection { injected, -injected, injected, -injected };
            const Float4 writtenLow = hLow * inverseRootEight + injection;
            const Float4 writtenHigh = hHigh * inverseRootEight + injection;

            const int* const write = writeAt.data() + row;
            for (int i = 0; i < pairs; ++i)
            {
                line[(size_t) i][write[i]] = writtenLow[i];
                line[(size_t) i + 4][write[i + 4]] = writtenHigh[i];
            }

            float wetL = 0.3f * (vLow[0] + vLow[2] + vHigh[0] + vHigh[2]);
            float wetR = 0.3f * (vLow[1] + vLow[3] + vHigh[1] + vHigh[3]);

            if (isSpring)
            {
                const float mono = (wetL + wetR) * 0.5f;
                springLow += (mono - springLow) * springLowCoefficient;
                springHigh += (springLow - springHigh) * springHighCoefficient;
                const float mid = 1.4f * (springLow - springHigh);
                const float side = 0.25f * (wetL - wetR);
                wetL = mid + side;
                wetR = mid - side;
                feed = mid;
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

            outL[sample] += wetL * mix;
            outR[sample] += wetR * mix;
        }
    }

    for (int i = 0; i < numLines; ++i)
        lineWrite[(size_t) i] = (int) writePair[(size_t) i / 2][i % 2];
    std::memcpy (damping.data(), &lowPassLow, sizeof (lowPassLow));
    std::memcpy (damping.data() + 4, &lowPassHigh, sizeof (lowPassHigh));
    diffuserIndex = diffuserAt;
    preDelayWrite = preDelayAt;

    // The written part of every buffer never exceeds the longest of them.
    const int longest = longestBuffer();
    written = n >= longest - written ? longest : written + n;

    noteQuietWrites (n, silentInput, isShimmer);
}
}
