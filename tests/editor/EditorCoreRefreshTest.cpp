/*
 * Checks what one refresh of the editor does with the state the processor and the engine publish.
 * The tests write that state by hand (heard values, the time of the last block, the display
 * snapshot, parameters), run the timer callback themselves and then read marks, hints, texts and
 * scopes from the controls. A few tests run real audio blocks or pump the message loop, where the
 * result depends on the processor's own work or on a delayed notification. Whether audio counts as
 * running is decided by the age of the last block, unless a test replaces that answer through
 * audioRuns.
 */
#include "tests/editor/EditorCoreRig.h"

#include "engine/params/ParamTable.h"
#include "processor/MidiMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
namespace editor_core_refresh_test
{
namespace
{
using namespace vesk::test;
namespace param = vesk::tolvane::param;

// Stands in for the audio side on top of the shared rig. The helpers only store state; nothing
// reaches the controls until tick() runs, so a test sets up everything first and then refreshes
// once.
class EditorCoreRefreshTest : public CoreRig
{
protected:
    // The audio side published its last block `age` ms ago.
    void blockAgo (juce::uint32 age) { processor->lastBlockMs.store (juce::Time::getMillisecondCounter() - age); }

    // Takes the value in the parameter's plain units, the same that plain() returns, not in the 0
    // to 1 range.
    void hear (int row, float value) { processor->heardValues[(size_t) row].store (value); }

    // Changes the engine's snapshot while holding its display lock. The editor draws from a copy
    // of its own, so a change shows there after a tick.
    void publish (const std::function<void (vesk::tolvane::Engine::Display&)>& change)
    {
        const juce::SpinLock::ScopedLockType hold (processor->engine.displayLock);
        change (processor->engine.display);
    }

    juce::Slider& knobOf (int row)
    {
        for (auto& [knob, r] : editor->knobRings)
            if (r == row)
                return *knob;
        // A reference cannot be null, so a missing row is reported as a failure and the SIZE knob
        // is returned to let the test run on to its end.
        ADD_FAILURE() << "no knob for row " << row;
        return editor->size;
    }

