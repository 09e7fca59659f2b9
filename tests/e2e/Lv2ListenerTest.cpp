// What the host hears from the plug-in about its parameters: a small lilv host
// (tests/e2e/listener) runs the LV2 bundle and prints every value the plug-in
// announces on its output (patch:Set), when it is made, after a restored state, a
// factory preset or a MIDI-learned controller.
#include "engine/params/ParamIndex.h"
#include "engine/params/ParamTable.h"
#include "processor/MidiMap.h"
#include "processor/VeskTolvaneProcessor.h"
#include "tests/e2e/ProcessGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace
{
namespace lv2_listener_test
{
namespace
{
const juce::String pluginUri { "https://quendral.example/plugins/vesk-tolvane" };

struct Announcement
{
    float value = 0.0f;
    int block = -1;
};

// The last value the plug-in announced for each parameter id.
using Announcements = std::map<juce::String, Announcement>;

Announcements listen (const juce::StringArray& options)
{
    setenv ("LV2_PATH", (juce::File (VESK_LV2_BUNDLE_DIR).getParentDirectory().getFullPathName() + ":/usr/lib/lv2").toRawUTF8(), 1);
    juce::StringArray command { VESK_LV2_LISTENER, pluginUri };
    command.addArray (options);

    vesk::test::ProcessGroup listener;
    Announcements heard;
    if (! listener.start (command, vesk::test::ProcessGroup::Output::standardOutput))
        return heard;
    // A limit for a hang only, far past an honest run of a few blocks.
    if (! listener.finish (60000))
        ADD_FAILURE() << "the listener did not finish within 60 s";
    juce::StringArray lines;
    lines.addLines (listener.output());

    for (const auto& line : lines)
    {
        const auto words = juce::StringArray::fromTokens (line, " ", "");
        if (words.size() == 4 && words[0] == "SET" && words[1].startsWith (pluginUri + ":"))
            heard[words[1].fromLastOccurrenceOf (":", false, false)] = { words[2].getFloatValue(), words[3].getIntValue() };
        else if (line == "DONE")
            heard["(done)"] = {};
    }
    return heard;
}

// A state folder as hosts keep one, holding the processor's state.
juce::File writeStateFolder (const juce::MemoryBlock& blob)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vesk-listener-state");
    folder.deleteRecursively();
    folder.createDirectory();
    folder.getChildFile ("state.ttl").replaceWithText (
        "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
        "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n"
        "<>\n\ta pset:Preset ;\n\tlv2:appliesTo <" + pluginUri + "> ;\n"
        "\tstate:state [\n\t\t<" + pluginUri + ":StateString> \"" + blob.toBase64Encoding() + "\"\n\t] .\n");
    return folder;
}

void setPlain (VeskTolvaneProcessor& processor, int row, float plain)
{
    auto& parameter = *processor.params[(size_t) row];
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plain));
}

// Every parameter's id and plain value, as a processor holds them.
std::map<juce::String, float> plainValues (VeskTolvaneProcessor& processor)
{
    std::map<juce::String, float> values;
    for (auto* parameter : processor.getParameters())
    {
        const auto& ranged = dynamic_cast<const juce::RangedAudioParameter&> (*parameter);
        values[ranged.getParameterID()] = ranged.convertFrom0to1 (ranged.getValue());
    }
    return values;
}

// A host that shows what it is told shows each of these values.
void expectEveryValueHeard (const Announcements& heard, const std::map<juce::String, float>& values)
{
    ASSERT_EQ (heard.count ("(done)"), 1u) << "the listener did not run through";
    EXPECT_EQ (values.size(), 79u);
    int missing = 0;
    for (const auto& [id, value] : values)
    {
        const auto found = heard.find (id);
        if (found == heard.end())
        {
            ++missing;
            continue;
        }
        EXPECT_NEAR (found->second.value, value, 1.0e-5f * std::max (1.0f, std::abs (value))) << id;
    }
    EXPECT_EQ (missing, 0) << "of " << values.size() << " parameters, " << missing << " were never announced";
}
}

TEST (Lv2Listener, ANewPluginAnnouncesEveryValue)
{
    VeskTolvaneProcessor reference;
    expectEveryValueHeard (listen ({ "-b", "4" }), plainValues (reference));
}

TEST (Lv2Listener, TheHostHearsTheValuesOfARestoredState)
{
    using namespace vesk::tolvane;
    juce::MemoryBlock blob;
    {
        VeskTolvaneProcessor processor;
        setPlain (processor, param::size, 777.0f);
        setPlain (processor, param::density, 33.0f);
        processor.getStateInformation (blob);
    }
    const auto folder = writeStateFolder (blob);

    const auto heard = listen ({ "-l", folder.getFullPathName(), "-b", "4" });
    ASSERT_EQ (heard.count ("(done)"), 1u) << "the listener did not run through";
    ASSERT_EQ (heard.count ("size"), 1u);
    ASSERT_EQ (heard.count ("density"), 1u);
    EXPECT_FLOAT_EQ (heard.at ("size").value, 777.0f);
    EXPECT_FLOAT_EQ (heard.at ("density").value, 33.0f);

    // The values the state left as they were are told too.
    VeskTolvaneProcessor restored;
    restored.setStateInformation (blob.getData(), (int) blob.getSize());
    expectEveryValueHeard (heard, plainValues (restored));
    folder.deleteRecursively();
}

TEST (Lv2Listener, TheHostHearsAFactoryPresetsValues)
{
    // "Coal Seam", the 84th program: SIZE 500 ms and DENSITY 10 a second.
    const auto heard = listen ({ "-p", pluginUri + ":preset84", "-b", "4" });
    ASSERT_EQ (heard.count ("(done)"), 1u) << "the listener did not run through";
    ASSERT_EQ (heard.count ("size"), 1u);
    ASSERT_EQ (heard.count ("density"), 1u);
    EXPECT_FLOAT_EQ (heard.at ("size").value, 500.0f);
    EXPECT_FLOAT_EQ (heard.at ("density").value, 10.0f);

    VeskTolvaneProcessor loaded;
    loaded.setCurrentProgram (83);
    ASSERT_EQ (loaded.getCurrentProgram(), 83);
    expectEveryValueHeard (heard, plainValues (loaded));
}

TEST (Lv2Listener, TheHostHearsAParameterMovedByALearnedController)
{
    using namespace vesk::tolvane;
    juce::MemoryBlock blob;
    juce::File mapFile;
    {
        VeskTolvaneProcessor processor;
        processor.midiMap->links[(size_t) vesk::MidiMap::slotOf (3, 21)].store (param::size + 1);
        processor.getStateInformation (blob);
        mapFile = processor.midiMap->defaultFile();
    }
    const auto folder = writeStateFolder (blob);

    // Controller 21 on channel 3 at its top, in the fourth block.
    const auto heard = listen ({ "-l", folder.getFullPathName(), "-c", "3:21:127@3", "-b", "6" });
    ASSERT_EQ (heard.count ("(done)"), 1u) << "the listener did not run through";
    ASSERT_EQ (heard.count ("size"), 1u);
    EXPECT_FLOAT_EQ (heard.at ("size").value, getParamSpec (param::size).maxValue);
    EXPECT_EQ (heard.at ("size").block, 3);
    folder.deleteRecursively();
    mapFile.deleteFile();
}
} // namespace lv2_listener_test
}
