#include "ui/PaintLayer.h"

#include <cmath>
#include <utility>

namespace vesk::tolvane::ui
{
namespace
{
// The side of the square pieces a picture is copied in, in its own pixels.
constexpr int copyTile = 64;
// The most pixels a piece filled with the picture has (see copy).
constexpr int smallPiece = 256;

// Where the owner's origin falls on the pixels that g paints, given g's scale.
juce::Point<float> originInPixels (const juce::Component& owner, float scale)
{
    const auto* top = owner.getTopLevelComponent();
    const auto origin = top->getLocalPoint (&owner, juce::Point<float>());
    const float componentScale = juce::Component::getApproximateScaleFactorForComponent (&owner);
    const float outer = componentScale > 0.0f ? scale / componentScale : 1.0f;
    return origin * outer;
}

// The fraction of a pixel by which the owner's origin falls off g's pixel grid.
juce::Point<float> phaseInPixels (const juce::Component& owner, float scale)
{
    const auto origin = originInPixels (owner, scale);
    return { origin.x - std::floor (origin.x), origin.y - std::floor (origin.y) };
}
}

void PaintLayer::copy (juce::Graphics& g, juce::Rectangle<int> part) const
{
    // A small piece on g's own pixels (a falling mote's) is filled as a
    // rectangle with the picture as its fill: the renderer cuts a rectangle to
    // the clip and copies the same pixels, where an image drawn is first made
    // an edge table of its own. A large one is drawn, since a fill reads its
    // picture as a repeating pattern, which costs more for every pixel.
    if (scale == 1.0f && phase.isOrigin() && part.getWidth() * part.getHeight() <= smallPiece)
    {
        g.setFillType (juce::FillType (picture, juce::AffineTransform::translation (pixels.getPosition().toFloat())));
        g.fillRect (part + pixels.getPosition());
        return;
    }

    // The piece's pixels fall on whole pixels of g: a copy, no resampling.
    g.drawImageTransformed (picture.getClippedImage (part),
                            juce::AffineTransform::translation ((pixels.getPosition() + part.getPosition()).toFloat() - phase)
                                .scaled (1.0f / scale));
}

PaintLayer::Place PaintLayer::placeOf (juce::Graphics& g, const juce::Component& owner)
{
    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! (s > 0.0f) || ! std::isfinite (s))
        return { s, {} };

    return { s, phaseInPixels (owner, s) };
}

bool PaintLayer::clearOver (const Place& place, juce::Rectangle<int> area) const
{
    if (isOpaque || ! picture.isValid() || area.isEmpty() || ! covered.contains (area) || place.scale != scale)
        return false;

    if (place.phase != phase)
        return false;

    const auto under = (area.toFloat() * scale + phase).getSmallestIntegerContainer() - pixels.getPosition();
    if (! picture.getBounds().contains (under))
        return false;

    auto shared = picture; // the same pixels: the reading takes a handle it may change
    const juce::Image::BitmapData data (shared, under.getX(), under.getY(), under.getWidth(), under.getHeight(),
                                        juce::Image::BitmapData::readOnly);

    // A layer that is not opaque is kept with an alpha channel: its pixels' alpha is read in place.
    jassert (data.pixelFormat == juce::Image::ARGB);

    for (int y = 0; y < data.height; ++y)
    {
        const auto* pixel = data.getLinePointer (y);

        for (int x = 0; x < data.width; ++x, pixel += data.pixelStride)
            if (reinterpret_cast<const juce::PixelARGB*> (pixel)->getAlpha() != 0)
                return false;
    }

    return true;
}

void PaintLayer::draw (juce::Graphics& g, const Place& place, juce::Rectangle<int> area, const Painter& painter)
{
    if (area.isEmpty() || ! g.clipRegionIntersects (area))
        return;

    const float s = place.scale;

    if (! (s > 0.0f) || ! std::isfinite (s))
    {
        painter (g);
        return;
    }

    const auto fraction = place.phase;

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

    // Only what the clip lets through. The renderer cuts a copy to the clip line
    // by line, once for every gap between the clip's pieces: over a clip of many
    // small pieces (falling motes alone), one large copy costs far more than the
    // pixels it shows. So where the clip leaves whole squares of the picture out,
    // it is copied square by square, each meeting only the clip's pieces inside
    // it; the squares are whole pixels of the picture, so they tile g's pixels
    // without a seam at any scale. A clip that reaches every square gets one copy.
    // Where the picture's pixels are g's own (one to one, on the grid) the copy is
    // only what the clip shows, else a pixel more all round.
    const auto visible = area.getIntersection (g.getClipBounds());
    const auto inPixels = (visible.toFloat() * scale + phase).getSmallestIntegerContainer();
    const bool onTheGrid = scale == 1.0f && phase.isOrigin();
    const auto shown = ((onTheGrid ? inPixels : inPixels.expanded (1)) - pixels.getPosition()).getIntersection (picture.getBounds());

    if (shown.isEmpty())
        return;

    const auto squareUnder = [this, &shown] (int x, int y)
    {
        const auto part = juce::Rectangle<int> (x, y, copyTile, copyTile).getIntersection (shown);
        return std::pair { part, (((part + pixels.getPosition()).toFloat() - phase) / scale).getSmallestIntegerContainer() };
    };

    bool everySquare = true;
    for (int y = shown.getY(); y < shown.getBottom() && everySquare; y += copyTile)
        for (int x = shown.getX(); x < shown.getRight() && everySquare; x += copyTile)
            everySquare = g.clipRegionIntersects (squareUnder (x, y).second);

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    if (everySquare)
    {
        copy (g, shown);
        return;
    }

    for (int y = shown.getY(); y < shown.getBottom(); y += copyTile)
        for (int x = shown.getX(); x < shown.getRight(); x += copyTile)
            if (const auto [part, under] = squareUnder (x, y); g.clipRegionIntersects (under))
                copy (g, part);
}
}
