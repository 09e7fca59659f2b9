#include "processor/VeskTolvaneProcessor.h"

#include "files/StrictXml.h"
#include "files/XmlFileSave.h"
#include "tests/processor/StateBlocks.h"
#include "tests/support/NameClasses.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace
{
namespace document_names_test
{
namespace
{
using vesk::test::nameClasses;

juce::ValueTree padOf (VeskTolvaneProcessor& processor)
{
    return processor.state.state.getOrCreateChildWithName ("PAD", nullptr);
}

juce::String hex (const juce::String& text)
{
    return juce::String::toHexString (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
}

// A saved session holds the preset's, the shores' and the pad template's names
// and the paths of its threads and map folder: whatever they hold, the state
// reads back whole in the next processor, each name as a document carries it.
TEST (DocumentNames, AStateWithEveryKindOfCharacterReadsBackWhole)
{
    for (const auto& c : nameClasses())
    {
        SCOPED_TRACE (c.kind);
        VeskTolvaneProcessor source;
        source.presetName = c.name;

        VeskTolvaneProcessor::ShoreSet shores;
        shores[2] = VeskTolvaneProcessor::Shore { c.name, {} };
        source.putShores (shores);

        padOf (source).setProperty ("template", c.name, nullptr);
        source.putThread (3, {});
        source.missingFiles[3] = "/nowhere/" + c.name + ".wav";
        source.map.setFolder (juce::File ("/nowhere/" + c.name));

        VeskTolvaneProcessor target;
        target.presetName = "BEFORE";
        vesk::test::restore (target, vesk::test::save (source));

        EXPECT_EQ (hex (target.presetName), hex (c.carried));
        ASSERT_TRUE (target.shores[2].has_value());
        EXPECT_EQ (hex (target.shores[2]->name), hex (c.carried));
        EXPECT_EQ (hex (padOf (target)["template"].toString()), hex (c.carried));
        EXPECT_EQ (hex (target.missingFiles[3]), hex ("/nowhere/" + c.carried + ".wav"));
        EXPECT_EQ (hex (target.map.folder.getFullPathName()), hex ("/nowhere/" + c.carried));
    }
}

// A preset saved under any name reads back as a preset, its name as carried.
TEST (DocumentNames, APresetWithEveryKindOfCharacterReadsBack)
{
    const auto file = vesk::test::scratchFolder().getChildFile ("named.tolvane");
    VeskTolvaneProcessor processor;

    for (const auto& c : nameClasses())
    {
        SCOPED_TRACE (c.kind);
        processor.presetName = c.name;
        padOf (processor).setProperty ("template", c.name, nullptr);

        const auto xml = processor.makeStateTree().createXml();
        ASSERT_NE (xml, nullptr);
        ASSERT_TRUE (vesk::tolvane::saveXmlFile (file, *xml, vesk::tolvane::WhenUnreadable::replace).saved);

        EXPECT_TRUE (processor.filePresetValues (file).has_value());
        const auto read = vesk::tolvane::readStrictXmlFile (file);
        ASSERT_NE (read.root, nullptr);
        EXPECT_EQ (hex (read.root->getStringAttribute ("presetName")), hex (c.carried));
    }
}
// A session an earlier build saved with such names: its writer put them in as
// references XML forbids ("&#7;", "&#15;"), and the state was refused whole. It
// now reopens with everything in it, a mark for each such character, and a
// thread so named is reported missing by that name.
TEST (DocumentNames, AStateAnEarlierBuildWroteWithSuchNamesReopens)
{
    VeskTolvaneProcessor source;
    source.presetName = "DuskXXXX";
    auto* size = source.state.getParameter ("size");
    size->setValueNotifyingHost (size->convertTo0to1 (333.0f));
    source.putThread (1, {});
    source.missingFiles[1] = "/nowhere/YYYYYYYYYY.wav";

    // The same state as an earlier build wrote it, each name's text of the same length.
    auto earlier = vesk::test::save (source);
    auto* bytes = static_cast<char*> (earlier.getData());
    std::string text (bytes, earlier.getSize());

    for (const auto& [from, to] : { std::pair<std::string, std::string> { "DuskXXXX", "Dusk&#7;" },
                                    std::pair<std::string, std::string> { "YYYYYYYYYY", "&#15;&#14;" } })
    {
        const auto at = text.find (from);
        ASSERT_NE (at, std::string::npos) << from;
        std::copy (to.begin(), to.end(), bytes + at);
    }

    VeskTolvaneProcessor target;
    vesk::test::restore (target, earlier);

    const juce::String mark (juce::CharPointer_UTF8 ("\xef\xbf\xbd"));
    EXPECT_EQ (target.presetName, "Dusk" + mark);
    EXPECT_EQ (target.missingFiles[1], "/nowhere/" + mark + mark + ".wav");
    auto* restored = target.state.getParameter ("size");
    EXPECT_NEAR (restored->convertFrom0to1 (restored->getValue()), 333.0f, 0.01f);
}
}
} // namespace document_names_test
}
