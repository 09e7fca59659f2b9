// Whether the thread view needs painting on one of its owner's ticks: what it
// shows, compared with what the last repaint it asked for showed.
#include "ui/ThreadView.h"

#include "engine/params/ParamIndex.h"
#include "processor/VeskTolvaneProcessor.h"
#include "ui/Skin.h"
#include "ui/ThreadViewNoise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vesk::tolvane::ui
{
namespace
{
// The fastest mote falls 6 px a second; a fall that moves it less than this is
// not worth a repaint (a thousandth of a pixel).
constexpr float fastestMote = 6.0f;
constexpr float leastMoteStep = 0.001f;
// More pieces of drops waiting to be painted than this are painted as one.
constexpr int maxUnpaintedPieces = 16;
}

ThreadView::Lanes ThreadView::lanesNow() const
{
    Lanes lanes;
    lanes.w = (float) getWidth();
    lanes.h = (float) getHeight();
    lanes.skin = (int) currentSkin();
    lanes.live = display.live;
    lanes.hover = hoverZone;
    lanes.position = display.position;
    lanes.thread = display.thread;
    lanes.frost = frost;
    lanes.colorOn = rawValue (param::colorOn);
    lanes.tone = heardValue (param::tone);
    lanes.drive = heardValue (param::drive);
    lanes.resonance = heardValue (param::resonance);
    lanes.bits = heardValue (param::bits);
    lanes.spray = heardValue (param::spray);

    for (int i = 0; i < Engine::numThreads; ++i)
    {
        lanes.levels[(size_t) i] = heardValue (param::thread1Level + i);
        lanes.sounds[(size_t) i] = samples[(size_t) i].get();
        lanes.missing[(size_t) i] = processor->missingFiles[(size_t) i];
    }

    lanes.recordSlot = processor->recordSlot;
    lanes.recordState = display.recordState;
    lanes.recordSeconds = display.recordSeconds;

    if (isLive())
    {
        lanes.liveHead = display.liveHead;
        lanes.liveOverview = display.liveOverview;
    }

    return lanes;
}

ThreadView::Shown ThreadView::shownNow() const
{
    Shown shown;
    shown.lanes = lanesNow();
    shown.size = display.size;
    shown.hasSource = display.hasSource;
    shown.dragOver = dragOver;

    if (readout != nullptr)
        shown.readout = readout();

    return shown;
}

juce::Rectangle<int> ThreadView::dropArea (const Engine::Display::Dot& dot, const ThreadViewGeometry& geo) const
{
    // The same measures as the drop's painting: its stem, its tail, its body.
    const float rowShare = geo.lanes / 5.0f;
    const float x = geo.xAt (dot.position);
    const float yt = geo.yAt (juce::jlimit (0, ThreadViewGeometry::numRows - 1, dot.thread), dot.position);
    const float lv = dot.level > 0.0f ? std::min (dot.level, 1.0f) : 0.0f;
    const float yd = yt + 6.0f + std::clamp (-0.03f * dot.pitch * rowShare, -0.45f * rowShare, 0.55f * rowShare);
    const float r = std::clamp (25.0f * dot.span + 0.4f, 0.4f, 1.0f) * std::sqrt (lv) * 5.5f + 1.8f;
    const float tail = std::clamp (dot.span * geo.laneWidth * 0.5f, 0.0f, 22.0f);

    const auto area = juce::Rectangle<float>::leftTopRightBottom (std::min (x - r, x - tail), std::min (yt, yd - 1.15f * r),
                                                                  std::max (x + r, x + tail), std::max (yt, yd + 1.15f * r));

    if (! (std::isfinite (area.getX()) && std::isfinite (area.getY()) && std::isfinite (area.getRight())
           && std::isfinite (area.getBottom())))
        return getLocalBounds();

    return area.getSmallestIntegerContainer().expanded (2);
}

ThreadView::Bands ThreadView::bandsOfDrops (const ThreadViewGeometry& geo) const
{
    Bands bands {};
    const int count = juce::jlimit (0, Engine::maxDots, display.numDots);

    for (int n = 0; n < count; ++n)
    {
        const auto& dot = display.dots[(size_t) n];
        auto& band = bands[(size_t) juce::jlimit (0, ThreadViewGeometry::numRows - 1, dot.thread)];
        band = band.getUnion (dropArea (dot, geo).getIntersection (getLocalBounds()));
    }

    return bands;
}

void ThreadView::refresh()
{
    const float fall = fallNow();
    const bool drops = display.numDots > 0;
    auto shown = shownNow();

    const bool motesMoved = getHeight() > 4 && ! (std::abs (fall - requestedFall) * fastestMote < leastMoteStep);

    if (shown == requested && ! motesMoved && ! drops && ! requestedDrops)
        return;

    const auto geo = geometry();
    const auto bands = drops ? bandsOfDrops (geo) : Bands {};

    // Only the motes and the drops moved: the pixels each mote left and reaches,
    // and each band of drops where they were and where they are.
    if (shown == requested)
    {
        for (size_t b = 0; b < bands.size(); ++b)
        {
            if (const auto band = requestedBands[b].getUnion (bands[b]); ! band.isEmpty())
            {
                unpaintedDrops.add (band);
                repaint (band);
            }
        }

        // While the view is hidden (the map shows) nothing paints: what waits
        // is kept to a few pieces.
        if (unpaintedDrops.getNumRectangles() > maxUnpaintedPieces)
            unpaintedDrops = juce::RectangleList<int> (unpaintedDrops.getBounds());

        if (motesMoved)
            for (const auto& area : motesBetween (geo, requestedFall, fall))
                repaint (area);

        requestedFall = fall;
        requestedDrops = drops;
        requestedBands = bands;
        return;
    }

    requested = std::move (shown);
    requestedFall = fall;
    requestedDrops = drops;
    requestedBands = bands;
    unpaintedDrops.clear();
    repaint();
}

juce::Rectangle<int> ThreadView::moteArea (const ThreadViewGeometry& geo, int mote, float fall) const
{
    return moteBounds (geo, mote, fall).getSmallestIntegerContainer().expanded (1);
}
}
