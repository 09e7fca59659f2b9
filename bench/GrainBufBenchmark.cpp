// The heaviest chain against SuperCollider's GrainBuf as the reference granular engine, in one run, taking turns.
// Each round renders the same seconds of audio three ways: the server in non-real-time mode on the reference load
// (bench/GrainBufScore.h) with those seconds after a two-second start, the server on the start alone, and the
// engine on the heaviest chain in 256-sample blocks. The server is timed by the CPU time its process used (every
// thread of it, from wait4), and the difference of its two runs leaves out what it pays once (starting, loading
// its units, reading the sound, filling the grains). The engine is timed on its thread's CPU clock. Counters are
// medians over the rounds: seconds of audio per second of CPU of each, and their ratio (engine over server).
// The engine's turn comes first in every other round.
// Needs `scsynth` (Debian's supercollider-server) on the PATH.
#include "bench/EngineTurns.h"
#include "bench/GrainBufScore.h"
#include "bench/HeaviestChain.h"
#include "engine/Engine.h"
#include "tests/engine/EngineProbe.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
using namespace vesk::tolvane;
using vesk::bench::median;
using vesk::bench::threadCpuSeconds;

constexpr double rate = 48000.0;
constexpr int blockLength = 256;
constexpr double serverStart = 2.0; // seconds: every grain of the reference load sounds from here on

// The server's CPU seconds rendering a score, or a negative number where it did not run to its end.
double serverCpuSeconds (const std::string& score, const std::string& output, const std::string& log)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2 (&actions, 1, 2);

    const std::string sampleRate = std::to_string ((int) rate);
    // -D 0: no synth definitions from the user's folders; the score brings its own.
    std::vector<const char*> arguments { "scsynth", "-D", "0", "-N", score.c_str(), "_", output.c_str(), sampleRate.c_str(),
                                         "WAV", "float", "-o", "2", nullptr };
    pid_t child = 0;
    const int spawned = posix_spawnp (&child, "scsynth", &actions, nullptr, const_cast<char* const*> (arguments.data()), environ);
    posix_spawn_file_actions_destroy (&actions);

    if (spawned != 0)
        return -1.0;

    int status = 0;
    rusage usage {};

    if (wait4 (child, &status, 0, &usage) != child || ! WIFEXITED (status) || WEXITSTATUS (status) != 0)
        return -1.0;

    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + 1.0e-6 * (double) t.tv_usec; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

bool writeFile (const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out (path, std::ios::binary);
    out.write (reinterpret_cast<const char*> (bytes.data()), (std::streamsize) bytes.size());
    return out.good();
}

// The first of the engine's long threads, as a 32-bit float stereo WAV file: the same noise the engine reads.
bool writeSound (const juce::File& file)
{
    const auto& sample = *vesk::bench::longThreads()[0];
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), sample.sampleRate,
                                                                          2, 32, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer (sample.audio, 0, sample.audio.getNumSamples());
}

// The loudest sample of the server's last second: 0 where its synth never sounded.
float lastSecondPeak (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
        return 0.0f;

    juce::Range<float> levels[2];
    const auto second = (juce::int64) reader->sampleRate;
    reader->readMaxLevels (std::max<juce::int64> (0, reader->lengthInSamples - second), second, levels, 2);
    return std::max ({ -levels[0].getStart(), levels[0].getEnd(), -levels[1].getStart(), levels[1].getEnd() });
}

void grainBufTurns (benchmark::State& state)
{
    const double seconds = (double) state.range (0);
    char folderName[] = "/tmp/vesk-grainbuf-XXXXXX";

    if (mkdtemp (folderName) == nullptr)
    {
        state.SkipWithError ("no temporary folder");
        return;
    }

    const juce::File folder (folderName);
    const auto sound = folder.getChildFile ("noise.wav");
    const auto output = folder.getChildFile ("out.wav").getFullPathName().toStdString();
    const auto log = folder.getChildFile ("scsynth.log").getFullPathName().toStdString();
    const auto longScore = folder.getChildFile ("long.osc").getFullPathName().toStdString();
    const auto shortScore = folder.getChildFile ("short.osc").getFullPathName().toStdString();

    vesk::bench::GrainBufLoad load;
    load.soundPath = sound.getFullPathName().toStdString();
    load.seconds = serverStart + seconds;
    bool ready = writeSound (sound) && writeFile (longScore, vesk::bench::grainBufScore (load));
    load.seconds = serverStart;
    ready = ready && writeFile (shortScore, vesk::bench::grainBufScore (load));

    if (! ready)
    {
        state.SkipWithError ("could not write the server's files");
        folder.deleteRecursively();
        return;
    }

    auto engine = std::make_unique<Engine>();
    engine->prepare (rate, blockLength);
    {
        const juce::SpinLock::ScopedLockType lock (engine->threadLock);
        engine->threads = vesk::bench::longThreads();
    }

    const auto values = vesk::bench::heaviest();
    Transport transport;
    juce::AudioBuffer<float> buffer (2, blockLength);
    const juce::ScopedNoDenormals noDenormals;
    const int blocksPerTurn = (int) (seconds * rate) / blockLength;

    const auto renderBlocks = [&] (int count)
    {
        for (int b = 0; b < count; ++b)
        {
            buffer.clear();
            engine->process (values, buffer, transport);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    };

    renderBlocks ((int) (3.0 * rate) / blockLength); // long enough for two-second drops to fill the pool

    std::vector<double> serverX, engineX, ratios, fixedCosts;
    std::string failure;

    for (auto _ : state)
    {
        // The engine's turn first in every other round, so that neither always follows the other.
        const bool engineFirst = serverX.size() % 2 == 1;
        double engineCpu = 0.0;
        const auto engineTurn = [&]
        {
            const double start = threadCpuSeconds();
            renderBlocks (blocksPerTurn);
            engineCpu = threadCpuSeconds() - start;
        };

        if (engineFirst)
            engineTurn();

        const double full = serverCpuSeconds (longScore, output, log);

        if (full < 0.0 || lastSecondPeak (juce::File (output)) <= 0.0f)
        {
            failure = "scsynth did not render the load: see " + log;
            break;
        }

        const double fixed = serverCpuSeconds (shortScore, output, log);

        if (fixed < 0.0)
        {
            failure = "scsynth did not render the short score: see " + log;
            break;
        }

        if (! engineFirst)
            engineTurn();

        const double audio = blocksPerTurn * blockLength / rate;

        serverX.push_back (seconds / (full - fixed));
        engineX.push_back (audio / engineCpu);
        ratios.push_back (engineX.back() / serverX.back());
        fixedCosts.push_back (fixed);
    }

    if (! failure.empty())
    {
        state.SkipWithError (failure.c_str());
        return;
    }

    folder.deleteRecursively();
    state.counters["grainBufX"] = median (serverX);
    state.counters["engineX"] = median (engineX);
    state.counters["ratio"] = median (ratios);
    state.counters["ratioMin"] = *std::min_element (ratios.begin(), ratios.end());
    state.counters["ratioMax"] = *std::max_element (ratios.begin(), ratios.end());
    state.counters["serverStartCpu"] = median (fixedCosts);
    state.counters["drops"] = EngineProbe::drops (*engine).numActive();
}
}

// Eight seconds of audio a turn, eleven rounds.
BENCHMARK (grainBufTurns)->Arg (8)->Iterations (11)->Unit (benchmark::kSecond);
