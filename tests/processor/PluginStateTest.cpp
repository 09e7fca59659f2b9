/*
 * Tests what the processor saves for a host and how it restores it: parameters, pad, MIDI links
 * and settings, shores, thread sounds and the map folder. States come either from a real save or
 * from XML text that the helpers wrap in the binary envelope, and they go in through
 * setStateInformation. The checks then read the processor's public members and the files beside
 * its preset folder. Two rules run through many of the tests: data that cannot be accepted as a
 * state leaves the processor untouched, and a restore leaves no undo step behind. The fixture
 * deletes the shared product files around each test, because newly made processors read them.
 */
#include "processor/VeskTolvaneProcessor.h"

#include "engine/params/ParamTable.h"
#include "engine/presets/FactoryPresets.h"
#include "engine/sounds/SampleLoader.h"
#include "tests/processor/StateBlocks.h"
#include "tests/processor/TestSounds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <locale>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
namespace plugin_state_test
{
using namespace vesk::tolvane;

namespace
{
using Sound = std::shared_ptr<const Sample>;

using vesk::test::restore;
using vesk::test::save;

// A state as a host would hand it over: the marker, the length, the text, a zero.
juce::MemoryBlock wrapBytes (const juce::MemoryBlock& text)
{
    // Four marker bytes, a little-endian 32-bit length that counts the text alone, the text, then
    // one zero byte. "VESK TOLVANE", 12 bytes long, becomes a block of 21.
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.write ("VC2!", 4);
    out.writeInt ((int) text.getSize());
    out.write (text.getData(), text.getSize());
    out.writeByte (0);
    // The stream reserves more room than it has written, and flush trims the block to size. It has
    // to happen here because the return value is formed before the stream's destructor runs.
    out.flush();
    return block;
}

juce::MemoryBlock wrap (const juce::String& xmlText)
{
    // The byte count leaves out the string's own terminator; wrapBytes adds the closing zero.
    return wrapBytes (juce::MemoryBlock (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8()));
}

// A hand-written state: the root "VESK_TOLVANE" around `children`.
juce::MemoryBlock stateWith (const juce::String& children, const juce::String& rootAttributes = {})
{
    return wrap ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VESK_TOLVANE " + rootAttributes + ">" + children + "</VESK_TOLVANE>");
}

Sound slot (const VeskTolvaneProcessor& processor, int index)
{
    // The slots are shared with the engine, so the pointer is copied under its lock. The caller
    // then holds a reference of its own and can look at the sound after the lock is released.
    const juce::SpinLock::ScopedLockType lock (processor.engine.threadLock);
    return processor.engine.threads[(size_t) index];
}

juce::String slotPath (const VeskTolvaneProcessor& processor, int index)
{
    const auto sound = slot (processor, index);
    // Turns a slot into one comparable word. A sound with no path counts as the factory one, since
    // sounds loaded from a file carry their path.
    return sound == nullptr ? juce::String ("<empty>") : sound->path.isEmpty() ? juce::String ("<factory>") : sound->path;
}

float plain (VeskTolvaneProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.state.getParameter (id);
    // getValue is normalised; converting it lets the tests speak in milliseconds, BPM and choice
    // indices.
    return parameter->convertFrom0to1 (parameter->getValue());
}

void setPlain (VeskTolvaneProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.state.getParameter (id);
    // Goes through the host notification like a real edit. A value outside the range lands on its
    // nearest end.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

juce::ValueTree padOf (VeskTolvaneProcessor& processor)
{
    // A ValueTree is a handle on shared data, so setting a property on the result edits the
    // processor's own state. The null undo manager keeps the creation out of the history.
    return processor.state.state.getOrCreateChildWithName ("PAD", nullptr);
}

// A shore at the table defaults but for its size, `fraction` of the way up the range.
VeskTolvaneProcessor::Shore shoreOf (const juce::String& name, float fraction)
{
    VeskTolvaneProcessor::Shore shore { name, {} };

    for (int row = 0; row < kNumParams; ++row)
        shore.values[(size_t) row] = getParamSpec (row).defaultValue;

    const auto& size = getParamSpec (param::size);
    // Linear in plain units and not along the skew: for a range of 5 to 2000 ms, a fraction of 0.5
    // gives 1002.5 ms.
    shore.values[param::size] = size.minValue + fraction * (size.maxValue - size.minValue);
    return shore;
}

// Cleans up on both sides of each test: before, in case an earlier run was broken off, and after,
// so that saved links do not turn up in the processors of other tests.
class PluginStateTest : public ::testing::Test
{
protected:
    void SetUp() override { forgetProductFiles(); }
    void TearDown() override { forgetProductFiles(); }

    // The MIDI map and the map folder note lie one level above the user presets.
    static juce::File productFolder() { return VeskTolvaneProcessor::getUserPresetFolder().getParentDirectory(); }
    static juce::File midiMapFile() { return productFolder().getChildFile ("MIDI Map.xml"); }

    // Processors made here read "MIDI Map.xml" and "Map Folder.txt": each test starts without them.
    static void forgetProductFiles()
    {
        midiMapFile().deleteFile();
        productFolder().getChildFile ("Map Folder.txt").deleteFile();
    }

    juce::File tone (const juce::String& name)
    {
        const auto file = folder / name;
        // A tenth of a second of stereo sine. The second channel runs seven samples ahead, so the
        // two channels differ.
        vesk::test::writeWav (file, 44100.0, 2, 4410, [] (int channel, int i) { return 0.4f * (float) std::sin (0.03 * (i + 7 * channel)); });
        return file;
    }

    void load (VeskTolvaneProcessor& processor, int index, const juce::File& file)
    {
        auto sound = loadSampleFile (file, VeskTolvaneProcessor::formats());
        // In a helper, a failed ASSERT returns from the helper alone; the test that called it goes
        // on with the slot as it was.
        ASSERT_NE (sound, nullptr);
        processor.putThread (index, std::move (sound));
    }

    vesk::test::TemporaryFolder folder;
};

//==============================================================================
TEST_F (PluginStateTest, EverythingComesBackInASecondProcessorWithAnEmptyHistory)
{
    VeskTolvaneProcessor source;

    setPlain (source, "size", 0.31f);
    setPlain (source, "spray", 0.77f);
    setPlain (source, "grid", 3.0f);
    setPlain (source, "keysOn", 1.0f);
    setPlain (source, "freeze", 1.0f);
    setPlain (source, "tempo", 97.0f);
    setPlain (source, "ondrelOn", 1.0f);
    setPlain (source, "padY", 0.25f);

    // The pad is edited with no undo manager, so these lines add nothing to the source's history.
    auto pad = padOf (source);
    pad.setProperty ("corners", true, nullptr);
    pad.setProperty ("c0", "tone", nullptr);
    pad.setProperty ("d0", true, nullptr);
    pad.setProperty ("shape", 3, nullptr);
    pad.setProperty ("size", 0.4, nullptr);
    pad.setProperty ("template", "MINE", nullptr);

    source.presetName = "DEW AT NOON";
    source.factory = 12;

    // Links are stored as target + 1, here one parameter, one action and one pad axis, so the
    // three sorts of target all make the trip.
    source.midiMap->links[(size_t) vesk::MidiMap::slotOf (2, 7)] = param::size + 1;
    source.midiMap->links[(size_t) vesk::MidiMap::slotOf (16, 127)] = vesk::MidiMap::actionBase + 3 + 1;
    source.midiMap->links[(size_t) vesk::MidiMap::slotOf (1, 0)] = 76 + 1; // the pad's Y axis

    source.midiChannel = 5;
    source.programChange = false;
    source.midiThru = true;
    source.midiOutChannel = 9;

    // Shores 1, 3 and 7 are filled and the ones between left empty, so the test also notices a
    // shore that comes back in the wrong place.
    VeskTolvaneProcessor::ShoreSet shores;
    shores[1] = shoreOf ("B", 0.125f);
    shores[3] = shoreOf ("D SIDE", 0.5f);
    shores[7] = shoreOf ("H", 0.875f);
    shores[3]->values[param::spray] = 0.333333f;

    // Rows a crossing never moves are not stored: they come back as defaults.
    shores[7]->values[param::freeze] = 1.0f;
    shores[7]->values[param::mixLock] = 1.0f;
    shores[7]->values[param::ondrelPos] = 0.9f;
    shores[7]->values[param::tempo] = 180.0f;
    source.putShores (shores);

    // Slot 0 keeps its factory sound and slot 3 stays empty, which gives the restore a factory, a
    // file and an empty slot to tell apart.
    load (source, 1, tone ("one.wav"));
    load (source, 2, tone ("two.wav"));
    load (source, 4, tone ("four.wav"));

    const auto mapped = folder / "mapped";
    mapped.createDirectory();
    source.map.setFolder (mapped);

    const auto block = save (source);

    VeskTolvaneProcessor target;
    target.setCurrentProgram (5); // some history, which the restore clears
    // Set to something so that the later check shows the restore clearing it.
    target.original = std::array<float, kNumParams> {};
    // Without a step to undo here, the check for an empty history further down would prove
    // nothing.
    ASSERT_TRUE (target.undoManager.canUndo());

    restore (target, block);

    for (auto* parameter : source.getParameters())
    {
        // Compares by id over the source's full list, so the pad axes are covered as well as the
        // rows.
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->getParameterID();
        EXPECT_EQ (plain (target, id), plain (source, id)) << id;
    }

    EXPECT_TRUE (padOf (target).isEquivalentTo (padOf (source)));
    EXPECT_EQ (target.presetName, "DEW AT NOON");
    EXPECT_EQ (target.factory, 12);

    const auto links = target.midiMap->getLinks();
    const auto expected = source.midiMap->getLinks();
    ASSERT_EQ (links.size(), expected.size());

    for (size_t i = 0; i < links.size(); ++i)
    {
        EXPECT_EQ (links[i].channel, expected[i].channel);
        EXPECT_EQ (links[i].cc, expected[i].cc);
        EXPECT_EQ (links[i].target, expected[i].target);
    }

    EXPECT_EQ (target.midiChannel.load(), 5);
    EXPECT_FALSE (target.programChange.load());
    EXPECT_TRUE (target.midiThru.load());
    EXPECT_EQ (target.midiOutChannel.load(), 9);

    for (size_t index = 0; index < shores.size(); ++index)
    {
        ASSERT_EQ (target.shores[index].has_value(), shores[index].has_value()) << index;

        if (! shores[index].has_value())
            continue;

        EXPECT_EQ (target.shores[index]->name, shores[index]->name);

        for (int row = 0; row < kNumParams; ++row)
        {
            // Must name the same rows that the saving code leaves out. The ondrelOn to tempo part
            // relies on table order, so a row inserted between them falls under the rule too.
            const bool kept = row == param::freeze || row == param::mixLock || (row >= param::ondrelOn && row <= param::tempo);
            const float want = kept ? getParamSpec (row).defaultValue : shores[index]->values[(size_t) row];
            // Shore values travel as text with six significant digits. The tolerance therefore
            // grows with the value: about 0.02 at 2000, but a flat 0.00001 for values up to 1.
            EXPECT_NEAR (target.shores[index]->values[(size_t) row], want, 1.0e-5f * std::max (1.0f, std::abs (want)))
                << index << " " << getParamSpec (row).id;
        }
    }

    EXPECT_EQ (slotPath (target, 0), "<factory>");
    EXPECT_EQ (slotPath (target, 1), slotPath (source, 1));
    EXPECT_EQ (slotPath (target, 2), slotPath (source, 2));
    EXPECT_EQ (slotPath (target, 3), "<empty>");
    EXPECT_EQ (slotPath (target, 4), slotPath (source, 4));
    EXPECT_EQ (target.map.folder, mapped);

    EXPECT_FALSE (target.undoManager.canUndo());
    EXPECT_FALSE (target.undoManager.canRedo());
    EXPECT_FALSE (target.original.has_value());
    EXPECT_FALSE (target.atOriginal);

    // Saving the restored processor gives the same state back.
    EXPECT_EQ (save (target), block);
}

TEST_F (PluginStateTest, TheBlobIsTheMarkerTheLengthTheCrlfTextAndAZero)
{
    VeskTolvaneProcessor processor;
    const auto block = save (processor);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    const auto size = block.getSize();

    // Nine bytes is the envelope alone: four of marker, four of length and the closing zero.
    ASSERT_GT (size, 9u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) (size - 9));
    EXPECT_EQ (bytes[size - 1], 0);

    const auto text = juce::String::fromUTF8 ((const char*) bytes + 8, (int) size - 9);
    // The declaration is followed by an empty line before the root, both ended by CR LF.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VESK_TOLVANE"));
    EXPECT_TRUE (text.contains ("\r\n  <PARAM"));
    // With the CR LF pairs taken out, a line feed still left would be one that stood alone.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "INIT");
    EXPECT_EQ (xml->getStringAttribute ("factory"), "0");
    EXPECT_EQ (xml->getStringAttribute ("version"), "0.2.1");
    EXPECT_TRUE (xml->hasAttribute ("mapFolder"));

    juce::StringArray tags;
    int params = 0;

    for (auto* child : xml->getChildIterator())
    {
        if (child->hasTagName ("PARAM"))
            ++params;
        else
            tags.add (child->getTagName());
    }

    EXPECT_EQ (params, 79);
    // The order of the parts counts as well as their presence, since the tags are joined as they
    // come.
    EXPECT_EQ (tags.joinIntoString (" "), "PAD MIDI_MAP MIDI_SETTINGS ONDREL THREADS");

    const auto* threads = xml->getChildByName ("THREADS");
    // One entry for each slot, the four empty ones included, so that a restore can tell an empty
    // slot from one that was not mentioned.
    ASSERT_EQ (threads->getNumChildElements(), 5);
    EXPECT_EQ (threads->getChildElement (0)->getStringAttribute ("factory"), "1");
    EXPECT_EQ (xml->getChildByName ("MIDI_SETTINGS")->getStringAttribute ("programChange"), "1");

    // Hosts hand over blocks that already hold something: the state replaces it.
    juce::MemoryBlock used (size * 3, false);
    used.fillWith (0xaa);
    processor.getStateInformation (used);
    EXPECT_EQ (used, block);
}

TEST_F (PluginStateTest, AShoreIsWrittenAsIdValuePairsInRowOrderWithSixSignificantDigits)
{
    VeskTolvaneProcessor processor;
    VeskTolvaneProcessor::ShoreSet shores;
    shores[5] = shoreOf ("F", 0.0f);
    // Picked for their formatting: 1234.5678 is cut to 1234.57, 1.0e-7 switches to the exponent
    // form 1e-07, and 0.1234567 rounds to 0.123457.
    shores[5]->values[param::size] = 1234.5678f;
    shores[5]->values[param::spray] = 1.0e-7f;
    shores[5]->values[param::position] = 0.1234567f;
    processor.putShores (shores);

    const auto block = save (processor);
    // Skips the eight bytes in front of the text and leaves out the closing zero.
    const auto xml = juce::parseXML (juce::String::fromUTF8 ((const char*) block.getData() + 8, (int) block.getSize() - 9));
    ASSERT_NE (xml, nullptr);
    const auto* ondrel = xml->getChildByName ("ONDREL");
    ASSERT_NE (ondrel, nullptr);
    ASSERT_EQ (ondrel->getNumChildElements(), 1);

    const auto* shore = ondrel->getChildElement (0);
    EXPECT_EQ (shore->getTagName(), "SHORE");
    EXPECT_EQ (shore->getStringAttribute ("index"), "5");
    EXPECT_EQ (shore->getStringAttribute ("name"), "F");

    // The standard stream's own format, with the rows a crossing never moves left out.
    std::ostringstream expected;
    // The classic locale fixes the decimal point, so the expected text does not depend on the
    // machine's settings.
    expected.imbue (std::locale::classic());
    int pairs = 0;

    for (int row = 0; row < kNumParams; ++row)
    {
        if (row == param::freeze || row == param::mixLock || (row >= param::ondrelOn && row <= param::tempo))
            continue;

        // A stream prints six significant digits unless told otherwise. The space goes before each
        // pair but the first, so none trails at the end.
        expected << (pairs++ > 0 ? " " : "") << getParamSpec (row).id << "=" << (double) shores[5]->values[(size_t) row];
    }

    // 13 of the 75 rows are left out.
    EXPECT_EQ (pairs, 62);
    EXPECT_EQ (shore->getStringAttribute ("values"), juce::String (expected.str()));
    EXPECT_TRUE (shore->getStringAttribute ("values").contains (" position=0.123457 "));
    // The spaces at both ends make this match whole pairs, and having spray and size side by side
    // pins the row order.
    EXPECT_TRUE (shore->getStringAttribute ("values").contains (" spray=1e-07 size=1234.57 "));
}

//==============================================================================
// Everything a restore can change, as one comparable picture.
struct Snapshot
{
    juce::MemoryBlock state;
    juce::StringArray undo, redo;
    // Shared pointers compare by address, so loading the same file again would count as a change
    // even though it sounds alike.
    std::array<Sound, Engine::numThreads> sounds;
    std::array<juce::String, Engine::numThreads> missing;
    bool midiFileExists = false;

