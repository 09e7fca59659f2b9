/*
 * Works the pad window's buttons, menus, save dialog and delete question, and checks the stored
 * pad, the undo history, the template file and the lines the window says. A click calls the
 * button's handler; a menu is then recorded with its answer function, which the test calls with an
 * item id, at once or much later, even after the window has gone. Menus are snapshots, so a test
 * that wants to see a new tick has to open the menu again. The template file lies in a folder of
 * its own that the fixture removes after each test. Saving opens a real modal dialog, so those
 * tests are skipped without a display.
 */
#include "tests/ui/pad/PadPanelRig.h"

#include "pad/FactoryTemplates.h"
#include "pad/TemplateFile.h"
#include "tests/support/DisplayAtHand.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
namespace pad_window_test
{
using vesk::test::MenuRow;
using vesk::test::PanelRig;
using vesk::test::rowsOf;

namespace
{
// Names the path only and creates nothing, so a test that writes no file sees the window as it is
// without one.
juce::File templateFile()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Pad Window").getChildFile ("Pad Templates.xml");
}

class PadWindow : public ::testing::Test
{
protected:
    // Runs after each test, passed or failed, so templates written by one never show up in the
    // menu of the next.
    ~PadWindow() override { templateFile().getParentDirectory().deleteRecursively(); }

    PanelRig rig { templateFile() };
};

// Separators come through as empty strings and sub-menus by their title alone, so a list compared
// with this also fixes where those stand.
std::vector<juce::String> texts (const std::vector<MenuRow>& rows)
{
    std::vector<juce::String> list;
    for (const auto& row : rows)
        list.push_back (row.text);
    return list;
}

// Returns the first match, or nullptr when there is none. The pointer leads into the vector passed
// in, so that vector has to outlive it. Rows inside sub-menus are not searched.
const MenuRow* find (const std::vector<MenuRow>& rows, const juce::String& text)
{
    for (const auto& row : rows)
        if (row.text == text)
            return &row;
    return nullptr;
}

// Fills in the X target alone, enough to tell two templates of the same name apart.
vesk::pad::Template named (const juce::String& name, const char* x)
{
    vesk::pad::Template t;
    t.name = name;
    t.axisTargets[0] = x;
    return t;
}

// Asks to save the pad and answers the dialog that opens with a typed name and a button.
void answerDialog (PanelRig& rig, const juce::String& typed, int button)
{
    // Choosing the save item goes through the recorded menu like any other answer, and that is
    // what opens the dialog.
    rig.click ("templates");
    rig.answer (vesk::pad::Panel::saveTemplateItem);
    auto* dialog = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    // A failed ASSERT returns from this helper only, not from the test that called it.
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "SAVE THE PAD");
    // The suggested name is the same each time, also after a pad has been saved under another
    // name.
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "MY PAD");
    dialog->getTextEditor ("name")->setText (typed);
    // A SafePointer turns null when its component is deleted, so it can be watched safely after
    // the dialog has gone.
    juce::Component::SafePointer<juce::AlertWindow> gone (dialog);
    // JUCE delivers the end of a modal state through the message loop, so the loop has to run
    // before the result is acted on. Button 1 saves and 0 cancels.
    dialog->exitModalState (button);
    EXPECT_TRUE (vesk::test::pumpUntil ([&gone] { return gone == nullptr; })) << "heard, then deleted";
}
}

