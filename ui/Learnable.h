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

    void mouseDown (const juce::MouseEvent& event) override
    {
        if (! isPopupClick (event))
            Control::mouseDown (event);
    }

    void mouseDrag (const juce::MouseEvent& event) override
    {
        if (! isPopupClick (event))
            Control::mouseDrag (event);
    }

    void mouseUp (const juce::MouseEvent& event) override
    {
        if (! isPopupClick (event))
            Control::mouseUp (event);
    }
};
}
