// Mouse gestures become named undo steps; popup presses open the menus; the
// keyboard's undo, redo and ESC.
#include "editor/VeskTolvaneEditor.h"

#include "editor/MidiLearnMenu.h"
#include "engine/params/ParamTable.h"
#include "files/UpperCase.h"
#include "parameters/MoveHistory.h"
#include "processor/MidiMap.h"
#include "processor/VeskTolvaneProcessor.h"

#include <cmath>
#include <optional>
#include <vector>

namespace
{
namespace param = vesk::tolvane::param;

// A row counts as moved by a gesture beyond this.
constexpr float movedThreshold = 0.000001f;

float plainValue (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}

juce::String valueText (const juce::RangedAudioParameter& parameter, float plain)
{
    return parameter.getText (parameter.convertTo0to1 (plain), 24).trim();
}

// The text of a pad axis's value, as the pad's values line shows a fraction.
juce::String axisText (float value)
{
    return juce::String (value, 2);
}

// The value a parameter had in a copy of the parameter state's tree, or none.
std::optional<float> valueIn (const juce::ValueTree& tree, const juce::String& parameterID)
{
    const auto child = tree.getChildWithProperty ("id", parameterID);

    if (! child.isValid() || ! child.hasProperty ("value"))
        return std::nullopt;

    return (float) child["value"];
}

// The parameters the open step holds a move of: what the user moved, not what
// a host, a controller or the pad's drive moved meanwhile, which no step holds.
juce::Array<const juce::AudioProcessorParameter*> movedInStep (const juce::UndoManager& undo)
{
    juce::Array<const juce::UndoableAction*> actions;
    undo.getActionsInCurrentTransaction (actions);

    juce::Array<const juce::AudioProcessorParameter*> moved;

    for (const auto* action : actions)
        if (const auto* move = dynamic_cast<const vesk::tolvane::MoveHistory::Move*> (action))
            moved.addIfNotAlreadyThere (&move->parameter());

    return moved;
}

// The tree without the parameters' values: the pad's setup and the rest.
juce::ValueTree withoutValues (const juce::ValueTree& tree)
{
    auto copy = tree.createCopy();

    for (int i = copy.getNumChildren(); --i >= 0;)
        if (copy.getChild (i).hasProperty ("value"))
            copy.removeChild (i, nullptr);

    return copy;
}

// Whether the open step left all it holds as the press found it: each
// parameter it moved back where it was, and nothing else of the tree changed.
bool leftAsFound (const juce::UndoManager& undo, const juce::ValueTree& now, const juce::ValueTree& atPress)
{
    for (const auto* parameter : movedInStep (undo))
    {
        const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter);
        const auto start = ranged != nullptr ? valueIn (atPress, ranged->paramID) : std::nullopt;

        if (! start.has_value() || std::abs (plainValue (*ranged) - *start) > movedThreshold)
            return false;
    }

    return withoutValues (now).isEquivalentTo (withoutValues (atPress));
}

// The name of the newest step of the history, or none when it holds none.
std::optional<juce::String> newestStep (const juce::UndoManager& undo)
{
    const auto steps = undo.getUndoDescriptions();
    return steps.isEmpty() ? std::nullopt : std::optional<juce::String> (steps[0]);
}

// "04  COLOR" -> "COLOR", "01  EL HILO  |  ..." -> "EL HILO".
juce::String zoneWords (const juce::String& title)
{
    if (! juce::CharacterFunctions::isDigit (title[0]))
        return title;

    auto words = title.fromFirstOccurrenceOf ("  ", false, false);
    if (words.contains ("  |"))
        words = words.upToFirstOccurrenceOf ("  |", false, false);
    return words.trim();
}
}

