// Two engines rendering the same settings in turns in one process, for the benchmarks that compare one way of
// rendering with another. Taking turns cancels most of what a shared machine's neighbours do to the figures, which
// swing by a third from one run to the next. Each engine goes first in every other turn, so that neither always
// follows the other's traffic, and reads its own copy of the threads: sharing them, the second always found the
// first's reads in the caches and ran about 5 % faster for nothing.
#pragma once

#include "engine/Engine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace vesk::bench
{
// The median of some figures (0 for none).
double median (std::vector<double> values);

// One of the two engines: prepared for `length`-sample pieces at `rate`, over its own copy of the long threads.
struct TurnTaker
{
    TurnTaker (double rate, int length);

    void render (const tolvane::ParamValues& values);

    std::unique_ptr<tolvane::Engine> engine = std::make_unique<tolvane::Engine>();
    juce::AudioBuffer<float> buffer;
    tolvane::Transport transport;
    std::vector<double> realtime; // seconds of audio per second of CPU, one figure a round
    double cpu = 0.0;             // this round's so far
};

// Lets both engines fill their pools (three seconds, long enough for two-second drops), then takes one round of
// four turns of a quarter second each per iteration of `state`, each timed on the thread's CPU clock as a whole.
// The second output of every turn is compared with the first's, piece by piece. Sets the counters `beforeX`,
// `<afterName>X` and `ratio` (before's CPU over after's: above 1 when `after` is faster) with `ratioMin` and
// `ratioMax`, all over the rounds, and returns the largest difference between the two outputs (0 when every bit
// agrees).
float renderInTurns (benchmark::State& state, const tolvane::ParamValues& values, double rate, TurnTaker& before,
                     TurnTaker& after, const char* afterName);
}