    // The saved state covers whatever the processor writes out. The other members add what a save
    // leaves out: the history, which sound objects are in use and whether the links file exists.
    explicit Snapshot (VeskTolvaneProcessor& processor)
        : state (save (processor)),
          undo (processor.undoManager.getUndoDescriptions()),
          redo (processor.undoManager.getRedoDescriptions()),
          missing (processor.missingFiles),
          midiFileExists (processor.midiMap->defaultFile().exists())
    {
        for (int i = 0; i < Engine::numThreads; ++i)
            sounds[(size_t) i] = slot (processor, i);
    }

    bool operator== (const Snapshot& other) const
    {
        return state == other.state && undo == other.undo && redo == other.redo && sounds == other.sounds
            && missing == other.missing && midiFileExists == other.midiFileExists;
    }
};

TEST_F (PluginStateTest, DataThatIsNoStateOfThisProgramChangesNothingAtAll)
{
    VeskTolvaneProcessor processor;
    // Leaves something in the undo history, so a refused state that cleared it would be caught.
    processor.setCurrentProgram (3);
    load (processor, 2, tone ("kept.wav"));

    VeskTolvaneProcessor::ShoreSet shores;
    shores[2] = shoreOf ("C", 0.6f);
    processor.putShores (shores);

    const auto good = save (processor);
    const auto* goodBytes = static_cast<const char*> (good.getData());

    // Overwrites bytes 4 to 7, where the length stands, and leaves the text as it was. The swap
    // makes the bytes little-endian on any machine.
    auto withLength = [&good] (juce::uint32 length)
    {
        auto copy = good;
        const auto little = juce::ByteOrder::swapIfBigEndian (length);
        copy.copyFrom (&little, 4, 4);
        return copy;
    };

    auto withMarker = [&good] (const char* marker)
    {
        auto copy = good;
        copy.copyFrom (marker, 0, 4);
        return copy;
    };

    // Well-formed, and its children are ones a restore knows how to read, so the root's type is
    // the one reason to refuse it.
    const juce::String foreign ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<SOMETHING_ELSE presetName=\"X\"><THREADS/><ONDREL/><MIDI_SETTINGS channel=\"3\"/>"
                                "<MIDI_MAP><LINK channel=\"1\" cc=\"1\" param=\"size\"/></MIDI_MAP></SOMETHING_ELSE>");

