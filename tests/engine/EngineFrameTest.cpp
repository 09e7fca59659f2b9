/*
 * Tests what process does around the sound itself: taking over sounds and commands, keeping the
 * clock, writing the live ring, clipping, recovering from bad values and publishing to the
 * display. Tests often set engine state by hand, run one piece of 64 samples and read the result
 * through public fields or the probe. Sounds pass in under threadLock and display values come out
 * under displayLock, and process skips either exchange when it cannot get the lock. Expected
 * positions and levels are worked out from the sample rate, the tempo and the gains.
 */
#include "tests/engine/EngineFixture.h"
#include "tests/engine/EngineProbe.h"

#include "engine/effects/SoftClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
namespace engine_frame_test
{
using namespace vesk::tolvane;
using vesk::test::EngineRig;

TEST (EngineFrame, AnEmptyPieceChangesNothingAndPublishesNothing)
{
    EngineRig rig;
    auto& engine = *rig.engine;
    // An ordinary piece first, so that the clock and the ring's write position have moved away
    // from their starting values.
    rig.run (64, 0.5f);
    // The new sound and the command below are left pending. The next piece with samples would take
    // them over, so both must still be waiting after the empty ones.
    rig.putThread (1, vesk::test::makeConstantSound (1000, 48000.0, 0.1f));
    engine.recordCommand = Engine::recordInput;
    engine.display.numDots = 7; // a marker the next publication would overwrite
    engine.display.inputLevel = -1.0f;

    const auto clock = engine.clock;
    const auto liveWrite = EngineProbe::liveWrite (engine);

    // The two ways to be empty: channels without samples, and samples without channels.
    juce::AudioBuffer<float> noSamples (2, 0), noChannels (0, 64);
    engine.process (rig.values, noSamples, vesk::test::standingAlone());
    engine.process (rig.values, noChannels, vesk::test::standingAlone());

    EXPECT_EQ (engine.clock, clock);
    EXPECT_EQ (EngineProbe::liveWrite (engine), liveWrite);
    EXPECT_EQ (engine.recordCommand.load(), Engine::recordInput);
    EXPECT_EQ (EngineProbe::audioThread (engine, 1), nullptr);
    EXPECT_EQ (engine.display.numDots, 7);
    EXPECT_EQ (engine.display.inputLevel, -1.0f);
}

TEST (EngineFrame, AOneChannelBufferFeedsBothSidesAndGetsTheMonoSum)
{
    EngineRig rig;
    auto& engine = *rig.engine;
    // An audition that differs per side, so the written sample shows both.
    rig.startAudition (vesk::test::makeSound (48000, 48000.0, [] (int) { return 0.5f; }, [] (int) { return 0.1f; }));
    rig.run (2000); // past the 15 ms fade-in

    juce::AudioBuffer<float> mono (1, 64);
    juce::FloatVectorOperations::fill (mono.getWritePointer (0), 0.25f, 64);
    // Read before the call, because process moves the write position past the samples it stores.
    const int write = EngineProbe::liveWrite (engine);
    engine.process (rig.values, mono, vesk::test::standingAlone());

    EXPECT_EQ (EngineProbe::liveLeft (engine)[(size_t) write], 0.25f);
    EXPECT_EQ (EngineProbe::liveRight (engine)[(size_t) write], 0.25f);
    // The sides are 0.4 and 0.08, and their mean is 0.24. The input of 0.25 goes into the ring but
    // not into this output.
    EXPECT_NEAR (mono.getSample (0, 63), (0.8f * 0.5f + 0.8f * 0.1f) * 0.5f, 1.0e-6f);
}

TEST (EngineFrame, PrepareSizesTheRingAndTheRecorderForTheRate)
{
    // The ring holds 8 seconds and the recorder 60, within limits. At 100 Hz the ring would be 800
    // frames and is raised to 1024; at 192 kHz the recorder stays at 5760000 frames, which is 30
    // seconds. A rate that is zero, negative or not a number counts as 48000.
    struct Case { double hostRate, engineRate; int live, record; };
    const Case cases[] {
        { 0.0, 48000.0, 384000, 2880000 },
        { -1.0, 48000.0, 384000, 2880000 },
        { std::numeric_limits<double>::quiet_NaN(), 48000.0, 384000, 2880000 },
        { 44100.0, 44100.0, 352800, 2646000 },
        { 96000.0, 96000.0, 768000, 5760000 },
        { 192000.0, 192000.0, 1536000, 5760000 },
        { 100.0, 100.0, 1024, 6000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hostRate);
        Engine engine;
        engine.prepare (c.hostRate, 512);
        EXPECT_EQ (engine.sampleRate, c.engineRate);
        EXPECT_EQ (EngineProbe::liveLength (engine), c.live);
        EXPECT_EQ ((int) EngineProbe::liveLeft (engine).size(), c.live);
        EXPECT_EQ ((int) EngineProbe::liveRight (engine).size(), c.live);
        EXPECT_EQ ((int) engine.recordLeft.size(), c.record);
        EXPECT_EQ ((int) engine.recordRight.size(), c.record);
        // The working buffers keep one size whatever the rate, and also when 512 is announced as
        // the block length.
        for (const auto size : EngineProbe::workingSizes (engine))
            EXPECT_EQ (size, 256u);
    }
}

TEST (EngineFrame, ANewSoundEndsOnlyItsSlotsDropsAtTheNextSuccessfulHandOver)
{
    EngineRig rig;
    auto& engine = *rig.engine;
    const auto first = vesk::test::makeConstantSound (48000, 48000.0, 0.0f);
    rig.putThread (2, first);
    rig.putThread (3, first);
    rig.values[param::keysOn] = 1.0f;
    rig.values[param::source] = 1.0f;
    // Takes over the first sounds, so the later hand-over replaces one and does not fill an empty
    // slot.
    rig.run (64);

    // A voice that holds its drops sounding but starts no new ones.
    auto& voice = engine.voices[0];
    voice.state = Stream::sustain;
    voice.level = 1.0f;
    voice.held = true;
    // So long a countdown keeps the voice from adding drops, which would upset the count at the
    // end.
    voice.countdown = 1.0e12;

    const auto addDrop = [&engine] (bool live, int thread)
    {
        const int index = EngineProbe::drops (engine).pool().acquire();
        auto& drop = EngineProbe::drops (engine).pool()[index];
        drop.live = live;
        drop.thread = thread;
        // At 48 kHz this is more than six hours, so a drop can end here only because the engine
        // ends it.
        drop.length = 1 << 30;
        drop.voice = 0;
        return index;
    };

    // One drop reads the slot about to change, one reads another slot, and one reads the live
    // ring, which no thread change should touch.
    const int ofTwo = addDrop (false, 2), ofThree = addDrop (false, 3), live = addDrop (true, 0);

    const auto second = vesk::test::makeConstantSound (48000, 48000.0, 0.0f);
    {
        // The message side holds the lock: process neither waits nor takes anything over.
        const juce::SpinLock::ScopedLockType lock (engine.threadLock);
        engine.threads[2] = second;
        // The lock is held by this same thread and cannot be taken twice, so a process that waited
        // for it would never return.
        rig.run (64);
        EXPECT_EQ (EngineProbe::audioThread (engine, 2), first);
        EXPECT_TRUE (EngineProbe::drops (engine).pool()[ofTwo].active);
    }

    rig.run (64);
    // The new sound and the end of the old one's drops belong together: a drop left active would
    // go on reading the slot with positions meant for the former sound.
    EXPECT_EQ (EngineProbe::audioThread (engine, 2), second);
    EXPECT_EQ (EngineProbe::audioThread (engine, 3), first);
    EXPECT_FALSE (EngineProbe::drops (engine).pool()[ofTwo].active);
    EXPECT_TRUE (EngineProbe::drops (engine).pool()[ofThree].active);
    EXPECT_TRUE (EngineProbe::drops (engine).pool()[live].active);
    EXPECT_EQ (EngineProbe::drops (engine).numActive(), 2);
}

TEST (EngineFrame, FollowingAHostKeepsTheClockAtItsPositionAndGoesOnWhenItStops)
{
    EngineRig rig;
    auto& engine = *rig.engine;
    Transport host;
    host.hasPosition = true;
    host.playing = true;
    host.bpm = 120.0;
    host.ppqPosition = 17.25;

    rig.run (64, 0.0f, host);
    // The clock counts beats and is read at the end of the piece. At 120 BPM there are 2 beats a
    // second, so 64 samples add about 0.00267.
    EXPECT_NEAR (engine.clock, 17.25 + 64.0 * 2.0 / 48000.0, 1.0e-12);

    host.playing = false;
    // A stopped host's position must be ignored, or the clock would jump back to zero here.
    host.ppqPosition = 0.0;
    rig.run (64, 0.0f, host);
    EXPECT_NEAR (engine.clock, 17.25 + 128.0 * 2.0 / 48000.0, 1.0e-12);
}

TEST (EngineFrame, ATempoOrPositionThatIsNotANumberNeverReachesTheClock)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double step120 = 64.0 * 2.0 / 48000.0;

