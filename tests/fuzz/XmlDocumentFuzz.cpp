// Fuzzes one kind of document the program reads (VESK_FUZZ_DOCUMENT): a plug-in
// state blob, "MIDI Map.xml", a user preset or the pad templates, each through
// the program's own entry point.
#include "FuzzScratch.h"

#include "pad/TemplateFile.h"
#include "processor/MidiMap.h"
#include "processor/VeskTolvaneProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <memory>

namespace
{
const juce::String document (VESK_FUZZ_DOCUMENT);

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
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    vesk::fuzz::scratchFolder(); // before the processor looks for its files
    processor();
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
