// The LV2 bundle as real hosts see it: lilv reads it, and jalv runs it on JACK's
// dummy backend.
#include "tests/e2e/JackSession.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
const juce::String pluginUri { "https://quendral.example/plugins/vesk-tolvane" };

juce::File bundle()
{
    return juce::File (VESK_LV2_BUNDLE_DIR);
}

juce::String runAndRead (const juce::StringArray& command, int timeoutMs)
{
    juce::ChildProcess process;
    if (! process.start (command))
        return {};
    auto text = process.readAllProcessOutput();
    process.waitForProcessToFinish (timeoutMs);
    return text;
}

struct Lv2Path
{
    Lv2Path() { setenv ("LV2_PATH", bundle().getParentDirectory().getFullPathName().toRawUTF8(), 1); }
};
}

TEST (Lv2Bundle, LilvFindsThePluginWithItsParametersAndPrograms)
{
    Lv2Path path;
    EXPECT_TRUE (runAndRead ({ "lv2ls" }, 20000).contains (pluginUri));

    const auto info = runAndRead ({ "lv2info", pluginUri }, 20000);
    EXPECT_TRUE (info.contains ("VESK TOLVANE"));
    EXPECT_TRUE (info.contains ("INIT"));
    EXPECT_TRUE (info.contains ("Live Rain"));

    // Every host parameter is declared: the 75 rows and the four pad axes.
    const auto dsp = bundle().getChildFile ("dsp.ttl").loadFileAsString();
    int parameters = 0;
    for (int at = dsp.indexOf ("a lv2:Parameter"); at >= 0; at = dsp.indexOf (at + 1, "a lv2:Parameter"))
        ++parameters;
    EXPECT_EQ (parameters, 79);
}

TEST (Lv2Bundle, JalvRunsItOnJackAndListsTheFactoryPresets)
{
    Lv2Path path;
    vesk::test::JackSession jack;
    ASSERT_TRUE (jack.isRunning());

    const auto output = runAndRead ({ "sh", "-c", "(sleep 3; echo presets; sleep 2) | timeout 30 jalv -n vesk-jalv '" + pluginUri + "'" },
                                    40000);
    // Count the distinct preset URIs: jalv's prompt may share a line with one.
    juce::StringArray presetUris;
    const auto marker = pluginUri + ":preset";
    for (int at = output.indexOf (marker); at >= 0; at = output.indexOf (at + 1, marker))
        presetUris.addIfNotAlreadyThere (output.substring (at).upToFirstOccurrenceOf (" ", false, false));
    const int presets = presetUris.size();
    EXPECT_EQ (presets, 101) << output;
    EXPECT_TRUE (output.contains ("(INIT)"));
}
