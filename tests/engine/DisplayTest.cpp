/*
 * Checks Engine::display, the snapshot of the engine's state that a view copies under displayLock
 * while rendering goes on. A test sets parameter values on an EngineRig, renders pieces with
 * run(), and compares the copy with values worked out by hand or with the drops and levels
 * EngineProbe lets it read. The rendering side does not wait for the lock and holds back short
 * pieces, so tests run pieces of 64 when they need a fresh copy. Some tests write voices and drops
 * straight into the engine to fix exactly what should be shown.
 */
#include "EngineFixture.h"
#include "EngineProbe.h"

#include "engine/drops/DropShapes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
namespace display_test
{
using namespace vesk::tolvane;
using vesk::test::EngineRig;

namespace
{
Engine::Display copyOf (Engine& engine)
{
    // The return value is copied before the lock is let go, so no piece can be published halfway
    // through it.
    const juce::SpinLock::ScopedLockType lock (engine.displayLock);
    return engine.display;
}

void sustainVoice (Engine& engine, int v, int note)
{
    auto& voice = engine.voices[(size_t) v];
    voice.note = note;
    voice.held = true;
    voice.state = Stream::attack;
    // Nothing left to count down: the voice's first drop is due at once.
    voice.countdown = 0.0;
    voice.age = ++engine.voiceCounter;
}
}

TEST (Display, StartsWithWhatAViewShowsBeforeTheFirstPiece)
{
    Engine engine;
    EXPECT_EQ (engine.display.numDots, 0);
    EXPECT_FLOAT_EQ (engine.display.position, 0.35f);
    EXPECT_FLOAT_EQ (engine.display.tone, 1.0f);
    EXPECT_FLOAT_EQ (engine.display.dots[63].pan, 0.5f);
    EXPECT_EQ (engine.display.spawned, 0);
}

TEST (Display, DotsAreTheFirstSixtyFourDropsInPoolOrder)
{
    EngineRig rig;
    rig.putThread (1, vesk::test::makeConstantSound (30000, 44100.0, 0.1f));
    rig.values[param::thread] = 1.0f;
    rig.values[param::density] = 120.0f;
    rig.values[param::chaos] = 0.0f;
    rig.values[param::size] = 1000.0f;
    rig.values[param::reverse] = 0.5f;
    rig.values[param::scatter] = 5.0f;
    rig.values[param::shape] = 1.0f;
    rig.values[param::pan] = 1.0f;
    // 600 pieces of 64 are 38400 samples, 0.8 s at 48 kHz and less than the size of 1000 ms, so
    // drops pile up past the 64 that the display can hold.
    for (int i = 0; i < 600; ++i)
        rig.run (64);

    const auto display = copyOf (*rig.engine);
    const auto& engine = *rig.engine;
    ASSERT_GT (EngineProbe::drops (engine).numActive(), 64);
    EXPECT_EQ (display.drops, EngineProbe::drops (engine).numActive()) << "drops counts every active one";
    EXPECT_EQ (display.spawned, EngineProbe::drops (engine).numSpawned());
    ASSERT_EQ (display.numDots, 64);

    int dot = 0;
    // dot moves on only for active drops, so gaps in the pool leave no gaps among the dots.
    for (int index = 0; index < 192 && dot < 64; ++index)
    {
        const Drop& drop = EngineProbe::drops (engine).pool()[index];
        if (! drop.active)
            continue;
        const auto& d = display.dots[(size_t) dot++];
        // Frames become a share of the 30000-frame sound, wrapped into 0 to 1: 33000 gives 1.1 and
        // so 0.1, -3000 gives 0.9.
        const double x = drop.position / 30000.0;
        EXPECT_FLOAT_EQ (d.position, (float) (x - std::floor (x)));
        EXPECT_EQ (d.start, drop.start);
        EXPECT_EQ (d.span, drop.span);
        EXPECT_EQ (d.pitch, drop.pitch);
        EXPECT_EQ (d.pan, drop.pan);
        EXPECT_EQ (d.reversed, drop.reversed);
        EXPECT_EQ (d.thread, 1);
        const double t = (double) drop.age / drop.length;
        EXPECT_NEAR (d.level, dropShapeValue (1, t) * EngineProbe::freeLevel (engine)
                                  * (std::abs (drop.gainLeft) + std::abs (drop.gainRight)) * 1.25, 1.0e-6);
    }
}

TEST (Display, LiveDotsMeasureFromTheWriteHead)
{
    EngineRig rig;
    rig.values[param::source] = 1.0f;
    rig.values[param::keysOn] = 1.0f; // no voices: nothing starts by itself
    rig.values[param::freeze] = 1.0f; // the ring and its write head stand still
    for (int i = 0; i < 200; ++i) // past the freeze's 250 ms swing
        rig.run (64, 0.3f);

    auto& engine = *rig.engine;
    engine.voices[0].state = Stream::sustain; // keeps the drops alive, but never starts one
    engine.voices[0].level = 1.0f;
    engine.voices[0].countdown = 1.0e12;

    const double head = EngineProbe::liveWrite (engine), length = EngineProbe::liveLength (engine);
    struct Case { double position; float shown; };
    // A dot shows 1 at the write head and falls with distance behind it, wrapping by whole
    // lengths: 3.25 lengths back is -2.25, shown as 0.75.
    const Case cases[] = {
        { head, 1.0f },
        { head - length / 2.0, 0.5f },
        { head - (length - 1.0), (float) (1.0 / length) }, // eight seconds back, bar one frame
        { head - 3.0 * length - length / 4.0, 0.75f },
    };
    for (const auto& c : cases)
    {
        const int index = EngineProbe::drops (engine).pool().acquire();
        Drop& drop = EngineProbe::drops (engine).pool()[index];
        drop.live = true;
        drop.position = c.position;
        // With no increment and a length far beyond the next piece, the drop neither moves nor
        // ends before the copy is taken.
        drop.increment = 0.0;
        drop.length = 1 << 30;
        drop.age = 0;
        drop.voice = 0;
    }
    rig.run (64, 0.3f);
    const auto display = copyOf (engine);
    // Exactly the four placed by hand; matching dot i to case i relies on the pool handing out
    // rising indexes.
    ASSERT_EQ (display.numDots, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (display.dots[(size_t) i].position, cases[i].shown, 1.0e-6f) << i;
    EXPECT_FLOAT_EQ (display.freeze, 1.0f);
}

TEST (Display, SourceAndModuleFields)
{
    struct Case { float source; bool loadThread; bool colorOn; float tone; bool hasSource; double seconds; float shownTone; };
    const Case cases[] = {
        { 1.0f, false, false, 9000.0f, true, 8.0, 1.0f },
        { 0.0f, false, true, 2000.0f, false, 1.0 / 48000.0, 0.5f },
        { 0.0f, true, true, 200.0f, true, 30000.0 / 44100.0, 0.0f },
        { 0.0f, true, false, 200.0f, true, 30000.0 / 44100.0, 1.0f },
    };

    for (const auto& c : cases)
    {
        EngineRig rig;
        if (c.loadThread)
            rig.putThread (2, vesk::test::makeConstantSound (30000, 44100.0, 0.0f));
        rig.values[param::source] = c.source;
        rig.values[param::colorOn] = c.colorOn ? 1.0f : 0.0f;
        rig.values[param::tone] = c.tone;
        rig.values[param::size] = 250.0f;
        // 3.5 lies between slots 3 and 4 while the sound is in slot 2, so hasSource must hold even
        // where the chosen slots are empty.
        rig.values[param::thread] = 3.5f;
        rig.run (64);
        const auto d = copyOf (*rig.engine);
        EXPECT_EQ (d.hasSource, c.hasSource);
        EXPECT_EQ (d.live, c.source > 0.5f ? 1 : 0);
        EXPECT_NEAR (d.seconds, c.seconds, 1.0e-9);
        EXPECT_NEAR (d.tone, c.shownTone, 1.0e-6f);
        EXPECT_FLOAT_EQ (d.thread, 3.5f);
        for (int slot = 0; slot < 5; ++slot)
            EXPECT_EQ (d.loaded[(size_t) slot], c.loadThread && slot == 2);
        // Size is shown as a share of the source: 250 ms is 12000 samples at 48 kHz, 0.03125 of
        // the 8 live seconds. With no source the divisor is one sample, never zero.
        EXPECT_NEAR (d.size, 250.0 * 0.001 * 48000.0 / std::max (1.0, c.seconds * 48000.0), 1.0e-6);
    }
}

TEST (Display, VoicesSoundingAndMeters)
{
    EngineRig rig;
    rig.putThread (0, vesk::test::makeConstantSound (48000, 48000.0, 0.4f));
    rig.values[param::keysOn] = 1.0f;
    rig.values[param::size] = 1000.0f;
    sustainVoice (*rig.engine, 3, 60);
    sustainVoice (*rig.engine, 5, 67);
    // 20 pieces of 64 are about 27 ms, far short of the 1000 ms size, so each voice has started
    // one drop and it still sounds.
    for (int i = 0; i < 20; ++i)
        rig.run (64, 0.5f);

    auto d = copyOf (*rig.engine);
    EXPECT_EQ (d.voices, 2);
    EXPECT_TRUE (d.sounding);
    EXPECT_EQ (d.drops, 2);
    EXPECT_EQ (d.spawned, 2);
    EXPECT_FLOAT_EQ (d.inputLevel, 0.5f);
    EXPECT_GT (d.outputLevel, 0.0f);

    // KEYS off in a host that stands still: the free stream stays silent while the voices' drops sound on.
    Transport still;
    still.hasPosition = true;
    rig.values[param::keysOn] = 0.0f;
    rig.run (64, 0.0f, still);
    d = copyOf (*rig.engine);
    EXPECT_FALSE (d.sounding);
    EXPECT_EQ (d.drops, 2);
    EXPECT_EQ (d.voices, 2);
    // The meter falls by a tenth over one silent piece rather than dropping to zero: 0.5 becomes
    // 0.45.
    EXPECT_FLOAT_EQ (d.inputLevel, 0.45f);

    // A slot emptied in this piece's hand-over takes its drops, and their dots, with it.
    rig.putThread (0, nullptr);
    rig.run (64, 0.0f, still);
    d = copyOf (*rig.engine);
    EXPECT_EQ (d.drops, 0);
    EXPECT_EQ (d.numDots, 0);
    // spawned counts starts, so removing the drops does not lower it.
    EXPECT_EQ (d.spawned, 2);
}

TEST (Display, AReaderNeverSeesAHalfWrittenSnapshot)
{
    EngineRig rig;
    rig.values[param::source] = 1.0f;
    std::atomic<bool> done { false };
    std::atomic<int> copies { 0 }, torn { 0 };

    std::thread reader ([&]
    {
        while (! done.load())
        {
            const auto d = copyOf (*rig.engine);
            // Both fields come from the same piece's values: a torn copy would mix two pieces.
            if (d.spray != d.thread * 0.001f)
                ++torn;
            ++copies;
        }
    });

    for (int piece = 0; piece < 20000; ++piece)
    {
        rig.values[param::thread] = (float) (piece % 1000);
        // The pair keeps the ratio the reader tests. Both sides make the same float product, 437
        // going with 437 * 0.001f, so the reader can compare exactly.
        rig.values[param::spray] = (float) (piece % 1000) * 0.001f;
        rig.run (64);
    }
    done = true;
    reader.join();
    EXPECT_EQ (torn.load(), 0);
    // Without enough copies, zero torn ones would prove nothing.
    EXPECT_GT (copies.load(), 100);
}
// Filling the display costs what rendering several samples does, so blocks of a few samples publish it only once
// 64 samples have passed since it last was; a piece of 64 or more publishes at once, as does the very first one.
TEST (Display, ShortPiecesPublishOnceSixtyFourSamplesHavePassed)
{
    EngineRig rig;
    const auto spraySeen = [&rig] { return copyOf (*rig.engine).spray; };

    rig.values[param::spray] = 0.25f;
    rig.run (1);
    EXPECT_EQ (spraySeen(), 0.25f) << "the first piece publishes";

    rig.values[param::spray] = 0.5f;
    for (int i = 0; i < 21; ++i)
        rig.run (3);
    EXPECT_EQ (spraySeen(), 0.25f) << "63 samples since the last publication";

    rig.run (1);
    EXPECT_EQ (spraySeen(), 0.5f) << "the 64th sample publishes";

    rig.values[param::spray] = 0.75f;
    rig.run (1);
    EXPECT_EQ (spraySeen(), 0.5f);
    rig.run (64);
    EXPECT_EQ (spraySeen(), 0.75f) << "a whole piece publishes";

    // A reader holding the lock leaves the samples counted: the next piece publishes, however short.
    rig.values[param::spray] = 0.125f;
    {
        // The lock is held by the very thread that renders, so run() would hang if it waited; it
        // has to skip the publication and keep the count.
        const juce::SpinLock::ScopedLockType reading (rig.engine->displayLock);
        rig.run (64);
    }
    rig.run (1);
    EXPECT_EQ (spraySeen(), 0.125f);
}
} // namespace display_test
}
