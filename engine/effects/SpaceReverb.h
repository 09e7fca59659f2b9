// SPACE: a reverb of eight delay lines behind a fixed pre-delay and four diffusers, in six characters.
#pragma once

#include "engine/effects/EffectUnit.h"
#include "engine/effects/SineRecurrence.h"
#include "engine/params/ParamIndex.h"

#include <array>
#include <cstddef>
#include <vector>

namespace vesk::tolvane
{
class SpaceReverb
{
public:
    // SPACE TYPE, in the order of its choices.
    enum class Type : int
    {
        hall = 0,
        room = 1,
        plate = 2,
        spring = 3,
        shimmer = 4,
        cloud = 5
    };

    static constexpr int numLines = 8;
    static constexpr int numDiffusers = 4;
    static constexpr int numSpringStages = 12;

    // Base lengths of the eight lines in milliseconds, before the size scales them (at most 2.2 times).
    static constexpr std::array<double, numLines> lineMs { 29.7, 37.1, 41.1, 43.7, 53.3, 59.1, 67.9, 73.1 };
    static constexpr double largestScale = 2.2;

    struct Params
    {
        int type = 0;        // a Type, 0..5
        float size = 0.5f;   // SPACE SIZE, 0..1
        float decay = 4.0f;  // seconds to fall 60 dB
        float mix = 0.25f;   // SPACE MIX

        // The type truncated and held to 0..5; the rest as it is, for process guards its own settings.
        static Params from (const ParamValues& values) noexcept;
    };

    using Settings = Params;

    // Sizes every line for the rate and clears them (message thread only); a rate that is not above 0 keeps
    // the one it has. The reverb works on blocks of any length, so the largest block changes nothing.
    void prepare (double newSampleRate, int maximumBlock);

    // Clears the tail; the rate, the lengths, the smoothed size and the last type stay. Only what was written
    // since the last clear is zeroed, so a switch on the audio thread costs what the last run wrote, not the
    // megabytes of the lines at a high rate.
    void reset() noexcept;

    // Adds the wet signal of the block, times params.mix, into its outputs. A null input counts as silence;
    // settings that are not numbers never reach the state (see process).
    void process (const Params& params, const StereoBlock& block) noexcept;

    // The gains 10^(-3 D / (rate x T)) of the eight lines over `rows` samples (row-major, numLines a row) from
    // their exponents: each exactly the float of std::exp (exponent), worked out in vectors from the first
    // row's and falling back on std::exp wherever the rounding could go either way.
    static void lineGains (const double* exponents, float* gains, int rows) noexcept;

    int lineLength (int line) const noexcept { return (int) lines[(std::size_t) line].size(); }
    int diffuserLengthOf (int diffuser) const noexcept { return diffuserLength[(std::size_t) diffuser]; }
    int preDelayLength() const noexcept { return (int) preDelay.size(); }
    int shimmerLength() const noexcept { return (int) shimmerBuffer.size(); }
    float smoothedSize() const noexcept { return size; }

    // How many samples from the start of each buffer the next reset has to zero.
    int framesToClear() const noexcept { return written; }

    // True while every buffer and memory holds only zeros (+0.0f, bit for bit): on a silent input the network
    // then stays exactly as it is and process only moves its heads and phases, as a full run would.
    bool isAtRest() const noexcept;

    // On by default; tests turn the shortcut off to compare against the full run.
    void setSkipsSilence (bool shouldSkip) noexcept { skipsSilence = shouldSkip; }

private:
    double sampleRate = 44100.0;

    // The one-pole coefficients of the rate, worked out once in prepare rather than in every call.
    float sizeCoefficient = 0.0f;
    float springLowCoefficient = 0.0f;
    float springHighCoefficient = 0.0f;
    float shimmerCoefficient = 0.0f;

    std::vector<float> preDelay;
    int preDelayWrite = 0;

    std::array<std::vector<float>, numDiffusers> diffusers;
    std::array<int, numDiffusers> diffuserIndex {};
    std::array<int, numDiffusers> diffuserLength {};

    std::array<std::vector<float>, numLines> lines;
    std::array<int, numLines> lineWrite {};
    std::array<float, numLines> damping {};

    double modPhase = 0.0;
    SineRecurrence firstSine, secondSine; // restarted from modPhase at every 64 samples and at its wrap
    float size = 0.5f; // glides towards SPACE SIZE and survives resets

    std::array<float, numSpringStages> springIn {};
    std::array<float, numSpringStages> springOut {};
    float springLow = 0.0f;
    float springHigh = 0.0f;

    std::vector<float> shimmerBuffer;
    int shimmerWrite = 0;
    double shimmerPhase = 0.0;

    float feed = 0.0f;        // the network's mono output of the previous sample
    float shimmerHigh = 0.0f;
    float shimmer = 0.0f;

    int lastType = 0;

    // Every write head starts at 0 after a clear and moves at most one sample per sample processed, so the
    // samples processed since the last clear (at most the longest buffer) bound the written part of every
    // buffer.
    int written = 0;

    // For every buffer, the last min (quietRun, its length) values written to it were +0.0f: once the run
    // reaches the longest buffer, every buffer holds only zeros.
    int quietRun = 0;
    bool skipsSilence = true;

    int longestBuffer() const noexcept;
    void noteQuietWrites (int n, bool silentInput, bool isShimmer) noexcept;
    void advanceAtRest (int n, bool isShimmer, float sizeTarget, float sizeGlide, double modulationStep,
                        double shimmerStep, float mix, float* outL, float* outR) noexcept;
};

static_assert (EffectUnit<SpaceReverb>);
}

namespace vesk
{
// The reverb is known by this shorter name too.
using tolvane::SpaceReverb;
}
