// What one core of this machine can read from memory: one stream straight through, and as many streams side by
// side as the full pool reads (192 stereo drops), through as much memory as five two-minute stereo threads. The
// drops of the stress benchmark read about 39 bytes a sample each in the heaviest chain and 128 with eight fast
// keys, so these figures bound how far above real time the engine can get on the machine that runs them.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace
{
void memoryStreams (benchmark::State& state)
{
    const auto streams = (std::size_t) state.range (0);
    constexpr std::size_t floats = (std::size_t) 5 * 2 * 120 * 44100;
    const std::size_t span = floats / streams / 16 * 16; // each stream's share, whole cache lines
    static const std::vector<float> memory (floats, 1.0f);

    for (auto _ : state)
    {
        // One float of every cache line, line by line, taking the streams in turn.
        float sums[8] {};

        for (std::size_t at = 0; at < span; at += 16)
            for (std::size_t s = 0; s < streams; ++s)
                sums[s % 8] += memory[s * span + at];

        benchmark::DoNotOptimize (sums);
    }

    state.SetBytesProcessed (state.iterations() * (std::int64_t) (span * streams * sizeof (float)));
}

BENCHMARK (memoryStreams)->Arg (1)->Arg (384)->Unit (benchmark::kMillisecond);
}
