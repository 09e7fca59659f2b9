// The inner loop of drop rendering: a stretch of samples whose four Hermite taps all lie inside the source, so
// the wrapped read reduces to plain indexing. It runs as wide as the processor allows, every lane doing exactly
// the operations of the one-sample read in the same order, so the sum is the same bit for bit on any machine.
#pragma once

#include "engine/drops/DropAsk.h"

namespace vesk::tolvane
{
struct DropStretch
{
    const float* left = nullptr;       // the source's left frames (or its only channel)
    const float* right = nullptr;      // the source's right frames (the left again for a mono source)
    const double* positions = nullptr; // read position at each sample of the stretch, in frames
    double base = 0.0;                 // whole turns of the source subtracted from every position
    const float* table = nullptr;      // the drop's envelope table, resolution + 1 entries
    float tableStep = 0.0f;            // table entries per sample of age
    int age = 0;                       // the drop's age at the stretch's first sample
    const float* levels = nullptr;     // the stream's level at each sample of the stretch
    float gainLeft = 0.0f, gainRight = 0.0f;
    float* outLeft = nullptr;          // where the stretch's first sample is added
    float* outRight = nullptr;
    int count = 0;                     // samples in the stretch
    DropAsk* ask = nullptr;            // lines of a later read to ask for, a few at each wide step (the scalar
                                       // kernel asks for none); what the stretch leaves is left in it. The wide
                                       // kernels need one: an empty DropAsk asks for nothing
};

using DropStretchKernel = void (*) (const DropStretch&) noexcept;

// The kernels one by one: the program runs the widest this processor has, and the scalar one is the reference
// the others are held to.
namespace dropStretchKernels
{
    void scalar (const DropStretch& stretch) noexcept;
    void sse2 (const DropStretch& stretch) noexcept;   // falls back to scalar where SSE2 is missing
    void avx2 (const DropStretch& stretch) noexcept;   // only where avx2Available()
    void avx512 (const DropStretch& stretch) noexcept; // only where avx512Available()

    bool avx2Available() noexcept;
    bool avx512Available() noexcept;

    // The widest of them this processor runs.
    DropStretchKernel widest() noexcept;
}
}
