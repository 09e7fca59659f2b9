// The LV2 bundle as real hosts see it: lilv reads it, and jalv runs it on JACK's
// dummy backend.
#include "processor/VeskTolvaneProcessor.h"
#include "tests/e2e/JackSession.h"
#include "tests/e2e/ParameterKinds.h"
#include "tests/e2e/ProcessGroup.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
namespace lv2_host_test
{
namespace
{
const juce::String pluginUri { "https://quendral.example/plugins/vesk-tolvane" };

juce::File bundle()
{
    return juce::File (VESK_LV2_BUNDLE_DIR);
}

// Runs a program to its end, for at most that long, and returns what it printed:
// standard output only unless asked, since jalv's diagnostics on standard error
// would interleave with it. What it would have typed comes through its input.
juce::String runAndRead (const juce::StringArray& command, int timeoutMs,
                         vesk::test::ProcessGroup::Output output = vesk::test::ProcessGroup::Output::standardOutput,
                         const juce::String& typed = {})
{
    vesk::test::ProcessGroup process;
    if (! process.start (command, output, true))
    {
        ADD_FAILURE() << command[0] << " could not be started";
        return {};
    }
    process.send (typed);
    process.closeInput();
    if (! process.finish (timeoutMs))
        ADD_FAILURE() << command.joinIntoString (" ") << " did not finish within " << timeoutMs / 1000 << " s";
    return process.output();
}

// The bundle and the installed LV2 schemas and class descriptions, where hosts find the plug-in classes.
struct Lv2Path
{
    Lv2Path() { setenv ("LV2_PATH", (bundle().getParentDirectory().getFullPathName() + ":/usr/lib/lv2").toRawUTF8(), 1); }
};

// One finding of the LV2 validator: its message and the statement it is about.
struct Finding
{
    juce::String message;
    juce::StringArray statement;
};

std::vector<Finding> validatorFindings (const juce::String& report)
{
    std::vector<Finding> findings;
    juce::StringArray lines;
    lines.addLines (report);
    for (const auto& line : lines)
    {
        if (line.startsWith ("error: "))
            findings.push_back ({ line.fromFirstOccurrenceOf ("error: ", false, false), {} });
        else if (! findings.empty() && line.startsWith (" ") && line.trim().isNotEmpty())
            findings.back().statement.add (line.trim());
    }
    return findings;
}

// The description of one parameter in dsp.ttl, from its name to its closing full stop.
juce::String parameterBlock (const juce::String& dsp, const juce::String& id)
{
    const auto from = dsp.indexOf ("\nplug:" + id + "\n");
    if (from < 0)
        return {};
    const auto to = dsp.indexOf (from, " .\n");
    return dsp.substring (from + 1, to < 0 ? dsp.length() : to + 2);
}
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

TEST (Lv2Bundle, IsAnInstrumentWithBlankFreeFileNamesAndAMailAddress)
{
    Lv2Path path;
    // Blanks in the bundle's file names stop the validator and trouble some hosts.
    EXPECT_FALSE (bundle().getFileName().containsChar (' '));
    for (const auto& file : bundle().findChildFiles (juce::File::findFiles, false))
        EXPECT_FALSE (file.getFileName().containsChar (' ')) << file.getFullPathName();

    const auto info = runAndRead ({ "lv2info", pluginUri }, 20000);
    EXPECT_TRUE (info.contains ("Class:             Instrument Plugin")) << info;
    EXPECT_TRUE (info.contains ("Author Email:      mailto:")) << info;
    EXPECT_TRUE (info.contains ("Name:              VESK TOLVANE")) << info;
}

TEST (Lv2Bundle, ValidatesAgainstTheLv2Schemas)
{
    juce::StringArray command { "lv2_validate" };
    for (const auto& file : bundle().findChildFiles (juce::File::findFiles, false, "*.ttl"))
        command.add (file.getFullPathName());
    ASSERT_GE (command.size(), 3) << "no description in " << bundle().getFullPathName();

    // The validator reports its findings on standard error and its sum on standard output.
    const auto report = runAndRead (command, 60000, vesk::test::ProcessGroup::Output::standardOutputAndError);
    ASSERT_TRUE (report.contains ("Found ")) << "the validator did not run through:\n" << report;

    // Every file of the bundle is read: the validator skips what it cannot open,
    // such as a path it split at a blank.
    juce::StringArray lines;
    lines.addLines (report);
    for (const auto& line : lines)
        EXPECT_FALSE (line.startsWith ("Skipping file") && ! line.startsWith ("Skipping file /usr/lib/lv2/")) << line;

    for (const auto& finding : validatorFindings (report))
        ADD_FAILURE() << finding.message << "\n    " << finding.statement.joinIntoString ("\n    ");
    EXPECT_TRUE (report.contains ("Found 0 errors")) << report;
}

// The plug-in announces every value as an atom:Float (the framework's wrapper
// sends no other type), and a host that reads a value only in the type of the
// parameter's range drops any other: every range is atom:Float. A switch still
// runs from 0 to 1 with a scale point at each end, and a list from 0 to its last
// choice with a scale point naming each choice at the number a host sends for it.
TEST (Lv2Bundle, DescribesEveryParameterAsTheFloatItAnnouncesWithSwitchesAndListsByTheirPoints)
{
    const auto dsp = bundle().getChildFile ("dsp.ttl").loadFileAsString();
    ASSERT_TRUE (dsp.isNotEmpty());
    EXPECT_FALSE (dsp.contains ("lv2:portProperty lv2:enumeration"));

    VeskTolvaneProcessor processor;
    int switches = 0, lists = 0;
    for (int parameter = 0; parameter < processor.getParameters().size(); ++parameter)
    {
        const auto& ranged = dynamic_cast<const juce::RangedAudioParameter&> (*processor.getParameters()[parameter]);
        const auto block = parameterBlock (dsp, ranged.getParameterID());
        ASSERT_TRUE (block.isNotEmpty()) << ranged.getParameterID();
        SCOPED_TRACE (block);
        EXPECT_TRUE (block.contains ("\trdfs:range atom:Float ;"));

        const auto kind = vesk::test::hostKindOf (parameter);
        juce::StringArray choices;
        if (kind == vesk::test::HostKind::toggle)
        {
            ++switches;
            choices = { "Off", "On" };
        }
        else if (kind == vesk::test::HostKind::list)
        {
            ++lists;
            choices = vesk::tolvane::getParamSpec (parameter).choices;
        }
        else
        {
            EXPECT_FALSE (block.contains ("lv2:scalePoint"));
            continue;
        }

        EXPECT_TRUE (block.contains ("\tlv2:minimum 0 ;"));
        EXPECT_TRUE (block.contains ("\tlv2:maximum " + juce::String (choices.size() - 1) + " ;"));
        for (int index = 0; index < choices.size(); ++index)
            EXPECT_TRUE (block.contains ("rdfs:label \"" + choices[index] + "\" ;\n\t\trdf:value " + juce::String (index) + " ;"))
                << choices[index];
    }
    EXPECT_GT (switches, 0);
    EXPECT_GT (lists, 0);
}

TEST (Lv2Bundle, JalvRunsItOnJackAndListsTheFactoryPresets)
{
    Lv2Path path;
    vesk::test::JackSession jack;
    ASSERT_TRUE (jack.isRunning());

    // jalv reads its commands once the plug-in runs, and quits when no more come.
    const auto output = runAndRead ({ "jalv", "-n", "vesk-jalv", pluginUri }, 120000, vesk::test::ProcessGroup::Output::standardOutput,
                                    "presets\n");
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
    // jalv runs until its input closes: once the restored link is in the file.
    vesk::test::ProcessGroup jalv;
    ASSERT_TRUE (jalv.start ({ "jalv", "-n", "vesk-jalv", "-l", stateDir.getFullPathName(), pluginUri },
                             vesk::test::ProcessGroup::Output::standardOutput, true));
    EXPECT_TRUE (vesk::test::waitUntil ("the restored link in " + mapFile.getFullPathName(), [&]
    {
        const auto links = juce::parseXML (mapFile);
        return (links != nullptr && links->getChildByName ("LINK") != nullptr) || ! jalv.isRunning();
    }, 60, vesk::test::gentleMs));
    jalv.closeInput();
    EXPECT_TRUE (jalv.finish (60000)) << "jalv did not quit within 60 s of its input closing";
    const auto output = jalv.output();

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
} // namespace lv2_host_test
}
