/*
 * Tests the menu that a right-click on one zone of the canvas opens. collectModule gathers the
 * zone's parameter rows and its switches, buildModuleMenu turns the switches into items, and
 * chooseInModuleMenu applies a picked id to both lists. An item's id is its position among the
 * switches, so the menu and the choice must work from the same collected order. The tests check
 * the values, the undo history and the status line after a choice, and that a zone without
 * controls opens nothing.
 */
#include "tests/editor/EditorFixture.h"
#include "tests/editor/MenusRig.h"

#include "engine/params/ParamIndex.h"
#include "engine/params/ParamTable.h"
#include "ui/HistoryPanel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
namespace editor_menus_module_test
{
namespace
{
using namespace vesk::test;
namespace param = vesk::tolvane::param;

// The LFO switches lie one stride apart, so the second is one stride after the first and the third
// is two.
constexpr int lfo2On = param::lfo1On + param::lfoStride;
constexpr int lfo3On = param::lfo1On + 2 * param::lfoStride;

bool holds (const std::vector<int>& list, int row)
{
    return std::find (list.begin(), list.end(), row) != list.end();
}

class EditorMenusModuleTest : public EditorTest
{
protected:
    void SetUp() override { open(); }

    // Zone `index` as a right-click hands it over: its name cut to its words.
    VeskTolvaneEditor::ModuleZone zone (int index) const
    {
        // The name is what stands between the first double space and the next "  |": a title such
        // as "3  COLOR  |  MORE" would give "COLOR". A title without a double space gives an empty
        // name, one without the bar keeps its whole tail.
        const auto title = VeskTolvaneEditor::zoneTitles()[(size_t) index];
        return { title.fromFirstOccurrenceOf ("  ", false, false).upToFirstOccurrenceOf ("  |", false, false).trim(),
                 editor->zones[(size_t) index], VeskTolvaneEditor::zoneSwitches (index) };
    }

    // A knob turned by hand: its own step, in the tree at once.
    void turn (int row, float plainValue)
    {
        // Without a new transaction this turn would join the step before it, and one undo would
        // take back both.
        processor->undoManager.beginNewTransaction();
        setPlain (row, plainValue);
        // The parameter state otherwise writes changed values into its tree on a timer. Copying it
        // now forces that write, so the change belongs to the transaction just begun.
        processor->state.copyState();
    }

    juce::String newestLabel() const
    {
        return vesk::tolvane::ui::HistoryPanel::labelOf (processor->undoManager.getUndoDescription());
    }

    // Collects the zone afresh and applies the id as a picked item would, without opening a popup.
    // Ids from 100 are positions in the switches and 1 is the reset.
    void choose (int zoneIndex, int result)
    {
        std::vector<int> rows, switches;
        const auto z = zone (zoneIndex);
        editor->collectModule (z, rows, switches);
        editor->chooseInModuleMenu (z.name, rows, switches, result);
    }

    std::vector<MenuRow> menuOf (int zoneIndex)
    {
        std::vector<int> rows, switches;
        const auto z = zone (zoneIndex);
        editor->collectModule (z, rows, switches);
        menu = editor->buildModuleMenu (z.name, switches);
        return rowsOf (menu);
    }

