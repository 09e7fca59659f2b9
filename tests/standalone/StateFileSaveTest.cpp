/*
 * Saves blocks of seeded random bytes through saveStateFile and checks what is left on the disk as
 * well as the result and the message it returns. One test replaces an older file with nothing in
 * the way; the other lowers the process's file size limit below the 7000 bytes to be written and
 * expects the folder to look as it did before. Each save works in a StateFolder of its own, so no
 * case sees another's files.
 */
#include "standalone/StateFileSave.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
namespace state_file_save_test
{
using vesk::tolvane::standalone::saveStateFile;

namespace
{
struct StateFolder
{
    StateFolder() { folder.createDirectory(); }
    ~StateFolder() { folder.deleteRecursively(); }

    // Counts folders as well as files, so a temporary left beside the state file shows up as one
    // entry too many.
    int entries() const { return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories); }

    juce::File folder = vesk::test::scratchFolder().getNonexistentChildFile ("standalone-state", "");
    juce::File file = folder.getChildFile ("Dusk.state");
};

// The same seed gives the same bytes on each run, and different seeds keep an old state apart from
// a new one.
juce::MemoryBlock stateOf (int bytes, juce::int64 seed)
{
    juce::MemoryBlock state ((size_t) bytes);
    juce::Random (seed).fillBitsRandomly (state.getData(), state.getSize());
    return state;
}

// Compared as plain bytes: the framework's own comparison of an empty block passes a null pointer to memcmp.
std::vector<char> bytesIn (const juce::MemoryBlock& block)
{
    const auto* begin = static_cast<const char*> (block.getData());
    return std::vector<char> (begin, begin + block.getSize());
}

std::vector<char> bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // A file that isn't there leaves the block empty, which equals `before` in the case without an
    // old file.
    file.loadFileAsData (bytes);
    return bytesIn (bytes);
}
}

TEST (StandaloneStateFile, SavesTheStateWhole)
{
    StateFolder scratch;
    ASSERT_TRUE (scratch.file.replaceWithText ("an older state"));

    const auto state = stateOf (6758, 1);
    const auto saved = saveStateFile (state, scratch.file);
    EXPECT_TRUE (saved.save.saved);
    EXPECT_TRUE (saved.message.isEmpty());
    EXPECT_EQ (bytesOf (scratch.file), bytesIn (state));
    EXPECT_EQ (scratch.entries(), 1);
}

// A full disk or a quota cuts the write short: the file that was there stays byte
// for byte (or none is made), and the user reads why.
TEST (StandaloneStateFile, AWriteCutShortLeavesTheOldFileAndSaysWhy)
{
    struct Case
    {
        rlim_t limit;
        int oldBytes; // 0: no file there yet
        const char* message;
    };

    // With limit 0 not one byte fits; with 4096 the first part of the 7000 could be written and
    // the other 2904 could not.
    const Case cases[] = {
        { 0, 3792, "Couldn't save the state to \"Dusk.state\": the file would be larger than allowed.\nThe file that was there is unchanged." },
        { 4096, 6758, "Couldn't save the state to \"Dusk.state\": the file would be larger than allowed.\nThe file that was there is unchanged." },
        { 4096, 0, "Couldn't save the state to \"Dusk.state\": the file would be larger than allowed.\nNo file was made." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "limit " << c.limit << ", old file " << c.oldBytes);
        StateFolder scratch;
        std::vector<char> before;
        if (c.oldBytes > 0)
        {
            const auto old = stateOf (c.oldBytes, 2);
            // Written before the limit is lowered: 6758 bytes would not fit under 4096.
            ASSERT_TRUE (scratch.file.replaceWithData (old.getData(), old.getSize()));
            before = bytesIn (old);
        }

        // Declared outside the block so the result outlives FileSizeLimit, which binds the whole
        // process and is lifted before the checks.
        vesk::tolvane::standalone::StateFileSave saved;
        {
            const vesk::test::FileSizeLimit full (c.limit);
            saved = saveStateFile (stateOf (7000, 3), scratch.file);
        }

        EXPECT_FALSE (saved.save.saved);
        EXPECT_EQ (saved.message, c.message);
        EXPECT_EQ (scratch.file.existsAsFile(), c.oldBytes > 0);
        EXPECT_EQ (bytesOf (scratch.file), before);
        EXPECT_EQ (scratch.entries(), c.oldBytes > 0 ? 1 : 0);
    }
}
} // namespace state_file_save_test
}
