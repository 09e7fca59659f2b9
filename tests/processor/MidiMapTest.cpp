/*
 * Drives the MIDI controller map directly, with five real JUCE parameters standing in a 79-entry
 * target list. Links are made either by arming learnTarget and sending a controller message, or by
 * storing into map.links at the index slotOf gives; a link is stored as its target plus one, so
 * zero means none. handleController then moves a parameter or leaves an action number in
 * pendingAction for someone else to collect. The later tests carry the same links through the XML
 * tree and the default file. The map's folder is named after the running test and deleted
 * afterwards, so no saved file reaches the next test.
 */
#include "processor/MidiMap.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
namespace midi_map_test
{
namespace
{
using vesk::MidiMap;

// A handful of parameters of each sort the map must tell apart, at the target
// indices the processor gives them.
class Targets
{
public:
    static constexpr int source = 0; // two choices
    static constexpr int size = 4;   // continuous, skewed
    static constexpr int freeze = 8; // toggle
    static constexpr int echoType = 26; // four choices
    static constexpr int padX = 75;

    Targets()
    {
        // Two choices make this a choice parameter that the map nevertheless flips like a toggle;
        // echoType, with four, follows the controller instead.
        own (source, std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "source", 1 }, "SOURCE",
                                                                   juce::StringArray { "SAMPLE", "LIVE" }, 0));
        // The skew puts 140 ms at the middle: (140 - 5) / 1995 is about 0.0677, and 0.0677 to the
        // power 0.257377 is 0.5.
        own (size, std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "size", 1 }, "SIZE",
                                                                juce::NormalisableRange<float> (5.0f, 2000.0f, 0.0f, 0.257377f), 140.0f));
        own (freeze, std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "freeze", 1 }, "ESCARCHA", false));
        own (echoType, std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "echoType", 1 }, "ECHO TYPE",
                                                                     juce::StringArray { "TAPE", "DIGITAL", "BUCKET", "REVERSE" }, 0));
        own (padX, std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "padX", 1 }, "WXYZ X",
                                                                juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
    }

    std::vector<juce::RangedAudioParameter*> list() const { return pointers; }
    juce::RangedAudioParameter& operator[] (int target) const { return *pointers[(size_t) target]; }

private:
    // Files the parameter under its target index and keeps it alive in owned. The map is handed
    // raw pointers, so a parameter has to live as long as any map built from list().
    void own (int target, std::unique_ptr<juce::RangedAudioParameter> parameter)
    {
        // Read before the move on the next line, which leaves the unique_ptr null.
        pointers[(size_t) target] = parameter.get();
        owned.push_back (std::move (parameter));
    }

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> owned;
    // 75 table rows and four pad axes. Indices that own() was not called for stay null, so a link
    // may name a target that has no parameter behind it.
    std::vector<juce::RangedAudioParameter*> pointers = std::vector<juce::RangedAudioParameter*> (79, nullptr);
};

class MidiMapTest : public ::testing::Test
{
protected:
    // Each test keeps its file in a folder of its own.
    MidiMapTest()
        : map (targets.list(), juce::String ("MAP ") + ::testing::UnitTest::GetInstance()->current_test_info()->name())
    {
    }

    // Takes away the whole folder, not just the file, since saving creates both.
    ~MidiMapTest() override { map.defaultFile().getParentDirectory().deleteRecursively(); }

    // Gives the stored number as it stands: 0 for no link, otherwise target + 1. Size, target 4,
    // therefore reads as 5.
    int linkOf (int channel, int cc) const { return map.links[(size_t) MidiMap::slotOf (channel, cc)].load(); }

    // Must stay declared before map: the map's initialiser calls targets.list(), and the reverse
    // order of destruction keeps the parameters alive until the map is gone.
    Targets targets;
    MidiMap map;
};

