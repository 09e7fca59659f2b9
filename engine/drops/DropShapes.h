// The four drop envelopes, by formula and as the interpolated tables the renderer reads.
#pragma once

#include <array>
#include <cstddef>

namespace vesk::tolvane
{
enum DropShape : int
{
    shapeSoft = 0,
    shapeDrop = 1,
    shapeSwell = 2,
    shapeGlass = 3
};

inline constexpr int kNumDropShapes = 4;

// The envelope of a shape (clamped to 0..3) at t in 0..1.
double dropShapeValue (int shape, double t) noexcept;

class DropShapeTables
{
public:
    static constexpr int resolution = 1024; // entries 0..1023 sample the shape, entry 1024 is 0

    DropShapeTables() noexcept;

    // The envelope at age samples into a drop of the given length, interpolated linearly between entries.
    float at (int shape, int age, int length) const noexcept
    {
        const auto& table = tables[(std::size_t) shape];
        const float x = (float) age * ((float) resolution / (float) length);
        int j = (int) x;
        if (j > resolution - 1)
            j = resolution - 1;

        return table[(std::size_t) j] + (x - (float) j) * (table[(std::size_t) j + 1] - table[(std::size_t) j]);
    }

    const std::array<float, resolution + 1>& table (int shape) const noexcept { return tables[(std::size_t) shape]; }

private:
    std::array<std::array<float, resolution + 1>, kNumDropShapes> tables;
};
}