    struct Case { bool playing; double bpm, ppq, expectedClock; };
    const Case cases[] {
        { true, nan, 4.0, 4.0 + step120 },      // the position stands, at 120 BPM
        { true, inf, 4.0, 4.0 + step120 },
        { true, 90.0, nan, 1.0 + 64.0 * 1.5 / 48000.0 }, // no position: the engine's own clock at the tempo
        { true, 90.0, -inf, 1.0 + 64.0 * 1.5 / 48000.0 },
        { false, nan, nan, 1.0 + step120 },
        { false, 0.5, 0.0, 1.0 + step120 },     // a tempo not above 1 counts as 120
    };

    for (const auto& c : cases)
    {
        EngineRig rig;
        // Starting at 1 keeps the engine's own clock distinct from the host's positions of 4 and
        // 0, so the result shows which one was used.
        rig.engine->clock = 1.0;
        Transport host;
        host.hasPosition = true;
        host.playing = c.playing;
        host.bpm = c.bpm;
        host.ppqPosition = c.ppq;
        rig.run (64, 0.0f, host);
        EXPECT_NEAR (rig.engine->clock, c.expectedClock, 1.0e-12) << c.bpm << " " << c.ppq;
    }
}

TEST (EngineFrame, TheSoftClipNeverPassesOne)
{
    // The values crowd around the knee at 0.89 and then go far past it, up to infinity.
    for (const float x : { 0.0f, 0.5f, 0.89f, 0.8900001f, 0.95f, 1.0f, 2.0f, 3.98f, 1.0e6f, 3.0e38f,
                           std::numeric_limits<float>::infinity() })
    {
        EXPECT_LE (softClip (x), 1.0f) << x;
        // The curve has to be odd, so that negative peaks are shaped like positive ones.
        EXPECT_EQ (softClip (-x), -softClip (x)) << x;
        EXPECT_LE (softClip (x), x) << x;
    }
    EXPECT_EQ (softClip (0.89f), 0.89f);
    EXPECT_EQ (softClip (0.5f), 0.5f);
    EXPECT_NEAR (softClip (0.9f), 0.9f, 0.0001f); // the knee is smooth

    // Through the engine: the dry input at +12 dB comes out clipped on both channels.
    EngineRig rig;
    rig.values[param::dryOn] = 1.0f;
    rig.values[param::mix] = 0.0f;
    rig.values[param::output] = 12.0f;
    auto& out = rig.run (64, -1.0f);
    // 12 dB is a gain of about 3.981, and with MIX at 0 the dry input passes in full, so -1
    // reaches the clip as -3.981.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_NEAR (out.getSample (ch, 63), softClip (-3.981f), 0.0001f);
    EXPECT_LE (rig.engine->display.outputLevel, 1.0f);
}

