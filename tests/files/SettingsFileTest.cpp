#include "files/DocumentText.h"
#include "files/SettingsFile.h"
#include "files/StrictUtf8.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/NameClasses.h"
#include "tests/support/ScratchFolder.h"

#include <juce_data_structures/juce_data_structures.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace settings_file_test
{
using vesk::tolvane::SettingsFile;

namespace
{
struct SettingsFolder
{
    SettingsFolder() { folder.createDirectory(); }
    ~SettingsFolder() { folder.deleteRecursively(); }

    int entries() const { return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories); }

    juce::File folder = vesk::test::scratchFolder().getNonexistentChildFile ("settings-file", "");
    juce::File file = folder.getChildFile ("VESK TOLVANE.settings");
};

// The framework's own properties file, as its standalone app set it up, saving only when told.
juce::PropertiesFile::Options frameworkOptions()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1;
    return options;
}

// What the wrapper keeps: a processor state of `stateBytes` (base64 makes it a
// third larger), the audio set-up as XML, the mute switch, the window's place
// and the last state file.
void storeSession (juce::PropertySet& settings, int stateBytes, juce::int64 seed)
{
    juce::Random random (seed);
    juce::MemoryBlock state ((size_t) stateBytes);
    random.fillBitsRandomly (state.getData(), state.getSize());

    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", "JACK");
    setup.setAttribute ("audioOutputDeviceName", "system");
    setup.setAttribute ("audioDeviceRate", 48000);
    setup.setAttribute ("audioDeviceBufferSize", 256);

    settings.setValue ("audioSetup", &setup);
    settings.setValue ("shouldMuteInput", false);
    settings.setValue ("filterState", state.toBase64Encoding());
    settings.setValue ("windowX", 120);
    settings.setValue ("windowY", 80);
    settings.setValue ("lastStateFile", "/home/someone/Dusk & Dawn.state");
}

// Compared as plain bytes: the framework's own comparison of an empty block passes a null pointer to memcmp.
std::vector<char> bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    const auto* begin = static_cast<const char*> (bytes.getData());
    return std::vector<char> (begin, begin + bytes.getSize());
}
}

TEST (SettingsFile, ReadsAndWritesTheFrameworksOwnFormat)
{
    SettingsFolder scratch;
    const auto frameworks = scratch.folder.getChildFile ("framework.settings");
    {
        juce::PropertiesFile written (frameworks, frameworkOptions());
        storeSession (written, 3000, 7);
        ASSERT_TRUE (written.save());
    }

    // A file an earlier build wrote loads as the framework reads it.
    SettingsFile loaded (frameworks, -1);
    juce::PropertiesFile reference (frameworks, frameworkOptions());
    EXPECT_EQ (loaded.getAllProperties(), reference.getAllProperties());
    EXPECT_EQ (loaded.getAllProperties().size(), 6);
    ASSERT_NE (loaded.getXmlValue ("audioSetup"), nullptr);
    EXPECT_EQ (loaded.getXmlValue ("audioSetup")->getIntAttribute ("audioDeviceBufferSize"), 256);
    EXPECT_EQ (loaded.getKeptAside(), juce::File());

    // The same settings are written byte for byte as the framework writes them, into a folder not made yet.
    const auto ours = scratch.folder.getChildFile (".config").getChildFile ("VESK TOLVANE.settings");
    SettingsFile settings (ours, -1);
    storeSession (settings, 3000, 7);
    EXPECT_TRUE (settings.needsSaving());

    const auto saved = settings.save();
    EXPECT_TRUE (saved.saved) << saved.problem;
    EXPECT_FALSE (settings.needsSaving());
    EXPECT_EQ (bytesOf (ours), bytesOf (frameworks));
    EXPECT_EQ (juce::PropertiesFile (ours, frameworkOptions()).getAllProperties(), reference.getAllProperties());
}

// A full disk or a quota: the file that was there stays byte for byte, the save
// says why, and the settings are still unsaved, to be written once there is room.
// The new files are smaller than one buffer of the framework's file stream, which
// then sees one short write and no error.
TEST (SettingsFile, AWriteCutShortLeavesTheOldFileByteForByte)
{
    const std::pair<rlim_t, int> cases[] = { { 0, 3500 }, { 4096, 3500 }, { 8192, 6500 } };

    for (const auto& [limit, stateBytes] : cases)
    {
        SCOPED_TRACE (testing::Message() << "limit " << limit);
        SettingsFolder scratch;
        {
            SettingsFile first (scratch.file, -1);
            storeSession (first, 3500, 1);
            ASSERT_TRUE (first.save().saved);
        }
        const auto before = bytesOf (scratch.file);
        ASSERT_GT (before.size(), 4096u);

        SettingsFile settings (scratch.file, -1);
        storeSession (settings, stateBytes, 2);

        vesk::tolvane::FileSave saved;
        {
            const vesk::test::FileSizeLimit full (limit);
            saved = settings.saveIfNeeded();
        }

        EXPECT_FALSE (saved.saved);
        EXPECT_EQ (saved.problem, "THE FILE WOULD BE LARGER THAN ALLOWED");
        EXPECT_EQ (bytesOf (scratch.file), before);
        EXPECT_EQ (scratch.entries(), 1); // nothing half-written left beside it
        EXPECT_TRUE (settings.needsSaving());

        // With room again the next save writes the new settings whole.
        ASSERT_TRUE (settings.saveIfNeeded().saved);
        EXPECT_EQ (juce::PropertiesFile (scratch.file, frameworkOptions()).getAllProperties(), settings.getAllProperties());
    }
}

