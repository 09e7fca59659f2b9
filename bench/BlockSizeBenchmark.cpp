// What a call of the processor's audio block costs at block lengths from 1 to 2048 samples, at 44.1 and 192 kHz:
// hosts cut their blocks at automation and loop points, so short ones come in real sessions, and whatever a call
// costs regardless of its length is paid again for every one of them. Runs the real processor (message thread,
// parameters, MIDI, a playing host) on a factory preset with a held chord, or on the heaviest chain. Reports
// `load`: seconds of CPU the audio thread spends per second of audio (below 1 keeps up with real time).
// Run it with HOME pointed at a temporary folder: the processor reads its settings from there.
#include "bench/HeaviestChain.h"
#include "engine/presets/FactoryPresets.h"
#include "processor/VeskTolvaneProcessor.h"
#include "tests/engine/EngineProbe.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace vesk::tolvane;
using namespace vesk::bench;

// Each timed iteration renders at least this much audio, in blocks of the length under test.
constexpr int iterationSamples = 4096;
constexpr int heaviestChain = -1;

// A host that plays on from bar one at 120 bpm, its position moving with every block.
struct PlayingHost : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setPpqPosition (ppq);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        info.setIsPlaying (true);
        return info;
    }

    void advance (int numSamples, double rate) { ppq += numSamples * 2.0 / rate; }

    double ppq = 0.0;
};

struct Rig
{
    Rig (int preset, double rate)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
        processor = std::make_unique<VeskTolvaneProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        processor->setPlayHead (&host);
        processor->prepareToPlay (rate, 2048);

        if (preset == heaviestChain)
        {
            for (int slot = 0; slot < Engine::numThreads; ++slot)
                processor->putThread (slot, longThreads()[(size_t) slot]);

            processor->setValues (heaviest(), "HEAVIEST");
        }
        else
        {
            processor->loadFactoryPreset (preset);
        }

        // Quiet noise for the presets that listen to the input.
        noise.setSize (2, iterationSamples + 2048);
        std::uint32_t state = 4242;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < noise.getNumSamples(); ++i)
            {
                state = state * 1664525u + 1013904223u;
                noise.setSample (ch, i, 0.2f * ((float) (state >> 8) / 8388608.0f - 1.0f));
            }

        work.setSize (2, noise.getNumSamples());

        // A chord struck at the start, then three seconds for the streams and the pool to fill up.
        juce::MidiBuffer chord;
        for (const int note : { 48, 55, 63 })
            chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

        render (512, 512, &chord);

        for (int done = 0; done < (int) (3.0 * rate); done += iterationSamples)
            render (iterationSamples, 512);
    }

    ~Rig() { processor->setPlayHead (nullptr); }

    // `total` samples of the input in blocks of `block`, as a host calls the processor.
    void render (int total, int block, juce::MidiBuffer* first = nullptr)
    {
        for (int ch = 0; ch < 2; ++ch)
            work.copyFrom (ch, 0, noise, ch, 0, total);

        for (int offset = 0; offset < total; offset += block)
        {
            const int length = std::min (block, total - offset);
            juce::AudioBuffer<float> piece (work.getArrayOfWritePointers(), 2, offset, length);
            processor->processBlock (piece, first != nullptr && offset == 0 ? *first : midi);
            host.advance (length, processor->engine.sampleRate);
        }
    }

    PlayingHost host;
    std::unique_ptr<VeskTolvaneProcessor> processor;
    juce::AudioBuffer<float> noise, work;
    juce::MidiBuffer midi;
};

std::string label (int preset)
{
    if (preset == heaviestChain)
        return "heaviest chain";

    return getFactoryPresets()[(size_t) preset].name.toStdString();
}

// Each kind of turn in a function of its own, so that a profile taken with call graphs tells their costs apart.
[[gnu::noinline]] void renderTurn (Rig& rig, int total, int block)
{
    rig.render (total, block);
}

[[gnu::noinline]] void renderReferenceTurn (Rig& rig)
{
    rig.render (iterationSamples, 256);
}

// Arguments: block length, rate in Hz, factory preset (or -1: the heaviest chain).
struct BlockArguments
{
    explicit BlockArguments (const benchmark::State& state)
        : block ((int) state.range (0)), rate ((double) state.range (1)), preset ((int) state.range (2)),
          total ((iterationSamples + block - 1) / block * block)
    {
    }

    int block;
    double rate;
    int preset;
    int total; // whole blocks of at least an iteration's samples
};

void processorBlocks (benchmark::State& state)
{
    const auto [block, rate, preset, total] = BlockArguments (state);
    const juce::ScopedJuceInitialiser_GUI gui;
    Rig rig (preset, rate);
    const double started = threadCpuSeconds();

    for (auto _ : state)
        rig.render (total, block);

    const double cpu = threadCpuSeconds() - started;
    const double samples = (double) state.iterations() * total;
    state.SetLabel (label (preset));
    state.SetItemsProcessed ((std::int64_t) samples);
    state.counters["load"] = samples > 0.0 ? cpu / (samples / rate) : 0.0;
    state.counters["us/call"] = samples > 0.0 ? 1.0e6 * cpu / (samples / block) : 0.0;
    state.counters["drops"] = EngineProbe::drops (rig.processor->engine).numActive();
}

// The same, timed in turns with blocks of 256 on the same processor, so that the machine's swings in speed fall
// on both alike: `ratio` is what a sample costs in blocks of the length under test over what it costs in 256.
void processorBlocksAgainst256 (benchmark::State& state)
{
    const auto [block, rate, preset, total] = BlockArguments (state);
    const juce::ScopedJuceInitialiser_GUI gui;
    Rig rig (preset, rate);
    double cpu = 0.0, reference = 0.0;

    for (auto _ : state)
    {
        const double started = threadCpuSeconds();
        renderTurn (rig, total, block);
        const double between = threadCpuSeconds();
        renderReferenceTurn (rig);
        cpu += between - started;
        reference += threadCpuSeconds() - between;
    }

    const double samples = (double) state.iterations() * total;
    const double referenceSamples = (double) state.iterations() * iterationSamples;
    state.SetLabel (label (preset));
    state.counters["load"] = samples > 0.0 ? cpu / (samples / rate) : 0.0;
    state.counters["ratio"] = reference > 0.0 ? (cpu / samples) / (reference / referenceSamples) : 0.0;
}

void blockArguments (benchmark::internal::Benchmark* b)
{
    for (const int preset : { 0, heaviestChain })
        for (const int rate : { 44100, 192000 })
            for (const int block : { 1, 3, 8, 32, 64, 256, 2048 })
                b->Args ({ block, rate, preset });
}

// The shortest block at the highest rate, on every factory preset.
void everyPreset (benchmark::internal::Benchmark* b)
{
    for (int preset = 0; preset < (int) getFactoryPresets().size(); ++preset)
        b->Args ({ 1, 192000, preset });
}
}

BENCHMARK (processorBlocks)->Apply (blockArguments)->Unit (benchmark::kMicrosecond)->MinTime (0.3);
BENCHMARK (processorBlocksAgainst256)->ArgsProduct ({ { 1, 32, 64, 2048 }, { 44100, 192000 }, { 0, heaviestChain } })
    ->Unit (benchmark::kMicrosecond)->MinTime (0.3);
BENCHMARK (processorBlocks)->Name ("processorBlocksEveryPreset")->Apply (everyPreset)->Unit (benchmark::kMicrosecond)->MinTime (0.1);