//==============================================================================
TEST_F (PadWindow, OpensShowingTheEngineAndItsControlsInPlace)
{
    const juce::StringArray targets { "X   POSITION", "Y   SIZE", "Z   SPRAY", "W   DENSITY" };

    for (int i = 0; i < 4; ++i)
    {
        auto& target = rig.button ("target" + juce::String (i));
        EXPECT_EQ (target.getButtonText(), targets[i]);
        EXPECT_EQ (target.getTooltip(), "What " + juce::String::charToString ("XYZW"[i]) + " moves (click to choose; MIDI LEARN is in the same menu)");
        // The rows are 28 px apart: 44, 72, 100 and 128.
        EXPECT_EQ (target.getBounds(), juce::Rectangle<int> (12, 44 + 28 * i, 196, 24));
        EXPECT_FALSE (rig.child ("sign" + juce::String (i)).isVisible());
    }

    EXPECT_EQ (rig.button ("on").getButtonText(), "ON");
    EXPECT_TRUE (rig.button ("on").getToggleState());
    EXPECT_EQ (rig.button ("mode").getButtonText(), "AXES");
    EXPECT_FALSE (rig.button ("hold").getToggleState());
    EXPECT_EQ (rig.button ("drive").getButtonText(), "DRIVE");
    EXPECT_EQ (rig.button ("shape").getButtonText(), "CIRCLE");
    EXPECT_EQ (rig.button ("rate").getButtonText(), "1 BAR");
    // The expected value is 0.7f on purpose: widened to double it is 0.69999998..., which differs
    // from 0.7 by more than EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ (dynamic_cast<juce::Slider&> (rig.child ("size")).getValue(), 0.7f);
    EXPECT_TRUE (rig.child ("random").isVisible());
    EXPECT_TRUE (rig.panel->getWantsKeyboardFocus());

    // The small keys form a grid with gaps of 2 px: 13 + 47 + 2 = 62, and so on up to 207. The two
    // wide keys below fill the same span, 13 to 109 and 111 to 207.
    const std::vector<std::pair<const char*, juce::Rectangle<int>>> places {
        { "close", { 624, 13, 64, 22 } },      { "on", { 13, 164, 47, 22 } },     { "mode", { 62, 164, 47, 22 } },
        { "hold", { 111, 164, 47, 22 } },      { "reset", { 160, 164, 47, 22 } }, { "templates", { 13, 190, 96, 22 } },
        { "random", { 111, 190, 96, 22 } },    { "drive", { 560, 42, 128, 30 } }, { "shape", { 560, 78, 128, 24 } },
        { "rate", { 560, 106, 128, 24 } },     { "size", { 560, 152, 128, 22 } },
    };

    for (const auto& [id, bounds] : places)
        EXPECT_EQ (rig.child (id).getBounds(), bounds) << id;
}

TEST_F (PadWindow, CornerModeShowsTheSignsAndLaysTheRowsOutAgain)
{
    // The list counts from 0 here, while the templates menu gives the same entry id 11.
    rig.engine->applyTemplate (vesk::pad::padTemplates()[10], false); // SINK: - - + +
    rig.panel->refresh();
    // Off and on again, so that both the mode and the layout checked below come from the button
    // and not from the refresh.
    rig.click ("mode");
    EXPECT_FALSE (rig.engine->isCorners());
    rig.click ("mode");
    EXPECT_TRUE (rig.engine->isCorners());

    // In corner mode the rows start with W, so row i is not axis i.
    const juce::StringArray targets { "W   PITCH", "X   TONE", "Y   DECAY", "Z   SIZE" };
    const juce::StringArray signs { "-", "-", "+", "+" };

    for (int i = 0; i < 4; ++i)
    {
        const auto index = juce::String (i);
        EXPECT_EQ (rig.button ("target" + index).getButtonText(), targets[i]);
        // The row gives up 28 px for the sign: 12 + 168 + 3 = 183, and 183 + 25 = 208, the same
        // right edge as the 196 px wide row in axis mode.
        EXPECT_EQ (rig.button ("target" + index).getBounds(), juce::Rectangle<int> (12, 44 + 28 * i, 168, 24));
        EXPECT_TRUE (rig.child ("sign" + index).isVisible());
        EXPECT_EQ (rig.button ("sign" + index).getButtonText(), signs[i]);
        EXPECT_EQ (rig.button ("sign" + index).getBounds(), juce::Rectangle<int> (183, 44 + 28 * i, 25, 24));
    }

    EXPECT_EQ (rig.button ("mode").getButtonText(), "CORNERS");

    // A sign flipped by hand is no longer the template.
    rig.click ("sign2");
    // The third row was "+", so one click stores true under d2, which means down and shows as "-".
    EXPECT_TRUE ((bool) rig.padKey ("d2"));
    EXPECT_EQ (rig.button ("sign2").getButtonText(), "-");
    EXPECT_EQ (rig.engine->templateName(), "");

    rig.click ("mode");
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FALSE (rig.child ("sign" + juce::String (i)).isVisible());
        EXPECT_EQ (rig.button ("target" + juce::String (i)).getWidth(), 196);
    }
}

