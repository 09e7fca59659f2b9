// The thread view's drawing, layer by layer from the sky down to the texts.
#include "ui/ThreadView.h"

#include "engine/params/ParamIndex.h"
#include "processor/VeskTolvaneProcessor.h"
#include "ui/Legible.h"
#include "ui/LookAndFeel.h"
#include "ui/Skin.h"
#include "ui/ThreadViewNoise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <span>
#include <utility>

namespace vesk::tolvane::ui
{
namespace
{
// Points run from j = 0 to 199 and are divided by 199, so the first and last strand points land
// exactly on the two ends.
constexpr int strandPoints = 200;
constexpr int frostNeedles = 90;

const Palette& threadPalette()
{
    return getPalette (currentSkin());
}

float clamp01 (float value) noexcept
{
    // The comparison is false for NaN, so NaN comes out as 0 and never reaches a colour or a size.
    return value > 0.0f ? std::min (value, 1.0f) : 0.0f;
}

juce::Colour faint (const Palette& p)
{
    return legible::reach (p.dim.interpolatedWith (p.panel, 0.35f), p.panel, 3.0f);
}

juce::Colour secondary (const Palette& p)
{
    return legible::reach (p.dim, p.panel, 5.0f);
}
}

int ThreadView::currentRow() const noexcept
{
    // Checked before the cast, since converting NaN or infinity to int is undefined. A thread of
    // 1.5 rounds away from zero to row 2.
    const float thread = std::isfinite (display.thread) ? display.thread : 0.0f;
    return juce::jlimit (0, ThreadViewGeometry::numRows - 1, (int) std::round (thread));
}

// Brings the kept pictures up to date first, then paints the clip in two passes that share no
// pixel: the drops' bands, then the rest. Both passes use the same motes and the same fallen
// pieces, so a mote on the border between them is drawn at one place.
void ThreadView::paint (juce::Graphics& g)
{
    const auto geo = geometry();
    const auto motes = motesNow (geo);

    // The ground picture holds nothing of the lanes and is kept here; only the two pictures with
    // lanes in them go stale.
    if (auto lanes = lanesNow(); ! (lanes == layerLanes))
    {
        layerLanes = std::move (lanes);
        lanesLayer.invalidate();
        groundAndLanesLayer.invalidate();
    }

    // The lanes picture is left out because a Lanes carries its own skin member, compared above.
    // groundSkin starts at -1.
    if (const int skin = (int) currentSkin(); skin != groundSkin)
    {
        groundSkin = skin;
        groundLayer.invalidate();
        groundAndLanesLayer.invalidate();
    }

    // The drops' bands together, each drop drawn once, then what else the
    // clip holds (the motes' pieces, as a rule) with the bands left out.
    const auto drops = std::exchange (unpaintedDrops, {});
    // Must be worked out while paintedFall still holds the fall of the previous paint.
    const auto fell = fallenMotes (geo);
    const auto place = PaintLayer::placeOf (g, *this);

    // The bounds are a cheap first test. They can meet the clip where none of the bands does, so
    // the narrowed clip is tested again before painting.
    if (! drops.isEmpty() && g.clipRegionIntersects (drops.getBounds()))
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (drops);
        if (! g.isClipEmpty())
            paintAll (g, geo, place, motes, fell, false);
    }

    {
        // With no drops waiting nothing is cut out here, and this pass alone paints the whole
        // clip, as in a full repaint.
        const juce::Graphics::ScopedSaveState saved (g);
        for (const auto& piece : drops)
            g.excludeClipRegion (piece);

        if (! g.isClipEmpty())
            paintAll (g, geo, place, motes, fell, true);
    }

    // Set last: paintAll reads the old value to find the pixels the motes left.
    paintedFall = fallNow();
}

