// The timing values of one piece that the streams follow: grid bursts, free spacing, envelope steps.
#pragma once

#include "engine/params/ParamIndex.h"

#include <cstdint>

namespace vesk::tolvane
{
struct StreamSchedule
{
    int grid = 0;                 // GRID choice 0..6, 0 = free timing
    double gridBeats = 0.0;       // beats per grid step
    int burstCount = 1;           // drops per stream per grid step, 1..8
    double dropRate = 14.0;       // drops per second, for scaling loudness to the overlap
    double gridStep = 0.0;        // samples per grid step
    double burstInterval = 0.0;   // samples between the drops of a burst
    double freeInterval = 1.0;    // samples between free drops at CHAOS 0
    float attackStep = 1.0f;      // KEYS envelope rise per sample
    float releaseStep = 1.0f;     // KEYS envelope fall per sample
    bool freeRunning = false;     // the free stream should sound
    float freeStep = 0.0f;        // the free stream's level change per sample (a 30 ms glide)
    float skipChance = 0.0f;      // chance of a stream sitting out a grid step
    float chaos = 0.0f;

    struct Piece
    {
        double sampleRate = 48000.0;
        double bpm = 120.0;       // already made 120 when the host's is not above 1
        bool hasSource = false;
        bool live = false;        // SOURCE is LIVE
        bool hasPosition = false; // inside a host
        bool playing = false;     // the host plays
    };

    static StreamSchedule compute (const ParamValues& values, const Piece& piece) noexcept;

    // Whether a stream (KEYS voice 0..7, or -1 for the free stream) sits out a grid step. The same step
    // always skips the same streams, so a song skips identically on every run.
    bool skips (std::int64_t step, int voice) const noexcept;

    // Samples to the next free drop, given a draw u in 0.0001..0.9999999: regular at CHAOS 0,
    // exponential gaps of the same mean at CHAOS 1.
    double freeGap (float u) const noexcept;
};
}