// A file cut by an earlier full disk, emptied, or not the framework's at all: it
// goes aside as it is, the settings start empty (the wrapper's defaults), and the
// next save writes a fresh file beside the one kept.
TEST (SettingsFile, ADamagedFileIsKeptAsideAndTheSettingsStartEmpty)
{
    std::vector<char> whole;
    {
        SettingsFolder scratch;
        SettingsFile settings (scratch.file, -1);
        storeSession (settings, 6000, 3);
        ASSERT_TRUE (settings.save().saved);
        whole = bytesOf (scratch.file);
    }

    const std::string garbage ("\x00\x01PROP\xff", 7);
    const std::vector<char> damagedFiles[] = { std::vector<char> (whole.begin(), whole.begin() + 4096),
                                               std::vector<char>(),
                                               std::vector<char> (garbage.begin(), garbage.end()) };

    for (const auto& damaged : damagedFiles)
    {
        SCOPED_TRACE (testing::Message() << damaged.size() << " bytes");
        SettingsFolder scratch;
        ASSERT_TRUE (scratch.file.create().wasOk());
        if (! damaged.empty())
        {
            ASSERT_TRUE (scratch.file.replaceWithData (damaged.data(), damaged.size()));
        }

        SettingsFile settings (scratch.file, -1);
        const auto aside = scratch.folder.getChildFile ("VESK TOLVANE.settings.unreadable");
        EXPECT_EQ (settings.getKeptAside(), aside);
        EXPECT_EQ (bytesOf (aside), damaged);
        EXPECT_FALSE (scratch.file.exists());
        EXPECT_EQ (settings.getAllProperties().size(), 0);
        EXPECT_EQ (settings.getValue ("filterState"), juce::String());
        EXPECT_EQ (settings.getXmlValue ("audioSetup"), nullptr);

        storeSession (settings, 100, 4);
        ASSERT_TRUE (settings.save().saved);
        EXPECT_EQ (juce::PropertiesFile (scratch.file, frameworkOptions()).getAllProperties(), settings.getAllProperties());
        EXPECT_EQ (bytesOf (aside), damaged);
        EXPECT_EQ (scratch.entries(), 2);
    }
}

// A state file or a sound card named with a character no document holds (a bell
// typed in the save dialog, a Latin-1 byte): the settings, and with them the
// session's state, still read back at the next start rather than go aside.
TEST (SettingsFile, ValuesOfEveryKindOfCharacterReadBack)
{
    for (const auto& c : vesk::test::nameClasses())
    {
        SCOPED_TRACE (c.kind);
        SettingsFolder scratch;
        {
            SettingsFile settings (scratch.file, -1);
            storeSession (settings, 100, 5);
            settings.setValue ("lastStateFile", "/home/someone/" + c.name + ".state");
            settings.setValue ("note", "<3 " + c.name); // text the framework's own parser takes for XML

            juce::XmlElement setup ("DEVICESETUP");
            setup.setAttribute ("audioOutputDeviceName", c.name);
            settings.setValue ("audioSetup", &setup);
            ASSERT_TRUE (settings.save().saved);
        }

        SettingsFile read (scratch.file, -1);
        EXPECT_EQ (read.getKeptAside(), juce::File());
        EXPECT_EQ (read.getValue ("lastStateFile"), "/home/someone/" + c.carried + ".state");
        EXPECT_EQ (read.getValue ("note"), "<3 " + c.carried);
        EXPECT_TRUE (read.getValue ("filterState").isNotEmpty());

        // The set-up is the framework's own text, a bell in it "&#7;": it comes
        // back with a mark there. The framework reads bytes that are no UTF-8 as
        // other characters as soon as the set-up becomes text, before the file sees it.
        const auto setup = read.getXmlValue ("audioSetup");
        ASSERT_NE (setup, nullptr);

        if (vesk::tolvane::isStrictUtf8 (reinterpret_cast<const unsigned char*> (c.name.toRawUTF8()), c.name.getNumBytesAsUTF8()))
        {
            EXPECT_EQ (setup->getStringAttribute ("audioOutputDeviceName"),
                       vesk::tolvane::carriableText (c.name, vesk::tolvane::Uncarried::shownAsMark));
        }
    }
}
} // namespace settings_file_test
}
