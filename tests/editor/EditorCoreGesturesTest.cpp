#include "tests/editor/EditorCoreRig.h"

#include "engine/params/ParamTable.h"
#include "processor/MidiMap.h"
#include "ui/ThreadViewGeometry.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
namespace editor_core_gestures_test
{
namespace
{
using namespace vesk::test;
namespace param = vesk::tolvane::param;
using Engine = vesk::tolvane::Engine;

using EditorCoreGesturesTest = CoreRig;

const juce::ModifierKeys command { juce::ModifierKeys::commandModifier };
const juce::ModifierKeys commandShift { juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier };

TEST_F (EditorCoreGesturesTest, AGestureIsNamedAfterWhatMoved)
{
    // One knob: its name and both value texts.
    press (editor->size);
    EXPECT_EQ (editor->gestureSerial, 1);
    setPlain (param::size, 250.0f);
    ASSERT_TRUE (waitForActions());
    release (editor->size);
    EXPECT_EQ (currentLabel(), "SIZE  " + textOf (param::size, 140.0f) + " > " + textOf (param::size, 250.0f));

    // Three rows, one of which came back to where it was: the lowest moved row and the count of the others.
    press (editor->spray);
    auto* sizeParameter = processor->params[(size_t) param::size];
    const float startSize = sizeParameter->getValue();
    setPlain (param::size, 900.0f);
    setPlain (param::spray, 0.9f);
    setPlain (param::pitch, 7.0f);
    setPlain (param::tone, 800.0f);
    ASSERT_TRUE (waitForActions());
    sizeParameter->setValueNotifyingHost (startSize);
    release (editor->spray);
    EXPECT_EQ (currentLabel(), "SPRAY + 2 MORE");

    // A name, once given, stays.
    const auto named = undo().getCurrentTransactionName();
    setPlain (param::density, 40.0f);
    editor->nameGesture();
    EXPECT_EQ (undo().getCurrentTransactionName(), named);
}

TEST_F (EditorCoreGesturesTest, AnEmptyGestureStaysUnnamedAndAMoveOfNoRowIsAChange)
{
    press (editor->content, { 500.0f, 860.0f });
    release (editor->content, { 500.0f, 860.0f });
    pumpFor (std::chrono::milliseconds (450));
    EXPECT_EQ (undo().getNumActionsInCurrentTransaction(), 0);
    EXPECT_TRUE (undo().getCurrentTransactionName().isEmpty());

    // A setting that names no step of its own joins the gesture's step.
    press (editor->content, { 500.0f, 860.0f });
    processor->state.state.setProperty ("probe", 1, &undo());
    release (editor->content, { 500.0f, 860.0f });
    EXPECT_EQ (currentLabel(), "CHANGE");
}

// A host's lane plays on while a knob is turned: what it moves is no part of the
// knob's step, neither of its name nor of what a gesture that came back leaves.
TEST_F (EditorCoreGesturesTest, WhatAHostMovesMeanwhileIsNoPartOfAGesturesStep)
{
    const auto hostSets = [this] (float density)
    {
        auto* parameter = processor->params[(size_t) param::density];
        std::thread audio ([parameter, density] { parameter->setValueNotifyingHost (parameter->convertTo0to1 (density)); });
        audio.join();
    };

    press (editor->size);
    setPlain (param::size, 250.0f);
    hostSets (30.0f);
    ASSERT_TRUE (waitForActions());
    hostSets (50.0f);
    release (editor->size);
    EXPECT_EQ (currentLabel(), "SIZE  " + textOf (param::size, 140.0f) + " > " + textOf (param::size, 250.0f));

    const auto steps = undo().getUndoDescriptions();
    press (editor->size);
    setPlain (param::size, 600.0f);
    ASSERT_TRUE (waitForActions());
    hostSets (70.0f);
    setPlain (param::size, 250.0f);
    release (editor->size);
    EXPECT_EQ (undo().getUndoDescriptions(), steps);
    EXPECT_EQ (plain (param::density), 70.0f);
}

TEST_F (EditorCoreGesturesTest, AReleaseIsNamedAtOnceAndLaterChangesOnlyUntilTheNextPress)
{
    // Released before the parameter state's timer has handed the change over:
    // named at the release all the same, whatever that timer's pace.
    press (editor->size);
    setPlain (param::size, 600.0f);
    release (editor->size);
    EXPECT_EQ (currentLabel(), "SIZE  " + textOf (param::size, 140.0f) + " > " + textOf (param::size, 600.0f));

    // A change that reaches the parameters after the release is named when it arrives ...
    press (editor->size);
    release (editor->size);
    setPlain (param::size, 450.0f);
    pumpUntil ([this] { return undo().getNumActionsInCurrentTransaction() > 0 && undo().getCurrentTransactionName().isNotEmpty(); });
    EXPECT_EQ (currentLabel(), "SIZE  " + textOf (param::size, 600.0f) + " > " + textOf (param::size, 450.0f));

    // ... unless a new press came in between: that press's step is left to its own release.
    press (editor->size);
    release (editor->size);
    setPlain (param::size, 300.0f);
    press (editor->content, { 500.0f, 860.0f });
    ASSERT_TRUE (waitForActions());
    pumpFor (std::chrono::milliseconds (600));
    EXPECT_TRUE (undo().getCurrentTransactionName().isEmpty());

    // An editor closed while a change is on its way is left alone.
    release (editor->content, { 500.0f, 860.0f });
    editor.reset();
    pumpFor (std::chrono::milliseconds (450));
}

// A choice is picked in the box's own list, on a later turn than the release
// and as late as the user reads the list: the step is named when the pick
// arrives, whatever the timers did meanwhile. The list is a window of its own,
// which stays open only in the process that has the focus: the test takes none
// (other tests' windows need it) and answers as the list answers the box.
TEST_F (EditorCoreGesturesTest, AChoicePickedLongAfterTheReleaseIsNamedAfterIt)
{
    HeadlessWindow window (*editor);
    setPlain (param::source, 0.0f);
    processor->state.copyState();
    const auto from = textOf (param::source, 0.0f);
    const auto to = textOf (param::source, 1.0f);

    // The box's own press opens its list; the editor hears the press and the release.
    window.click (editor->source.getBounds().getCentre().toFloat());
    ASSERT_EQ (editor->gestureSerial, 1);
    EXPECT_TRUE (editor->source.isPopupActive());

    // Reading the list: past every naming call the release made.
    pumpFor (std::chrono::milliseconds (700));
    juce::PopupMenu::dismissAllActiveMenus();
    pumpUntil ([this] { return ! editor->source.isPopupActive(); });
    EXPECT_EQ (undo().getNumActionsInCurrentTransaction(), 0);
    EXPECT_TRUE (undo().getCurrentTransactionName().isEmpty());

    // The pick: the list's answer selects the item, and the box tells its listeners on a later turn.
    ASSERT_EQ (editor->source.getItemText (1), to);
    editor->source.setSelectedId (2);

    ASSERT_TRUE (pumpUntil ([this] { return plain (param::source) > 0.5f; }));
    pumpUntil ([this] { return undo().getCurrentTransactionName().isNotEmpty(); });
    EXPECT_EQ (currentLabel(), "SOURCE  " + from + " > " + to);
}

// Three clicks on a knob: the second puts it back to its default after its
// release, and the third press begins a step before that change has reached
// the history. The step holds the change, and says so.
TEST_F (EditorCoreGesturesTest, AKnobPutBackByADoubleClickIsNamedWhenAThirdClickFollows)
{
    HeadlessWindow window (*editor);
    setPlain (param::size, 600.0f);
    processor->state.copyState();
    undo().clearUndoHistory();

    const auto at = editor->size.getBounds().getCentre().toFloat();
    for (int click = 0; click < 3; ++click)
        window.click (at);

    ASSERT_TRUE (pumpUntil ([this] { return undo().getCurrentTransactionName().isNotEmpty(); }));
    const float start = vesk::tolvane::getParamSpec (param::size).defaultValue;
    EXPECT_EQ (plain (param::size), start);
    EXPECT_EQ (currentLabel(), "SIZE  " + textOf (param::size, 600.0f) + " > " + textOf (param::size, start));
}

// The parameter state may hand a drag's first moves to the undo manager while
// the button is still down: the step is named from where the drag ended.
TEST_F (EditorCoreGesturesTest, ADragHandedOverMidwayIsNamedFromWhereItEnded)
{
    press (editor->size);
    setPlain (param::size, 300.0f);
    ASSERT_TRUE (waitForActions());
    pumpFor (std::chrono::milliseconds (100));
    setPlain (param::size, 500.0f);
    release (editor->size);
    EXPECT_EQ (currentLabel(), "SIZE  " + textOf (param::size, 140.0f) + " > " + textOf (param::size, 500.0f));
}

// Faders jump to the click and the thread lanes set POSITION in their own press
// handlers, before the editor hears the press: the step still starts from the
// value the click found.
TEST_F (EditorCoreGesturesTest, AClickThatMovesItsControlIsNamedFromTheValueBeforeTheClick)
{
    // A real window, so that the cursors the controls ask for have somewhere to go,
    // inside one that is never shown. A click brings its window to the front and
    // gives it the display's input focus, and the display is shared with the tests
    // that run beside this one: one of them losing the focus closes its open menus.
    // A window that cannot be seen cannot take the focus (nor the pointer's events).
    juce::Component unshown;
    unshown.setBounds (980, 0, editor->getWidth(), editor->getHeight());
    unshown.addToDesktop (0);
    ASSERT_FALSE (unshown.isVisible());
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0, unshown.getWindowHandle());
    editor->setVisible (true);

