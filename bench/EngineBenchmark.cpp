// How long the engine takes per block at 48 kHz, on the factory presets with a held chord, and SPACE and COLOR alone.
#include "engine/effects/Color.h"
#include "engine/effects/SpaceReverb.h"
#include "engine/Engine.h"
#include "engine/presets/FactoryPresets.h"
#include "engine/sounds/FactoryThread.h"
#include "tests/engine/EngineProbe.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>

namespace
{
using namespace vesk::tolvane;

constexpr double rate = 48000.0;

// Share of one core that rendering in real time takes, from the wall time of the timed loop.
class LoadMeter
{
public:
    double percent (const benchmark::State& state, int block) const
    {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
        const double audio = (double) state.iterations() * block / rate;
        return audio > 0.0 ? 100.0 * elapsed.count() / audio : 0.0;
    }

private:
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// Fills a block with quiet noise: the live input for presets that listen to it, and the dry signal.
void fillInput (juce::AudioBuffer<float>& buffer, std::minstd_rand& rng)
{
    std::uniform_real_distribution<float> noise (-0.2f, 0.2f);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, noise (rng));
}

// A chord of three held keys, as the audio block would leave the voices after note-ons.
void holdChord (Engine& engine)
{
    const int notes[] { 48, 55, 63 };
    for (int v = 0; v < 3; ++v)
    {
        auto& voice = engine.voices[(size_t) v];
        voice.note = notes[v];
        voice.velocity = 0.8f;
        voice.held = true;
        voice.state = Stream::attack;
        voice.countdown = 0.0;
        voice.burst = 0;
        voice.age = ++engine.voiceCounter;
    }
}

struct Rig
{
    explicit Rig (const ParamValues& presetValues) : values (presetValues)
    {
        engine = std::make_unique<Engine>();
        engine->prepare (rate, 512);
        const auto thread = makeFactoryThread (rate);
        {
            const juce::SpinLock::ScopedLockType lock (engine->threadLock);
            for (auto& slot : engine->threads)
                slot = thread;
        }
        holdChord (*engine);
    }

    ParamValues values;
    std::unique_ptr<Engine> engine;
    Transport transport;
};

// Every factory preset in turn, one per benchmark run, at the given block length.
void engineOnPresets (benchmark::State& state)
{
    const int block = (int) state.range (0);
    const auto& presets = getFactoryPresets();
    const auto& preset = presets[(size_t) state.range (1) % presets.size()];
    Rig rig (preset.values);
    juce::AudioBuffer<float> buffer (2, block);
    std::minstd_rand rng (5);

    // Let the streams fill up before timing.
    for (int i = 0; i < (int) (2.0 * rate) / block; ++i)
    {
        fillInput (buffer, rng);
        rig.engine->process (rig.values, buffer, rig.transport);
    }

    // A second of input to cycle through: copying a block in is part of what the audio block does anyway.
    juce::AudioBuffer<float> input (2, (int) rate);
    fillInput (input, rng);
    int read = 0;
    const juce::ScopedNoDenormals noDenormals; // as the audio block renders
    LoadMeter load;

    for (auto _ : state)
    {
        if (read + block > input.getNumSamples())
            read = 0;

        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input, ch, read, block);

        read += block;
        rig.engine->process (rig.values, buffer, rig.transport);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetLabel (preset.name.toStdString());
    state.SetItemsProcessed (state.iterations() * block);
    state.counters["load%"] = load.percent (state, block);
    state.counters["drops"] = EngineProbe::drops (*rig.engine).numActive();
}

// The heaviest the engine gets: the whole pool of 192 drops, every effect on, SHIMMER.
void engineFullPool (benchmark::State& state)
{
    const int block = (int) state.range (0);
    auto values = getFactoryPresets().front().values;
    values[param::keysOn] = 0.0f;
    values[param::density] = 120.0f;
    values[param::size] = 2000.0f;
    values[param::scatter] = 12.0f;
    values[param::colorOn] = values[param::echoOn] = values[param::spaceOn] = 1.0f;
    values[param::drive] = 0.5f;
    values[param::bits] = 0.3f;
    values[param::spaceType] = 4.0f;
    Rig rig (values);
    juce::AudioBuffer<float> buffer (2, block);
    std::minstd_rand rng (6);
    const juce::ScopedNoDenormals noDenormals;

    for (int i = 0; i < (int) (3.0 * rate) / block; ++i)
    {
        fillInput (buffer, rng);
        rig.engine->process (rig.values, buffer, rig.transport);
    }

    LoadMeter load;

    for (auto _ : state)
    {
        rig.engine->process (rig.values, buffer, rig.transport);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * block);
    state.counters["load%"] = load.percent (state, block);
    state.counters["drops"] = EngineProbe::drops (*rig.engine).numActive();
}

// One effect unit alone on a block of quiet noise, its output cleared before each block (ECHO and SPACE add to it,
// COLOR replaces it).
template <typename Unit, typename Settings>
void timeUnitAlone (benchmark::State& state, Unit& unit, const Settings& settings, int block)
{
    juce::AudioBuffer<float> in (2, block), out (2, block);
    std::minstd_rand rng (9);
    fillInput (in, rng);
    const juce::ScopedNoDenormals noDenormals;
    LoadMeter load;

    for (auto _ : state)
    {
        out.clear();
        unit.process (settings, { in.getReadPointer (0), in.getReadPointer (1), out.getWritePointer (0),
                                  out.getWritePointer (1), block });
        benchmark::DoNotOptimize (out.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * block);
    state.counters["load%"] = load.percent (state, block);
}

// SPACE alone: the block length and the type as the arguments.
void spaceAlone (benchmark::State& state)
{
    const int block = (int) state.range (0);
    SpaceReverb space;
    space.prepare (rate, block);
    SpaceReverb::Params params;
    params.type = (int) state.range (1);
    params.size = 0.6f;
    params.decay = 4.0f;
    params.mix = 0.25f;

    static const char* names[] { "HALL", "ROOM", "PLATE", "SPRING", "SHIMMER", "CLOUD" };
    state.SetLabel (names[params.type]);
    timeUnitAlone (state, space, params, block);
}

// COLOR alone, its filter at its defaults, DRIVE as the argument in per cent.
void colorAlone (benchmark::State& state)
{
    const int block = 512;
    Color color;
    color.prepare (rate, block);
    Color::Settings settings;
    settings.on = true;
    settings.drive = (float) state.range (0) / 100.0f;
    timeUnitAlone (state, color, settings, block);
}

void presetArguments (benchmark::internal::Benchmark* b)
{
    const auto count = (int) getFactoryPresets().size();
    for (const int block : { 64, 512 })
        for (int preset = 0; preset < count; preset += 10)
            b->Args ({ block, preset });
}
}

BENCHMARK (engineOnPresets)->Apply (presetArguments)->Unit (benchmark::kMicrosecond);
BENCHMARK (engineFullPool)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK (spaceAlone)->ArgsProduct ({ { 64, 512 }, { 0, 1, 2, 3, 4, 5 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (colorAlone)->Arg (20)->Arg (100)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
