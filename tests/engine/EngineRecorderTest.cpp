/*
 * Drives the engine's recorder the way the message side does: a test stores a command, runs a
 * block so that the audio side picks it up, then reads the state, the length and the recorded
 * samples. A stored command changes nothing until a block is processed, so each store is followed
 * by a run. The tests walk the states idle, armed, running and ready, and pin the frame counts at
 * which a take starts, is kept or ends.
 */
#include "tests/engine/EngineFixture.h"
#include "tests/engine/EngineProbe.h"

#include <gtest/gtest.h>

namespace
{
namespace engine_recorder_test
{
using namespace vesk::tolvane;
using vesk::test::EngineRig;

namespace
{
// Leaves the command waiting in the engine. A second store before the next run would replace the
// first, so commands are sent one per run.
void command (EngineRig& rig, int value)
{
    rig.engine->recordCommand.store (value);
}

int state (const EngineRig& rig)
{
    return rig.engine->recordState.load();
}

int length (const EngineRig& rig)
{
    return rig.engine->recordLength.load();
}
}

TEST (EngineRecorder, RecordingTheInputWaitsForSoundAndStartsWithIt)
{
    EngineRig rig;
    command (rig, Engine::recordInput);
    rig.run (4800, 0.0f);
    rig.run (64, 0.002f); // both sides together just reach the threshold, not above it
    EXPECT_EQ (state (rig), Engine::recordArmed);
    EXPECT_EQ (length (rig), 0);

    // A silent arming stopped is no take.
    command (rig, Engine::recordStop);
    rig.run (1);
    EXPECT_EQ (state (rig), Engine::recordIdle);

    command (rig, Engine::recordInput);
    // Silent but for frames 10 and 11, so the place where the take starts shows in its length: 64
    // frames less the 10 silent ones leave 54.
    juce::AudioBuffer<float> piece (2, 64);
    piece.clear();
    piece.setSample (0, 10, 0.5f);
    piece.setSample (1, 10, -0.25f);
    piece.setSample (0, 11, 0.125f);
    rig.engine->process (rig.values, piece, vesk::test::standingAlone());

    EXPECT_EQ (state (rig), Engine::recordRunning);
    EXPECT_EQ (length (rig), 54); // the loud sample is the take's first
    EXPECT_EQ (rig.engine->recordLeft[0], 0.5f);
    EXPECT_EQ (rig.engine->recordRight[0], -0.25f);
    EXPECT_EQ (rig.engine->recordLeft[1], 0.125f);
    // The level holds the peak of 0.5 from the take's first frame and falls by the factor 0.99995
    // on each of the 53 frames after it, to about 0.4987. The 0.125 that follows is below it and
    // does not pull it down.
    EXPECT_NEAR (rig.engine->display.recordLevel, 0.5f * std::pow (0.99995f, 53.0f), 1.0e-6f);
}

TEST (EngineRecorder, AStopKeepsATakeOf65FramesOrMore)
{
    for (const auto& [frames, expected] : { std::pair { 64, (int) Engine::recordIdle }, std::pair { 65, (int) Engine::recordReady } })
    {
        EngineRig rig;
        command (rig, Engine::recordInput);
        rig.run (frames, 0.3f);
        command (rig, Engine::recordStop);
        // The stop acts before this block is recorded: its 64 loud frames add nothing, and the
        // take of 65 stays at 65.
        rig.run (64, 0.3f);
        EXPECT_EQ (state (rig), expected) << frames;

        // A ready take is left alone until the message side takes it.
        if (expected == Engine::recordReady)
        {
            EXPECT_EQ (length (rig), 65);
            command (rig, Engine::recordStop);
            rig.run (64, 0.3f);
            EXPECT_EQ (state (rig), Engine::recordReady);
            EXPECT_EQ (length (rig), 65);
        }
    }
}

TEST (EngineRecorder, CommandsOneAndTwoRestartFromEveryStateAndFourCancels)
{
    // Cancels first, so each target is reached from idle whatever went before. Running and ready
    // go through recordPlayed, which starts without waiting for sound, and 100 frames are enough
    // for the stop to keep the take.
    const auto bringTo = [] (EngineRig& rig, int target)
    {
        command (rig, Engine::recordCancel);
        rig.run (1);
        if (target == Engine::recordArmed)
            command (rig, Engine::recordInput);
        if (target == Engine::recordRunning || target == Engine::recordReady)
            command (rig, Engine::recordPlayed);
        rig.run (100);
        if (target == Engine::recordReady)
        {
            command (rig, Engine::recordStop);
            rig.run (1);
        }
        ASSERT_EQ (state (rig), target);
    };

    for (int from = 0; from <= 3; ++from)
    {
        SCOPED_TRACE (from);
        EngineRig rig;

        bringTo (rig, from);
        command (rig, Engine::recordInput);
        rig.run (1);
        EXPECT_EQ (state (rig), Engine::recordArmed);
        EXPECT_EQ (length (rig), 0);
        EXPECT_TRUE (EngineProbe::recordsInput (*rig.engine));

        bringTo (rig, from);
        command (rig, Engine::recordPlayed);
        rig.run (1);
        EXPECT_EQ (state (rig), Engine::recordRunning);
        // One frame, not 101: a restart drops the frames the earlier take held.
        EXPECT_EQ (length (rig), 1);
        EXPECT_FALSE (EngineProbe::recordsInput (*rig.engine));

        bringTo (rig, from);
        command (rig, Engine::recordCancel);
        rig.run (1);
        EXPECT_EQ (state (rig), Engine::recordIdle);

        command (rig, 9); // unknown commands do nothing
        rig.run (1);
        EXPECT_EQ (state (rig), Engine::recordIdle);
        // Even an unknown command is consumed, so it is not met again in the next block.
        EXPECT_EQ (rig.engine->recordCommand.load(), 0);
    }
}

TEST (EngineRecorder, RecordingWhatTheMapPlaysTakesTheAuditionAloneBeforeItsGain)
{
    EngineRig rig;
    rig.values[param::dryOn] = 1.0f;
    rig.values[param::mix] = 0.0f;

    // Nothing auditioned: silence, however loud the input.
    command (rig, Engine::recordPlayed);
    rig.run (256, 0.9f);
    EXPECT_EQ (state (rig), Engine::recordRunning);
    EXPECT_EQ (length (rig), 256);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (rig.engine->recordLeft[(size_t) i], 0.0f);

    rig.startAudition (vesk::test::makeConstantSound (48000, 48000.0, 0.5f));
    rig.run (2000, 0.9f);
    // The take goes on behind its first 256 frames, so this is the last of the 2000 new ones, well
    // past the fade. A gain of 0.8 would have left 0.4 here.
    EXPECT_FLOAT_EQ (rig.engine->recordLeft[256 + 1999], 0.5f); // faded in, not times 0.8
    EXPECT_FLOAT_EQ (rig.engine->recordRight[256 + 1999], 0.5f);
}

TEST (EngineRecorder, FullBuffersEndTheTake)
{
    EngineRig rig (1000.0); // sixty seconds are 60000 frames here
    command (rig, Engine::recordPlayed);
    // 60 blocks are 61440 frames. The buffers fill 608 frames into the 59th block, and the rest of
    // that block and the whole 60th must add nothing.
    for (int i = 0; i < 60; ++i)
        rig.run (1024);
    EXPECT_EQ (state (rig), Engine::recordReady);
    EXPECT_EQ (length (rig), 60000);
}

TEST (EngineRecorder, PrepareEndsATakeWhoseBuffersItReplaces)
{
    // Once with the take still running, once with it stopped and ready.
    for (const bool finish : { false, true })
    {
        EngineRig rig;
        command (rig, Engine::recordPlayed);
        rig.run (100);
        if (finish)
        {
            command (rig, Engine::recordStop);
            rig.run (1);
        }
        ASSERT_NE (state (rig), Engine::recordIdle);

        rig.engine->prepare (44100.0, 512);
        EXPECT_EQ (state (rig), Engine::recordIdle);
        EXPECT_EQ (length (rig), 0);
        // A further block shows that the take does not resume in the new buffers.
        rig.run (64);
        EXPECT_EQ (length (rig), 0);
    }
}
} // namespace engine_recorder_test
}
