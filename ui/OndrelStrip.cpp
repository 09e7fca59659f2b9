/*
 * Turns presses and drags on the strip into parameter changes, and menu choices into stored
 * shores. mouseDown asks whether the pad or the line is shown; a press on the route or the square
 * then starts an undo step and change gestures, sets a drag flag and writes the first position.
 * mouseDrag and mouseUp follow that flag, and the release ends the gestures. A press on another
 * shore opens its menu, whose answer arrives later in takeShoreChoice.
 */
#include "ui/OndrelStrip.h"

#include "engine/params/ParamIndex.h"
#include "processor/VeskTolvaneProcessor.h"
#include "ui/HistoryPanel.h"
#include "ui/OndrelStripGeometry.h"
#include "ui/OndrelStripMenu.h"
#include "ui/PopupClick.h"

namespace vesk::tolvane::ui
{
OndrelStrip::OndrelStrip (VeskTolvaneProcessor& owner) : processor (&owner)
{
    setTooltip ("THE SHORES. A is always the knobs. Click B .. H to take a preset (or the knobs as they are now) as a "
                "shore. Drag along the line to send the ferry between them: the sound crosses, the knobs never move. "
                "Shores live in the song, not in presets");
}

OndrelStrip::~OndrelStrip()
{
    // Each flag stands for gestures begun and not yet ended, two for the puck and one for the
    // ferry, so the flags tell exactly which to close.
    if (draggingPuck)
    {
        processor->params[param::ondrelPadX]->endChangeGesture();
        processor->params[param::ondrelPadY]->endChangeGesture();
    }

    if (draggingFerry)
        processor->params[param::ondrelPos]->endChangeGesture();
}

//==============================================================================
bool OndrelStrip::showsPad() const
{
    return rawValue (param::ondrelPad) > 0.5f;
}

float OndrelStrip::rawValue (int row) const
{
    // Relaxed order is enough, as each value is read by itself and no other data depends on it.
    return processor->raw[(size_t) row]->load (std::memory_order_relaxed);
}

void OndrelStrip::setParameter (int row, float value)
{
    // The crossing's position rows run 0..1, so plain and normalised agree.
    processor->params[(size_t) row]->setValueNotifyingHost (value);
}

void OndrelStrip::say (const juce::String& text)
{
    // Calling an empty std::function throws, so an unset onSay has to be skipped.
    if (onSay)
        onSay (text);
}

//==============================================================================
void OndrelStrip::mouseDown (const juce::MouseEvent& event)
{
    // A popup press belongs to the editor's MIDI-learn and module menus.
    if (isPopupClick (event))
        return;

    if (showsPad())
        pressPad (event.position);
    else
        pressLine (event.position);
}

// Everything from y = 32 down moves the ferry, whatever x is, and the boxes end at 30, so a press
// in the 2 px between does nothing.
void OndrelStrip::pressLine (juce::Point<float> at)
{
    const float s = ondrel::slotWidth ((float) getWidth());

    if (at.y >= ondrel::routeTop)
    {
        draggingFerry = true;
        // The undo step and the gesture must open before moveFerry, so that the jump to the press
        // point belongs to the same drag as the moves that follow.
        processor->undoManager.beginNewTransaction (HistoryPanel::name ("ONDREL  THE FERRY"));
        processor->params[param::ondrelPos]->beginChangeGesture();
        moveFerry (at.x);
        return;
    }

    if (at.y < 0.0f || at.y >= ondrel::boxHeight)
        return;

    // At a width of 400 a slot is 50 px and box 1 spans 52 to 98; x = 99 lies in a gap and gives
    // -1, which neither branch takes.
    const int slot = ondrel::boxAt (at.x, s);

    if (slot == 0)
        say ("SHORE A  |  ALWAYS THE KNOBS  |  TURN A KNOB AND SHORE A CHANGES");
    else if (slot > 0)
        showShoreMenu (slot);
}

void OndrelStrip::pressPad (juce::Point<float> at)
{
    const float side = ondrel::padSide ((float) getHeight());

    // The square with its 4 px margin is tested first. Its side is at most 131, so it ends before
    // x = 135.5 and cannot reach the corner list at 160.
    if (ondrel::onPad (at, side))
    {
        draggingPuck = true;
        processor->undoManager.beginNewTransaction (HistoryPanel::name ("ONDREL  THE PUCK"));
        processor->params[param::ondrelPadX]->beginChangeGesture();
        processor->params[param::ondrelPadY]->beginChangeGesture();
        movePuck (at);
        return;
    }

    if (at.x < ondrel::rowX || at.x >= (float) getWidth())
        return;

    // Rows are 19 px high at a pitch of 21: y = 20 falls between rows 0 and 1 and matches nothing.
    // Row numbers serve directly as shore slots, so rows 1..3 open shores B..D.
    for (int row = 0; row < 4; ++row)
    {
        const float top = ondrel::rowPitch * (float) row;

        if (at.y < top || at.y >= top + ondrel::rowHeight)
            continue;

        if (row == 0)
            say ("CORNER W  |  ALWAYS THE KNOBS  |  TURN A KNOB AND W CHANGES");
        else
            showShoreMenu (row);

        return;
    }
}

// The position runs from the centre of box A to the centre of the last shore on the route. With
// three shores and 50 px slots, x = 75 gives (75 - 25) / 100 = 0.5, the centre of B.
void OndrelStrip::moveFerry (float x)
{
    const int shores = ondrel::routeShores (rawValue (param::ondrelRoute));
    setParameter (param::ondrelPos, ondrel::ferryAt (x, shores, ondrel::slotWidth ((float) getWidth())));
    repaint();
}

// The vertical value grows upward: with a side of 131, y = 131.5 gives 0 and y = 0.5 gives 1.
// Positions outside the square are clamped to its edge.
void OndrelStrip::movePuck (juce::Point<float> at)
{
    const float side = ondrel::padSide ((float) getHeight());
    setParameter (param::ondrelPadX, ondrel::padU (at.x, side));
    setParameter (param::ondrelPadY, ondrel::padV (at.y, side));
    repaint();
}

// The flags decide here, not showsPad, so a drag keeps moving what it started with even if the
// arrangement changes under it.
void OndrelStrip::mouseDrag (const juce::MouseEvent& event)
{
    if (draggingPuck)
        movePuck (event.position);
    else if (draggingFerry)
        moveFerry (event.position.x);
}

// The flag is cleared along with ending the gestures, so the destructor does not end them twice. A
// release without a drag, such as after a menu press, does nothing.
void OndrelStrip::mouseUp (const juce::MouseEvent&)
{
    const bool crossingOff = rawValue (param::ondrelOn) < 0.5f;

    if (draggingPuck)
    {
        draggingPuck = false;
        processor->params[param::ondrelPadX]->endChangeGesture();
        processor->params[param::ondrelPadY]->endChangeGesture();

        if (crossingOff)
            say ("ONDREL IS OFF  |  TURN IT ON TO HEAR THE PAD");
    }
    else if (draggingFerry)
    {
        draggingFerry = false;
        processor->params[param::ondrelPos]->endChangeGesture();

        if (crossingOff)
            say ("ONDREL IS OFF  |  TURN IT ON TO HEAR THE CROSSING");
    }
}

//==============================================================================
void OndrelStrip::showShoreMenu (int index)
{
    auto shoreMenu = ondrel::makeShoreMenu (*processor, index, showsPad());

    // Beside the shore's box of the line, in either arrangement.
    const float s = ondrel::slotWidth ((float) getWidth());
    // Slot 2 at 50 px gives x = 102 and a width of 46.
    const juce::Rectangle<int> box (juce::roundToInt (ondrel::boxX (index, s)), 0, juce::roundToInt (s - 4.0f),
                                    (int) ondrel::boxHeight);

    // The menu can outlive the strip, hence the SafePointer, which turns null when the strip is
    // deleted. The file list travels with the callback so the result still indexes the list that
    // was shown. Result 0 means the menu was dismissed.
    shoreMenu.menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (box)),
                                  [safe = juce::Component::SafePointer<OndrelStrip> (this), index,
                                   files = shoreMenu.files] (int result)
                                  {
                                      if (result != 0 && safe != nullptr)
                                          safe->takeShoreChoice (index, result, files);
                                  });
}

// No line means nothing changed. A line can also report a damaged preset that was not loaded, in
// which case the repaint shows the same shores as before.
void OndrelStrip::takeShoreChoice (int index, int result, const juce::Array<juce::File>& files)
{
    const auto line = ondrel::applyShoreChoice (*processor, index, result, files);

    if (! line.has_value())
        return;

    say (*line);
    repaint();
}
}
