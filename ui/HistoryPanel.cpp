/*
 * Shows an undo manager's steps as a list and walks the manager to the row that is clicked. Rows
 * run from the furthest step forward at the top, through the present one, down to the oldest state
 * still held. They are drawn from two kept lists of descriptions, which a timer and each click
 * bring up to date. The manager is not owned and has to outlive the panel.
 */
#include "ui/HistoryPanel.h"

#include "files/UpperCase.h"
#include "processor/StepName.h"

#include "ui/FittedLine.h"
#include "ui/Legible.h"
#include "ui/LookAndFeel.h"
#include "ui/Skin.h"

#include <algorithm>

namespace vesk::tolvane::ui
{
namespace
{
// The manager is polled, so a step made elsewhere shows up after roughly this many milliseconds.
constexpr int kReloadMs = 200;

juce::String stepsText (int count)
{
    return juce::String (count) + (count == 1 ? " STEP" : " STEPS");
}
}

juce::String HistoryPanel::name (const juce::String& label)
{
    return stepName (label);
}

juce::String HistoryPanel::labelOf (const juce::String& transactionName)
{
    return stepLabel (transactionName);
}

juce::int64 HistoryPanel::timeOf (const juce::String& transactionName)
{
    return stepTime (transactionName);
}

//==============================================================================
HistoryPanel::HistoryPanel (juce::UndoManager& undoManager)
    : manager (undoManager),
      closeButton ("CLOSE")
{
    // Keys go to the focused component and then up through its parents, so keyPressed hears ESC
    // only while the focus is in here.
    setWantsKeyboardFocus (true);

    list.setModel (this);
    list.setRowHeight (24);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (list);

    closeButton.getProperties().set ("style", "pill");
    closeButton.setTooltip ("Close HISTORY (ESC)");
    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (closeButton);

    reload();
    startTimer (kReloadMs);
}

HistoryPanel::~HistoryPanel()
{
    // Detached first, so that the list cannot ask a half-destroyed model for rows while it is torn
    // down itself.
    list.setModel (nullptr);
}

//==============================================================================
void HistoryPanel::reload()
{
    auto u = manager.getUndoDescriptions();
    auto r = manager.getRedoDescriptions();

    // Most ticks end here, which leaves the user's own scrolling alone while the history stands
    // still.
    if (u == undos && r == redos)
        return;

    undos = std::move (u);
    redos = std::move (r);

    // The list has to learn its new row count before it can scroll to a row. An undo only moves a
    // step from one list to the other and leaves the count as it was, so the repaint is asked for
    // outright.
    list.updateContent();
    showPresentRow();
    list.repaint();
}

void HistoryPanel::showPresentRow()
{
    // A list without a height has no room to scroll into: asked then, it would
    // scroll the present row out of the space it is about to get. It is asked
    // again once it has its size.
    if (list.getHeight() > 0)
        list.scrollToEnsureRowIsOnscreen (redos.size());
}

void HistoryPanel::timerCallback()
{
    reload();
}

int HistoryPanel::getNumRows()
{
    // The extra row is the state before the oldest step, so even an empty history has one row.
    return redos.size() + undos.size() + 1;
}

void HistoryPanel::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    if (row < 0 || row >= getNumRows())
        return;

    // With 3 redos and 2 undos the present is row 3: a click on row 1 redoes 2 steps, one on row 5
    // undoes 2 and lands on OPENED. A click on row 3 runs neither loop and says nothing.
    const int present = redos.size();
    juce::String line;

    // The history may have moved on since the last reload; the manager refuses
    // steps beyond its ends, so only the steps actually taken are reported.
    if (row < present)
    {
        int taken = 0;

        for (int i = 0; i < present - row; ++i)
            if (manager.redo())
                ++taken;

        if (taken > 0)
            line = "REDO  |  FORWARD " + stepsText (taken);
    }
    else
    {
        int taken = 0;

        for (int i = 0; i < row - present; ++i)
            if (manager.undo())
                ++taken;

        if (taken > 0)
            line = "UNDO  |  BACK " + stepsText (taken);
    }

    // Done before the message goes out, so the rows already show the new position without waiting
    // for the timer.
    reload();

    if (line.isNotEmpty() && onSay)
        onSay (line);
}

//==============================================================================
bool HistoryPanel::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! key.getModifiers().isAnyModifierKeyDown())
    {
        if (onClose)
            onClose();

        return true;
    }

    return false;
}

void HistoryPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    list.setBounds (12, 40, std::max (w - 24, 0), std::max (h - 84, 0));
    closeButton.setBounds (w - 92, h - 36, 76, 24);
    // Asked again here because the list may only now have got a height.
    showPresentRow();
}