TEST_F (MidiMapTest, LearningLinksTheNextControllerWithoutMovingTheTarget)
{
    const float before = targets[Targets::size].getValue();
    map.learnTarget = Targets::size;

    // The value 127 would push size to the top of its range if the message were also applied, so
    // an unchanged value proves that learning swallows it.
    map.handleController (1, 74, 127);

    EXPECT_EQ (linkOf (1, 74), Targets::size + 1);
    // Holds the slot plus one, with zero left to mean that nothing has been learned.
    EXPECT_EQ (map.lastLearned.load(), MidiMap::slotOf (1, 74) + 1);
    // Back at -1, so one arming makes one link and the next message is an ordinary move.
    EXPECT_EQ (map.learnTarget.load(), -1);
    EXPECT_EQ (targets[Targets::size].getValue(), before) << "the learning message moves nothing";

    map.handleController (1, 74, 0);
    EXPECT_EQ (targets[Targets::size].getValue(), 0.0f);

    ASSERT_EQ (map.getLinks().size(), 1u);
    EXPECT_EQ (map.getLinks()[0].channel, 1);
    EXPECT_EQ (map.getLinks()[0].cc, 74);
    EXPECT_EQ (map.getLinks()[0].target, Targets::size);
}

TEST_F (MidiMapTest, ATargetHasOneControllerAndAControllerOneTarget)
{
    map.learnTarget = Targets::size;
    map.handleController (1, 74, 10);
    // Arms the same target again for another controller. The map has to clear slot (1, 74) as well
    // as fill (3, 20), or two controllers would fight over size.
    map.learnTarget = Targets::size;
    map.handleController (3, 20, 10);

    EXPECT_EQ (linkOf (1, 74), 0) << "re-learning moves the link";
    EXPECT_EQ (linkOf (3, 20), Targets::size + 1);

    const float before = targets[Targets::size].getValue();
    map.handleController (1, 74, 127);
    EXPECT_EQ (targets[Targets::size].getValue(), before) << "the old controller does nothing";

    // The opposite case: a controller already in use learns a new target. Its slot is overwritten,
    // so there is still one link rather than two.
    map.learnTarget = Targets::padX;
    map.handleController (3, 20, 10);
    EXPECT_EQ (linkOf (3, 20), Targets::padX + 1);
    ASSERT_EQ (map.getLinks().size(), 1u);
}

TEST_F (MidiMapTest, ContinuousTargetsSpanTheirWholeRange)
{
    // Storing the link directly skips the learning step, so the first message already moves the
    // target.
    map.links[(size_t) MidiMap::slotOf (2, 1)] = Targets::size + 1;
    auto& size = targets[Targets::size];

    struct Case
    {
        int value;
        float plain;
    };
    for (const auto& c : { Case { 0, 5.0f }, Case { 127, 2000.0f } })
    {
        map.handleController (2, 1, c.value);
        EXPECT_FLOAT_EQ (size.convertFrom0to1 (size.getValue()), c.plain) << "value " << c.value;
    }

    // The controller sets the normalised position, not the plain value: 64 / 127 is about 0.504,
    // which the skew turns into roughly 144 ms.
    map.handleController (2, 1, 64);
    EXPECT_FLOAT_EQ (size.getValue(), 64.0f / 127.0f);

    // Every message moves it, not only rising ones.
    map.handleController (2, 1, 64);
    map.handleController (2, 1, 30);
    EXPECT_FLOAT_EQ (size.getValue(), 30.0f / 127.0f);

    // A four-choice row is not a toggle: it follows the controller too.
    map.links[(size_t) MidiMap::slotOf (2, 2)] = Targets::echoType + 1;
    // 127 / 127 is 1.0, the last of the four choices.
    map.handleController (2, 2, 127);
    EXPECT_EQ (targets[Targets::echoType].getValue(), 1.0f);
}

