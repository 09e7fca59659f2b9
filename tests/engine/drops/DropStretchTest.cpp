#include "engine/drops/DropShapes.h"
#include "engine/drops/DropStretch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
namespace drop_stretch_test
{
using namespace vesk::tolvane;

namespace
{
// One stretch of a drop over random frames, with its own outputs, so each kernel can run it from the same start.
struct StretchCase
{
    std::vector<float> left, right, levels, outLeft, outRight;
    std::vector<double> positions;
    DropStretch stretch;

    StretchCase (const DropShapeTables& tables, int shape, double start, double increment, int count, int length,
                 int age, unsigned seed)
        : left (4096), right (4096), levels ((size_t) count), outLeft ((size_t) count), outRight ((size_t) count),
          positions ((size_t) count + 1)
    {
        std::minstd_rand rng (seed);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

        for (auto* channel : { &left, &right, &outLeft, &outRight })
            for (auto& x : *channel)
                x = noise (rng);

        for (auto& level : levels)
            level = 0.5f + 0.5f * noise (rng);

        // The running sum, as the engine forms it.
        double position = start;
        for (auto& p : positions)
        {
            p = position;
            position += increment;
        }

        stretch.left = left.data();
        stretch.right = right.data();
        stretch.positions = positions.data();
        stretch.base = -4096.0 * 3.0; // positions three turns before the source
        stretch.table = tables.table (shape).data();
        stretch.tableStep = (float) DropShapeTables::resolution / (float) length;
        stretch.age = age;
        stretch.levels = levels.data();
        stretch.gainLeft = 0.8f;
        stretch.gainRight = -0.3f;
        stretch.outLeft = outLeft.data();
        stretch.outRight = outRight.data();
        stretch.count = count;
    }
};
}

TEST (DropStretch, EveryKernelAddsTheSameBitsAsTheOneSampleRead)
{
    // Long and short drops (one table entry for many samples, or several per sample), forwards, backwards, slow,
    // racing and standing, over counts that leave every kind of remainder after the wide steps.
    struct Case
    {
        int shape;
        double start, increment;
        int count, length, age;
    };
    const Case cases[] {
        { shapeSoft, -12288.0 + 100.25, 1.37, 64, 96000, 0 },
        { shapeDrop, -12288.0 + 4000.5, -15.9, 61, 96000, 50000 },
        { shapeSwell, -12288.0 + 10.125, 0.03, 7, 300, 12 },
        { shapeGlass, -12288.0 + 2000.7, 3.3, 256, 200, 0 },
        { shapeGlass, -12288.0 + 2000.0, 0.0, 13, 1000, 999 },
        { shapeSoft, -12288.0 + 1.0, 16.0, 250, 257, 5 },
        { shapeDrop, -12288.0 + 3000.9, -0.5, 1, 48, 47 },
    };

    // Each wide kernel this processor runs, with nothing to ask for and asking for a later read's lines as it goes.
    struct Kernel
    {
        const char* name;
        DropStretchKernel run;
        bool available;
        bool steps; // whether it takes wide steps here (SSE2 falls back to the scalar kernel off x86)
        int widest; // samples in its widest step
    };
   #if defined (__x86_64__) || defined (__i386__)
    constexpr bool x86 = true;
   #else
    constexpr bool x86 = false;
   #endif
    const Kernel kernels[] {
        { "SSE2", dropStretchKernels::sse2, true, x86, 4 },
        { "AVX2", dropStretchKernels::avx2, dropStretchKernels::avx2Available(), true, 8 },
        { "AVX-512", dropStretchKernels::avx512, dropStretchKernels::avx512Available(), true, 16 },
    };

    const DropShapeTables tables;
    const std::vector<float> later (4096 * 2, 0.25f); // the later read's source, both channels
    unsigned seed = 1;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "start " << c.start << " increment " << c.increment << " count " << c.count);
        StretchCase expected (tables, c.shape, c.start, c.increment, c.count, c.length, c.age, seed);
        dropStretchKernels::scalar (expected.stretch);

        for (const auto& kernel : kernels)
        {
            if (! kernel.available)
                continue;

            for (const bool asking : { false, true })
            {
                SCOPED_TRACE (testing::Message() << kernel.name << (asking ? ", asking" : ""));
                StretchCase wide (tables, c.shape, c.start, c.increment, c.count, c.length, c.age, seed);
                DropAsk ask;
                ask.left = later.data();
                ask.right = later.data() + 4096;
                ask.next = 5;
                ask.last = 4000;

                DropAsk nothing;
                wide.stretch.ask = asking ? &ask : &nothing;

                kernel.run (wide.stretch);
                EXPECT_EQ (0, std::memcmp (expected.outLeft.data(), wide.outLeft.data(), expected.outLeft.size() * sizeof (float)));
                EXPECT_EQ (0, std::memcmp (expected.outRight.data(), wide.outRight.data(), expected.outRight.size() * sizeof (float)));

                // Steps of four and eight samples ask for a line of each channel every two samples, steps of
                // sixteen every four, the one-sample tail for none, and never past the last frame: what is left
                // stays in the ask for the caller.
                int lines = 0;

                if (kernel.steps && asking)
                {
                    int rest = c.count;

                    for (const int step : { 16, 8, 4 })
                    {
                        if (step > kernel.widest)
                            continue;

                        lines += rest / step * (step == 16 ? 4 : step / 2);
                        rest %= step;
                    }

                    lines = std::min (lines, (4000 - 5) / 16 + 1);
                }

                EXPECT_EQ (ask.next, 5 + DropAsk::framesPerLine * lines);
            }
        }

        ++seed;

        // And the scalar kernel is the engine's one-sample read.
        const auto& s = expected.stretch;
        const StretchCase fresh (tables, c.shape, c.start, c.increment, c.count, c.length, c.age, seed - 1);
        for (int i = 0; i < c.count; ++i)
        {
            const auto& table = tables.table (c.shape);
            const float x = (float) (c.age + i) * s.tableStep;
            const int j = std::min ((int) x, DropShapeTables::resolution - 1);
            const float e = (table[(size_t) j] + (x - (float) j) * (table[(size_t) j + 1] - table[(size_t) j])) * s.levels[(size_t) i];
            const double inside = s.positions[(size_t) i] - s.base;
            const int at = (int) inside;
            const float q = (float) (inside - (double) at);
            const float* f = s.left + at - 1;
            const float c1 = 0.5f * (f[2] - f[0]);
            const float v = f[1] - f[2];
            const float w = c1 + v;
            const float a = w + v + 0.5f * (f[3] - f[1]);
            const float b = w + a;
            const float y = ((a * q - b) * q + c1) * q + f[1];
            ASSERT_EQ (expected.outLeft[(size_t) i], fresh.outLeft[(size_t) i] + y * s.gainLeft * e) << "sample " << i;
        }
    }
}
} // namespace drop_stretch_test
}
