// The engine at its worst, rendered offline in 64-sample pieces as a host would call it: how many seconds of
// audio one core renders per second of CPU, and how much of its budget the slowest single piece takes (and the
// piece that only one in a hundred exceeds, which tells the engine's own spikes from the machine's).
#include "bench/HeaviestChain.h"
#include "engine/Engine.h"
#include "engine/params/ParamTable.h"
#include "tests/engine/EngineProbe.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using namespace vesk::tolvane;
using namespace vesk::bench;

// At 48000 Hz one piece lasts 64 / 48000 = 1.33 ms, at 192000 Hz 0.33 ms, and that is its budget.
constexpr int pieceLength = 64;

// Eight keys held at full velocity, high enough that with PITCH at 24 every drop reads sixteen frames a sample.
void holdEightKeys (Engine& engine)
{
    // The voices are written straight into the engine, with no note events: each is already held
    // in sustain at full level, so no attack has to pass first. Counting voiceCounter up gives
    // each its own age, voice 0 the lowest.
    for (int v = 0; v < Engine::numVoices; ++v)
    {
        auto& voice = engine.voices[(size_t) v];
        voice.note = 84 - v;
        voice.velocity = 1.0f;
        voice.held = true;
        voice.state = Stream::sustain;
        voice.level = 1.0f;
        voice.countdown = 0.0;
        voice.burst = 0;
        voice.age = ++engine.voiceCounter;
    }
}

// What sets one benchmark apart. setUp runs once, after the engine is prepared and has its
// threads. perPiece runs before every piece, the warm-up's too. Without noiseInput the input is
// silence.
struct Scenario
{
    std::function<void (ParamValues&, Engine&)> setUp;
    std::function<void (int piece, ParamValues&, Transport&)> perPiece; // may be empty
    bool noiseInput = false;
};

// Builds one engine, warms it up for three seconds of audio untimed, then times half-second rounds
// piece by piece and turns the times into counters. The first benchmark argument must be the
// sample rate.
void renderScenario (benchmark::State& state, const Scenario& scenario)
{
    const double rate = (double) state.range (0);
    auto values = heaviest();
    auto engine = std::make_unique<Engine>();
    engine->prepare (rate, pieceLength);
    {
        // The inner block lets go of the lock as soon as the threads are in place, before anything
        // renders.
        const juce::SpinLock::ScopedLockType lock (engine->threadLock);
        engine->threads = longThreads();
    }
    scenario.setUp (values, *engine);

    Transport transport;
    juce::AudioBuffer<float> buffer (2, pieceLength);
    // A fixed seed: every run hears the same noise.
    std::uint32_t noise = 777;
    int piece = 0;
    // Flushes denormals for the whole run, so that fading tails don't slow the arithmetic down and
    // skew the times.
    const juce::ScopedNoDenormals noDenormals;

    const auto renderPiece = [&]
    {
        if (scenario.perPiece)
            scenario.perPiece (piece, values, transport);

        // process() works in place, so the input is written anew each time: otherwise the last
        // piece's output would come back in as input.
        for (int ch = 0; ch < 2; ++ch)
        {
            auto* out = buffer.getWritePointer (ch);

            for (int i = 0; i < pieceLength; ++i)
            {
                noise = noise * 1664525u + 1013904223u;
                // The upper 24 bits, 0 .. 16777215, become -1 .. just under 1, then 0.3 of that.
                // The generator steps for silence too, so both kinds of input cost about the same
                // to make.
                out[i] = scenario.noiseInput ? 0.3f * ((float) (noise >> 8) / 8388608.0f - 1.0f) : 0.0f;
            }
        }

        engine->process (values, buffer, transport);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));

        // The song moves on in quarter notes: at 48000 Hz and 240 BPM a piece adds 64 / 48000 *
        // 240 / 60 = 0.0053.
        if (transport.hasPosition)
            transport.ppqPosition += (double) pieceLength / rate * transport.bpm / 60.0;

        ++piece;
    };

    // Long enough for two-second drops to fill the pool.
    for (int i = 0; i < (int) (3.0 * rate) / pieceLength; ++i)
        renderPiece();

    // 24000 / 64 = 375 pieces at 48000 Hz, 1500 at 192000 Hz.
    const int piecesPerRound = (int) (0.5 * rate) / pieceLength;
    const double budget = (double) pieceLength / rate;
    double worst = 0.0, cpu = 0.0, audio = 0.0;
    double drops = 0.0;
    std::vector<double> times;

    for (auto _ : state)
    {
        for (int p = 0; p < piecesPerRound; ++p)
        {
            // The time taken spans all of renderPiece: the scenario's changes and the filling of
            // the input as well as the engine.
            const double before = threadCpuSeconds();
            renderPiece();
            const double took = threadCpuSeconds() - before;
            worst = std::max (worst, took);
            cpu += took;
            times.push_back (took); // after the piece's own timing
        }

        audio += piecesPerRound * budget;
        // Counted once a round, at its end, and averaged over the rounds below.
        drops += EngineProbe::drops (*engine).numActive();
    }

    state.counters["realtimeX"] = cpu > 0.0 ? audio / cpu : 0.0;
    // 100 % means the slowest piece took as long to render as it lasts.
    state.counters["worstPiece%"] = 100.0 * worst / budget;

    if (! times.empty())
    {
        // With 375 times the index is 374 * 99 / 100 = 370, which leaves four places above it.
        // nth_element puts the right value there without sorting the rest.
        const auto at = times.begin() + (std::ptrdiff_t) ((times.size() - 1) * 99 / 100);
        std::nth_element (times.begin(), at, times.end());
        state.counters["piece99%"] = 100.0 * *at / budget;
    }

    state.counters["drops"] = drops / (double) std::max<benchmark::IterationCount> (1, state.iterations());
}

