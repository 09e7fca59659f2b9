// The heaviest chain rendered by two engines in turns in one process, one as the engine runs and one over other
// threads, a quarter second of audio each in 256-sample blocks, seven rounds of four turns as `renderInTurns`
// takes them. Counters are the medians over the rounds of each engine's seconds of audio per second of CPU and their
// ratio (the second over the first). A change to the engine's code is compared with the build before it instead
// (bench/compare-builds.sh).
//
// The argument says what the engines read: 0 the same threads each (the ratio is what the turns themselves tilt,
// and the outputs must agree bit for bit), 1 the second threads of 20000 frames, which the caches hold (the outputs
// differ, so they are not compared: the ratio is what waiting on memory costs the chain).
#include "bench/EngineTurns.h"
#include "bench/HeaviestChain.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace
{
using namespace vesk::tolvane;
using vesk::bench::TurnTaker;

constexpr double rate = 48000.0;
constexpr int blockLength = 256;

struct Change
{
    const char* name;
    std::function<void (Engine& first, Engine& second)> apply;
    bool sameSound = true; // false where the two render different sources: then their outputs are not compared
};

void useThreads (Engine& engine, const vesk::bench::LongThreads& threads)
{
    const juce::SpinLock::ScopedLockType lock (engine.threadLock);
    engine.threads = threads;
}

const std::vector<Change>& changes()
{
    static const std::vector<Change> all {
        { "nothing (both engines the same: what the turns themselves tilt)", [] (Engine&, Engine&) {} },
        { "threads of 20000 frames, which the caches hold", [] (Engine&, Engine& second)
          {
              useThreads (second, vesk::bench::copyOfLongThreads (20000));
          },
          false },
    };

    return all;
}

void chainTurns (benchmark::State& state)
{
    const auto& change = changes()[(size_t) state.range (0)];
    state.SetLabel (change.name);
    TurnTaker first (rate, blockLength), second (rate, blockLength);
    change.apply (*first.engine, *second.engine);

    const float largestDifference = vesk::bench::renderInTurns (state, vesk::bench::heaviest(), rate, first, second, "second");

    if (change.sameSound && largestDifference != 0.0f)
        state.SkipWithError ("the two engines' outputs differ");
}
}

BENCHMARK (chainTurns)->DenseRange (0, 1)->Iterations (7)->Unit (benchmark::kSecond);
