/*
 * Runs one engine through 3000 scripted pieces and then 2000 at full load while an allocation
 * counter is alive, and expects a count of zero. Each scripted step sets knob values, at times
 * swaps sounds, sends a recorder command or starts a voice by hand, and then calls process.
 * Engine, sounds and buffers exist before the counter does, so their own memory stays out of the
 * count. The drops spawned and the peak of active ones show that the run had real work to do.
 */
#include "tests/engine/EngineFixture.h"
#include "tests/engine/EngineProbe.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
namespace engine_allocation_test
{
using namespace vesk::tolvane;

// Every buffer the engine renders with is made by prepare: a long, varied run allocates nothing.
TEST (EngineAllocation, ProcessAllocatesNothingOverAVariedScript)
{
    // The rig prepares the engine for blocks of 512, so the pieces of 600 and 1024 below are
    // longer than announced.
    vesk::test::EngineRig rig (44100.0);
    auto& engine = *rig.engine;
    auto& values = rig.values;

    // Everything the script hands over is made before counting starts, and stays alive here.
    const std::vector<std::shared_ptr<const Sample>> sounds {
        vesk::test::makeSound (30000, 44100.0, [] (int i) { return (float) std::sin (i * 0.01); }),
        vesk::test::makeSound (9000, 96000.0, [] (int i) { return (float) std::sin (i * 0.03); },
                               [] (int i) { return (float) std::cos (i * 0.02); }),
        vesk::test::makeConstantSound (12, 48000.0, 0.3f), // too short to count as loaded
        vesk::test::makeSound (2000, 22050.0, [] (int i) { return i == 700 ? std::numeric_limits<float>::quiet_NaN() : 0.1f; }),
    };
    // The lengths lie just under, at and over the engine's working size of 256, and go down to a
    // single sample. A step uses entry step % 11, so step 13 runs 17 samples.
    const int pieceLengths[] { 64, 1, 17, 64, 255, 256, 257, 600, 64, 1024, 3 };

    // Both buffers start at the longest length in the list. The later setSize calls ask to avoid
    // reallocating, so a change of length reuses this memory and adds nothing to the count.
    juce::AudioBuffer<float> buffer (2, 1024);
    juce::AudioBuffer<float> mono (1, 1024);
    juce::Random random (99);
    std::size_t allocations = 0;
    int busiest = 0;
    std::int64_t spawned = 0, lastSpawned = 0;

    {
        const vesk::test::AllocationCounter counter;

        for (int step = 0; step < 3000; ++step)
        {
            // The switches change at different periods, so their combinations keep shifting. This
            // one is off for steps 0 to 39, on for 40 to 119 and off again from 120.
            values[param::spaceOn] = (float) ((step / 40) % 3 != 0);
            values[param::spaceType] = (float) ((step / 90) % 6);
            values[param::spaceSize] = random.nextFloat();
            values[param::echoOn] = (float) ((step / 55) % 2);
            values[param::echoType] = (float) ((step / 130) % 4);
            values[param::colorOn] = (float) ((step / 70) % 2);
            values[param::freeze] = (float) ((step / 200) % 4 == 3);
            values[param::source] = (float) ((step / 150) % 2);
            values[param::keysOn] = (float) ((step / 300) % 2);
            values[param::grid] = (float) ((step / 100) % 7);
            values[param::thread] = random.nextFloat() * 4.0f;
            values[param::scan] = random.nextFloat() * 4.0f - 2.0f;
            values[param::dryOn] = (float) (step % 2);
            values[param::mix] = random.nextFloat();
            values[param::width] = random.nextFloat() * 2.0f;
            values[param::weave] = random.nextFloat();
            values[param::reverse] = random.nextFloat();
            values[param::density] = 0.5f + random.nextFloat() * 119.5f;
            values[param::size] = 5.0f + random.nextFloat() * 1000.0f;
            values[param::chaos] = random.nextFloat();
            values[param::scatter] = random.nextFloat() * 24.0f;
            values[param::steps] = (float) ((step / 60) % 6);
            values[param::shape] = (float) ((step / 45) % 4);
            values[param::keysMode] = (float) ((step / 170) % 2);
            values[param::pitch] = random.nextFloat() * 48.0f - 24.0f;
            values[param::tone] = 200.0f + random.nextFloat() * 19800.0f;
            values[param::drive] = random.nextFloat();
            values[param::bits] = (float) ((step / 35) % 2) * random.nextFloat();
            values[param::echoTime] = (float) ((step / 80) % 8);
            values[param::echoFeedback] = random.nextFloat();
            values[param::echoWow] = random.nextFloat();

            if (step % 37 == 0)
            {
                // Released before process runs, because process takes over new sounds only when it
                // can get this lock. Step 37 puts sounds[1] in slot 2; step 111 empties slot 1.
                const juce::SpinLock::ScopedLockType lock (engine.threadLock);
                engine.threads[(size_t) (step % 5)] = step % 3 == 0 ? nullptr : sounds[(size_t) (step / 37 % 3)];
            }

            if (step % 53 == 0)
            {
                const juce::SpinLock::ScopedLockType lock (engine.threadLock);
                // Step 159 picks sounds[3], which has a frame that is not a number, so a bad value
                // can reach the output while counting.
                engine.audition = step % 4 == 0 ? nullptr : sounds[(size_t) (step / 53 % 4)];
                engine.auditionChanged = true;
            }

            if (step % 41 == 0)
                engine.recordCommand.store (1 + (step / 41) % 4);

            if (step % 23 == 0)
            {
                // Voices are set directly, without note events: step 23 releases voice 1, step 46
                // starts voice 2 in its attack.
                auto& voice = engine.voices[(size_t) (step / 23 % 8)];
                voice.note = 48 + step % 24;
                voice.velocity = 0.8f;
                voice.held = step % 2 == 0;
                voice.state = voice.held ? Stream::attack : Stream::release;
                voice.countdown = 0.0;
                voice.burst = 0;
                voice.age = ++engine.voiceCounter;
            }

            Transport transport;
            transport.hasPosition = step % 5 != 0;
            transport.playing = (step / 300) % 2 == 0;
            // Not a number at multiples of 97, the first step included; otherwise 60 to 179 BPM.
            transport.bpm = step % 97 == 0 ? std::numeric_limits<double>::quiet_NaN() : 60.0 + step % 120;
            transport.ppqPosition = step * 0.1;

            const int n = pieceLengths[step % (int) std::size (pieceLengths)];
            auto& piece = step % 19 == 0 ? mono : buffer;
            piece.setSize (piece.getNumChannels(), n, false, false, true);
            for (int ch = 0; ch < piece.getNumChannels(); ++ch)
                for (int i = 0; i < n; ++i)
                    piece.setSample (ch, i, random.nextFloat() - 0.5f);

            engine.process (values, piece, transport);
            busiest = std::max (busiest, EngineProbe::drops (engine).numActive());
            spawned += EngineProbe::drops (engine).numSpawned() > lastSpawned ? EngineProbe::drops (engine).numSpawned() - lastSpawned : EngineProbe::drops (engine).numSpawned();
            lastSpawned = EngineProbe::drops (engine).numSpawned();
        }

        // Last, the free stream on the live input fills the whole pool and asks for more.
        values[param::source] = 1.0f;
        values[param::keysOn] = values[param::grid] = values[param::freeze] = 0.0f;
        // These 2000 pieces of 64 samples last about 2.9 s at 44.1 kHz, longer than one drop of
        // 2000 ms, so drops pile up before the first ones end.
        values[param::density] = 120.0f;
        values[param::size] = 2000.0f;
        buffer.setSize (2, 64, false, false, true);
        for (int step = 0; step < 2000; ++step)
        {
            engine.process (values, buffer, Transport {});
            busiest = std::max (busiest, EngineProbe::drops (engine).numActive());
        }

        // Read before the expectations, since gtest may allocate for its own messages.
        allocations = counter.count();
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_GT (spawned, 1000) << "the script kept the streams busy";
    EXPECT_EQ (busiest, 192) << "and filled the pool at times";
}
} // namespace engine_allocation_test
}
