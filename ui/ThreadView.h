// The drawing of zone "01  EL HILO": the five threads strung as sagging
// strings, the drops the engine plays on them, the sun of COLOR, falling motes
// and frost. It is a control surface too: each region turns a press and drag
// into one or two parameters, a wheel step into one named undo step, a click
// on a thread's name into the owner's thread menu, and dropped sound files
// into thread loads.
//
// It has no timer and never touches the engine: its owner copies the engine's
// display snapshot and the thread samples into it, eases `frost`, advances
// `clock` and repaints it on every tick. Message thread only.
#pragma once

#include "engine/Engine.h"
#include "engine/sounds/Sample.h"
#include "processor/Map.h"
#include "ui/FittedLine.h"
#include "ui/PaintLayer.h"
#include "ui/ThreadViewGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>
#include <memory>

class VeskTolvaneProcessor;

namespace vesk::tolvane::ui
{
class ThreadView : public juce::Component,
                   public juce::FileDragAndDropTarget
{
public:
    // Zones of the view, as zoneAt names them.
    enum Zone : int
    {
        none = 0,
        threadsZone = 1, // THE THREADS: POSITION, THREAD, SIZE
        windZone = 2,    // THE WIND: SPRAY, DENSITY
        groundZone = 3,  // THE GROUND: PITCH
        sunZone = 4,     // THE SUN: TONE, DRIVE, RESONANCE
        nameZone = 5,    // a thread's name row
        levelZone = 6    // a thread's level bar
    };

    // The sound files a drop takes: the ones the map scans.
    static constexpr const char* soundExtensions = Map::extensions;

    explicit ThreadView (VeskTolvaneProcessor& processor);
    ~ThreadView() override;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;

    //==============================================================================
    juce::Point<float> sunCentre() const;
    int zoneAt (juce::Point<float> position) const;
    // The continuous THREAD value 0..4 of a height in the view.
    float threadAtY (float y) const;
    // Writes a plain value to a row, opening the row's change gesture first
    // when this view has not opened it yet.
    void set (int row, float value);

    // Repaints what changed since the last repaint it asked for: only the
    // motes' own pixels and the bands the drops left and reach when nothing
    // else moved, the whole view when anything else did (anything the lanes
    // or texts show), and nothing when nothing did. The owner calls it on
    // every tick in place of a plain repaint.
    void refresh();

    // The text of a zone's hint line; empty for zone 0.
    static juce::String hintOf (int zone);

    // The lines of text the view sets into fixed boxes, as it paints them now:
    // the readout, the hint line, the name rows and the empty view's call.
    std::vector<vesk::legible::Line> textLines() const;

    // What row i's name row says now (outside LIVE).
    juce::String labelText (int row) const;

    //==============================================================================
    std::function<juce::String()> readout;                 // drawn at the top left
    std::function<void (const juce::String&)> onSay;       // posts a status line
    std::function<void (int)> onThreadName;                // thread i's name was clicked

    VeskTolvaneProcessor* const processor;
    Engine::Display display;
    std::array<std::shared_ptr<const Sample>, Engine::numThreads> samples;
    int pickedThread = 0;
    int dragZone = 0;
    int hoverZone = 0;
    bool dragOver = false;
    juce::Point<float> downPosition;
    float startValue = 0.0f;
    float secondStartValue = 0.0f;
    juce::Array<int> openGestures;
    float frost = 0.0f;          // eased freeze amount 0..1
    float clock = 0.0f;          // animation time in seconds
    juce::uint32 lastTickMs = 0; // the owner's previous tick, 0 before the first

private:
    // What the lanes layer shows: everything drawn between the motes and the
    // size bracket (the sun, the spray band and playhead, the posts, the threads
    // with their labels and level bars).
    struct Lanes
    {
        float w = 0.0f, h = 0.0f;
        int skin = 0;
        int live = 0;
        int hover = 0;
        float position = 0.0f, thread = 0.0f, frost = 0.0f;
        float colorOn = 0.0f, tone = 0.0f, drive = 0.0f, resonance = 0.0f, bits = 0.0f, spray = 0.0f;
        std::array<float, Engine::numThreads> levels {};
        std::array<const Sample*, Engine::numThreads> sounds {};
        std::array<juce::String, Engine::numThreads> missing;
        int recordSlot = -1, recordState = 0;
        float recordSeconds = 0.0f;
        float liveHead = 0.0f;
        std::array<float, Engine::overviewBins> liveOverview {};

        bool operator== (const Lanes&) const = default;
    };

    // Everything the view shows but the motes and the drops.
    struct Shown
    {
        Lanes lanes;
        float size = 0.0f;
        bool hasSource = false, dragOver = false;
        juce::String readout;

        bool operator== (const Shown&) const = default;
    };

    Lanes lanesNow() const;
    Shown shownNow() const;
    // The pixels a drop covers, grown to whole pixels.
    juce::Rectangle<int> dropArea (const Engine::Display::Dot&, const ThreadViewGeometry&) const;
    void paintLanes (juce::Graphics&, const ThreadViewGeometry&) const;
    void paintGround (juce::Graphics&, const ThreadViewGeometry&) const;
    // Where the frame's ground covers every pixel: the inner rectangle less its rounded rim.
    static juce::Rectangle<int> solidInside (const ThreadViewGeometry&);

    // The view's inside, away from the rounded frame, is kept as two opaque
    // pictures (the ground alone, and the ground with the lanes) and the lanes
    // alone as a third; the motes fall between the ground and the lanes.
    PaintLayer groundLayer { true }, groundAndLanesLayer { true }, lanesLayer;
    int groundSkin = -1;
    Lanes layerLanes;
    // The readout, the hint line and the empty view's call, as last set.
    mutable vesk::legible::KeptLines keptTexts;

    Shown requested;             // what the last repaint asked for showed
    float requestedFall = -1.0f; // the motes' fall then
    float paintedFall = -1.0f;   // and at the last paint
    bool requestedDrops = false; // and whether drops were falling

    // The drops of each row lie in one band: the smallest rectangle holding
    // every pixel they cover (empty where none falls).
    using Bands = std::array<juce::Rectangle<int>, (size_t) ThreadViewGeometry::numRows>;
    Bands bandsOfDrops (const ThreadViewGeometry&) const;
    Bands requestedBands {}; // where the drops were at the last repaint asked for
    // What the repaints asked for since the last paint hold of the drops' old
    // and new places, band by band: a few large pieces, painted together apart
    // from the motes' many small ones, since a copy or a shape cut to many
    // small pieces costs far more than the pixels it shows (a band cut in
    // columns to follow the thread's sag cuts every drop's shape to them all).
    juce::RectangleList<int> unpaintedDrops;

    ThreadViewGeometry geometry() const;
    bool isLive() const noexcept { return display.live == 1; }
    float rawValue (int row) const;
    float heardValue (int row) const;
    void endGestures();
    // One named undo step holding a single row's change.
    void wheelStep (int row, float value);

    // Painting, in the order the layers go down (ThreadViewPaint.cpp).
    void paintSky (juce::Graphics&, const ThreadViewGeometry&) const;
    // Where every mote is now, worked out once for a paint.
    static constexpr int numMotes = 40;
    using Motes = std::array<juce::Rectangle<float>, (size_t) numMotes>;
    Motes motesNow (const ThreadViewGeometry&) const;
    void paintMotes (juce::Graphics&, const ThreadViewGeometry&, const Motes&) const;
    void paintMote (juce::Graphics&, juce::Rectangle<float> bounds, int mote) const;
    // Where a mote is after a fall (in pixels; the current one by default), and
    // the whole pixels it touches.
    juce::Rectangle<float> moteBounds (const ThreadViewGeometry&, int mote, float fall) const;
    juce::Rectangle<float> moteBounds (const ThreadViewGeometry& geo, int mote) const
    {
        return moteBounds (geo, mote, fallNow());
    }
    // How far the motes have fallen: they slow as the frost sets in.
    float fallNow() const noexcept { return (1.0f - frost) * clock; }
    juce::Rectangle<int> moteArea (const ThreadViewGeometry&, int mote, float fall) const;
    // The pixels one mote covered at one fall and covers at another: one piece
    // where the two meet, else two (only the second where `from` is below 0).
    juce::RectangleList<int> moteBetween (const ThreadViewGeometry&, int mote, float from, float to) const;
    // The same for every mote.
    juce::RectangleList<int> motesBetween (const ThreadViewGeometry&, float from, float to) const;
    // Those since the last paint.
    juce::RectangleList<int> fallenMotes (const ThreadViewGeometry& geo) const { return motesBetween (geo, paintedFall, fallNow()); }
    // Paints everything the view shows where g's clip reaches, the motes where
    // they are, `fell` being the pieces they left and reach since the last
    // paint: where the clip may hold nothing else, those alone are painted.
    void paintAll (juce::Graphics&, const ThreadViewGeometry&, const PaintLayer::Place&, const Motes&,
                   const juce::RectangleList<int>& fell, bool mayBeMotesAlone);
    void paintSun (juce::Graphics&) const;
    void paintSprayAndPlayhead (juce::Graphics&, const ThreadViewGeometry&) const;
    void paintPosts (juce::Graphics&, const ThreadViewGeometry&) const;
    void paintThread (juce::Graphics&, const ThreadViewGeometry&, int row) const;
    void paintStrands (juce::Graphics&, const ThreadViewGeometry&, int row, float emphasis) const;
    void paintFrost (juce::Graphics&, const ThreadViewGeometry&, int row, float emphasis) const;
    void paintLabel (juce::Graphics&, const ThreadViewGeometry&, int row, float closeness) const;
    void paintLiveEnds (juce::Graphics&, const ThreadViewGeometry&) const;
    void paintSizeBracket (juce::Graphics&, const ThreadViewGeometry&) const;
    void paintDrops (juce::Graphics&, const ThreadViewGeometry&) const;
    void paintTexts (juce::Graphics&, const ThreadViewGeometry&) const;
    vesk::legible::Line nameLine (const ThreadViewGeometry&, int row) const;
    // The boxes those lines are set in.
    static juce::Rectangle<float> readoutBox (const ThreadViewGeometry&);
    static juce::Rectangle<float> hintBox (const ThreadViewGeometry&);
    static juce::Rectangle<float> emptyBox (const ThreadViewGeometry&);
    vesk::legible::Line readoutLine (const ThreadViewGeometry&) const;
    vesk::legible::Line hintLine (const ThreadViewGeometry&) const;
    vesk::legible::Line emptyLine (const ThreadViewGeometry&) const;
    int currentRow() const noexcept;
    static bool isSoundFile (const juce::File& file); // by its extension, as its name is shown

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThreadView)
};
}