    juce::PopupMenu menu;
};

TEST_F (EditorMenusModuleTest, CollectsEachVisibleControlOfTheZoneOnce)
{
    // The 99s are leftovers that collectModule must clear; the exact comparison of the switches
    // fails if it only appends.
    std::vector<int> rows { 99 }, switches { 99 };
    editor->collectModule (zone (3), rows, switches);

    EXPECT_EQ (switches, std::vector<int> { param::colorOn });
    for (const int row : { (int) param::colorOn, (int) param::tone, (int) param::resonance, (int) param::drive,
                           (int) param::bits })
        EXPECT_TRUE (holds (rows, row)) << row;
    for (const int row : rows)
        EXPECT_EQ (vesk::tolvane::partOf (row), "COLOR") << row;

    // Extra children of the canvas: a second control on a row already listed, a
    // wrapper whose child carries the row, one hidden, and one whose centre falls
    // on the zone's right edge (outside), next to one a pixel inside.
    const auto area = editor->zones[3];
    juce::Component twin, wrapper, inner, hidden, onEdge, inside;
    // The midiTarget property is what ties a component to its row, so plain components can stand
    // in for knobs here.
    twin.getProperties().set ("midiTarget", (int) param::tone);
    inner.getProperties().set ("midiTarget", (int) param::echoMix);
    wrapper.addAndMakeVisible (inner);
    hidden.getProperties().set ("midiTarget", (int) param::spaceMix);
    onEdge.getProperties().set ("midiTarget", (int) param::pitch);
    inside.getProperties().set ("midiTarget", (int) param::echoOn);

    twin.setBounds (area.getX() + 4, area.getY() + 30, 10, 10);
    wrapper.setBounds (area.getX() + 4, area.getY() + 30, 10, 10);
    hidden.setBounds (area.getX() + 4, area.getY() + 30, 10, 10);
    // A control belongs to the zone that holds its centre, and a right edge counts as outside.
    // This centre is right - 1 + 1, exactly on the edge; the next one is right - 2 + 1, one pixel
    // within.
    onEdge.setBounds (area.getRight() - 1, area.getY() + 30, 2, 2);
    inside.setBounds (area.getRight() - 2, area.getY() + 30, 3, 3);

    for (auto* c : { &twin, &wrapper, &onEdge, &inside })
        editor->content.addAndMakeVisible (c);
    // Added without being made visible, so its row must stay out of the list although its centre
    // is within the zone.
    editor->content.addChildComponent (hidden);

    editor->collectModule (zone (3), rows, switches);
    EXPECT_EQ (std::count (rows.begin(), rows.end(), (int) param::tone), 1);
    EXPECT_TRUE (holds (rows, param::echoMix));
    EXPECT_FALSE (holds (rows, param::spaceMix));
    EXPECT_FALSE (holds (rows, param::pitch));
    EXPECT_TRUE (holds (rows, param::echoOn));
    // This zone has no switch list of its own, so its switches come from the rows found in it, and
    // the added echoOn control joins colorOn.
    EXPECT_EQ (switches, (std::vector<int> { param::colorOn, param::echoOn }));

    // Taken out again so that the collections below see only the editor's own controls.
    for (auto* c : { &twin, &wrapper, &onEdge, &inside, &hidden })
        editor->content.removeChildComponent (c);

    // A zone with its own list keeps it as the switches.
    editor->collectModule (zone (6), rows, switches);
    EXPECT_TRUE (holds (rows, param::mix));
    EXPECT_EQ (switches, std::vector<int> { param::dryOn });

    editor->collectModule (zone (8), rows, switches);
    EXPECT_EQ (switches, (std::vector<int> { param::lfo1On, lfo2On, lfo3On }));
}

TEST_F (EditorMenusModuleTest, ShoresZoneCollectsOnlyTheLayoutShown)
{
    std::vector<int> rows, switches;
    editor->collectModule (zone (7), rows, switches);
    EXPECT_TRUE (holds (rows, param::ondrelPos));
    EXPECT_FALSE (holds (rows, param::ondrelPadX));
    EXPECT_EQ (switches, (std::vector<int> { param::ondrelOn, param::ondrelTide }));

    turn (param::ondrelPad, 1.0f);
    // Setting the parameter does not move the controls by itself within this test. Laying out
    // directly shows the pad and hides the position control before the next collection, with no
    // wait for the message loop.
    editor->layoutContent();
    editor->collectModule (zone (7), rows, switches);
    EXPECT_FALSE (holds (rows, param::ondrelPos));
    EXPECT_TRUE (holds (rows, param::ondrelPadX));
    EXPECT_TRUE (holds (rows, param::ondrelPadY));
}

TEST_F (EditorMenusModuleTest, MenuTextsFollowTheSwitchesAndTheirCount)
{
    turn (param::dryOn, 1.0f);
    turn (param::lfo1On, 1.0f);

    // With a single switch the item says just TURN OFF or TURN ON, since the header names the
    // module. With several, as in zones 8 and 7 below, each item names its own switch.
    auto rows = menuOf (6);
    ASSERT_EQ (rows.size(), 3u);
    EXPECT_TRUE (rows[0].header);
    EXPECT_EQ (rows[0].text, "THE MIXER");
    EXPECT_EQ (rows[1].id, 100);
    EXPECT_EQ (rows[1].text, "TURN OFF  (every setting stays)");
    EXPECT_EQ (rows[2].id, 1);
    EXPECT_EQ (rows[2].text, "RESET THE MIXER  (back to the start; UNDO takes it back)");

    rows = menuOf (8);
    // Three switches take 100 to 102 in list order, and the reset keeps id 1 and comes last.
    EXPECT_EQ (idsOf (rows), (std::vector<int> { 100, 101, 102, 1 }));
    EXPECT_EQ (findRow (rows, 100)->text, "TURN OFF LFO 1  (every setting stays)");
    EXPECT_EQ (findRow (rows, 101)->text, "TURN ON LFO 2");
    EXPECT_EQ (findRow (rows, 102)->text, "TURN ON LFO 3");

    rows = menuOf (7);
    EXPECT_EQ (findRow (rows, 100)->text, "TURN ON ONDREL");
    EXPECT_EQ (findRow (rows, 101)->text, "TURN ON TIDE");

    turn (param::colorOn, 0.0f);
    EXPECT_EQ (findRow (menuOf (3), 100)->text, "TURN ON");

    // No switches: RESET alone.
    EXPECT_EQ (idsOf (menuOf (1)), std::vector<int> { 1 });
    for (const auto& row : menuOf (8))
        EXPECT_TRUE (row.enabled);
}

TEST_F (EditorMenusModuleTest, SwitchItemsAreNamedStepsWithTheirStatusLine)
{
    turn (param::dryOn, 1.0f);
    choose (6, 100);
    EXPECT_LT (plain (param::dryOn), 0.5f);
    EXPECT_EQ (newestLabel(), "THE MIXER  OFF");
    EXPECT_EQ (editor->sayText, "THE MIXER  OFF   (EVERY SETTING STAYS)");

    // 101 is position 1 in the LFO zone's switches, so only the second LFO changes.
    choose (8, 101);
    EXPECT_GE (plain (lfo2On), 0.5f);
    EXPECT_LT (plain (param::lfo1On), 0.5f);
    EXPECT_EQ (newestLabel(), "LFO 2  ON");
    EXPECT_EQ (editor->sayText, "LFO 2  ON   (UNDO TAKES IT BACK)");

    processor->undoManager.undo();
    EXPECT_LT (plain (lfo2On), 0.5f);

    // Dismissed, unknown or past the list: nothing moves, nothing is said.
    editor->sayText = "before";
    // Counting the steps also catches a choice that opens an undo step without moving a value. 103
    // is the first id past the three LFO switches.
    const auto steps = processor->undoManager.getUndoDescriptions().size();
    for (const int result : { 0, 2, 7, 103, 150 })
        choose (8, result);
    EXPECT_EQ (editor->sayText, "before");
    EXPECT_EQ (processor->undoManager.getUndoDescriptions().size(), steps);
    EXPECT_LT (plain (lfo2On), 0.5f);
}

TEST_F (EditorMenusModuleTest, ResetReturnsTheZoneToDefaultsSwitchedOn)
{
    const auto defaultOf = [] (int row) { return vesk::tolvane::getParamSpec (row).defaultValue; };

    turn (param::tone, 500.0f);
    turn (param::drive, 0.9f);
    turn (param::colorOn, 0.0f);
    // This row lies outside the COLOR zone and must keep its value through the reset.
    turn (param::echoMix, 0.9f);

    choose (3, 1);
    // The tolerance is wider here because this value runs in the hundreds, where the conversion to
    // and from the 0 to 1 range rounds more coarsely.
    EXPECT_NEAR (plain (param::tone), defaultOf (param::tone), 1.0f);
    EXPECT_NEAR (plain (param::drive), defaultOf (param::drive), 1.0e-4f);
    EXPECT_GE (plain (param::colorOn), 0.5f);
    EXPECT_NEAR (plain (param::echoMix), 0.9f, 1.0e-4f);
    EXPECT_EQ (newestLabel(), "RESET  COLOR");
    EXPECT_EQ (editor->sayText, "RESET  COLOR   (UNDO TAKES IT BACK)");

    // One step: a single undo brings every row back.
    processor->undoManager.undo();
    EXPECT_NEAR (plain (param::tone), 500.0f, 1.0f);
    EXPECT_NEAR (plain (param::drive), 0.9f, 1.0e-4f);
    EXPECT_LT (plain (param::colorOn), 0.5f);

    turn (lfo2On, 1.0f);
    turn (lfo3On, 1.0f);
    choose (8, 1);
    // The first LFO was not turned on in this test, yet the reset leaves it on. Only the zone's
    // first switch is forced on; the other two go back to off.
    EXPECT_GE (plain (param::lfo1On), 0.5f);
    EXPECT_LT (plain (lfo2On), 0.5f);
    EXPECT_LT (plain (lfo3On), 0.5f);
    EXPECT_EQ (newestLabel(), "RESET  LFO");
}

TEST_F (EditorMenusModuleTest, AZoneWithoutRowsShowsNoMenu)
{
    // Menus closed before are gone only once the message loop has run.
    pumpFor (std::chrono::milliseconds (50));
    // Clears any menu left open, so that a false result from the next dismissal can only mean that
    // none was shown.
    juce::PopupMenu::dismissAllActiveMenus();
    pumpFor (std::chrono::milliseconds (50));

    // The rectangle spans -50 to -30 on both axes, off the canvas, so no control has its centre
    // there and no rows are collected.
    editor->showModuleMenu ({ "NOWHERE", { -50, -50, 20, 20 }, {} });
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());

    editor->showModuleMenu (zone (3));
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());

    editor->say ("before");
    // Gives the dismissed menu's answer time to arrive; it must not replace the status line.
    pumpFor (std::chrono::milliseconds (100));
    EXPECT_EQ (editor->sayText, "before");
}
}
} // namespace editor_menus_module_test
}