    // Each blob fails at a different check. Eight bytes hold an envelope with no text, the blob
    // cut in half still claims its full length, the bad XML leaves PARAM unclosed, and the bytes
    // ff fe can stand in no UTF-8 text. The 31 is the byte count of that literal without its
    // terminator.
    const struct
    {
        const char* name;
        juce::MemoryBlock blob;
    } cases[] {
        { "empty", {} },
        { "eight bytes", juce::MemoryBlock (goodBytes, 8) },
        { "another marker", withMarker ("VC1!") },
        { "a zero length", withLength (0) },
        { "a negative length", withLength (0xffffffffu) },
        { "cut short", juce::MemoryBlock (goodBytes, good.getSize() / 2) },
        { "bad XML", wrap ("<?xml version=\"1.0\"?><VESK_TOLVANE><PARAM id=\"size\" value=\"0.1\"></VESK_TOLVANE>") },
        { "text that is no XML", wrap ("VESK TOLVANE") },
        { "text that is no UTF-8", wrapBytes (juce::MemoryBlock ("<VESK_TOLVANE presetName=\"\xff\xfe\"/>", 31)) },
        { "a root of another type", wrap (foreign) },
    };

    for (const auto& c : cases)
    {
        // Taken afresh for each case, so one failure is not reported again for the cases after it.
        const Snapshot before (processor);
        processor.setStateInformation (c.blob.getData(), (int) c.blob.getSize());
        EXPECT_TRUE (Snapshot (processor) == before) << c.name;
    }

