#include "engine/drops/DropStretch.h"

#include "engine/drops/DropShapes.h"

#include <algorithm>
#include <cstdint>

#if defined (__x86_64__) || defined (__i386__)
 #include <immintrin.h>
 #define VESK_DROP_X86 1
#else
 #define VESK_DROP_X86 0
#endif

namespace vesk::tolvane
{
namespace
{
    constexpr int lastEntry = DropShapeTables::resolution - 1;

    inline float envelopeAt (const DropStretch& s, int age) noexcept
    {
        const float x = (float) age * s.tableStep;
        const int j = std::min ((int) x, lastEntry);
        return s.table[j] + (x - (float) j) * (s.table[j + 1] - s.table[j]);
    }

    inline float hermiteAt (const float* src, int j, float q) noexcept
    {
        const float* x = src + (j - 1);
        const float c1 = 0.5f * (x[2] - x[0]);
        const float v = x[1] - x[2];
        const float w = c1 + v;
        const float a = w + v + 0.5f * (x[3] - x[1]);
        const float b = w + a;
        return ((a * q - b) * q + c1) * q + x[1];
    }

    // Samples from..count-1 of the stretch, one at a time.
    void scalarFrom (const DropStretch& s, int from) noexcept
    {
        for (int i = from; i < s.count; ++i)
        {
            const float e = envelopeAt (s, s.age + i) * s.levels[i];
            const double inside = s.positions[i] - s.base;
            const int j = (int) inside;
            const float q = (float) (inside - (double) j);

            s.outLeft[i] += hermiteAt (s.left, j, q) * s.gainLeft * e;
            s.outRight[i] += hermiteAt (s.right, j, q) * s.gainRight * e;
        }
    }

