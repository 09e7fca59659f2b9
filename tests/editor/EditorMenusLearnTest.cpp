/*
 * Builds the MIDI learn menus for one target and for a group, reads them back as rows, and feeds
 * item ids straight to the choose functions instead of clicking a popup. Each choice is then
 * checked against the links and learnTarget of the processor's map, the written map file, and the
 * status lines gathered in `said`. Those lines pile up through a test, so its indices and sizes
 * depend on the order of the choices before them. The last test opens real popups and dismisses
 * them.
 */
#include "tests/editor/EditorFixture.h"
#include "tests/editor/MenusRig.h"

#include "editor/MidiLearnMenu.h"
#include "engine/params/ParamIndex.h"
#include "processor/MidiMap.h"

#include <gtest/gtest.h>

namespace
{
namespace editor_menus_learn_test
{
namespace
{
using namespace vesk::test;
namespace param = vesk::tolvane::param;
namespace ui = vesk::tolvane::ui;

const juce::String learnHint = "  -  then move a knob or fader on your controller";

class EditorMenusLearnTest : public MidiMapEditorTest
{
protected:
    // A slot holds its target plus one and zero when empty, so a link to 76 is stored as 77 and an
    // empty slot reads here as -1.
    int linkAt (int channel, int cc) const
    {
        return processor->midiMap->links[(size_t) vesk::MidiMap::slotOf (channel, cc)].load() - 1;
    }

    // The callback captures the fixture, so it may run only while the test is alive. A popup can
    // call it later from the message loop, which is why the popup test pumps before it ends.
    ui::StatusCallback recorder()
    {
        return [this] (const juce::String& text) { said.add (text); };
    }

