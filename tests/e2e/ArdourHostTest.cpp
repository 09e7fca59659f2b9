// The LV2 and the VST3 bundle as an instrument in Ardour, driven without its window
// by ardour7-lua on JACK's dummy backend (tests/e2e/ArdourInstrument.lua).
#include "engine/params/ParamIndex.h"
#include "engine/params/ParamTable.h"
#include "engine/presets/FactoryPresets.h"
#include "processor/PluginStateBlob.h"
#include "processor/VeskTolvaneProcessor.h"
#include "tests/e2e/ArdourLv2Path.h"
#include "tests/e2e/ArdourSavedVst3.h"
#include "tests/e2e/ArdourScript.h"
#include "tests/e2e/ArdourVst3Scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

namespace
{
namespace ardour_host_test
{
namespace
{
using Findings = vesk::test::ArdourFindings;
using vesk::test::all;
using vesk::test::lv2PluginUri;
using vesk::test::only;

const juce::String presetName { "Coal Seam" };

enum class Format { lv2, vst3 };

// In the test's own home: the temporary folder is shared with any other test run
// on the machine, which would make and delete a session of the same name.
juce::File sessionFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("vesk-ardour-session");
}

// Ardour 7.3 on a server that has just started sometimes fails to register its
// own transport ports ("Cannot callback the server in notification thread") and
// then crashes in its process thread, before it has looked for any plug-in, or
// hangs connecting to the server. Such a run printed nothing of ours; it is the
// host's fault, so the step runs again, as is one where a busy server refused to
// connect the notes to the track. On a busy machine its threads' requests to the
// server now and then cross, and the server drops it ("JackSocketClientChannel
// read fail"): the host's fault too, wherever the run had got to. Any other run
// that reached the plug-in counts as it is.
Findings runStep (const juce::String& step, Format format = Format::lv2)
{
    vesk::test::pointLv2PathAtTheBuild();
    setenv ("VESK_STEP", step.toRawUTF8(), 1);
    setenv ("VESK_SESSION_DIR", sessionFolder().getFullPathName().toRawUTF8(), 1);
    setenv ("VESK_PLUGIN_TYPE", format == Format::vst3 ? "VST3" : "LV2", 1);
    setenv ("VESK_PLUGIN_ID", (format == Format::vst3 ? juce::String (vesk::test::vst3ClassId) : lv2PluginUri).toRawUTF8(), 1);
    setenv ("VESK_PRESET", presetName.toRawUTF8(), 1);

    const auto freshSessionToMake = [&step]
    {
        if (step == "make")
            sessionFolder().deleteRecursively();
    };
    const auto refusedOrDropped = [] (const Findings& findings)
    {
        const auto errors = findings.find ("error");
        return vesk::test::refusedTheNotes (findings)
            || (errors != findings.end() && errors->second.joinIntoString ("\n").contains ("JackSocketClientChannel read fail"));
    };
    return vesk::test::runArdourScriptWithRetries ("ArdourInstrument.lua", 120, freshSessionToMake, refusedOrDropped);
}

// The VST3's values as the session stores them on the named track: the state in
// Ardour's chunk, the framework's wrapped document inside the VST3 stream.
std::map<juce::String, float> storedVst3Values (const juce::String& track)
{
    return vesk::test::valuesOf (vesk::test::savedVst3 (sessionFolder().getChildFile ("vesk.ardour"), track).state.get());
}

// What the "make" step shows of an instrument on a strict MIDI track: its outputs,
// the preset loaded and the notes wired; silent until notes come and while it is
// off, and the notes sound at the track's outputs.
void expectAStrictInstrumentThatPlays (const Findings& made)
{
    EXPECT_EQ (only (made, "info.instrument"), "true");
    EXPECT_EQ (only (made, "strict"), "true");
    EXPECT_EQ (only (made, "instrument"), "true");
    EXPECT_EQ (only (made, "plugin.audio.out"), "2");
    EXPECT_EQ (only (made, "track.audio.out"), "2");
    EXPECT_EQ (only (made, "preset.loaded"), "true");
    EXPECT_EQ (only (made, "notes.connected"), "true") << only (made, "error");
    EXPECT_LT (only (made, "quiet.peak").getFloatValue(), 0.001f);
    EXPECT_LT (only (made, "silent.peak").getFloatValue(), 0.001f);
    EXPECT_GT (only (made, "played.peak").getFloatValue(), 0.01f) << all (made);
}

// The plug-in's values as the session stores them: the state Ardour keeps in the
// session's folder, named by the session file.
std::map<juce::String, float> storedValues()
{
    const auto session = juce::parseXML (sessionFolder().getChildFile ("vesk.ardour"));
    if (session == nullptr)
        return {};

    juce::String folder;
    juce::String processorId;
    for (auto* route : session->getChildByName ("Routes")->getChildIterator())
        for (auto* processor : route->getChildWithTagNameIterator ("Processor"))
            if (processor->getStringAttribute ("unique-id") == lv2PluginUri)
                if (auto* lv2 = processor->getChildByName ("lv2"))
                {
                    folder = lv2->getStringAttribute ("state-dir");
                    processorId = processor->getStringAttribute ("id");
                }

    const auto turtle = sessionFolder().getChildFile ("plugins").getChildFile (processorId).getChildFile (folder).getChildFile ("state.ttl").loadFileAsString();
    const auto text = turtle.fromFirstOccurrenceOf (lv2PluginUri + ":StateString> \"", false, false).upToFirstOccurrenceOf ("\"", false, false);
    juce::MemoryBlock blob;
    if (text.isEmpty() || ! blob.fromBase64Encoding (text))
        return {};

    return vesk::test::valuesOf (vesk::tolvane::pluginstate::unwrapState (blob.getData(), (int) blob.getSize()).get());
}

// The preset's value of a row, or not a number when there is no such preset.
float presetValue (int row)
{
    for (const auto& preset : vesk::tolvane::getFactoryPresets())
        if (preset.name == presetName)
            return preset.values[(size_t) row];
    return std::numeric_limits<float>::quiet_NaN();
}
}

TEST (ArdourHost, PlaysTheInstrumentInAStrictTrackAndKeepsThePresetAcrossReopening)
{
    using namespace vesk::tolvane;
    // The preset must move both from their defaults, or keeping them proves nothing.
    ASSERT_TRUE (std::isfinite (presetValue (param::size))) << "no factory preset " << presetName;
    ASSERT_NE (presetValue (param::size), getParamSpec (param::size).defaultValue);
    ASSERT_NE (presetValue (param::density), getParamSpec (param::density).defaultValue);

    sessionFolder().deleteRecursively();
    const auto made = runStep ("make");
    ASSERT_EQ (only (made, "done"), "true") << only (made, "error");
    expectAStrictInstrumentThatPlays (made);
    // The notes sound in the recording too.
    EXPECT_EQ (only (made, "take.wired"), "true") << only (made, "error");
    EXPECT_GT (only (made, "recorded.peak").getFloatValue(), 0.01f);

    const auto saved = storedValues();
    ASSERT_TRUE (saved.count ("size") == 1 && saved.count ("density") == 1) << "no state of the plug-in in the saved session";
    EXPECT_FLOAT_EQ (saved.at ("size"), presetValue (param::size));
    EXPECT_FLOAT_EQ (saved.at ("density"), presetValue (param::density));

    const auto reopened = runStep ("reopen");
    ASSERT_EQ (only (reopened, "done"), "true") << only (reopened, "error");
    EXPECT_EQ (only (reopened, "reopened.plugin"), "VESK TOLVANE");
    EXPECT_EQ (only (reopened, "instrument"), "true");

    const auto resaved = storedValues();
    ASSERT_TRUE (resaved.count ("size") == 1 && resaved.count ("density") == 1);
    EXPECT_FLOAT_EQ (resaved.at ("size"), presetValue (param::size));
    EXPECT_FLOAT_EQ (resaved.at ("density"), presetValue (param::density));
    sessionFolder().deleteRecursively();
}

// The VST3 in one session: it plays; Ardour's controls follow the factory preset
// the session loads and its automation moves VOLUME; a change made after the
// preset and a second instance's own values survive reopening. Ardour reopens by
// setting the program of the last preset before it restores the state.
TEST (ArdourHost, TheVst3PlaysFollowsPresetsAndAutomationAndReopensAsSaved)
{
    using namespace vesk::tolvane;
    ASSERT_TRUE (vesk::test::describeTheVst3ToArdour()) << "Ardour's VST3 scanner failed on " << VESK_VST3_BINARY;

    // Ardour's controls of a VST3 hold normalised values; the processor converts them.
    const VeskTolvaneProcessor ranges;
    const auto plain = [&] (int row, const juce::String& normalised)
    {
        return normalised == "(none)" ? std::numeric_limits<float>::quiet_NaN()
                                      : ranges.params[(size_t) row]->convertFrom0to1 (normalised.getFloatValue());
    };
    const auto close = [] (float value, float wanted) { return std::abs (value - wanted) <= 0.001f * std::max (1.0f, std::abs (wanted)); };

    sessionFolder().deleteRecursively();
    const auto made = runStep ("make", Format::vst3);
    ASSERT_EQ (only (made, "done"), "true") << only (made, "error");
    expectAStrictInstrumentThatPlays (made);
    const float played = only (made, "played.peak").getFloatValue();
    EXPECT_GT (only (made, "recorded.peak").getFloatValue(), 0.01f);
    // VOLUME at its lowest, -24 dB, by Ardour's automation: well under a quarter.
    EXPECT_LT (only (made, "automated.peak").getFloatValue(), played / 4.0f);

    EXPECT_PRED2 (close, plain (param::size, only (made, "host.size")), presetValue (param::size));
    EXPECT_PRED2 (close, plain (param::density, only (made, "host.density")), presetValue (param::density));
    EXPECT_PRED2 (close, plain (param::size, only (made, "first.size")), presetValue (param::size));
    EXPECT_PRED2 (close, plain (param::pitch, only (made, "first.pitch")), 7.0f);
    const float secondSize = plain (param::size, only (made, "second.size"));
    EXPECT_NE (secondSize, presetValue (param::size));

    const auto reopened = runStep ("reopen", Format::vst3);
    ASSERT_EQ (only (reopened, "done"), "true") << only (reopened, "error");
    EXPECT_EQ (only (reopened, "reopened.plugin"), "VESK TOLVANE");
    EXPECT_EQ (only (reopened, "instrument"), "true");
    EXPECT_PRED2 (close, plain (param::size, only (reopened, "host.size")), presetValue (param::size));
    EXPECT_PRED2 (close, plain (param::density, only (reopened, "host.density")), presetValue (param::density));
    EXPECT_PRED2 (close, plain (param::pitch, only (reopened, "host.pitch")), 7.0f);
    EXPECT_PRED2 (close, plain (param::size, only (reopened, "second.size")), secondSize);

    // What the reopened session saved again.
    const auto first = storedVst3Values ("Vesk");
    ASSERT_TRUE (first.count ("pitch") == 1 && first.count ("size") == 1) << "no state of the plug-in in the saved session";
    EXPECT_PRED2 (close, first.at ("pitch"), 7.0f);
    EXPECT_PRED2 (close, first.at ("size"), presetValue (param::size));
    const auto second = storedVst3Values ("Vesk 2");
    ASSERT_EQ (second.count ("size"), 1u);
    EXPECT_PRED2 (close, second.at ("size"), secondSize);
    EXPECT_PRED2 (close, second.at ("pitch"), getParamSpec (param::pitch).defaultValue);
    sessionFolder().deleteRecursively();
}

// Ardour 7.3 keeps the plug-in's parameters (LV2 patch properties) in controls of
// its own: it reads them only from what it sent, and what the plug-in announces
// (patch:Set on its output) never reaches those controls. Disabled until a host
// or the framework can carry the values; run with --gtest_also_run_disabled_tests.
TEST (ArdourHost, DISABLED_ShowsTheFactoryPresetsValuesInItsOwnControls)
{
    using namespace vesk::tolvane;
    sessionFolder().deleteRecursively();
    const auto made = runStep ("make");
    ASSERT_EQ (only (made, "done"), "true") << only (made, "error");
    EXPECT_FLOAT_EQ (only (made, "host.size").getFloatValue(), presetValue (param::size));
    EXPECT_FLOAT_EQ (only (made, "host.density").getFloatValue(), presetValue (param::density));

    const auto reopened = runStep ("reopen");
    EXPECT_FLOAT_EQ (only (reopened, "host.size").getFloatValue(), presetValue (param::size));
    EXPECT_FLOAT_EQ (only (reopened, "host.density").getFloatValue(), presetValue (param::density));
    sessionFolder().deleteRecursively();
}
} // namespace ardour_host_test
}
