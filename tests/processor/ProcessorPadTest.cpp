/*
 * Checks how the processor wires up its pad engine and what it hands to it in each audio block.
 * The first two tests only construct a processor, then look at the pad's saved state, the undo
 * manager and the objects the pad points to. The other two prepare the processor, set a play head
 * with known answers, run a block and read back the tempo, position and playing flag left in the
 * pad engine.
 */
#include "processor/VeskTolvaneProcessor.h"

#include "engine/params/ParamTable.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
namespace processor_pad_test
{
namespace
{
// The processor keeps a plain pointer to this, so it must stay alive for as long as it is set and
// blocks run.
class PlayingHost final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return info; }

    PositionInfo info = []
    {
        PositionInfo playing;
        playing.setBpm (90.0);
        playing.setPpqPosition (6.5);
        playing.setIsPlaying (true);
        return playing;
    }();
};
}

TEST (ProcessorPad, AFreshProcessorHasTheFirstPadTemplateWithoutAnUndoStep)
{
    VeskTolvaneProcessor processor;
    ASSERT_NE (processor.padEngine, nullptr);

    const auto pad = processor.state.state.getChildWithName ("PAD");
    ASSERT_TRUE (pad.isValid());
    // The saved state has no "on" value, yet the pad reports on, so a missing value counts as on.
    EXPECT_FALSE (pad.hasProperty ("on"));
    EXPECT_TRUE (processor.padEngine->isOn());
    EXPECT_FALSE (processor.padEngine->isCorners());
    EXPECT_EQ (pad.getProperty ("template").toString(), "THE THREAD");

    const char* axes[] { "position", "size", "spray", "density" };

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (pad.getProperty ("t" + juce::String (i)).toString(), axes[i]);
        // A missing property also reads as an empty string, or as false once cast to bool, so
        // these two checks hold whether or not c and d are stored.
        EXPECT_EQ (pad.getProperty ("c" + juce::String (i)).toString(), "");
        EXPECT_FALSE ((bool) pad.getProperty ("d" + juce::String (i)));
    }

    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_EQ (processor.undoManager.getNumActionsInCurrentTransaction(), 0);
}

TEST (ProcessorPad, ThePadMovesTheProcessorsOwnParameters)
{
    VeskTolvaneProcessor processor;
    auto& pad = *processor.padEngine;

    // Stops the test on a wrong size, because index 36 is read below. The comparisons are of
    // pointers: the pad must hold the very parameter objects of the processor, not equal copies.
    ASSERT_EQ (pad.targets.size(), 37u);
    EXPECT_EQ (pad.targets[0], processor.params[(size_t) vesk::tolvane::param::position]);
    EXPECT_EQ (pad.targets[36], processor.params[(size_t) vesk::tolvane::param::weave]);
    EXPECT_EQ (pad.axisParams[0], processor.state.getParameter ("padX"));
    EXPECT_EQ (pad.axisParams[3], processor.state.getParameter ("padW"));
    EXPECT_EQ (pad.templates.size(), 12u);
    // The template file sits beside the preset folder, not inside it.
    EXPECT_EQ (pad.userTemplateFile,
               VeskTolvaneProcessor::getUserPresetFolder().getParentDirectory().getChildFile ("Pad Templates.xml"));
    EXPECT_TRUE (pad.allowRandom);
    EXPECT_EQ (pad.paramPrefix, "pad");
}

TEST (ProcessorPad, EachBlockTellsThePadTheHostsTime)
{
    VeskTolvaneProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    PlayingHost host;
    processor.setPlayHead (&host);
    processor.processBlock (buffer, midi);

    EXPECT_EQ (processor.padEngine->hostBpm.load(), 90.0);
    EXPECT_EQ (processor.padEngine->hostPpq.load(), 6.5);
    EXPECT_TRUE (processor.padEngine->hostPlaying.load());

    // Without a host's play head nothing plays, at the default tempo.
    processor.setPlayHead (nullptr);
    processor.processBlock (buffer, midi);

    EXPECT_EQ (processor.padEngine->hostBpm.load(), 120.0);
    EXPECT_FALSE (processor.padEngine->hostPlaying.load());
}

TEST (ProcessorPad, ThePadFollowsTheHostOnlyWhenItPlaysAndGivesAPosition)
{
    struct Case
    {
        // An empty bpm or ppq means the host does not report that value at all, which differs from
        // reporting 0.
        const char* what;
        std::optional<double> bpm;
        std::optional<double> ppq;
        bool playing;
        double padBpm;
        bool padPlaying;
    };

    // Playing needs both the flag and a position: the first row has the flag alone, the second the
    // position alone, and both give false. In the third, a tempo of 0 becomes 120 while the
    // position 3.0 still lets the pad play.
    const Case cases[] {
        { "playing without a position", 100.0, std::nullopt, true, 100.0, false },
        { "stopped at a position", 100.0, 3.0, false, 100.0, false },
        { "a tempo of 0", 0.0, 3.0, true, 120.0, true },
    };

    for (const auto& c : cases)
    {
        // A new processor for each case, so nothing from an earlier block can pass for this one's
        // result.
        VeskTolvaneProcessor processor;
        processor.prepareToPlay (48000.0, 64);

        PlayingHost host;
        // Clears the preset 90 BPM and 6.5 position, which would otherwise fill in for values the
        // case leaves out.
        host.info = {};
        if (c.bpm) host.info.setBpm (*c.bpm);
        if (c.ppq) host.info.setPpqPosition (*c.ppq);
        host.info.setIsPlaying (c.playing);
        processor.setPlayHead (&host);

        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        // The host is destroyed before the processor at the end of the loop body, so the pointer
        // is dropped first.
        processor.setPlayHead (nullptr);

        EXPECT_EQ (processor.padEngine->hostBpm.load(), c.padBpm) << c.what;
        EXPECT_EQ (processor.padEngine->hostPlaying.load(), c.padPlaying) << c.what;
    }
}
} // namespace processor_pad_test
}
