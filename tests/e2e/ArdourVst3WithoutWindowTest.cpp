// The VST3 in Ardour while its window has never been opened, driven by
// ardour7-lua on JACK's dummy backend (tests/e2e/ArdourVst3WithoutWindow.lua).
// Until the window opens, the framework runs the plug-in's messages on a thread of
// its own, from which Ardour must not be called; the changes the plug-in makes
// itself reach Ardour's controls from Ardour's own thread, at the latest when it
// asks for the state to save the session. So Ardour runs on, and the controls it
// saves are what the plug-in plays, whatever its lanes do.
#include "engine/params/ParamIndex.h"
#include "engine/params/ParamTable.h"
#include "engine/presets/FactoryPresets.h"
#include "processor/VeskTolvaneProcessor.h"
#include "tests/e2e/ArdourSavedVst3.h"
#include "tests/e2e/ArdourScript.h"
#include "tests/e2e/ArdourVst3Scan.h"
#include "tests/support/FactoryPresetIndex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>

namespace
{
namespace ardour_vst3_without_window_test
{
namespace
{
using namespace vesk::tolvane;
using Findings = vesk::test::ArdourFindings;
using vesk::test::all;
using vesk::test::only;
using vesk::test::savedVst3;
using vesk::test::valuesOf;

juce::File sessionFolder()
{
    // In the test's own home: the temporary folder is shared with other test runs.
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("vesk-ardour-without-window");
}

// A run that reached the script counts as it is, crash and all, but for one the
// server dropped ("JackSocketClientChannel read fail", the host's fault on a busy
// machine), which runs again as one that never reached the script does.
Findings runStep (const juce::String& step, const juce::String& mode, const juce::String& sessionName = {})
{
    setenv ("VESK_STEP", step.toRawUTF8(), 1);
    setenv ("VESK_MODE", mode.toRawUTF8(), 1);
    setenv ("VESK_SESSION_NAME", sessionName.toRawUTF8(), 1);
    setenv ("VESK_SESSION_DIR", sessionFolder().getFullPathName().toRawUTF8(), 1);
    setenv ("VESK_PLUGIN_ID", vesk::test::vst3ClassId, 1);
    setenv ("VESK_CONTROLLER_RAMP", VESK_CONTROLLER_RAMP, 1);
    const auto dropped = [] (const Findings& findings)
    {
        return only (findings, "error").contains ("JackSocketClientChannel read fail");
    };
    return vesk::test::runArdourScriptWithRetries ("ArdourVst3WithoutWindow.lua", 240, [&step]
    {
        if (step != "reopen")
            sessionFolder().deleteRecursively();
    }, dropped);
}

// The plug-in's own MIDI map, as MIDI learn leaves it: controller 74 moves
// DENSITY, controller 20 is NEXT PRESET.
bool linkTheControllers()
{
    const auto file = juce::File::getSpecialLocation (juce::File::userMusicDirectory)
                          .getChildFile ("Quendral").getChildFile ("VESK TOLVANE").getChildFile ("MIDI Map.xml");
    return file.getParentDirectory().createDirectory()
        && file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MIDI_MAP><LINK channel=\"1\" cc=\"20\" action=\"1\"/>"
                                 "<LINK channel=\"1\" cc=\"74\" param=\"density\"/></MIDI_MAP>\n");
}

// Every parameter whose control Ardour saved differs from what the plug-in holds,
// as "NAME control / plug-in", normalised; none when all agree.
juce::StringArray staleControls (const vesk::test::SavedVst3& saved, const VeskTolvaneProcessor& processor)
{
    juce::StringArray stale;
    const auto values = valuesOf (saved.state.get());
    const auto& parameters = processor.getParameters();

    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto* parameter = dynamic_cast<const juce::RangedAudioParameter*> (parameters[index]);
        const auto value = values.find (parameter->getParameterID());
        const auto control = saved.controls.find (index);
        if (value == values.end() || control == saved.controls.end())
        {
            stale.add (parameter->getName (64) + " missing");
            continue;
        }

        // Ardour holds the normalised value; a stepped parameter (a switch, a
        // list) counts by its step.
        const int steps = parameter->isDiscrete() ? parameter->getNumSteps() - 1 : 0;
        const float held = parameter->convertTo0to1 (value->second);
        const bool same = steps > 0 ? juce::roundToInt (held * (float) steps) == juce::roundToInt (control->second * (float) steps)
                                    : std::abs (held - control->second) < 1.0e-4f;
        if (! same)
            stale.add (parameter->getName (64) + " " + juce::String (control->second) + " / " + juce::String (held));
    }