TEST_F (PadWindow, SwitchesWriteThePadAndEndAnOpenTouch)
{
    // Opens the touch on the engine itself, so that the click on ON has something to end.
    rig.engine->beginTouch();
    rig.click ("on");
    EXPECT_FALSE (rig.engine->gestureOpen);
    EXPECT_FALSE (rig.engine->isOn());
    EXPECT_EQ (rig.button ("on").getButtonText(), "OFF");
    EXPECT_FALSE (rig.button ("on").getToggleState());

    // HOLD leaves the touch open.
    rig.engine->beginTouch();
    rig.click ("hold");
    // Changing HOLD in the middle of a touch must not cut it off, as hold decides what the coming
    // release does.
    EXPECT_TRUE (rig.engine->gestureOpen);
    EXPECT_TRUE (rig.engine->isHold());
    EXPECT_TRUE (rig.button ("hold").getToggleState());

    rig.click ("drive");
    EXPECT_TRUE (rig.engine->isDriveOn());
    EXPECT_EQ (rig.button ("drive").getButtonText(), "DRIVE ON");
    EXPECT_TRUE (rig.button ("drive").getToggleState());

    rig.click ("drive");
    EXPECT_FALSE (rig.engine->isDriveOn());
    // The touch left open by HOLD above must be closed once DRIVE has been clicked on and off.
    EXPECT_FALSE (rig.engine->gestureOpen);
    EXPECT_EQ (rig.gestures.stillOpen(), 0);

    // Every edit is a step of its own, which one undo takes back.
    rig.processor.undoManager.beginNewTransaction();
    // At this point hold is on and the pad is off, so these two clicks reverse both.
    rig.click ("hold");
    rig.click ("on");
    EXPECT_FALSE (rig.engine->isHold());
    EXPECT_TRUE (rig.engine->isOn());
    // Takes back the later click alone: the pad is off again while hold stays off. The second undo
    // then restores hold.
    rig.processor.undoManager.undo();
    EXPECT_FALSE (rig.engine->isHold());
    EXPECT_FALSE (rig.engine->isOn());
    rig.processor.undoManager.undo();
    EXPECT_TRUE (rig.engine->isHold());
}

TEST_F (PadWindow, ResetCentresTheDotZerosZAndWAndStopsTheDrive)
{
    rig.engine->setDrive (true);
    // Moves all four axes away from the values RESET gives, so none of the checks below can pass
    // by standing still.
    for (int axis = 0; axis < 4; ++axis)
        rig.moveAxis (axis, 0.9f);
    // Lets the targets follow the axes, so that position has a value of its own to keep while the
    // dot goes back to the middle.
    rig.tick();
    const float position = rig.value ("position");
    // Moving the axes may already have opened gestures, so the reset is measured against this
    // count and not against zero.
    const int beginsBefore = rig.gestures.begins ("padX");

    rig.click ("reset");

    EXPECT_FALSE (rig.engine->isDriveOn());
    EXPECT_FLOAT_EQ (rig.value ("padX"), 0.5f);
    EXPECT_FLOAT_EQ (rig.value ("padY"), 0.5f);
    EXPECT_FLOAT_EQ (rig.value ("padZ"), 0.0f);
    EXPECT_FLOAT_EQ (rig.value ("padW"), 0.0f);
    EXPECT_FLOAT_EQ (rig.value ("position"), position) << "the targets stay";
    EXPECT_EQ (rig.gestures.begins ("padX"), beginsBefore) << "no gesture of its own";
    EXPECT_FALSE (rig.engine->gestureOpen);
    EXPECT_EQ (rig.said.joinIntoString ("\n"), "PAD  |  RESET  |  THE DOT IN THE MIDDLE, Z / W AT 0, DRIVE OFF");
}

TEST_F (PadWindow, SizeSliderStoresItsValueAndRefreshNeverWritesItBack)
{
    auto& slider = dynamic_cast<juce::Slider&> (rig.child ("size"));
    slider.setValue (0.1, juce::sendNotificationSync);
    // The slider's value is stored as a float, hence the comparison with 0.1f and not 0.1.
    EXPECT_DOUBLE_EQ ((double) rig.padKey ("size"), 0.1f);

    // Removed behind the panel's back and without undo, which leaves the pad with no stored size.
    rig.pad().removeProperty ("size", nullptr);
    rig.panel->refresh();
    // The slider moves to the default of 0.7 to show it. If that move notified its listeners, the
    // default would be written into the pad just by looking at it.
    EXPECT_FALSE (rig.pad().hasProperty ("size"));
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.7f);
}

