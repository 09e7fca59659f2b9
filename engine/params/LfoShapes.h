// Waveforms of the tempo-locked LFOs: a value in -1..1 for a shape and a phase in
// cycles. The two random shapes come from a hash of the cycle number, so they need
// no state and a jump of the clock lands on the value that belongs there.
#pragma once

namespace vesk::tolvane
{
namespace lfoShape
{
    enum Index : int
    {
        sine = 0,
        triangle = 1,
        square = 2,
        saw = 3,
        ramp = 4,
        random = 5,
        drift = 6
    };
}

// `shape` is an LFO WAVE choice (clamped to 0..6), `phase` counts cycles (its whole
// part is the cycle number), `seed` tells the LFOs apart. A phase that is not finite,
// or too large to number its cycle, gives 0.
float lfoValue (int shape, double phase, int seed) noexcept;
}