TEST (EngineFrame, ANanAtTheOutputResetsTheEngineOnceAndKeepsSoundsAndRecorder)
{
    EngineRig rig;
    auto& engine = *rig.engine;
    // The thread is silent, so the drop placed below adds nothing to the output levels checked
    // later.
    const auto thread = vesk::test::makeConstantSound (48000, 48000.0, 0.0f);
    rig.putThread (0, thread);
    rig.values[param::dryOn] = 1.0f;
    rig.values[param::mix] = 0.6f;
    rig.values[param::spaceOn] = 1.0f;
    rig.values[param::keysOn] = 1.0f;
    engine.recordCommand = Engine::recordInput;
    rig.run (64, 0.1f);
    ASSERT_EQ (engine.recordState.load(), Engine::recordRunning);

    engine.voices[3].state = Stream::sustain;
    engine.voices[3].level = 1.0f;
    // The voice and its drop would both go on by themselves, so finding them gone later proves
    // that the reset ended them.
    engine.voices[3].countdown = 1.0e12;
    const int drop = EngineProbe::drops (engine).pool().acquire();
    EngineProbe::drops (engine).pool()[drop].length = 1 << 30;
    EngineProbe::drops (engine).pool()[drop].voice = 3;

    // A reverb tail, and an audition whose sixth frame is not a number.
    std::vector<float> impulse (256, 0.0f), tailL (256, 0.0f), tailR (256, 0.0f);
    impulse[0] = 1.0f;
    // Feeds one impulse straight into the reverb, so that it holds a tail when the bad value
    // arrives.
    EngineProbe::space (engine).process ({}, { impulse.data(), impulse.data(), tailL.data(), tailR.data(), 256 });
    rig.startAudition (vesk::test::makeSound (1000, 48000.0, [] (int i) {
        return i == 5 ? std::numeric_limits<float>::quiet_NaN() : 0.2f;
    }));

    auto& out = rig.run (64, 0.1f);

    // The first sample that is exactly 0 marks the reset. It may come before frame 5, because
    // interpolating from frame 4 can already touch the bad frame.
    int silentAt = -1;
    for (int i = 0; i < 64 && silentAt < 0; ++i)
        if (out.getSample (0, i) == 0.0f)
            silentAt = i;
    ASSERT_GE (silentAt, 0);
    EXPECT_LE (silentAt, 5);

    // From the reset on: the dry input alone, at 1 - MIX, with no glide from unset values.
    for (int i = silentAt + 1; i < 64; ++i)
    {
        // The input of 0.1 times 1 - 0.6 gives 0.04. A tail, an audition or a gain still gliding
        // would push the value outside the tolerance.
        EXPECT_NEAR (out.getSample (0, i), 0.04f, 1.0e-6f) << i;
        EXPECT_NEAR (out.getSample (1, i), 0.04f, 1.0e-6f) << i;
    }

    EXPECT_EQ (EngineProbe::drops (engine).numActive(), 0);
    EXPECT_EQ (engine.voices[3].state, Stream::idle);
    EXPECT_EQ (EngineProbe::auditionPlaying (engine), nullptr);
    EXPECT_EQ (EngineProbe::audioThread (engine, 0), thread);
    EXPECT_EQ (engine.recordState.load(), Engine::recordRunning);
    // Both pieces of 64 are recorded in full, including the one in which the reset happened.
    EXPECT_EQ (engine.recordLength.load(), 128);

    // The reverb's tail is gone: only the dry input goes on.
    auto& after = rig.run (4096, 0.1f);
    for (int i = 0; i < 4096; ++i)
        ASSERT_NEAR (after.getSample (0, i), 0.04f, 1.0e-6f) << i;
}

