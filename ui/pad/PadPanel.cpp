// The pad window's controls: construction, refresh() and the click handlers.
// The surface (layout, painting, mouse, timer) is in PadSurface.cpp, the menus
// and the name dialog in PadPanelMenus.cpp.
#include "ui/pad/PadPanel.h"

#include "files/UpperCase.h"
#include "pad/Drive.h"
#include "pad/PadKeys.h"
#include "ui/HistoryPanel.h"

#include <cmath>
#include <utility>
#include <vector>

namespace vesk::pad
{
namespace
{
// Turns clicks in the pad window into named undo steps on the engine, and mirrors the engine's
// state back into the buttons. A typical handler reads the old state, calls beginStep() with a
// name built from it, writes through the engine and ends in refresh(). That order matters: a write
// made before beginStep() would land in the step before. The size slider takes a longer path, its
// callbacks sharing sizeAtDragStart so that a whole drag becomes one step. The constructor wires
// the controls and starts the timer; the destructor settles a touch that is still open.
constexpr int kTimerMs = 33;
constexpr float kSmallestSize = 0.1f;
constexpr float kLargestSize = 1.0f;

juce::String onOff (bool on)
{
    return on ? "ON" : "OFF";
}

juce::String percent (float size)
{
    return juce::String (juce::roundToInt (size * 100.0f)) + "%";
}
}

Panel::Panel (Engine& engineToUse, Style styleToUse, MidiLearn midiLearn, Say sayer)
    : engine (engineToUse),
      style (std::move (styleToUse)),
      onMidiLearn (std::move (midiLearn)),
      onSay (std::move (sayer))
{
    random.setSeedRandomly();

    for (int i = 0; i < 4; ++i)
    {
        auto& target = targetButtons[(size_t) i];
        target.setComponentID ("target" + juce::String (i));
        target.onClick = [this, i] { showTargetMenu (i); };
        addAndMakeVisible (target);

        auto& sign = signButtons[(size_t) i];
        sign.setComponentID ("sign" + juce::String (i));
        sign.onClick = [this, i] { flipSign (i); };
        sign.setTooltip ("+ pulls this corner's control up as the dot comes near, - pulls it down");
        // Added hidden: refresh() shows the sign buttons in CORNERS mode only.
        addChildComponent (sign);
    }

    const auto wire = [] (juce::TextButton& button, const char* id, const char* tooltip, std::function<void()> handler)
    {
        button.setComponentID (id);
        button.setTooltip (tooltip);
        button.onClick = std::move (handler);
    };

    wire (onButton, "on", "The pad ON / OFF (OFF: moving it changes nothing; every setting stays)", [this] { toggleOn(); });
    wire (modeButton, "mode", "AXES: X, Y, Z and W each move one control.  CORNERS: W X Y Z are four corners; the dot blends them",
          [this] { toggleMode(); });
    wire (holdButton, "hold", "HOLD off: let go and the controls spring back.  On: they stay where you leave them",
          [this] { toggleHold(); });
    wire (resetButton, "reset", "RESET: the dot back to the middle, Z and W to 0, DRIVE off (the targets stay; UNDO takes it back)",
          [this] { resetPad(); });
    wire (templatesButton, "templates", "TEMPLATES: ready-made pad setups, and yours (SAVE THIS PAD AS A TEMPLATE)",
          [this] { showTemplates(); });
    wire (randomButton, "random", "RANDOM: four new targets for the pad (UNDO takes them back)", [this] { randomTargets(); });
    wire (closeButton, "close", "Close the pad (ESC). It keeps working: MIDI and the DAW still move it", [this] { close(); });
    wire (driveButton, "drive",
          "DRIVE: the dot moves by itself in a shape, in time with the song. Touch the pad: your hand takes over; "
          "let go and the drive carries on from there",
          [this] { toggleDrive(); });
    wire (shapeButton, "shape",
          "The shape the dot draws: CIRCLE, FIGURE 8, SWEEP, BOUNCE, SQUARE (corner to corner), DRIFT (wanders)",
          [this]
          {
              // The stored shape goes in unclamped: one out of range simply leaves no row ticked.
              // The names in the step are looked up with clamped numbers.
              showChoice (shapeButton, "DRIVE SHAPE", kNumDriveShapes, engine.driveShape(), driveShapeName,
                          [this] (int k)
                          {
                              const int shape = juce::jlimit (0, kNumDriveShapes - 1, k);
                              beginStep ("DRIVE SHAPE  " + driveShapeName (juce::jlimit (0, kNumDriveShapes - 1, engine.driveShape()))
                                         + " > " + driveShapeName (shape));
                              engine.set (key::shape, shape);
                              engine.restartDrift(); // a DRIFT starts again from its centre
                          });
          });
    wire (rateButton, "rate", "How long one turn of the shape takes, in time with the tempo: 1/4 note .. 8 bars",
          [this]
          {
              showChoice (rateButton, "ONE TURN TAKES", kNumDriveRates, engine.driveRate(), driveRateName,
                          [this] (int k)
                          {
                              const int rate = juce::jlimit (0, kNumDriveRates - 1, k);
                              beginStep ("ONE TURN  " + driveRateName (juce::jlimit (0, kNumDriveRates - 1, engine.driveRate()))
                                         + " > " + driveRateName (rate));
                              engine.set (key::rate, rate);
                          });
          });

    sizeSlider.setComponentID ("size");
    sizeSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    sizeSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // An interval of 0 leaves the slider without steps between its two ends.
    sizeSlider.setRange (kSmallestSize, kLargestSize, 0.0);
    sizeSlider.onValueChange = [this] { sizeMoved(); };
    sizeSlider.onDragStart = [this] { sizeAtDragStart = shownSize(); };
    sizeSlider.onDragEnd = [this] { sizeDragEnded(); };
    sizeSlider.setTooltip ("DRIVE SIZE: how far the shape reaches from where the dot was");

    for (auto* button : { &onButton, &modeButton, &holdButton, &resetButton, &templatesButton, &closeButton,
                          &driveButton, &shapeButton, &rateButton })
        addAndMakeVisible (button);

    addChildComponent (randomButton);
    randomButton.setVisible (engine.allowRandom);
    addAndMakeVisible (sizeSlider);

    setWantsKeyboardFocus (true);

    // Runs before the first paint, so the buttons show the engine's state from the start. In
    // CORNERS mode it also lays the rows out again, since lastCorners starts as false.
    refresh();
    startTimer (kTimerMs);
}

Panel::~Panel()
{
    // Closed while the hand is still on the pad (ESC or a skin change mid-drag):
    // that is a release, so no gesture stays open and the drive may run again.
    if (engine.touching)
        letGo();
}

//==============================================================================
juce::String Panel::targetName (int position) const
{
    // No target, a position outside the list and an empty slot in it all read as "-", so callers
    // may pass -1. stepTargetName() relies on that same text to say NOTHING.
    if (position < 0 || (size_t) position >= engine.targets.size() || engine.targets[(size_t) position] == nullptr)
        return "-";

    return vesk::tolvane::upperCase (engine.targets[(size_t) position]->getName (40));
}

float Panel::shownSize() const
{
    // A NaN would otherwise reach the slider, the percent texts and the path of the drive's
    // preview.
    const float size = engine.driveSize();
    return std::isfinite (size) ? size : (float) fallback::size;
}

void Panel::say (const juce::String& text) const
{
    if (onSay)
        onSay (text);
}

void Panel::beginStep (const juce::String& what) const
{
    // Without an undo manager no step is named, and the caller's writes still go ahead.
    if (auto* undo = engine.undoManager())
        undo->beginNewTransaction (tolvane::ui::HistoryPanel::name ("PAD  " + what));
}

bool Panel::stepOpen (const juce::String& what) const
{
    auto* undo = engine.undoManager();
    // Compares with the label beginStep() handed to name(), so the prefix and its two blanks have
    // to be the same in both methods.
    return undo != nullptr && tolvane::ui::HistoryPanel::labelOf (undo->getCurrentTransactionName()) == "PAD  " + what;
}

juce::String Panel::stepTargetName (int position) const
{
    const auto name = targetName (position);
    return name == "-" ? juce::String ("NOTHING") : name;
}

void Panel::refresh()
{
    const bool corners = engine.isCorners();

    for (int i = 0; i < 4; ++i)
    {
        const auto letter = corners ? cornerLetter (i) : axisLetter (i);
        auto& target = targetButtons[(size_t) i];
        target.setButtonText (letter + "   " + targetName (engine.target (i)));
        target.setTooltip ("What " + letter + " moves (click to choose; MIDI LEARN is in the same menu)");

        auto& sign = signButtons[(size_t) i];
        sign.setVisible (corners);
        sign.setButtonText (engine.cornerDown (i) ? "-" : "+");
    }

    const bool on = engine.isOn();
    onButton.setButtonText (on ? "ON" : "OFF");
    onButton.setToggleState (on, juce::dontSendNotification);

    modeButton.setButtonText (corners ? "CORNERS" : "AXES");
    holdButton.setToggleState (engine.isHold(), juce::dontSendNotification);

    const bool driving = engine.isDriveOn();
    driveButton.setButtonText (driving ? "DRIVE ON" : "DRIVE");
    driveButton.setToggleState (driving, juce::dontSendNotification);

    shapeButton.setButtonText (driveShapeName (juce::jlimit (0, kNumDriveShapes - 1, engine.driveShape())));
    rateButton.setButtonText (driveRateName (juce::jlimit (0, kNumDriveRates - 1, engine.driveRate())));

    // With a notification, mirroring a changed size would run sizeMoved(), which would write it
    // back to the engine and open an undo step nobody asked for.
    sizeSlider.setValue (shownSize(), juce::dontSendNotification);

    // CORNERS takes 28 px off each target row for the sign button, so a change of mode needs a new
    // layout. lastCorners is set first because resized() reads it.
    if (corners != lastCorners)
    {
        lastCorners = corners;
        resized();
    }

    repaint();
}

//==============================================================================
void Panel::flipSign (int corner)
{
    // The old sign, read before the write: a corner that pulls down gives a step named PULLS UP
    // and is then stored as not down.
    const bool down = engine.cornerDown (corner);
    beginStep ("CORNER " + cornerLetter (corner) + (down ? "  PULLS UP" : "  PULLS DOWN"));
    engine.endTouch();
    engine.set (key::cornerDown (corner), ! down);
    // The setup no longer matches the template it came from, so the name goes. It goes in the same
    // step, and undo brings both back together.
    engine.set (key::templateName, juce::String());
    refresh();
}

void Panel::toggleOn()
{
    const bool on = engine.isOn();
    beginStep (onOff (! on));
    engine.endTouch();
    engine.set (key::on, ! on);
    refresh();
}

void Panel::toggleMode()
{
    const bool corners = engine.isCorners();
    beginStep (corners ? "AXES" : "CORNERS");
    engine.endTouch();
    engine.set (key::corners, ! corners);
    refresh();
}

void Panel::toggleHold()
{
    // letGo() reads HOLD at the moment the hand leaves the pad, so the new setting already counts
    // for a touch in progress.
    const bool hold = ! engine.isHold();
    beginStep ("HOLD  " + onOff (hold));
    engine.set (key::hold, hold);
    refresh();
}

void Panel::resetPad()
{
    // The axes' moves reach the history on the parameter state's timer, and
    // the targets' on the engine's next tick: both join this step.
    beginStep ("RESET");
    // The drive stops before the axes move, so it cannot carry the dot off from the middle again.
    engine.setDrive (false);
    engine.endTouch();

    // In the order X, Y, Z, W, as normalised values: 0.5 and 0.5 are the centre of the pad, 0 is
    // the low end of Z and W.
    static constexpr float restingValues[] { 0.5f, 0.5f, 0.0f, 0.0f };

    for (int axis = 0; axis < 4; ++axis)
        setAxis (axis, restingValues[axis]);

    engine.endTouch();
    say ("PAD  |  RESET  |  THE DOT IN THE MIDDLE, Z / W AT 0, DRIVE OFF");
    refresh();
}

void Panel::toggleDrive()
{
    const bool drive = ! engine.isDriveOn();
    beginStep ("DRIVE  " + onOff (drive));
    engine.setDrive (drive);
    refresh();
}

void Panel::sizeMoved()
{
    const float size = juce::jlimit (kSmallestSize, kLargestSize, (float) sizeSlider.getValue());

    // A drag (or a turn of the wheel) passes through its values outside the
    // history and becomes one step when it ends; a move without one is a step.
    if (sizeAtDragStart.has_value())
    {
        engine.setOutsideHistory (key::size, (double) size);
    }
    else
    {
        // The engine still holds the old size here, so shownSize() gives the left half of the
        // name: a move from 0.4 to 0.6 reads "DRIVE SIZE  40% > 60%".
        beginStep ("DRIVE SIZE  " + percent (shownSize()) + " > " + percent (size));
        engine.set (key::size, (double) size);
    }

    // The size text and the preview of the shape are painted by the panel, not by the slider.
    repaint();
}

void Panel::sizeDragEnded()
{
    if (! sizeAtDragStart.has_value())
        return;

    const float from = *sizeAtDragStart;
    const float to = shownSize();
    // Cleared even when the drag changed nothing; otherwise the next move without a drag would be
    // written outside the history and never become a step.
    sizeAtDragStart.reset();

    if (from == to)
        return;

    // The step must begin from the old size, or undo would return to the last value of the drag.
    // Dragged from 0.30 through 0.42 to 0.55, the engine is put back to 0.30 quietly and then set
    // to 0.55 inside the step, so one undo gives 0.30.
    engine.setOutsideHistory (key::size, (double) from);
    beginStep ("DRIVE SIZE  " + percent (from) + " > " + percent (to));
    engine.set (key::size, (double) to);
}

void Panel::close()
{
    // The owner may destroy the panel in this call, so nothing of the panel is used after it.
    if (onClose)
        onClose();
}

void Panel::randomTargets()
{
    juce::StringArray names;

    if (engine.allowRandom)
    {
        // Only what a sweep can move through: continuous rows and long integer ranges.
        std::vector<int> candidates;

        // An integer range of 0 to 16 has 17 steps and qualifies, 0 to 15 has 16 and does not;
        // switches and short lists drop out the same way.
        for (size_t p = 0; p < engine.targets.size(); ++p)
            if (engine.targets[p] != nullptr && engine.targets[p]->getNumSteps() >= 17)
                candidates.push_back ((int) p);

        if (candidates.size() >= 4)
        {
            // A Fisher-Yates shuffle: k runs down from the last place and nextInt (k + 1) picks
            // from 0 to k, the place itself included. The first four entries are then a fair draw
            // of four different targets, with no need to check for repeats.
            for (int k = (int) candidates.size() - 1; k >= 1; --k)
                std::swap (candidates[(size_t) k], candidates[(size_t) random.nextInt (k + 1)]);

            beginStep ("RANDOM");
            engine.endTouch();
            const bool corners = engine.isCorners();

            // Only the current mode's targets are replaced; the other mode keeps its own. The
            // parameter's ID is stored rather than its position in the list.
            for (int k = 0; k < 4; ++k)
            {
                const auto& parameter = *engine.targets[(size_t) candidates[(size_t) k]];
                engine.set (corners ? key::cornerTarget (k) : key::axisTarget (k), parameter.paramID);

                if (corners)
                    engine.set (key::cornerDown (k), random.nextBool());

                names.add (vesk::tolvane::upperCase (parameter.getName (40)));
            }

            engine.set (key::templateName, juce::String());
        }
    }

    // The list is empty when RANDOM is not allowed or fewer than four targets qualify. In that
    // case no step was begun and nothing is announced.
    if (! names.isEmpty())
        say ("PAD  |  RANDOM  |  " + names.joinIntoString (" / "));

    refresh();
}
}