    // The editor's window goes before the one that holds it, however the test ends.
    struct LeavesTheDesktop
    {
        juce::Component& window;
        ~LeavesTheDesktop() { window.removeFromDesktop(); }
    } const leaves { *editor };

    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);

    const auto send = [peer] (juce::Point<float> at, juce::ModifierKeys mods)
    {
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    };

    const auto& view = editor->threadView;
    const vesk::tolvane::ui::ThreadViewGeometry lanes ((float) view.getWidth(), (float) view.getHeight(), false);

    struct Case
    {
        juce::Component* control;
        int row;
        juce::Point<float> at; // in the control
        float start;
    };

    const Case cases[] {
        { &editor->output, param::output, { (float) editor->output.getWidth() / 2.0f, 4.0f }, 0.0f },
        { &editor->threadLevels[2], param::thread1Level + 2, { (float) editor->threadLevels[2].getWidth() / 2.0f, 4.0f }, 0.3f },
        { &editor->threadView, param::position, { lanes.xAt (0.8f), lanes.laneTop + lanes.lanes / 2.0f }, 0.25f },
    };

    for (const auto& c : cases)
    {
        const auto name = vesk::tolvane::getParamSpec (c.row).name.toUpperCase();
        SCOPED_TRACE (name);
        const auto at = editor->getLocalPoint (c.control, c.at);

        send (at, {}); // the pointer comes first: a press lands on what it is over
        setPlain (c.row, c.start);
        if (c.control == &editor->threadView)
            setPlain (param::thread, lanes.threadAtY (c.at.y)); // the lane clicked is the thread playing
        processor->state.copyState();
        const float start = plain (c.row);

        send (at, mouse::left());
        send (at, {});

        ASSERT_NE (plain (c.row), start) << "the click moves the control";
        EXPECT_EQ (currentLabel(), name + "  " + textOf (c.row, start) + " > " + textOf (c.row, plain (c.row)));
        EXPECT_GT (vesk::tolvane::ui::HistoryPanel::timeOf (undo().getCurrentTransactionName()), 0);
    }