TEST_F (PadWindow, ShapeAndRateMenusTickTheCurrentAndPickOne)
{
    // Shape 3 is BOUNCE, the fourth name. The menu's ids are one higher than the shape, because a
    // result of 0 means dismissed.
    rig.engine->set ("shape", 3);
    rig.engine->driftStep = 7;
    rig.click ("shape");

    ASSERT_EQ (rig.menus.size(), 1u);
    EXPECT_EQ (rig.menus.back().at, &rig.child ("shape"));
    const auto rows = rowsOf (rig.menus.back().menu);
    EXPECT_EQ (texts (rows), (std::vector<juce::String> { "DRIVE SHAPE", "CIRCLE", "FIGURE 8", "SWEEP", "BOUNCE", "SQUARE", "DRIFT" }));
    EXPECT_TRUE (rows[0].header);
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_EQ (rows[(size_t) k + 1].id, k + 1);
        EXPECT_EQ (rows[(size_t) k + 1].ticked, k == 3);
    }

    // JUCE reports a menu closed without a choice as 0, which must not be read as shape -1.
    rig.answer (0);
    EXPECT_EQ (rig.engine->driveShape(), 3) << "dismissed";
    rig.answer (6);
    EXPECT_EQ (rig.engine->driveShape(), 5);
    // The step was set to 7 above, so -1 shows that picking a shape starts the drift over.
    EXPECT_EQ (rig.engine->driftStep, -1);
    EXPECT_EQ (rig.button ("shape").getButtonText(), "DRIFT");

    rig.click ("rate");
    EXPECT_EQ (texts (rowsOf (rig.menus.back().menu)).front(), "ONE TURN TAKES");
    // Row 0 is the header, so row 3 is rate 2. Answer 6 further down is rate 5 in the same way.
    EXPECT_TRUE (rowsOf (rig.menus.back().menu)[3].ticked) << "1 BAR";
    rig.answer (6);
    EXPECT_EQ (rig.engine->driveRate(), 5);
    EXPECT_EQ (rig.button ("rate").getButtonText(), "8 BARS");
}

//==============================================================================
TEST_F (PadWindow, TargetMenuGroupsTheTargetsAndTicksTheCurrent)
{
    rig.click ("target2");
    ASSERT_EQ (rig.menus.size(), 1u);
    EXPECT_EQ (rig.menus.back().at, &rig.child ("target2"));
    const auto rows = rowsOf (rig.menus.back().menu);

    // The empty text is the separator between the fixed rows and the groups.
    EXPECT_EQ (texts (rows), (std::vector<juce::String> { "Z (scroll, Alt-drag)", "MIDI LEARN Z  -  right-click the pad for all four",
                                                          "NOTHING", "", "THE THREAD", "THE DROPS", "KEYS", "COLOR", "ECHO",
                                                          "SPACE", "THE MIXER", "LFO", "OTHER" }));
    EXPECT_EQ (rows[1].id, vesk::pad::Panel::midiLearnItem);
    EXPECT_EQ (rows[2].id, vesk::pad::Panel::nothingItem);
    EXPECT_FALSE (rows[2].ticked);

    const auto thread = rowsOf (*find (rows, "THE THREAD")->subMenu);
    ASSERT_GE (thread.size(), 3u);
    EXPECT_EQ (thread[2].text, "SPRAY");
    // A target's id is its place in the engine's list plus one, also inside a sub-menu, so SPRAY
    // at index 2 has 3 and WEAVE at index 36 has 37.
    EXPECT_EQ (thread[2].id, 3);
    EXPECT_TRUE (thread[2].ticked);

    const auto other = rowsOf (*find (rows, "OTHER")->subMenu);
    EXPECT_EQ (other.back().text, "WEAVE");
    EXPECT_EQ (other.back().id, 37);

    rig.answer (37);
    EXPECT_EQ (rig.padKey ("t2").toString(), "weave");
    // A target chosen by hand means the pad no longer is the template, so its name is cleared.
    EXPECT_EQ (rig.engine->templateName(), "");
    EXPECT_EQ (rig.button ("target2").getButtonText(), "Z   WEAVE");

    rig.click ("target2");
    rig.answer (vesk::pad::Panel::nothingItem);
    // "Nothing" is stored as an empty key and shown as a dash.
    EXPECT_EQ (rig.padKey ("t2").toString(), "");
    EXPECT_EQ (rig.button ("target2").getButtonText(), "Z   -");
    rig.click ("target2");
    EXPECT_TRUE (rowsOf (rig.menus.back().menu)[2].ticked) << "NOTHING";

    rig.answer (vesk::pad::Panel::midiLearnItem);
    ASSERT_EQ (rig.learns.size(), 1u);
    // Learn from a row's menu asks for that one axis, unlike a right-click on the pad, which asks
    // for all four.
    EXPECT_EQ (rig.learns[0].axes, std::vector<int> { 2 });
    EXPECT_EQ (rig.learns[0].title, "PAD Z");
    EXPECT_EQ (rig.learns[0].at, &rig.child ("target2"));
}