TEST (EngineFrame, EscarchaHoldsTheRingAndTheScanWhileItFadesInOver250Ms)
{
    EngineRig rig;
    auto& engine = *rig.engine;
    rig.values[param::source] = 1.0f;
    rig.values[param::scan] = 1.5f;
    rig.run (4800, 0.3f);

    // A copy of the whole ring, to compare with after the hold.
    const auto ring = EngineProbe::liveLeft (engine);
    const int write = EngineProbe::liveWrite (engine);
    const double scan = engine.scanOffset;
    // Without this the later check would prove nothing, since an offset that never moved would
    // also be unchanged.
    ASSERT_GT (scan, 0.0);

    rig.values[param::freeze] = 1.0f;
    // 250 ms are 12000 samples. After 11900 the fade is still short of its end, and the next 110
    // carry it past, to exactly 1.
    rig.run (11900, 0.7f);
    EXPECT_LT (engine.display.freeze, 0.995f);
    rig.run (110, 0.7f);
    EXPECT_EQ (engine.display.freeze, 1.0f);
    rig.run (4800, 0.7f);

    // The comparison values date from before the hold began, so the ring and the scan must stop at
    // once and not when the fade is complete. The input has changed from 0.3 to 0.7, so a stray
    // write would show.
    EXPECT_EQ (EngineProbe::liveWrite (engine), write);
    EXPECT_EQ (engine.scanOffset, scan);
    EXPECT_TRUE (EngineProbe::liveLeft (engine) == ring);

    // Off again: the ring resumes at the frame after the last one written.
    rig.values[param::freeze] = 0.0f;
    // One sample is enough to show that writing resumes at once, without waiting for the hold to
    // fade out.
    rig.run (1, 0.7f);
    EXPECT_EQ (EngineProbe::liveLeft (engine)[(size_t) write], 0.7f);
    EXPECT_EQ (EngineProbe::liveWrite (engine), write + 1);
}

