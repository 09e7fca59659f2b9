// The editor fixture with what the dock and pad window tests share: the message
// loop stepped by hand, the undo step labels and the values by row.
#pragma once

#include "tests/editor/EditorFixture.h"
#include "tests/support/MessagePump.h"

#include "ui/HistoryPanel.h"

#include <chrono>
#include <thread>


namespace vesk::test
{
// Runs whatever the message loop holds now, e.g. the posted closes.
inline void pumpPending()
{
    pumpUntil ([] { return false; }, std::chrono::milliseconds (60));
}

class DocksTest : public EditorTest
{
protected:
    // The labels of the undo steps, newest first.
    juce::StringArray undoLabels() const
    {
        juce::StringArray labels;
        for (const auto& name : processor->undoManager.getUndoDescriptions())
            labels.add (tolvane::ui::HistoryPanel::labelOf (name));
        return labels;
    }

    tolvane::ParamValues values() const { return processor->currentValues(); }

    juce::String stored (const char* key) const
    {
        juce::PropertiesFile settings (tolvane::editorSettingsFile(), tolvane::editorSettingsOptions());
        return settings.getValue (key);
    }

    // A knob turned by hand: its own step, in the tree at once.
    void turn (int row, float plainValue)
    {
        processor->undoManager.beginNewTransaction();
        setPlain (row, plainValue);
        processor->state.copyState();
    }
};
}
