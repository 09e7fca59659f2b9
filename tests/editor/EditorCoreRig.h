// An open editor over a running processor, with the message loop at hand: the
// parameter state hands changes to the undo manager on its own timer, and panels
// close on a later turn of the loop.
#pragma once

#include "tests/editor/EditorFixture.h"

#include <chrono>
#include <thread>

namespace juce
{
// The framework's own step of its message loop; the test thread runs no loop of its own.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace vesk::test
{
// Runs the message loop for a moment, or until `done` holds.
inline void pumpUntil (int milliseconds, const std::function<bool()>& done = {})
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    while (std::chrono::steady_clock::now() < end && ! (done && done()))
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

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
        pumpUntil (2000, [this] { return undo().getNumActionsInCurrentTransaction() > 0; });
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
