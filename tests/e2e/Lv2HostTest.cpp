// The LV2 bundle as real hosts see it: lilv reads it, and jalv runs it on JACK's
// dummy backend.
#include "processor/VeskTolvaneProcessor.h"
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

// Standard output only: jalv's diagnostics on standard error would interleave with it.
juce::String runAndRead (const juce::StringArray& command, int timeoutMs)
{
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut))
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
        presetUris.addIfNotAlreadyThere (output.substring (at + marker.length()).initialSectionContainingOnly ("0123456789"));
    const int presets = presetUris.size();
    for (int n = 1; n <= 101; ++n)
        EXPECT_TRUE (presetUris.contains (juce::String (n))) << "preset " << n << " missing";
    EXPECT_EQ (presets, 101) << output;
    EXPECT_TRUE (output.contains ("(INIT)"));
}

namespace
{
juce::String stateTurtle (const juce::String& stateText)
{
    return "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
           "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
           "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n"
           "<>\n\ta pset:Preset ;\n\tlv2:appliesTo <" + pluginUri + "> ;\n"
           "\tstate:state [\n\t\t<" + pluginUri + ":StateString> \"" + stateText + "\"\n\t] .\n";
}

juce::String manifestTurtle()
{
    return "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
           "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
           "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n\n"
           "<state.ttl>\n\ta pset:Preset ;\n\tlv2:appliesTo <" + pluginUri + "> ;\n\trdfs:seeAlso <state.ttl> .\n";
}
}

TEST (Lv2Bundle, JalvRestoresASavedState)
{
    Lv2Path path;

    // A state holding one MIDI link: restoring it rewrites "MIDI Map.xml" with the link,
    // which is what the host's copy of the plug-in leaves behind for us to see.
    juce::MemoryBlock blob;
    juce::File mapFile;
    {
        VeskTolvaneProcessor processor;
        processor.midiMap->links[(size_t) vesk::MidiMap::slotOf (3, 21)].store (vesk::tolvane::param::size + 1);
        processor.getStateInformation (blob);
        mapFile = processor.midiMap->defaultFile();
    }
    mapFile.deleteFile();
    ASSERT_GT (blob.getSize(), 8u);

    const auto stateDir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vesk-jalv-state");
    stateDir.deleteRecursively();
    ASSERT_TRUE (stateDir.createDirectory());
    ASSERT_TRUE (stateDir.getChildFile ("state.ttl").replaceWithText (stateTurtle (blob.toBase64Encoding())));
    ASSERT_TRUE (stateDir.getChildFile ("manifest.ttl").replaceWithText (manifestTurtle()));

    vesk::test::JackSession jack;
    ASSERT_TRUE (jack.isRunning());
    const auto output = runAndRead ({ "sh", "-c", "(sleep 4) | timeout 30 jalv -n vesk-jalv -l '" + stateDir.getFullPathName() + "' '" + pluginUri + "'" },
                                    40000);

    ASSERT_TRUE (mapFile.existsAsFile()) << output;
    const auto links = juce::parseXML (mapFile);
    ASSERT_NE (links, nullptr);
    auto* link = links->getChildByName ("LINK");
    ASSERT_NE (link, nullptr);
    EXPECT_EQ (link->getIntAttribute ("channel"), 3);
    EXPECT_EQ (link->getIntAttribute ("cc"), 21);
    EXPECT_EQ (link->getStringAttribute ("param"), "size");
    stateDir.deleteRecursively();
}
