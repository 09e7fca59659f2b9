/*
 * Computes the four envelopes by formula and samples them once, at construction, so that rendering
 * interpolates table entries instead of calling exp and cos.
 */
#include "engine/drops/DropShapes.h"

#include <algorithm>
#include <cmath>

namespace vesk::tolvane
{
namespace
{
    constexpr double pi = 3.141592653589793;

    double fall (double t) noexcept
    {
        // The cubic factor brings the decay to exactly 0 at t = 1, where the exponential alone
        // would leave about 0.011.
        return std::min (t / 0.04, 1.0) * std::exp (-4.5 * t) * (1.0 - t * t * t);
    }
}

double dropShapeValue (int shape, double t) noexcept
{
    switch (std::clamp (shape, 0, kNumDropShapes - 1))
    {
        case shapeDrop:
            return fall (t);

        case shapeSwell:
            return fall (1.0 - t);

        case shapeGlass:
            if (t < 0.03)
                return 0.5 - 0.5 * std::cos (pi * t / 0.03);
            if (t > 0.97)
                return 0.5 - 0.5 * std::cos (pi * (1.0 - t) / 0.03);
            return 1.0;

        default:
            return 0.5 - 0.5 * std::cos (2.0 * pi * t);
    }
}

DropShapeTables::DropShapeTables() noexcept
{
    for (int shape = 0; shape < kNumDropShapes; ++shape)
    {
        auto& table = tables[(std::size_t) shape];

        for (int i = 0; i < resolution; ++i)
            table[(std::size_t) i] = (float) dropShapeValue (shape, (double) i / resolution);

        // Interpolating from entry 1023 reads this one too, so each envelope closes at 0.
        table[resolution] = 0.0f;
    }
}
}
