// An open editor over a running processor, with the message loop at hand: the
// parameter state hands changes to the undo manager on its own timer, and panels
// close on a later turn of the loop.
#pragma once

#include "tests/editor/EditorFixture.h"
#include "tests/support/MessagePump.h"

#include <chrono>

namespace vesk::test
{
class CoreRig : public EditorTest
{
protected:
    void SetUp() override { open(); }

    ~CoreRig() override { juce::PopupMenu::dismissAllActiveMenus(); }

    juce::UndoManager& undo() { return processor->undoManager; }

    // A press and a release as the editor hears them from a nested child.
    void press (juce::Component& on, juce::Point<float> at = {}, juce::ModifierKeys mods = mouse::left())
    {
        editor->mouseDown (mouse::event (on, at, mods, at));
    }

    void release (juce::Component& on, juce::Point<float> at = {})
    {
        editor->mouseUp (mouse::event (on, at, {}, at));
    }

    // Until the parameter state has moved what changed into the undo manager.
    bool waitForActions()
    {
        pumpUntil ([this] { return undo().getNumActionsInCurrentTransaction() > 0; });
        return undo().getNumActionsInCurrentTransaction() > 0;
    }

    juce::String currentLabel() { return tolvane::ui::HistoryPanel::labelOf (undo().getCurrentTransactionName()); }

    // The row's value text as the parameter writes it.
    juce::String textOf (int row, float plainValue)
    {
        auto* parameter = processor->params[(size_t) row];
        return parameter->getText (parameter->convertTo0to1 (plainValue), 24).trim();
    }

    bool key (int code, juce::ModifierKeys mods = {})
    {
        return editor->keyPressed (juce::KeyPress (code, mods, 0));
    }
};
}
