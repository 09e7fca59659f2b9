// What the engine's heaviest benchmarks share: the heaviest settings of the chain, the long threads its drops
// read, and the CPU time of the calling thread.
#pragma once

#include "engine/Engine.h"
#include "engine/params/ParamIndex.h"

#include <array>
#include <memory>

namespace vesk::bench
{
// Seconds of CPU the calling thread has used: what a piece costs, whatever else the machine runs meanwhile.
double threadCpuSeconds();

using LongThreads = std::array<std::shared_ptr<const tolvane::Sample>, tolvane::Engine::numThreads>;

// Five long stereo threads of noise at 44.1 kHz, made once: two minutes each, so the drops read far apart.
const LongThreads& longThreads();

// The same noise in threads of their own, `frames` long: two engines compared in turns each read their own copy,
// or the second would find in the shared caches the very frames the first just read.
LongThreads copyOfLongThreads (int frames = 120 * 44100);

// The heaviest settings of the chain, free stream, the whole pool busy.
tolvane::ParamValues heaviest();
}
