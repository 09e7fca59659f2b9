/*
 * Builds the editor's menu of all MIDI links and settings, compares its rows with the processor's
 * state, and passes item ids to chooseInMidiLinks as if they had been picked. The effects are read
 * from the map's links and learnTarget, the channel and program change settings, the map file, and
 * the status line in sayText. The ids are fixed numbers shared by the builder and the chooser, so
 * a change on one side needs the other and these tests. The last test opens the real popup from
 * its key.
 */
#include "tests/editor/EditorFixture.h"
#include "tests/editor/MenusRig.h"

#include "engine/params/ParamIndex.h"
#include "processor/MidiMap.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

namespace
{
namespace editor_menus_midi_links_test
{
namespace
{
using namespace vesk::test;
namespace param = vesk::tolvane::param;

class EditorMenusMidiLinksTest : public MidiMapEditorTest
{
protected:
    // The built menu stays in the fixture, so a sub-menu that a row points to can still be read
    // after this returns. The next call replaces it, so finish with a row's sub-menu before asking
    // for rows again.
    std::vector<MenuRow> rows()
    {
        menu = editor->buildMidiLinksMenu();
        return rowsOf (menu);
    }

    // Link rows are told apart by their "CC " prefix, which leaves out the header, the settings
    // and the "... and N more" row.
    int countLinkRows (const std::vector<MenuRow>& list) const
    {
        int n = 0;
        for (const auto& row : list)
            n += row.text.startsWith ("CC ") ? 1 : 0;
        return n;
    }