void VeskTolvaneEditor::mouseDown (const juce::MouseEvent& event)
{
    const bool popup = event.mods.isCtrlDown() || event.mods.isRightButtonDown();

    if (popup && event.eventComponent != nullptr)
    {
        for (auto* c = event.eventComponent; c != nullptr; c = c->getParentComponent())
        {
            const auto* target = c->getProperties().getVarPointer ("midiTarget");
            if (target == nullptr)
                continue;

            if ((int) *target >= 0)
            {
                vesk::tolvane::ui::showMidiMenu (audioProcessor, (int) *target, event.eventComponent, statusSink());
                return;
            }

            break;
        }

        if (event.eventComponent == &content)
        {
            const auto at = event.getEventRelativeTo (&content).position.roundToInt();

            for (int i = 0; i < numZones; ++i)
            {
                if (! zones[(size_t) i].contains (at))
                    continue;

                showModuleMenu ({ zoneWords (zoneTitles()[(size_t) i]), zones[(size_t) i], zoneSwitches (i) });
                return;
            }
        }
    }

    // A plain press: remember where every row starts and open a fresh step for
    // whatever this gesture moves. A name the child gave its own step at this
    // press is superseded before anything enters it. The child has handled the
    // press already and may have moved its row (a fader jumps to the click): the
    // values from before that move are the start.
    gestureStart = pressStart.take (event.mouseDownTime).value_or (pressStart.current());

    // The tree as it stands: what the press moved in its own handler reaches
    // the tree only on the parameter state's next hand-over.
    gestureTree = audioProcessor.state.state.createCopy();
    gestureNewest = newestStep (audioProcessor.undoManager);

    ++gestureSerial;
    gestureHeld = true;
    audioProcessor.undoManager.beginNewTransaction();
}

void VeskTolvaneEditor::mouseUp (const juce::MouseEvent&)
{
    const bool endsPlainPress = gestureHeld;
    gestureHeld = false;

    auto& undo = audioProcessor.undoManager;
    audioProcessor.state.copyState();

    // A gesture that left everything as it found it (the pad played with HOLD
    // off springs back) is no step: what it passed through is taken out again.
    // Only the step its press began: the one right after the newest then.
    const auto history = undo.getUndoDescriptions();
    const bool pressStep = gestureNewest.has_value() ? history.size() >= 2 && history[1] == *gestureNewest : history.size() == 1;

    if (endsPlainPress && pressStep && gestureTree.isValid() && undo.getCurrentTransactionName().isEmpty()
        && undo.getNumActionsInCurrentTransaction() > 0 && leftAsFound (undo, audioProcessor.state.state, gestureTree))
    {
        undo.undoCurrentTransactionOnly();
        return;
    }

    nameGesture();
}

void VeskTolvaneEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Some changes of a gesture reach the undo manager only after its release,
    // as late as the user makes them: a choice picked in a box's own list, or a
    // value the parameter state hands over on its next timer tick. The step is
    // named when its first change arrives. While the button is down the drag
    // is not over, and its release names it from where it ended.
    auto& undo = audioProcessor.undoManager;

    if (gestureSerial > 0 && ! gestureHeld && undo.getCurrentTransactionName().isEmpty()
        && undo.getNumActionsInCurrentTransaction() > 0)
        nameGesture();
}