TEST_F (PadWindow, CornerTargetMenuWritesTheCornerAndHasNoLearn)
{
    rig.engine->set ("corners", true);
    rig.panel->refresh();
    rig.click ("target1");
    const auto rows = rowsOf (rig.menus.back().menu);
    EXPECT_EQ (rows[0].text, "CORNER X");
    // NOTHING follows the header directly, where an axis menu has its learn row. It is ticked
    // because corner X has no target yet.
    EXPECT_EQ (rows[1].text, "NOTHING");
    EXPECT_TRUE (rows[1].ticked);

    rig.answer (1);
    EXPECT_EQ (rig.padKey ("c1").toString(), "position");
    // Corners and axes keep their targets under separate keys (c1 and t1), so switching modes
    // loses neither.
    EXPECT_EQ (rig.padKey ("t1").toString(), "size") << "the axis target stays";
}

TEST (PadWindowGroups, WithoutGroupNamesTheTargetsSitStraightInTheMenu)
{
    // Builds its own engine instead of using the rig, because the group names and RANDOM have to
    // be changed in the setup before the engine takes it over.
    vesk::test::PadTestProcessor processor;
    auto setup = vesk::pad::makePadSetup (processor.rowParams(), {}, processor.history);
    setup.groupOf = nullptr;
    setup.allowRandom = false;
    vesk::pad::Engine engine (processor.state, std::move (setup));
    // Keeps the engine's timer from working on the pad during the test.
    engine.stopTimer();

    std::vector<juce::PopupMenu> menus;
    vesk::pad::Panel panel (engine, {}, {}, {});
    panel.openMenu = [&menus] (juce::PopupMenu menu, juce::Component&, std::function<void (int)>) { menus.push_back (std::move (menu)); };
    panel.setSize (700, 300);

    dynamic_cast<juce::Button*> (panel.findChildWithID ("target0"))->onClick();
    const auto rows = rowsOf (menus.back());
    // Four rows come first (header, learn, NOTHING and the separator), then the 37 targets in
    // engine order, so row 4 is id 1.
    ASSERT_EQ (rows.size(), 4u + 37u);
    EXPECT_EQ (rows[4].text, "POSITION");
    EXPECT_EQ (rows[4].id, 1);
    EXPECT_TRUE (rows[4].ticked);
    EXPECT_EQ (rows.back().text, "WEAVE");

    // No RANDOM: the templates key takes the whole row.
    EXPECT_FALSE (panel.findChildWithID ("random")->isVisible());
    // 194 px is both keys and the gap between them: 96 + 2 + 96.
    EXPECT_EQ (panel.findChildWithID ("templates")->getBounds(), juce::Rectangle<int> (13, 190, 194, 22));
}

TEST_F (PadWindow, AMenuAnsweredAfterTheWindowClosedChangesNothing)
{
    // Three menus are opened and left unanswered, as each has an answer function of its own that
    // must cope with the panel's end.
    rig.click ("target0");
    rig.click ("templates");
    rig.click ("shape");
    auto menus = std::move (rig.menus);
    rig.panel.reset();

    for (auto& menu : menus)
        menu.answer (2);

    EXPECT_EQ (rig.padKey ("t0").toString(), "position");
    EXPECT_EQ (rig.engine->templateName(), "THE THREAD");
    EXPECT_EQ (rig.engine->driveShape(), 0);
    EXPECT_TRUE (rig.said.isEmpty());
}

