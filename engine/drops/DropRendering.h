// How the engine renders its drops: which kernel adds a stretch, and when the sources' frames are asked for
// ahead of their reads. The engine always runs the defaults; the earlier ways stay so that benchmarks and tests
// can set them on a second engine and compare the two in one process. Every choice adds the same bits.
#pragma once

#include "engine/drops/DropStretch.h"

namespace vesk::tolvane
{
struct DropRendering
{
    enum class Prefetch
    {
        dropsAhead,       // while one drop renders, its kernel asks a few lines at each step for what the drop
                          // `distance` places on reads in this chunk (the last drops, for what the first ones
                          // read in the next)
        dropsAheadAtOnce, // the same, all asked for at once before the drop renders
        nextChunk         // after each drop renders, ask at once for all it reads in the next chunk
    };

    DropStretchKernel kernel = dropStretchKernels::widest();
    Prefetch prefetch = Prefetch::dropsAhead;
    int distance = 2; // drops; 1 or more

    // Samples; memory answers in a time rather than in a number of drops, so in short chunks the asks reach as
    // many more drops ahead as it takes to stay this many samples of rendering ahead (at least `distance`).
    int lead = 512;

    // The engine as it was before drops were asked for ahead and before the AVX-512 kernel.
    static DropRendering nextChunkAvx2() noexcept
    {
        DropRendering old;
        old.kernel = dropStretchKernels::avx2Available() ? dropStretchKernels::avx2 : dropStretchKernels::sse2;
        old.prefetch = Prefetch::nextChunk;
        old.lead = 0;
        return old;
    }
};
}
