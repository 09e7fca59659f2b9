// Sizes and places the window so that it stays within the part of a screen that
// windows may use: a window larger than that hides its own title bar, its close
// button and the view menu that would make it smaller again.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vesk::tolvane::editor
{
// Where a window stands: its bounds on the screen (with any frame the system
// draws around it), what it adds around the editor, and the part of its screen
// that windows may use.
struct WindowPlace
{
    juce::Rectangle<int> window;
    juce::BorderSize<int> frame;
    juce::Rectangle<int> area;
};

// Whether the window at `scale` (the editor at that factor, with `frame` around
// it: a title bar, borders) fits inside `area`.
bool scaleFits (float scale, juce::Rectangle<int> area, juce::BorderSize<int> frame);

// The largest factor, no larger than `wanted`, at which the window fits inside
// `area`; the smallest factor when not even that one fits.
float fittingScale (float wanted, juce::Rectangle<int> area, juce::BorderSize<int> frame);

// The window moved, not resized, so that as much of it as can lies inside
// `area`, its top left (where its title bar begins) always.
juce::Rectangle<int> keptOnArea (juce::Rectangle<int> window, juce::Rectangle<int> area);

// The largest factor at which the window, resized by moving the edges named,
// stays within the place's area. An edge that is not moved stays where it
// stands, so a corner dragged outwards stops at the area's edge; a side whose
// edges both move, or neither, may take the area's whole width or height, as
// the view menu's sizes do. The smallest factor when not even that one fits.
float largestResizeScale (const WindowPlace& place, bool top, bool left, bool bottom, bool right);
}