//==============================================================================
TEST_F (PadWindow, TemplatesMenuListsTheFactoryOnesAndAppliesAPick)
{
    rig.click ("templates");
    auto rows = rowsOf (rig.menus.back().menu);
    const auto factory = vesk::pad::padTemplates();

    // The three extra rows are the header, the one before the save item, and the save item itself.
    ASSERT_EQ (rows.size(), factory.size() + 3);
    EXPECT_EQ (rows[0].text, "PAD TEMPLATES");
    EXPECT_EQ (rows[1].text, "THE THREAD");
    EXPECT_TRUE (rows[1].ticked);
    // Factory ids count from 1 in list order, so row and id agree: the entry at index 10 is row 11
    // with id 11.
    EXPECT_EQ (rows[11].text, "SINK   (CORNERS)");
    EXPECT_EQ (rows[11].id, 11);
    EXPECT_EQ (rows.back().text, "SAVE THIS PAD AS A TEMPLATE...");
    EXPECT_EQ (rows.back().id, 3000);
    EXPECT_EQ (find (rows, "YOURS"), nullptr) << "no file, no section";

    rig.processor.undoManager.beginNewTransaction();
    rig.answer (11);
    EXPECT_EQ (rig.engine->templateName(), "SINK");
    EXPECT_TRUE (rig.engine->isCorners());
    EXPECT_EQ (rig.said.joinIntoString ("\n"), "PAD  |  SINK");
    EXPECT_EQ (rig.button ("target0").getButtonText(), "W   PITCH");

    rig.click ("templates");
    rows = rowsOf (rig.menus.back().menu);
    EXPECT_FALSE (rows[1].ticked);
    EXPECT_TRUE (rows[11].ticked);

    // Applying a template changes the mode, the targets and the name together, and one undo must
    // take all of it back.
    rig.processor.undoManager.undo();
    EXPECT_EQ (rig.engine->templateName(), "THE THREAD");
}

TEST_F (PadWindow, UserTemplatesAreListedAppliedAndDeletedByName)
{
    // DUST is there twice with different X targets, to tell choosing by place from deleting by
    // name.
    ASSERT_TRUE (vesk::pad::writeTemplateFile (templateFile(), { named ("DUST", "pitch"), named ("GLOW", "tone"), named ("DUST", "pan") }).saved);

    rig.click ("templates");
    const auto menu = rig.menus.size() - 1;
    const auto rows = rowsOf (rig.menus[menu].menu);
    const auto* yours = find (rows, "YOURS");
    ASSERT_NE (yours, nullptr);
    EXPECT_TRUE (yours->header);
    // The header's place in the list plus 2 is the second of the user's templates. Their ids start
    // at 1000, so GLOW has 1001.
    EXPECT_EQ (rows[(size_t) (yours - rows.data()) + 2].id, 1001);
    const auto deleting = rowsOf (*find (rows, "DELETE ONE OF YOURS")->subMenu);
    EXPECT_EQ (texts (deleting), (std::vector<juce::String> { "DUST", "GLOW", "DUST" }));
    // The delete ids start at 2000 and run in the same order, so the third entry has 2002.
    EXPECT_EQ (deleting[2].id, 2002);

    // The answer works on the list as it was read when the menu opened.
    ASSERT_TRUE (vesk::pad::writeTemplateFile (templateFile(), { named ("DUST", "pitch"), named ("GLOW", "tone"), named ("DUST", "pan"), named ("NEW", "mix") }).saved);
    // 1002 is the third entry of the old list, the DUST that steers pan. Looking it up by name
    // would have found the first DUST, with pitch.
    rig.menus[menu].answer (1002);
    EXPECT_EQ (rig.engine->templateName(), "DUST");
    EXPECT_EQ (rig.padKey ("t0").toString(), "pan");

    // Deleting asks first, by the template's name; only a yes deletes it.
    juce::StringArray asked;
    std::function<void (bool)> pending;
    // Keeps the answer function instead of calling it, so the test can look at the file while the
    // question is still open.
    rig.panel->askToDelete = [&] (const juce::String& name, std::function<void (bool)> answer)
    {
        asked.add (name);
        pending = std::move (answer);
    };

    const auto saidBefore = rig.said.size();
    rig.menus[menu].answer (2000);
    ASSERT_EQ (asked, juce::StringArray { "DUST" });
    EXPECT_EQ (vesk::pad::readTemplateFile (templateFile()).size(), 4u) << "nothing deleted before the answer";
    pending (false);
    EXPECT_EQ (vesk::pad::readTemplateFile (templateFile()).size(), 4u);
    // A "no" is silent as well: no line is said about something that did not happen.
    EXPECT_EQ (rig.said.size(), saidBefore);

    rig.menus[menu].answer (2000);
    pending (true);
    const auto left = vesk::pad::readTemplateFile (templateFile());
    // Deleting goes by name, so both DUSTs leave the file: 4 - 2 = 2. NEW, which was written after
    // the menu opened, survives, so the file must have been read again.
    ASSERT_EQ (left.size(), 2u);
    EXPECT_EQ (left[0].name, "GLOW");
    EXPECT_EQ (left[1].name, "NEW");
    EXPECT_EQ (rig.said[rig.said.size() - 1], "PAD  |  TEMPLATE DELETED");
    EXPECT_EQ (vesk::pad::Panel::deleteQuestion ("DUST"), "DELETE DUST FROM YOUR PAD TEMPLATES? UNDO CANNOT TAKE IT BACK.");

    // A yes that comes after the window has closed deletes nothing.
    rig.menus[menu].answer (2001);
    ASSERT_EQ (asked[asked.size() - 1], "GLOW");
    rig.panel.reset();
    pending (true);
    EXPECT_EQ (vesk::pad::readTemplateFile (templateFile()).size(), 2u);
}

