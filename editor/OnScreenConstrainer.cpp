/*
 * Applies the ordinary limits and aspect to a resize, then cuts the result down to the largest
 * size that fits the screen from the edges being dragged.
 */
#include "editor/OnScreenConstrainer.h"

#include "editor/EditorSettings.h"

namespace vesk::tolvane::editor
{
void OnScreenConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                       const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                                       bool isStretchingBottom, bool isStretchingRight)
{
    // Runs first, so that the screen check judges the size the limits and aspect have already
    // settled.
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                                   isStretchingBottom, isStretchingRight);

    const auto place = placeNow != nullptr ? placeNow() : std::nullopt;

    if (! place.has_value())
        return;

    // The sizes the view menu offers are made the same way: the aspect holds.
    const auto largest = windowSizeFor (largestResizeScale (*place, isStretchingTop, isStretchingLeft,
                                                            isStretchingBottom, isStretchingRight));

    if (bounds.getWidth() <= largest.x && bounds.getHeight() <= largest.y)
        return;

    // The edges that are not being moved stay where they were.
    auto kept = bounds.withSize (largest.x, largest.y);

    // A drag of the left edge must hold the right one: with right at 1000 and a largest width of
    // 800, x becomes 200. Right and bottom drags need no shift, since withSize keeps the position.
    if (isStretchingLeft && ! isStretchingRight)
        kept.setX (bounds.getRight() - largest.x);

    if (isStretchingTop && ! isStretchingBottom)
        kept.setY (bounds.getBottom() - largest.y);

    bounds = kept;
}
}
