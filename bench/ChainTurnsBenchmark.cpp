// One change to the heaviest chain's cost, shown in one process: two engines render the chain in turns, one with
// the change undone (the earlier way, which the engine keeps for this) and one as the engine runs now, a quarter
// second of audio each in 256-sample blocks, timed on the thread's CPU clock, seven rounds of four turns, each
// engine first in every other turn and reading its own copy of the threads (sharing them, the second of the two
// ran about 5 % faster than the first with no change at all: it found the first's reads in the shared caches).
// Their outputs are compared bit for bit at every block (the benchmark fails where they differ); where a change
// rounds differently by design, the largest difference between them in dB of full scale (`differenceDb`).
// Counters are the medians over the rounds of each engine's seconds of audio per second of CPU and their ratio
// (now over before).
//
// The argument is the change: 0 the AVX-512 drop kernel's steps moved off the shuffling port (tap indices through
// memory, rows filled by masked broadcasts), 1 the AVX2 kernel's (tap indices through memory), 2 the threads'
// frames in large pages, 3 no change at all (the ratio should come out 1), 4 COLOR's drive curve worked several
// samples at a time, 5 SPACE's oscillator by rotation, 6 the live overview's bin kept from frame to frame,
// 7 those three at once.
#include "bench/HeaviestChain.h"
#include "engine/Engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using namespace vesk::tolvane;
using vesk::bench::threadCpuSeconds;

constexpr double rate = 48000.0;
constexpr int blockLength = 256;

struct Contender
{
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    juce::AudioBuffer<float> buffer { 2, blockLength };
    Transport transport;
    std::vector<double> realtime; // one figure a round
    double cpu = 0.0;             // this round's so far

    Contender()
    {
        engine->prepare (rate, blockLength);
        const juce::SpinLock::ScopedLockType lock (engine->threadLock);
        engine->threads = vesk::bench::copyOfLongThreads();
    }

    void renderBlock (const ParamValues& values)
    {
        buffer.clear();
        engine->process (values, buffer, transport);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
};

double median (std::vector<double> values)
{
    const auto middle = values.begin() + (std::ptrdiff_t) (values.size() / 2);
    std::nth_element (values.begin(), middle, values.end());
    return *middle;
}

struct Change
{
    const char* name;
    std::function<bool (Engine& before, Engine& now)> undo; // false where this processor cannot run it
    bool sameBits = true; // false where the change rounds differently: then how far apart they come out is shown
};

const std::vector<Change>& changes()
{
    static const std::vector<Change> all {
        { "the wide drop kernel's steps off the shuffling port, AVX-512", [] (Engine& before, Engine& now)
          {
              before.dropRendering.kernel = dropStretchKernels::avx512Earlier;
              now.dropRendering.kernel = dropStretchKernels::avx512;
              return dropStretchKernels::avx512Available();
          } },
        { "the wide drop kernel's steps off the shuffling port, AVX2", [] (Engine& before, Engine& now)
          {
              before.dropRendering.kernel = dropStretchKernels::avx2Earlier;
              now.dropRendering.kernel = dropStretchKernels::avx2;
              return dropStretchKernels::avx2Available();
          } },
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
              before.color.setDrivesByCalls (true);
              return true;
          } },
        { "SPACE's two sines by rotation instead of a sin call each a sample", [] (Engine& before, Engine&)
          {
              before.space.setSinesByCalls (true);
              return true;
          },
          false },
        { "the live overview's bin kept from frame to frame instead of two divisions a frame",
          [] (Engine& before, Engine&)
          {
              before.liveBinEveryFrame = true;
              return true;
          } },
        { "4 to 6 together", [] (Engine& before, Engine&)
          {
              before.color.setDrivesByCalls (true);
              before.space.setSinesByCalls (true);
              before.liveBinEveryFrame = true;
              return true;
          },
          false },
    };

    return all;
}

void chainTurns (benchmark::State& state)
{
    const auto& change = changes()[(size_t) state.range (0)];
    state.SetLabel (change.name);
    Contender before, now;

    if (! change.undo (*before.engine, *now.engine))
    {
        state.SkipWithError ("this processor cannot run it");
        return;
    }

    const auto values = vesk::bench::heaviest();
    const juce::ScopedNoDenormals noDenormals;
    const int blocksPerTurn = (int) (0.25 * rate) / blockLength;
    constexpr int turnsPerRound = 4;
    std::vector<float> kept ((size_t) (2 * blocksPerTurn * blockLength));
    std::vector<double> ratios;
    float largestDifference = 0.0f;

    // Long enough for two-second drops to fill the pool.
    for (int b = 0; b < (int) (3.0 * rate) / blockLength; ++b)
    {
        before.renderBlock (values);
        now.renderBlock (values);
    }

    for (auto _ : state)
    {
        before.cpu = now.cpu = 0.0;

        for (int turn = 0; turn < turnsPerRound; ++turn)
        {
            // Each goes first in every other turn, so that neither always follows the other's traffic.
            const bool beforeFirst = turn % 2 == 0;

            for (auto* contender : { beforeFirst ? &before : &now, beforeFirst ? &now : &before })
            {
                const bool first = contender == (beforeFirst ? &before : &now);
                const double start = threadCpuSeconds();

                for (int b = 0; b < blocksPerTurn; ++b)
                {
                    contender->renderBlock (values);

                    // Kept and compared outside the timing would cost a clock read a block; a copy is cheap.
                    for (int ch = 0; ch < 2; ++ch)
                    {
                        float* keep = kept.data() + (size_t) ((2 * b + ch) * blockLength);
                        const float* out = contender->buffer.getReadPointer (ch);

                        if (first)
                            std::memcpy (keep, out, sizeof (float) * blockLength);
                        else if (std::memcmp (keep, out, sizeof (float) * blockLength) != 0)
                            for (int i = 0; i < blockLength; ++i)
                                largestDifference = std::max (largestDifference, std::abs (keep[i] - out[i]));
                    }
                }

                contender->cpu += threadCpuSeconds() - start;
            }
        }

        const double audio = turnsPerRound * blocksPerTurn * blockLength / rate;
        before.realtime.push_back (audio / before.cpu);
        now.realtime.push_back (audio / now.cpu);
        ratios.push_back (before.cpu / now.cpu);
    }

    if (change.sameBits && largestDifference != 0.0f)
    {
        state.SkipWithError ("the two engines' outputs differ");
        return;
    }

    if (! change.sameBits)
        state.counters["differenceDb"] = largestDifference > 0.0f ? 20.0 * std::log10 (largestDifference) : -999.0;

    state.counters["beforeX"] = median (before.realtime);
    state.counters["nowX"] = median (now.realtime);
    state.counters["ratio"] = median (ratios);
    state.counters["ratioMin"] = *std::min_element (ratios.begin(), ratios.end());
    state.counters["ratioMax"] = *std::max_element (ratios.begin(), ratios.end());
}
}

BENCHMARK (chainTurns)->DenseRange (0, 7)->Iterations (7)->Unit (benchmark::kSecond);
