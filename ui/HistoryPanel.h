// The history of undo steps. Every transaction name is made here, so the list can
// show what a step did and when: the label, a unit separator (char 31), then the
// wall-clock time in milliseconds.
//
// The panel shows the whole history as one list: the steps that can be redone at
// the top (furthest first), the present step marked "NOW", the older steps, and
// "OPENED" for the state before the first step. A click walks the history to the
// clicked row. It re-reads the undo manager every 200 ms and repaints only when
// something changed.
#pragma once

#include "ui/FittedLine.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace vesk::tolvane::ui
{
class HistoryPanel : public juce::Component,
                     public juce::ListBoxModel,
                     public juce::Timer
{
public:
    // The transaction name for a step labelled `label`, stamped with the current time.
    static juce::String name (const juce::String& label);

    // The label of a transaction name: its text before the first separator, or
    // "CHANGE" when that text is empty.
    static juce::String labelOf (const juce::String& transactionName);

    // The time stamp of a transaction name in milliseconds since the epoch, or 0
    // when it has none that reads as a positive number.
    static juce::int64 timeOf (const juce::String& transactionName);

    // The undo manager must outlive the panel.
    explicit HistoryPanel (juce::UndoManager& undoManager);
    ~HistoryPanel() override;

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;

    // What a row shows: its label as drawn ("NOW   " before the present row's),
    // and its time of day, empty when the step carries none. Rows past the end
    // show nothing.
    juce::String rowLabel (int row) const;
    juce::String rowTime (int row) const;

    // A row of the given size as it is set: its label, then its time when it
    // has one, each in its box. And the hint under the list.
    std::vector<vesk::legible::Line> rowLines (int row, int width, int height) const;
    vesk::legible::Line hintLine() const;

    // Calls reload, every 200 ms for the panel's whole life.
    void timerCallback() override;

    // Re-reads the undo manager; touches the list only when it changed.
    void reload();

    std::function<void()> onClose;
    std::function<void (const juce::String&)> onSay;

    juce::UndoManager& manager;
    juce::ListBox list;
    juce::TextButton closeButton;
    juce::StringArray undos; // newest first
    juce::StringArray redos; // the next step to redo first

private:
    // Scrolls the list so that the present row shows, once the list has a size.
    void showPresentRow();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HistoryPanel)
};
}
