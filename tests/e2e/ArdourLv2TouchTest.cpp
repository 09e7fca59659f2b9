// What an LV2 lane in Touch or Latch does in Ardour 7.3, driven without its window
// by ardour7-lua on JACK's dummy backend (tests/e2e/ArdourLv2Touch.lua). Ardour
// keeps each of the plug-in's parameters (an LV2 patch property) in a control of
// its own that reads only what Ardour itself sent: the values the plug-in
// announces (patch:Set on its output) are kept for Ardour's file fields alone and
// never reach that control, and Ardour has no other way to learn them. A pass in
// Touch or Latch writes the control's value, 0, into the lane, and playing the
// lane back sets the plug-in's MIX to 0: the track falls silent. The README warns
// of it and points to the VST3; this test shows the behaviour the warning is
// about, and fails once an Ardour follows the plug-in's values.
#include "engine/params/ParamIndex.h"
#include "engine/params/ParamTable.h"
#include "tests/e2e/ArdourLv2Path.h"
#include "tests/e2e/ArdourScript.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
namespace ardour_lv2_touch_test
{
namespace
{
using vesk::test::only;

juce::File sessionFolder()
{
    // In the test's own home: the temporary folder is shared with other test runs.
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("vesk-ardour-lv2-touch");
}

// A run in which a busy server refused the notes runs again too.
vesk::test::ArdourFindings run (const juce::String& mode)
{
    vesk::test::pointLv2PathAtTheBuild();
    setenv ("VESK_SESSION_DIR", sessionFolder().getFullPathName().toRawUTF8(), 1);
    setenv ("VESK_PLUGIN_URI", vesk::test::lv2PluginUri.toRawUTF8(), 1);
    setenv ("VESK_MODE", mode.toRawUTF8(), 1);
    return vesk::test::runArdourScriptWithRetries ("ArdourLv2Touch.lua", 120, [] { sessionFolder().deleteRecursively(); },
                                                   vesk::test::refusedTheNotes);
}
}

TEST (ArdourLv2Lanes, APassInTouchOrLatchWritesArdoursZeroOverMixAndPlaybackFallsSilent)
{
    using namespace vesk::tolvane;
    // The plug-in starts with MIX at its top: all of the drops.
    ASSERT_EQ (getParamSpec (param::mix).defaultValue, 1.0f);

    for (const juce::String mode : { "Touch", "Latch" })
    {
        SCOPED_TRACE (mode);
        const auto findings = run (mode);
        ASSERT_EQ (only (findings, "done"), "true") << only (findings, "error");
        EXPECT_EQ (only (findings, "notes.connected"), "true");

        // Ardour's control of MIX reads 0 while the plug-in plays with MIX at 1.
        EXPECT_EQ (only (findings, "mix.host").getFloatValue(), 0.0f);
        EXPECT_GT (only (findings, "before.peak").getFloatValue(), 0.01f);

        // The pass writes that 0 into the lane, and played back it silences the track.
        ASSERT_EQ (findings.count ("written"), 1u) << "the pass wrote nothing into the lane";
        for (const auto& written : findings.at ("written"))
            EXPECT_EQ (written.getFloatValue(), 0.0f);
        EXPECT_LT (only (findings, "playback.peak").getFloatValue(), 0.001f);
    }
    sessionFolder().deleteRecursively();
}
} // namespace ardour_lv2_touch_test
}
