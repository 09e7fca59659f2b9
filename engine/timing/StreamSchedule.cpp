/*
 * Turns one piece's parameter values and host state into sample intervals and per-sample steps.
 * compute fills a fresh schedule from its arguments alone, in an order where later fields build on
 * earlier ones. skips and freeGap then draw on the chances and spacing it left.
 */
#include "engine/timing/StreamSchedule.h"

#include "engine/params/ParamTable.h"
#include "engine/timing/UnitHash.h"

#include <algorithm>
#include <cmath>

namespace vesk::tolvane
{
namespace
{
    float envelopeStep (float milliseconds, double sampleRate) noexcept
    {
        const double samples = (double) milliseconds * 0.001 * sampleRate;
        // A time of one sample or less, zero included, gives 1, a full jump; 10 ms at 48000 Hz
        // gives 1/480.
        return samples > 1.0 ? (float) (1.0 / samples) : 1.0f;
    }
}

StreamSchedule StreamSchedule::compute (const ParamValues& values, const Piece& piece) noexcept
{
    StreamSchedule s;
    const double bpm = piece.bpm > 1.0 ? piece.bpm : 120.0;
    const double beatsPerSample = bpm / 60.0 / piece.sampleRate;
    const float density = values[param::density];

    s.grid = clampedIndex (values[param::grid], 0, 6);
    s.gridBeats = getGridBeats (s.grid);

    const double perStep = s.gridBeats * (double) density * 60.0 / bpm;
    // With gridBeats 0.5, density 14 and 120 bpm, 3.5 drops round to 4 a step, so dropRate below
    // becomes 16, not 14.
    s.burstCount = perStep > 1.0 ? (int) std::min (std::round (perStep), 8.0) : 1;

    s.dropRate = s.grid > 0 ? (double) s.burstCount / (s.gridBeats * 60.0 / bpm) : (double) density;
    s.gridStep = s.gridBeats / beatsPerSample;
    s.burstInterval = s.gridStep / s.burstCount;
    s.freeInterval = piece.sampleRate / std::max ((double) density, 0.1);

    s.attackStep = envelopeStep (values[param::keysAttack], piece.sampleRate);
    s.releaseStep = envelopeStep (values[param::keysRelease], piece.sampleRate);

    // In a host that stands still only the live input keeps the free stream going.
    s.freeRunning = piece.hasSource && values[param::keysOn] < 0.5f
                    && (piece.live || ! piece.hasPosition || piece.playing);
    const auto glide = (float) (1.0 / (0.03 * piece.sampleRate));
    s.freeStep = s.freeRunning ? glide : -glide;

    s.chaos = values[param::chaos];
    s.skipChance = 0.7f * s.chaos;
    return s;
}

bool StreamSchedule::skips (std::int64_t step, int voice) const noexcept
{
    const auto seed = (std::uint32_t) (voice < 0 ? 97 : 31 + voice);
    // Strictly greater, since the hash can be 0: at chance 0 no step is skipped.
    return skipChance > unitHash (step, seed);
}

double StreamSchedule::freeGap (float u) const noexcept
{
    // A u of 0 would make the gap infinite, or NaN at CHAOS 0.
    return freeInterval * ((1.0 - (double) chaos) - (double) chaos * std::log ((double) u));
}
}