    return stale;
}

float plugInValue (const vesk::test::SavedVst3& saved, int row)
{
    const auto values = valuesOf (saved.state.get());
    const auto found = values.find (getParamSpec (row).id);
    return found == values.end() ? std::nanf ("") : found->second;
}

bool near (float value, float wanted)
{
    return std::abs (value - wanted) <= 1.0e-3f * juce::jmax (1.0f, std::abs (wanted));
}

// Lanes in one mode, and whether Ardour plays them back while nothing touches
// them: then a lane puts its own value back over a change the plug-in makes
// without a touch, and the plug-in plays the lane.
struct Lanes
{
    const char* mode;
    bool playBack;
};

void PrintTo (const Lanes& lanes, std::ostream* out)
{
    *out << lanes.mode;
}

class ArdourVst3LanesWithoutTheWindow : public ::testing::TestWithParam<Lanes>
{
};
}

// Every lane of two tracks in one mode, the transport stopped and then rolling: a
// learned controller ramps DENSITY on one track, a learned NEXT PRESET loads the
// next factory preset on the other. Ardour runs on; each save holds in Ardour's
// controls what the plug-in plays, and so does the session when it is opened again.
TEST_P (ArdourVst3LanesWithoutTheWindow, ArdourRunsOnAndSavesWhatThePlugInPlaysAlsoAfterReopening)
{
    const auto lanes = GetParam();
    ASSERT_TRUE (vesk::test::describeTheVst3ToArdour()) << "Ardour's VST3 scanner failed on " << VESK_VST3_BINARY;
    ASSERT_TRUE (linkTheControllers());

    const VeskTolvaneProcessor processor;
    auto& density = *processor.params[param::density];
    const auto ramped = [&density] (int value) { return density.convertFrom0to1 ((float) value / 127.0f); };
    const auto& presets = getFactoryPresets();
    const auto before = [] (int row) { return getParamSpec (row).defaultValue; };

    // Each move must change what is looked at, or its keeping proves nothing.
    ASSERT_FALSE (near (ramped (40), before (param::density)));
    ASSERT_FALSE (near (ramped (100), ramped (40)));
    for (int preset : { 1, 2 })
        ASSERT_FALSE (near (presets[(size_t) preset].values[param::size], presets[(size_t) preset - 1].values[param::size]));

    const auto moved = runStep ("moves", lanes.mode);
    ASSERT_EQ (only (moved, "done"), "true") << "Ardour ended\n" << all (moved);
    EXPECT_EQ (only (moved, "rolling"), "true");

    // Each pair of moves is saved as a snapshot named after the transport.
    struct Snapshot
    {
        juce::String transport;
        int controller; // where the ramp ends
        int preset;     // the one NEXT PRESET loads
    };

    for (const auto& snapshot : { Snapshot { "stopped", 40, 1 }, Snapshot { "rolling", 100, 2 } })
    {
        SCOPED_TRACE (snapshot.transport.toStdString());
        const auto file = sessionFolder().getChildFile (snapshot.transport + ".ardour");
        const auto ramp = savedVst3 (file, "Ramp");
        const auto next = savedVst3 (file, "Next");
        ASSERT_NE (ramp.state, nullptr) << "no saved plug-in on the ramp's track\n" << all (moved);
        ASSERT_NE (next.state, nullptr) << "no saved plug-in on NEXT PRESET's track\n" << all (moved);

        EXPECT_EQ (staleControls (ramp, processor).joinIntoString (", "), "");
        EXPECT_EQ (staleControls (next, processor).joinIntoString (", "), "");

        const auto& preset = presets[(size_t) snapshot.preset];
        EXPECT_EQ (only (moved, snapshot.transport + ".preset"), preset.name);
        EXPECT_EQ (next.state->getStringAttribute ("presetName"), preset.name);

        // What the plug-in plays: its own moves, or the lanes' values over them.
        EXPECT_PRED2 (near, plugInValue (ramp, param::density), lanes.playBack ? before (param::density) : ramped (snapshot.controller));
        for (int row : { (int) param::size, (int) param::density })
            EXPECT_PRED2 (near, plugInValue (next, row), lanes.playBack ? before (row) : preset.values[(size_t) row]) << getParamSpec (row).name;
    }

    const auto session = sessionFolder().getChildFile ("moves.ardour");
    std::map<juce::String, std::map<juce::String, float>> played;
    for (const auto* track : { "Ramp", "Next" })
    {
        const auto saved = savedVst3 (session, track);
        EXPECT_EQ (staleControls (saved, processor).joinIntoString (", "), "") << track;
        played[track] = valuesOf (saved.state.get());
    }

    const auto reopened = runStep ("reopen", lanes.mode, "moves");
    ASSERT_EQ (only (reopened, "done"), "true") << "Ardour ended\n" << all (reopened);

    // Reopened, the session plays what its lanes hold at its start. Touch and Latch
    // lanes hold the values from before any move, as the plug-in played them. A
    // pass in Write leaves its lanes (in Touch afterwards) with a point where Ardour
    // learned of a change: the value it had when the pass began and, for a move
    // made during the pass, the plug-in's value from the moment Ardour saved; lanes
    // with points play them, the others leave the plug-in as it was saved.
    for (const auto* track : { "Ramp", "Next" })
    {
        SCOPED_TRACE (track);
        const auto again = savedVst3 (session, track);
        ASSERT_NE (again.state, nullptr);
        EXPECT_EQ (staleControls (again, processor).joinIntoString (", "), "");
        if (lanes.playBack)
        {
            for (const auto& [id, value] : valuesOf (again.state.get()))
                EXPECT_PRED2 (near, value, played[track][id]) << id;
        }
    }
    sessionFolder().deleteRecursively();
}

