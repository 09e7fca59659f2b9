/*
 * Saves whole files, XML documents and settings into a scratch folder, then compares the reported
 * result with what is on disk; the folder's entry count gives away leftover partial files.
 * Failures are forced by a file-size limit, a read-only folder or a plain file standing where a
 * folder should be. Saves that a signal could end run in a child process, and the parent then
 * checks the files the child left. The last three tests deal with unreadable XML files, which are
 * set aside under a new name, replaced or left in place.
 */
#include "files/FileSave.h"
#include "files/SettingsFile.h"
#include "files/StrictXml.h"
#include "files/XmlFileSave.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PlainFileRights.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/resource.h>

namespace
{
namespace file_save_test
{
using vesk::tolvane::saveWholeFile;
using vesk::tolvane::saveXmlFile;
using vesk::tolvane::WhenUnreadable;

namespace
{
// A folder of its own for one test, under a name not yet taken, removed with all it holds when the
// test leaves, also through a failed ASSERT. The folder member is initialised before the
// constructor's body runs, so the path is known when the directory is made.
struct SaveFolder
{
    SaveFolder() { folder.createDirectory(); }
    ~SaveFolder() { folder.deleteRecursively(); }

    // Counts direct children only, both files and folders, so a temporary file beside the target
    // shows up.
    int entries() const { return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories); }