// Splits the clip into the rim, painted directly, and the inside, copied from the kept pictures.
// On top of both go the size bracket, the drops and the texts, which are in no picture and so are
// drawn afresh each time. paintedFall must still be the previous paint's fall, because the pieces
// worked out for the motes here have to match `fell`.
void ThreadView::paintAll (juce::Graphics& g, const ThreadViewGeometry& geo, const PaintLayer::Place& place,
                           const Motes& motes, const juce::RectangleList<int>& fell, bool mayBeMotesAlone)
{
    const auto inner = geo.inner();
    const auto inside = solidInside (geo);

    const auto paintLanesLayer = [this, &g, &geo, &inner, &place]
    {
        lanesLayer.draw (g, place, inner.toNearestInt(), [this, &geo] (juce::Graphics& layer) { paintLanes (layer, geo); });
    };

    // When only the motes fell, the clip is the pixels each left and reaches: each
    // piece is painted on its own, since a copy or a shape cut to many small
    // pieces costs far more than the pixels it shows.
    const bool onlyMotes = mayBeMotesAlone && [&g, &fell]
    {
        // Cuts the fallen pieces out of a temporary copy of the clip. If nothing is left, the clip
        // lies wholly within those pieces and so asks for nothing but motes. The saved state puts
        // the clip back when the probe ends.
        const juce::Graphics::ScopedSaveState probe (g);
        for (const auto& area : fell)
            g.excludeClipRegion (area);
        return g.isClipEmpty();
    }();

    // The rim: the frame and every layer over it, painted as it comes.
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.excludeClipRegion (inside);

        const auto paintRim = [this, &g, &geo, &inner, &motes, &paintLanesLayer]
        {
            // Comes before the clip is narrowed: the outline is 1 px wide and centred on the edge
            // of the inner rectangle, so half of it lies outside that rectangle.
            paintGround (g, geo);

            // The clip stays narrowed when this function returns, so every call needs a saved
            // state around it: the loop below opens one for each piece, and the single call relies
            // on the one of this block.
            g.reduceClipRegion (inner.toNearestInt());
            paintMotes (g, geo, motes);
            paintLanesLayer();
        };

        if (! g.isClipEmpty() && onlyMotes)
        {
            // Pieces that do not overlap: the frame's soft edge is painted over each pixel once.
            juce::RectangleList<int> rim;
            // add cuts away what the list already covers. The pieces in `fell` were gathered
            // without merging and may overlap where two motes are close.
            for (const auto& area : fell)
                rim.add (area);
            rim.subtract (inside);

            for (const auto& piece : rim)
                if (g.clipRegionIntersects (piece))
                {
                    const juce::Graphics::ScopedSaveState held (g);
                    g.reduceClipRegion (piece);
                    paintRim();
                }
        }
        else if (! g.isClipEmpty())
        {
            paintRim();
        }
    }

    // The inside: the ground with the lanes, then each mote between the two anew.
    if (! inside.isEmpty())
    {
        // Everything from here to the end of the block stays within the opaque part, so a copy of
        // a picture replaces what was there and no translucent colour builds up from one paint to
        // the next.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (inside);

        const auto groundAndLanes = [this, &g, &geo, &inside, &place]
        {
            groundAndLanesLayer.draw (g, place, inside, [this, &geo] (juce::Graphics& layer)
                                      {
                                          paintGround (layer, geo);
                                          paintLanes (layer, geo);
                                      });
        };

        // True for a mote that the first stage has finished. When more than motes changed, the
        // array stays false throughout and the last loop handles each mote the clip reaches.
        std::array<bool, numMotes> painted {};

        if (onlyMotes)
        {
            // Where a mote stands now the loop below paints the ground, the motes and the lanes anew: the
            // picture is needed only in the pixels the motes left. A mote whose pixels, old and new, no lane
            // crosses takes them all from one copy of the picture (there the ground alone), the motes over it.
            juce::RectangleList<int> standing;
            for (int k = 0; k < numMotes; ++k)
                standing.addWithoutMerging (motes[(size_t) k].getSmallestIntegerContainer().getIntersection (inside));

            std::array<juce::RectangleList<int>, numMotes> piecesOf;

            for (int k = 0; k < numMotes; ++k)
            {
                auto& pieces = piecesOf[(size_t) k];
                // The rim has already been painted, so the part of a mote that lies there is cut
                // off.
                pieces = moteBetween (geo, k, paintedFall, fallNow());
                pieces.clipTo (inside);

                // all_of is true for an empty list, so a mote with no pixels inside is ruled out
                // first.
                painted[(size_t) k] = ! pieces.isEmpty()
                                      && std::all_of (pieces.begin(), pieces.end(), [this, &place] (const auto& piece)
                                                      { return lanesLayer.clearOver (place, piece); });

                // What remains is only where the mote used to be. The pixels under a mote's
                // present place are drawn by the last loop, or by that mote's own pieces if it is
                // marked as painted, and copying the picture there now would be wasted.
                if (! painted[(size_t) k])
                    pieces.subtract (standing);
            }

            // Narrowing the clip to a piece copies every piece the clip holds, so it is first narrowed to a band
            // of a few motes side by side, which holds little more than their own pieces.
            std::array<int, numMotes> order {};
            // A mote's x depends on its number and the width, never on the fall, so its old and
            // new pieces share one column. Ordering by the left edge therefore puts neighbours
            // into narrow bands; motes without pieces have empty bounds at x 0.
            std::iota (order.begin(), order.end(), 0);
            std::sort (order.begin(), order.end(), [&piecesOf] (int a, int b)
                       { return piecesOf[(size_t) a].getBounds().getX() < piecesOf[(size_t) b].getBounds().getX(); });

            constexpr int motesInBand = 8;

            // With 40 motes and 8 to a band this makes five bands.
            for (int first = 0; first < numMotes; first += motesInBand)
            {
                const auto inBand = std::span<const int> (order).subspan ((size_t) first, (size_t) std::min (motesInBand, numMotes - first));
                juce::Rectangle<int> band;
                // A union with an empty rectangle returns the other one, so neither the empty
                // start nor a mote without pieces stretches the band to the origin.
                for (const int k : inBand)
                    band = band.getUnion (piecesOf[(size_t) k].getBounds());

                if (band.isEmpty() || ! g.clipRegionIntersects (band))
                    continue;

                const juce::Graphics::ScopedSaveState narrowed (g);
                g.reduceClipRegion (band);

                for (const int k : inBand)
                    for (const auto& piece : piecesOf[(size_t) k])
                        if (g.clipRegionIntersects (piece))
                        {
                            const juce::Graphics::ScopedSaveState held (g);
                            g.reduceClipRegion (piece);
                            // For a mote not marked as painted, the copy is the whole job: the
                            // places where motes stand were taken out of its pieces. A marked mote
                            // keeps all its pixels, so motes go over the copy at once.
                            groundAndLanes();

                            if (painted[(size_t) k])
                                paintMotes (g, geo, motes);
                        }
            }
        }
        else
        {
            groundAndLanes();
        }

        // The picture copied above has no motes in it, and they belong beneath the lanes. So each
        // small area is built again from the bottom: ground, motes, lanes. A mote is 1.3 px wide
        // and covers two or three pixels a side: at x 10.8 it ends at 12.1 and touches columns 10
        // to 12.
        for (int k = 0; k < numMotes; ++k)
        {
            const auto area = motes[(size_t) k].getSmallestIntegerContainer().getIntersection (inside);
            if (painted[(size_t) k] || area.isEmpty() || ! g.clipRegionIntersects (area))
                continue;

            const juce::Graphics::ScopedSaveState mote (g);
            g.reduceClipRegion (area);

            // Where no lane reaches, the ground and the lanes together are the ground alone: one copy serves.
            if (lanesLayer.clearOver (place, area))
            {
                groundAndLanes();
                paintMotes (g, geo, motes);
                continue;
            }

            // The opaque ground wipes the lanes already copied here. Without it, the translucent
            // parts of the lanes would be laid down twice and show as a darker or brighter patch
            // around the mote.
            groundLayer.draw (g, place, inside, [this, &geo] (juce::Graphics& layer) { paintGround (layer, geo); });
            paintMotes (g, geo, motes); // a neighbour that reaches into this area too
            paintLanesLayer();
        }
    }

    {
        // These lie above the lanes and cross from the rim to the inside, so they are painted once
        // both are done, held within the frame's rectangle.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (inner.toNearestInt());
        paintSizeBracket (g, geo);
        paintDrops (g, geo);
    }

    paintTexts (g, geo);
}

