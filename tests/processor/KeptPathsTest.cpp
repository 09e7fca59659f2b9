#include "processor/VeskTolvaneProcessor.h"

#include "processor/ThreadLoadToPlay.h"
#include "tests/processor/StateBlocks.h"
#include "tests/processor/TestSounds.h"
#include "tests/support/RawNames.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
namespace kept_paths_test
{
namespace
{
using Sound = std::shared_ptr<const vesk::tolvane::Sample>;
using vesk::test::bytes;
using vesk::test::rawChild;

Sound slot (const VeskTolvaneProcessor& processor, int index)
{
    const juce::SpinLock::ScopedLockType lock (processor.engine.threadLock);
    return processor.engine.threads[(size_t) index];
}

class KeptPathsTest : public ::testing::Test
{
protected:
    KeptPathsTest()
    {
        vesk::test::writeWav (tone, 44100.0, 1, 4410, [] (int, int i) { return 0.5f * (float) std::sin (0.05 * i); }, 16);
    }

    vesk::test::TemporaryFolder folder;
    juce::File tone = folder / "tone.wav";
};

// Sounds unpacked from another system's archive (Latin-1 bytes in their names or
// their folder's) or named with a control character: a saved session could not
// name them again, so they are not put on a thread, however they come, and the
// line says which and what to rename. The thread keeps what it had.
TEST_F (KeptPathsTest, ASoundWhosePathCannotBeKeptIsRefusedWithTheReason)
{
    const auto root = folder.get().getFullPathName();
    const auto odd = rawChild (root, "dir \xe9\xff");
    ASSERT_TRUE (vesk::test::makeRawFolder (odd));

    const juce::String ownName ("  |  NOT LOADED  |  A SESSION CANNOT KEEP ITS NAME: RENAME IT");
    const struct
    {
        juce::String path;
        juce::String line;
    } cases[] = {
        { rawChild (root, "\xff\xfe.wav"), bytes ("THREAD 2  |  \xef\xbf\xbd\xef\xbf\xbd.WAV") + ownName },
        { rawChild (root, "M\xfcller.wav"), bytes ("THREAD 2  |  M\xef\xbf\xbdLLER.WAV") + ownName },
        { rawChild (root, "caf\xe9.wav"), bytes ("THREAD 2  |  CAF\xef\xbf\xbd.WAV") + ownName },
        { rawChild (root, "bell\a.wav"), bytes ("THREAD 2  |  BELL\xef\xbf\xbd.WAV") + ownName },
        { rawChild (odd, "w.wav"), "THREAD 2  |  W.WAV  |  NOT LOADED  |  A SESSION CANNOT KEEP THE NAME OF A FOLDER ABOVE IT: RENAME THAT FOLDER" },
    };

    VeskTolvaneProcessor processor;

    for (const auto& c : cases)
    {
        ASSERT_TRUE (vesk::test::copyToRaw (tone, c.path));
        const juce::File file (c.path);
        juce::StringArray said;

        EXPECT_FALSE (vesk::tolvane::loadThreadToPlay (processor, file, 1, [&said] (const juce::String& line) { said.add (line); },
                                                       vesk::tolvane::UnreadableSound::passOver));
        EXPECT_EQ (said, juce::StringArray (c.line));
        EXPECT_FALSE (processor.loadThread (file, 1));
        EXPECT_EQ (slot (processor, 1), nullptr);
        EXPECT_FALSE (processor.undoManager.canUndo());
    }
}

// A path a session keeps exactly, whatever it holds (a tab, a line break, DEL, C1
// controls, letters of any script, in its name or its folder's), is taken, and the
// thread reloads from the saved state.
TEST_F (KeptPathsTest, ASoundWithAnyNameASessionKeepsReloadsFromTheState)
{
    const auto inner = folder / juce::String (juce::CharPointer_UTF8 ("\xc3\x89" "chantillons \xc3\xb1"));
    ASSERT_TRUE (inner.createDirectory());

    const juce::File files[] = { folder / "Rain\tDrop.wav", folder / "line\nbreak.wav", folder / bytes ("del\x7f c1\xc2\x85.wav"),
                                 inner.getChildFile (juce::CharPointer_UTF8 ("\xc3\x91" "and\xc3\xba \xe9\x9b\xa8 \xf0\x9f\x8c\x8a.wav")) };

    VeskTolvaneProcessor source;

    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE (tone.copyFileTo (files[i]));
        ASSERT_TRUE (source.loadThread (files[i], i + 1)) << files[i].getFullPathName();
    }

    VeskTolvaneProcessor target;
    vesk::test::restore (target, vesk::test::save (source));

    for (int i = 0; i < 4; ++i)
    {
        const auto sound = slot (target, i + 1);
        ASSERT_NE (sound, nullptr) << files[i].getFullPathName();
        EXPECT_EQ (sound->path, files[i].getFullPathName());
        EXPECT_TRUE (target.missingFiles[(size_t) i + 1].isEmpty());
    }
}
}
} // namespace kept_paths_test
}
