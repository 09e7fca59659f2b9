// The LV2 bundle in Qtractor (Debian's qtractor) as a user sees it: a session with
// the plug-in on a MIDI track, on JACK's dummy backend, its properties form read at
// load, after a factory preset picked in the form, and after the session was saved
// and opened again (tests/e2e/qtractor/QtractorProbe.cpp drives Qtractor and reads
// the form). Qtractor shows what the plug-in announces only when the value comes
// in the type the description gives the parameter; a switch or a list it cannot
// read stays at 0 whatever the plug-in holds.
#include "engine/params/ParamIndex.h"
#include "processor/VeskTolvaneProcessor.h"
#include "tests/e2e/JackSession.h"
#include "tests/e2e/ProcessGroup.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
namespace qtractor_host_test
{
namespace
{
const juce::String pluginUri { "https://quendral.example/plugins/vesk-tolvane" };
const juce::String presetName { "Coal Seam" }; // the 84th program

// A row's value by the name Qtractor shows it under.
using Rows = std::map<juce::String, double>;

struct Probed
{
    std::map<juce::String, Rows> rows; // by the probe's label of the reading
    juce::StringArray errors;
    bool done = false;
    juce::String output;
};

juce::File sessionFile()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("vesk-qtractor").getChildFile ("vesk.qtr");
}

// Qtractor's settings in the test's home: the plug-in from the build, no autosave.
void writeQtractorSettings()
{
    const auto settings = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                              .getChildFile (".config/rncbc.org/Qtractor.conf");
    settings.getParentDirectory().createDirectory();
    settings.replaceWithText ("[AutoSave]\nEnabled=false\n\n"
                              "[Plugins]\nLv2Paths=" + juce::File (VESK_LV2_BUNDLE_DIR).getParentDirectory().getFullPathName() + ", /usr/lib/lv2\n"
                              "OpenEditor=false\n");
}

// A session as Qtractor reads one: the plug-in alone on a MIDI track.
void writeSession()
{
    const auto folder = sessionFile().getParentDirectory();
    folder.deleteRecursively();
    folder.createDirectory();
    sessionFile().replaceWithText (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE qtractorSession>\n"
        "<session version=\"0.9.31\" name=\"vesk\">\n"
        " <properties>\n  <directory>" + folder.getFullPathName() + "</directory>\n  <sample-rate>48000</sample-rate>\n </properties>\n"
        " <tracks>\n  <track name=\"Vesk\" type=\"midi\">\n"
        "   <properties>\n    <input-bus>Master</input-bus>\n    <output-bus>Master</output-bus>\n    <midi-channel>0</midi-channel>\n   </properties>\n"
        "   <plugins>\n    <plugin type=\"LV2\">\n     <filename>" + pluginUri + "</filename>\n     <index>0</index>\n"
        "     <activated>true</activated>\n    </plugin>\n   </plugins>\n"
        "  </track>\n </tracks>\n</session>\n");
}

// One run of Qtractor on the session, through the given steps, in a D-Bus session
// of its own. The probe limits each of its own waits; this limit is for a hang
// only, far past an honest run (some twenty seconds) and well inside the test's.
Probed probe (const juce::StringArray& steps)
{
    juce::StringArray command { "dbus-run-session", "--", VESK_QTRACTOR_PROBE, sessionFile().getFullPathName(), VESK_FAKE_SEQUENCER };
    command.addArray (steps);

    Probed probed;
    vesk::test::ProcessGroup process;
    if (! process.start (command, vesk::test::ProcessGroup::Output::standardOutput))
    {
        probed.errors.add ("ERROR the probe could not be started");
        return probed;
    }
    if (! process.finish (400000))
        probed.errors.add ("ERROR the probe did not finish within 400 s");
    probed.output = process.output();

    juce::StringArray lines;
    lines.addLines (probed.output);
    for (const auto& line : lines)
    {
        const auto fields = juce::StringArray::fromTokens (line.fromFirstOccurrenceOf ("ROW ", false, false), "\t", "");
        if (line.startsWith ("ROW ") && fields.size() == 3)
            probed.rows[fields[0]][fields[1]] = fields[2].getDoubleValue();
        else if (line.startsWith ("ERROR "))
            probed.errors.add (line);
        else if (line == "DONE")
            probed.done = true;
    }
    return probed;
}

struct Expected
{
    double value, tolerance;
};

// Every parameter's plain value in a processor, by the name hosts show it under.
// Qtractor rounds what it shows to a few places; a switch or a list is exact.
std::map<juce::String, Expected> valuesOf (VeskTolvaneProcessor& processor)
{
    std::map<juce::String, Expected> values;
    for (auto* parameter : processor.getParameters())
    {
        const auto& ranged = dynamic_cast<const juce::RangedAudioParameter&> (*parameter);
        const auto& range = ranged.getNormalisableRange();
        const double tolerance = ranged.isDiscrete() ? 1.0e-3 : 1.0e-3 * (range.end - range.start);
        values[ranged.getName (1024)] = { ranged.convertFrom0to1 (ranged.getValue()), tolerance };
    }
    return values;
}

void expectShown (const Rows& shown, const std::map<juce::String, Expected>& values, const juce::String& when)
{
    SCOPED_TRACE (when);
    ASSERT_EQ (values.size(), 79u);
    for (const auto& [name, expected] : values)
    {
        const auto found = shown.find (name);
        ASSERT_NE (found, shown.end()) << name << " is not in Qtractor's form";
        EXPECT_NEAR (found->second, expected.value, expected.tolerance) << name;
    }
}

juce::String awaiting (const juce::String& name, const std::map<juce::String, Expected>& values)
{
    return name + "=" + juce::String (values.at (name).value);
}
}

TEST (Qtractor, ShowsThePlugInsValuesAtLoadAfterAFactoryPresetAndOnReopening)
{
    VeskTolvaneProcessor fresh;
    const auto atLoad = valuesOf (fresh);
    VeskTolvaneProcessor preset;
    int program = -1;
    for (int index = 0; index < preset.getNumPrograms(); ++index)
        if (preset.getProgramName (index) == presetName)
            program = index;
    ASSERT_GE (program, 0) << "no factory preset " << presetName;
    preset.setCurrentProgram (program);
    const auto afterPreset = valuesOf (preset);

    // SIZE tells when the preset's values have reached the form: it moves with the preset.
    const juce::String size = fresh.params[(size_t) vesk::tolvane::param::size]->getName (1024);
    ASSERT_NE (atLoad.at (size).value, afterPreset.at (size).value);

    vesk::test::JackSession jack;
    ASSERT_TRUE (jack.isRunning());
    writeQtractorSettings();
    writeSession();

    const auto first = probe ({ "read", "load", "preset", presetName, "read", "preset", awaiting (size, afterPreset), "save" });
    ASSERT_TRUE (first.done) << first.errors.joinIntoString ("\n") << "\n" << sessionFile().withFileExtension ("qtr.log").loadFileAsString();
    expectShown (first.rows.at ("load"), atLoad, "at load");
    expectShown (first.rows.at ("preset"), afterPreset, "after the factory preset " + presetName);

    const auto reopened = probe ({ "read", "reopened", awaiting (size, afterPreset) });
    ASSERT_TRUE (reopened.done) << reopened.errors.joinIntoString ("\n");
    expectShown (reopened.rows.at ("reopened"), afterPreset, "after reopening the saved session");
    sessionFile().getParentDirectory().deleteRecursively();
}
} // namespace qtractor_host_test
}