// A negative `from` means there is no earlier place. Otherwise the result is one piece for a short
// move and two for a long one, such as a mote that wraps from the bottom back to the top; a union
// there would span the full height of the view.
juce::RectangleList<int> ThreadView::moteBetween (const ThreadViewGeometry& geo, int mote, float from, float to) const
{
    // A mote that fell less than its own height covers one piece from the one place to the other.
    juce::RectangleList<int> areas;
    const auto now = moteArea (geo, mote, to);

    if (from < 0.0f)
    {
        areas.addWithoutMerging (now);
        return areas;
    }

    const auto before = moteArea (geo, mote, from);
    // Since x never changes, touching above or below is enough to join. Rows 10 to 12 followed by
    // rows 13 to 15 become one piece of six rows. Both directions are tested because fallNow
    // shrinks while the frost rises, which moves the motes upwards.
    if (before.intersects (now) || before.getBottom() == now.getY() || now.getBottom() == before.getY())
    {
        areas.addWithoutMerging (before.getUnion (now));
    }
    else
    {
        areas.addWithoutMerging (before);
        areas.addWithoutMerging (now);
    }

    return areas;
}

// Pieces of different motes may overlap in the result, as nothing is merged. A caller that must
// touch each pixel once has to separate them, as the rim in paintAll does.
juce::RectangleList<int> ThreadView::motesBetween (const ThreadViewGeometry& geo, float from, float to) const
{
    juce::RectangleList<int> areas;

    for (int k = 0; k < numMotes; ++k)
        for (const auto& area : moteBetween (geo, k, from, to))
            areas.addWithoutMerging (area);

    return areas;
}

// A view of 300 by 200 has an inner rectangle of 296 by 196 at (2, 2), which gives 288 by 188 at
// (6, 6). When the inner rectangle is 8 px or less in either direction the result is empty, and
// paintAll treats the whole view as rim.
juce::Rectangle<int> ThreadView::solidInside (const ThreadViewGeometry& geo)
{
    // The frame's corner is 3 px round and its outline reaches half a pixel in.
    return geo.inner().toNearestInt().reduced (4);
}

// Drawn into both ground pictures and directly onto the rim, so the three agree where they meet.
// It may depend only on the skin and the size: paint discards the ground picture for a new skin
// and for no other state.
void ThreadView::paintGround (juce::Graphics& g, const ThreadViewGeometry& geo) const
{
    const auto& p = threadPalette();
    const auto inner = geo.inner();

    g.setColour (p.sunken);
    g.fillRoundedRectangle (inner, 3.0f);
    g.setColour (p.outline);
    g.drawRoundedRectangle (inner, 3.0f, 1.0f);

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (inner.toNearestInt());
    paintSky (g, geo);
}

// The result is kept as a picture until lanesNow differs from the last one. Whatever is drawn from
// here on must therefore be reflected in Lanes, or a change to it stays unseen until some other
// member changes. The sun goes first, behind the threads.
void ThreadView::paintLanes (juce::Graphics& g, const ThreadViewGeometry& geo) const
{
    paintSun (g);
    paintSprayAndPlayhead (g, geo);
    paintPosts (g, geo);

    // In live mode yAt ignores the row, so five passes would draw the same curve on top of itself.
    if (geo.live)
        paintThread (g, geo, 0);
    else
        for (int i = 0; i < ThreadViewGeometry::numRows; ++i)
            paintThread (g, geo, i);

    if (geo.live)
        paintLiveEnds (g, geo);
}

void ThreadView::paintSky (juce::Graphics& g, const ThreadViewGeometry& geo) const
{
    const auto& p = threadPalette();
    // The tint grows from nothing at the top to 18 of 255, about 7 percent, at the bottom.
    g.setGradientFill ({ p.sunken.withAlpha ((juce::uint8) 0), 0.0f, 2.0f,
                         p.lightAccent.withAlpha ((juce::uint8) 0x12), 0.0f, 2.0f + geo.innerH, false });
    g.fillRect (geo.inner());
}

