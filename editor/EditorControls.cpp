// The parameter controls: the four factories and every control they make, in
// the order they join the canvas.
#include "editor/VeskTolvaneEditor.h"

#include "engine/params/ParamTable.h"
#include "processor/VeskTolvaneProcessor.h"

namespace
{
namespace param = vesk::tolvane::param;

// The row is clamped, so a row outside the table yields the first or the last spec. The factories
// also index the processor's params with the row as it stands, so they still need a valid one.
const vesk::tolvane::ParamSpec& specOf (int row)
{
    return vesk::tolvane::getParamSpec (juce::jlimit (0, vesk::tolvane::kNumParams - 1, row));
}

// Only sets a property on the component. The range and the value stay as the attachment made them.
void makeBipolar (juce::Component& knob)
{
    knob.getProperties().set ("bipolar", true);
}

// The knobs whose ring shows no heard value: the crossing's own and the clock.
bool showsHeardValue (int row)
{
    // Rests on the order of the rows in the table: everything from ondrelOn up to and including
    // tempo gets no ring. A row inserted between the two would lose its ring as well.
    return row < param::ondrelOn || row > param::tempo;
}
}

// Makes a rotary control for one parameter row: look and properties first, then the attachment
// that ties it to the parameter, then its place on the canvas and in the lists. The row is the one
// key that spec, parameter, MIDI target and ring share.
void VeskTolvaneEditor::knob (Knob& slider, int row, juce::String caption, juce::String tooltip, juce::String side)
{
    const auto& spec = specOf (row);

    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // There is no text box, so the value is read in the popup, which shows on drag and on hover
    // and goes after two seconds.
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setPopupDisplayEnabled (true, true, nullptr, 2000);
    slider.setTooltip (tooltip);
    // Kept as a property, because the slider itself has no notion of a side. The callers pass
    // "text" or "roll".
    slider.getProperties().set ("side", side);
    slider.getProperties().set ("midiTarget", row);
    // The attachment gives the slider the parameter's range and current value and passes changes
    // both ways. With the undo manager handed in, a turn of the knob can be undone. It refers to
    // the slider, so it must be gone before the slider is.
    sliderAttachments.push_back (
        std::make_unique<juce::SliderParameterAttachment> (*audioProcessor.params[(size_t) row], slider, &audioProcessor.undoManager));
    // After the attachment, which brings the range and sets a return value of its own: this one
    // has to come last to stand.
    slider.setDoubleClickReturnValue (true, spec.defaultValue);
    content.addAndMakeVisible (slider);

    // The list holds the slider's address beside its row, so the slider must not move or go while
    // the list is in use.
    if (showsHeardValue (row))
        knobRings.emplace_back (&slider, row);

    // An empty caption adds no entry: the two pad sliders are made that way.
    if (caption.isNotEmpty())
        captions.emplace_back (&slider, caption);
}

// The same steps as knob() for an upright slider, with two differences: it has no side, and it
// joins the rings and the captions without any test, so its row should be one with a heard value
// and its caption should not be empty.
void VeskTolvaneEditor::fader (Knob& slider, int row, juce::String caption, juce::String tooltip)
{
    const auto& spec = specOf (row);

    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setPopupDisplayEnabled (true, true, nullptr, 2000);
    slider.setTooltip (tooltip);
    slider.getProperties().set ("midiTarget", row);
    sliderAttachments.push_back (
        std::make_unique<juce::SliderParameterAttachment> (*audioProcessor.params[(size_t) row], slider, &audioProcessor.undoManager));
    // Here too after the attachment, for the same reason as in knob().
    slider.setDoubleClickReturnValue (true, spec.defaultValue);
    content.addAndMakeVisible (slider);
    knobRings.emplace_back (&slider, row);
    captions.emplace_back (&slider, caption);
}