INSTANTIATE_TEST_SUITE_P (Modes, ArdourVst3LanesWithoutTheWindow,
                          ::testing::Values (Lanes { "Write", false }, Lanes { "Touch", true }, Lanes { "Latch", true }),
                          [] (const ::testing::TestParamInfo<Lanes>& lanes) { return std::string (lanes.param.mode); });

// A factory preset picked in Ardour's own list of the plug-in's presets: Ardour's
// controls save the preset's values, and again once the session is reopened.
TEST (ArdourVst3PresetsWithoutTheWindow, APresetFromArdoursListIsWhatItsControlsSaveAlsoAfterReopening)
{
    ASSERT_TRUE (vesk::test::describeTheVst3ToArdour()) << "Ardour's VST3 scanner failed on " << VESK_VST3_BINARY;
    const juce::String name { "Rain On Tin" };
    const int index = vesk::test::factoryPresetIndex (name);
    ASSERT_GT (index, 0);
    const auto& preset = getFactoryPresets()[(size_t) index];
    const VeskTolvaneProcessor processor;

    setenv ("VESK_PRESET", name.toRawUTF8(), 1);
    const auto made = runStep ("preset", "Off");
    ASSERT_EQ (only (made, "done"), "true") << all (made);
    EXPECT_EQ (only (made, "preset.loaded"), "true");

    const auto session = sessionFolder().getChildFile ("preset.ardour");
    for (const auto* step : { "picked", "reopened" })
    {
        SCOPED_TRACE (step);
        if (juce::String (step) == "reopened")
        {
            const auto reopened = runStep ("reopen", "Off", "preset");
            ASSERT_EQ (only (reopened, "done"), "true") << all (reopened);
        }

        const auto saved = savedVst3 (session, "Preset");
        ASSERT_NE (saved.state, nullptr);
        EXPECT_EQ (saved.state->getStringAttribute ("presetName"), name);
        EXPECT_EQ (staleControls (saved, processor).joinIntoString (", "), "");
        for (int row : { (int) param::size, (int) param::density })
            EXPECT_PRED2 (near, plugInValue (saved, row), preset.values[(size_t) row]) << getParamSpec (row).name;
    }
    sessionFolder().deleteRecursively();
}
} // namespace ardour_vst3_without_window_test
}
