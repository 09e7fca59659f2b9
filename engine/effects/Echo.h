// ECHO: a tempo-locked ping-pong delay with four characters (TAPE, DIGITAL, BUCKET, REVERSE).
#pragma once

#include "engine/effects/EffectUnit.h"
#include "engine/params/ParamIndex.h"

#include <vector>

namespace vesk::tolvane
{
class Echo
{
public:
    enum Type : int
    {
        tape = 0,
        digital = 1,
        bucket = 2,
        reverse = 3
    };

    // The stage's knobs for one chunk. The delay arrives in beats so that the tempo table stays with its owner.
    struct Settings
    {
        int type = tape;           // truncated and clamped by process
        double delayBeats = 0.75;
        double bpm = 120.0;
        float feedback = 0.45f;
        float wow = 0.2f;
        float mix = 0.3f;

        // Everything but the delay length, which the caller looks up from ECHO TIME.
        static Settings from (const ParamValues& values, double delayBeats, double bpm) noexcept;
    };

    // Sizes both lines to four seconds and 16 samples at the rate and clears them (message thread only); the
    // echo works on blocks of any length, so the largest block changes nothing.
    void prepare (double sampleRate, int maximumBlock);

    // Clears both lines and every memory; the last type is kept.
    void reset() noexcept;

    // Reads the mono sum of the block's inputs and adds the repeats, times the mix, into its outputs.
    void process (const Settings& settings, const StereoBlock& block) noexcept;

    int lineLength() const noexcept { return (int) left.size(); }
    double smoothedDelay() const noexcept { return delay; }
    int lastType() const noexcept { return previousType; }

    // True while both lines and every filter memory hold only zeros (+0.0f, bit for bit): on a silent input
    // the repeats then stay exactly as they are and process only moves the head, the glide and the phases.
    bool isAtRest() const noexcept;

    // On by default; tests turn the shortcut off to compare against the full run.
    void setSkipsSilence (bool shouldSkip) noexcept { skipsSilence = shouldSkip; }

private:
    double rate = 44100.0;
    std::vector<float> left, right;
    int write = 0;
    int written = 0; // frames written since the lines were last cleared, at most their length
    double delay = 0.0; // 0 or less: not yet set
    double wowPhase = 0.0, flutterPhase = 0.0;
    float lowLeft = 0.0f, lowRight = 0.0f;
    float low2Left = 0.0f, low2Right = 0.0f;
    float highLeft = 0.0f, highRight = 0.0f;
    double reversePhase = 0.0;
    int previousType = tape;

    // The min (quietRun, line length) cells just behind the head of both lines hold +0.0f.
    int quietRun = 0;
    bool skipsSilence = true;

    void noteQuietWrites (int numSamples, bool silentInput) noexcept;
};

static_assert (EffectUnit<Echo>);
}
