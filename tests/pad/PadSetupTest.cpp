/*
 * Checks how the pad engine turns the keys of the "PAD" child into a working setup, and how it
 * words values for display. Each test builds its own PadRig, whose engine has already filled the
 * fresh state when the test body begins. Tests then change keys through the engine or directly in
 * the tree, tick where the engine has to notice a direct change, and read the outcome through the
 * engine's getters, the tree and the undo manager. Target numbers used throughout are positions in
 * the list the first test pins down.
 */
#include "PadRig.h"

#include "pad/FactoryTemplates.h"
#include "pad/PadKeys.h"

#include <gtest/gtest.h>

namespace
{
namespace pad_setup_test
{
using vesk::test::PadRig;

namespace
{
// The four "PAD" keys with this prefix ("t", "c"), in order.
juce::StringArray padKeys (PadRig& rig, const char* prefix)
{
    juce::StringArray list;
    // Builds "t0" to "t3" for the prefix "t". An absent key and a stored empty string both come
    // out as "".
    for (int i = 0; i < 4; ++i)
        list.add (rig.pad().getProperty (prefix + juce::String (i)).toString());
    return list;
}
}

TEST (PadTargets, AreTheThirtySevenSweepableRowsInTableOrder)
{
    PadRig rig;
    // The position in this list is the target number the other tests use: "position" is 0,
    // "density" 4, "pitch" 6, "tone" 13 and "weave" 36. Inserting an id shifts every number after
    // it, so those tests have to follow.
    const juce::StringArray expected { "position", "scan", "spray", "size", "density", "chaos", "pitch", "fine",
                                       "scatter", "reverse", "pan", "keysAttack", "keysRelease", "tone", "resonance",
                                       "drive", "bits", "echoFeedback", "echoWow", "echoMix", "spaceSize", "spaceDecay",
                                       "spaceMix", "mix", "lowCut", "width", "output", "lfo1Depth", "lfo2Depth",
                                       "lfo3Depth", "thread", "thread1Level", "thread2Level", "thread3Level",
                                       "thread4Level", "thread5Level", "weave" };

    // A hard stop, because the loop below indexes `targets` by the expected size and would run
    // past a shorter list.
    ASSERT_EQ (rig.engine->targets.size(), (size_t) expected.size());

    for (int t = 0; t < expected.size(); ++t)
        EXPECT_EQ (rig.engine->targets[(size_t) t]->paramID, expected[t]) << t;
}

TEST (PadTargets, GroupNamesFollowTheTargetsRows)
{
    PadRig rig;
    const auto& groupOf = rig.engine->groupOf;

    // Samples most groups at their edges. Targets 30 to 36 exist but belong to no named group,
    // while 37 is one past the end and -1 is the "no target" value; these give an empty name too
    // rather than reading outside the list.
    const std::pair<int, const char*> cases[] {
        { 0, "THE THREAD" }, { 4, "THE THREAD" }, { 6, "THE DROPS" }, { 10, "THE DROPS" }, { 11, "KEYS" },
        { 13, "COLOR" },     { 16, "COLOR" },     { 17, "ECHO" },      { 20, "SPACE" },     { 23, "THE MIXER" },
        { 26, "THE MIXER" }, { 27, "LFO" },       { 29, "LFO" },       { 30, "" },          { 36, "" },
        { 37, "" },          { -1, "" },
    };

    for (const auto& [target, group] : cases)
        EXPECT_EQ (groupOf (target), group) << target;
}

TEST (PadSetup, AFreshStateGetsTheFirstTemplateWithoutAnUndoStep)
{
    PadRig rig;
    const auto pad = rig.pad();

    // Nothing has ticked yet, so the child and its template must come from building the engine.
    ASSERT_TRUE (pad.isValid());
    // The key is absent and yet the pad is on: a missing "on" means true, unlike "hold", whose
    // absence means false.
    EXPECT_FALSE (pad.hasProperty ("on"));
    EXPECT_TRUE (rig.engine->isOn());
    EXPECT_FALSE (rig.engine->isCorners());
    EXPECT_EQ (rig.engine->templateName(), "THE THREAD");

    const char* axes[] { "position", "size", "spray", "density" };

    for (int i = 0; i < 4; ++i)
    {
        // Stored by id, so a change to the list of targets can never shift them.
        EXPECT_EQ (pad.getProperty (vesk::pad::key::axisTarget (i)).toString(), axes[i]);
        EXPECT_EQ (pad.getProperty (vesk::pad::key::cornerTarget (i)).toString(), "");
        EXPECT_FALSE (rig.engine->cornerDown (i));
    }

    // The stored ids resolve to list positions: "position" to 0 and "density" to 4.
    EXPECT_EQ (rig.engine->axisTarget (0), 0);
    EXPECT_EQ (rig.engine->axisTarget (3), 4);
    // If filling in the default setup were recorded, a user's first undo would strip the pad of
    // its setup instead of taking back something they did.
    EXPECT_FALSE (rig.processor.undoManager.canUndo());
    EXPECT_EQ (rig.processor.undoManager.getNumActionsInCurrentTransaction(), 0);
}

TEST (PadSetup, AbsentKeysReadAsTheirDefaults)
{
    PadRig rig;

    // The test sets none of these keys, so the getters' own fallbacks answer. A changed fallback
    // would alter how states without the key behave.
    EXPECT_FALSE (rig.engine->isHold());
    EXPECT_FALSE (rig.engine->isDriveOn());
    EXPECT_EQ (rig.engine->driveShape(), 0);
    EXPECT_EQ (rig.engine->driveRate(), 2);
    EXPECT_FLOAT_EQ (rig.engine->driveSize(), 0.7f);
}

TEST (PadSetup, StoredIdsResolveToTargetsOrToNothing)
{
    PadRig rig;
    // Covers the first and last target, then an id that is not on the target list, an empty one
    // and an unknown one. The last three must give -1, which callers treat as no target.
    const std::pair<const char*, int> cases[] { { "position", 0 }, { "weave", 36 }, { "mixLock", -1 },
                                                { "", -1 },         { "nonsense", -1 } };

    for (const auto& [id, expected] : cases)
    {
        rig.engine->set ("t0", juce::String (id));
        EXPECT_EQ (rig.engine->axisTarget (0), expected) << id;
        // `target` follows the mode in use. The pad is still in axis mode here, so it agrees with
        // `axisTarget`.
        EXPECT_EQ (rig.engine->target (0), expected) << id;
    }

    // With "corners" on, `target (1)` reads "c1" and no longer "t1": "tone" is number 13, whereas
    // the default "t1" is "size", number 3.
    rig.engine->set ("c1", "tone");
    rig.engine->set ("corners", true);
    EXPECT_EQ (rig.engine->target (1), 13);
}

TEST (PadTemplates, FactorySetIsTheTwelveInMenuOrder)
{
    struct Expected
    {
        const char* name;
        bool corners;
        const char* ids[4];
        bool down[4];
    };

    // The order counts as well as the content: other tests pick "THAW" as templates[8] and "SINK"
    // as templates[10]. The trailing {} leaves all four corner switches off.
    const Expected expected[] {
        { "THE THREAD", false, { "position", "size", "spray", "density" }, {} },
        { "THE WIND", false, { "spray", "chaos", "pan", "density" }, {} },
        { "THE DROPS", false, { "size", "pitch", "scatter", "reverse" }, {} },
        { "THE LIGHT", false, { "tone", "resonance", "drive", "bits" }, {} },
        { "RAIN", false, { "density", "chaos", "size", "spray" }, {} },
        { "THE ROOM", false, { "spaceMix", "spaceSize", "echoMix", "echoFeedback" }, {} },
        { "TRAVEL", false, { "scan", "position", "spray", "size" }, {} },
        { "PITCH AND PLACE", false, { "pitch", "position", "scatter", "fine" }, {} },
        { "THAW", true, { "size", "density", "spray", "spaceMix" }, { false, true, true, false } },
        { "SHATTER", true, { "size", "density", "bits", "reverse" }, { true, false, false, false } },
        { "SINK", true, { "pitch", "tone", "spaceDecay", "size" }, { true, true, false, false } },
        { "SCATTER", true, { "scatter", "spray", "chaos", "pan" }, { false, false, false, false } },
    };

    const auto templates = vesk::pad::padTemplates();
    // Stops here on a different count, since the loop runs over the engine's list and indexes
    // `expected` with the same number.
    ASSERT_EQ (templates.size(), std::size (expected));

    for (size_t n = 0; n < templates.size(); ++n)
    {
        const auto& t = templates[n];
        const auto& e = expected[n];
        SCOPED_TRACE (e.name);

        EXPECT_EQ (t.name, e.name);
        EXPECT_EQ (t.corners, e.corners);

        // A template fills the four ids of its own mode only. The other four must be empty
        // strings, so that applying the template blanks the keys of the mode it leaves.
        const auto& used = e.corners ? t.cornerTargets : t.axisTargets;
        const auto& unused = e.corners ? t.axisTargets : t.cornerTargets;

        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ (used[i], e.ids[i]);
            EXPECT_TRUE (unused[i].isEmpty());
            EXPECT_EQ (t.cornerDown[i], e.down[i]);
        }
    }
}

TEST (PadTemplates, ApplyingOneWritesItsSetupMovesNothingAndUndoesInOneStep)
{
    PadRig rig;
    auto& engine = *rig.engine;

    // Both differ from their defaults (off and 2), so a template that wrongly reset them would be
    // noticed below.
    engine.set ("hold", true);
    engine.set ("rate", 4);
    // Drops the steps left by the two calls above. Otherwise the counts and the final canUndo
    // check would include them.
    rig.processor.undoManager.clearUndoHistory();

    std::vector<float> before;
    for (auto* parameter : rig.processor.getParameters())
        before.push_back (parameter->getValue());

    // A copy, so the template handed over does not depend on the engine's own list while it is
    // being applied.
    const auto sink = engine.templates[10];
    ASSERT_EQ (sink.name, "SINK");

    const int countBefore = engine.changeCount;
    // The caller opens the transaction and applyTemplate adds its changes to it, which is what
    // makes a single undo take back the whole template.
    rig.processor.undoManager.beginNewTransaction ("PAD");
    engine.applyTemplate (sink, true);

    EXPECT_GT (engine.changeCount, countBefore);
    EXPECT_TRUE (engine.isCorners());
    EXPECT_EQ (engine.templateName(), "SINK");
    EXPECT_EQ (padKeys (rig, "c"), juce::StringArray ({ "pitch", "tone", "spaceDecay", "size" }));
    EXPECT_EQ (padKeys (rig, "t"), juce::StringArray ({ "", "", "", "" }));

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (engine.cornerDown (i), i < 2) << i;

    // The rest of the setup is the user's, not the template's.
    EXPECT_TRUE (engine.isHold());
    EXPECT_EQ (engine.driveRate(), 4);

    const auto parameters = rig.processor.getParameters();
    // Compared exactly: assigning a target must not write to any parameter, so not even a rounding
    // difference is acceptable.
    for (size_t n = 0; n < before.size(); ++n)
        EXPECT_EQ (parameters[(int) n]->getValue(), before[n]) << n;

    // One step, holding only the keys that changed ("d2" and "d3" were already off).
    ASSERT_EQ (rig.processor.undoManager.getUndoDescriptions().size(), 1);
    // The 12 are the mode, the name, four axis ids going to "", four corner ids going from "" to a
    // target, and "d0" and "d1" turning on. Unchanged keys add no action, so another template
    // could give another count.
    ASSERT_EQ (rig.processor.undoManager.getNumActionsInCurrentTransaction(), 12);
    ASSERT_TRUE (rig.processor.undoManager.undo());

    EXPECT_FALSE (engine.isCorners());
    EXPECT_EQ (engine.templateName(), "THE THREAD");
    EXPECT_EQ (engine.axisTarget (0), 0);
    // "c0" is empty again after the undo, and an empty id resolves to -1.
    EXPECT_EQ (engine.cornerTarget (0), -1);
    EXPECT_FALSE (engine.cornerDown (0));
    EXPECT_FALSE (rig.processor.undoManager.canUndo());
}

TEST (PadTemplates, ApplyingWithoutUndoLeavesNoStep)
{
    PadRig rig;
    // With false as the second argument the same keys are written outside the undo manager. The
    // rig is fresh, so any step found below could only come from this call.
    rig.engine->applyTemplate (rig.engine->templates[8], false);

    EXPECT_EQ (rig.engine->templateName(), "THAW");
    EXPECT_FALSE (rig.processor.undoManager.canUndo());
}

TEST (PadSetup, EnsureSetupFillsOnlyATreeWithoutAnySetup)
{
    PadRig rig;
    // A handle on the live tree, so the edits below are seen by the engine. Passing nullptr keeps
    // them out of the undo history, as if a host had replaced the state.
    auto pad = rig.pad();

    // A corner setup without axis keys is a setup: it stays.
    pad.removeAllProperties (nullptr);
    // One corner id is enough to count as a setup. Filling in the default template here would
    // overwrite a choice the user had made.
    pad.setProperty ("c0", "tone", nullptr);
    rig.tick();
    EXPECT_FALSE (pad.hasProperty ("t0"));
    // The template's name was removed with the other keys, and an absent name reads as empty.
    EXPECT_EQ (rig.engine->templateName(), "");

    // No setup at all: the first template, over the keys the user had.
    pad.removeAllProperties (nullptr);
    // "hold" and "size" say how the pad behaves, not what it controls, so the tree still counts as
    // having no setup. The template is written around them and both values survive. This "size" is
    // the one driveSize() reads, not the parameter of that id.
    pad.setProperty ("hold", true, nullptr);
    pad.setProperty ("size", 0.3, nullptr);
    rig.tick();
    EXPECT_EQ (rig.engine->templateName(), "THE THREAD");
    EXPECT_EQ (rig.engine->axisTarget (0), 0);
    EXPECT_TRUE (rig.engine->isHold());
    EXPECT_FLOAT_EQ (rig.engine->driveSize(), 0.3f);

    // Even a missing child comes back.
    rig.processor.state.state.removeChild (pad, nullptr);
    rig.tick();
    EXPECT_EQ (rig.engine->templateName(), "THE THREAD");
    EXPECT_FALSE (rig.processor.undoManager.canUndo());
}

TEST (PadSetup, SetJoinsTheOpenTransactionAndBeginsNone)
{
    PadRig rig;
    rig.processor.undoManager.beginNewTransaction ("EDIT");
    rig.engine->set ("hold", true);
    rig.engine->set ("on", false);

    // Both calls land in the "EDIT" transaction. If `set` opened one of its own, the count would
    // be 1 and a single undo would bring back "on" but leave "hold" set.
    EXPECT_EQ (rig.processor.undoManager.getNumActionsInCurrentTransaction(), 2);
    ASSERT_TRUE (rig.processor.undoManager.undo());
    EXPECT_FALSE (rig.engine->isHold());
    EXPECT_TRUE (rig.engine->isOn());
}

TEST (PadValueText, AddsTheUnitOnlyWhereTheTextLacksIt)
{
    PadRig rig;
    auto& engine = *rig.engine;
    // Finds the target by comparing parameter pointers and converts the plain value, since
    // valueText takes a normalised one. A parameter that is no target leaves -1, which yields an
    // empty text and fails the expectation.
    auto text = [&engine, &rig] (const char* id, float plain)
    {
        auto& parameter = rig.param (id);
        int target = -1;
        for (size_t t = 0; t < engine.targets.size(); ++t)
            if (engine.targets[t] == &parameter)
                target = (int) t;
        return engine.valueText (target, parameter.convertTo0to1 (plain));
    };

    // The row's own text already shows these units in its own way.
    EXPECT_TRUE (text ("density", 14.0f).endsWith ("/ s")) << text ("density", 14.0f);
    // The first and the last "s" are the same character, so the unit was not added a second time.
    EXPECT_EQ (text ("density", 14.0f).indexOf ("s"), text ("density", 14.0f).lastIndexOf ("s"));
    EXPECT_EQ (text ("scan", 1.0f), "x 1.00");

    // The thread's text is a bare number: its label follows it, although the
    // label reads like the parameter's own name.
    EXPECT_EQ (text ("thread", 2.0f), "3 thread");
    EXPECT_EQ (text ("thread", 2.5f), "3.5 thread");

    EXPECT_EQ (text ("size", 140.0f), "140 ms");
    EXPECT_EQ (text ("tone", 9000.0f), "9.00 kHz");
    EXPECT_EQ (text ("spray", 0.35f), "35%");
    EXPECT_EQ (text ("output", 3.5f), "+3.5 dB");
    EXPECT_EQ (text ("fine", -50.0f), "-50 ct");

    // -1 and one past the last target both give an empty text instead of an out-of-range read.
    EXPECT_EQ (engine.valueText (-1, 0.5f), "");
    EXPECT_EQ (engine.valueText ((int) engine.targets.size(), 0.5f), "");
}

TEST (PadValueText, JoinsABareNumberAndItsLabelWithOneBlank)
{
    PadRig rig;
    // Both the text " 5 " and the label " Hz " carry blanks, so this expects each to be trimmed
    // and then joined by exactly one.
    juce::AudioParameterFloat plain ({ "plain", 1 }, "PLAIN", { 0.0f, 10.0f }, 5.0f,
                                     juce::AudioParameterFloatAttributes().withLabel (" Hz ")
                                                                          .withStringFromValueFunction ([] (float v, int) { return " " + juce::String (juce::roundToInt (v)) + " "; }));
    // The text already ends in the unit but in another case. The comparison has to ignore case, or
    // the result would be "5 hz HZ".
    juce::AudioParameterFloat labelled ({ "labelled", 1 }, "LABELLED", { 0.0f, 10.0f }, 5.0f,
                                        juce::AudioParameterFloatAttributes().withLabel ("HZ")
                                                                             .withStringFromValueFunction ([] (float v, int) { return juce::String (juce::roundToInt (v)) + " hz"; }));
    juce::AudioParameterFloat unlabelled ({ "unlabelled", 1 }, "UNLABELLED", { 0.0f, 10.0f }, 5.0f);

    vesk::pad::Engine::Setup setup;
    // The engine holds plain pointers to these parameters, which are therefore declared before it
    // and outlive it. Normalised 0.5 on a range of 0 to 10 is the 5 seen in the results.
    setup.targets = { &plain, &labelled, &unlabelled };
    vesk::pad::Engine engine (rig.processor.state, std::move (setup));
    engine.stopTimer();

    EXPECT_EQ (engine.valueText (0, 0.5f), "5 Hz");
    EXPECT_EQ (engine.valueText (1, 0.5f), "5 hz");
    // Without a label nothing is appended. The cast reaches getText through the base class, where
    // it is public.
    EXPECT_EQ (engine.valueText (2, 0.5f), static_cast<juce::AudioProcessorParameter&> (unlabelled).getText (0.5f, 12).trim());
}
} // namespace pad_setup_test
}