// Makes a two-state button for one parameter row. The style is a property, "roll" or "pill" in the
// calls below.
void VeskTolvaneEditor::toggle (Switch& button, int row, juce::String tooltip, juce::String style)
{
    const auto& spec = specOf (row);

    // The click itself has to flip the button: the attachment then copies the button's state to
    // the parameter. Without this line a click would leave both as they were.
    button.setClickingTogglesState (true);
    button.getProperties().set ("style", style);
    button.setTooltip (tooltip);

    // A text given to the button beforehand is kept. Only a button without one takes the
    // parameter's name.
    if (button.getButtonText().isEmpty())
        button.setButtonText (spec.name);

    // Unlike the other factories this one leaves a MIDI target that is already there alone, so a
    // button can be given another one before it comes here.
    if (! button.getProperties().contains ("midiTarget"))
        button.getProperties().set ("midiTarget", row);

    buttonAttachments.push_back (
        std::make_unique<juce::ButtonParameterAttachment> (*audioProcessor.params[(size_t) row], button, &audioProcessor.undoManager));
    content.addAndMakeVisible (button);
    toggles.emplace_back (&button, row);
}

// Makes a drop-down list for one parameter row, its entries taken from the spec in their order.
void VeskTolvaneEditor::choice (juce::ComboBox& box, int row, juce::String tooltip)
{
    const auto& spec = specOf (row);

    // Item ids start at 1 because a ComboBox uses 0 for "nothing selected". The items must all be
    // in before the attachment is made: it sets the selection at once and works it out from the
    // number of items. In a list of six the third entry has id 3 and index 2, which is 2 / 5 = 0.4
    // of the parameter's range.
    for (int i = 0; i < spec.choices.size(); ++i)
        box.addItem (spec.choices[i], i + 1);

    box.setTooltip (tooltip);
    box.getProperties().set ("midiTarget", row);
    comboAttachments.push_back (
        std::make_unique<juce::ComboBoxParameterAttachment> (*audioProcessor.params[(size_t) row], box, &audioProcessor.undoManager));
    content.addAndMakeVisible (box);
    choices.emplace_back (&box, row);
}