// Depends on nothing but the mote's number, the size and the fall, so asking for an earlier fall
// gives back the exact place painted then. That is how the pixels to restore are found without
// storing any positions.
juce::Rectangle<float> ThreadView::moteBounds (const ThreadViewGeometry& geo, int mote, float fall) const
{
    // The unsigned arithmetic wraps by definition. Each property adds a different offset to this
    // seed, so place, speed and opacity vary independently.
    const std::uint32_t s = 0x27D4EB2Fu + (std::uint32_t) mote * 0x165667B1u;
    const float x = 2.0f + geo.innerW * threadViewNoise (s);
    const float speed = 2.0f + 4.0f * threadViewNoise (s + 0x4FA9D65Eu); // px per second
    // The remainder sends a mote that passes the bottom back to the top. With a height of 196, a
    // start of 190, a speed of 4 and a fall of 3, 202 becomes 6 and y is 8.
    const float y = 2.0f + std::fmod (geo.innerH * threadViewNoise (s + 0x27D4EB2Fu) + speed * fall, geo.innerH);

    // A height of 0 makes the remainder NaN; the empty rectangle then tells paintMote to skip this
    // mote.
    if (! std::isfinite (y))
        return {};

    return { x, y, 1.3f, 1.3f };
}

ThreadView::Motes ThreadView::motesNow (const ThreadViewGeometry& geo) const
{
    Motes motes;
    for (int k = 0; k < numMotes; ++k)
        motes[(size_t) k] = moteBounds (geo, k);
    return motes;
}

void ThreadView::paintMote (juce::Graphics& g, juce::Rectangle<float> bounds, int mote) const
{
    if (bounds.isEmpty() || ! g.clipRegionIntersects (bounds.getSmallestIntegerContainer()))
        return;

    const std::uint32_t s = 0x27D4EB2Fu + (std::uint32_t) mote * 0x165667B1u;
    // Between 0.08 and 0.18, fixed for each mote, so a mote does not flicker as it falls.
    g.setColour (threadPalette().text.withAlpha (0.08f + 0.1f * threadViewNoise (s + 0x777EC18Du)));
    g.fillEllipse (bounds);
}

void ThreadView::paintMotes (juce::Graphics& g, const ThreadViewGeometry& geo, const Motes& motes) const
{
    if (! (geo.innerH > 0.0f))
        return;

    // Painted piece by piece, the clip is small: most motes are outside its bounds.
    const auto reach = g.getClipBounds();

    for (int k = 0; k < numMotes; ++k)
        if (motes[(size_t) k].getSmallestIntegerContainer().intersects (reach))
            paintMote (g, motes[(size_t) k], k);
}

// With COLOR off only a thin ring is drawn. With it on, the glow goes down first, then the core,
// the scan lines and the ring, so that the lines darken the core but leave its edge clear.
void ThreadView::paintSun (juce::Graphics& g) const
{
    const auto& p = threadPalette();
    const auto centre = sunCentre();
    const auto core = juce::Rectangle<float> (26.0f, 26.0f).withCentre (centre);

    if (! (rawValue (param::colorOn) > 0.5f))
    {
        g.setColour (p.lightAccent.withAlpha (hoverZone == sunZone ? 0.6f : 0.3f));
        g.drawEllipse (core, 1.0f);
        return;
    }

    const float drive = clamp01 (heardValue (param::drive));
    const float resonance = clamp01 (heardValue (param::resonance));
    const float bits = clamp01 (heardValue (param::bits));
    const auto colour = p.lightAccent.interpolatedWith (p.lightAccentDeep, drive * 0.7f);

    // The glow's radius in multiples of the core's 13 px: 39 px without resonance, 104 px at full
    // resonance.
    const float glow = (3.0f + 5.0f * resonance) * 13.0f;
    g.setGradientFill (juce::ColourGradient (colour.withAlpha ((juce::uint8) 0x59), centre,
                                             colour.withAlpha ((juce::uint8) 0), centre.translated (glow, 0.0f), true));
    g.fillEllipse (juce::Rectangle<float> (2.0f * glow, 2.0f * glow).withCentre (centre));

    g.setColour (colour.withAlpha ((juce::uint8) 0xD9));
    g.fillEllipse (core);

    // BITS shows as scan lines across the core: coarser reduction, wider gaps.
    if (bits > 0.02f)
    {
        // At bits 0.5 the gap is about 7.4 px and four lines cross the core; at 1 it is 26 px and
        // one line is left at the top. The lower limit keeps the step above zero, which the loop
        // needs in order to end.
        const float step = 2.0f * std::max (26.0f / (2.0f + 10.0f * (1.0f - bits)), 1.5f);
        g.setColour (p.sunken.withAlpha ((juce::uint8) 0x99));

        for (float y = centre.y - 13.0f; y < centre.y + 13.0f; y += step)
            g.fillRect (centre.x - 13.0f, y, 26.0f, 0.8f);
    }

    g.setColour (p.lightAccent.withAlpha (0.9f));
    g.drawEllipse (core, 1.0f);
}

