/*
 * Supplies the heaviest benchmarks with repeatable noise threads and a full parameter set, and
 * reads the CPU clock that times them.
 */
#include "bench/HeaviestChain.h"

#include "engine/params/ParamTable.h"

#include <cstdint>
#include <ctime>

namespace vesk::bench
{
using namespace vesk::tolvane;

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

LongThreads copyOfLongThreads (int frames)
{
    LongThreads result;
    std::uint32_t state = 12345;

    for (auto& slot : result)
    {
        auto sample = std::make_shared<Sample>();
        sample->sampleRate = 44100.0;
        sample->audio.setSize (2, frames);

        for (int ch = 0; ch < 2; ++ch)
        {
            auto* out = sample->audio.getWritePointer (ch);

            for (int i = 0; i < sample->audio.getNumSamples(); ++i)
            {
                // Unsigned arithmetic wraps at 32 bits, and the state runs on across channels and
                // threads, so their noise differs while every call repeats the same sequence.
                state = state * 1664525u + 1013904223u;
                // The top 24 bits fit a float exactly and land from -0.5 to just under 0.5:
                // 12582912 gives 1.5, then 0.5, then 0.25.
                out[i] = 0.5f * ((float) (state >> 8) / 8388608.0f - 1.0f);
            }
        }

        slot = std::move (sample);
    }

    return result;
}

const LongThreads& longThreads()
{
    // Generated during the first call, which therefore belongs outside any timed stretch.
    static const auto made = copyOfLongThreads();
    return made;
}

ParamValues heaviest()
{
    ParamValues values {};

    // Defaults go in first, so parameters not overridden below still hold their specified values.
    for (int i = 0; i < kNumParams; ++i)
        values[(size_t) i] = getParamSpec (i).defaultValue;

    using namespace param;
    values[source] = 0.0f;
    values[size] = 2000.0f;
    values[density] = 120.0f;
    values[spray] = 1.0f;
    values[pitch] = 24.0f;
    values[scatter] = 24.0f;
    values[steps] = 0.0f;
    values[reverse] = 0.5f;
    values[weave] = 1.0f;
    values[keysOn] = 0.0f;
    values[colorOn] = 1.0f;
    values[resonance] = values[drive] = values[bits] = 1.0f;
    values[echoOn] = 1.0f;
    values[echoType] = 3.0f;
    values[echoFeedback] = values[echoWow] = 1.0f;
    values[spaceOn] = 1.0f;
    values[spaceType] = 5.0f;
    values[spaceSize] = 1.0f;
    values[spaceDecay] = 20.0f;
    values[dryOn] = 1.0f;
    values[width] = 2.0f;
    values[thread] = 2.0f;

    // Relies on the threads' level parameters having consecutive indices.
    for (int t = 0; t < Engine::numThreads; ++t)
        values[(size_t) (thread1Level + t)] = 0.8f;

    return values;
}
}