// To be called once: a second call would append every box's items and every attachment again.
// Children added later lie over earlier ones, so the order of the calls is also the order of the
// layers until something is brought forward.
void VeskTolvaneEditor::makeControls()
{
    // 01  EL HILO
    choice (source, param::source,
            "SOURCE: SAMPLE = the sound you loaded (LOAD, or drop a file on the thread). LIVE = what comes in, the "
            "last eight seconds: the thread still being spun");

    // LOAD stands for no parameter, so it goes round the factories: no attachment, no MIDI target,
    // and it stays out of the lists. The style they would set is set by hand.
    loadKey.getProperties().set ("style", "pill");
    loadKey.setTooltip ("LOAD: a sound file onto one of the five threads (WAV, AIFF, FLAC, MP3 ...; up to two "
                        "minutes), RECORD the input onto one, or the MAP. Or drop files on a thread, or click a "
                        "thread's name. One undo step");
    content.addAndMakeVisible (loadKey);

    knob (position, param::position, "POSITION",
          "POSITION: where on the thread the dew forms (the light). Drag along the thread to move it", "text");
    knob (scan, param::scan, "SCAN",
          "SCAN: the light travels along the thread (1 = as it was recorded, below 0 backwards, 0 = it stays)", "text");
    // SCAN runs below 0 as well as above, as do PITCH, FINE and the LFO depths, which are marked
    // the same way.
    makeBipolar (scan);
    knob (spray, param::spray, "SPRAY",
          "SPRAY: the wind. Each drop forms a little way from the light, as far as this (the haze round the beam)",
          "text");
    knob (size, param::size, "SIZE",
          "SIZE: how long each drop is (5 ms: a click, 2 s: a long breath). Drag up on the thread", "text");
    knob (density, param::density, "DENSITY",
          "DENSITY: how many drops a second (0.5 .. 120). On a GRID: how many fall in each step (ratchets). Drag up "
          "in the sky",
          "text");
    knob (thread, param::thread, "THREAD",
          "THREAD: which of the five threads the dew forms on (1 .. 5). Between two, the drops are shared between "
          "them: it blends, it never jumps. An empty thread is skipped. Drag up and down on the drawing too",
          "text");
    knob (chaos, param::chaos, "CHAOS", "CHAOS: FREE: from even drops to rain. On a GRID: how often a step lets go",
          "text");

    choice (grid, param::grid,
            "GRID: FREE = the drops come when they like. 1/32 .. 1/4 = they land in time with the song (DENSITY makes "
            "ratchets, CHAOS skips steps)");
    toggle (freeze, param::freeze,
            "ESCARCHA: the frost. The thread stops (LIVE stops listening, SCAN stops) and the dew keeps forming on "
            "that one moment. Press again (or Esc, or double-click the thread) to thaw. No preset turns it on or off",
            "roll");
    freeze.getProperties().set ("midiTarget", (int) param::freeze);

    // 02  LAS GOTAS
    knob (pitch, param::pitch, "PITCH",
          "PITCH: every drop up or down (-24 .. +24 semitones). Drag under the thread", "text");
    makeBipolar (pitch);
    knob (fine, param::fine, "FINE", "FINE: a hair of pitch (-100 .. +100 cents)", "text");
    makeBipolar (fine);
    knob (scatter, param::scatter, "SCATTER",
          "SCATTER: each drop a different pitch, up to this far either way, snapped to STEPS", "text");
    choice (steps, param::steps,
            "STEPS: where SCATTER lands: FREE, SEMI (semitones), OCTAVE, FIFTH (roots and fifths), MINOR, PENTA (five "
            "notes)");
    knob (reverse, param::reverse, "REVERSE", "REVERSE: how many drops run backwards (0 = none, 100 % = all)", "text");
    knob (pan, param::pan, "PAN", "PAN: how far apart the drops sit, left and right (0 = all in the middle)", "text");
    choice (shape, param::shape,
            "SHAPE: how a drop swells and falls. SOFT (round), DROP (lands at once, runs off), SWELL (gathers, then "
            "falls), GLASS (hard edges: the glitch)");

    // 03  KEYS
    toggle (keysOn, param::keysOn,
            "KEYS: on = every note you play is its own stream of dew (OFF keeps every setting). Nothing sounds without "
            "a note. OFF = the dew forms on its own (a SAMPLE rests while a DAW's song is stopped; LIVE always "
            "listens)",
            "roll");
    choice (keysMode, param::keysMode,
            "KEYS MODE: PITCH = the note is the drops' pitch (C3 as it is). PLACE = the note is where on the thread "
            "(C3 at POSITION, each key 1/24 further)");
    knob (keysAttack, param::keysAttack, "ATTACK", "ATTACK: how slowly a note's dew gathers (1 ms .. 4 s)", "roll");
    knob (keysRelease, param::keysRelease, "RELEASE", "RELEASE: how long it lingers when you let go (10 ms .. 8 s)",
          "roll");

    // 04  COLOR
    toggle (colorOn, param::colorOn,
            "COLOR: on / off (OFF keeps every setting). The light through the drops: a low pass (the sun), DRIVE, "
            "BITS",
            "roll");
    knob (tone, param::tone, "TONE",
          "TONE: the sun. Low = only the dark of the dew, high = all of its glint. Drag the sun in the drawing",
          "roll");
    knob (resonance, param::resonance, "RES", "RESONANCE: how the tone rings at its edge", "roll");
    knob (drive, param::drive, "DRIVE", "DRIVE: the drops pushed warm and hard", "roll");
    knob (bits, param::bits, "BITS", "BITS: fewer samples, fewer steps: the dew in coarse digital grit", "roll");

    // 05  ECHO
    toggle (echoOn, param::echoOn,
            "ECHO: on / off (OFF keeps every setting). The suite's echo, in time with the song", "roll");
    choice (echoType, param::echoType,
            "ECHO TYPE: TAPE (warm, wandering), DIGITAL (clean), BUCKET (dark, grainy), REVERSE (repeats that run "
            "backwards)");
    choice (echoTime, param::echoTime, "ECHO TIME: in time with the song (1/16 .. 1/2)");
    knob (echoFeedback, param::echoFeedback, "FDBK", "FEEDBACK: how many times it comes back", "roll");
    knob (echoWow, param::echoWow, "WOW", "WOW: the tape's wander", "roll");
    knob (echoMix, param::echoMix, "MIX", "ECHO MIX: how loud the repeats are", "roll");

    // 06  SPACE, and the app's own clock
    toggle (spaceOn, param::spaceOn,
            "SPACE: on / off (OFF keeps every setting). The suite's space around the dew", "roll");
    choice (spaceType, param::spaceType,
            "SPACE TYPE: HALL, ROOM, PLATE, SPRING, SHIMMER (an octave up in the tail), CLOUD (diffuse, soft)");
    knob (spaceSize, param::spaceSize, "SIZE", "SPACE SIZE: how big the room is", "roll");
    knob (spaceDecay, param::spaceDecay, "DECAY", "DECAY: how long the tail lasts (0.2 .. 20 s)", "roll");
    knob (spaceMix, param::spaceMix, "MIX", "SPACE MIX: how much of the space is heard", "roll");
    // TEMPO is the last row that showsHeardValue() turns down, so it gets a caption but no ring.
    knob (tempo, param::tempo, "TEMPO",
          "TEMPO: the app's own clock, for GRID, ECHO and the LFOs (in a DAW, TOLVANE follows the song)", "text");

    // 07  THE MIXER
    knob (mix, param::mix, "MIX",
          "MIX: the dew against the dry. 100 % = only the dew (DRY on adds back what MIX leaves of the input)", "text");
    toggle (dryOn, param::dryOn,
            "DRY: on / off. ON = what MIX leaves of the input is heard under the dew. OFF = only the dew", "pill");
    toggle (mixLock, param::mixLock,
            "MIX LOCK: on = loading a preset leaves THE MIXER as it is (MIX, DRY, LOW CUT, WIDTH, OUT), so your levels "
            "stay put while you browse. OFF = each preset brings its own mixer",
            "pill");
    knob (lowCut, param::lowCut, "LOW CUT", "LOW CUT: the dew's lowest end taken away (the dry is untouched)", "text");
    knob (width, param::width, "WIDTH", "WIDTH: the dew from mono (0) to extra wide (200 %)", "text");
    fader (output, param::output, "VOLUME",
           "VOLUME: the master level, everything that leaves TOLVANE (-24 .. +12 dB; double-click: 0 dB)");

    // Needs the threads' level rows to follow one another in the table. For i = 2 the row is
    // thread1Level + 2 and the caption "3". No sound's name is known here, so the tip starts
    // without one.
    for (int i = 0; i < param::numThreads; ++i)
        fader (threadLevels[(size_t) i], param::thread1Level + i, juce::String (i + 1), threadLevelTip (i, {}));

    knob (weave, param::weave, "WEAVE",
          "WEAVE: 0 = the dew forms on THREAD alone (or shared with its neighbour). Up = it spreads over every thread "
          "whose fader is up; 100 % = all of them at once, mixed by the faders",
          "text");

    // 08  ONDREL
    toggle (ondrelOn, param::ondrelOn,
            "ONDREL: ON = the sound crosses between SHORES (A is the knobs now, B .. H are presets you took). THE "
            "MIXER and the LFOs never cross: they stay on your knobs (the LFOs keep moving on top). Every knob's lit "
            "ring shows what is heard. OFF = the knobs alone; the shores stay",
            "roll");
    choice (ondrelRoute, param::ondrelRoute, "ROUTE: how many shores the ferry visits, in order (A, B, C ...)");
    choice (ondrelCrossing, param::ondrelCrossing,
            "CROSSING: how long one shore-to-shore trip takes when you send the ferry. CUT = at once");
    toggle (ondrelTide, param::ondrelTide,
            "TIDE: the ferry crosses on its own, locked to the song (so every bounce is the same)", "roll");
    choice (ondrelTideRate, param::ondrelTideRate, "TIDE RATE: how long one tide takes");
    choice (ondrelTideShape, param::ondrelTideShape,
            "TIDE SHAPE: SINE = always crossing, out and back. RAMP = out, then a cut back to A. STEP = a cut to each "
            "shore. HOLD = waits at each shore, then crosses");
    toggle (ondrelPad, param::ondrelPad,
            "PAD: the shores on a square instead of a line. Corners W (the knobs), X (B), Y (C), Z (D): drag the puck "
            "and the sound blends between all four. TIDE carries the puck: SINE a circle, RAMP a figure 8, STEP each "
            "corner, HOLD around the corners",
            "pill");
    // No caption: {} is an empty string, which knob() skips.
    knob (ondrelPadX, param::ondrelPadX, {},
          "PAD X: the puck toward X (and Z). MIDI-learn it to play the pad from your controller", "text");
    // knob() makes every slider rotary, so the straight style has to be set after it. The range,
    // the attachment and the double-click value are not touched by the change.
    ondrelPadX.setSliderStyle (juce::Slider::LinearHorizontal);
    knob (ondrelPadY, param::ondrelPadY, {},
          "PAD Y: the puck toward Y (and Z). MIDI-learn it to play the pad from your controller", "text");
    // Upright for the same pad's other axis, and again after knob().
    ondrelPadY.setSliderStyle (juce::Slider::LinearVertical);
    knob (ondrelPos, param::ondrelPos, "FERRY",
          "ONDREL: where the ferry goes, from shore A to the last shore of the route. It gets there in CROSSING time",
          "roll");

    // Another key without a parameter, set up by hand like LOAD.
    keepKey.getProperties().set ("style", "pill");
    keepKey.setTooltip ("KEEP: the blend you hear becomes the knobs (one undo step); the ferry rests at A");
    content.addAndMakeVisible (keepKey);
    // Set before the strip joins the canvas, so what it has to say has somewhere to go from the
    // start.
    ondrelStrip.onSay = statusSink();
    content.addAndMakeVisible (ondrelStrip);

    // 09  LFO
    for (int k = 0; k < param::numLfos; ++k)
    {
        const auto i = (size_t) k;
        // Each LFO owns a run of rows: on / off first, then wave, rate, target and depth at + 1 ..
        // + 4. lfoStride must therefore be at least 5, and the table must keep that order. The
        // second LFO (k = 1) starts at lfo1On + lfoStride.
        const int row = param::lfo1On + param::lfoStride * k;

        toggle (lfoOn[i], row,
                "LFO " + juce::String (k + 1)
                    + ": on / off (OFF keeps every setting). It moves its TARGET up and down, locked to the song, on "
                      "top of the knob (and of ONDREL): the knob's lit ring shows where it is",
                "roll");
        choice (lfoWave[i], row + 1,
                "WAVE: SINE, TRIANGLE, SQUARE, SAW (falls), RAMP (climbs); RANDOM: a new height every cycle, held; "
                "DRIFT: random heights, wandered between. The random waves roll the same dice every time the song "
                "comes round");
        choice (lfoRate[i], row + 2,
                "RATE: how long one cycle takes, in time with the song (1/32 .. 16 BARS, T = triplet). With RANDOM: "
                "how often it picks a new height");
        choice (lfoTarget[i], row + 3,
                "TARGET: the knob this LFO moves. Two LFOs on one knob add up. A module's knob moves only while that "
                "module is ON");
        knob (lfoDepth[i], row + 4, "DEPTH",
              "DEPTH: how far it moves the knob, either way (100 % = the whole knob, top to bottom). Below 0 it moves "
              "the other way round",
              "roll");
        // Depth runs below 0 too, where the LFO moves its target the other way.
        makeBipolar (lfoDepth[i]);

        // The scope only shows: clicks on it and on its children go through to what lies beneath.
        lfoScopes[i].setInterceptsMouseClicks (false, false);
        content.addAndMakeVisible (lfoScopes[i]);
    }
}

// Slots count from 0, the text from 1: slot 1 with the sound "Rain" gives "THREAD 2 LEVEL (Rain):
// how loud ...". An empty name leaves the brackets out, as when the faders are first made.
juce::String VeskTolvaneEditor::threadLevelTip (int slot, const juce::String& sound)
{
    // The caption under the fader may show only part of the sound's name: the tip names it whole.
    return "THREAD " + juce::String (slot + 1) + " LEVEL" + (sound.isEmpty() ? juce::String() : " (" + sound + ")")
         + ": how loud this thread's dew is (80 % = as it is). With WEAVE up, every thread with its fader up is heard "
           "at once";
}