    // A combo box shows its text in a child label. Reading that label tells what the user sees,
    // which may differ from the selected item while the box is marked with a heard value.
    juce::Label* labelOf (juce::ComboBox& box)
    {
        for (auto* child : box.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;
        return nullptr;
    }

    // Runs the refresh at once on the calling thread, so the test decides what has been published
    // before each one.
    void tick() { editor->timerCallback(); }
};

TEST_F (EditorCoreRefreshTest, HeardMarksShowWhatTheAudioSidePlaysWhileItRuns)
{
    auto& sizeKnob = knobOf (param::size);
    auto* sizeParameter = processor->params[(size_t) param::size];
    // Start with each heard value equal to its control, so that only the rows changed below can
    // earn a mark.
    for (size_t row = 0; row < processor->heardValues.size(); ++row)
        hear ((int) row, plain ((int) row));

    hear (param::size, 900.0f);
    const bool colorOn = plain (param::colorOn) > 0.5f;
    // The opposite of the switch's present state, so the two differ whatever the default is.
    hear (param::colorOn, colorOn ? 0.0f : 1.0f);
    hear (param::grid, 3.0f);
    blockAgo (0);
    tick();

    // A missing property reads as an empty var and converts to 0, so its presence is checked
    // before its value.
    ASSERT_NE (sizeKnob.getProperties().getVarPointer ("heard"), nullptr);
    // The mark is kept in the 0 to 1 range, though the heard value was given in plain units.
    EXPECT_NEAR ((double) sizeKnob.getProperties()["heard"], sizeParameter->convertTo0to1 (900.0f), 1e-6);
    ASSERT_TRUE (editor->colorOn.getProperties().contains ("heard"));
    EXPECT_EQ ((bool) editor->colorOn.getProperties()["heard"], ! colorOn);
    EXPECT_TRUE ((bool) editor->grid.getProperties()["heard"]);
    ASSERT_NE (labelOf (editor->grid), nullptr);
    EXPECT_EQ (labelOf (editor->grid)->getText(), "1/16");

    // A heard value within 0.004 of the knob's own is no mark.
    hear (param::size, sizeParameter->convertFrom0to1 (sizeParameter->getValue() + 0.003f));
    // The offset of 0.003 was added in the 0 to 1 range and then converted to plain units. The
    // mark has to be removed, not merely set to the knob's own value.
    tick();
    EXPECT_FALSE (sizeKnob.getProperties().contains ("heard"));

    // No block for 400 ms: every mark goes, the box shows its own choice again.
    hear (param::size, 900.0f);
    tick();
    EXPECT_TRUE (sizeKnob.getProperties().contains ("heard"));
    blockAgo (400);
    tick();
    EXPECT_FALSE (sizeKnob.getProperties().contains ("heard"));
    EXPECT_FALSE (editor->colorOn.getProperties().contains ("heard"));
    EXPECT_FALSE ((bool) editor->grid.getProperties()["heard"]);
    EXPECT_EQ (labelOf (editor->grid)->getText(), "FREE");

    // A late block just inside the window still counts: told only when this thread
    // was not held up past the window's edge between the two, as a busy machine may.
    const auto asked = juce::Time::getMillisecondCounter();
    blockAgo (350);
    tick();
    // The block was 350 ms old when stored. With less than 40 ms gone since, the tick saw it at
    // under 390 ms, inside the 400 ms window.
    if (juce::Time::getMillisecondCounter() - asked < 40)
    {
        EXPECT_TRUE (sizeKnob.getProperties().contains ("heard"));
    }
}

// The box tells the parameter of a pick from its list on a later turn of the
// loop: a refresh that comes first leaves the pick in the box, marked or not.
TEST_F (EditorCoreRefreshTest, AChoicePickedInItsListReachesTheParameterThoughARefreshComesFirst)
{
    for (const bool audioRuns : { false, true })
    {
        SCOPED_TRACE (audioRuns ? "audio runs, the box marked with what it plays" : "no audio");
        setPlain (param::grid, 0.0f);
        for (size_t row = 0; row < processor->heardValues.size(); ++row)
            hear ((int) row, plain ((int) row));

        hear (param::grid, 3.0f);
        // 1000 ms is well past the 400 ms window, so in the first round the box carries no mark
        // and shows its own choice.
        blockAgo (audioRuns ? 0 : 1000);
        tick();

        // Item ids start at 1, so id 2 is index 1 and parameter value 1. The box notifies its
        // listeners asynchronously, so the parameter still holds 0 when the next tick runs.
        editor->grid.setSelectedId (2);
        // A refresh that copied the parameter back into the box here would select item 0 again,
        // and the pick would be lost before its notification went out.
        tick();
        EXPECT_EQ (editor->grid.getSelectedItemIndex(), 1);
        ASSERT_TRUE (pumpUntil ([this] { return plain (param::grid) > 0.5f; }));
        EXPECT_EQ (plain (param::grid), 1.0f);
    }
}

TEST_F (EditorCoreRefreshTest, TheHintFollowsItsRulesInOrder)
{
    // An LFO's target parameter holds an index into kLfoTargets, not a row number. Looking the
    // index up by row keeps the cases right if the table is reordered.
    const auto colorTarget = [&]
    {
        for (size_t t = 0; t < vesk::tolvane::kLfoTargets.size(); ++t)
            if (vesk::tolvane::kLfoTargets[t].row == param::tone)
                return (float) t;
        return 0.0f;
    }();
    const auto positionTarget = [&]
    {
        for (size_t t = 0; t < vesk::tolvane::kLfoTargets.size(); ++t)
            if (vesk::tolvane::kLfoTargets[t].row == param::position)
                return (float) t;
        return 0.0f;
    }();

    // One situation: what to set on a newly opened editor, and the hint expected from it.
    struct Case
    {
        const char* what;
        std::function<void()> set;
        juce::String hint;
    };

    // The lambdas reach the editor and the processor through the fixture, so each acts on the pair
    // that exists when it is called, although the table is built before the loop opens them.
    // Several cases make two rules true at once, and the expected text shows which one wins.
    const Case cases[] {
        { "live without input beats mix 0",
          [&] { setPlain (param::source, 1.0f); setPlain (param::mix, 0.0f); },
          "LIVE, NO SOUND IN YET  |  PUT TOLVANE ON A TRACK THAT PLAYS, OR SOURCE: SAMPLE" },
        { "live with input goes on to mix",
          [&] { setPlain (param::source, 1.0f); processor->inputHeard = true; setPlain (param::mix, 0.0f); },
          "MIX 0, DRY OFF  |  NOTHING IS HEARD" },
        { "the current thread is missing",
          [&] { setPlain (param::thread, 2.0f); processor->missingFiles[2] = "/gone.wav"; setPlain (param::mix, 0.0f); },
          "THIS THREAD IS MISSING  |  CLICK ITS NAME > FIND IT AGAIN" },
        { "another thread is missing", [&] { processor->missingFiles[2] = "/gone.wav"; },
          "KEYS ON  |  PLAY A NOTE (OR TURN KEYS OFF: THE DEW FORMS ON ITS OWN)" },
        { "mix 0 with dry", [&] { setPlain (param::mix, 0.005f); setPlain (param::dryOn, 1.0f); },
          "MIX 0  |  ONLY THE DRY IS HEARD" },
        { "keys busy skip the keys rules",
          [&] { editor->display.voices = 2; editor->display.freeze = 0.8f; },
          "ESCARCHA  |  THE THREAD IS FROZEN; PRESS IT (OR ESC) TO THAW" },
        { "keys off in a host, silent", [&] { setPlain (param::keysOn, 0.0f); },
          "KEYS OFF  |  THE DEW FORMS WHILE THE SONG PLAYS" },
        { "keys off, sounding, ondrel without shores",
          [&] { setPlain (param::keysOn, 0.0f); editor->display.sounding = true; setPlain (param::ondrelOn, 1.0f); },
          "ONDREL ON, NO SHORES YET  |  CLICK B TO TAKE A PRESET" },
        { "an LFO on an off module",
          [&] {
              setPlain (param::keysOn, 0.0f);
              editor->display.sounding = true;
              // Each LFO's rows lie lfoStride after those of the one before, so one stride from
              // LFO 1 gives LFO 2.
              setPlain (param::lfo1On + param::lfoStride, 1.0f);
              setPlain (param::lfo1Target + param::lfoStride, colorTarget);
              setPlain (param::colorOn, 0.0f);
          },
          "LFO 2 MOVES TONE  |  COLOR IS OFF, SO NOTHING IS HEARD" },
        { "an LFO on another module",
          [&] {
              setPlain (param::keysOn, 0.0f);
              editor->display.sounding = true;
              setPlain (param::lfo1On, 1.0f);
              // POSITION does not belong to COLOR, so switching COLOR off silences nothing this
              // LFO moves and the hint stays empty.
              setPlain (param::lfo1Target, positionTarget);
              setPlain (param::colorOn, 0.0f);
          },
          "" },
    };

    // The audio side plays what the controls hold.
    const auto heardAsSet = [this]
    {
        for (size_t row = 0; row < processor->heardValues.size(); ++row)
            hear ((int) row, plain ((int) row));
    };

    for (const auto& c : cases)
    {
        // A new rig for each case keeps missing files, switches and display values of one case out
        // of the next.
        open();
        // No block is processed here, so without this answer the hint about missing audio would
        // come before each rule under test.
        editor->audioRuns = [] { return true; };
        c.set();
        // This has to follow the case's own settings: the KEYS hint goes by the heard value, not
        // by the switch.
        heardAsSet();
        // Asked directly and not through a tick, since a tick replaces editor->display with the
        // engine's snapshot and would wipe the voices, freeze and sounding values some cases put
        // there.
        EXPECT_EQ (editor->findStatusHint(), c.hint) << c.what;
    }

    // The standalone app has its own clock: keys off and silent says nothing there.
    open (juce::AudioProcessor::wrapperType_Standalone);
    editor->audioRuns = [] { return true; };
    setPlain (param::keysOn, 0.0f);
    heardAsSet();
    EXPECT_EQ (editor->findStatusHint(), "");

    // Without audio nothing is heard: that comes first, whatever else holds.
    for (const auto wrapper : { juce::AudioProcessor::wrapperType_Standalone, juce::AudioProcessor::wrapperType_LV2 })
    {
        open (wrapper);
        editor->audioRuns = [] { return false; };
        // With audio running, LIVE without input would bring up a hint of its own, so this shows
        // that the missing audio wins over it.
        setPlain (param::source, 1.0f);
        setPlain (param::mix, 0.0f);
        EXPECT_EQ (editor->findStatusHint(), wrapper == juce::AudioProcessor::wrapperType_Standalone
                                                 ? VeskTolvaneEditor::noAudioDeviceHint
                                                 : VeskTolvaneEditor::noHostAudioHint);
    }
}

TEST_F (EditorCoreRefreshTest, TheTickStoresTheHintFromTheEnginesSnapshot)
{
    editor->audioRuns = [] { return true; };
    tick();
    EXPECT_EQ (editor->statusHint, "KEYS ON  |  PLAY A NOTE (OR TURN KEYS OFF: THE DEW FORMS ON ITS OWN)");

    // One voice playing means the user has already played a note, so the request to do so goes
    // away.
    publish ([] (auto& d) { d.voices = 1; });
    tick();
    EXPECT_EQ (editor->display.voices, 1);
    EXPECT_EQ (editor->statusHint, "");
}

// KEYS as the ferry plays it, not as its switch stands: at a shore whose KEYS
// differs from the knobs', THE MIXER's count and the header's hint say what is
// heard, as they do when KEYS is switched by hand.
TEST_F (EditorCoreRefreshTest, TheCountAndTheKeysHintFollowTheKeysTheFerryPlays)
{
    // What the count says after the drops.
    const auto countText = [this]
    {
        // The count is found by its first form, since the canvas lines have no names. The text
        // after the first run of three spaces is what the checks compare, so the number of drops
        // does not matter.
        for (const auto& line : editor->canvasLines())
            if (line.forms[0].contains (" DROP"))
                return vesk::legible::set (line).text.fromFirstOccurrenceOf ("   ", false, false);
        ADD_FAILURE() << "no count";
        return juce::String();
    };

    const auto crossTo = [this] (float position)
    {
        // The heard values are not written by hand in this test: four blocks of 512 samples let
        // the processor work out what the crossing plays, and the tick then carries it to the
        // texts.
        setPlain (param::ondrelPos, position);
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        for (int block = 0; block < 4; ++block)
        {
            // The processor writes its output into the same buffer, so it is cleared to keep one
            // block's sound from being the next one's input.
            audio.clear();
            processor->processBlock (audio, midi);
        }
        tick();
    };

    const juce::String keysHint { "KEYS ON  |  PLAY A NOTE (OR TURN KEYS OFF: THE DEW FORMS ON ITS OWN)" };

    for (const bool knobsKeys : { false, true })
    {
        SCOPED_TRACE (knobsKeys ? "KEYS on the knobs, off at B" : "KEYS off on the knobs, on at B");
        open();
        editor->audioRuns = [] { return true; };

        VeskTolvaneProcessor::ShoreSet shores;
        shores[1] = VeskTolvaneProcessor::Shore { "B", {} };
        // B starts as a copy of the knobs, so KEYS is the only value that can differ between the
        // two ends.
        for (int row = 0; row < vesk::tolvane::kNumParams; ++row)
            shores[1]->values[(size_t) row] = plain (row);
        shores[1]->values[param::keysOn] = knobsKeys ? 0.0f : 1.0f;
        processor->changeShores (shores, "FILL");

        setPlain (param::keysOn, knobsKeys ? 1.0f : 0.0f);
        setPlain (param::ondrelCrossing, 0.0f); // CUT
        setPlain (param::ondrelRoute, 0.0f);    // A and B
        setPlain (param::ondrelOn, 1.0f);

        crossTo (1.0f);
        // Stops here if the processor does not play B's KEYS, since the texts checked below would
        // then say nothing about the editor.
        ASSERT_EQ (processor->heardValues[param::keysOn].load() >= 0.5f, ! knobsKeys) << "the crossing plays B's KEYS";
        EXPECT_EQ (countText(), knobsKeys ? "THE DEW FORMS ON ITS OWN" : "0 KEYS");
        // Compares two yes or no answers: the hint must be there exactly when the heard KEYS is
        // on. With KEYS off on the knobs and on at B, position 1 shows it and position 0 does not.
        EXPECT_EQ (editor->statusHint == keysHint, ! knobsKeys) << editor->statusHint;

        crossTo (0.0f);
        EXPECT_EQ (countText(), knobsKeys ? "0 KEYS" : "THE DEW FORMS ON ITS OWN");
        EXPECT_EQ (editor->statusHint == keysHint, knobsKeys) << editor->statusHint;
    }
}

TEST_F (EditorCoreRefreshTest, TheStatusLineExpiresButNotWhileLearning)
{
    editor->say ("HELLO");
    tick();
    EXPECT_EQ (editor->sayText, "HELLO");

    // Moving the start back by 5001 ms makes the line older than its five seconds without any
    // waiting. Only the learn target set next keeps it.
    editor->sayTime = juce::Time::getMillisecondCounter() - 5001;
    processor->midiMap->learnTarget.store (param::size);
    tick();
    EXPECT_EQ (editor->sayText, "HELLO");
    EXPECT_TRUE (editor->midiKey.getToggleState());

    processor->midiMap->learnTarget.store (-1);
    // The line's start time is unchanged, so it is overdue as soon as learning ends and goes at
    // this first tick.
    tick();
    EXPECT_TRUE (editor->sayText.isEmpty());
    EXPECT_FALSE (editor->midiKey.getToggleState());

    // A line the processor posts starts a new lifetime.
    editor->say ("OLD");
    editor->sayTime = juce::Time::getMillisecondCounter() - 4900;
    processor->onSay ("MIDI  |  SIZE");
    // Tells a renewed start from the old one: the new line is now about 200 ms old and stays,
    // while a line that had kept the old start would be 5100 ms old and expire.
    editor->sayTime -= 200;
    tick();
    EXPECT_EQ (editor->sayText, "MIDI  |  SIZE");
}

TEST_F (EditorCoreRefreshTest, ARollAskedByMidiOpensTheDockAndRolls)
{
    const auto before = undo().getUndoDescriptions().size();

    processor->randomRequested = true;
    tick();
    // The tick takes the request back, so one request gives one roll and one undo step.
    EXPECT_FALSE (processor->randomRequested);
    ASSERT_NE (editor->randomDock, nullptr);
    EXPECT_EQ (undo().getUndoDescriptions().size(), before + 1);

    // Kept to show that a second request rolls in the dock already open and does not build
    // another.
    auto* dock = editor->randomDock.get();
    processor->randomRequested = true;
    tick();
    EXPECT_EQ (editor->randomDock.get(), dock);
    EXPECT_EQ (undo().getUndoDescriptions().size(), before + 2);

    // Nothing asked: nothing rolls.
    tick();
    EXPECT_EQ (undo().getUndoDescriptions().size(), before + 2);
}

TEST_F (EditorCoreRefreshTest, ThePresetNameAndThePadLayoutFollowWithinATick)
{
    processor->loadFactoryPreset (5);
    tick();
    EXPECT_EQ (editor->presetButton.getButtonText(), processor->presetName);
    undo().undo();
    tick();
    EXPECT_EQ (editor->presetButton.getButtonText(), "INIT");

    // PAD turned on, then taken back by undo: the shores zone follows each time,
    // and the open pad window and history stay over the controls laid out anew.
    editor->toggleVeskPad();
    editor->toggleHistory();
    // Gives PAD a step of its own, so that the undo below takes back this change alone.
    undo().beginNewTransaction ("PAD");
    setPlain (param::ondrelPad, 1.0f);
    // Parameter changes reach the undo manager on a later timer turn. An undo before that would
    // not find the change.
    ASSERT_TRUE (waitForActions());
    tick();
    EXPECT_TRUE (editor->ondrelPadShown);
    const auto& children = editor->content.getChildren();
    // A higher child index is further in front, so the pad window must come after the tide control
    // that the new layout placed, and the history after them all.
    EXPECT_GT (children.indexOf (editor->padPanel.get()), children.indexOf (&editor->ondrelTide));
    EXPECT_EQ (children.getLast(), editor->historyPanel.get());
    undo().undo();
    ASSERT_LT (plain (param::ondrelPad), 0.5f);
    tick();
    EXPECT_FALSE (editor->ondrelPadShown);
}

TEST_F (EditorCoreRefreshTest, TheThreadViewAndScopesAreFedEveryTick)
{
    auto& view = editor->threadView;
    publish ([] (auto& d) { d.freeze = 1.0f; d.numDots = 3; });
    processor->lfoValues[1].store (0.5f);

    tick();
    // There is no earlier tick to measure from, so the first one advances by a fixed 0.033 s and
    // the value can be checked exactly.
    EXPECT_FLOAT_EQ (view.clock, 0.033f);
    EXPECT_NE (view.lastTickMs, 0u);
    EXPECT_EQ (view.display.numDots, 3);
    // The frost moves towards the engine's freeze at 6 per second and does not jump: one step of
    // 0.033 s brings it from 0 to 0.198.
    EXPECT_NEAR (view.frost, 6.0f * 0.033f, 1e-5f);
    for (size_t slot = 0; slot < view.samples.size(); ++slot)
        EXPECT_EQ (view.samples[slot], processor->engine.threads[slot]);

    // Each tick writes one value and then advances the index, so after the first tick the value is
    // in slot 0 and the index is 1.
    EXPECT_EQ (editor->lfoScopes[1].ringIndex, 1);
    EXPECT_FLOAT_EQ (editor->lfoScopes[1].ring[0], 0.5f);
    EXPECT_FLOAT_EQ (editor->lfoScopes[0].ring[0], processor->lfoValues[0].load());

    // A late tick moves the clock by 0.2 s at most.
    view.lastTickMs = juce::Time::getMillisecondCounter() - 3000;
    const float clockBefore = view.clock;
    tick();
    // The 3 s gap would otherwise move the clock by 3.0 in a single step.
    EXPECT_NEAR (view.clock - clockBefore, 0.2f, 1e-6f);
    EXPECT_EQ (editor->lfoScopes[1].ringIndex, 2);
}

// A processor that never gets a block (no audio device runs, or the host runs
// none) with five threads loaded: the view shows them, as the slots hold them,
// and the hint says that no audio runs. With blocks, the engine's snapshot is
// shown as it comes.
TEST_F (EditorCoreRefreshTest, WithoutAudioBlocksTheLoadedThreadsShowAndTheHintSaysNoAudioRuns)
{
    // Builds a mono sine of the given length. The overview is computed after the samples are
    // written and before the sound is handed out as const, since it can no longer be changed after
    // that.
    const auto soundOf = [] (const juce::String& name, double seconds)
    {
        auto sound = std::make_shared<vesk::tolvane::Sample>();
        sound->sampleRate = 44100.0;
        sound->audio.setSize (1, (int) (seconds * sound->sampleRate));
        for (int i = 0; i < sound->audio.getNumSamples(); ++i)
            sound->audio.setSample (0, i, 0.5f * std::sin (0.01f * (float) i));
        sound->name = name;
        sound->computeOverview();
        return std::shared_ptr<const vesk::tolvane::Sample> (std::move (sound));
    };

    const juce::StringArray names { "Rain", "Reed", "Hum", "Bell", "Sea" };
    // The lengths run from 1.5 to 5.5 s, one second apart, so a length on the display tells which
    // thread it came from.
    for (int slot = 0; slot < 5; ++slot)
        processor->swapThread (slot, soundOf (names[slot], 1.5 + slot), names[slot]);

    setPlain (param::thread, 2.0f);
    setPlain (param::position, 0.6f);
    setPlain (param::size, 700.0f);
    // 0 means that no block has ever been processed, which is the situation the first half of this
    // test needs.
    ASSERT_EQ (processor->lastBlockMs.load(), 0u) << "no block came";
    tick();

    auto& view = editor->threadView;
    EXPECT_FALSE (editor->audioIsRunning());
    EXPECT_TRUE (view.display.hasSource);
    EXPECT_NEAR (view.display.seconds, 3.5, 1e-6) << "the third thread's length";
    EXPECT_FLOAT_EQ (view.display.thread, 2.0f);
    EXPECT_FLOAT_EQ (view.display.position, 0.6f);
    // The display holds the size as a share of the thread's length: 700 ms of 3.5 s is 0.2.
    EXPECT_NEAR (view.display.size, 0.7f / 3.5f, 1e-6f);
    EXPECT_TRUE (std::all_of (view.display.loaded.begin(), view.display.loaded.end(), [] (bool b) { return b; }));

    juce::StringArray texts;
    for (const auto& line : view.textLines())
        texts.add (line.forms[0]);

    EXPECT_FALSE (texts.joinIntoString ("\n").contains ("NO THREAD YET")) << texts.joinIntoString ("\n");
    EXPECT_TRUE (texts[0].startsWith ("THREAD 3  3.5 S")) << texts[0];
    for (int slot = 0; slot < 5; ++slot)
        EXPECT_TRUE (texts.contains (view.labelText (slot))) << view.labelText (slot);
    EXPECT_TRUE (view.labelText (4).endsWith ("SEA")) << view.labelText (4);
    EXPECT_EQ (editor->statusHint, VeskTolvaneEditor::noHostAudioHint);

    // Blocks come: the snapshot they publish is what the view shows, as it is.
    editor->audioRuns = [] { return true; };
    // Each of these differs from the parameters set above (1.25 s against 3.5, thread 0.5 against
    // 2), so a view still filled from the parameters would show.
    publish ([] (auto& d) { d.hasSource = true; d.seconds = 1.25; d.thread = 0.5f; d.position = 0.2f; d.voices = 1; });
    tick();
    EXPECT_NEAR (view.display.seconds, 1.25, 1e-9);
    EXPECT_FLOAT_EQ (view.display.thread, 0.5f);
    EXPECT_FLOAT_EQ (view.display.position, 0.2f);
    // All five slots hold a sound, yet the published flags are false: once blocks come, nothing
    // from the slots is mixed into the snapshot.
    EXPECT_FALSE (std::any_of (view.display.loaded.begin(), view.display.loaded.end(), [] (bool b) { return b; }))
        << "the snapshot's own flags";
    EXPECT_NE (editor->statusHint, VeskTolvaneEditor::noHostAudioHint);

    // Left to itself, the editor counts blocks as coming while the last is younger than 400 ms.
    editor->audioRuns = nullptr;
    const auto asked = juce::Time::getMillisecondCounter();
    blockAgo (0);
    const bool running = editor->audioIsRunning();
    if (juce::Time::getMillisecondCounter() - asked < 300)
    {
        EXPECT_TRUE (running);
    }
    // Needs no guard against a slow machine: the block is already at the limit, and any delay only
    // makes it older.
    blockAgo (400);
    EXPECT_FALSE (editor->audioIsRunning());
}

TEST_F (EditorCoreRefreshTest, LitFlagsFollowTheSwitches)
{
    tick();
    // A copy, so the tick below cannot change what is compared against.
    const auto before = editor->lights;
    setPlain (param::echoOn, plain (param::echoOn) > 0.5f ? 0.0f : 1.0f);
    // Two strides from LFO 1 give LFO 3, whose light is the one at index 7; the one at index 2
    // follows the echo switch.
    setPlain (param::lfo1On + 2 * param::lfoStride, 1.0f);
    tick();
    EXPECT_NE (editor->lights[2], before[2]);
    EXPECT_TRUE (editor->lights[7]);
}
}
} // namespace editor_core_refresh_test
}