TEST_F (PadWindow, SavingAsksForANameAndStoresThePadUnderItInCapitals)
{
    if (! vesk::test::displayAtHand())
        GTEST_SKIP() << "no display";

    ASSERT_TRUE (vesk::pad::writeTemplateFile (templateFile(), { named ("MY DRONE", "pitch"), named ("GLOW", "tone") }).saved);
    rig.engine->applyTemplate (vesk::pad::padTemplates()[9], false); // SHATTER: corners

    // The spaces around the name are trimmed and the rest put in capitals, which makes it equal to
    // the stored MY DRONE.
    answerDialog (rig, "  my drone ", 1);

    const auto list = vesk::pad::readTemplateFile (templateFile());
    ASSERT_EQ (list.size(), 2u);
    // Still two entries: the old MY DRONE was taken out and the new one added at the end.
    EXPECT_EQ (list[0].name, "GLOW");
    EXPECT_EQ (list[1].name, "MY DRONE") << "replaced, and moved to the end";
    EXPECT_TRUE (list[1].corners);
    EXPECT_EQ (list[1].cornerTargets[0], "size");
    EXPECT_EQ (list[1].cornerTargets[3], "reverse");
    EXPECT_TRUE (list[1].cornerDown[0]);
    EXPECT_FALSE (list[1].cornerDown[1]);
    EXPECT_EQ (rig.engine->templateName(), "MY DRONE");
    EXPECT_EQ (rig.said[rig.said.size() - 1], "PAD  |  SAVED AS MY DRONE");

    // Pasted from a terminal: saved without the bell and the colour code.
    answerDialog (rig, "\x1b[1mdrone\a\x1b[0m", 1);
    // Only the control characters go. The printable rest of the colour codes stays and is put in
    // capitals like the name.
    EXPECT_EQ (rig.engine->templateName(), "[1MDRONE[0M");
    EXPECT_EQ (vesk::pad::readTemplateFile (templateFile()).back().name, "[1MDRONE[0M");

    // Cancelled, or no name: nothing saved and nothing said.
    const int lines = rig.said.size();
    answerDialog (rig, "OTHER", 0);
    answerDialog (rig, "   ", 1);
    // Made of control characters alone, so nothing is left after they are removed and it counts as
    // no name.
    answerDialog (rig, "\a\x1b\x7f", 1);
    // GLOW, MY DRONE and the pasted one; the three attempts above added nothing.
    EXPECT_EQ (vesk::pad::readTemplateFile (templateFile()).size(), 3u);
    EXPECT_EQ (rig.said.size(), lines);
}

TEST (PadWindowSaving, AFileThatCannotBeWrittenSavesNothingAndSaysWhy)
{
    if (! vesk::test::displayAtHand())
        GTEST_SKIP() << "no display";

    // Its folder is a file.
    const auto blocker = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("not a folder");
    // A plain file stands where the template's folder would have to be, so creating that folder
    // must fail.
    ASSERT_TRUE (blocker.replaceWithText ("-"));
    PanelRig rig (blocker.getChildFile ("Pad Templates.xml"));

    answerDialog (rig, "LOST", 1);
    // The pad keeps its old template name, because it was not stored under the new one.
    EXPECT_EQ (rig.engine->templateName(), "THE THREAD");
    EXPECT_EQ (rig.said.strings.getLast(), "PAD  |  LOST  |  NOT SAVED  |  THE FOLDER COULD NOT BE MADE");
    blocker.deleteFile();
}