TEST (EngineFrame, EveryLiveOverviewBinHoldsThePeakSinceTheHeadEnteredIt)
{
    // 44.1 and 88.2 kHz rings are not a multiple of 512 frames. One pass over the ring with a loud frame
    // where each bin begins and quiet ones after it: every bin must still show its loud frame.
    for (const double rate : { 48000.0, 44100.0, 88200.0 })
    {
        SCOPED_TRACE (rate);
        EngineRig rig (rate);
        auto& engine = *rig.engine;
        const std::int64_t ring = EngineProbe::liveLength (engine);
        // At 44.1 kHz the ring has 352800 frames, or 689.0625 to a bin, so bin 1 begins at frame
        // 690 and bin widths vary by a frame.
        const auto binOf = [ring] (std::int64_t frame) { return frame * 512 / ring; };

        juce::AudioBuffer<float> piece (2, 4096);
        for (std::int64_t done = 0; done < ring;)
        {
            // The last piece is cut short, to 544 frames at 44.1 kHz. Running on would enter bin 0
            // again and replace its loud frame.
            const int n = (int) std::min<std::int64_t> (4096, ring - done);
            piece.setSize (2, n, false, false, true);
            for (int i = 0; i < n; ++i)
            {
                const auto frame = done + i;
                const float x = (frame == 0 || binOf (frame) != binOf (frame - 1)) ? 1.0f : 0.1f;
                piece.setSample (0, i, x);
                // The right side is the left negated. A mono sum would cancel to 0, so a peak of 1
                // shows that the bins are not made from one.
                piece.setSample (1, i, -x);
            }
            engine.process (rig.values, piece, vesk::test::standingAlone());
            done += n;
        }

        for (int bin = 0; bin < 512; ++bin)
            ASSERT_EQ (engine.display.liveOverview[(size_t) bin], 1.0f) << bin;

        // A second, quiet pass replaces every bin's peak as the head enters it.
        for (std::int64_t done = 0; done < ring; done += 4096)
            rig.run ((int) std::min<std::int64_t> (4096, ring - done), 0.1f);

        for (int bin = 0; bin < 512; ++bin)
            ASSERT_EQ (engine.display.liveOverview[(size_t) bin], 0.1f) << bin;
    }
}

TEST (EngineFrame, PublishesWhatTheFrameKnowsUnlessAReaderHoldsTheLock)
{
    EngineRig rig;
    auto& engine = *rig.engine;
    rig.putThread (3, vesk::test::makeConstantSound (96000, 96000.0, 0.0f));
    // Only slot 3 holds a sound, though the setting lies near slot 1. A source must still be
    // found.
    rig.values[param::thread] = 1.2f;
    rig.values[param::size] = 250.0f;
    rig.values[param::colorOn] = 1.0f;
    rig.values[param::tone] = 2000.0f;
    rig.run (64, 0.5f);

    // A reference, so the checks further down see later publications as well.
    const auto& display = engine.display;
    EXPECT_EQ (display.live, 0);
    EXPECT_TRUE (display.hasSource);
    EXPECT_DOUBLE_EQ (display.seconds, 1.0); // 96000 frames at 96 kHz
    EXPECT_FLOAT_EQ (display.size, 0.25f);
    // TONE is shown on a logarithmic scale: 2000 Hz is halfway between 200 and 20000.
    EXPECT_FLOAT_EQ (display.tone, 0.5f);
    EXPECT_FLOAT_EQ (display.thread, 1.2f);
    EXPECT_EQ (display.loaded, (std::array<bool, 5> { false, false, false, true, false }));
    EXPECT_FLOAT_EQ (display.inputLevel, 0.5f);
    // The head is published as a fraction of the ring, here 64 frames out of 384000.
    EXPECT_FLOAT_EQ (display.liveHead, 64.0f / 384000.0f);
    EXPECT_FLOAT_EQ (display.position, 0.35f);

    rig.values[param::source] = 1.0f;
    rig.values[param::colorOn] = 0.0f;
    {
        const juce::SpinLock::ScopedLockType reading (engine.displayLock);
        // Also runs with the lock held by this thread, so process must give up on publishing and
        // not wait.
        rig.run (64, 0.5f);
        EXPECT_EQ (display.live, 0); // skipped
    }
    rig.run (64, 0.5f);
    EXPECT_EQ (display.live, 1);
    // With the live input as source, the length is that of the ring: 384000 frames at 48 kHz.
    EXPECT_DOUBLE_EQ (display.seconds, 8.0);
    // With COLOR off the tone reads as fully open, although TONE is still set to 2000.
    EXPECT_EQ (display.tone, 1.0f);
}
} // namespace engine_frame_test
}