    // A null pointer from a host changes nothing either.
    const Snapshot before (processor);
    // The size claims 100 bytes, so the pointer itself has to be checked before anything is read.
    processor.setStateInformation (nullptr, 100);
    EXPECT_TRUE (Snapshot (processor) == before);
}

//==============================================================================
TEST_F (PluginStateTest, AMissingThreadFileLeavesItsSlotEmptyAndIsStillSaved)
{
    VeskTolvaneProcessor source;
    const auto file = tone ("gone.wav");
    load (source, 2, file);
    const auto block = save (source);
    // Deleted after saving, so the state names a path that no longer leads anywhere.
    ASSERT_TRUE (file.deleteFile());

    VeskTolvaneProcessor target;
    // The slot is filled beforehand: the restore must empty it, not leave the earlier sound
    // playing under the song.
    load (target, 2, tone ("earlier.wav"));
    restore (target, block);

    EXPECT_EQ (slot (target, 2), nullptr);
    EXPECT_EQ (target.missingFiles[2], file.getFullPathName());

    for (int i : { 0, 1, 3, 4 })
        EXPECT_TRUE (target.missingFiles[(size_t) i].isEmpty()) << i;

    // No length is given here, so reading stops at the closing zero byte of the block. The
    // temporary block lives until the end of the statement, after the text has been copied.
    const auto xml = juce::parseXML (juce::String::fromUTF8 ((const char*) save (target).getData() + 8));
    ASSERT_NE (xml, nullptr);
    const auto* thread = xml->getChildByName ("THREADS")->getChildElement (2);
    EXPECT_EQ (thread->getIntAttribute ("slot"), 2);
    EXPECT_EQ (thread->getStringAttribute ("file"), file.getFullPathName());

    // Once the file is back, the next restore finds it and forgets it was missing.
    tone ("gone.wav");
    // The path comes from the target's own save, made while the sound was missing. A song opened
    // and saved without its disk therefore loses nothing.
    restore (target, save (target));
    EXPECT_EQ (slotPath (target, 2), file.getFullPathName());
    EXPECT_TRUE (target.missingFiles[2].isEmpty());
}

TEST_F (PluginStateTest, ThreadsComeBackAsTheStateNamesThem)
{
    const auto one = tone ("one.wav").getFullPathName();
    const auto two = tone ("two.wav").getFullPathName();

    // A missing THREADS means an older or bare state, where a root-level THREAD names slot 0 and
    // otherwise the factory sound stays. A THREADS that is present decides for all five slots, and
    // those it does not name are emptied. Entries without a slot, or with -1 or 5, are skipped,
    // and an entry naming neither file nor factory leaves the one before it in force: slot 4 stays
    // factory.
    const struct
    {
        const char* name;
        juce::String children;
        std::array<juce::String, Engine::numThreads> slots;
    } cases[] {
        { "no THREADS at all", "", { "<factory>", "<empty>", "<empty>", "<empty>", "<empty>" } },
        { "a root-level THREAD", "<THREAD file=\"" + two + "\"/>", { two, "<empty>", "<empty>", "<empty>", "<empty>" } },
        { "a root-level THREAD without a file", "<THREAD/>", { "<factory>", "<empty>", "<empty>", "<empty>", "<empty>" } },
        { "an empty THREADS", "<THREADS/>", { "<empty>", "<empty>", "<empty>", "<empty>", "<empty>" } },
        { "THREADS naming slot 2 only", "<THREADS><THREAD slot=\"2\" file=\"" + one + "\"/></THREADS>",
          { "<empty>", "<empty>", one, "<empty>", "<empty>" } },
        { "slots outside 0..4, any tag, the later one winning",
          "<THREADS><THREAD slot=\"5\" file=\"" + one + "\"/><THREAD slot=\"-1\" factory=\"1\"/><THREAD file=\"" + one + "\"/>"
          "<OTHER slot=\"3\" file=\"" + one + "\"/><THREAD slot=\"3\" file=\"" + two + "\"/>"
          "<THREAD slot=\"4\" factory=\"1\"/><THREAD slot=\"4\"/></THREADS>",
          { "<empty>", "<empty>", "<empty>", two, "<factory>" } },
    };

    for (const auto& c : cases)
    {
        VeskTolvaneProcessor processor;

        // Filled first, so an empty slot afterwards was emptied by the restore. Slot 0 has its
        // factory sound from the start.
        for (int i = 1; i < Engine::numThreads; ++i)
            load (processor, i, folder / "one.wav");

        restore (processor, stateWith (c.children));

        for (int i = 0; i < Engine::numThreads; ++i)
            EXPECT_EQ (slotPath (processor, i), c.slots[(size_t) i]) << c.name << ", slot " << i;
    }
}

TEST_F (PluginStateTest, TheFactoryThreadAlreadyInItsSlotIsKeptAsTheSameSound)
{
    VeskTolvaneProcessor processor;
    const auto factoryThread = slot (processor, 0);
    ASSERT_NE (factoryThread, nullptr);

    restore (processor, save (processor));
    // The same object and not just the same kind of sound, so restoring does not build it again.
    EXPECT_EQ (slot (processor, 0), factoryThread);

    // A factory thread asked for in a slot that holds a file is made afresh there.
    load (processor, 1, tone ("x.wav"));
    restore (processor, stateWith ("<THREADS><THREAD slot=\"1\" factory=\"1\"/></THREADS>"));
    ASSERT_NE (slot (processor, 1), nullptr);
    EXPECT_TRUE (slot (processor, 1)->path.isEmpty());
    // THREADS named slot 1 alone, so even the factory sound in slot 0 goes.
    EXPECT_EQ (slot (processor, 0), nullptr);
}

TEST_F (PluginStateTest, ThreadPathsOpenOnlyRegularFiles)
{
    // The .wav ending keeps the name from being the reason for refusal. Opening a pipe for reading
    // normally blocks until a writer appears.
    const auto fifo = folder / "pipe.wav";
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    // Should the restore wait on the pipe, a writer turns up after half a minute so
    // that the test ends and fails on the time it took, a time no honest restore
    // comes near however busy the machine.
    std::atomic<bool> done { false };
    std::thread writer ([&]
    {
        const auto lateStart = std::chrono::steady_clock::now() + std::chrono::seconds (30);

        while (! done)
        {
            if (std::chrono::steady_clock::now() > lateStart)
            {
                // With O_NONBLOCK this fails at once when nobody is reading, so the helper thread
                // cannot hang itself. If a reader is waiting, opening lets it go on and closing
                // gives it the end of the file.
                const int fd = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);

                if (fd >= 0)
                    ::close (fd);
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    });

    // A pipe that would block, a device that has no end, a folder, and a path that depends on the
    // current directory. They go into slots 1 to 4.
    const juce::String paths[] { fifo.getFullPathName(), "/dev/zero", folder.get().getFullPathName(), "relative/one.wav" };
    juce::String children = "<THREADS>";

    for (int i = 0; i < 4; ++i)
        children << "<THREAD slot=\"" << (i + 1) << "\" file=\"" << paths[i] << "\"/>";

    VeskTolvaneProcessor processor;
    const auto started = std::chrono::steady_clock::now();
    restore (processor, stateWith (children + "</THREADS>"));
    const auto took = std::chrono::steady_clock::now() - started;

    // Set before the join, since the writer's loop ends on this flag alone.
    done = true;
    writer.join();

    // Lies below the 30 seconds after which the writer steps in, so a restore that had to be
    // rescued fails here.
    EXPECT_LT (took, std::chrono::seconds (20));

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (slot (processor, i + 1), nullptr) << paths[i];
        // A refused path is kept just like a missing file.
        EXPECT_EQ (processor.missingFiles[(size_t) i + 1], paths[i]);
    }
}

//==============================================================================
TEST_F (PluginStateTest, ShoresAreReadClampedAndOnlyForSlotsBToH)
{
    VeskTolvaneProcessor processor;
    VeskTolvaneProcessor::ShoreSet earlier;
    // An earlier shore in a slot the state does not mention, which the restore has to empty.
    earlier[4] = shoreOf ("OLD", 0.2f);
    processor.putShores (earlier);

    const auto maximum = getParamSpec (param::size).maxValue;
    const auto minimum = getParamSpec (param::spray).minValue;

    // For B, size is clamped to its maximum and spray to its minimum, the unknown id is passed
    // over, nan leaves pitch at its default, and tone without a value reads as 0 and is then
    // clamped. Indices 0 and 8 fall outside B to H, and a tag other than SHORE is skipped here,
    // unlike in MIDI_MAP. Of two shores with the same index the later one stays.
    restore (processor, stateWith ("<ONDREL>"
                                   "<SHORE index=\"1\" name=\"B\" values=\"size=99999 spray=-5 nosuchrow=3 pitch=nan tone\"/>"
                                   "<SHORE index=\"0\" name=\"A\" values=\"size=0.5\"/>"
                                   "<SHORE index=\"8\" name=\"I\" values=\"size=0.5\"/>"
                                   "<OTHER index=\"5\" name=\"F\" values=\"size=0.5\"/>"
                                   "<SHORE index=\"6\" name=\"FIRST\" values=\"size=0.1\"/>"
                                   "<SHORE index=\"6\" name=\"SECOND\" values=\"size=1e999 density=1e300\"/>"
                                   "</ONDREL>"));

    for (int index : { 0, 2, 3, 4, 5, 7 })
        EXPECT_FALSE (processor.shores[(size_t) index].has_value()) << index;

    ASSERT_TRUE (processor.shores[1].has_value());
    const auto& b = *processor.shores[1];
    EXPECT_EQ (b.name, "B");
    EXPECT_EQ (b.values[param::size], maximum);
    EXPECT_EQ (b.values[param::spray], minimum);
    EXPECT_EQ (b.values[param::pitch], getParamSpec (param::pitch).defaultValue);
    EXPECT_EQ (b.values[param::tone], std::clamp (0.0f, getParamSpec (param::tone).minValue, getParamSpec (param::tone).maxValue));

    for (int row = 0; row < kNumParams; ++row)
    {
        if (row != param::size && row != param::spray && row != param::tone)
        {
            EXPECT_EQ (b.values[(size_t) row], getParamSpec (row).defaultValue) << getParamSpec (row).id;
        }
    }

    ASSERT_TRUE (processor.shores[6].has_value());
    EXPECT_EQ (processor.shores[6]->name, "SECOND");
    // 1e999 is too large even for a double and becomes infinity, which falls back to the default.
    // 1e300 is still a finite double, so it is clamped to the maximum instead.
    EXPECT_EQ (processor.shores[6]->values[param::size], getParamSpec (param::size).defaultValue);
    EXPECT_EQ (processor.shores[6]->values[param::density], getParamSpec (param::density).maxValue);

    // A state without "ONDREL" empties every shore, and none of it is an undo step.
    restore (processor, stateWith (""));

    for (const auto& shore : processor.shores)
        EXPECT_FALSE (shore.has_value());

    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (PluginStateTest, MidiSettingsAndTheFactoryIndexAreClamped)
{
    // The input channel runs from 0 to 16 and the output channel from 1 to 16, so -3 becomes 0 on
    // one and 0 becomes 1 on the other. The factory index is held to 0 to 100 and read from its
    // leading digits, so "77 presets" gives 77. Whatever is absent takes its default: channel 0,
    // output 1, program changes on, thru off.
    const struct
    {
        juce::String children, rootAttributes;
        int channel, outChannel;
        bool programChange, thru;
        int factory;
    } cases[] {
        { "<MIDI_SETTINGS channel=\"20\" outChannel=\"0\" programChange=\"0\" thru=\"1\"/>", "factory=\"500\"", 16, 1, false, true, 100 },
        { "<MIDI_SETTINGS channel=\"-3\" outChannel=\"99\"/>", "factory=\"-1\"", 0, 16, true, false, 0 },
        { "<MIDI_SETTINGS channel=\"99999999999999999999\" outChannel=\"nan\"/>", "factory=\"77 presets\"", 16, 1, true, false, 77 },
        { "", "", 0, 1, true, false, 0 },
    };

    for (const auto& c : cases)
    {
        VeskTolvaneProcessor processor;
        // Starts away from the defaults, so a value that the restore merely left alone would be
        // noticed.
        processor.midiChannel = 7;
        processor.midiOutChannel = 7;
        processor.programChange = false;
        processor.midiThru = true;
        processor.factory = 42;

        restore (processor, stateWith (c.children, c.rootAttributes));

        EXPECT_EQ (processor.midiChannel.load(), c.channel) << c.children;
        EXPECT_EQ (processor.midiOutChannel.load(), c.outChannel) << c.children;
        EXPECT_EQ (processor.programChange.load(), c.programChange) << c.children;
        EXPECT_EQ (processor.midiThru.load(), c.thru) << c.children;
        EXPECT_EQ (processor.factory, c.factory) << c.rootAttributes;
        EXPECT_EQ (processor.presetName, "INIT");
    }
}

TEST_F (PluginStateTest, AMapFolderThatIsAFileIsIgnoredAndAMissingOneKept)
{
    const auto kept = folder / "kept";
    const auto other = folder / "other";
    kept.createDirectory();
    other.createDirectory();
    const auto plainFile = tone ("plain.wav");

    VeskTolvaneProcessor processor;
    processor.map.setFolder (kept);

    // An existing file and a relative path are both refused, and the folder set before stays.
    for (const auto& path : { plainFile.getFullPathName(), juce::String ("kept") })
    {
        restore (processor, stateWith ("", "mapFolder=\"" + path + "\""));
        EXPECT_EQ (processor.map.folder, kept) << path;
    }

    restore (processor, stateWith ("", "mapFolder=\"" + other.getFullPathName() + "\""));
    EXPECT_EQ (processor.map.folder, other);

    // A folder not there now (a disk not mounted yet) stays the song's, and is
    // saved again as it was.
    const auto unmounted = (folder / "Disk").getChildFile ("Samples");
    restore (processor, stateWith ("", "mapFolder=\"" + unmounted.getFullPathName() + "\""));
    EXPECT_EQ (processor.map.folder, unmounted);
    EXPECT_TRUE (processor.map.folderMissing());
    VeskTolvaneProcessor reopened;
    // Given another folder first, so the unmounted one can only have come from the saved state.
    reopened.map.setFolder (kept);
    restore (reopened, save (processor));
    EXPECT_EQ (reopened.map.folder, unmounted);

    // The folder is the map's own: it never lands in the parameter state.
    EXPECT_FALSE (processor.state.state.hasProperty ("mapFolder"));
}

//==============================================================================
TEST_F (PluginStateTest, NumbersThatAreNotFiniteBecomeTheirDefaults)
{
    VeskTolvaneProcessor processor;
    // Sets the engine up for the 64-frame blocks that are run further down.
    processor.prepareToPlay (48000.0, 64);

    // Moved to nine tenths of the range first, so that a default found afterwards is the restore's
    // doing.
    for (const char* id : { "size", "spray", "density", "pitch", "padX", "chaos" })
        setPlain (processor, id, processor.state.getParameter (id)->convertFrom0to1 (0.9f));

    restore (processor, stateWith ("<PARAM id=\"size\" value=\"nan\"/><PARAM id=\"spray\" value=\"inf\"/>"
                                   "<PARAM id=\"density\" value=\"-inf\"/><PARAM id=\"pitch\" value=\"1e999\"/>"
                                   "<PARAM id=\"padX\" value=\"NaN\"/><PAD size=\"nan\" t0=\"size\"/>"
                                   // an exponent too long for an int still means infinity
                                   "<PARAM id=\"chaos\" value=\"1e3000000000\"/>"
                                   "<ONDREL><SHORE index=\"2\" name=\"C\" values=\"size=nan spray=inf\"/></ONDREL>"));

    for (const char* id : { "size", "spray", "density", "pitch", "padX", "chaos" })
    {
        auto* parameter = processor.state.getParameter (id);
        EXPECT_EQ (plain (processor, id), parameter->convertFrom0to1 (parameter->getDefaultValue())) << id;
    }

    // The pad's size is a property of the tree and not a parameter, so it needs a check and a
    // default of its own.
    EXPECT_EQ ((double) padOf (processor)["size"], 0.7);
    ASSERT_TRUE (processor.shores[2].has_value());
    EXPECT_EQ (processor.shores[2]->values[param::size], getParamSpec (param::size).defaultValue);
    EXPECT_EQ (processor.shores[2]->values[param::spray], getParamSpec (param::spray).defaultValue);

    // What the audio thread works from is finite everywhere.
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    // Runs the engine on the restored values: one that is not finite would spread into the sound
    // and stay in whatever feeds back.
    for (int i = 0; i < 8; ++i)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    }

    for (int row = 0; row < kNumParams; ++row)
    {
        EXPECT_TRUE (std::isfinite (processor.raw[(size_t) row]->load())) << getParamSpec (row).id;
        EXPECT_TRUE (std::isfinite (processor.heardValues[(size_t) row].load())) << getParamSpec (row).id;
    }

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 64; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));

    // A preset file's numbers are held to the same rule.
    const auto preset = folder / "NOT A NUMBER.tolvane";
    // A preset file has no binary envelope and is read by another call, so the rule has to be
    // tested on that path as well.
    preset.replaceWithText ("<VESK_TOLVANE presetName=\"NOT A NUMBER\"><PARAM id=\"size\" value=\"nan\"/>"
                            "<PARAM id=\"spray\" value=\"-inf\"/><PARAM id=\"density\" value=\"-1e3000000000\"/></VESK_TOLVANE>");
    const auto values = processor.filePresetValues (preset);
    ASSERT_TRUE (values.has_value());
    EXPECT_EQ ((*values)[param::size], getParamSpec (param::size).defaultValue);
    EXPECT_EQ ((*values)[param::spray], getParamSpec (param::spray).defaultValue);
    EXPECT_EQ ((*values)[param::density], getParamSpec (param::density).defaultValue);
}