    juce::StringArray said;
};

TEST_F (EditorMenusLearnTest, OneTargetMenuShowsLearnAndOnlyWhatApplies)
{
    const auto name = processor->describeMidiTarget (param::size);

    auto rows = rowsOf (ui::makeMidiMenu (*processor, param::size));
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_TRUE (rows[0].header);
    EXPECT_EQ (rows[0].text, name + "  |  MIDI");
    EXPECT_EQ (rows[1].id, 1);
    EXPECT_EQ (rows[1].text, "MIDI LEARN" + learnHint);
    EXPECT_TRUE (rows[1].enabled);

    // Linked twice, from a file: the lower slot shows (lower channel first),
    // and learning for another target brings the cancel item.
    link (3, 7, param::size);
    link (1, 20, param::size);
    link (1, 5, param::spray);
    processor->midiMap->learnTarget.store (param::pitch);

    // The ids are 1 for learn, 2 for forget and 3 for cancel. Forget is there because the target
    // now has a link, cancel because some target is being learned, whichever it is; before this
    // only 1 was offered.
    rows = rowsOf (ui::makeMidiMenu (*processor, param::size));
    EXPECT_EQ (idsOf (rows), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ (findRow (rows, 2)->text, "FORGET MIDI  (CC 20, channel 1)");
    EXPECT_EQ (findRow (rows, 3)->text, "CANCEL MIDI LEARN");

    // Actions are named by their names.
    EXPECT_EQ (rowsOf (ui::makeMidiMenu (*processor, 100001))[0].text, "NEXT PRESET  |  MIDI");
}

TEST_F (EditorMenusLearnTest, OneTargetChoicesLearnForgetAndCancel)
{
    const auto name = processor->describeMidiTarget (param::size);
    link (3, 7, param::size);
    link (1, 20, param::size);
    link (1, 5, param::spray);

    // Another target is being learned: cancel stops that one.
    processor->midiMap->learnTarget.store (param::pitch);
    ui::chooseInMidiMenu (*processor, param::size, 3, recorder());
    // -1 in learnTarget means that nothing is being learned.
    EXPECT_EQ (processor->midiMap->learnTarget.load(), -1);
    EXPECT_EQ (said, juce::StringArray ("MIDI LEARN  |  CANCELLED"));

    ui::chooseInMidiMenu (*processor, param::size, 1, recorder());
    EXPECT_EQ (processor->midiMap->learnTarget.load(), param::size);
    EXPECT_EQ (said[1], "MIDI LEARN  |  " + name + "  |  MOVE A KNOB OR FADER ON YOUR CONTROLLER");

    // FORGET clears every slot of the target, keeps the others and writes the file.
    ui::chooseInMidiMenu (*processor, param::size, 2, recorder());
    EXPECT_EQ (linkAt (3, 7), -1);
    EXPECT_EQ (linkAt (1, 20), -1);
    EXPECT_EQ (linkAt (1, 5), param::spray);
    EXPECT_EQ (said[2], "MIDI  |  " + name + "  |  FORGOTTEN");
    ASSERT_TRUE (mapFile().existsAsFile());
    EXPECT_TRUE (mapFile().loadFileAsString().contains ("spray"));
    // The quotes match the whole name, so a longer name that contains the word would not count.
    EXPECT_FALSE (mapFile().loadFileAsString().contains ("\"size\""));

    // Forgetting what holds no link still writes and still says so.
    mapFile().deleteFile();
    // With the file deleted first, its presence afterwards can only come from this choice.
    ui::chooseInMidiMenu (*processor, param::size, 2, recorder());
    EXPECT_TRUE (mapFile().existsAsFile());
    EXPECT_EQ (said.size(), 4);

    // Dismissed or unknown: nothing at all.
    for (const int result : { 0, 4, 100, -1 })
        ui::chooseInMidiMenu (*processor, param::size, result, recorder());
    EXPECT_EQ (said.size(), 4);
    EXPECT_EQ (processor->midiMap->learnTarget.load(), param::size);

    // Without a status callback the effect still happens.
    ui::chooseInMidiMenu (*processor, param::spray, 1, {});
    EXPECT_EQ (processor->midiMap->learnTarget.load(), param::spray);
}

TEST_F (EditorMenusLearnTest, GroupMenuPairsLearnAndForgetPerTarget)
{
    const std::vector<int> axes { 75, 76, 77, 78 };
    link (2, 9, 77);

    auto rows = rowsOf (ui::makeMidiMenuFor (*processor, axes, "THE PAD"));
    EXPECT_TRUE (rows[0].header);
    EXPECT_EQ (rows[0].text, "THE PAD  |  MIDI");
    // Each axis owns a pair of ids: 100 + 2 * index learns, the next one forgets. Only 77, at
    // index 2, is linked, so 105 appears while 101, 103 and 107 are left out.
    EXPECT_EQ (idsOf (rows), (std::vector<int> { 100, 102, 104, 105, 106 }));
    EXPECT_EQ (findRow (rows, 104)->text, "MIDI LEARN WXYZ Z" + learnHint);
    EXPECT_EQ (findRow (rows, 105)->text, "FORGET MIDI WXYZ Z  (CC 9, channel 2)");

    processor->midiMap->learnTarget.store (param::size);
    rows = rowsOf (ui::makeMidiMenuFor (*processor, axes, "THE PAD"));
    EXPECT_EQ (idsOf (rows).back(), 3);

    // Below 100 only the cancel item counts; past the list nothing does.
    for (const int result : { 1, 2, 99, 108, 109 })
        ui::chooseInMidiMenuFor (*processor, axes, result, recorder());
    // The four axes end at index 3 with ids 106 and 107; 108 and 109 would be the pair of a fifth.
    // Ids 1 and 2 work in the one-target menu but mean nothing here.
    EXPECT_TRUE (said.isEmpty());
    EXPECT_EQ (processor->midiMap->learnTarget.load(), param::size);

    ui::chooseInMidiMenuFor (*processor, axes, 3, recorder());
    EXPECT_EQ (processor->midiMap->learnTarget.load(), -1);

    // 102 is 100 + 2 * 1, so it learns the axis at index 1, which is 76.
    ui::chooseInMidiMenuFor (*processor, axes, 102, recorder());
    EXPECT_EQ (processor->midiMap->learnTarget.load(), 76);
    EXPECT_EQ (said[1], "MIDI LEARN  |  WXYZ Y  |  MOVE A KNOB OR FADER ON YOUR CONTROLLER");

    ui::chooseInMidiMenuFor (*processor, axes, 105, recorder());
    EXPECT_EQ (linkAt (2, 9), -1);
    EXPECT_EQ (said[2], "MIDI  |  WXYZ Z  |  FORGOTTEN");
    EXPECT_TRUE (mapFile().existsAsFile());
}

TEST_F (EditorMenusLearnTest, ShownMenusAnswerLaterAndDismissingDoesNothing)
{
    ui::showMidiMenu (*processor, param::size, &editor->size, recorder());
    // The call returns true only if a menu was open, so it also proves that the menu was shown.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());

    ui::showMidiMenuFor (*processor, { 75 }, "PAD X", &editor->padKey, recorder());
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());

    // A popup delivers its result through the message loop. Without this wait the checks below
    // would pass before a wrong answer could arrive.
    pumpFor (std::chrono::milliseconds (100));
    EXPECT_TRUE (said.isEmpty());
    EXPECT_EQ (processor->midiMap->learnTarget.load(), -1);
}
}
} // namespace editor_menus_learn_test
}