void ThreadView::paintSprayAndPlayhead (juce::Graphics& g, const ThreadViewGeometry& geo) const
{
    const auto& p = threadPalette();
    const float lw = geo.laneWidth;
    const float px = geo.xAt (display.position);
    // A full spray reaches half a thread to either side, so the band is then exactly one thread
    // long.
    const float half = clamp01 (heardValue (param::spray)) * 0.5f * lw;
    const float bottom = 2.0f + geo.innerH;

    // The band wraps around the thread's ends as the drops do.
    g.setColour (p.rollAccent.withAlpha (hoverZone == windZone ? 0.09f : 0.05f));
    // With a thread 200 px long, a playhead at 0.95 and a half width of 20, the band runs from 190
    // to 230. Its copy one length to the left runs from -10 to 30, so the 10 px past the right end
    // show again at the left. The copies at most touch, as half the band never exceeds half the
    // thread, and the tint stays even.
    for (const float shift : { -lw, 0.0f, lw })
        g.fillRect (juce::Rectangle<float> (px - half + shift, 2.0f, 2.0f * half, geo.innerH));

    g.setColour (p.rollAccent.withAlpha ((juce::uint8) 0x40));
    // Dotted edges, 2 px in every 6, drawn for the unshifted band only.
    for (const float edge : { px - half, px + half })
        for (float y = 6.0f; y < bottom; y += 6.0f)
            g.fillRect (edge - 0.4f, y, 0.8f, 2.0f);

    const float yp = geo.yAt (currentRow(), display.position);

    // The fade needs some height to run over; a NaN height fails this test too.
    if (yp > 2.0f)
    {
        g.setGradientFill ({ p.rollAccent.withAlpha ((juce::uint8) 0), 0.0f, 2.0f,
                             p.rollAccent.withAlpha ((juce::uint8) 0x73), 0.0f, yp, false });
        g.fillRect (juce::Rectangle<float> (px - 1.0f, 2.0f, 2.0f, yp - 2.0f));
    }
}

void ThreadView::paintPosts (juce::Graphics& g, const ThreadViewGeometry& geo) const
{
    const auto& p = threadPalette();
    const float top = geo.yAt (0, 0.0f) - 8.0f;
    const float bottom = geo.h - 20.0f;

    g.setColour (p.dim.withAlpha ((juce::uint8) 0x99));
    for (const float x : { geo.xAt (0.0f), geo.xAt (1.0f) })
        g.drawLine (x, top, x, bottom, 1.2f);
}

void ThreadView::paintThread (juce::Graphics& g, const ThreadViewGeometry& geo, int row) const
{
    const auto& p = threadPalette();
    // Fades with the distance to THREAD over one row. At 1.25, row 1 gets 0.75 and an emphasis of
    // 0.83, row 2 gets 0.25 and 0.49, and rows further away stay at the base of 0.32.
    const float closeness = geo.live ? 1.0f : clamp01 (1.0f - std::abs ((float) row - display.thread));
    const float emphasis = geo.live ? 1.0f : 0.32f + 0.68f * closeness;
    // paintStrands reads the row's sample without a test of its own outside live mode, so it may
    // be called only when this holds.
    const bool loaded = geo.live || samples[(size_t) row] != nullptr;

    if (loaded)
    {
        paintStrands (g, geo, row, emphasis);

        if (frost > 0.01f)
            paintFrost (g, geo, row, emphasis);
    }
    else
    {
        juce::Path curve;
        for (int j = 0; j < strandPoints; j += 4)
        {
            const float at = (float) j / (float) (strandPoints - 1);
            const juce::Point<float> point (geo.xAt (at), geo.yAt (row, at));

            if (j == 0)
                curve.startNewSubPath (point);
            else
                curve.lineTo (point);
        }

        const float dashes[] = { 3.0f, 4.0f };
        juce::Path dashed;
        // The dashed stroke comes back as an outline, which is why it is filled below and not
        // stroked.
        juce::PathStrokeType (0.7f).createDashedStroke (dashed, curve, dashes, 2);

        const auto base = p.text.interpolatedWith (juce::Colours::white, frost * 0.4f);
        g.setColour (base.withAlpha (0.18f + 0.2f * closeness));
        g.fillPath (dashed);
    }

    if (geo.live)
        return;

    paintLabel (g, geo, row, closeness);

    // The level bar at the right end of the row.
    const auto bar = geo.levelBar (row);
    g.setColour (p.track);
    g.fillRoundedRectangle (bar, 1.5f);

    // Relies on the level parameters following one another in row order from thread1Level.
    const float level = clamp01 (heardValue (param::thread1Level + row));
    // Moves only the top edge, so the bar fills from the bottom: a level of 0.5 is 9 px of the 18.
    const auto fill = bar.withTop (bar.getBottom() - 18.0f * level);
    g.setColour ((loaded ? p.rollAccent : p.dim).withAlpha ((juce::uint8) (hoverZone == levelZone ? 0xF2 : 0xB2)));
    g.fillRoundedRectangle (fill, 1.5f);
}

