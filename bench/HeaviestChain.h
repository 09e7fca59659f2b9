// What the engine's heaviest benchmarks share: the heaviest settings of the chain, the long threads its drops
// read, and the CPU time of the calling thread.
#pragma once

#include "engine/Engine.h"
#include "engine/ParamIndex.h"

#include <array>
#include <memory>

namespace vesk::bench
{
// Seconds of CPU the calling thread has used: what a piece costs, whatever else the machine runs meanwhile.
double threadCpuSeconds();

// Five long stereo threads of noise at 44.1 kHz, made once: two minutes each, so the drops read far apart.
const std::array<std::shared_ptr<const tolvane::Sample>, tolvane::Engine::numThreads>& longThreads();

// Copies of the same threads, advised into large pages as a loaded sound is. Made once and kept for the process's life.
const std::array<std::shared_ptr<const tolvane::Sample>, tolvane::Engine::numThreads>& longThreadsInLargePages();

// The heaviest settings of the chain, free stream, the whole pool busy.
tolvane::ParamValues heaviest();
}