TEST_F (PluginStateTest, NamesBeyondAsciiComeBackWhole)
{
    // Characters of two, three and four UTF-8 bytes, then the signs XML has to escape. Counting
    // characters where bytes are meant, or leaving out an escape, would break the name.
    const auto name = juce::String (juce::CharPointer_UTF8 ("R\xc3\x8d\xc3\x93 \xe2\x9c\x93 \xf0\x9f\x8c\x8a \"&<>"));

    VeskTolvaneProcessor source;
    source.presetName = name;
    VeskTolvaneProcessor::ShoreSet shores;
    shores[2] = shoreOf (name, 0.5f);
    source.putShores (shores);

    VeskTolvaneProcessor target;
    restore (target, save (source));

    EXPECT_EQ (target.presetName, name);
    ASSERT_TRUE (target.shores[2].has_value());
    EXPECT_EQ (target.shores[2]->name, name);
}

TEST_F (PluginStateTest, RestoredPadAxesDoNotMoveTheRestoredTargets)
{
    VeskTolvaneProcessor source;
    setPlain (source, "position", 0.2f);
    setPlain (source, "size", 900.0f);
    setPlain (source, "padX", 0.9f);
    setPlain (source, "padY", 0.1f);
    const auto block = save (source);

    VeskTolvaneProcessor target;
    // Called by hand, as the test does not wait for the timer. This first tick lets the pad engine
    // see the axes as they stood before the restore.
    target.padEngine->timerCallback();
    restore (target, block);

    // If the restored axes were taken for a movement of the pad, these ticks would write new
    // values over position and size.
    for (int tick = 0; tick < 5; ++tick)
        target.padEngine->timerCallback();

    for (const char* id : { "position", "size", "padX", "padY" })
        EXPECT_EQ (plain (target, id), plain (source, id)) << id;

    EXPECT_FALSE (target.undoManager.canUndo());
}

