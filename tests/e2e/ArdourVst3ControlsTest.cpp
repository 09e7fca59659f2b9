// What Ardour's own controls of the VST3 show, driven without its window by
// ardour7-lua on JACK's dummy backend (tests/e2e/ArdourVst3Controls.lua): a
// parameter moved by a learned MIDI controller, and Ardour's own preset menu.
#include "engine/params/ParamIndex.h"
#include "processor/VeskTolvaneProcessor.h"
#include "tests/e2e/ArdourScript.h"
#include "tests/e2e/ArdourVst3Scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{
namespace ardour_vst3_controls_test
{
namespace
{
using Findings = vesk::test::ArdourFindings;
using vesk::test::all;
using vesk::test::only;

juce::File sessionFolder()
{
    // In the test's own home: the temporary folder is shared with other test runs.
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("vesk-ardour-controls");
}

// A run that reached the script counts as it is.
Findings runStep (const juce::String& step)
{
    setenv ("VESK_STEP", step.toRawUTF8(), 1);
    setenv ("VESK_SESSION_DIR", sessionFolder().getFullPathName().toRawUTF8(), 1);
    setenv ("VESK_PLUGIN_ID", vesk::test::vst3ClassId, 1);
    setenv ("VESK_CONTROLLER_RAMP", VESK_CONTROLLER_RAMP, 1);
    return vesk::test::runArdourScriptWithRetries ("ArdourVst3Controls.lua", 120, [&step]
    {
        if (step != "reopen")
            sessionFolder().deleteRecursively();
    });
}

float number (const Findings& findings, const juce::String& key)
{
    const auto text = only (findings, key);
    return text == "(none)" ? std::nanf ("") : text.getFloatValue();
}

// The plug-in's own MIDI map in the test's home, as MIDI learn leaves it.
bool linkController (int cc, const juce::String& parameterId)
{
    const auto file = juce::File::getSpecialLocation (juce::File::userMusicDirectory)
                          .getChildFile ("Quendral").getChildFile ("VESK TOLVANE").getChildFile ("MIDI Map.xml");
    return file.getParentDirectory().createDirectory()
        && file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MIDI_MAP><LINK channel=\"1\" cc=\""
                                 + juce::String (cc) + "\" param=\"" + parameterId + "\"/></MIDI_MAP>\n");
}
}

// DENSITY learned to controller 74: ramps into the track move the plug-in, and
// Ardour's own DENSITY control follows each (its mixer strip and generic window
// show that control, a lane in Touch or Latch writes it), also once the session
// is saved and opened again.
TEST (ArdourVst3Controls, MovesOfALearnedControllerReachArdoursControlAlsoAfterReopening)
{
    using namespace vesk::tolvane;
    ASSERT_TRUE (vesk::test::describeTheVst3ToArdour()) << "Ardour's VST3 scanner failed on " << VESK_VST3_BINARY;

    const VeskTolvaneProcessor processor;
    auto& density = *processor.params[param::density];
    ASSERT_TRUE (linkController (74, density.getParameterID()));
    setenv ("VESK_CC", "74", 1);
    setenv ("VESK_CC_STEPS", "20,40,100", 1);

    // Where each ramp leaves DENSITY, normalised as Ardour holds it.
    const auto at = [&density] (int value) { return density.convertTo0to1 (density.convertFrom0to1 ((float) value / 127.0f)); };
    ASSERT_GT (std::abs (at (40) - density.getDefaultValue()), 0.1f);
    const auto near = [] (float value, float wanted) { return std::abs (value - wanted) < 0.005f; };

    sessionFolder().deleteRecursively();
    const auto learned = runStep ("learn");
    ASSERT_EQ (only (learned, "done"), "true") << all (learned);
    EXPECT_PRED2 (near, number (learned, "before.control"), density.getDefaultValue());
    for (const auto& [ramp, ended] : { std::pair { "first", at (40) }, std::pair { "second", at (100) } })
    {
        SCOPED_TRACE (ramp);
        const juce::String prefix (ramp);
        EXPECT_EQ (only (learned, prefix + ".connected"), "true");
        ASSERT_PRED2 (near, number (learned, prefix + ".plugin"), ended) << "the ramp did not move the plug-in\n" << all (learned);
        EXPECT_PRED2 (near, number (learned, prefix + ".control"), ended);
    }

    const auto reopened = runStep ("reopen");
    ASSERT_EQ (only (reopened, "done"), "true") << all (reopened);
    EXPECT_PRED2 (near, number (reopened, "reopened.plugin"), at (100));
    EXPECT_PRED2 (near, number (reopened, "reopened.control"), at (100));
    sessionFolder().deleteRecursively();
}

// Ardour 7.3 freezes for good loading a preset it saved itself with its own preset
// menu ("+"): its load_preset holds the plug-in's process lock while it hands the
// preset to the plug-in, and the framework's wrapper, restoring the controller's
// side, calls the host's restartComponent (kParamValuesChanged) at once, which
// waits on that same lock. The wrapper makes that call whatever the processor
// reports, so the processor cannot keep it from happening. The
// plug-in's own presets (SAVE, and its preset menu) and Ardour's list of factory
// presets (ArdourHost.TheVst3PlaysFollowsPresetsAndAutomationAndReopensAsSaved) are
// the ways that work. Disabled until a host or the framework can do it; run with
// --gtest_also_run_disabled_tests.
TEST (ArdourVst3Controls, DISABLED_LoadsAPresetSavedWithArdoursOwnPresetMenu)
{
    ASSERT_TRUE (vesk::test::describeTheVst3ToArdour()) << "Ardour's VST3 scanner failed on " << VESK_VST3_BINARY;

    sessionFolder().deleteRecursively();
    const auto findings = runStep ("preset");
    EXPECT_EQ (only (findings, "preset.saved"), "true") << all (findings);
    EXPECT_EQ (only (findings, "preset.found"), "true");
    EXPECT_EQ (only (findings, "preset.loaded"), "true") << "Ardour froze loading the preset";
    EXPECT_NEAR (number (findings, "preset.pitch"), 0.75f, 0.001f);
    EXPECT_EQ (only (findings, "done"), "true");
    sessionFolder().deleteRecursively();
}
} // namespace ardour_vst3_controls_test
}
