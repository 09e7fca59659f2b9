/*
 * Drives the history panel against a real undo manager and checks its rows, clicks, messages,
 * scrolling, layout and colours. A fixture makes named steps that each move one number, so that
 * number tells where the history stands after a walk. The panel shows the history as it last read
 * it: tests that change the manager directly call reload or the timer callback before expecting
 * new rows, or leave that out to test a stale list. A second fixture builds on the first and
 * repeats the drawing tests under each skin it is given.
 */
#include "tests/ui/support/BothSkins.h"
#include "tests/ui/support/ComponentTester.h"
#include "tests/ui/support/LinesFit.h"
#include "ui/HistoryPanel.h"
#include "ui/Legible.h"
#include "ui/Skin.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
namespace history_panel_test
{
namespace
{
using vesk::tolvane::getPalette;
using vesk::tolvane::Palette;
using vesk::tolvane::Skin;
using vesk::tolvane::ui::HistoryPanel;
using namespace vesk::test;

const juce::String separator = juce::String::charToString (31);

// A step that moves one number, so the tests can see where the history stands.
struct SetValue : juce::UndoableAction
{
    // The old value is read when the action is made, not when it is performed, so an action must
    // be created right before it is handed to the manager.
    SetValue (int& v, int to) : value (v), newValue (to), oldValue (v) {}
    // Redo comes through here as well. Returning false would make the manager treat the step as
    // failed and not keep it.
    bool perform() override { value = newValue; return true; }
    bool undo() override { value = oldValue; return true; }
    int& value;
    int newValue, oldValue;
};

// Holds one history per test, together with the number it moves and the lines the panel says.
// Panels are locals of the tests, so they are gone before the manager they were built on.
class HistoryPanelList : public ::testing::Test
{
protected:
    void step (const juce::String& transactionName)
    {
        // A new transaction for each action makes one undo take back exactly one step, and its
        // name is what the panel reads the row from. The manager takes ownership of the action.
        manager.beginNewTransaction (transactionName);
        manager.perform (new SetValue (value, value + 1));
    }

    // Starting from zero, the number equals the count of steps done: after steps (3) it is 3, and
    // going back to OPENED makes it 0.
    void steps (int count)
    {
        for (int i = 1; i <= count; ++i)
            step (HistoryPanel::name ("STEP " + juce::String (i)));
    }

    std::unique_ptr<HistoryPanel> open()
    {
        // The size given here is the one the layout figures in these tests rest on. The callback
        // writes into the fixture, so said gathers the lines of every panel opened this way in a
        // test.
        auto panel = std::make_unique<HistoryPanel> (manager);
        panel->setSize (320, 400);
        panel->onSay = [this] (const juce::String& line) { said.add (line); };
        return panel;
    }

    static juce::StringArray rows (const HistoryPanel& panel)
    {
        juce::StringArray labels;
        // The framework declares getNumRows without const, hence the cast.
        for (int row = 0; row < const_cast<HistoryPanel&> (panel).getNumRows(); ++row)
            labels.add (panel.rowLabel (row));
        return labels;
    }