    // The pointer leaves on the plain cursor, which the next window takes over.
    send ({ 500.0f, 30.0f }, {});
    juce::ModifierKeys::currentModifiers = {};
}

// A popup press that opens a menu is no gesture: no snapshot, no step. (The menus
// themselves are shown asynchronously and tested with their own builders.)
TEST_F (EditorCoreGesturesTest, PopupPressesOpenMenusAndBeginNoStep)
{
    undo().beginNewTransaction ("BEFORE");
    // A knob with a MIDI target: its learn menu, nothing else.
    press (editor->size, { 5.0f, 5.0f }, mouse::right());
    EXPECT_EQ (editor->gestureSerial, 0);

    // Ctrl with the left button is a popup press too; a control's inner part finds the target above it.
    juce::Component* inner = nullptr;
    for (auto* child : editor->grid.getChildren())
        if (dynamic_cast<juce::Label*> (child) != nullptr)
            inner = child;
    ASSERT_NE (inner, nullptr);
    press (*inner, { 3.0f, 3.0f }, mouse::ctrlLeft());
    EXPECT_EQ (editor->gestureSerial, 0);

    // The empty canvas inside a zone: its module menu. COLOR spans x 636..975.
    press (editor->content, { 975.0f, 350.0f }, mouse::right());
    EXPECT_EQ (editor->gestureSerial, 0);

    EXPECT_EQ (undo().getCurrentTransactionName(), "BEFORE");

    // The zone's right edge, the gap between zones and the top bar's background are plain presses.
    press (editor->content, { 976.0f, 350.0f }, mouse::right());
    EXPECT_EQ (editor->gestureSerial, 1);
    press (editor->content, { 630.0f, 350.0f }, mouse::right());
    EXPECT_EQ (editor->gestureSerial, 2);
    press (editor->content, { 500.0f, 30.0f }, mouse::right());
    EXPECT_EQ (editor->gestureSerial, 3);

    // A component whose target is negative is no MIDI control: a plain press.
    juce::Component marked;
    marked.getProperties().set ("midiTarget", -1);
    editor->content.addChildComponent (marked);
    press (marked, {}, mouse::right());
    EXPECT_EQ (editor->gestureSerial, 4);
    editor->content.removeChildComponent (&marked);
}