void HistoryPanel::paint (juce::Graphics& g)
{
    const auto& p = getPalette (currentSkin());
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (p.background.withAlpha (static_cast<juce::uint8> (0xf5)));
    g.fillRoundedRectangle (bounds, 3.0f);

    LookAndFeel::drawPanel (g, bounds, 0.0f, "HISTORY", true);

    g.setColour (legible::reach (p.dim, p.panel, 5.0f));
    legible::draw (g, hintLine());
}

legible::Line HistoryPanel::hintLine() const
{
    // The box ends at width - 104, 12 pixels short of the CLOSE button. With a single wording, a
    // narrow panel first shrinks the text and then drops whole words.
    return { { "CLICK A STEP TO GO THERE" }, LookAndFeel::font (12.0f),
             juce::Rectangle<int> (16, getHeight() - 36, std::max (getWidth() - 120, 0), 24).toFloat(),
             juce::Justification::centredLeft };
}

juce::String HistoryPanel::rowLabel (int row) const
{
    const int numRedos = redos.size();
    const int numUndos = undos.size();

    if (row < 0 || row > numRedos + numUndos)
        return {};

    // Both lists start with the step nearest the present, so redos are read backwards. With 2
    // redos and 3 undos, row 0 is redos[1], row 1 redos[0], row 2 undos[0] and row 5 OPENED, which
    // is tested first because it has no entry in either list.
    const auto label = row == numRedos + numUndos ? juce::String ("OPENED")
                     : row < numRedos             ? labelOf (redos[numRedos - 1 - row])
                                                  : labelOf (undos[row - numRedos]);

    return (row == numRedos ? "NOW   " : "") + upperCase (label);
}

juce::String HistoryPanel::rowTime (int row) const
{
    const int numRedos = redos.size();
    const int numUndos = undos.size();

    // Unlike in rowLabel, the last row is refused too: OPENED is no step and has no time.
    if (row < 0 || row >= numRedos + numUndos)
        return {};

    const auto ms = timeOf (row < numRedos ? redos[numRedos - 1 - row] : undos[row - numRedos]);
    return ms > 0 ? juce::Time (ms).formatted ("%H:%M:%S") : juce::String();
}

void HistoryPanel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    const int numRedos = redos.size();

    // The list may ask for rows past its end.
    if (row < 0 || row > numRedos + undos.size())
        return;

    const auto& p = getPalette (currentSkin());
    const int w = std::max (width - 4, 0);
    const int h = std::max (height - 2, 0);
    const bool present = row == numRedos;
    const bool redo = row < numRedos;

    if (present)
    {
        g.setColour (p.rollAccent.withAlpha (static_cast<juce::uint8> (p.headingFont ? 0x29 : 0x38)));
        g.fillRoundedRectangle (juce::Rectangle<int> (2, 1, w, h).toFloat(), 3.0f);
        g.setColour (p.rollAccent);
        g.fillRect (2, 5, 2, std::max (h - 8, 0));
    }

    // Steps that can be redone read as disabled captions do.
    auto disabled = p.dim.withAlpha (1.0f).interpolatedWith (p.panel, 0.35f);

    if (legible::contrastRatio (disabled, p.panel) < 3.0f)
        disabled = legible::reach (disabled, p.panel, 3.0f);

    const auto lines = rowLines (row, width, height);
    g.setColour (present ? p.text : redo ? disabled : p.text.withAlpha (static_cast<juce::uint8> (0xcc)));
    legible::draw (g, lines[0]);

    if (lines.size() > 1)
    {
        g.setColour (redo ? disabled : legible::reach (p.dim, p.panel, 5.0f));
        legible::draw (g, lines[1]);
    }
}

std::vector<legible::Line> HistoryPanel::rowLines (int row, int width, int height) const
{
    const int w = std::max (width - 4, 0);
    const int h = std::max (height - 2, 0);
    // The label is always the first line, which paintListBoxItem relies on. Its box stops at w -
    // 72, leaving 66 pixels before the right edge of the time, whose own box spans the row and is
    // set to the right.
    std::vector<legible::Line> lines { { { rowLabel (row) }, LookAndFeel::font (13.5f),
                                         juce::Rectangle<int> (12, 1, std::max (w - 84, 0), h).toFloat(),
                                         juce::Justification::centredLeft } };

    if (const auto time = rowTime (row); time.isNotEmpty())
        lines.push_back ({ { time }, LookAndFeel::font (12.0f), juce::Rectangle<int> (10, 1, std::max (w - 16, 0), h).toFloat(),
                           juce::Justification::centredRight });

    return lines;
}
}
