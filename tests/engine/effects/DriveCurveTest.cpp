#include "engine/effects/DriveCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
namespace drive_curve_test
{
using Curve = void (*) (float*, int, float, float) noexcept;

std::uint32_t bitsOf (float x)
{
    std::uint32_t b;
    std::memcpy (&b, &x, sizeof (b));
    return b;
}

float floatOf (std::uint32_t b)
{
    float x;
    std::memcpy (&x, &b, sizeof (x));
    return x;
}

// Distance in units of the last place between two floats of any sign; NaNs count as equal to each other.
std::int64_t ulps (float a, float b)
{
    if (std::isnan (a) || std::isnan (b))
        return std::isnan (a) && std::isnan (b) ? 0 : std::numeric_limits<std::int64_t>::max();

    const auto ordered = [] (float x)
    {
        const std::int64_t word = bitsOf (x);
        return word & 0x80000000 ? -(word & 0x7fffffff) : word;
    };
    const std::int64_t d = ordered (a) - ordered (b);
    return d < 0 ? -d : d;
}

struct Way
{
    const char* name;
    Curve curve;
};

const Way ways[] { { "as chosen", vesk::tolvane::driveCurve }, { "four lanes", vesk::tolvane::driveCurveFourLanes } };

// The largest error against the library's tanh over the whole float line: every 61st bit pattern of all
// 2^32 (each binade, both signs, infinities, NaNs and denormals among them, every branch thousands of times),
// in runs whose lengths leave every kind of remainder to the padded last vector.
TEST (DriveCurve, EqualsTheLibraryTanhOverEveryFloat)
{
    for (const auto& way : ways)
    {
        std::vector<float> in, out;
        std::int64_t largest = 0;
        float worstInput = 0.0f;
        std::uint64_t pattern = 0;
        int runLength = 1;

        const auto check = [&]
        {
            out = in;
            way.curve (out.data(), (int) out.size(), 1.0f, 1.0f);
            for (size_t i = 0; i < in.size(); ++i)
            {
                const auto e = ulps (out[i], std::tanh (in[i]));
                if (e > largest)
                {
                    largest = e;
                    worstInput = in[i];
                }
            }
            in.clear();
        };

        for (; pattern < (1ull << 32); pattern += 61)
        {
            in.push_back (floatOf ((std::uint32_t) pattern));
            if ((int) in.size() == runLength)
            {
                check();
                runLength = runLength % 4099 + 1;
            }
        }

        for (float x : { 0.0f, -0.0f, 1.0f, -1.0f, 22.0f, -22.0f, std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min() })
            in.push_back (x);
        check();

        EXPECT_EQ (largest, 0) << way.name << ": largest error " << largest << " ulp at " << worstInput;
    }
}

// With COLOR's gains and norms the product before and after the tangent rounds as the call-a-sample form's.
TEST (DriveCurve, ScalesAsTheCallASampleForm)
{
    std::vector<float> in (1000);
    std::uint32_t seed = 5;
    for (auto& x : in)
    {
        seed = seed * 1664525u + 1013904223u;
        x = 3.0f * ((float) (seed >> 8) / 8388608.0f - 1.0f);
    }

    for (const auto& way : ways)
        for (float drive : { 0.0015f, 0.2f, 0.77f, 1.0f })
            for (int count : { 1, 7, 8, 9, 1000 })
            {
                const float gain = 1.0f + 7.0f * drive;
                const float norm = 0.5f / std::tanh (0.5f * gain);
                std::vector<float> expected (in.begin(), in.begin() + count), got = expected;
                for (auto& x : expected)
                    x = std::tanh (x * gain) * norm;
                way.curve (got.data(), count, gain, norm);
                EXPECT_EQ (0, std::memcmp (expected.data(), got.data(), sizeof (float) * (size_t) count))
                    << way.name << ", drive " << drive << ", " << count << " samples";
            }
}
}
}