TEST_F (MidiMapTest, TogglesFlipOnARisingEdgeOnly)
{
    struct Step
    {
        int value;
        bool on;
    };
    // An edge is a step from below 64 to 64 or above. 63 does nothing, 64 switches on, 127, 127
    // and 80 stay above and change nothing, 63 only arms the next edge, 64 switches off, 0 arms
    // again and 127 switches on.
    const Step steps[] { { 63, false }, { 64, true }, { 127, true }, { 127, true }, { 80, true },
                         { 63, true },  { 64, false }, { 0, false }, { 127, true } };

    for (const int target : { Targets::freeze, Targets::source })
    {
        SCOPED_TRACE (targets[target].getName (32));
        // Channel 16, controller 127 is the far corner of the valid range, so the slot arithmetic
        // is tested there too.
        map.links[(size_t) MidiMap::slotOf (16, 127)] = target + 1;
        // Both rounds share one slot and the first ends on 127; clearing what the map remembers
        // lets the second start from low as well.
        map.lastValue.fill (0);
        targets[target].setValueNotifyingHost (0.0f);

        for (const auto& s : steps)
        {
            map.handleController (16, 127, s.value);
            EXPECT_EQ (targets[target].getValue() >= 0.5f, s.on) << "after " << s.value;
        }
    }
}

TEST_F (MidiMapTest, ActionsAndProgramsWaitForTheTimer)
{
    // Action 3 is stored as actionBase + 3, plus the one that every stored link carries.
    map.links[(size_t) MidiMap::slotOf (1, 20)] = MidiMap::actionBase + 3 + 1;

    map.handleController (1, 20, 100);
    // Taking the action out with exchange, as a consumer would, empties the box. The next check
    // can then tell whether 127 posted it a second time.
    EXPECT_EQ (map.pendingAction.exchange (-1), 3);
    map.handleController (1, 20, 127);
    EXPECT_EQ (map.pendingAction.load(), -1) << "no new edge";
    map.handleController (1, 20, 0);
    map.handleController (1, 20, 64);
    EXPECT_EQ (map.pendingAction.load(), 3);

    map.noteProgram (5);
    map.noteProgram (9);
    EXPECT_EQ (map.pendingProgram.load(), 9) << "only the latest is kept";

    // Links to nothing and stray channels do nothing.
    map.links[(size_t) MidiMap::slotOf (1, 21)] = 50 + 1;
    // Target 50 is a null entry in the list, 0 and 17 lie outside the channels 1 to 16, and 128
    // lies past the last controller. The test passes when these calls simply return.
    map.handleController (1, 21, 127);
    map.handleController (0, 21, 127);
    map.handleController (17, 21, 127);
    map.handleController (1, 128, 127);
}

TEST_F (MidiMapTest, ControllerHandlingAllocatesNothing)
{
    map.links[(size_t) MidiMap::slotOf (1, 1)] = Targets::size + 1;
    map.links[(size_t) MidiMap::slotOf (1, 2)] = Targets::freeze + 1;
    map.links[(size_t) MidiMap::slotOf (1, 3)] = MidiMap::actionBase + 1;

    // Started after the links are stored, so that only the handling itself is counted.
    vesk::test::AllocationCounter counter;
    // The step from 0 to 64 gives the toggle and the action a rising edge, the other values move
    // size, and controller 4 has no link, so each path through the handler is run.
    for (int value : { 0, 64, 127, 3 })
        for (int cc : { 1, 2, 3, 4 })
            map.handleController (1, cc, value);
    // Learning happens inside the same call as ordinary moves, so it is held to the same rule.
    map.learnTarget = Targets::padX;
    map.handleController (5, 5, 10);
    map.noteProgram (3);
    EXPECT_EQ (counter.count(), 0u);
}

