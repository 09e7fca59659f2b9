// Fuzzes one kind of document the program reads (fuzz_xml_<kind>): a plug-in
// state blob, "MIDI Map.xml", a user preset or the pad templates, each through
// the program's own entry point.
#include "FuzzKind.h"
#include "FuzzScratch.h"

#include "files/XmlFileSave.h"
#include "pad/FactoryTemplates.h"
#include "pad/TemplateFile.h"
#include "processor/MidiMap.h"
#include "processor/VeskTolvaneProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
juce::String document;

// Made once and never torn down: the framework's own shutdown at exit would run
// after some of its statics are gone. The process ends with them.
VeskTolvaneProcessor& processor()
{
    static auto* const framework = new juce::ScopedJuceInitialiser_GUI();
    static auto* const made = new VeskTolvaneProcessor();
    juce::ignoreUnused (framework);
    return *made;
}

juce::File scratchFile()
{
    static const juce::File file = vesk::fuzz::scratchFolder().getChildFile ("document.xml");
    return file;
}

// A seed of this kind, made by the program's own writers.
void writeSeed (const juce::File& folder)
{
    auto& p = processor();
    const auto seed = folder.getChildFile ("seed-" + document + ".xml");

    if (document == "state")
    {
        juce::MemoryBlock state;
        p.getStateInformation (state);
        seed.replaceWithData (state.getData(), state.getSize());
    }
    else if (document == "midimap")
    {
        for (int cc = 1; cc <= 4; ++cc)
        {
            p.midiMap->learnTarget.store (cc);
            p.midiMap->handleController (1, cc, 64);
        }
        p.midiMap->saveDefault();
        p.midiMap->defaultFile().copyFileTo (seed);
    }
    else if (document == "preset")
    {
        if (const auto xml = p.makeStateTree().createXml())
            vesk::tolvane::saveXmlFile (seed, *xml, vesk::tolvane::WhenUnreadable::replace);
    }
    else if (document == "padtemplates")
    {
        vesk::pad::writeTemplateFile (seed, vesk::pad::padTemplates());
    }
}
}

// VESK_FUZZ_WRITE_SEED=<folder> writes this kind's seed there and ends the process.
extern "C" int LLVMFuzzerInitialize (int*, char*** argv)
{
    document = vesk::fuzz::kindFromProgramName (argv, "fuzz_xml_", { "state", "midimap", "preset", "padtemplates" });
    vesk::fuzz::scratchFolder(); // before the processor looks for its files
    processor();

    if (const char* folder = std::getenv ("VESK_FUZZ_WRITE_SEED"))
    {
        const juce::File target (folder);
        target.createDirectory();
        writeSeed (target);
        std::_Exit (0);
    }

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& p = processor();

    if (document == "state")
    {
        if (size <= (size_t) std::numeric_limits<int>::max())
            p.setStateInformation (data, (int) size);
    }
    else if (document == "midimap")
    {
        vesk::fuzz::writeInput (p.midiMap->defaultFile(), data, size);
        p.midiMap->loadDefault();
    }
    else if (document == "preset")
    {
        vesk::fuzz::writeInput (scratchFile(), data, size);
        p.filePresetValues (scratchFile());
    }
    else if (document == "padtemplates")
    {
        vesk::fuzz::writeInput (scratchFile(), data, size);
        vesk::pad::readTemplateFile (scratchFile());
    }

    return 0;
}
