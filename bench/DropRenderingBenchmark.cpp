// The heaviest chain rendered by two engines in one process, taking turns: one renders its drops as the engine did
// before (all the next chunk's frames asked for after each drop, the AVX2 kernel), the other as it does now or in
// a way given by the arguments. Each turn is a quarter second of audio in 64-sample pieces, timed on the thread's
// CPU clock; one benchmark iteration is one round of turns. The counters are the medians over the rounds of each
// engine's seconds of audio per second of CPU and of their ratio (new over old, above 1 when faster). Taking
// turns cancels most of what a shared machine's neighbours do to the figures, which swing by a third from one run
// to the next; each engine goes first in every other turn and reads its own copy of the threads (sharing them, the
// second always found the first's reads in the caches and ran about 5 % faster for nothing). The two outputs are
// compared bit for bit at every piece: the benchmark fails where they differ.
//
// Arguments: the sample rate; the drops asked for ahead however short the chunk (0: the next chunk's after each
// drop, as before; -1: the engine's own way, reaching further ahead in short chunks); the
// kernel (0 SSE2, 1 AVX2, 2 AVX-512, 3 the widest this processor runs); how the later drop's frames are asked for
// (1 a few lines at each step of the kernel, as the engine does now; 0 all at once before a drop renders).
#include "bench/HeaviestChain.h"
#include "engine/Engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace vesk::tolvane;
using vesk::bench::threadCpuSeconds;

constexpr int pieceLength = 64;

struct Contender
{
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    juce::AudioBuffer<float> buffer { 2, pieceLength };
    Transport transport;
    std::vector<double> realtime; // one figure a round
    double cpu = 0.0;             // this round's so far

    Contender (double rate, const DropRendering& rendering)
    {
        engine->prepare (rate, pieceLength);
        {
            const juce::SpinLock::ScopedLockType lock (engine->threadLock);
            engine->threads = vesk::bench::copyOfLongThreads();
        }
        engine->dropRendering = rendering;
    }

    void renderPiece (const ParamValues& values)
    {
        buffer.clear();
        engine->process (values, buffer, transport);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
};

double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;

    const auto middle = values.begin() + (std::ptrdiff_t) (values.size() / 2);
    std::nth_element (values.begin(), middle, values.end());
    return *middle;
}

bool chooseKernel (int kernel, DropRendering& rendering)
{
    switch (kernel)
    {
        case 0: rendering.kernel = dropStretchKernels::sse2; return true;
        case 1: rendering.kernel = dropStretchKernels::avx2; return dropStretchKernels::avx2Available();
        case 2: rendering.kernel = dropStretchKernels::avx512; return dropStretchKernels::avx512Available();
        default: rendering.kernel = dropStretchKernels::widest(); return true;
    }
}

void dropRenderingTurns (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const int distance = (int) state.range (1);

    const bool whileRendering = state.range (3) != 0;
    DropRendering now;
    now.prefetch = distance == 0 ? DropRendering::Prefetch::nextChunk
                   : whileRendering ? DropRendering::Prefetch::dropsAhead
                                    : DropRendering::Prefetch::dropsAheadAtOnce;
    now.distance = std::max (distance, 1);
    now.lead = distance < 0 ? DropRendering {}.lead : 0;

    if (! chooseKernel ((int) state.range (2), now))
    {
        state.SkipWithError ("this processor lacks the kernel");
        return;
    }

    const auto values = vesk::bench::heaviest();
    Contender before (rate, DropRendering::nextChunkAvx2()), after (rate, now);
    const juce::ScopedNoDenormals noDenormals;

    const int piecesPerTurn = (int) (0.25 * rate) / pieceLength;
    constexpr int turnsPerRound = 4;
    std::vector<float> kept ((size_t) (2 * piecesPerTurn * pieceLength));
    std::vector<double> ratios;
    bool same = true;

    // Long enough for two-second drops to fill the pool.
    for (int p = 0; p < (int) (3.0 * rate) / pieceLength; ++p)
    {
        before.renderPiece (values);
        after.renderPiece (values);
    }

    for (auto _ : state)
    {
        before.cpu = after.cpu = 0.0;

        for (int turn = 0; turn < turnsPerRound; ++turn)
        {
            // The same turn by both engines, each first in every other turn, the second's output checked against
            // the first's.
            const bool beforeFirst = turn % 2 == 0;

            for (auto* contender : { beforeFirst ? &before : &after, beforeFirst ? &after : &before })
            {
                const bool first = contender == (beforeFirst ? &before : &after);

                for (int p = 0; p < piecesPerTurn; ++p)
                {
                    const double start = threadCpuSeconds();
                    contender->renderPiece (values);
                    contender->cpu += threadCpuSeconds() - start;

                    for (int ch = 0; ch < 2; ++ch)
                    {
                        float* keep = kept.data() + (size_t) ((2 * p + ch) * pieceLength);
                        const float* out = contender->buffer.getReadPointer (ch);

                        if (first)
                            std::memcpy (keep, out, sizeof (float) * pieceLength);
                        else
                            same = same && std::memcmp (keep, out, sizeof (float) * pieceLength) == 0;
                    }
                }
            }
        }

        const double audio = turnsPerRound * piecesPerTurn * pieceLength / rate;
        before.realtime.push_back (audio / before.cpu);
        after.realtime.push_back (audio / after.cpu);
        ratios.push_back (before.cpu / after.cpu);
    }

    if (! same)
    {
        state.SkipWithError ("the two engines' outputs differ");
        return;
    }

    state.counters["beforeX"] = median (before.realtime);
    state.counters["afterX"] = median (after.realtime);
    state.counters["ratio"] = median (ratios);
    state.counters["ratioMin"] = *std::min_element (ratios.begin(), ratios.end());
    state.counters["ratioMax"] = *std::max_element (ratios.begin(), ratios.end());
    state.counters["drops"] = after.engine->drops.numActive();

    static const char* kernels[] { "SSE2", "AVX2", "AVX-512", "widest" };
    state.SetLabel ((distance < 0   ? std::string ("512 samples ahead, ")
                     : distance > 0 ? std::to_string (distance) + (whileRendering ? " drops ahead while rendering, " : " drops ahead at once, ")
                                    : std::string ("next chunk, "))
                    + kernels[std::clamp ((int) state.range (2), 0, 3)]);
}
}

// The engine as it was before the lead in samples against before, then each change alone, the distance ahead, and
// the engine as it is now.
BENCHMARK (dropRenderingTurns)->Args ({ 48000, 2, 3, 1 })->Args ({ 48000, 2, 3, 0 })->Args ({ 48000, 2, 1, 1 })
    ->Args ({ 48000, 2, 1, 0 })->Args ({ 48000, 0, 3, 1 })->Args ({ 48000, 0, 1, 1 })->Args ({ 48000, 0, 0, 1 })
    ->Args ({ 48000, 1, 3, 1 })->Args ({ 48000, 4, 3, 1 })->Args ({ 48000, 8, 3, 1 })->Args ({ 48000, 16, 3, 1 })
    ->Args ({ 48000, -1, 3, 1 })->Args ({ 192000, 2, 3, 1 })->Args ({ 192000, -1, 3, 1 })
    ->Iterations (7)->Unit (benchmark::kSecond);
