// The one test for a popup-menu click, shared by every control and view: the
// right button, or the left with Ctrl held. Written out rather than left to
// the framework, whose own test on this platform takes the right button only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vesk::tolvane::ui
{
inline bool isPopupClick (const juce::ModifierKeys& mods) noexcept
{
    return mods.isRightButtonDown() || mods.isCtrlDown();
}

inline bool isPopupClick (const juce::MouseEvent& event) noexcept
{
    return isPopupClick (event.mods);
}
}
