// The pad engine: every 16 ms it turns moves of the four pad axes (by hand, by
// the host, by a MIDI controller or by the tempo-locked drive) into changes of
// the parameters the pad's setup names, inside one change gesture per touch.
// Its setup lives in the "PAD" child of the parameter state's tree.
#pragma once

#include "files/FileSave.h"
#include "pad/Template.h"
#include "parameters/MoveHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace vesk::pad
{
class Engine : public juce::Timer,
               public juce::AudioProcessorValueTreeState::Listener,
               public juce::ValueTree::Listener
{
public:
    // What the owner hands over at construction; kept unchanged for the engine's life.
    struct Setup
    {
        std::vector<juce::RangedAudioParameter*> targets; // what the pad may move; a target is a position here
        std::function<juce::String (int)> groupOf;        // group name of a target, for menus
        std::vector<Template> templates;                  // the factory templates, in menu order
        juce::File userTemplateFile;
        bool allowRandom = true;
        juce::String paramPrefix { "pad" };               // axis ids are this followed by X, Y, Z, W
        // The history the pad's edits and the hand's moves join; the drive's moves,
        // and what follows axes a host, a controller or the drive moved, stay out of
        // it. None: the parameter state's undo manager takes every move.
        tolvane::MoveHistory* history = nullptr;
    };

    // Message thread. Listens to the axes and the state's tree, gives a state
    // without a pad setup the first template and starts the 16 ms timer.
    Engine (juce::AudioProcessorValueTreeState& state, Setup setup);
    ~Engine() override;

    //==============================================================================
    // The setup, read from "PAD" (absent keys read as their defaults). Message thread.
    bool isOn() const;
    bool isCorners() const;
    bool isHold() const;
    bool isDriveOn() const;
    int driveShape() const; // not clamped
    int driveRate() const;  // not clamped
    float driveSize() const;
    juce::String templateName() const;
    bool cornerDown (int i) const;

    // Target positions of the stored ids; -1 for an empty id or one that names no target.
    int axisTarget (int i) const;
    int cornerTarget (int i) const;
    int target (int i) const; // the corner target in corner mode, else the axis target

    // The undo manager the pad's edits join: the history's, else the state's.
    juce::UndoManager* undoManager() const;

    // One "PAD" property through the undo manager: it joins whatever
    // transaction is open; the pad window names the steps it makes.
    void set (const juce::String& key, const juce::var& value);

    // One "PAD" property outside the undo history: a value a drag passes
    // through, or a name the pad takes without any of its setup changing.
    void setOutsideHistory (const juce::String& key, const juce::var& value);

    // Writes the template's mode, targets, pulls and name (after ending an open
    // touch). Moves no parameter: the targets keep their values until the pad moves.
    void applyTemplate (const Template& t, bool undoable);

    // Finds or makes "PAD"; when it holds no setup at all, writes the first
    // factory template without an undo step.
    void ensureSetup();

    // The user's templates in file order; none when the file is missing or no XML.
    std::vector<Template> userTemplates() const;

    // Replaces the user template file with exactly `list`; says how the save went.
    tolvane::FileSave writeUserTemplates (const std::vector<Template>& list);

    // What target `target` shows at a normalised value: its text, and its unit
    // only where the text does not carry it already. Empty for no target.
    juce::String valueText (int target, float normalisedValue) const;

    //==============================================================================
    // Touches and the drive. Message thread.

    // Opens the touch once: remembers X, Y and the targets' values and begins
    // each target's change gesture.
    void beginTouch();

    // Ends the change gestures the touch opened; nothing when none is open.
    void endTouch();

    // The hand is gone however it went (mouse-up, or the pad window closed
    // mid-drag): clears `touching` and ends the touch.
    void releaseTouch();

    // Drive on: it starts afresh from where X and Y stand. Drive off: ends the touch.
    void setDrive (bool on);

    // The drive carries on from where X and Y stand now: its centre, phase 0,
    // and DRIFT starting its next leg from the centre.
    void recentreDrive();

    // DRIFT starts its next leg from the centre.
    void restartDrift();

    //==============================================================================
    // Ticks, unless tickElsewhere is set and answers true: then its owner has the
    // tick run elsewhere, through tick().
    void timerCallback() override;

    // One tick: the moves of the axes and the drive turned into changes of the
    // targets, and an idle touch closed. Message thread, or holding its lock.
    void tick();

    // Asked at each tick of the timer. The owner hands the tick elsewhere where
    // changes made on the timer's thread must not reach the host from there.
    std::function<bool()> tickElsewhere;

    // Any thread, the audio thread included (a linked controller): only marks the
    // axis dirty. No lock, no allocation.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;

    //==============================================================================
    juce::AudioProcessorValueTreeState& state;

    const std::vector<juce::RangedAudioParameter*> targets;
    const std::function<juce::String (int)> groupOf;
    const std::vector<Template> templates;
    const juce::File userTemplateFile;
    const bool allowRandom;
    const juce::String paramPrefix;
    tolvane::MoveHistory* const history;

    std::array<juce::RangedAudioParameter*, 4> axisParams {}; // X, Y, Z, W; null when the state has none
    std::array<std::atomic<bool>, 4> axisDirty {};
    std::array<float, 4> axisValue {};                      // last axis values the tick took over

    bool gestureOpen = false;
    bool touching = false; // the hand is on the pad (written by the pad window)
    std::atomic<bool> ignoreAxisChanges { false };
    std::atomic<bool> resyncPending { false };
    juce::Point<float> touchStart { 0.5f, 0.5f };
    std::vector<std::pair<int, float>> snapshot; // target and its value at the touch's start
    juce::uint32 lastChangeMs = 0;
    int changeCount = 0; // grows whenever the setup or the position changed

    // Written by the audio block once per block (relaxed), read by the tick.
    std::atomic<double> hostBpm { 120.0 };
    std::atomic<double> hostPpq { 0.0 };
    std::atomic<bool> hostPlaying { false };

    juce::Point<float> driveCentre { 0.5f, 0.5f };
    double drivePhase = 0.0; // free-running phase, in turns
    double lastTickMs = 0.0; // 0 = no tick yet
    int driftStep = -1;      // quarter turn of the current DRIFT leg; -1 = start afresh from the centre
    juce::Point<float> driftFrom;
    juce::Point<float> driftTo;
    juce::Random random;

    // The tick's time source in milliseconds (the framework's high-resolution
    // counter); tests put their own clock here.
    std::function<double()> clock { [] { return juce::Time::getMillisecondCounterHiRes(); } };

private:
    juce::ValueTree padTree() const;   // "PAD" or an invalid tree; never makes one
    juce::ValueTree makePadTree();     // "PAD", made without undo when missing
    juce::var padProperty (const juce::String& key, const juce::var& fallback) const;
    int targetOfId (const juce::String& id) const;
    float axisNow (int axis) const;
    juce::uint32 millisecondsNow() const;
    std::optional<float> snapshotValue (int target) const;

    void resync();
    bool byTheHand (const std::array<bool, 4>& changed) const;
    void applyAxisChanges (const std::array<bool, 4>& changed);
    void blendCorners();
    void driveStep (double dt);
    juce::Point<float> driftPointAt (double phase, float size);
    void moveAxes (juce::Point<float> point);

    std::array<juce::String, 4> axisIds; // made once, so the listener compares without allocating

    // The quarter of the DRIFT leg the engine drew last. A count-in's quarter is
    // -1 too, so a `driftStep` put back to -1 from outside (the pad window picking
    // a shape) is told from one by differing from this.
    static constexpr int noLeg = std::numeric_limits<int>::min();
    int drawnLegStep = noLeg;

    JUCE_DECLARE_NON_COPYABLE (Engine)
};
}