// Reads the loudness along the thread once, then draws five strands that share it. Outside live
// mode the row must have a sample.
void ThreadView::paintStrands (juce::Graphics& g, const ThreadViewGeometry& geo, int row, float emphasis) const
{
    const auto& p = threadPalette();
    const auto base = p.text.interpolatedWith (juce::Colours::white, frost * 0.4f);
    // In live mode the single row has the band to itself, and this unit makes its swing 3.3 times
    // as tall as that of one of five rows.
    const float unit = geo.live ? geo.lanes / 1.5f : geo.laneH;
    const auto* sample = geo.live ? nullptr : samples[(size_t) row].get();

    // The live ring is drawn from its oldest bin, so the newest input is at the right.
    const int liveStart = std::isfinite (display.liveHead)
                              ? (int) (juce::jlimit (-4.0f, 4.0f, display.liveHead) * (float) Engine::overviewBins)
                              : 0;

    std::array<float, strandPoints> amplitude {};
    for (int j = 0; j < strandPoints; ++j)
    {
        const float at = (float) j / (float) (strandPoints - 1);
        const int bin = (int) (at * 511.0f);

        if (geo.live)
        {
            // The remainder of a negative number is negative in C++. A sum of -7 stays -7 after
            // the first remainder; adding the bin count turns it into an index counted from the
            // end, and the second remainder brings the sums that were not negative back into
            // range.
            const int index = ((liveStart + bin) % Engine::overviewBins + Engine::overviewBins) % Engine::overviewBins;
            amplitude[(size_t) j] = clamp01 (display.liveOverview[(size_t) index] * 1.6f);
        }
        else
        {
            amplitude[(size_t) j] = sample->overview[(size_t) juce::jlimit (0, Sample::overviewBins - 1, bin)];
        }
    }

    // The strands' spacing is multiplied by the loudness, so in silence the five lie on one line
    // and louder passages open them up. With a unit of 30 and an amplitude of 1, the outer two
    // stand 9 px from the curve, and the sine moves them by up to about 3 px more.
    for (int k = 0; k < 5; ++k)
    {
        juce::Path strand;

        for (int j = 0; j < strandPoints; ++j)
        {
            const float at = (float) j / (float) (strandPoints - 1);
            // One value that is not finite would spoil the whole path, so it is drawn as silence.
            const float a = std::isfinite (amplitude[(size_t) j]) ? amplitude[(size_t) j] : 0.0f;
            const float y = geo.yAt (row, at)
                          + 0.3f * unit * a * (0.35f * a * std::sin (37.0f * at + 1.7f * (float) k + (float) row)
                                               + 0.5f * (float) (k - 2));

            if (j == 0)
                strand.startNewSubPath (geo.xAt (at), y);
            else
                strand.lineTo (geo.xAt (at), y);
        }

        const bool middle = k == 2;
        // The middle strand has 0.85, its neighbours 0.30 and the outer two 0.38, before the
        // emphasis.
        const float alpha = (middle ? 0.85f : 0.22f + 0.08f * (float) std::abs (k - 2)) * emphasis;
        g.setColour (base.withAlpha (alpha));
        g.strokePath (strand, juce::PathStrokeType (middle ? 1.1f : 0.6f));
    }
}

// Needles grow out of the thread's resting curve, not out of the moving strands, and lengthen and
// brighten together as the frost rises. At full frost they are 3 to 11 px long.
void ThreadView::paintFrost (juce::Graphics& g, const ThreadViewGeometry& geo, int row, float emphasis) const
{
    g.setColour (juce::Colours::white.withAlpha (clamp01 (emphasis * frost * 0.8f)));
    const auto i = (std::uint32_t) row;

    for (std::uint32_t m = 0; m < (std::uint32_t) frostNeedles; ++m)
    {
        const float at = (float) m / (float) (frostNeedles - 1);
        const std::uint32_t a = 0x667C44A7u + i * 0x76BD4A11u + m * 0x165667B1u;
        const std::uint32_t b = 0x8E512FD6u - i * 0x4B897191u + m * 0x165667B1u;
        const float length = (3.0f + 8.0f * threadViewNoise (a)) * frost;
        // Even needles point up and odd ones down, since y grows downwards. Each is tilted by up
        // to 72 degrees either way, which is short of lying flat along the thread's horizontal.
        const float angle = ((m % 2 == 0) ? -juce::MathConstants<float>::halfPi : juce::MathConstants<float>::halfPi)
                          + (threadViewNoise (b) - 0.5f) * 0.8f * juce::MathConstants<float>::pi;
        const float x = geo.xAt (at);
        const float y = geo.yAt (row, at);
        g.drawLine (x, y, x + length * std::cos (angle), y + length * std::sin (angle), 0.6f);
    }
}

// The order of the tests decides the colour: recording outranks a missing file, which outranks an
// empty row under the pointer. Only a loaded row can take the accent of the current thread.
void ThreadView::paintLabel (juce::Graphics& g, const ThreadViewGeometry& geo, int row, float closeness) const
{
    const auto& p = threadPalette();
    const bool empty = samples[(size_t) row] == nullptr;
    const bool recording = processor->recordSlot == row
                        && (display.recordState == Engine::recordArmed || display.recordState == Engine::recordRunning);
    // A remembered missing name counts only while the row has no sample; once one is loaded the
    // row is coloured as loaded.
    const bool missing = empty && processor->missingFiles[(size_t) row].isNotEmpty();

    juce::Colour colour;
    if (recording)
        colour = p.lightAccentDeep;
    else if (missing)
        colour = p.lightAccentDeep.withAlpha ((juce::uint8) 0xE6);
    else if (empty && hoverZone == nameZone)
        colour = secondary (p);
    else if (empty)
        colour = faint (p);
    else if (closeness > 0.5f)
        colour = p.rollAccent;
    else
        colour = secondary (p);

    g.setColour (colour);
    legible::draw (g, nameLine (geo, row));
}

void ThreadView::paintLiveEnds (juce::Graphics& g, const ThreadViewGeometry& geo) const
{
    const auto& p = threadPalette();
    const float top = geo.yAt (0, 0.0f) - 22.0f;

    g.setColour (p.rollAccent.withAlpha ((juce::uint8) 0xCC));
    g.setFont (LookAndFeel::data (8.5f));
    // Follows the eased frost, so the word changes half way through the easing and not at the
    // moment of freezing.
    g.drawText (frost > 0.5f ? "HELD" : "NOW", juce::Rectangle<float> (geo.w - 60.0f, top, 36.0f, 10.0f),
                juce::Justification::centredRight, true);
    g.drawText ("8 S AGO", juce::Rectangle<float> (24.0f, top, 50.0f, 10.0f), juce::Justification::centredLeft, true);
}