    juce::UndoManager manager;
    int value = 0;
    juce::StringArray said;
};

//==============================================================================
TEST_F (HistoryPanelList, EmptyHistoryIsOnePresentOpenedRowThatDoesNothing)
{
    auto panel = open();
    // OPENED stands for the state before the first step, so a history of n steps has n + 1 rows.
    EXPECT_EQ (panel->getNumRows(), 1);
    EXPECT_EQ (rows (*panel), juce::StringArray { "NOW   OPENED" });
    EXPECT_EQ (panel->rowTime (0), "");

    panel->listBoxItemClicked (0, mouse::event (*panel, {}, mouse::left(), {}));
    EXPECT_TRUE (said.isEmpty());
    EXPECT_TRUE (panel->isTimerRunning());
    EXPECT_EQ (panel->getTimerInterval(), 200);
}

TEST_F (HistoryPanelList, RowsRunFromTheFurthestRedoDownToOpened)
{
    steps (3);
    auto panel = open();
    EXPECT_EQ (rows (*panel), (juce::StringArray { "NOW   STEP 3", "STEP 2", "STEP 1", "OPENED" }));

    manager.undo();
    manager.undo();
    // With r steps left to redo, the present row has index r: two undos out of three put STEP 1 at
    // row 2. Undoing changes where the mark stands, not the number of rows.
    panel->reload();
    EXPECT_EQ (rows (*panel), (juce::StringArray { "STEP 3", "STEP 2", "NOW   STEP 1", "OPENED" }));
    EXPECT_EQ (panel->getNumRows(), 4);
}

TEST_F (HistoryPanelList, ClicksWalkTheHistoryAndSayHowFar)
{
    steps (3);
    auto panel = open();
    // Calls the list model directly, without going through the list's own mouse handling; another
    // test below covers that road.
    const auto click = [&panel] (int row) { panel->listBoxItemClicked (row, mouse::event (*panel, {}, mouse::left(), {})); };

    click (0); // the present row
    EXPECT_EQ (value, 3);
    EXPECT_TRUE (said.isEmpty());

    click (3); // OPENED
    EXPECT_EQ (value, 0);
    EXPECT_EQ (rows (*panel), (juce::StringArray { "STEP 3", "STEP 2", "STEP 1", "NOW   OPENED" }))
        << "reloaded after the click";

    // The present row is now 3, so row 1 lies two steps forward. The distance is the present row's
    // index less the clicked one: positive means redo, negative means undo.
    click (1); // forward to the second step
    EXPECT_EQ (value, 2);
    click (0);
    EXPECT_EQ (value, 3);
    click (1); // just below the present row
    EXPECT_EQ (value, 2);

    manager.undo(); // now at STEP 1, two steps to redo
    panel->reload();
    // One undo from 2 leaves the number at 1 with the present row at 2, so row 0 is again two
    // steps forward.
    click (0);
    EXPECT_EQ (value, 3);

    EXPECT_EQ (said, (juce::StringArray { "UNDO  |  BACK 3 STEPS", "REDO  |  FORWARD 2 STEPS", "REDO  |  FORWARD 1 STEP",
                                          "UNDO  |  BACK 1 STEP", "REDO  |  FORWARD 2 STEPS" }));

    panel->onSay = nullptr;
    click (3);
    EXPECT_EQ (value, 0) << "no status sink: the walk still happens";
}

// The history moved on behind the panel's back between two reloads.
TEST_F (HistoryPanelList, StaleClickReportsOnlyTheStepsActuallyTaken)
{
    steps (3);
    auto panel = open();
    const auto click = [&panel] (int row) { panel->listBoxItemClicked (row, mouse::event (*panel, {}, mouse::left(), {})); };

    // No reload follows, so the panel still takes row 0 for the present row while the number is
    // already down to 1.
    manager.undo();
    manager.undo();
    click (3); // OPENED as last shown: three steps back, but only one is left
    EXPECT_EQ (value, 0);
    EXPECT_EQ (said, juce::StringArray { "UNDO  |  BACK 1 STEP" });
    EXPECT_EQ (rows (*panel).joinIntoString (","), "STEP 3,STEP 2,STEP 1,NOW   OPENED");

    // Clearing drops the steps but leaves the number alone. The panel still shows three redo rows,
    // and the click that finds nothing to redo must nevertheless bring the list down to the single
    // OPENED row.
    manager.clearUndoHistory();
    click (0); // a redo row as last shown; nothing is left to redo
    EXPECT_EQ (value, 0);
    EXPECT_EQ (said.size(), 1) << "nothing moved, nothing said";
    EXPECT_EQ (panel->getNumRows(), 1);

    click (7); // past the end
    EXPECT_EQ (said.size(), 1);
}

// Undo steps are named after presets, threads and sound files: every row's
// label and time, and the hint, fit their boxes in the panel's width and never
// meet. A short label keeps its own size.
TEST_F (HistoryPanelList, RowsFitTheirBoxesWithTheLongestNames)
{
    // The stamp is written by hand so that the measured time text is the same on every run. The
    // framework counts months from zero, so 3 is April.
    const auto at = juce::String (juce::Time (2026, 3, 14, 23, 58, 47).toMilliseconds());
    step ("SHORE B  A RATHER LONG PRESET NAME FROM LAST WINTER (THE KNOBS)" + separator + at);
    step ("THREAD 3  FIELD_RECORDING_RIVER_DAWN_BIRDS_PASSING_TRAIN_TAKE_12" + separator + at);
    step ("THREAD 5  FIELD RECORDING OF THE RIVER AT DAWN WITH BIRDS AND A PASSING TRAIN, TAKE 12" + separator + at);
    step ("PRESET  A RATHER LONG PRESET NAME FROM THE FACTORY" + separator + at);
    step ("SIZE" + separator + at);
    manager.undo(); // a redo row as well

    auto panel = open();
    // The width left for a row beside any scroll bar, which is what the text really has.
    const int width = panel->list.getVisibleRowWidth();
    const int height = panel->list.getRowHeight();
    ASSERT_GT (width, 200);

    for (int row = 0; row < panel->getNumRows(); ++row)
        expectLinesFit ([&panel, row, width, height] { return panel->rowLines (row, width, height); }, "row " + juce::String (row));

    expectLinesFit ([&panel] { return std::vector<vesk::legible::Line> { panel->hintLine() }; }, "hint");

    // The undone SIZE step is the furthest redo and so stands at row 0; the first of a row's lines
    // is its label.
    const auto size = vesk::legible::set (panel->rowLines (0, width, height)[0]);
    EXPECT_EQ (size.text, "SIZE");
    EXPECT_FLOAT_EQ (size.font.getHeight(), 14.0f);
}

TEST_F (HistoryPanelList, LabelsAndTimesReadBackFromDescriptions)
{
    const auto at = juce::Time (2026, 3, 14, 15, 9, 26); // local time
    step ("shore b" + separator + juce::String (at.toMilliseconds()));
    // From here on come names with something missing or odd: no label, no separator, then stamps
    // that are zero, not a number, too large or negative. The last step made is the first row, so
    // the rows below run in the opposite order.
    step (separator + "12");                 // empty label
    step ("RENAMED BY HAND");                // no separator
    step ("ZERO" + separator + "0");
    step ("JUNK" + separator + "abc");
    step ("HUGE" + separator + "99999999999999999999999999");
    step ("NEGATIVE" + separator + "-1700000000000");

    auto panel = open();
    // Labels are shown in capitals whatever their case in the name: shore b reads SHORE B.
    EXPECT_EQ (rows (*panel), (juce::StringArray { "NOW   NEGATIVE", "HUGE", "JUNK", "ZERO", "RENAMED BY HAND", "CHANGE",
                                                   "SHORE B", "OPENED" }));

    // One entry per row: only row 6, the step with the full stamp, has a fixed text. Zero,
    // negative and unreadable stamps show no time at all.
    const juce::StringArray times { "", "", "", "", "", "", "15:09:26", "" };
    for (int row = 0; row < times.size(); ++row)
    {
        if (row != 1 && row != 5) // a saturated stamp is a real, if far-off, time; 12 ms is one too
        {
            EXPECT_EQ (panel->rowTime (row), times[row]) << row;
        }
    }

    // Twelve milliseconds after the epoch is a different hour in each time zone, so the expected
    // text is formatted here rather than spelled out.
    EXPECT_EQ (panel->rowTime (5), juce::Time (12).formatted ("%H:%M:%S"));
    // There are eight rows, 0 to 7, so these are the indexes just outside either end.
    EXPECT_EQ (panel->rowLabel (8), "");
    EXPECT_EQ (panel->rowLabel (-1), "");
}

TEST_F (HistoryPanelList, NewStepShowsAtTheNextTickAndThePresentRowIsScrolledIntoView)
{
    // Twenty steps make 21 rows. At a height of 200 the list has 200 - 84 = 116 px, less than five
    // rows of 24, so the present row can lie out of sight.
    steps (20);
    auto panel = open();
    panel->setSize (320, 200); // room for about four rows

    for (int i = 0; i < 10; ++i)
        manager.undo();

    // Called by hand in place of a real tick, so the test does not wait for the timer.
    panel->timerCallback();
    const auto visible = [&panel] (int row)
    {
        // The position is measured from the top of the list as scrolled, so a row counts as
        // visible only when the whole of it lies inside.
        const auto box = panel->list.getRowPosition (row, true);
        return box.getY() >= 0 && box.getBottom() <= panel->list.getHeight();
    };
    EXPECT_TRUE (visible (10)) << "the present row, below ten redo rows";

    // A reload that finds nothing new leaves the list where the user scrolled it.
    panel->list.setVerticalPosition (0.0);
    panel->timerCallback();
    EXPECT_TRUE (visible (0));
    EXPECT_FALSE (visible (10));

    // A new step discards what could be redone: ten steps are left, the new one makes eleven, and
    // OPENED makes twelve rows.
    step (HistoryPanel::name ("ESCARCHA  ON")); // the redo steps are gone
    EXPECT_EQ (panel->getNumRows(), 21) << "not read before the tick";
    panel->timerCallback();
    EXPECT_EQ (panel->getNumRows(), 12);
    EXPECT_EQ (panel->rowLabel (0), "NOW   ESCARCHA  ON");
    EXPECT_TRUE (visible (0));
}

// The panel is made empty-handed and given its place afterwards, as the editor
// opens it: over a long history its present row is the first it shows, or, with
// steps to redo, among those it shows.
TEST_F (HistoryPanelList, OpenedOverALongHistoryShowsThePresentRow)
{
    steps (31);

    // The undos add up over the passes, which works because the first one undoes nothing. In both
    // passes the present row's index equals the number undone.
    for (const int undone : { 0, 25 })
    {
        SCOPED_TRACE (undone);
        for (int i = 0; i < undone; ++i)
            manager.undo();

        HistoryPanel panel (manager);
        // The first size arrives only here, after the rows were read, so scrolling to the present
        // row has to happen once the list has a height.
        panel.setBounds (656, 64, 320, 400);

        auto& list = panel.list;
        const int first = list.getRowContainingPosition (1, 1);
        // The 316 px of the list hold about 13 of the 32 rows, so the bottom edge falls on a row
        // and the range from first to last is what the user sees.
        const int last = list.getRowContainingPosition (1, list.getHeight() - 1);
        ASSERT_GE (first, 0);
        EXPECT_LE (first, undone);
        EXPECT_GE (last, undone);
        if (undone == 0)
        {
            EXPECT_EQ (first, 0);
        }

        EXPECT_TRUE (panel.rowLabel (undone).startsWith ("NOW"));
        const auto box = list.getRowPosition (undone, true);
        ASSERT_GE (box.getY(), 0);
        ASSERT_LE (box.getBottom(), list.getHeight());

        // And in the picture: the present row's mark stands where that row shows.
        const auto picture = render (panel);
        const auto accent = getPalette (vesk::tolvane::currentSkin()).rollAccent;
        // Moved from the list's coordinates into the panel's, then narrowed to the left edge,
        // where the present row carries its mark.
        const auto mark = box.translated (list.getX(), list.getY()).withWidth (6);
        EXPECT_GT (countNear (picture, mark, accent, 8), 0);
    }
}

TEST_F (HistoryPanelList, ClickOnARowTakesTheListsOwnRoad)
{
    steps (3);
    auto panel = open();
    HeadlessWindow window (*panel);

    // The list sits at (12, 40) with rows of 24.
    window.click ({ 100.0f, 40.0f + 3 * 24.0f + 12.0f }); // OPENED
    EXPECT_EQ (value, 0);
    // The first click has already made the panel read the history again. The order of the rows is
    // unchanged, so the furthest redo is at the top, at y = 52.
    window.click ({ 100.0f, 40.0f + 0 * 24.0f + 12.0f }); // the furthest redo
    EXPECT_EQ (value, 3);
    EXPECT_EQ (said, (juce::StringArray { "UNDO  |  BACK 3 STEPS", "REDO  |  FORWARD 3 STEPS" }));

    int closes = 0;
    panel->onClose = [&closes] { ++closes; };
    window.click (panel->closeButton.getBounds().getCentre().toFloat());
    EXPECT_EQ (closes, 1);
}

TEST_F (HistoryPanelList, EscapeClosesOnlyWithoutModifiers)
{
    auto panel = open();
    const juce::KeyPress esc (juce::KeyPress::escapeKey);

    EXPECT_TRUE (panel->keyPressed (esc)) << "used even with nobody to tell";

    int closes = 0;
    panel->onClose = [&closes] { ++closes; };
    // With a modifier, or with another key, the press must be reported as unused, so that it can
    // go on to whoever else wants it.
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (closes, 0);
    EXPECT_TRUE (panel->keyPressed (esc));
    EXPECT_EQ (closes, 1);
}

TEST_F (HistoryPanelList, LayoutPlacesTheListAndTheCloseButton)
{
    auto panel = open();
    // From a panel of 320 x 400 the list leaves 12 px on either side and 84 px in height: 320 - 24
    // = 296 and 400 - 84 = 316.
    EXPECT_EQ (panel->list.getBounds(), juce::Rectangle<int> (12, 40, 296, 316));
    EXPECT_EQ (panel->closeButton.getBounds(), juce::Rectangle<int> (228, 364, 76, 24));
    EXPECT_EQ (panel->closeButton.getButtonText(), "CLOSE");
    EXPECT_EQ (panel->closeButton.getTooltip(), "Close HISTORY (ESC)");
    EXPECT_EQ (panel->list.getRowHeight(), 24);

    panel->setSize (10, 10);
    // 10 - 24 and 10 - 84 would be negative: the list must end up with no size rather than a
    // negative one.
    EXPECT_EQ (panel->list.getBounds(), juce::Rectangle<int> (12, 40, 0, 0));
}

//==============================================================================
class HistoryPanelPicture : public HistoryPanelList, public ::testing::WithParamInterface<Skin>
{
protected:
    // Members are set up in the order they are declared, so the skin is in place before the look
    // is installed, and they are undone in reverse.
    HistoryPanelPicture() : skin (GetParam()), p (getPalette (GetParam())) {}