// The interface arms a target and cancels it again while controllers stream in.
// Whoever takes the target first decides: a cancel that wins leaves no link, a
// cancel that loses finds the link made, once.
TEST_F (MidiMapTest, CancelEitherWinsOrLosesCleanly)
{
    const int slot = MidiMap::slotOf (1, 7);
    std::atomic<bool> stop { false };
    // Plays the audio thread: an unbroken stream on one slot, with values running from 0 to 127
    // and round again.
    std::thread audio ([&]
                       {
                           int value = 0;
                           while (! stop.load())
                               map.handleController (1, 7, (value++) & 127);
                       });

    int won = 0, lost = 0;
    for (int round = 0; round < 20000; ++round)
    {
        // Runs through 0 to 74. Most of these have no parameter here, but learning makes the link
        // all the same.
        const int target = round % 75;
        // Cleared before arming, so a link found later in the round was made in this round.
        map.links[(size_t) slot] = 0;
        map.learnTarget.exchange (target);
        // Yielding in odd rounds gives the other thread a chance to take the target first; even
        // rounds favour the cancel.
        if (round % 2 == 1)
            std::this_thread::yield();

        // One exchange both cancels and tells who won: it returns the target if nobody has taken
        // it, and -1 if the audio thread has.
        if (map.learnTarget.exchange (-1) == target)
        {
            ++won;
            ASSERT_EQ (map.lastLearned.load(), 0);
            ASSERT_NE (map.links[(size_t) slot].load(), target + 1) << "a stray link after a cancel";
        }
        else
        {
            ++lost;
            // The audio thread takes the target before it publishes the result, so losing the race
            // does not mean the link is finished yet. A nonzero lastLearned does.
            while (map.lastLearned.load() == 0)
                std::this_thread::yield();
            // Reset to zero here because a later winning round expects to find zero.
            ASSERT_EQ (map.lastLearned.exchange (0), slot + 1);
            // Read after lastLearned was seen, so the map must store the link before it announces
            // it.
            ASSERT_EQ (map.links[(size_t) slot].load(), target + 1);
        }
    }
    stop = true;
    audio.join();

    EXPECT_GT (won + lost, 0);
    EXPECT_EQ (map.learnTarget.load(), -1);
}

TEST_F (MidiMapTest, TheFileRoundTrips)
{
    map.links[(size_t) MidiMap::slotOf (1, 74)] = Targets::size + 1;
    map.links[(size_t) MidiMap::slotOf (16, 127)] = Targets::padX + 1;
    // Stored last, yet it has to come back second, because getLinks goes by channel and controller
    // and not by the order of storing.
    map.links[(size_t) MidiMap::slotOf (2, 0)] = MidiMap::actionBase + 4 + 1;
    map.saveDefault();

    const auto file = map.defaultFile();
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getFileName(), "MIDI Map.xml");
    EXPECT_EQ (file.getParentDirectory().getParentDirectory().getFileName(), "Quendral");
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
        << "no temporary file is left behind";

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";
    EXPECT_TRUE (text.contains ("<MIDI_MAP>"));
    EXPECT_TRUE (text.contains ("<LINK channel=\"1\" cc=\"74\" param=\"size\"/>"));
    EXPECT_TRUE (text.contains ("<LINK channel=\"2\" cc=\"0\" action=\"4\"/>"));

    // The same name leads to the same folder, so this second map reads what the first one wrote.
    MidiMap again (targets.list(), map.name);
    again.loadDefault();
    const auto links = again.getLinks();
    ASSERT_EQ (links.size(), 3u);
    EXPECT_EQ (links[0].channel, 1);
    EXPECT_EQ (links[0].cc, 74);
    EXPECT_EQ (links[0].target, Targets::size);
    EXPECT_EQ (links[1].channel, 2);
    EXPECT_EQ (links[1].target, MidiMap::actionBase + 4);
    EXPECT_EQ (links[2].channel, 16);
    EXPECT_EQ (links[2].cc, 127);
    EXPECT_EQ (links[2].target, Targets::padX);
}

