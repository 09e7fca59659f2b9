#include "ui/PaintLayer.h"

#include <cmath>

namespace vesk::tolvane::ui
{
namespace
{
// Where the owner's origin falls on the pixels that g paints, given g's scale.
juce::Point<float> originInPixels (const juce::Component& owner, float scale)
{
    const auto* top = owner.getTopLevelComponent();
    const auto origin = top->getLocalPoint (&owner, juce::Point<float>());
    const float componentScale = juce::Component::getApproximateScaleFactorForComponent (&owner);
    const float outer = componentScale > 0.0f ? scale / componentScale : 1.0f;
    return origin * outer;
}
}

void PaintLayer::draw (juce::Graphics& g, const juce::Component& owner, juce::Rectangle<int> area,
                       const Painter& painter)
{
    if (area.isEmpty() || ! g.clipRegionIntersects (area))
        return;

    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! (s > 0.0f) || ! std::isfinite (s))
    {
        painter (g);
        return;
    }

    const auto origin = originInPixels (owner, s);
    const juce::Point<float> fraction { origin.x - std::floor (origin.x), origin.y - std::floor (origin.y) };

    if (! picture.isValid() || s != scale || fraction != phase || area != covered)
    {
        scale = s;
        phase = fraction;
        covered = area;
        pixels = (area.toFloat() * s + fraction).getSmallestIntegerContainer();

        picture = juce::Image (isOpaque ? juce::Image::RGB : juce::Image::ARGB, std::max (1, pixels.getWidth()), std::max (1, pixels.getHeight()),
                               true, juce::SoftwareImageType());
        juce::Graphics layer (picture);
        layer.addTransform (juce::AffineTransform::scale (s).translated (fraction - pixels.getPosition().toFloat()));
        painter (layer);
        ++paintCount;
    }

    // Only the part of the picture that the clip lets through: the renderer's
    // cost follows the size of the image it is handed, not of what shows.
    const auto visible = area.getIntersection (g.getClipBounds());
    const auto part = ((visible.toFloat() * scale + phase).getSmallestIntegerContainer().expanded (1)
                       - pixels.getPosition())
                          .getIntersection (picture.getBounds());

    if (part.isEmpty())
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area);
    g.setOpacity (1.0f);
    // Whole pixels onto whole pixels: no resampling.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (picture.getClippedImage (part),
                            juce::AffineTransform::translation ((pixels.getPosition() + part.getPosition()).toFloat() - phase)
                                .scaled (1.0f / scale));
}
}
