// Documents from outside (a host's state, "MIDI Map.xml", user presets) in the
// shapes that froze, overran or misled the framework's own parser, and saves
// that meet a full disk.
#include "processor/VeskTolvaneProcessor.h"

#include "engine/params/ParamTable.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
namespace untrusted_documents_test
{
using namespace vesk::tolvane;

namespace
{
juce::File productFolder() { return VeskTolvaneProcessor::getUserPresetFolder().getParentDirectory(); }
juce::File midiMapFile() { return productFolder().getChildFile ("MIDI Map.xml"); }

struct Shape
{
    const char* what;
    std::string text;
};

// Each shape wraps what a document of the program would hold.
std::vector<Shape> hostileShapes (const std::string& root)
{
    // The first text is split between its two question marks because, joined, they would form a
    // trigraph with the bracket in older C++ standards. The last shape's reference is 2^32 + 65:
    // cut to 32 bits it would pass for 65, the letter A.
    return {
        { "a tag the framework's parser never leaves", "<D>mn<?" "?>m" },
        { "an external DTD naming an endless file",
          "<!DOCTYPE " + root + " SYSTEM \"/dev/zero\"><" + root + " presetName=\"&x;\"/>" },
        { "an external entity naming another file",
          "<!DOCTYPE " + root + " [<!ENTITY x SYSTEM \"/etc/hostname\">]><" + root + " presetName=\"&x;\"/>" },
        { "entities that expand a billion times",
          "<!DOCTYPE " + root + " [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
          "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
          "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
          "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>"
          "<" + root + " presetName=\"&h;\"/>" },
        { "bytes that are no UTF-8 at the end", "<" + root + " presetName=\"\xff\xff\xff" },
        { "a character reference too large for an int", "<" + root + " presetName=\"&#4294967361;\"/>" },
    };
}

// Builds by hand the layout the framework gives XML state: the four bytes VC2!, the text's length
// as a little-endian int, the text and a closing zero. An XML object could not carry malformed
// text. A text of 10 bytes makes a block of 19.
juce::MemoryBlock wrapState (const std::string& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.write ("VC2!", 4);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    // Flushing trims the block to the bytes written; without it the returned block could still
    // carry the stream's spare room at its end.
    out.flush();
    return block;
}

class UntrustedDocuments : public ::testing::Test
{
protected:
    // The folder goes first, since a processor reads its MIDI map as it is constructed and would
    // pick up links left by an earlier run.
    UntrustedDocuments()
    {
        productFolder().deleteRecursively();
        processor = std::make_unique<VeskTolvaneProcessor>();
        processor->onSay = [this] (const juce::String& line) { said.add (line); };
    }

    ~UntrustedDocuments() override
    {
        processor.reset();
        productFolder().deleteRecursively();
    }