// Starts at the playhead and extends to the right without wrapping. A size of 0.25 on a 400 px
// thread gives 100 px; the width stops at one thread length and never falls below 2 px, so a tiny
// size still shows.
void ThreadView::paintSizeBracket (juce::Graphics& g, const ThreadViewGeometry& geo) const
{
    const auto& p = threadPalette();
    const float lw = geo.laneWidth;
    const float sx = geo.xAt (display.position);
    const float width = std::max (std::min (display.size * lw, lw), 2.0f);
    const float yb = geo.yAt (currentRow(), display.position) - 9.0f;

    // Three hairlines, each a path the renderer cuts to the clip: skipped when
    // nothing of theirs is repainted.
    const auto reach = juce::Rectangle<float>::leftTopRightBottom (sx, yb - 3.0f, sx + width, yb + 3.0f).expanded (2.0f);
    // The finite test comes first because the next step converts the rectangle to whole pixels.
    if (! (std::isfinite (width) && std::isfinite (reach.getX()) && std::isfinite (reach.getY()))
        || ! g.clipRegionIntersects (reach.getSmallestIntegerContainer()))
        return;

    // Each is cut to the clip's pieces within its own reach only.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (reach.getSmallestIntegerContainer());
    g.setColour (p.rollAccent.withAlpha ((juce::uint8) (hoverZone == threadsZone ? 0xF2 : 0x99)));
    g.drawLine (sx, yb, sx + width, yb, 1.0f);
    g.drawLine (sx, yb - 3.0f, sx, yb + 3.0f, 1.0f);
    g.drawLine (sx + width, yb - 3.0f, sx + width, yb + 3.0f, 1.0f);
}

void ThreadView::paintDrops (juce::Graphics& g, const ThreadViewGeometry& geo) const
{
    const auto& p = threadPalette();
    const auto colour = p.rollAccent.interpolatedWith (juce::Colours::white, frost * 0.6f);
    const float rowShare = geo.lanes / 5.0f;
    // Keeps the loop within the dots array whatever count the snapshot carries.
    const int count = juce::jlimit (0, Engine::maxDots, display.numDots);

    for (int n = 0; n < count; ++n)
    {
        const auto& dot = display.dots[(size_t) n];

        // Level is not tested here because clamp01 below already turns NaN into 0.
        if (! (std::isfinite (dot.position) && std::isfinite (dot.pitch) && std::isfinite (dot.span)))
            continue;

        // The clip is cut to this area, and the same area decides what is repainted. Any change to
        // the stem, tail, radius or height below must be made in dropArea too, or parts of the
        // drop are cut off or left behind.
        const auto area = dropArea (dot, geo);
        if (! g.clipRegionIntersects (area))
            continue;

        // The renderer makes each shape an edge table as tall as the clip's
        // bounds, which reach over every band of drops: cut to the drop's own
        // pixels, each shape is made only as tall as the drop.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (area);

        const float x = geo.xAt (dot.position);
        const float yt = geo.yAt (juce::jlimit (0, ThreadViewGeometry::numRows - 1, dot.thread), dot.position);
        const float lv = clamp01 (dot.level);
        // Higher drops hang higher.
        const float yd = yt + 6.0f + std::clamp (-0.03f * dot.pitch * rowShare, -0.45f * rowShare, 0.55f * rowShare);
        // The square root makes the drop's area, more than its width, follow the level. The radius
        // runs from 1.8 px in silence to 7.3 px; a span of 0.01 at level 0.25 gives about 3.6 px.
        const float r = std::clamp (25.0f * dot.span + 0.4f, 0.4f, 1.0f) * std::sqrt (lv) * 5.5f + 1.8f;

        // A stem ties the drop to its thread once they are clearly apart. With a row share of 30,
        // a pitch of -12 puts the drop 16.8 px below and it gets one; a pitch of 12 puts it 4.8 px
        // above and it does not.
        if (std::abs (yd - yt) > 8.0f)
        {
            g.setColour (p.text.withAlpha (0.04f + 0.12f * lv));
            g.drawLine (x, yt, x, yd - r, 0.5f);
        }

        // Grows with the span up to 22 px and trails on the left, or on the right for a reversed
        // drop.
        const float tail = std::clamp (dot.span * geo.laneWidth * 0.5f, 0.0f, 22.0f);
        g.setColour (colour.withAlpha (0.18f * lv));
        g.drawLine (x, yd, dot.reversed ? x + tail : x - tail, yd, 0.8f);

        g.setColour (colour.withAlpha (0.25f + 0.6f * lv));
        g.fillEllipse (juce::Rectangle<float> (2.0f * r, 2.3f * r).withCentre ({ x, yd }));

        g.setColour (juce::Colours::white.withAlpha (0.5f * lv));
        g.fillEllipse (juce::Rectangle<float> (0.6f * r, 0.6f * r).withCentre ({ x - 0.35f * r, yd - 0.4f * r }));
    }
}

