// What one core of this machine can read from memory in the drops' pattern: as many stereo streams as the pool
// has drops, through as much memory as five two-minute stereo threads, each drop reading a run of frames from its
// left and its right channel in turn (what it reads in one 64-sample piece), every byte summed. One drop reading
// the same way is the sequential reference. The drops of the heaviest chain read about 40 bytes a sample each
// (PITCH 24 with SCATTER 24 averages 5.4 frames a sample: runs of about 350 frames a piece), so these figures bound
// how far above real time the engine can get on the machine that runs them.
//
// Arguments: drops (stereo streams); frames in each run; drops ahead whose run is asked for early, 0 for none.

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
constexpr std::size_t threadFrames = (std::size_t) 120 * 44100;
constexpr std::size_t numThreads = 5;

// Five stereo threads, each channel one block after another, as the samples hold them.
const float* threads()
{
    static const juce::AudioBuffer<float> memory = []
    {
        juce::AudioBuffer<float> made ((int) (numThreads * 2), (int) threadFrames);

        for (int ch = 0; ch < made.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (made.getWritePointer (ch), 1.0f, made.getNumSamples());
        return made;
    }();

    return memory.getReadPointer (0);
}

// Adds a run of whole cache lines into sixteen running sums, one per float of a line, so that every byte read is
// used. Built for the widest vectors the processor has, so that the adding keeps up with what memory delivers.
#if defined (__x86_64__)
[[gnu::target_clones ("avx512f", "avx2", "default")]]
#endif
void addRun (const float* from, std::size_t run, float* sums) noexcept
{
    float kept[16];
    std::copy (sums, sums + 16, kept);

    for (std::size_t i = 0; i < run; i += 16)
        for (std::size_t j = 0; j < 16; ++j)
            kept[j] += from[i + j];

    std::copy (kept, kept + 16, sums);
}

void memoryStreams (benchmark::State& state)
{
    const auto drops = (std::size_t) state.range (0);
    const auto run = (std::size_t) state.range (1) / 16 * 16; // whole cache lines
    const auto ahead = (std::size_t) state.range (2);
    const float* memory = threads();

    // Each drop starts somewhere in its thread and goes on from there, wrapping at the thread's end.
    std::vector<std::size_t> left (drops), right (drops), at (drops);
    std::uint32_t seed = 99;

    for (std::size_t d = 0; d < drops; ++d)
    {
        const std::size_t thread = d % numThreads;
        left[d] = thread * 2 * threadFrames;
        right[d] = left[d] + threadFrames;
        seed = seed * 1664525u + 1013904223u;
        at[d] = ((std::size_t) seed % (threadFrames - run)) / 16 * 16;
    }

    // One piece's reads by every drop, repeated until about 64 MB are read each iteration.
    const std::size_t pieces = std::max<std::size_t> (1, ((std::size_t) 64 << 20) / (drops * run * 2 * sizeof (float)));
    const auto askFor = [&] (std::size_t d) noexcept
    {
        for (std::size_t i = 0; i < run; i += 16)
        {
            __builtin_prefetch (memory + left[d] + at[d] + i, 0, 2);
            __builtin_prefetch (memory + right[d] + at[d] + i, 0, 2);
        }
    };

    for (auto _ : state)
    {
        std::array<float, 16> sums {};

        for (std::size_t piece = 0; piece < pieces; ++piece)
        {
            for (std::size_t d = 0; d < std::min (ahead, drops); ++d)
                askFor (d);

            for (std::size_t d = 0; d < drops; ++d)
            {
                if (ahead > 0 && d + ahead < drops)
                    askFor (d + ahead);

                addRun (memory + left[d] + at[d], run, sums.data());
                addRun (memory + right[d] + at[d], run, sums.data());
                at[d] = at[d] + 2 * run > threadFrames ? 0 : at[d] + run;
            }
        }

        float total = 0.0f;

        for (const float sum : sums)
            total += sum;

        benchmark::DoNotOptimize (total);
    }

    state.SetBytesProcessed (state.iterations() * (std::int64_t) (pieces * drops * run * 2 * sizeof (float)));
}

BENCHMARK (memoryStreams)->Args ({ 1, 352, 0 })->Args ({ 8, 352, 0 })->Args ({ 192, 352, 0 })->Args ({ 192, 352, 4 })->Args ({ 192, 64, 0 })
    ->Args ({ 192, 1024, 0 })->Unit (benchmark::kMillisecond);
}