    juce::File folder = vesk::test::scratchFolder().getNonexistentChildFile ("file-save", "");
};

// The number of children sets the size: each value alone has at least 34 characters, so 100
// children exceed 2048 bytes and 200 exceed 4096.
juce::XmlElement document (int children)
{
    juce::XmlElement root ("LIST");

    for (int i = 0; i < children; ++i)
        root.createNewChildElement ("ITEM")->setAttribute ("value", juce::String (i) + " and some words to make it longer");

    return root;
}

// What a host leaves to a plug-in: a file-size limit of `bytes` (ulimit -f) and
// SIGXFSZ at its default action, which ends the process. Run in a child process:
// it tells how the save went and exits, unless the signal ended it first.
[[noreturn]] void saveUnderAHostsLimit (rlim_t bytes, const std::function<vesk::tolvane::FileSave()>& save)
{
    // A child process inherits an ignored signal as ignored, which would hide the very ending this
    // is meant to provoke.
    std::signal (SIGXFSZ, SIG_DFL);
    rlimit limit {};
    ::getrlimit (RLIMIT_FSIZE, &limit);
    // Only the soft limit changes; the hard limit goes back as it was read, since a process
    // without privileges could not raise it again.
    limit.rlim_cur = bytes;
    ::setrlimit (RLIMIT_FSIZE, &limit);

    const auto result = save();
    // EXPECT_EXIT matches its pattern against the child's stderr, so this line is how the result
    // reaches the parent.
    std::fprintf (stderr, "result: %s\n", result.saved ? "saved" : result.problem.toRawUTF8());
    std::fflush (stderr);
    // Ends the child without running destructors or exit handlers: its copy of SaveFolder must not
    // delete the folder whose files the parent still checks. Streams need not be flushed by this
    // call, hence the flush before it.
    std::_Exit (0);
}
}

TEST (FileSave, WritesExactlyTheBytesAndLeavesNothingElse)
{
    SaveFolder scratch;
    // The folder "inner" does not exist yet, so the save has to make it.
    const auto file = scratch.folder.getChildFile ("inner").getChildFile ("data.bin");
    const std::string bytes (10000, 'x');

    const auto save = saveWholeFile (file, bytes.data(), bytes.size());
    EXPECT_TRUE (save.saved);
    EXPECT_TRUE (save.problem.isEmpty());
    EXPECT_EQ (file.getSize(), 10000);
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST (FileSave, AWriteCutShortLeavesTheOldFileWholeAndSaysWhy)
{
    SaveFolder scratch;
    const auto file = scratch.folder.getChildFile ("list.xml");
    ASSERT_TRUE (saveXmlFile (file, document (60), WhenUnreadable::keepAside).saved);
    const auto before = file.loadFileAsString();
    // The old file must be longer than the limit below: had the save cut it off at 2048 bytes, the
    // comparison with `before` would show it.
    ASSERT_GT (before.length(), 2048);

    vesk::tolvane::FileSave save;
    {
        // The limit ends with this block, before the checks run.
        const vesk::test::FileSizeLimit limit (2048);
        save = saveXmlFile (file, document (100), WhenUnreadable::keepAside);
    }

    EXPECT_FALSE (save.saved);
    EXPECT_EQ (save.problem, "THE FILE WOULD BE LARGER THAN ALLOWED");
    EXPECT_EQ (vesk::tolvane::describeSave (save), "NOT SAVED  |  THE FILE WOULD BE LARGER THAN ALLOWED");
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (scratch.entries(), 1); // no partial file left behind
}

TEST (FileSave, ASaveOverTheLimitIsRefusedBeforeTheSignalCouldEndTheProcess)
{
    SaveFolder scratch;
    const auto blob = scratch.folder.getChildFile ("Take.wav");
    const auto list = scratch.folder.getChildFile ("MIDI Map.xml");
    const auto settings = scratch.folder.getChildFile ("VESK TOLVANE.settings");
    ASSERT_TRUE (blob.replaceWithText ("old take"));
    ASSERT_TRUE (saveXmlFile (list, document (1), WhenUnreadable::keepAside).saved);
    const auto listBefore = list.loadFileAsString();
    // Twice the limit of 4096 used below; the last save passes only the first half.
    const std::string bytes (8192, 'x');

    // Each of the program's writers: a whole file (takes, states), a document, settings.
    EXPECT_EXIT (saveUnderAHostsLimit (4096, [&] { return saveWholeFile (blob, bytes.data(), bytes.size()); }),
                 ::testing::ExitedWithCode (0), "result: THE FILE WOULD BE LARGER THAN ALLOWED");
    EXPECT_EXIT (saveUnderAHostsLimit (4096, [&] { return saveXmlFile (list, document (200), WhenUnreadable::keepAside); }),
                 ::testing::ExitedWithCode (0), "result: THE FILE WOULD BE LARGER THAN ALLOWED");
    EXPECT_EXIT (saveUnderAHostsLimit (4096, [&]
                 {
                     vesk::tolvane::SettingsFile file (settings, -1);
                     // 2000 times five letters are 10000 characters, well over the limit.
                     file.setValue ("filterState", juce::String::repeatedString ("state", 2000));
                     return file.save();
                 }),
                 ::testing::ExitedWithCode (0), "result: THE FILE WOULD BE LARGER THAN ALLOWED");

    // The children share the disk with this process but not its memory, so the outcome is read
    // back from the files.
    EXPECT_EQ (blob.loadFileAsString(), "old take");
    EXPECT_EQ (list.loadFileAsString(), listBefore);
    // The settings file was never there before, so a refused save must not leave even an empty
    // one.
    EXPECT_FALSE (settings.exists());
    EXPECT_EQ (scratch.entries(), 2) << "a partial file was left behind";

    // A file of exactly the limit is allowed.
    EXPECT_EXIT (saveUnderAHostsLimit (4096, [&] { return saveWholeFile (blob, bytes.data(), 4096); }),
                 ::testing::ExitedWithCode (0), "result: saved");
    EXPECT_EQ (blob.getSize(), 4096);
}

TEST (FileSave, AReadOnlyFolderLeavesTheOldFileAndSaysWhy)
{
    SaveFolder scratch;
    const auto file = scratch.folder.getChildFile ("data.bin");
    ASSERT_TRUE (file.replaceWithText ("old"));
    ASSERT_TRUE (scratch.folder.setReadOnly (true));

    // Root writes into read-only folders: the save runs without that power, as any
    // user's save does, so that this runs the same for root (as CI runs) and for anyone.
    bool probeMade = true;
    vesk::tolvane::FileSave save;
    const bool plain = vesk::test::withPlainFileRights ([&]
    {
        // Creating a plain file shows whether the folder really refuses new ones; without that,
        // the save's failure would prove nothing. probeMade starts as true, so a callback that
        // never ran cannot pass for a refusal.
        probeMade = scratch.folder.getChildFile ("probe").create().wasOk();
        save = saveWholeFile (file, "new", 3);
    });
    // Comes before the first ASSERT, which leaves the test when it fails: SaveFolder could not
    // delete files from a folder that is still read-only.
    scratch.folder.setReadOnly (false);

    ASSERT_TRUE (plain) << "the powers over file permissions could not be dropped";
    ASSERT_FALSE (probeMade) << "the folder took a new file while read-only";
    EXPECT_FALSE (save.saved);
    EXPECT_EQ (save.problem, "NO PERMISSION TO WRITE THERE");
    EXPECT_EQ (file.loadFileAsString(), "old");
}

TEST (FileSave, AFolderThatCannotBeMadeIsSaid)
{
    SaveFolder scratch;
    // A plain file cannot hold children whatever the user's rights, so this fails for root too.
    const auto blocker = scratch.folder.getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("a file where the folder should be"));

    const auto save = saveWholeFile (blocker.getChildFile ("data.bin"), "x", 1);
    EXPECT_FALSE (save.saved);
    EXPECT_FALSE (save.problem.isEmpty());
}

TEST (XmlFileSave, KeepsAnUnreadableFileAsideBeforeReplacingIt)
{
    SaveFolder scratch;
    const auto file = scratch.folder.getChildFile ("Pad Templates.xml");
    // PADTEMPLATES is never closed, which makes the document unreadable to the strict reader.
    ASSERT_TRUE (file.replaceWithText ("<PADTEMPLATES><TEMPLATE name=\"MINE\"/>"));

    const auto save = saveXmlFile (file, document (1), WhenUnreadable::keepAside);
    ASSERT_TRUE (save.saved);
    EXPECT_EQ (save.keptAside, scratch.folder.getChildFile ("Pad Templates.xml.unreadable"));
    EXPECT_EQ (save.keptAside.loadFileAsString(), "<PADTEMPLATES><TEMPLATE name=\"MINE\"/>");
    EXPECT_EQ (vesk::tolvane::describeSave (save), "THE UNREADABLE FILE WAS KEPT AS Pad Templates.xml.unreadable");
    EXPECT_EQ (vesk::tolvane::readStrictXmlFile (file).status, vesk::tolvane::XmlFile::Status::read);

    // A second damaged file does not take the first one's place.
    ASSERT_TRUE (file.replaceWithText ("<broken"));
    const auto again = saveXmlFile (file, document (1), WhenUnreadable::keepAside);
    ASSERT_TRUE (again.saved);
    EXPECT_NE (again.keptAside, save.keptAside);
    EXPECT_EQ (again.keptAside.loadFileAsString(), "<broken");
    EXPECT_EQ (save.keptAside.loadFileAsString(), "<PADTEMPLATES><TEMPLATE name=\"MINE\"/>");

    // A good file, or a damaged one the user chose to write over, is simply replaced.
    EXPECT_EQ (saveXmlFile (file, document (2), WhenUnreadable::keepAside).keptAside, juce::File());
    ASSERT_TRUE (file.replaceWithText ("<broken"));
    EXPECT_EQ (saveXmlFile (file, document (2), WhenUnreadable::replace).keptAside, juce::File());
    // The saved file and the two set aside. The third damaged text was written over and left no
    // copy.
    EXPECT_EQ (scratch.entries(), 3);
}

TEST (XmlFileSave, AFailedSaveLeavesTheUnreadableFileInItsPlaceAlone)
{
    SaveFolder scratch;
    const auto file = scratch.folder.getChildFile ("MIDI Map.xml");
    // At 3000 bytes the damaged file fits under the limit of 4096, while the new document does
    // not, so only the new one can fail.
    const auto damaged = std::string (3000, '<');
    ASSERT_TRUE (file.replaceWithText (damaged));

    vesk::tolvane::FileSave save;
    {
        const vesk::test::FileSizeLimit limit (4096);
        save = saveXmlFile (file, document (200), WhenUnreadable::keepAside);
    }

    EXPECT_FALSE (save.saved);
    EXPECT_EQ (file.loadFileAsString().toStdString(), damaged);
    // A single entry means that the damaged file was not copied or moved aside for a save that
    // then failed.
    EXPECT_EQ (scratch.entries(), 1);
}

TEST (XmlFileSave, MovesAnUnreadableFileOutOfAnotherReadersWay)
{
    SaveFolder scratch;
    const auto file = scratch.folder.getChildFile ("x.settings");

    EXPECT_EQ (vesk::tolvane::moveAsideIfUnreadable (file), juce::File()); // missing
    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES/>"));
    // A readable file gives the same empty result as a missing one and stays where it is.
    EXPECT_EQ (vesk::tolvane::moveAsideIfUnreadable (file), juce::File());
    EXPECT_TRUE (file.existsAsFile());

    // The literal is in two parts because two question marks followed by ">" can be read as a
    // trigraph; the file holds them joined.
    ASSERT_TRUE (file.replaceWithText ("<D>mn<?" "?>m"));
    const auto aside = vesk::tolvane::moveAsideIfUnreadable (file);
    EXPECT_EQ (aside, scratch.folder.getChildFile ("x.settings.unreadable"));
    EXPECT_EQ (aside.loadFileAsString(), "<D>mn<?" "?>m");
    // The file is moved, not copied, so its old name is free again.
    EXPECT_FALSE (file.exists());
}
} // namespace file_save_test
}
