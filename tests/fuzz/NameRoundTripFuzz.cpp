// Fuzzes the names and paths the program writes into its documents
// (fuzz_names_<kind>): the input's bytes, cut at each zero byte, become the
// names of a plug-in state (preset, shores, pad template, threads' missing
// files), a user preset, the pad templates or a settings file; each document is
// written with the program's own writer and read back with its own reader, which
// must take it and give back every name as a document carries it. Anything else
// stops the run.
#include "FuzzKind.h"
#include "FuzzScratch.h"

#include "files/DocumentText.h"
#include "files/SettingsFile.h"
#include "files/StrictXml.h"
#include "files/XmlFileSave.h"
#include "pad/TemplateFile.h"
#include "processor/VeskTolvaneProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
juce::String document;

struct Processors
{
    VeskTolvaneProcessor writer, reader;
};

// Made once and never torn down, as in the readers' targets.
Processors& processors()
{
    static auto* const framework = new juce::ScopedJuceInitialiser_GUI();
    static auto* const made = new Processors();
    juce::ignoreUnused (framework);
    return *made;
}

juce::File scratchFile (const char* name)
{
    return vesk::fuzz::scratchFolder().getChildFile (name);
}

// The input's pieces between zero bytes, exactly as they are, at least one.
std::vector<juce::String> namesIn (const std::uint8_t* data, size_t size)
{
    std::vector<juce::String> names;
    size_t start = 0;

    for (size_t i = 0; i <= size; ++i)
    {
        if (i == size || data[i] == 0)
        {
            names.push_back (juce::String::fromUTF8 (reinterpret_cast<const char*> (data + start), (int) (i - start)));
            start = i + 1;
        }
    }

    return names;
}

juce::String carried (const juce::String& name)
{
    return vesk::tolvane::carriableText (name, vesk::tolvane::Uncarried::leftOut);
}

juce::String hex (const juce::String& text)
{
    return juce::String::toHexString (text.toRawUTF8(), (int) std::strlen (text.toRawUTF8()));
}

void expectSame (const juce::String& back, const juce::String& name, const char* what)
{
    const auto expected = carried (name);

    if (back != expected)
    {
        std::fprintf (stderr, "%s came back as %s, not %s (written: %s)\n", what,
                      hex (back).toRawUTF8(), hex (expected).toRawUTF8(), hex (name).toRawUTF8());
        std::abort();
    }
}

void roundTripState (const std::vector<juce::String>& names)
{
    auto& [writer, reader] = processors();
    const auto& name = [&names] (size_t i) -> const juce::String& { return names[i % names.size()]; };

    writer.presetName = name (0);
    VeskTolvaneProcessor::ShoreSet shores;

    for (size_t slot = 1; slot < shores.size(); ++slot)
        shores[slot] = VeskTolvaneProcessor::Shore { name (slot), {} };

    writer.putShores (shores);
    // Removed first: the framework compares a new value with the old one by its
    // own reading of the bytes, which takes some that are no UTF-8 as the same.
    auto pad = writer.state.state.getOrCreateChildWithName ("PAD", nullptr);
    pad.removeProperty ("template", nullptr);
    pad.setProperty ("template", name (8), nullptr);

    for (int slot = 1; slot < vesk::tolvane::Engine::numThreads; ++slot)
    {
        writer.putThread (slot, {});
        writer.missingFiles[(size_t) slot] = "/nowhere/" + name ((size_t) slot + 8);
    }

    juce::MemoryBlock state;
    writer.getStateInformation (state);
    reader.presetName = "NOT RESTORED";
    reader.setStateInformation (state.getData(), (int) state.getSize());

    expectSame (reader.presetName, name (0), "the preset's name");

    for (size_t slot = 1; slot < shores.size(); ++slot)
    {
        if (! reader.shores[slot].has_value())
            std::abort();

        expectSame (reader.shores[slot]->name, name (slot), "a shore's name");
    }

    expectSame (reader.state.state.getChildWithName ("PAD")["template"].toString(), name (8), "the pad template's name");

    // A name that climbs out of "/nowhere" to a sound that is there loads it instead.
    for (int slot = 1; slot < vesk::tolvane::Engine::numThreads; ++slot)
        if (! juce::File (carried ("/nowhere/" + name ((size_t) slot + 8))).exists())
            expectSame (reader.missingFiles[(size_t) slot], "/nowhere/" + name ((size_t) slot + 8), "a missing file");
}

void roundTripPreset (const std::vector<juce::String>& names)
{
    auto& writer = processors().writer;
    const auto file = scratchFile ("named.tolvane");
    writer.presetName = names.front();

    const auto xml = writer.makeStateTree().createXml();

    if (xml == nullptr || ! vesk::tolvane::saveXmlFile (file, *xml, vesk::tolvane::WhenUnreadable::replace).saved)
        std::abort();

    const auto read = vesk::tolvane::readStrictXmlFile (file);

    if (read.root == nullptr || ! writer.readPresetFile (file).has_value())
        std::abort();

    expectSame (read.root->getStringAttribute ("presetName"), names.front(), "the preset's name");
}

void roundTripTemplates (const std::vector<juce::String>& names)
{
    const auto file = scratchFile ("Pad Templates.xml");
    std::vector<vesk::pad::Template> list;

    for (const auto& name : names)
    {
        vesk::pad::Template t;
        t.name = name;
        t.axisTargets[0] = name;
        list.push_back (t);
    }

    if (! vesk::pad::writeTemplateFile (file, list).saved)
        std::abort();

    const auto read = vesk::pad::readTemplateList (file);

    if (read.damaged || read.templates.size() != list.size())
        std::abort();

    for (size_t i = 0; i < list.size(); ++i)
    {
        expectSame (read.templates[i].name, list[i].name, "a template's name");
        expectSame (read.templates[i].axisTargets[0], list[i].axisTargets[0], "a template's target");
    }
}

void roundTripSettings (const std::vector<juce::String>& names)
{
    const auto file = scratchFile ("VESK TOLVANE.settings");
    file.deleteFile();
    {
        vesk::tolvane::SettingsFile settings (file, -1);

        for (size_t i = 0; i < names.size(); ++i)
            settings.setValue ("value" + juce::String ((int) i), names[i]);

        settings.setValue ("lastStateFile", "/home/someone/" + names.front() + ".state");

        if (! settings.save().saved)
            std::abort();
    }

    const vesk::tolvane::SettingsFile read (file, -1);

    if (read.getKeptAside() != juce::File())
        std::abort();

    // A value that is itself XML is kept as an element, as the framework's own
    // settings file does: only plain text is compared.
    for (size_t i = 0; i < names.size(); ++i)
        if (vesk::tolvane::parseStrictXml (names[i].toRawUTF8(), std::strlen (names[i].toRawUTF8())) == nullptr)
            expectSame (read.getValue ("value" + juce::String ((int) i)), names[i], "a setting");

    expectSame (read.getValue ("lastStateFile"), "/home/someone/" + names.front() + ".state", "the last state file");
}
}

extern "C" int LLVMFuzzerInitialize (int*, char*** argv)
{
    document = vesk::fuzz::kindFromProgramName (argv, "fuzz_names_", { "state", "preset", "padtemplates", "settings" });
    vesk::fuzz::scratchFolder(); // before the processors look for their files
    processors();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto names = namesIn (data, size);

    if (document == "state")
        roundTripState (names);
    else if (document == "preset")
        roundTripPreset (names);
    else if (document == "padtemplates")
        roundTripTemplates (names);
    else if (document == "settings")
        roundTripSettings (names);

    return 0;
}