void heavyChain (benchmark::State& state)
{
    renderScenario (state, { [] (ParamValues&, Engine&) {}, {} });
}

// The second argument picks the effects: 0 leaves the types as heaviest() has them, 1 and 2
// replace both.
void eightFastKeys (benchmark::State& state)
{
    const int effects = (int) state.range (1);
    renderScenario (state, { [effects] (ParamValues& values, Engine& engine)
    {
        values[param::keysOn] = 1.0f;
        holdEightKeys (engine);

        if (effects > 0)
        {
            values[param::echoType] = 0.0f; // TAPE
            values[param::spaceType] = effects == 1 ? 3.0f : 4.0f; // SPRING, SHIMMER
        }
    }, {} });

    static const char* labels[] { "REVERSE+CLOUD", "TAPE+SPRING", "TAPE+SHIMMER" };
    // Indexes the labels directly, so a new effects argument at the registration needs its own
    // label here.
    state.SetLabel (labels[effects]);
}

void liveScanFreeze (benchmark::State& state)
{
    // A tenth of a second in pieces: 4800 / 64 = 75 at 48000 Hz. At least 1, since perPiece
    // divides by it.
    const int toggleEvery = std::max (1, (int) (0.1 * (double) state.range (0)) / pieceLength);
    renderScenario (state, { [] (ParamValues& values, Engine&)
    {
        values[param::source] = 1.0f;
        values[param::scan] = -2.0f;
    }, [toggleEvery] (int piece, ParamValues& values, Transport&)
    {
        // At 48000 Hz pieces 0 .. 74 run free, 75 .. 149 are frozen, and so on.
        values[param::freeze] = (piece / toggleEvery) % 2 == 0 ? 0.0f : 1.0f;
    }, true });
}

void spawnStorm (benchmark::State& state)
{
    const auto bpm = (double) state.range (1);
    renderScenario (state, { [bpm] (ParamValues& values, Engine& engine)
    {
        values[param::keysOn] = 1.0f;
        values[param::grid] = 1.0f; // 1/32
        // The knob gets 300 at the most, while the transport below carries the full tempo.
        values[param::tempo] = (float) std::min (bpm, 300.0);
        holdEightKeys (engine);
    }, [bpm] (int piece, ParamValues&, Transport& transport)
    {
        // Once is enough: renderScenario keeps one transport for the whole run and moves its
        // position on. At 100000 BPM and 48000 Hz a piece covers 2.2 quarter notes, nearly 18
        // steps of 1/32.
        if (piece == 0)
        {
            transport.hasPosition = true;
            transport.playing = true;
            transport.bpm = bpm;
        }
    } });
    state.SetLabel (std::to_string ((long long) bpm) + " BPM");
}

// Something switches at every piece: ECHO flips each time, SPACE every second time, and both types
// step on. The pattern repeats after 12 pieces.
void switchSpikes (benchmark::State& state)
{
    renderScenario (state, { [] (ParamValues&, Engine&) {}, [] (int piece, ParamValues& values, Transport&)
    {
        values[param::echoOn] = piece % 2 == 0 ? 1.0f : 0.0f;
        values[param::spaceOn] = (piece / 2) % 2 == 0 ? 1.0f : 0.0f;
        values[param::echoType] = (float) (piece % 4);
        values[param::spaceType] = (float) (piece % 6);
    } });
}
}

BENCHMARK (heavyChain)->Arg (48000)->Arg (192000)->Unit (benchmark::kMillisecond);
// The product of both lists: six runs, each rate with each effects choice.
BENCHMARK (eightFastKeys)->ArgsProduct ({ { 48000, 192000 }, { 0, 1, 2 } })->Unit (benchmark::kMillisecond);
BENCHMARK (liveScanFreeze)->Arg (48000)->Arg (192000)->Unit (benchmark::kMillisecond);
BENCHMARK (spawnStorm)->ArgsProduct ({ { 48000, 192000 }, { 240, 100000 } })->Unit (benchmark::kMillisecond);
BENCHMARK (switchSpikes)->Arg (48000)->Arg (192000)->Unit (benchmark::kMillisecond);
