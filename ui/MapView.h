// The sample-folder map: every sound of a chosen folder is a stone on a plane,
// dark to bright from left to right and punchy at the top. Dragging across it
// auditions the stone under the pointer (and, with REC armed, records what is
// heard into a thread); a double-click puts the stone's file on a thread.
// Message thread only; a 33 ms timer runs while the view is visible.
#pragma once

#include "processor/Map.h"

#include "ui/FittedLine.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class VeskTolvaneProcessor;

namespace vesk::tolvane::ui
{
class MapView : public juce::Component,
                public juce::Timer
{
public:
    static constexpr int timerMs = 33;
    static constexpr int maxTrail = 60;
    static constexpr int numChips = 5;
    static constexpr float catchRadius = 28.0f; // pixels from a stone that still hit it

    explicit MapView (VeskTolvaneProcessor& owner);
    ~MapView() override;

    // Opens the folder chooser; what it gives becomes the map's folder and is
    // remembered in "Map Folder.txt". A cancelled chooser changes nothing.
    void chooseFolder();

    // Where the chooser opens for the map's folder: the folder itself, or the
    // nearest folder above a missing one, or the user's music folder.
    static juce::File chooserStart (const juce::File& folder);

    // The stone of the view's copy under a point of this component, or -1.
    int stoneAt (juce::Point<float> position) const;

    // One step of a drag at a point: load the sounds around it, audition the
    // stone under it when that is a new one, and extend the trail.
    void hear (juce::Point<float> position);

    // Where a point of the component lies on the 0..1 plane, clamped; and back.
    juce::Point<float> toMap (juce::Point<float> position) const noexcept;
    juce::Point<float> toScreen (float x, float y) const noexcept;

    // Where a press starts a drag: the plot and 8 px around it.
    bool inPressArea (juce::Point<float> position) const noexcept;

    // The chip 0..4 a point falls on, or -1.
    int chipAt (juce::Point<float> position) const noexcept;

    // The texts the view paints, as they read now.
    juce::String headerText() const;
    juce::String plotMessage() const;  // empty while stones are shown
    juce::String bottomLine() const;

    // The header, the plot's message and the bottom line as the view sets them
    // into their boxes now (the plot's message only while no stone is shown),
    // then the names of the lit stones and the words along the plot's edges.
    std::vector<vesk::legible::Line> textLines() const;

    // The names shown beside the heard and the hovered stone, each with its
    // stone's index; a name that would meet another is left out.
    std::vector<std::pair<int, vesk::legible::Line>> stoneLabels() const;

    // The words along the plot's edges (DARK, BRIGHT, PUNCHY), less any that a
    // lit stone's name would meet.
    std::vector<vesk::legible::Line> axisWords() const;
    bool mapRecordingRuns() const;     // a recording of what the map plays waits or runs

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    //==============================================================================
    std::function<void (const juce::String&)> onSay;     // status lines; set by the editor
    VeskTolvaneProcessor* const processor;                // never null
    std::vector<Map::Stone> stones;                       // the view's copy of the map's stones
    int stoneCount = -1;                                  // size of the last copy; -1 copies at the next tick
    int hoverStone = -1;                                  // under the mouse while no button is down
    int heardStone = -1;                                  // last auditioned by the current drag
    int targetThread = 0;                                 // 0..4: where double-click and REC write
    bool recArmed = false;
    bool dragging = false;
    bool recording = false;                               // the current drag started a recording
    std::deque<juce::Point<float>> trail;                 // recent drag points on the 0..1 plane
    juce::TextButton folderButton { "FOLDER" };
    juce::TextButton recButton { "REC" };
    std::unique_ptr<juce::FileChooser> fileChooser;       // kept alive while it is shown
    int passedOverSaidFor = -1;                           // the map's generation whose left-out sounds were said

    // Shows the chooser and hands back the folder picked, an empty path when
    // cancelled. Empty: the chooser's own asynchronous dialog. Whoever sets it
    // (a test) answers in place of the user; `done` may be kept and called
    // later, even after the view is gone.
    using FolderAnswer = std::function<void (const juce::File&)>;
    std::function<void (juce::FileChooser& chooser, const juce::File& startFolder, FolderAnswer done)> showChooser;

private:
    void takeFolder (const juce::File& folder);
    void silence();
    void say (const juce::String& text) const;
    bool threadLoaded (int slot) const;
    juce::String stoneName (int index) const;

    void paintChips (juce::Graphics&, juce::Colour quiet) const;
    void paintStones (juce::Graphics&) const;
    void paintTrail (juce::Graphics&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MapView)
};
}
