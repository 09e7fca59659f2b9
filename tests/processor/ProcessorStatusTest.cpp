// Status lines the processor says while no window is open to show them.
#include "processor/VeskTolvaneProcessor.h"

#include "tests/processor/StateBlocks.h"

#include <gtest/gtest.h>

namespace
{
namespace processor_status_test
{
namespace
{
const juce::String damaged { "STATE  |  DAMAGED, NOT LOADED" };

void restoreDamaged (VeskTolvaneProcessor& processor)
{
    const char text[] = "VC2!\x05\0\0\0<A>\0";
    processor.setStateInformation (text, (int) sizeof (text) - 1);
}
}

TEST (ProcessorStatus, ALineSaidWithNoWindowWaitsForTheNextOneAndOnlyTheLatestThatStillHolds)
{
    VeskTolvaneProcessor processor;
    const auto good = vesk::test::save (processor);
    EXPECT_TRUE (processor.takeUnheardStatus().isEmpty());

    // Handed out once.
    restoreDamaged (processor);
    EXPECT_EQ (processor.takeUnheardStatus(), damaged);
    EXPECT_TRUE (processor.takeUnheardStatus().isEmpty());

    // The latest line is the one kept.
    processor.startRecording (1, true);
    restoreDamaged (processor);
    EXPECT_EQ (processor.takeUnheardStatus(), damaged);

    restoreDamaged (processor);
    processor.startRecording (1, true);
    EXPECT_TRUE (processor.takeUnheardStatus().startsWith ("RECORD  |  THREAD 2"));

    // A state loaded since replaces the one that could not be: nothing is left to say.
    restoreDamaged (processor);
    vesk::test::restore (processor, good);
    EXPECT_TRUE (processor.takeUnheardStatus().isEmpty());

    // With a window open, the line is its own and nothing waits.
    juce::StringArray said;
    processor.onSay = [&said] (const juce::String& line) { said.add (line); };
    restoreDamaged (processor);
    EXPECT_EQ (said, juce::StringArray (damaged));
    processor.onSay = nullptr;
    EXPECT_TRUE (processor.takeUnheardStatus().isEmpty());
}
}
}
