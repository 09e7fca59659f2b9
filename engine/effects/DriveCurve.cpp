#include "engine/effects/DriveCurve.h"

#include "engine/effects/TanhLanes.h"

#include <cstdint>
#include <cstring>

// The eight-lane vectors pass by value only between functions inlined into the one built for AVX2.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace vesk::tolvane
{
namespace
{
    // tanh (x * gain) * norm over a run, a vector at a time.
    template <typename Lanes>
    [[gnu::always_inline]] inline void run (float* samples, int count, float gain, float norm) noexcept
    {
        int i = 0;

        for (; i + Lanes::lanes <= count; i += Lanes::lanes)
        {
            typename Lanes::Float x;
            std::memcpy (&x, samples + i, sizeof (x));
            x = Lanes::tanh (x * gain) * norm;
            std::memcpy (samples + i, &x, sizeof (x));
        }

        // The rest in one padded vector, so that the last few samples take the same path as the others.
        if (i < count)
        {
            typename Lanes::Float x = Lanes::splat (0.0f);
            std::memcpy (&x, samples + i, sizeof (float) * (size_t) (count - i));
            x = Lanes::tanh (x * gain) * norm;
            std::memcpy (samples + i, &x, sizeof (float) * (size_t) (count - i));
        }
    }

    void runFour (float* samples, int count, float gain, float norm) noexcept
    {
        run<TanhFour> (samples, count, gain, norm);
    }

    using Run = void (*) (float*, int, float, float) noexcept;

   #if defined (__x86_64__) || defined (__i386__)
    [[gnu::target ("avx2")]] void runEight (float* samples, int count, float gain, float norm) noexcept
    {
        run<TanhEight> (samples, count, gain, norm);
    }

    Run chosenRun() noexcept
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") ? runEight : runFour;
    }
   #else
    Run chosenRun() noexcept
    {
        return runFour;
    }
   #endif

    // Chosen as the library loads, so that the audio thread never waits on a first-use guard; an object made
    // before then (still null here) asks afresh.
    const Run chosen = chosenRun();
}

void driveCurve (float* samples, int count, float gain, float norm) noexcept
{
    (chosen != nullptr ? chosen : chosenRun()) (samples, count, gain, norm);
}

void driveCurveFourLanes (float* samples, int count, float gain, float norm) noexcept
{
    runFour (samples, count, gain, norm);
}
}