// The threads' names are not drawn here: they belong to the lanes picture, through paintLabel. The
// three lines here go through keptTexts, which is mutable so that this const method can update it.
void ThreadView::paintTexts (juce::Graphics& g, const ThreadViewGeometry& geo) const
{
    const auto& p = threadPalette();

    // Most repaints (falling motes, drops) reach none of these lines: a line's
    // words and colour are only worked out where the clip reaches its box.
    const auto reached = [&g] (juce::Rectangle<float> box)
    { return g.clipRegionIntersects (box.getSmallestIntegerContainer().expanded (2)); };

    if (readout != nullptr && reached (readoutBox (geo)))
    {
        g.setColour (secondary (p));
        legible::draw (g, readoutLine (geo), keptTexts);
    }

    if (reached (hintBox (geo)))
    {
        g.setColour (hoverZone >= threadsZone && hoverZone <= levelZone ? secondary (p) : faint (p));
        legible::draw (g, hintLine (geo), keptTexts);
    }

    // textLines repeats this condition, and the two must change together so that it reports just
    // the lines on show.
    if (! display.hasSource && ! geo.live && reached (emptyBox (geo)))
    {
        g.setColour (p.lightAccentDeep);
        legible::draw (g, emptyLine (geo), keptTexts);
    }

    const float innerW = geo.innerW;
    const float innerH = geo.innerH;

    if (dragOver)
    {
        g.setColour (p.rollAccent.withAlpha ((juce::uint8) 0xCC));
        // Lies 2 px inside the frame on every side. The width and height are held at 0 so that a
        // tiny view does not ask for a negative size.
        g.drawRoundedRectangle (juce::Rectangle<float> (4.0f, 4.0f, std::max (innerW - 4.0f, 0.0f),
                                                        std::max (innerH - 4.0f, 0.0f)),
                                4.0f, 1.5f);
    }
}
}

namespace vesk::tolvane::ui
{
// Used by both paintLabel and textLines, so the line that is reported has the same words, font and
// box as the one drawn.
legible::Line ThreadView::nameLine (const ThreadViewGeometry& geo, int row) const
{
    return { { labelText (row) }, LookAndFeel::data (9.0f), geo.nameRow (row), juce::Justification::centredLeft };
}

juce::Rectangle<float> ThreadView::readoutBox (const ThreadViewGeometry& geo)
{
    // The height shrinks with the view, from 12 px down to 0, so the box does not run past the
    // bottom of a very low view.
    return { 12.0f, 8.0f, std::max (geo.innerW - 100.0f, 0.0f), std::min (std::max (geo.innerH - 12.0f, 0.0f), 12.0f) };
}

juce::Rectangle<float> ThreadView::hintBox (const ThreadViewGeometry& geo)
{
    return { 12.0f, geo.innerH - 16.0f, std::max (geo.innerW - 20.0f, 0.0f), 12.0f };
}

juce::Rectangle<float> ThreadView::emptyBox (const ThreadViewGeometry& geo)
{
    return { 2.0f, geo.laneTop + geo.lanes - 18.0f, geo.innerW, 18.0f };
}

legible::Line ThreadView::readoutLine (const ThreadViewGeometry& geo) const
{
    // Asks the owner's function for the text on each call, so the result is as current as the call
    // itself. Without that function the text is empty.
    return { legible::withoutLastPieces (readout != nullptr ? readout() : juce::String(), "     "),
             LookAndFeel::data (9.5f), readoutBox (geo), juce::Justification::centredLeft };
}

legible::Line ThreadView::hintLine (const ThreadViewGeometry& geo) const
{
    juce::StringArray forms;

    // The same range picks the brighter colour in paintTexts; outside it the general call to drop
    // a file stands in the box.
    if (hoverZone >= threadsZone && hoverZone <= levelZone)
    {
        // Shorter, the hint first loses the zone's name (what the pointer is
        // already over), then its last pieces.
        const juce::String dot (juce::CharPointer_UTF8 ("  \xc2\xb7  "));
        const auto hint = hintOf (hoverZone);
        forms.add (hint);
        // A hint of three pieces A, B and C is offered whole first, then as B and C, then as B
        // alone. Without a separator the search for what follows it would return an empty string
        // and add a blank form, hence the test.
        if (hint.contains (dot))
            forms.addArray (legible::withoutLastPieces (hint.fromFirstOccurrenceOf (dot, false, false), dot));
    }
    else
    {
        forms.add ("DROP A SOUND FILE ON A THREAD: IT FILLS IT");
    }

    return { forms, LookAndFeel::data (9.5f), hintBox (geo), juce::Justification::centredLeft };
}

legible::Line ThreadView::emptyLine (const ThreadViewGeometry& geo) const
{
    return { legible::withoutLastPieces ("NO THREAD YET  |  DROP A SOUND FILE ON A THREAD, OR CLICK A THREAD'S NAME", "  |  "),
             LookAndFeel::font (12.0f), emptyBox (geo), juce::Justification::centred };
}

// Follows the conditions of the painting: the readout only when the owner supplies one, the call
// only in an empty view, and names only outside live mode, where paintThread returns before the
// label.
std::vector<legible::Line> ThreadView::textLines() const
{
    const auto geo = geometry();
    std::vector<legible::Line> lines;

    if (readout != nullptr)
        lines.push_back (readoutLine (geo));

    lines.push_back (hintLine (geo));

    if (! display.hasSource && ! geo.live)
        lines.push_back (emptyLine (geo));

    if (! geo.live)
        for (int row = 0; row < ThreadViewGeometry::numRows; ++row)
            lines.push_back (nameLine (geo, row));

    return lines;
}
}
