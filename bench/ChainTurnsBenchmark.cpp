// One change to the heaviest chain's cost, shown in one process: two engines render the chain in turns, one with
// the change undone (the earlier way, which the engine keeps for this) and one as the engine runs now, a quarter
// second of audio each in 256-sample blocks, seven rounds of four turns as `renderInTurns` takes them. Their outputs are compared bit for bit at every block (the benchmark fails where they differ); where a change
// rounds differently by design, the largest difference between them in dB of full scale (`differenceDb`).
// Counters are the medians over the rounds of each engine's seconds of audio per second of CPU and their ratio
// (now over before).
//
// The argument is the change: 0 the threads' frames in large pages, 1 no change at all (the ratio should come out
// 1), 2 COLOR's drive curve worked several samples at a time, 3 SPACE's oscillator by rotation, 4 the live
// overview's bin kept from frame to frame, 5 those three at once, 6 the threads' frames read from memory against
// frames the caches hold (threads of 20000 frames, so the outputs differ: the ratio is what waiting on memory costs
// the chain).
#include "bench/EngineTurns.h"
#include "bench/HeaviestChain.h"
#include "tests/engine/EngineProbe.h"

#include <benchmark/benchmark.h>

#include <cmath>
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
    std::function<bool (Engine& before, Engine& now)> undo; // false where this processor cannot run it
    bool sameBits = true; // false where the change rounds differently: then how far apart they come out is shown
    bool sameSound = true; // false where the two render different sources: then their outputs are not compared
};

const std::vector<Change>& changes()
{
    static const std::vector<Change> all {
        { "a loaded sound's frames in large pages", [] (Engine& before, Engine&)
          {
              const auto smallPages = vesk::bench::copyOfLongThreads (false);
              const juce::SpinLock::ScopedLockType lock (before.threadLock);
              before.threads = smallPages;
              return true;
          } },
        { "nothing (both engines the same: what the turns themselves tilt)", [] (Engine&, Engine&) { return true; } },
        { "COLOR's drive eight samples at a time instead of a tanh call a sample", [] (Engine& before, Engine&)
          {
              EngineProbe::color (before).setDrivesByCalls (true);
              return true;
          } },
        { "SPACE's two sines by rotation instead of a sin call each a sample", [] (Engine& before, Engine&)
          {
              EngineProbe::space (before).setSinesByCalls (true);
              return true;
          },
          false },
        { "the live overview's bin kept from frame to frame instead of two divisions a frame",
          [] (Engine& before, Engine&)
          {
              before.liveBinEveryFrame = true;
              return true;
          } },
        { "2 to 4 together", [] (Engine& before, Engine&)
          {
              EngineProbe::color (before).setDrivesByCalls (true);
              EngineProbe::space (before).setSinesByCalls (true);
              before.liveBinEveryFrame = true;
              return true;
          },
          false },
        { "the threads' frames from memory rather than from the caches (threads of 20000 frames)", [] (Engine&, Engine& now)
          {
              const auto cached = vesk::bench::copyOfLongThreads (true, 20000);
              const juce::SpinLock::ScopedLockType lock (now.threadLock);
              now.threads = cached;
              return true;
          },
          false, false },
    };

    return all;
}

void chainTurns (benchmark::State& state)
{
    const auto& change = changes()[(size_t) state.range (0)];
    state.SetLabel (change.name);
    TurnTaker before (rate, blockLength), now (rate, blockLength);

    if (! change.undo (*before.engine, *now.engine))
    {
        state.SkipWithError ("this processor cannot run it");
        return;
    }

    const float largestDifference = vesk::bench::renderInTurns (state, vesk::bench::heaviest(), rate, before, now, "now");

    if (change.sameBits && largestDifference != 0.0f)
        state.SkipWithError ("the two engines' outputs differ");
    else if (! change.sameBits && change.sameSound)
        state.counters["differenceDb"] = largestDifference > 0.0f ? 20.0 * std::log10 (largestDifference) : -999.0;
}
}

BENCHMARK (chainTurns)->DenseRange (0, 6)->Iterations (7)->Unit (benchmark::kSecond);