    juce::PopupMenu menu;
};

TEST_F (EditorMenusMidiLinksTest, EmptyMapShowsTheWholeMenuInOrder)
{
    const auto list = rows();

    // Separators become "--" so that their places are compared along with the texts.
    std::vector<juce::String> texts;
    for (const auto& row : list)
        texts.push_back (row.separator ? juce::String ("--") : row.text);

    const std::vector<juce::String> expected { "Right-click any knob, switch or fader > MIDI LEARN",
                                               "Nothing learned yet",
                                               "--",
                                               "PROGRAM CHANGE picks a factory preset",
                                               "Forget all MIDI learn",
                                               "--",
                                               "MIDI SETTINGS  (kept with the project)",
                                               "LISTENS ON:  OMNI",
                                               "PROGRAM CHANGE PICKS PRESETS",
                                               "PORTS: the host's (in a DAW or BRENTAL, the host routes MIDI)" };
    EXPECT_EQ (texts, expected);

    EXPECT_TRUE (list[0].header);
    EXPECT_FALSE (list[1].enabled);
    EXPECT_FALSE (list[3].enabled);
    // Forgetting everything stays in the menu when there is nothing to forget, but cannot be
    // picked.
    EXPECT_EQ (list[4].id, 1);
    EXPECT_FALSE (list[4].enabled);
    EXPECT_TRUE (list[6].header);
    EXPECT_TRUE (list[8].ticked);
    EXPECT_EQ (list[8].id, 1020);
    EXPECT_EQ (list[9].id, 1063);
    EXPECT_FALSE (list[9].enabled);
}

TEST_F (EditorMenusMidiLinksTest, LinkRowsStopAtFortyEightWithTheRestCounted)
{
    link (2, 5, 76);
    link (2, 6, 100001);
    link (3, 1, param::size);

    // Row 0 is the header and the links follow by channel, then by controller: channel 2 with CC 5
    // and 6 come before channel 3 with CC 1.
    auto list = rows();
    EXPECT_EQ (list[1].text, "CC 5  ch 2   >   WXYZ Y");
    EXPECT_EQ (list[2].text, "CC 6  ch 2   >   NEXT PRESET");
    EXPECT_EQ (list[3].text, "CC 1  ch 3   >   " + processor->describeMidiTarget (param::size));
    EXPECT_FALSE (list[1].enabled);
    EXPECT_TRUE (findRow (list, 1)->enabled);

    // Zero is the empty slot. Clearing the three links above lets the 48 added next meet the limit
    // exactly, where no remainder row may appear yet.
    for (auto& slot : processor->midiMap->links)
        slot.store (0);
    for (int cc = 0; cc < 48; ++cc)
        link (1, cc, param::size);

    list = rows();
    EXPECT_EQ (countLinkRows (list), 48);
    for (const auto& row : list)
        EXPECT_FALSE (row.text.startsWith ("..."));

    link (16, 127, param::pitch);
    list = rows();
    EXPECT_EQ (countLinkRows (list), 48);
    // The header is row 0 and the shown links are rows 1 to 48, so the count of the rest lands on
    // row 49. With 49 links it says 1 more.
    EXPECT_EQ (list[49].text, "... and 1 more");
    EXPECT_FALSE (list[49].enabled);
}

TEST_F (EditorMenusMidiLinksTest, CancelOnlyWhileArmedAndForgetAllClearsEverySlot)
{
    // The ids differ from the one-target menu: here 1 forgets all links and 2 cancels learning,
    // while there 1 learns and 2 forgets.
    EXPECT_EQ (findRow (rows(), 2), nullptr);

    processor->midiMap->learnTarget.store (param::tone);
    link (1, 10, param::tone);
    link (9, 74, 100000);

    auto list = rows();
    ASSERT_NE (findRow (list, 2), nullptr);
    EXPECT_EQ (findRow (list, 2)->text, "CANCEL MIDI LEARN");

    editor->chooseInMidiLinks (2);
    EXPECT_EQ (processor->midiMap->learnTarget.load(), -1);
    EXPECT_EQ (editor->sayText, "MIDI LEARN  |  CANCELLED");

    editor->chooseInMidiLinks (1);
    EXPECT_TRUE (processor->midiMap->getLinks().empty());
    EXPECT_TRUE (mapFile().existsAsFile());
    EXPECT_EQ (editor->sayText, "MIDI LEARN  |  ALL LINKS FORGOTTEN");
}

TEST_F (EditorMenusMidiLinksTest, ForgettingThatCannotBeSavedSaysSoAndKeepsTheFile)
{
    link (1, 10, param::tone);
    // The link is saved first, so that there is a file with known contents for the failing write
    // to leave alone.
    ASSERT_TRUE (processor->midiMap->saveDefault().saved);
    const auto before = mapFile().loadFileAsString();

    {
        // The limit covers only this block, so just the write made by the choice fails and the
        // checks after it run without the limit.
        const vesk::test::FileSizeLimit limit (0);
        editor->chooseInMidiLinks (1);
    }

    // The links in memory are gone although the write failed, so memory and file now differ; the
    // status line is what tells the user.
    EXPECT_TRUE (processor->midiMap->getLinks().empty());
    EXPECT_EQ (editor->sayText, "MIDI LEARN  |  ALL LINKS FORGOTTEN  |  NOT SAVED  |  THE FILE WOULD BE LARGER THAN ALLOWED");
    EXPECT_EQ (mapFile().loadFileAsString(), before);
}

TEST_F (EditorMenusMidiLinksTest, SettingsFollowTheChoiceAndReportTheirLine)
{
    // Rows are built afresh on each call, so the result follows the channel set just before. The
    // row is returned by value because the list it comes from ends with the call; if no row has a
    // sub-menu, the empty row's null pointer trips the assertion below.
    const auto channelMenu = [this]
    {
        for (const auto& row : rows())
            if (row.subMenu != nullptr)
                return row;
        return MenuRow {};
    };

    // Exactly one channel ticked, and the sub-menu's title follows it.
    for (const int channel : { 0, 7, 16 })
    {
        processor->midiChannel.store (channel);
        const auto row = channelMenu();
        ASSERT_NE (row.subMenu, nullptr);
        EXPECT_EQ (row.text, "LISTENS ON:  " + (channel == 0 ? juce::String ("OMNI") : juce::String (channel)));

        const auto items = rowsOf (*row.subMenu);
        // OMNI and sixteen channels make 17 items, so an item's index equals the stored channel,
        // with 0 for OMNI. Channel 7 is items[7] with id 1007.
        ASSERT_EQ (items.size(), 17u);
        EXPECT_EQ (items[0].text, "OMNI  (every channel)");
        EXPECT_EQ (items[16].text, "CHANNEL 16");
        int ticked = 0;
        for (const auto& item : items)
            ticked += item.ticked ? 1 : 0;
        EXPECT_EQ (ticked, 1);
        EXPECT_TRUE (items[(size_t) channel].ticked);
        EXPECT_EQ (items[(size_t) channel].id, 1000 + channel);
    }

    editor->chooseInMidiLinks (1007);
    EXPECT_EQ (processor->midiChannel.load(), 7);
    EXPECT_EQ (editor->sayText, "MIDI  |  CHANNEL 7  |  PROGRAM CHANGE ON");

    // This item toggles: program change was on, as the line before reports, and the channel picked
    // earlier is kept.
    editor->chooseInMidiLinks (1020);
    EXPECT_FALSE (processor->programChange.load());
    EXPECT_EQ (editor->sayText, "MIDI  |  CHANNEL 7  |  PROGRAM CHANGE OFF");
    EXPECT_FALSE (findRow (rows(), 1020)->ticked);

    editor->chooseInMidiLinks (1000);
    EXPECT_EQ (processor->midiChannel.load(), 0);
    EXPECT_EQ (editor->sayText, "MIDI  |  CHANNEL OMNI  |  PROGRAM CHANGE OFF");

    // Nothing else answers, the host's ports note included.
    editor->sayText = "before";
    // CHANNEL 16 has id 1016, so 1017 is the first id past the list and must not be stored as
    // channel 17.
    for (const int result : { 0, -1, 3, 1017, 1040, 1063 })
        editor->chooseInMidiLinks (result);
    EXPECT_EQ (editor->sayText, "before");
    EXPECT_EQ (processor->midiChannel.load(), 0);
    EXPECT_FALSE (processor->programChange.load());
}

TEST_F (EditorMenusMidiLinksTest, PortsOpenTheStandaloneDevicesWhenThereAreAny)
{
    int shown = 0;
    // This hook decides which ports row is built: true gives the item 1041 that opens the devices,
    // otherwise the disabled note 1063 stands in its place.
    editor->hasDeviceSettings = [] { return true; };
    // The hook refers to a local counter, so it must not be called once this test body has ended.
    editor->showDeviceSettings = [&shown] { ++shown; };

    const auto list = rows();
    EXPECT_EQ (findRow (list, 1063), nullptr);
    ASSERT_NE (findRow (list, 1041), nullptr);
    EXPECT_EQ (findRow (list, 1041)->text, "PORTS ...  (the standalone's audio and MIDI devices)");

    editor->chooseInMidiLinks (1041);
    EXPECT_EQ (shown, 1);
    EXPECT_EQ (editor->sayText, "MIDI  |  PORTS");
}

TEST_F (EditorMenusMidiLinksTest, TheMidiKeyOpensTheMenu)
{
    // The click reaches the key through the message loop, whenever a busy machine
    // lets it turn; the menu is caught open before the loop turns again.
    editor->midiKey.triggerClick();
    // An open popup menu is a modal component, so this waits for the menu without knowing its
    // window; the dismissal below then confirms that it was a menu.
    EXPECT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
}
}
} // namespace editor_menus_midi_links_test
}