TEST_F (PluginStateTest, ParameterValuesTheParametersMustRoundLeaveNoUndoStep)
{
    VeskTolvaneProcessor processor;

    // Size lies above its range and steps between two whole numbers, so the parameters settle on
    // other values than the tree was given. Writing those back must not look like an edit by the
    // user.
    restore (processor, stateWith ("<PARAM id=\"grid\" value=\"2\"/><PARAM id=\"size\" value=\"12345\"/>"
                                   "<PARAM id=\"steps\" value=\"3.4\"/><PARAM id=\"keysOn\" value=\"1\"/>"));

    EXPECT_EQ (plain (processor, "grid"), 2.0f);
    EXPECT_EQ (plain (processor, "size"), getParamSpec (param::size).maxValue);
    EXPECT_FALSE (processor.undoManager.canUndo());

    // Nor later, when the state's own timer would write pending values.
    processor.state.copyState();
    EXPECT_FALSE (processor.undoManager.canUndo());
}

//==============================================================================
TEST_F (PluginStateTest, MidiMapFileIsRewrittenOnlyWhenTheLinksDifferAndByRename)
{
    const auto file = midiMapFile();

    const juce::String linksA = "<MIDI_MAP><LINK channel=\"1\" cc=\"20\" param=\"size\"/></MIDI_MAP>";
    const juce::String linksB = "<MIDI_MAP><LINK channel=\"3\" cc=\"21\" action=\"2\"/></MIDI_MAP>";

    // The inode tells a replaced file from one rewritten in place, which the text alone cannot. A
    // file that is not there gives -1.
    const auto inode = [&file]
    {
        struct stat info {};
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (long long) info.st_ino : -1LL;
    };

    VeskTolvaneProcessor processor;

    // The same (no) links as in use: the file is not written.
    restore (processor, stateWith ("<MIDI_MAP/>"));
    EXPECT_FALSE (file.exists());

    restore (processor, stateWith (linksA));
    ASSERT_TRUE (file.existsAsFile());
    const auto firstInode = inode();
    const auto firstText = file.loadFileAsString();
    EXPECT_TRUE (firstText.contains ("param=\"size\""));

    restore (processor, stateWith (linksA));
    // Same inode and same text: equal links cause no write.
    EXPECT_EQ (inode(), firstInode);
    EXPECT_EQ (file.loadFileAsString(), firstText);

    // New links replace the file whole: a new file moved over the old one.
    restore (processor, stateWith (linksB));
    // A temporary file exists beside the old one until the rename, so the two cannot share an
    // inode, and a reader sees either the old text or the new one whole.
    EXPECT_NE (inode(), firstInode);
    EXPECT_TRUE (file.loadFileAsString().contains ("action=\"2\""));
    EXPECT_EQ (processor.midiMap->getLinks().size(), 1u);

    // No temporary copy is left beside it.
    for (const auto& entry : juce::RangedDirectoryIterator (productFolder(), false, "*", juce::File::findFiles))
    {
        // Other files may live in this folder, so just the names that contain the map's own are
        // held against the save.
        if (entry.getFile() != file)
        {
            EXPECT_FALSE (entry.getFile().getFileName().contains ("MIDI Map")) << entry.getFile().getFullPathName();
        }
    }

    // A state without links keeps the links in use.
    restore (processor, stateWith (""));
    EXPECT_EQ (processor.midiMap->getLinks().size(), 1u);
}