    // Paints one row by itself on the panel's colour at the size it has in the list, so that
    // sampled points count from the row's own corner.
    juce::Image row (HistoryPanel& panel, int index)
    {
        return draw (296, 24, [&] (juce::Graphics& g) { panel.paintListBoxItem (index, g, 296, 24, false); }, p.panel);
    }

    juce::Colour disabled() const
    {
        // Works out the expected redo colour: the dim text colour taken 35 % of the way to the
        // panel's, then pushed back to a contrast of 3 if it has dropped below that.
        auto c = p.dim.withAlpha (1.0f).interpolatedWith (p.panel, 0.35f);
        return vesk::legible::contrastRatio (c, p.panel) < 3.0f ? vesk::legible::reach (c, p.panel, 3.0f) : c;
    }

    ScopedSkin skin;
    ScopedLookAndFeel installed;
    const Palette& p;

    const juce::Rectangle<int> labelBox { 12, 1, 292 - 84, 22 };
    const juce::Rectangle<int> timeBox { 292 - 80, 1, 76, 22 }; // clear of any label that fits its box
};

TEST_P (HistoryPanelPicture, RowsAreColouredByWhereTheyStand)
{
    steps (3);
    manager.undo();
    auto panel = open();
    // Rows: STEP 3 (redo), NOW STEP 2, STEP 1, OPENED.

    const auto redo = row (*panel, 0);
    EXPECT_TRUE (inkIs (redo, labelBox, p.panel, disabled(), 0.6f, 12));
    EXPECT_TRUE (inkIs (redo, timeBox, p.panel, disabled(), 0.6f, 12));
    EXPECT_TRUE (near (redo.getPixelAt (2, 12), p.panel)) << "no highlight off the present row";

    const auto present = row (*panel, 1);
    EXPECT_TRUE (near (present.getPixelAt (2, 12), p.rollAccent, 4)) << "the bar";
    // The highlight is translucent, so its expected colour is the accent laid over the panel:
    // alpha 0x29 is about 16 %, 0x38 about 22 %. Ink on this row is then told apart from the tint,
    // not from the plain panel colour.
    const auto tint = over (p.rollAccent.withAlpha (static_cast<juce::uint8> (p.headingFont ? 0x29 : 0x38)), p.panel);
    EXPECT_TRUE (near (present.getPixelAt (200, 3), tint, 3)) << "the highlight";
    EXPECT_TRUE (inkIs (present, labelBox, tint, p.text, 0.6f, 12));
    // The time's colour is chosen for its contrast with the panel and only then laid over the
    // tint, in the same order as here.
    EXPECT_TRUE (inkIs (present, timeBox, tint, over (vesk::legible::reach (p.dim, p.panel, 5.0f), tint), 0.6f, 12));

    const auto older = row (*panel, 2);
    // Alpha 0xcc is 204 of 255, so older labels are the text colour at 80 % over the panel.
    EXPECT_TRUE (inkIs (older, labelBox, p.panel, over (p.text.withAlpha (static_cast<juce::uint8> (0xcc)), p.panel), 0.6f, 12));
    EXPECT_TRUE (inkIs (older, timeBox, p.panel, vesk::legible::reach (p.dim, p.panel, 5.0f), 0.6f, 12));

    const auto opened = row (*panel, 3);
    EXPECT_GT (countInk (opened, labelBox, p.panel), 20);
    EXPECT_EQ (countInk (opened, timeBox, p.panel), 0) << "OPENED has no time";

    const auto pastEnd = row (*panel, 4);
    EXPECT_EQ (countInk (pastEnd, pastEnd.getBounds(), p.panel), 0) << "rows past the end draw nothing";
}

TEST_P (HistoryPanelPicture, PanelDrawsItsBoxTitleAndHint)
{
    auto panel = open();
    const auto picture = render (*panel, p.background);
    const juce::Rectangle<int> hint (16, 400 - 36, 320 - 120, 24);
    // The ground is sampled from the picture, in the top right corner of the hint's box, so ink is
    // measured against what the panel really painted there.
    const auto ground = picture.getPixelAt (hint.getRight() - 2, hint.getY() + 2);

    EXPECT_GT (countInk (picture, hint, ground), 40);
    EXPECT_TRUE (inkIs (picture, hint, ground, vesk::legible::reach (p.dim, p.panel, 5.0f), 0.6f, 12));
    EXPECT_GT (countInk (picture, { 12, 6, 200, 20 }, ground), 40) << "the heading";
    // The list starts at (12, 40); 2 px in and 12 px down is the point where the row tests look
    // for the bar. With an empty history the present row is the first one.
    EXPECT_TRUE (near (picture.getPixelAt (12 + 2, 40 + 12), p.rollAccent, 4)) << "the present row's bar";
}

INSTANTIATE_TEST_SUITE_P (BothSkins, HistoryPanelPicture, bothSkins(), skinName);
}
} // namespace history_panel_test
}
