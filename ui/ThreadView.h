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
#include "engine/Sample.h"
#include "processor/Map.h"
#include "ui/FittedLine.h"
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
    ThreadViewGeometry geometry() const;
    bool isLive() const noexcept { return display.live == 1; }
    float rawValue (int row) const;
    float heardValue (int row) const;
    void endGestures();
    // One named undo step holding a single row's change.
    void wheelStep (int row, float value);
    void setSource (float value);

    // Painting, in the order the layers go down (ThreadViewPaint.cpp).
    void paintSky (juce::Graphics&, const ThreadViewGeometry&) const;
    void paintMotes (juce::Graphics&, const ThreadViewGeometry&) const;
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
    vesk::legible::Line readoutLine (const ThreadViewGeometry&) const;
    vesk::legible::Line hintLine (const ThreadViewGeometry&) const;
    vesk::legible::Line emptyLine (const ThreadViewGeometry&) const;
    int currentRow() const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThreadView)
};
}
