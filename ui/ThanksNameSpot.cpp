#include "ui/ThanksNameSpot.h"

#include "ui/PopupClick.h"

namespace vesk::thanks
{
NameSpot::NameSpot() = default;

NameSpot::~NameSpot() = default;

void NameSpot::mouseUp (const juce::MouseEvent& event)
{
    // A popup click over the title belongs to the canvas's own menus, and a
    // press dragged off the spot before release is a change of mind.
    if (tolvane::ui::isPopupClick (event) || ! getLocalBounds().toFloat().contains (event.position))
        return;

    if (onClick != nullptr)
        onClick();
}
}
