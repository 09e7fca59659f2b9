/*
 * Checks which MIDI events pass the filter, by channel and by a switch for program changes, and
 * that filtering a busy block allocates no memory. Buffers are filtered in place with the help of
 * a scratch buffer, then turned into short strings so that a whole block can be compared at once.
 */
#include "processor/MidiFilter.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
namespace midi_filter_test
{
using namespace vesk::tolvane;

namespace
{
// One string per event: sample position, colon, then the bytes in hex without spaces. A note-on
// for note 62 at velocity 100 on channel 3, at sample 2, reads "2:923e64"; the status byte holds
// the channel less one.
juce::StringArray describe (const juce::MidiBuffer& midi)
{
    juce::StringArray out;
    for (const auto event : midi)
        out.add (juce::String (event.samplePosition) + ":" + juce::String::toHexString (event.data, event.numBytes, 0));
    return out;
}

// Each event has a sample position of its own, so a result shows at once which events were dropped
// and that the others kept their places.
juce::MidiBuffer mixedEvents()
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (4, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::programChange (3, 5), 1);
    midi.addEvent (juce::MidiMessage::noteOn (3, 62, (juce::uint8) 100), 2);
    midi.addEvent (juce::MidiMessage::midiClock(), 3);
    midi.addEvent (juce::MidiMessage::controllerEvent (3, 7, 90), 4);
    midi.addEvent (juce::MidiMessage::programChange (1, 9), 5);
    return midi;
}
}

TEST (MidiFilter, OmniWithProgramChangesLeavesTheBufferAlone)
{
    auto midi = mixedEvents();
    const auto before = describe (midi);
    juce::MidiBuffer scratch;

    filterMidi (midi, scratch, 0, true);

    EXPECT_EQ (describe (midi), before);
}

TEST (MidiFilter, ChannelAndProgramChangeSwitchDecideWhatPasses)
{
    // Channel 0 lets all channels through. The clock, f8, belongs to no channel and so passes even
    // for channel 16, where nothing else does. Events 1 and 5 are the program changes, and the
    // switch removes them on whatever channel.
    const struct { int channel; bool programChanges; const char* kept; } cases[] {
        { 3, false, "2:923e64 3:f8 4:b2075a" },
        { 3, true, "1:c205 2:923e64 3:f8 4:b2075a" },
        { 0, false, "0:933c64 2:923e64 3:f8 4:b2075a" },
        { 16, true, "3:f8" },
    };

    for (const auto& c : cases)
    {
        auto midi = mixedEvents();
        juce::MidiBuffer scratch;
        filterMidi (midi, scratch, c.channel, c.programChanges);
        EXPECT_EQ (describe (midi).joinIntoString (" "), c.kept) << c.channel << " " << c.programChanges;
    }
}

TEST (MidiFilter, EmptyEventsNeverPassAndDataBytesAlwaysDo)
{
    // 0x45 has its top bit clear, so it is no status byte and names no channel to compare with 5.
    const juce::uint8 data[] { 0x45 };
    EXPECT_FALSE (passesMidiFilter (data, 0, 0, true));
    EXPECT_FALSE (passesMidiFilter (nullptr, 3, 0, true));
    EXPECT_TRUE (passesMidiFilter (data, 1, 5, false));
}

TEST (MidiFilter, FilteringKeepsBothBuffersOwnStorage)
{
    // A small first block must not leave the scratch with the host buffer's small
    // room, or a busy second block would have to grow it on the audio thread.
    juce::MidiBuffer scratch;
    scratch.ensureSize (8192);
    juce::MidiBuffer small;
    small.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    filterMidi (small, scratch, 1, false);

    juce::MidiBuffer busy;
    busy.ensureSize (8192);
    // Channels 1 and 2 alternate, so 300 of the 600 notes stay. JUCE stores each in nine bytes,
    // 5400 in all, which fits the room reserved above.
    for (int i = 0; i < 600; ++i)
        busy.addEvent (juce::MidiMessage::noteOn (1 + i % 2, i % 128, (juce::uint8) 100), i);

    std::size_t allocations = 0;
    {
        // Counts during this one call only; the number is taken out before the checks, which may
        // allocate themselves.
        vesk::test::AllocationCounter counter;
        filterMidi (busy, scratch, 1, false);
        allocations = counter.count();
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (busy.getNumEvents(), 300);
}
} // namespace midi_filter_test
}