   #if VESK_DROP_X86
    inline __m128 hermite4 (const float* src, const std::uint32_t* taps, __m128 q) noexcept
    {
        const __m128 half = _mm_set1_ps (0.5f);
        __m128 xm = _mm_loadu_ps (src + taps[0]);
        __m128 x0 = _mm_loadu_ps (src + taps[1]);
        __m128 x1 = _mm_loadu_ps (src + taps[2]);
        __m128 x2 = _mm_loadu_ps (src + taps[3]);
        _MM_TRANSPOSE4_PS (xm, x0, x1, x2);

        const __m128 c1 = _mm_mul_ps (half, _mm_sub_ps (x1, xm));
        const __m128 v = _mm_sub_ps (x0, x1);
        const __m128 w = _mm_add_ps (c1, v);
        const __m128 a = _mm_add_ps (_mm_add_ps (w, v), _mm_mul_ps (half, _mm_sub_ps (x2, x0)));
        const __m128 b = _mm_add_ps (w, a);
        return _mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (_mm_sub_ps (_mm_mul_ps (a, q), b), q), c1), q), x0);
    }

    // Samples from.. in fours; returns the first sample it left. It asks for a line of each channel every two
    // samples (the AVX2 kernel's rate as well; the AVX-512 kernel's steps ask for as many lines as the
    // AVX2 kernel's, at half the rate: the lines a drop reads in a short piece fit in its first step or two, and a
    // step that asked for more would only repeat the last of them).
    int sse2From (const DropStretch& s, int from) noexcept
    {
        alignas (16) std::uint32_t taps[4]; // never negative inside a stretch, so unsigned: no sign extension
        alignas (16) std::int32_t entries[4];
        const __m128d baseV = _mm_set1_pd (s.base);
        const __m128 stepV = _mm_set1_ps (s.tableStep);
        const __m128 lastEntryV = _mm_set1_ps ((float) lastEntry);
        const __m128 gainLeftV = _mm_set1_ps (s.gainLeft);
        const __m128 gainRightV = _mm_set1_ps (s.gainRight);
        const __m128i laneAges = _mm_setr_epi32 (0, 1, 2, 3);
        const float* table = s.table;
        DropAsk& ask = *s.ask; // in place: a copy would load its fields in pairs, waiting on their stores
        int i = from;

        for (; i + 4 <= s.count; i += 4)
        {
            askForNext<2> (ask);

            const __m128d inside01 = _mm_sub_pd (_mm_loadu_pd (s.positions + i), baseV);
            const __m128d inside23 = _mm_sub_pd (_mm_loadu_pd (s.positions + i + 2), baseV);
            const __m128i j01 = _mm_cvttpd_epi32 (inside01);
            const __m128i j23 = _mm_cvttpd_epi32 (inside23);
            const __m128 q = _mm_movelh_ps (_mm_cvtpd_ps (_mm_sub_pd (inside01, _mm_cvtepi32_pd (j01))),
                                            _mm_cvtpd_ps (_mm_sub_pd (inside23, _mm_cvtepi32_pd (j23))));
            _mm_store_si128 ((__m128i*) taps, _mm_sub_epi32 (_mm_unpacklo_epi64 (j01, j23), _mm_set1_epi32 (1)));

            const __m128 x = _mm_mul_ps (_mm_cvtepi32_ps (_mm_add_epi32 (_mm_set1_epi32 (s.age + i), laneAges)), stepV);
            const __m128i entry = _mm_cvttps_epi32 (_mm_min_ps (x, lastEntryV));
            _mm_store_si128 ((__m128i*) entries, entry);
            const __m128 t0 = _mm_setr_ps (table[entries[0]], table[entries[1]], table[entries[2]], table[entries[3]]);
            const __m128 t1 = _mm_setr_ps (table[entries[0] + 1], table[entries[1] + 1],
                                           table[entries[2] + 1], table[entries[3] + 1]);
            const __m128 envelope = _mm_add_ps (t0, _mm_mul_ps (_mm_sub_ps (x, _mm_cvtepi32_ps (entry)), _mm_sub_ps (t1, t0)));
            const __m128 e = _mm_mul_ps (envelope, _mm_loadu_ps (s.levels + i));

            const __m128 yLeft = hermite4 (s.left, taps, q);
            const __m128 yRight = hermite4 (s.right, taps, q);
            _mm_storeu_ps (s.outLeft + i, _mm_add_ps (_mm_loadu_ps (s.outLeft + i), _mm_mul_ps (_mm_mul_ps (yLeft, gainLeftV), e)));
            _mm_storeu_ps (s.outRight + i, _mm_add_ps (_mm_loadu_ps (s.outRight + i), _mm_mul_ps (_mm_mul_ps (yRight, gainRightV), e)));
        }

        return i;
    }

    // Four frames from the taps of lanes n and n + 4, in the low and the high half.
    __attribute__ ((target ("avx2"))) inline __m256 tapRow (const float* src, const std::uint32_t* taps, int n) noexcept
    {
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (src + taps[n])), _mm_loadu_ps (src + taps[n + 4]), 1);
    }

    __attribute__ ((target ("avx2"))) inline __m256 hermite8 (const float* src, const std::uint32_t* taps, __m256 q) noexcept
    {
        const __m256 r0 = tapRow (src, taps, 0), r1 = tapRow (src, taps, 1);
        const __m256 r2 = tapRow (src, taps, 2), r3 = tapRow (src, taps, 3);
        const __m256 t0 = _mm256_unpacklo_ps (r0, r1);
        const __m256 t1 = _mm256_unpackhi_ps (r0, r1);
        const __m256 t2 = _mm256_unpacklo_ps (r2, r3);
        const __m256 t3 = _mm256_unpackhi_ps (r2, r3);
        const __m256 xm = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0));
        const __m256 x0 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
        const __m256 x1 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0));
        const __m256 x2 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));

        const __m256 half = _mm256_set1_ps (0.5f);
        const __m256 c1 = _mm256_mul_ps (half, _mm256_sub_ps (x1, xm));
        const __m256 v = _mm256_sub_ps (x0, x1);
        const __m256 w = _mm256_add_ps (c1, v);
        const __m256 a = _mm256_add_ps (_mm256_add_ps (w, v), _mm256_mul_ps (half, _mm256_sub_ps (x2, x0)));
        const __m256 b = _mm256_add_ps (w, a);
        return _mm256_add_ps (_mm256_mul_ps (_mm256_add_ps (_mm256_mul_ps (_mm256_sub_ps (_mm256_mul_ps (a, q), b), q), c1), q), x0);
    }

    // Samples from.. in eights; returns the first sample it left.
    __attribute__ ((target ("avx2"))) int avx2From (const DropStretch& s, int from) noexcept
    {
        alignas (32) std::uint32_t taps[8]; // never negative inside a stretch, so unsigned: no sign extension
        const __m256d baseV = _mm256_set1_pd (s.base);
        const __m256 stepV = _mm256_set1_ps (s.tableStep);
        const __m256 lastEntryV = _mm256_set1_ps ((float) lastEntry);
        const __m256 gainLeftV = _mm256_set1_ps (s.gainLeft);
        const __m256 gainRightV = _mm256_set1_ps (s.gainRight);
        const __m256i laneAges = _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7);
        const __m256i one = _mm256_set1_epi32 (1);
        const float* table = s.table;
        DropAsk& ask = *s.ask; // in place: a copy would load its fields in pairs, waiting on their stores
        int i = from;

        for (; i + 8 <= s.count; i += 8)
        {
            askForNext<4> (ask);

            const __m256d insideLow = _mm256_sub_pd (_mm256_loadu_pd (s.positions + i), baseV);
            const __m256d insideHigh = _mm256_sub_pd (_mm256_loadu_pd (s.positions + i + 4), baseV);
            const __m128i jLow = _mm256_cvttpd_epi32 (insideLow);
            const __m128i jHigh = _mm256_cvttpd_epi32 (insideHigh);
            const __m256 q = _mm256_set_m128 (_mm256_cvtpd_ps (_mm256_sub_pd (insideHigh, _mm256_cvtepi32_pd (jHigh))),
                                              _mm256_cvtpd_ps (_mm256_sub_pd (insideLow, _mm256_cvtepi32_pd (jLow))));
            _mm256_store_si256 ((__m256i*) taps, _mm256_sub_epi32 (_mm256_set_m128i (jHigh, jLow), one));

            const __m256 x = _mm256_mul_ps (_mm256_cvtepi32_ps (_mm256_add_epi32 (_mm256_set1_epi32 (s.age + i), laneAges)), stepV);
            const __m256i entry = _mm256_cvttps_epi32 (_mm256_min_ps (x, lastEntryV));

            // Long drops stay on one entry for many samples: then two loads serve all eight lanes.
            __m256 t0, t1;
            const int firstEntry = _mm256_extract_epi32 (entry, 0);

            if (firstEntry == _mm256_extract_epi32 (entry, 7))
            {
                t0 = _mm256_set1_ps (table[firstEntry]);
                t1 = _mm256_set1_ps (table[firstEntry + 1]);
            }
            else
            {
                t0 = _mm256_i32gather_ps (table, entry, 4);
                t1 = _mm256_i32gather_ps (table + 1, entry, 4);
            }

            const __m256 envelope = _mm256_add_ps (t0, _mm256_mul_ps (_mm256_sub_ps (x, _mm256_cvtepi32_ps (entry)),
                                                                      _mm256_sub_ps (t1, t0)));
            const __m256 e = _mm256_mul_ps (envelope, _mm256_loadu_ps (s.levels + i));

            const __m256 yLeft = hermite8 (s.left, taps, q);
            const __m256 yRight = hermite8 (s.right, taps, q);
            _mm256_storeu_ps (s.outLeft + i, _mm256_add_ps (_mm256_loadu_ps (s.outLeft + i),
                                                            _mm256_mul_ps (_mm256_mul_ps (yLeft, gainLeftV), e)));
            _mm256_storeu_ps (s.outRight + i, _mm256_add_ps (_mm256_loadu_ps (s.outRight + i),
                                                             _mm256_mul_ps (_mm256_mul_ps (yRight, gainRightV), e)));
        }

        return i;
    }

    // The compiler's own AVX-512 header leaves the unused parts of its casts undefined on purpose and then warns
    // about them where they are inlined.
    #pragma GCC diagnostic push
   #if ! defined (__clang__)
    #pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
   #endif
    #pragma GCC diagnostic ignored "-Wuninitialized"

    // Four frames from the taps of lanes n, n + 4, n + 8 and n + 12, one in each quarter.
    __attribute__ ((target ("avx512f"))) inline __m512 tapRow16 (const float* src, const std::uint32_t* taps, int n) noexcept
    {
        __m512 row = _mm512_castps128_ps512 (_mm_loadu_ps (src + taps[n]));
        row = _mm512_insertf32x4 (row, _mm_loadu_ps (src + taps[n + 4]), 1);
        row = _mm512_insertf32x4 (row, _mm_loadu_ps (src + taps[n + 8]), 2);
        return _mm512_insertf32x4 (row, _mm_loadu_ps (src + taps[n + 12]), 3);
    }

    __attribute__ ((target ("avx512f"))) inline __m512 hermite16 (const float* src, const std::uint32_t* taps, __m512 q) noexcept
    {
        const __m512 r0 = tapRow16 (src, taps, 0), r1 = tapRow16 (src, taps, 1);
        const __m512 r2 = tapRow16 (src, taps, 2), r3 = tapRow16 (src, taps, 3);
        const __m512 t0 = _mm512_unpacklo_ps (r0, r1);
        const __m512 t1 = _mm512_unpackhi_ps (r0, r1);
        const __m512 t2 = _mm512_unpacklo_ps (r2, r3);
        const __m512 t3 = _mm512_unpackhi_ps (r2, r3);
        const __m512 xm = _mm512_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0));
        const __m512 x0 = _mm512_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
        const __m512 x1 = _mm512_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0));
        const __m512 x2 = _mm512_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));

        const __m512 half = _mm512_set1_ps (0.5f);
        const __m512 c1 = _mm512_mul_ps (half, _mm512_sub_ps (x1, xm));
        const __m512 v = _mm512_sub_ps (x0, x1);
        const __m512 w = _mm512_add_ps (c1, v);
        const __m512 a = _mm512_add_ps (_mm512_add_ps (w, v), _mm512_mul_ps (half, _mm512_sub_ps (x2, x0)));
        const __m512 b = _mm512_add_ps (w, a);
        return _mm512_add_ps (_mm512_mul_ps (_mm512_add_ps (_mm512_mul_ps (_mm512_sub_ps (_mm512_mul_ps (a, q), b), q), c1), q), x0);
    }

    // Two halves of eight lanes into one register of sixteen.
    __attribute__ ((target ("avx512f"))) inline __m512 joinHalves (__m256 low, __m256 high) noexcept
    {
        return _mm512_castpd_ps (_mm512_insertf64x4 (_mm512_castpd256_pd512 (_mm256_castps_pd (low)), _mm256_castps_pd (high), 1));
    }

    // Samples 0.. in sixteens; returns the first sample it left. (The build never contracts a multiply and an add
    // into one fused step, which would round once where the one-sample read rounds twice.)
    __attribute__ ((target ("avx512f"))) int avx512From (const DropStretch& s) noexcept
    {
        alignas (64) std::uint32_t taps[16]; // never negative inside a stretch, so unsigned: no sign extension
        const __m512d baseV = _mm512_set1_pd (s.base);
        const __m512 stepV = _mm512_set1_ps (s.tableStep);
        const __m512 lastEntryV = _mm512_set1_ps ((float) lastEntry);
        const __m512 gainLeftV = _mm512_set1_ps (s.gainLeft);
        const __m512 gainRightV = _mm512_set1_ps (s.gainRight);
        const __m512i laneAges = _mm512_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const __m512i one = _mm512_set1_epi32 (1);
        const float* table = s.table;
        DropAsk& ask = *s.ask; // in place: a copy would load its fields in pairs, waiting on their stores
        int i = 0;

        for (; i + 16 <= s.count; i += 16)
        {
            askForNext<4> (ask);

            const __m512d insideLow = _mm512_sub_pd (_mm512_loadu_pd (s.positions + i), baseV);
            const __m512d insideHigh = _mm512_sub_pd (_mm512_loadu_pd (s.positions + i + 8), baseV);
            const __m256i jLow = _mm512_cvttpd_epi32 (insideLow);
            const __m256i jHigh = _mm512_cvttpd_epi32 (insideHigh);
            const __m512 q = joinHalves (_mm512_cvtpd_ps (_mm512_sub_pd (insideLow, _mm512_cvtepi32_pd (jLow))),
                                         _mm512_cvtpd_ps (_mm512_sub_pd (insideHigh, _mm512_cvtepi32_pd (jHigh))));
            _mm512_store_si512 ((__m512i*) taps, _mm512_sub_epi32 (_mm512_inserti64x4 (_mm512_castsi256_si512 (jLow), jHigh, 1), one));

            const __m512 x = _mm512_mul_ps (_mm512_cvtepi32_ps (_mm512_add_epi32 (_mm512_set1_epi32 (s.age + i), laneAges)), stepV);
            const __m512i entry = _mm512_cvttps_epi32 (_mm512_min_ps (x, lastEntryV));

            // Long drops stay on one entry for many samples: then two loads serve all sixteen lanes.
            __m512 t0, t1;
            const int firstEntry = _mm_cvtsi128_si32 (_mm512_castsi512_si128 (entry));
            const int lastLaneEntry = _mm_extract_epi32 (_mm512_extracti32x4_epi32 (entry, 3), 3);

            if (firstEntry == lastLaneEntry)
            {
                t0 = _mm512_set1_ps (table[firstEntry]);
                t1 = _mm512_set1_ps (table[firstEntry + 1]);
            }
            else
            {
                t0 = _mm512_i32gather_ps (entry, table, 4);
                t1 = _mm512_i32gather_ps (entry, table + 1, 4);
            }

            const __m512 envelope = _mm512_add_ps (t0, _mm512_mul_ps (_mm512_sub_ps (x, _mm512_cvtepi32_ps (entry)),
                                                                      _mm512_sub_ps (t1, t0)));
            const __m512 e = _mm512_mul_ps (envelope, _mm512_loadu_ps (s.levels + i));

            const __m512 yLeft = hermite16 (s.left, taps, q);
            const __m512 yRight = hermite16 (s.right, taps, q);
            _mm512_storeu_ps (s.outLeft + i, _mm512_add_ps (_mm512_loadu_ps (s.outLeft + i),
                                                            _mm512_mul_ps (_mm512_mul_ps (yLeft, gainLeftV), e)));
            _mm512_storeu_ps (s.outRight + i, _mm512_add_ps (_mm512_loadu_ps (s.outRight + i),
                                                             _mm512_mul_ps (_mm512_mul_ps (yRight, gainRightV), e)));
        }

        return i;
    }
    #pragma GCC diagnostic pop

    // Asked once, before main, so the audio thread never waits on a guarded static.
    const bool hasAvx2 = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0;
    }();

    const bool hasAvx512 = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx512f") != 0 && hasAvx2;
    }();

    enum class Widest
    {
        sse2,
        avx2,
        avx512
    };

    // The tiers from the widest down, each only where a whole step of it is left: the set-up of a tier costs about
    // what a few of its steps do, and the short stretches of small blocks would pay it for nothing.
    template <Widest widest>
    void tiers (const DropStretch& s) noexcept
    {
        int i = 0;

        if constexpr (widest == Widest::avx512)
            if (s.count >= 16)
                i = avx512From (s);

        if constexpr (widest != Widest::sse2)
            if (s.count - i >= 8)
                i = avx2From (s, i);

        if (s.count - i >= 4)
            i = sse2From (s, i);

        if (i < s.count)
            scalarFrom (s, i);
    }
   #endif
}

