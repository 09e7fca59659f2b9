// Reading a source at a fractional frame with four-point Hermite interpolation, wrapping at both ends.
#pragma once

#include <cmath>

namespace vesk::tolvane
{
// The four frames around a read position and the fraction between the middle two.
struct WrappedTap
{
    int before = 0, at = 0, after = 0, afterNext = 0; // frames j - 1, j, j + 1, j + 2, each within 0..N-1
    float fraction = 0.0f;
};

// Position may lie anywhere, before the first frame or beyond the last; numFrames must be 3 or more.
inline WrappedTap wrappedTap (double position, int numFrames) noexcept
{
    const double n = (double) numFrames;
    double p = position - std::floor (position / n) * n;

    if (! (p >= 0.0)) // a position that is not a number reads the first frame
        p = 0.0;

    int j = (int) p;
    WrappedTap tap;
    tap.fraction = (float) (p - (double) j);

    if (j >= numFrames) // a tiny negative position rounds up to exactly N
        j -= numFrames;
    if (j < 0)
        j = 0;

    tap.at = j;
    tap.before = j > 0 ? j - 1 : numFrames - 1;
    tap.after = j + 1 < numFrames ? j + 1 : j + 1 - numFrames;
    tap.afterNext = j + 2 < numFrames ? j + 2 : j + 2 - numFrames;
    return tap;
}

inline float hermiteRead (const float* frames, const WrappedTap& tap) noexcept
{
    const float xm = frames[tap.before];
    const float x0 = frames[tap.at];
    const float x1 = frames[tap.after];
    const float x2 = frames[tap.afterNext];
    const float q = tap.fraction;

    const float c1 = 0.5f * (x1 - xm);
    const float v = x0 - x1;
    const float w = c1 + v;
    const float a = w + v + 0.5f * (x2 - x0);
    const float b = w + a;
    return ((a * q - b) * q + c1) * q + x0;
}
}