//==============================================================================
TEST_F (PluginStateTest, APresetHoldsTheParametersThePadAndTheIdentityOnly)
{
    VeskTolvaneProcessor source;
    setPlain (source, "size", 0.42f);
    source.presetName = "SHARED";
    source.factory = 4;
    padOf (source).setProperty ("template", "MINE", nullptr);
    // Slot 5 linked to target 0, stored as 1: enough for the full state to carry a link that the
    // preset must leave out.
    source.midiMap->links[5] = 1;
    VeskTolvaneProcessor::ShoreSet shores;
    shores[1] = shoreOf ("B", 0.3f);
    source.putShores (shores);
    const auto mapped = folder / "mapped";
    mapped.createDirectory();
    source.map.setFolder (mapped);

    // A processor restored from a full state makes presets without its other parts.
    VeskTolvaneProcessor processor;
    restore (processor, save (source));
    // A deep copy, since a plain ValueTree copy would share the data and change along with it.
    const auto stateBefore = processor.state.state.createCopy();

    // Building the preset must leave the live tree as it was, hence the comparison with the copy
    // below.
    const auto tree = processor.makeStateTree();

    EXPECT_TRUE (processor.state.state.isEquivalentTo (stateBefore));
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_EQ (tree.getType().toString(), "VESK_TOLVANE");
    EXPECT_EQ (tree["presetName"].toString(), "SHARED");
    EXPECT_EQ ((int) tree["factory"], 4);
    EXPECT_EQ (tree["version"].toString(), "0.2.1");
    EXPECT_FALSE (tree.hasProperty ("mapFolder"));

    int params = 0;

    for (const auto& child : tree)
    {
        // Any child other than a parameter or the pad fails the test, so a new part of the state
        // has to be kept out of presets on purpose.
        if (child.hasType ("PARAM"))
            ++params;
        else
            EXPECT_TRUE (child.hasType ("PAD")) << child.getType().toString();
    }

    EXPECT_EQ (params, 79);
    EXPECT_EQ (tree.getChildWithName ("PAD")["template"].toString(), "MINE");

    // Written as a preset file, it reads back as the values in use.
    const auto preset = folder / "SHARED.tolvane";
    ASSERT_TRUE (tree.createXml()->writeTo (preset));
    const auto values = processor.filePresetValues (preset);
    ASSERT_TRUE (values.has_value());

    // Exact equality in plain units: the numbers survive the trip through the file without
    // rounding, unlike the six digits kept for shores.
    for (int row = 0; row < kNumParams; ++row)
        EXPECT_EQ ((*values)[(size_t) row], processor.raw[(size_t) row]->load()) << getParamSpec (row).id;
}
}
} // namespace plugin_state_test
}
