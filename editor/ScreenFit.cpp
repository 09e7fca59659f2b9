/*
 * Finds the scale and position that keep a window and its frame inside a screen area: fittingScale
 * estimates by division and checks with scaleFits, and largestResizeScale first narrows the area
 * to what the moving edges can reach.
 */
#include "editor/ScreenFit.h"

#include "editor/EditorSettings.h"

#include <algorithm>

namespace vesk::tolvane::editor
{
bool scaleFits (float scale, juce::Rectangle<int> area, juce::BorderSize<int> frame)
{
    const auto size = windowSizeFor (scale);
    return size.x + frame.getLeftAndRight() <= area.getWidth() && size.y + frame.getTopAndBottom() <= area.getHeight();
}

float fittingScale (float wanted, juce::Rectangle<int> area, juce::BorderSize<int> frame)
{
    auto scale = juce::jlimit (minScale, maxScale, wanted);

    if (scaleFits (scale, area, frame))
        return scale;

    const auto across = (float) (area.getWidth() - frame.getLeftAndRight()) / 1000.0f;
    const auto down = (float) (area.getHeight() - frame.getTopAndBottom()) / 864.0f;
    // With 1200 by 648 pixels left inside the frame and 1.0 wanted, across is 1.2 and down 0.75,
    // so the smallest, 0.75, goes on.
    scale = std::max (minScale, std::min ({ scale, across, down }));

    // Each side is rounded to whole pixels: step down past a rounding that spills over.
    while (scale > minScale && ! scaleFits (scale, area, frame))
        scale = std::max (minScale, scale - 0.0005f);

    return scale;
}

juce::Rectangle<int> keptOnArea (juce::Rectangle<int> window, juce::Rectangle<int> area)
{
    // The outer max wins: a window 1200 wide in an area from 0 to 1000 gives -200, then 0, so the
    // left edge stays in view.
    const int x = std::max (area.getX(), std::min (window.getX(), area.getRight() - window.getWidth()));
    const int y = std::max (area.getY(), std::min (window.getY(), area.getBottom() - window.getHeight()));
    return window.withPosition (x, y);
}

float largestResizeScale (const WindowPlace& place, bool top, bool left, bool bottom, bool right)
{
    auto room = place.area;

    // The edge that stays put bounds the room: with the window's left at 400, an area from 0 to
    // 1920 leaves 1520 across.
    if (right && ! left)
        room.setLeft (place.window.getX());
    else if (left && ! right)
        room.setRight (place.window.getRight());

    if (bottom && ! top)
        room.setTop (place.window.getY());
    else if (top && ! bottom)
        room.setBottom (place.window.getBottom());

    return fittingScale (maxScale, room, place.frame);
}
}
