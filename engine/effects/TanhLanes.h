// The C library's float hyperbolic tangent worked on the compiler's vectors, four or eight lanes at a time: the
// same float operations in the same order as the library's own, so every lane comes out bit for bit as
// `std::tanh` gives it. For loops that shape many samples (COLOR's drive).
#pragma once

#include <cstdint>
#include <cstring>

#pragma GCC diagnostic push
// The eight-lane form's functions pass AVX vectors by value, but only ever inlined into functions built for AVX2,
// so no call between differently built code ever passes one.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace vesk::tolvane
{
// The library computes tanh from expm1 and expm1 by reducing to a multiple k of ln 2 and a rational
// approximation on what is left; every branch it takes for one value is worked for all lanes here and the
// lane keeps its own branch's result. The operations are the library's, operand for operand: any change of
// order or any fused multiply-add would change the last bit (the build keeps the compiler from fusing).
template <typename FloatLanes, typename Int, typename Bits>
struct TanhLanes
{
    using Float = FloatLanes;
    static constexpr int lanes = (int) (sizeof (Float) / sizeof (float));

    static Bits bitsOf (Float x) noexcept
    {
        Bits b;
        std::memcpy (&b, &x, sizeof (b));
        return b;
    }

    static Float floatOf (Bits b) noexcept
    {
        Float x;
        std::memcpy (&x, &b, sizeof (x));
        return x;
    }

    // Where the mask is set (all ones) a, else b.
    static Float pick (Int mask, Float a, Float b) noexcept
    {
        const Bits m = (Bits) mask;
        return floatOf ((bitsOf (a) & m) | (bitsOf (b) & ~m));
    }

    static Float splat (float v) noexcept
    {
        Float x;
        for (int i = 0; i < lanes; ++i)
            x[i] = v;
        return x;
    }

    // e^x - 1 for |x| below 44 (all tanh asks for).
    [[gnu::always_inline]] static inline Float expm1 (Float x) noexcept
    {
        const float ln2Hi = 6.9313812256e-01f, ln2Lo = 9.0580006145e-06f, invLn2 = 1.4426950216e+00f;
        const float q1 = -3.3333335072e-02f, q2 = 1.5873016091e-03f, q3 = -7.9365076090e-05f,
                    q4 = 4.0082177293e-06f, q5 = -2.0109921195e-07f;

        const Bits bits = bitsOf (x);
        const Int negative = (Int) (bits >> 31) != 0;
        const Int hx = (Int) (bits & 0x7fffffffu);

        // Below 2^-25 the result is x itself; up to ln 2 / 2 there is nothing to reduce (k = 0).
        const Int tinyArgument = hx < 0x33000000;
        const Int reduces = hx > 0x3eb17218;
        const Int nearLn2 = hx < 0x3f851592;

        // Within 1.5 ln 2 k is 1 or -1 with ln 2 subtracted or added in two parts; beyond it k is rounded.
        const Float half = pick (negative, splat (-0.5f), splat (0.5f));
        const Int rounded = __builtin_convertvector (invLn2 * x + half, Int);
        const Float roundedK = __builtin_convertvector (rounded, Float);
        const Float hiFar = x - roundedK * ln2Hi;
        const Float loFar = roundedK * ln2Lo;
        const Float hiNear = pick (negative, x + ln2Hi, x - ln2Hi);
        const Float loNear = pick (negative, splat (-ln2Lo), splat (ln2Lo));
        const Int kNear = (negative & -2) + 1;

        const Float hi = pick (nearLn2, hiNear, hiFar);
        const Float lo = pick (nearLn2, loNear, loFar);
        const Float reduced = hi - lo;
        const Float c = pick (reduces, (hi - reduced) - lo, splat (0.0f));
        const Int k = reduces & ((nearLn2 & kNear) | (~nearLn2 & rounded));
        const Float r = pick (reduces, reduced, x);

        const Float hfx = 0.5f * r;
        const Float hxs = r * hfx;
        const Float r1 = 1.0f + hxs * (q1 + hxs * (q2 + hxs * (q3 + hxs * (q4 + hxs * q5))));
        const Float t = 3.0f - r1 * hfx;
        Float e = hxs * ((r1 - t) / (6.0f - r * t));

        const Float unreduced = r - (r * e - hxs);

        e = (r * (e - c) - c);
        e -= hxs;

        const Float minusOne = 0.5f * (r - e) - 0.5f;
        const Float plusOne = pick (r < -0.25f, -2.0f * (e - (r + 0.5f)), 1.0f + 2.0f * (r - e));

        // Otherwise 2^k (1 + r + ...) - 1 by adding k to an exponent, in three ways by the size of k.
        const Bits shift = ((Bits) k) << 23;
        const Float far = floatOf (bitsOf (1.0f - (e - r)) + shift) - 1.0f;
        const Float powerOfTwoDown = floatOf ((127u - (Bits) k) << 23); // 2^-k, for 1 <= k <= 126
        const Float small = floatOf (bitsOf ((1.0f - powerOfTwoDown) - (e - r)) + shift);
        const Float large = floatOf (bitsOf ((r - (e + powerOfTwoDown)) + 1.0f) + shift);

        Float result = pick (k < 23, small, large);
        result = pick ((k <= -2) | (k > 56), far, result);
        result = pick (k == 1, plusOne, result);
        result = pick (k == -1, minusOne, result);
        result = pick (k == 0, unreduced, result);
        return pick (tinyArgument, x, result);
    }

    // tanh (x), as the library's float tanh; non-finite x as it too (±1, NaN).
    [[gnu::always_inline]] static inline Float tanh (Float x) noexcept
    {
        const Bits bits = bitsOf (x);
        const Bits sign = bits & 0x80000000u;
        const Int ix = (Int) (bits & 0x7fffffffu);
        const Float magnitude = floatOf (bits & 0x7fffffffu);

        // From 1 up e^2|x| - 1 is taken, below 1 e^-2|x| - 1: each keeps its expm1 argument where it is accurate.
        // Lanes from 22 up (and infinities, NaNs) take a constant below and give expm1 a 0 instead, so that it
        // only ever sees the range it was written for.
        const Int large = ix >= 0x3f800000;
        const Int belowTwentyTwo = ix < 0x41b00000;
        const Float t = expm1 (pick (belowTwentyTwo, pick (large, 2.0f * magnitude, -2.0f * magnitude), splat (0.0f)));
        const Float z = pick (large, 1.0f - 2.0f / (t + 2.0f), -t / (t + 2.0f));
        const Float signedZ = floatOf (bitsOf (z) ^ sign);

        Float result = pick (belowTwentyTwo, signedZ, floatOf (bitsOf (splat (1.0f - 1.0e-30f)) | sign));
        result = pick (ix < 0x24000000, x * (1.0f + x), result);
        result = pick (ix == 0, x, result);
        const Float beyond = 1.0f / x + floatOf (bitsOf (splat (1.0f)) | sign);
        return pick (ix >= 0x7f800000, beyond, result);
    }
};

using TanhFour = TanhLanes<float __attribute__ ((vector_size (16))), std::int32_t __attribute__ ((vector_size (16))),
                           std::uint32_t __attribute__ ((vector_size (16)))>;
using TanhEight = TanhLanes<float __attribute__ ((vector_size (32))), std::int32_t __attribute__ ((vector_size (32))),
                            std::uint32_t __attribute__ ((vector_size (32)))>;
}

#pragma GCC diagnostic pop