TEST_F (EditorCoreGesturesTest, GesturesArriveThroughTheWholeMouseRoad)
{
    HeadlessWindow window (*editor);
    const bool wasOn = plain (param::colorOn) > 0.5f;

    // The switch flips in its own release, before the editor names the step.
    window.click (editor->colorOn.getBounds().getCentre().toFloat());
    EXPECT_EQ (editor->gestureSerial, 1);
    EXPECT_NE (plain (param::colorOn) > 0.5f, wasOn);
    pumpUntil ([this] { return undo().getCurrentTransactionName().isNotEmpty(); });
    EXPECT_EQ (currentLabel(), "COLOR  " + textOf (param::colorOn, wasOn ? 1.0f : 0.0f) + " > "
                                   + textOf (param::colorOn, wasOn ? 0.0f : 1.0f));

    // A right click on the switch is its MIDI menu, not a gesture.
    window.click (editor->colorOn.getBounds().getCentre().toFloat(), mouse::right());
    EXPECT_EQ (editor->gestureSerial, 1);
    EXPECT_EQ (plain (param::colorOn) > 0.5f, ! wasOn);
}

TEST_F (EditorCoreGesturesTest, EscapeClosesOrStopsOneThingAtATime)
{
    editor->toggleRandomDock();
    editor->toggleHistory();
    processor->engine.recordState.store (Engine::recordRunning);

    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_EQ (editor->randomDock, nullptr);
    EXPECT_NE (editor->historyPanel, nullptr);
    EXPECT_EQ (processor->engine.recordCommand.load(), Engine::recordNone);

    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_EQ (editor->historyPanel, nullptr);
    EXPECT_FALSE (editor->historyKey.getToggleState());

    editor->thanksPage.showOver (editor->content);
    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_FALSE (editor->thanksPage.isVisible());
    EXPECT_FALSE (editor->thanksPage.isTimerRunning());
    EXPECT_EQ (processor->engine.recordCommand.load(), Engine::recordNone);

    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_EQ (processor->engine.recordCommand.load(), Engine::recordStop);
    EXPECT_EQ (editor->sayText, "RECORD  |  STOPPED");
    processor->engine.recordState.store (Engine::recordIdle);

    setPlain (param::freeze, 1.0f);
    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_LT (plain (param::freeze), 0.5f);
    EXPECT_EQ (editor->sayText, "ESCARCHA  |  THAWED  |  THE THREAD MOVES AGAIN");
    EXPECT_EQ (currentLabel(), "ESCARCHA  OFF");

    // Nothing left to close: still used, nothing said.
    editor->sayText.clear();
    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_TRUE (editor->sayText.isEmpty());

    // With a modifier it is not ours.
    EXPECT_FALSE (key (juce::KeyPress::escapeKey, juce::ModifierKeys (juce::ModifierKeys::shiftModifier)));
}

TEST_F (EditorCoreGesturesTest, EscapeCancelsLearningBeforeClosingAnything)
{
    editor->toggleRandomDock();
    processor->midiMap->learnTarget.store (param::size);

    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_EQ (processor->midiMap->learnTarget.load(), -1);
    EXPECT_EQ (editor->sayText, "MIDI LEARN CANCELLED");
    EXPECT_NE (editor->randomDock, nullptr);
}

TEST_F (EditorCoreGesturesTest, EscapeGoesFromTheMapBackToTheThreads)
{
    editor->showMap (true);
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (editor->mapView.isVisible());

    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_FALSE (editor->mapView.isVisible());
    EXPECT_TRUE (editor->threadView.isVisible());
}

TEST_F (EditorCoreGesturesTest, UndoAndRedoKeysMatchTheirModifiersExactly)
{
    processor->loadFactoryPreset (3);
    const auto loaded = processor->presetName;
    ASSERT_NE (loaded, "INIT");

    EXPECT_FALSE (key ('z', juce::ModifierKeys (juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier)));
    EXPECT_EQ (processor->presetName, loaded);

    EXPECT_TRUE (key ('z', command));
    EXPECT_EQ (processor->presetName, "INIT");
    EXPECT_TRUE (key ('Z', commandShift));
    EXPECT_EQ (processor->presetName, loaded);
    EXPECT_TRUE (key ('Z', command));
    EXPECT_EQ (processor->presetName, "INIT");
    EXPECT_TRUE (key ('y', command));
    EXPECT_EQ (processor->presetName, loaded);

    EXPECT_FALSE (key ('y', commandShift));
    EXPECT_FALSE (key ('z'));
    EXPECT_EQ (processor->presetName, loaded);
}
}
} // namespace editor_core_gestures_test
}
