// What one refresh of the editor costs: a tick of its timer, then the whole
// editor rendered into an image, at 1x and 1.75x, idle (KEYS on, no note: only
// the motes move) and with 64 drops moving along the threads. Needs a display
// (run it under xvfb-run).
#include "editor/VeskTolvaneEditor.h"
#include "processor/VeskTolvaneProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
void editorTick (benchmark::State& state)
{
    const float scale = (float) state.range (0) / 100.0f;
    const int dots = (int) state.range (1);

    const juce::ScopedJuceInitialiser_GUI gui;
    VeskTolvaneProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto& tolvane = dynamic_cast<VeskTolvaneEditor&> (*editor);

    editor->setSize (juce::roundToInt (VeskTolvaneEditor::canvasWidth * scale),
                     juce::roundToInt (VeskTolvaneEditor::canvasHeight * scale));
    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());

    const auto tick = [&] (int frame)
    {
        {
            const juce::SpinLock::ScopedLockType hold (processor.engine.displayLock);
            auto& display = processor.engine.display;
            display.numDots = dots;
            display.drops = dots;

            for (int n = 0; n < dots; ++n)
            {
                auto& dot = display.dots[(size_t) n];
                dot.position = std::fmod (0.013f * (float) n + 0.004f * (float) frame, 1.0f);
                dot.thread = n % 5;
                dot.level = 0.3f + 0.01f * (float) n;
                dot.span = 0.02f;
                dot.pitch = (float) (n % 13) - 6.0f;
            }
        }

        // The animation clock moves one period a tick, as on a steady timer.
        tolvane.threadView.clock += 0.033f;
        tolvane.timerCallback();

        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
    };

    for (int frame = 0; frame < 5; ++frame)
        tick (frame); // the kept pictures are made once, before the timing

    int frame = 5;
    for (auto _ : state)
    {
        tick (frame++);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }

    state.SetItemsProcessed (state.iterations());
    state.counters["tickShare"] =
        benchmark::Counter ((double) state.iterations() * 0.033, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
}

BENCHMARK (editorTick)->ArgsProduct ({ { 100, 175 }, { 0, 64 } })->ArgNames ({ "scale%", "drops" })
    ->Unit (benchmark::kMillisecond);
