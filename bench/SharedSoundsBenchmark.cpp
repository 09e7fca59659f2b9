// The memory of one session's sixteen instances, each restoring the same state with
// the same five two-minute stereo threads, against what one instance's threads take.
// The sounds are decoded once per process and shared, so the sixteen should cost
// little more than one. Counters: the resident memory that one instance and all
// sixteen added, in MB. Never part of the test run.
#include "processor/VeskTolvaneProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kInstances = 16;
constexpr int kThreads = 5;
constexpr double kRate = 48000.0;
constexpr int kFrames = (int) (120 * kRate);

// The process's resident memory now, in MB; -1 where the system does not tell it.
double residentMegabytes()
{
    long pages = 0, resident = -1;

    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
            resident = -1;
        std::fclose (statm);
    }

    return resident < 0 ? -1.0 : (double) resident * (double) sysconf (_SC_PAGESIZE) / 1.0e6;
}

// Five different two-minute stereo sounds, written once per run and removed at exit.
struct ThreadFiles
{
    ThreadFiles()
    {
        folder.createDirectory();
        juce::WavAudioFormat wav;
        juce::AudioBuffer<float> audio (2, kFrames);

        for (int t = 0; t < kThreads; ++t)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < kFrames; ++i)
                    audio.setSample (channel, i, 0.25f * std::sin (0.001f * (float) (t + channel + 1) * (float) (i % 48000)));

            files.push_back (folder.getChildFile ("thread " + juce::String (t + 1) + ".wav"));
            // A sound that cannot be written fails its load, and with it the run.
            auto stream = std::make_unique<juce::FileOutputStream> (files.back());
            std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), kRate, 2, 16, {}, 0));
            if (writer == nullptr)
                continue;
            stream.release();
            writer->writeFromAudioSampleBuffer (audio, 0, kFrames);
        }
    }

    ~ThreadFiles() { folder.deleteRecursively(); }

    juce::File folder = juce::File::createTempFile ("vesk-shared-threads");
    std::vector<juce::File> files;
};

void sixteenInstancesOfOneSession (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    const ThreadFiles threads;

    // A figure only from a run that loaded every sound and could read the memory it took.
    for (auto _ : state)
    {
        const double atStart = residentMegabytes();
        if (atStart < 0.0)
        {
            state.SkipWithError ("the resident memory cannot be read (/proc/self/statm)");
            break;
        }
        std::vector<std::unique_ptr<VeskTolvaneProcessor>> instances;
        instances.push_back (std::make_unique<VeskTolvaneProcessor>());

        bool loaded = true;
        for (int t = 0; t < kThreads; ++t)
            loaded = instances.front()->loadThread (threads.files[(size_t) t], t) && loaded;
        if (! loaded)
        {
            state.SkipWithError ("a thread's sound did not load");
            break;
        }

        juce::MemoryBlock session;
        instances.front()->getStateInformation (session);
        const double oneInstance = residentMegabytes() - atStart;

        while ((int) instances.size() < kInstances)
        {
            instances.push_back (std::make_unique<VeskTolvaneProcessor>());
            instances.back()->setStateInformation (session.getData(), (int) session.getSize());
        }

        state.counters["oneInstanceMB"] = oneInstance;
        state.counters["sixteenInstancesMB"] = residentMegabytes() - atStart;
    }
}
}

BENCHMARK (sixteenInstancesOfOneSession)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
