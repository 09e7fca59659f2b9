#include "engine/effects/SineRecurrence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
namespace sine_recurrence_test
{
// The largest error of a run against the true sine (worked in long double), over the whole range the reverb
// uses: starting angles across both of its oscillators' ranges (0 to 2 pi, and 1.1 to 1.1 + 1.53 x 2 pi),
// its four steps at every rate from 8 kHz to 384 kHz, and 64 steps, the longest run between two starts.
TEST (SineRecurrence, SixtyFourStepsStayWithinTenToTheMinus13OfTheSine)
{
    constexpr long double twoPi = 6.283185307179586476925286766559L;
    double largest = 0.0;

    for (double rate : { 8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
        for (double cycles : { 0.17, 0.31, 0.17 * 1.53, 0.31 * 1.53 })
        {
            const double step = (double) twoPi * cycles / rate;

            for (int i = 0; i <= 4000; ++i)
            {
                const double start = (double) (twoPi * 1.53 + 1.1) * i / 4000.0;
                vesk::tolvane::SineRecurrence sine;
                sine.setStep (step);
                sine.start (start);

                for (int k = 0; k <= 64; ++k)
                {
                    const long double truth = std::sin ((long double) start + (long double) k * (long double) step);
                    largest = std::max (largest, (double) std::fabs ((long double) sine.value() - truth));
                    sine.advance();
                }
            }
        }

    EXPECT_LT (largest, 1.0e-13) << "largest error " << largest;
}
}
}
