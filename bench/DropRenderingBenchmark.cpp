// The heaviest chain rendered by two engines in one process, taking turns: one renders its drops as the engine did
// before (all the next chunk's frames asked for after each drop, the AVX2 kernel), the other as it does now or in
// a way given by the arguments, in 64-sample pieces (turns as `renderInTurns` takes them; one benchmark iteration is
// one round). `ratio` is new over old, above 1 when faster. The two outputs are compared bit for bit at every
// piece: the benchmark fails where they differ.
//
// Arguments: the sample rate; the drops asked for ahead however short the chunk (0: the next chunk's after each
// drop, as before; -1: the engine's own way, reaching further ahead in short chunks); the
// kernel (0 SSE2, 1 AVX2, 2 AVX-512, 3 the widest this processor runs); how the later drop's frames are asked for
// (1 a few lines at each step of the kernel, as the engine does now; 0 all at once before a drop renders).
#include "bench/EngineTurns.h"
#include "bench/HeaviestChain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace
{
using namespace vesk::tolvane;
using vesk::bench::TurnTaker;

constexpr int pieceLength = 64;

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

    TurnTaker before (rate, pieceLength), after (rate, pieceLength);
    before.engine->dropRendering = DropRendering::nextChunkAvx2();
    after.engine->dropRendering = now;

    if (vesk::bench::renderInTurns (state, vesk::bench::heaviest(), rate, before, after, "after") != 0.0f)
    {
        state.SkipWithError ("the two engines' outputs differ");
        return;
    }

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