    float plain (const juce::String& id) const
    {
        auto* parameter = processor->state.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    // The controller is sent once before the target is armed and once after. The lines said are
    // cleared just before runMidi, so afterwards they hold that call's report alone.
    void learn (int cc, int target)
    {
        processor->midiMap->handleController (1, cc, 0);
        processor->midiMap->learnTarget = target;
        processor->midiMap->handleController (1, cc, 0);
        said.clear();
        processor->runMidi();
    }

    std::unique_ptr<VeskTolvaneProcessor> processor;
    juce::StringArray said;
};
}

TEST_F (UntrustedDocuments, AHostileStateChangesNothing)
{
    // A marker: a refused state that still reset the processor to its start would lose this name.
    processor->presetName = "KEPT";

    for (const auto& shape : hostileShapes ("VESK_TOLVANE"))
    {
        const auto block = wrapState (shape.text);
        processor->setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (processor->presetName, "KEPT") << shape.what;
    }
}

TEST_F (UntrustedDocuments, AStateWithADuplicatedAttributeIsDamaged)
{
    const auto before = plain ("chaos");
    // One attribute given twice is not well-formed XML, so neither 0.4 nor 1400.0002 may reach the
    // parameter, and the name TWICE is not taken either.
    const auto block = wrapState ("<VESK_TOLVANE presetName=\"TWICE\"><PARAM id=\"chaos\" value=\"0.4\" value=\"1400.0002\"/></VESK_TOLVANE>");
    processor->setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (processor->presetName, "INIT");
    EXPECT_EQ (plain ("chaos"), before);

    // Saved and restored as a whole, a state gives back what it holds.
    processor->presetName = "ONCE";
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    processor->presetName = "OTHER";
    processor->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (processor->presetName, "ONCE");
}

TEST_F (UntrustedDocuments, AHostileMidiMapOrPresetReadsAsNothing)
{
    ASSERT_TRUE (VeskTolvaneProcessor::getUserPresetFolder().createDirectory());
    // Set in memory only, to show that a failed load leaves the present links alone instead of
    // clearing them.
    processor->midiMap->links[5] = 1;
    const auto preset = VeskTolvaneProcessor::getUserPresetFolder().getChildFile ("Hostile.tolvane");

    for (const auto& shape : hostileShapes ("MIDI_MAP"))
    {
        ASSERT_TRUE (midiMapFile().replaceWithData (shape.text.data(), shape.text.size()));
        EXPECT_FALSE (processor->midiMap->loadFile (midiMapFile())) << shape.what;
        processor->midiMap->loadDefault(); // as the processor reads it when it starts
        EXPECT_EQ (processor->midiMap->links[5].load(), 1) << shape.what;
    }

    for (const auto& shape : hostileShapes ("VESK_TOLVANE"))
    {
        ASSERT_TRUE (preset.replaceWithData (shape.text.data(), shape.text.size()));
        EXPECT_FALSE (processor->filePresetValues (preset).has_value()) << shape.what;
    }
}

TEST_F (UntrustedDocuments, ADamagedMidiMapIsKeptAsideWhenALearnedLinkIsSaved)
{
    ASSERT_TRUE (productFolder().createDirectory());
    // The LINK is whole but the closing MIDI_MAP tag is absent, which makes the document
    // unreadable; the link in it must not be picked up.
    ASSERT_TRUE (midiMapFile().replaceWithText ("<MIDI_MAP><LINK channel=\"1\" cc=\"7\" param=\"size\"/>"));
    // A second processor is needed because the file is read at construction, and onSay has to be
    // set again on the new object.
    processor = std::make_unique<VeskTolvaneProcessor>();
    processor->onSay = [this] (const juce::String& line) { said.add (line); };
    EXPECT_TRUE (processor->midiMap->getLinks().empty());

    learn (74, param::size);

    const auto aside = productFolder().getChildFile ("MIDI Map.xml.unreadable");
    EXPECT_EQ (aside.loadFileAsString(), "<MIDI_MAP><LINK channel=\"1\" cc=\"7\" param=\"size\"/>");
    ASSERT_EQ (said.size(), 1);
    EXPECT_TRUE (said[0].endsWith ("  |  THE UNREADABLE FILE WAS KEPT AS MIDI Map.xml.unreadable")) << said[0];

    // A separate map reads the file back, so the count is of links on disk: the learned one alone.
    vesk::MidiMap again (processor->midiMap->params, processor->midiMap->name);
    again.loadDefault();
    EXPECT_EQ (again.getLinks().size(), 1u);
}

TEST_F (UntrustedDocuments, AMidiMapCutShortByAFullDiskKeepsTheOldLinks)
{
    // The targets run from 1 to 40 and start over, so controllers 0 and 40 both get 1 and none
    // gets 0.
    for (int cc = 0; cc < 60; ++cc)
        processor->midiMap->links[(size_t) vesk::MidiMap::slotOf (1, cc)] = cc % 40 + 1;

    ASSERT_TRUE (processor->midiMap->saveDefault().saved);
    const auto good = midiMapFile().loadFileAsString();

    // Another 39 links on channel 2 make the next file far longer than the 100 bytes of slack
    // allowed below.
    for (int cc = 60; cc < 99; ++cc)
        processor->midiMap->links[(size_t) vesk::MidiMap::slotOf (2, cc)] = cc % 40 + 1;

    {
        const vesk::test::FileSizeLimit limit ((rlim_t) good.getNumBytesAsUTF8() + 100);
        learn (100, param::size);
    }

    ASSERT_EQ (said.size(), 1);
    EXPECT_TRUE (said[0].endsWith ("  |  NOT SAVED  |  THE FILE WOULD BE LARGER THAN ALLOWED")) << said[0];
    EXPECT_EQ (midiMapFile().loadFileAsString(), good);

    vesk::MidiMap again (processor->midiMap->params, processor->midiMap->name);
    again.loadDefault();
    // Sixty is the first batch alone: neither the 39 later links nor the learned one reached the
    // disk.
    EXPECT_EQ (again.getLinks().size(), 60u);
}
} // namespace untrusted_documents_test
}
