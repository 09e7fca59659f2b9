// The window's size limits and fixed aspect, and, while it stands on a screen,
// that screen's usable area: a resize by the corner or by the window's own
// edges stops where the window would leave the area, so the corner that made
// it larger can always make it smaller again.
#pragma once

#include "editor/ScreenFit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace vesk::tolvane::editor
{
class OnScreenConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    // Where the window stands now; empty, or giving nothing while the window
    // is on no screen, leaves only the limits and the aspect.
    std::function<std::optional<WindowPlace>()> placeNow;

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;
};
}