TEST (PadWindowSaving, AnUnreadableTemplateFileIsSaidAtTheMenuAndKeptAsideAtTheSave)
{
    if (! vesk::test::displayAtHand())
        GTEST_SKIP() << "no display";

    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("unreadable templates");
    const auto file = folder.getChildFile ("Pad Templates.xml");
    ASSERT_TRUE (folder.createDirectory());
    // The root element is never closed, so the text is not valid XML and cannot be parsed.
    ASSERT_TRUE (file.replaceWithText ("<PADTEMPLATES><TEMPLATE name=\"EARLIER\"/>"));
    PanelRig rig (file);

    rig.click ("templates");
    // Opening the menu only reports the problem; the file is moved aside later, by the save.
    EXPECT_EQ (rig.said.strings.getLast(), "PAD  |  PAD TEMPLATES.XML CANNOT BE READ  |  IT IS KEPT ASIDE WHEN YOU NEXT SAVE A TEMPLATE");

    answerDialog (rig, "NEW", 1);
    EXPECT_EQ (rig.said.strings.getLast(), "PAD  |  SAVED AS NEW  |  THE UNREADABLE FILE WAS KEPT AS Pad Templates.xml.unreadable");
    // The old content must survive unchanged under the new name, as the user may still want to
    // repair it.
    EXPECT_EQ (folder.getChildFile ("Pad Templates.xml.unreadable").loadFileAsString(), "<PADTEMPLATES><TEMPLATE name=\"EARLIER\"/>");
    // The new file starts from nothing and holds just the template saved now.
    EXPECT_EQ (vesk::pad::readTemplateFile (file).size(), 1u);
    folder.deleteRecursively();
}

TEST_F (PadWindow, RandomPicksFourSweepableTargetsAndNamesThem)
{
    // The keys each click writes.
    struct Written : juce::ValueTree::Listener
    {
        // Notes each key once, however often it is written. ValueTree calls this for changed
        // values only, not when the same value is set again.
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& key) override { keys.addIfNotAlreadyThere (key.toString()); }
        juce::StringArray keys;
    } written;
    // Kept in a variable because JUCE ties a listener to the ValueTree object it was added to, not
    // to the data behind it; on a temporary it would be gone at once.
    auto pad = rig.pad();
    pad.addListener (&written);

    rig.engine->beginTouch();
    rig.click ("random");
    EXPECT_FALSE (rig.engine->gestureOpen);

    juce::StringArray names;
    std::set<int> picked;
    for (int i = 0; i < 4; ++i)
    {
        const int t = rig.engine->axisTarget (i);
        ASSERT_GE (t, 0);
        picked.insert (t);
        // 17 steps or more keeps out switches and short lists, which a sweep would only jump
        // through.
        EXPECT_GE (rig.engine->targets[(size_t) t]->getNumSteps(), 17);
        names.add (rig.engine->targets[(size_t) t]->getName (40).toUpperCase());
    }

    // A set drops duplicates, so a size of 4 means four different targets.
    EXPECT_EQ (picked.size(), 4u);
    EXPECT_EQ (rig.said[0], "PAD  |  RANDOM  |  " + names.joinIntoString (" / "));
    EXPECT_EQ (rig.engine->templateName(), "");
    for (const auto& key : written.keys)
        EXPECT_FALSE (key.startsWith ("d") || key.startsWith ("c")) << key;

    rig.engine->set ("corners", true);
    // Forgets the first click's keys, since its t0 to t3 would fail the check below.
    written.keys.clear();
    rig.click ("random");
    std::set<int> corners;
    for (int i = 0; i < 4; ++i)
        corners.insert (rig.engine->cornerTarget (i));
    EXPECT_EQ (corners.size(), 4u);
    // An index of -1 stands for no target, so all four corners must have received one.
    EXPECT_EQ (corners.count (-1), 0u);
    for (const auto& key : written.keys)
        EXPECT_FALSE (key.startsWith ("t")) << key;

    pad.removeListener (&written);
}

TEST (PadWindowRandom, FewerThanFourCandidatesChangeNothing)
{
    vesk::test::PadTestProcessor processor;
    auto setup = vesk::pad::makePadSetup (processor.rowParams(), {}, processor.history);
    // Three targets cannot fill four places without a repeat, so RANDOM has no valid pick.
    setup.targets.resize (3);
    vesk::pad::Engine engine (processor.state, std::move (setup));
    engine.stopTimer();

    juce::StringArray said;
    vesk::pad::Panel panel (engine, {}, {}, [&said] (const juce::String& text) { said.add (text); });
    // A deep copy, because a plain ValueTree copy shares its data and would change along with the
    // pad.
    const auto before = processor.state.state.getChildWithName ("PAD").createCopy();

    dynamic_cast<juce::Button*> (panel.findChildWithID ("random"))->onClick();
    EXPECT_TRUE (processor.state.state.getChildWithName ("PAD").isEquivalentTo (before));
    // RANDOM stays silent too, rather than naming a choice it did not make.
    EXPECT_TRUE (said.isEmpty());
}
} // namespace pad_window_test
}