namespace dropStretchKernels
{
    void scalar (const DropStretch& stretch) noexcept
    {
        scalarFrom (stretch, 0);
    }

    void sse2 (const DropStretch& stretch) noexcept
    {
       #if VESK_DROP_X86
        tiers<Widest::sse2> (stretch);
       #else
        scalarFrom (stretch, 0);
       #endif
    }

    void avx2 (const DropStretch& stretch) noexcept
    {
       #if VESK_DROP_X86
        tiers<Widest::avx2> (stretch);
       #else
        scalarFrom (stretch, 0);
       #endif
    }

    void avx512 (const DropStretch& stretch) noexcept
    {
       #if VESK_DROP_X86
        tiers<Widest::avx512> (stretch);
       #else
        scalarFrom (stretch, 0);
       #endif
    }

    bool avx2Available() noexcept
    {
       #if VESK_DROP_X86
        return hasAvx2;
       #else
        return false;
       #endif
    }

    bool avx512Available() noexcept
    {
       #if VESK_DROP_X86
        return hasAvx512;
       #else
        return false;
       #endif
    }

    DropStretchKernel widest() noexcept
    {
       #if VESK_DROP_X86
        // Asked afresh rather than read from the flags above, which an object made before main could find unset.
        __builtin_cpu_init();

        if (__builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx2"))
            return avx512;

        return __builtin_cpu_supports ("avx2") ? avx2 : sse2;
       #else
        return sse2;
       #endif
    }
}
}