TEST_F (MidiMapTest, ReadingAFileClampsSkipsAndKeepsTheLaterLink)
{
    const auto xml = juce::parseXML (R"(<MIDI_MAP>
        <LINK channel="1" cc="7" param="size"/>
        <LINK channel="1" cc="7" param="freeze"/>
        <LINK channel="0" cc="200" param="padX"/>
        <LINK channel="99999999999999999999" cc="-3" action="0"/>
        <LINK channel="5" cc="5" param="nothing"/>
        <LINK channel="5" cc="6"/>
        <LINK channel="5" cc="8" action="5"/>
        <LINK channel="5" cc="9" action="-1"/>
        <LINK channel="5" cc="10" action="2147483648"/>
        <LINK channel="5" cc="11" action="99999999999999999999"/>
        <OTHER cc="12" action="1"/>
    </MIDI_MAP>)");
    ASSERT_NE (xml, nullptr);

    map.links[(size_t) MidiMap::slotOf (9, 9)] = Targets::size + 1; // replaced, not merged
    // The false asks for no save, which the check on the default file below relies on.
    map.fromTree (juce::ValueTree::fromXml (*xml), false);

    EXPECT_EQ (linkOf (1, 7), Targets::freeze + 1) << "the later link wins";
    EXPECT_EQ (linkOf (1, 127), Targets::padX + 1) << "channel 0 reads as 1, cc 200 as 127";
    // Numbers too large for an int must end at the top of the range and not wrap round to some
    // other channel.
    EXPECT_EQ (linkOf (16, 0), MidiMap::actionBase + 1) << "a huge channel reads as 16, cc -3 as 0";
    EXPECT_EQ (linkOf (1, 12), MidiMap::actionBase + 1 + 1) << "any tag, missing channel reads as 1";
    // The four are freeze on 1/7, padX on 1/127, action 0 on 16/0 and action 1 on 1/12.
    // 2147483648, one past the largest int, counts as out of range like 5 and -1.
    EXPECT_EQ (map.getLinks().size(), 4u) << "unknown ids and actions outside 0..4 are skipped";
    EXPECT_FALSE (map.defaultFile().exists()) << "no save asked for";

    map.fromTree (juce::ValueTree::fromXml (*xml), true);
    EXPECT_TRUE (map.defaultFile().existsAsFile());
}

TEST_F (MidiMapTest, BadFilesGiveNoLinks)
{
    const auto file = map.defaultFile();
    // Nothing has been saved yet in this test, so the folder has to be made before a file can be
    // put into it.
    ASSERT_TRUE (file.getParentDirectory().createDirectory());

    // In order: text cut off inside an attribute, well-formed XML with a foreign root, an empty
    // file, and bytes that are no XML.
    const char* contents[] {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<MIDI_MAP>\r\n  <LINK channel=\"1\" cc=\"7\" par",
        "<?xml version=\"1.0\"?><VESK_TOLVANE><LINK channel=\"1\" cc=\"7\" param=\"size\"/></VESK_TOLVANE>",
        "",
        "\x01\x02 not xml at all",
    };

    for (const auto* text : contents)
    {
        ASSERT_TRUE (file.replaceWithText (text));
        // A new map for each text, so links read from one cannot hide or cause a result in the
        // next.
        MidiMap fresh (targets.list(), map.name);
        fresh.loadDefault();
        EXPECT_TRUE (fresh.getLinks().empty()) << text;
    }

    ASSERT_TRUE (file.deleteFile());
    MidiMap missing (targets.list(), map.name);
    missing.loadDefault();
    EXPECT_TRUE (missing.getLinks().empty());

    // A foreign tree leaves the links alone.
    map.links[0] = Targets::size + 1;
    // Both calls ask for a save, yet a refused tree must neither clear the link nor write a file.
    map.fromTree (juce::ValueTree ("VESK_TOLVANE"), true);
    map.fromTree ({}, true);
    EXPECT_EQ (map.getLinks().size(), 1u);
    EXPECT_FALSE (file.exists());
}
}
} // namespace midi_map_test
}
