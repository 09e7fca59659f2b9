// A control that leaves its popup clicks to whoever listens to its mouse (the
// editor's MIDI-learn menu): a right-click or ctrl-click neither moves nor
// presses it. Every other mouse event is the control's own.
#pragma once

#include "ui/PopupClick.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vesk::tolvane::ui
{
template <typename Control>
class Learnable : public Control
{
public:
    using Control::Control;

    ~Learnable() override = default;

    // Whether a press is a popup click is settled when it begins and holds
    // for its drag and release: Ctrl pressed or let go halfway must neither
    // leave a control's gesture open and its button down, nor let a popup
    // press start dragging.
    void mouseDown (const juce::MouseEvent& event) override
    {
        popupPress = isPopupClick (event);

        if (! popupPress)
            Control::mouseDown (event);
    }

    void mouseDrag (const juce::MouseEvent& event) override
    {
        if (! popupPress)
            Control::mouseDrag (event);
    }

    void mouseUp (const juce::MouseEvent& event) override
    {
        if (! popupPress)
            Control::mouseUp (event);
    }

    // Two popup clicks in a row are no double-click of the control's own (a
    // knob's would put it back to its default).
    void mouseDoubleClick (const juce::MouseEvent& event) override
    {
        if (! popupPress)
            Control::mouseDoubleClick (event);
    }

private:
    bool popupPress = false;
};
}
