// The drop read's inner loop alone, each kernel over a source that stays in the cache: nanoseconds per sample.
#include "engine/drops/DropShapes.h"
#include "engine/drops/DropStretch.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
using namespace vesk::tolvane;

void dropStretch (benchmark::State& state)
{
    const int kernel = (int) state.range (0);
    constexpr int frames = 8192, count = 64;
    const double speed = 5.0;

    // Only the two wider kernels are asked about; 0 (scalar) and 1 (SSE2) run without a check.
    if ((kernel == 2 && ! dropStretchKernels::avx2Available()) || (kernel == 3 && ! dropStretchKernels::avx512Available()))
    {
        state.SkipWithError ("this processor lacks the kernel");
        return;
    }

    // The fixed seed gives every kernel the same noise to read.
    std::minstd_rand rng (5);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> left ((size_t) frames), right ((size_t) frames), levels ((size_t) count, 0.8f);
    std::vector<float> outLeft ((size_t) count), outRight ((size_t) count);
    // One more position than samples: the loop that fills them runs to `count` inclusive, so the
    // entry after the last sample is set too.
    std::vector<double> positions ((size_t) count + 1);

    for (auto* channel : { &left, &right })
        for (auto& x : *channel)
            x = noise (rng);

    const DropShapeTables tables;
    DropStretch s;
    s.left = left.data();
    s.right = right.data();
    s.positions = positions.data();
    s.table = tables.table (0).data();
    s.tableStep = 1024.0f / 96000.0f;
    s.levels = levels.data();
    s.gainLeft = s.gainRight = 0.7f;
    s.outLeft = outLeft.data();
    s.outRight = outRight.data();
    s.count = count;
    DropAsk nothing; // the source stays in the cache: nothing to ask for
    s.ask = &nothing;

    double start = 1.0;

    for (auto _ : state)
    {
        // The positions are written inside the timing, so every kernel's figure carries the cost
        // of these 65 doubles on top of its own.
        for (int i = 0; i <= count; ++i)
            positions[(size_t) i] = start + speed * i;

        s.age = (int) start % 90000;

        if (kernel == 0)
            dropStretchKernels::scalar (s);
        else if (kernel == 1)
            dropStretchKernels::sse2 (s);
        else if (kernel == 2)
            dropStretchKernels::avx2 (s);
        else
            dropStretchKernels::avx512 (s);

        benchmark::DoNotOptimize (outLeft.data());
        start += 13.0;

        // Keeps the positions inside the source: a stretch spans 5 * 64 = 320 frames, so the limit
        // is 8192 - 320 - 4 = 7868. The starts run 1, 14, 27 and so on up to 7866, whose last
        // position is 8186; the next, 7879, goes back to 1.
        if (start > frames - speed * count - 4.0)
            start = 1.0;
    }

    state.SetItemsProcessed (state.iterations() * count);
    static const char* names[] { "scalar", "sse2", "avx2", "avx512" };
    state.SetLabel (names[kernel]);
}

BENCHMARK (dropStretch)->DenseRange (0, 3);
}
