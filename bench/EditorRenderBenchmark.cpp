// What one refresh of the editor costs: a tick of its timer, then the whole
// editor rendered into an image, at 1x and 1.75x, idle (KEYS on, no note: only
// the motes move) and with 64 drops moving along the threads; and a tick at
// rest as a window repaints it, only the pieces the tick asked for. Needs a
// display (run it under xvfb-run).
#include "editor/VeskTolvaneEditor.h"
#include "processor/VeskTolvaneProcessor.h"
#include "tests/ui/support/ComponentTester.h"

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
    VeskTolvaneProcessor::makeEditor = &VeskTolvaneEditor::make;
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

// A window that paints only what was asked for since its last paint, as the
// desktop's own window does: the pieces asked for are the clip.
class PiecewisePeer : public vesk::test::HeadlessPeer
{
public:
    using HeadlessPeer::HeadlessPeer;

    bool isFocused() const override { return false; }

    void repaint (const juce::Rectangle<int>& area) override { pending.add (area.getIntersection (getBounds().withZeroOrigin())); }

    void performAnyPendingRepaintsNow() override
    {
        if (pending.isEmpty())
            return;

        if (image.isNull())
            image = juce::Image (juce::Image::RGB, juce::roundToInt ((float) getBounds().getWidth() * scale),
                                 juce::roundToInt ((float) getBounds().getHeight() * scale), true, juce::SoftwareImageType());

        auto pixels = pending;
        pixels.scaleAll (scale);
        juce::LowLevelGraphicsSoftwareRenderer context (image, {}, pixels);
        context.addTransform (juce::AffineTransform::scale (scale));
        handlePaint (context);
        pieces += pending.getNumRectangles();
        pending.clear();
    }

    float scale = 1.0f;
    juce::RectangleList<int> pending;
    juce::Image image;
    juce::int64 pieces = 0;
};

using PiecewiseWindow = vesk::test::WindowOver<PiecewisePeer>;

// One tick of the editor at rest (KEYS on, no note) as its window repaints it:
// the timer's tick, then only the pieces the tick asked for, as on the desktop.
void editorIdleRepaint (benchmark::State& state)
{
    const float scale = (float) state.range (0) / 100.0f;

    const juce::ScopedJuceInitialiser_GUI gui;
    VeskTolvaneProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    VeskTolvaneProcessor::makeEditor = &VeskTolvaneEditor::make;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto& tolvane = dynamic_cast<VeskTolvaneEditor&> (*editor);

    PiecewiseWindow window (*editor);
    window.peer().scale = scale;

    const auto tick = [&]
    {
        tolvane.threadView.clock += 0.033f; // one period a tick, as on a steady timer
        tolvane.timerCallback();
        window.peer().performAnyPendingRepaintsNow();
    };

    editor->repaint();
    for (int frame = 0; frame < 10; ++frame)
        tick(); // the first paint, whole, and the kept pictures

    window.peer().pieces = 0;
    for (auto _ : state)
        tick();

    state.SetItemsProcessed (state.iterations());
    state.counters["pieces"] = benchmark::Counter ((double) window.peer().pieces / (double) state.iterations());
    state.counters["tickShare"] =
        benchmark::Counter ((double) state.iterations() * 0.033, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    window.removeChildComponent (editor.get());
}
}

BENCHMARK (editorIdleRepaint)->Arg (100)->Arg (175)->ArgName ("scale%")->Unit (benchmark::kMicrosecond);

BENCHMARK (editorTick)->ArgsProduct ({ { 100, 175 }, { 0, 64 } })->ArgNames ({ "scale%", "drops" })
    ->Unit (benchmark::kMillisecond);
