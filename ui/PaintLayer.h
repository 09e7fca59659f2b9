// A part of a component's painting that changes rarely, kept as a picture at
// the screen's own pixels: painted once, then only copied until it is dropped
// or the scale, the size or the component's place on the pixel grid changes.
// The picture lies on the same pixel grid as the component's direct painting
// (the same scale and the same fraction of a pixel), so a copy of it shows the
// pixels that painting the same things directly shows.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vesk::tolvane::ui
{
class PaintLayer
{
public:
    // An opaque layer paints every pixel of its area: it is kept without an
    // alpha channel and copied rather than blended.
    explicit PaintLayer (bool opaque = false) noexcept : isOpaque (opaque) {}

    // Paints the layer's contents in the owner's coordinates.
    using Painter = std::function<void (juce::Graphics&)>;

    // Where an owner's painting falls on g's pixels: g's scale and the fraction
    // of a pixel by which the owner's origin lies off g's pixel grid. Working
    // it out walks the owner's parents, so a paint that draws many pieces
    // works it out once and hands it to each.
    struct Place
    {
        float scale = 0.0f;
        juce::Point<float> phase;
    };

    static Place placeOf (juce::Graphics& g, const juce::Component& owner);

    // Copies the picture of `area` (the owner's coordinates) into g, painting
    // it first with `painter` when there is none yet for this scale and place.
    // What the picture holds outside `area` is never shown.
    void draw (juce::Graphics& g, const juce::Component& owner, juce::Rectangle<int> area, const Painter& painter)
    {
        draw (g, placeOf (g, owner), area, painter);
    }

    void draw (juce::Graphics& g, const Place& place, juce::Rectangle<int> area, const Painter& painter);

    // Whether the picture, as it would be drawn into g now, is fully transparent
    // over `area` (the owner's coordinates): a copy of it there would change
    // nothing. False whenever that is not known (no picture yet for this scale
    // and place, an opaque layer, an area outside the picture).
    bool clearOver (juce::Graphics& g, const juce::Component& owner, juce::Rectangle<int> area) const
    {
        return clearOver (placeOf (g, owner), area);
    }

    bool clearOver (const Place& place, juce::Rectangle<int> area) const;

    // The next draw paints the picture anew.
    void invalidate() noexcept { picture = {}; }

    bool isValid() const noexcept { return picture.isValid(); }

    // How many times the picture has been painted.
    int paints() const noexcept { return paintCount; }

private:
    // Copies `part` of the picture (its own pixels) to where it falls in g.
    void copy (juce::Graphics& g, juce::Rectangle<int> part) const;

    bool isOpaque = false;
    juce::Image picture;
    juce::Rectangle<int> pixels; // the picture's place, in pixels from the owner's nearest whole pixel
    juce::Rectangle<int> covered;
    float scale = 0.0f;
    juce::Point<float> phase;    // the owner's origin's fraction of a pixel
    int paintCount = 0;
};
}
