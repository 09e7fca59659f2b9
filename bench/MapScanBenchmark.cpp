// How fast the map scans a folder of 3000 short WAV files, how much memory the
// scan needs at its peak, and the longest the message thread waits on the map
// while the scan publishes. Never part of the test run.
#include "processor/Map.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

namespace
{
constexpr int kFiles = 3000;
constexpr int kFrames = 4800; // 0.1 s at 48 kHz

// The folder is made once per run and removed at exit.
struct SoundFolder
{
    SoundFolder()
    {
        folder.createDirectory();
        juce::WavAudioFormat wav;
        juce::AudioBuffer<float> audio (1, kFrames);
        juce::Random random (1);

        for (int k = 0; k < kFiles; ++k)
        {
            // Tones, noise bursts and clicks, so the measures spread.
            for (int i = 0; i < kFrames; ++i)
            {
                const float envelope = std::exp (-(float) i * (float) (k % 7) / (float) kFrames);
                const float tone = std::sin (0.001f * (float) (k + 1) * (float) i);
                audio.setSample (0, i, 0.5f * envelope * (k % 3 == 0 ? random.nextFloat() - 0.5f : tone));
            }

            auto file = folder.getChildFile ("sub " + juce::String (k % 10)).getChildFile ("sound " + juce::String (k) + ".wav");
            file.getParentDirectory().createDirectory();
            auto stream = file.createOutputStream();
            std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, 1, 16, {}, 0));

            if (writer != nullptr)
            {
                stream.release();
                writer->writeFromAudioSampleBuffer (audio, 0, kFrames);
            }
        }
    }

    ~SoundFolder() { folder.deleteRecursively(); }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vesk-map-bench", {});
};

const juce::File& soundFolder()
{
    static SoundFolder made;
    return made.folder;
}

// The peak resident memory since the last reset, in megabytes (Linux).
double peakMegabytes()
{
    std::ifstream status ("/proc/self/status");

    for (std::string line; std::getline (status, line);)
        if (line.rfind ("VmHWM:", 0) == 0)
            return std::stod (line.substr (6)) / 1024.0;

    return 0.0;
}

void resetPeak()
{
    std::ofstream ("/proc/self/clear_refs") << "5";
}

void mapScan (benchmark::State& state)
{
    const auto& folder = soundFolder();
    double longestWaitMs = 0.0;
    double peak = 0.0;

    for (auto _ : state)
    {
        resetPeak();
        vesk::tolvane::Map map;
        map.setFolder (folder);

        // Meanwhile the "message thread" reads the map as the map view does every 33 ms, only faster.
        while (! map.ready)
        {
            const auto start = std::chrono::steady_clock::now();
            {
                const juce::ScopedLock sl (map.lock);
                auto copy = map.stones;
                benchmark::DoNotOptimize (copy);
            }
            benchmark::DoNotOptimize (map.nearestN (0.5f, 0.5f, 8));
            const std::chrono::duration<double, std::milli> waited = std::chrono::steady_clock::now() - start;
            longestWaitMs = std::max (longestWaitMs, waited.count());
            juce::Thread::sleep (1);
        }

        peak = std::max (peak, peakMegabytes());

        if (map.total != kFiles)
            state.SkipWithError ("the scan did not find every file");
    }

    state.SetItemsProcessed (state.iterations() * kFiles);
    state.counters["files_per_second"] = benchmark::Counter ((double) state.iterations() * kFiles, benchmark::Counter::kIsRate);
    state.counters["peak_rss_MB"] = peak;
    state.counters["longest_message_wait_ms"] = longestWaitMs;
}
}

BENCHMARK (mapScan)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
