// The heaviest chain rendered by two engines in one process, taking turns: one adds its drops with the SSE2
// kernel, the narrowest x86 processor runs, the other with a wider one, in 64-sample pieces (turns as
// `renderInTurns` takes them; one benchmark iteration is one round). `ratio` is wide over SSE2, above 1 when the
// wide kernel is faster. The two outputs are compared bit for bit at every piece: the benchmark fails where they
// differ.
//
// Arguments: the sample rate; the kernel (1 AVX2, 2 AVX-512, 3 the widest this processor runs).
#include "bench/EngineTurns.h"
#include "bench/HeaviestChain.h"
#include "tests/engine/EngineProbe.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{
using namespace vesk::tolvane;
using vesk::bench::TurnTaker;

constexpr int pieceLength = 64;

void dropRenderingTurns (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const int kernel = (int) state.range (1);

    if ((kernel == 1 && ! dropStretchKernels::avx2Available()) || (kernel == 2 && ! dropStretchKernels::avx512Available()))
    {
        state.SkipWithError ("this processor lacks the kernel");
        return;
    }

    TurnTaker before (rate, pieceLength), after (rate, pieceLength);
    EngineProbe::drops (*before.engine).setKernel (dropStretchKernels::sse2);
    EngineProbe::drops (*after.engine).setKernel (kernel == 1   ? dropStretchKernels::avx2
                                   : kernel == 2 ? dropStretchKernels::avx512
                                                 : dropStretchKernels::widest());

    if (vesk::bench::renderInTurns (state, vesk::bench::heaviest(), rate, before, after, "wide") != 0.0f)
    {
        state.SkipWithError ("the two engines' outputs differ");
        return;
    }

    state.counters["drops"] = EngineProbe::drops (*after.engine).numActive();

    static const char* kernels[] { "SSE2", "AVX2", "AVX-512", "widest" };
    state.SetLabel (kernels[std::clamp (kernel, 0, 3)]);
}
}

BENCHMARK (dropRenderingTurns)->ArgsProduct ({ { 48000, 192000 }, { 1, 2 } })->Iterations (7)->Unit (benchmark::kSecond);