void VeskTolvaneEditor::nameGesture()
{
    auto& undo = audioProcessor.undoManager;

    // The parameter state hands changes to the undo manager on a timer whose pace
    // varies (up to 500 ms when idle): written now, the gesture's changes are in
    // its step whatever that timer does.
    audioProcessor.state.copyState();

    if (undo.getNumActionsInCurrentTransaction() <= 0 || undo.getCurrentTransactionName().isNotEmpty())
        return;

    // Where each row started: as the tree held it at the press, which is what
    // this step's changes are made against. A change made just before the
    // press (the second click of a double-click puts a knob back to its
    // default) reaches the tree only with the press's own, in this step.
    const auto inStep = movedInStep (undo);
    std::vector<int> moved;
    std::array<float, vesk::tolvane::kNumParams> now {};
    std::array<float, vesk::tolvane::kNumParams> start {};

    for (size_t row = 0; row < now.size(); ++row)
    {
        now[row] = plainValue (*audioProcessor.params[row]);
        start[row] = valueIn (gestureTree, audioProcessor.params[row]->paramID).value_or (gestureStart[row]);

        if (inStep.contains (audioProcessor.params[row]) && std::abs (now[row] - start[row]) > movedThreshold)
            moved.push_back ((int) row);
    }

    juce::String label { "CHANGE" };

    // No row moved: the pad's own axes may have (dragged with nothing to move).
    std::vector<std::pair<juce::RangedAudioParameter*, float>> axesMoved;

    if (moved.empty() && audioProcessor.padEngine != nullptr)
    {
        for (auto* axis : audioProcessor.padEngine->axisParams)
        {
            if (axis == nullptr || ! inStep.contains (axis))
                continue;

            const auto axisStart = valueIn (gestureTree, axis->paramID);

            if (axisStart.has_value() && std::abs (plainValue (*axis) - *axisStart) > movedThreshold)
                axesMoved.emplace_back (axis, *axisStart);
        }
    }

    if (axesMoved.size() == 1)
    {
        const auto& [axis, axisStart] = axesMoved.front();
        label = vesk::tolvane::upperCase (axis->getName (40)) + "  " + axisText (axisStart) + " > " + axisText (plainValue (*axis));
    }
    else if (axesMoved.size() > 1)
    {
        label = vesk::tolvane::upperCase (axesMoved.front().first->getName (40)) + " + "
              + juce::String ((int) axesMoved.size() - 1) + " MORE";
    }

    if (moved.size() == 1)
    {
        const auto row = (size_t) moved.front();
        const auto& parameter = *audioProcessor.params[row];
        label = vesk::tolvane::upperCase (vesk::tolvane::getParamSpec ((int) row).name) + "  " + valueText (parameter, start[row])
              + " > " + valueText (parameter, now[row]);
    }
    else if (moved.size() > 1)
    {
        label = vesk::tolvane::upperCase (vesk::tolvane::getParamSpec (moved.front()).name) + " + "
              + juce::String ((int) moved.size() - 1) + " MORE";
    }

    undo.setCurrentTransactionName (vesk::tolvane::ui::HistoryPanel::name (label));
}

bool VeskTolvaneEditor::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers().withoutMouseButtons();
    const auto held = modifiers.getRawFlags()
                    & (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier
                       | juce::ModifierKeys::altModifier | juce::ModifierKeys::commandModifier);

    if (key.getKeyCode() == juce::KeyPress::escapeKey && held == 0)
    {
        auto& learnTarget = audioProcessor.midiMap->learnTarget;

        if (learnTarget.load() >= 0)
        {
            learnTarget.store (-1);
            say ("MIDI LEARN CANCELLED");
            return true;
        }

        // Only the first open or running thing, so each ESC peels one layer.
        if (randomDock != nullptr)
        {
            toggleRandomDock();
        }
        else if (resetPanel != nullptr)
        {
            toggleResetPanel();
        }
        else if (padPanel != nullptr)
        {
            toggleVeskPad();
        }
        else if (historyPanel != nullptr)
        {
            toggleHistory();
        }
        else if (thanksPage.isVisible())
        {
            thanksPage.stopTimer();
            thanksPage.setVisible (false);
        }
        else if (const int recording = audioProcessor.engine.recordState.load();
                 recording == vesk::tolvane::Engine::recordArmed || recording == vesk::tolvane::Engine::recordRunning)
        {
            audioProcessor.engine.recordCommand.store (vesk::tolvane::Engine::recordStop);
            say ("RECORD  |  STOPPED");
        }
        else if (mapView.isVisible())
        {
            showMap (false);
        }
        else if (isOn (param::freeze))
        {
            audioProcessor.toggleFreeze();
            say ("ESCARCHA  |  THAWED  |  THE THREAD MOVES AGAIN");
        }

        return true;
    }

    const int code = key.getKeyCode();
    const int letter = code < 256 ? (int) juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code) : code;
    const auto command = juce::ModifierKeys::commandModifier;
    const auto commandShift = juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier;

    // What was moved last joins its step before the history walks: written on
    // the parameter state's next turn instead, it would come after the undo as a
    // step of its own and wipe the redo list.
    if (letter == 'z' && held == command)
    {
        audioProcessor.state.copyState();
        audioProcessor.undoManager.undo();
        return true;
    }

    if ((letter == 'z' && held == commandShift) || (letter == 'y' && held == command))
    {
        audioProcessor.state.copyState();
        audioProcessor.undoManager.redo();
        return true;
    }

    return false;
}
