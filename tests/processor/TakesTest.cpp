/*
 * Records takes through a whole processor and checks what is kept of them: the trimmed sound, the
 * file in the "Takes" folder, the thread slot, the undo step and the status line. A take goes
 * through fixed stages: startRecording() arms a slot, the engine acts on the command once a block
 * is processed, audio is fed in, a stop command follows with one more block, and then a poll, a
 * timer tick or prepareToPlay() collects it. Skipping a block between command and collection
 * changes the outcome, and some tests do so on purpose. Trimming and file writing are also tested
 * on their own, without a processor.
 */
#include "processor/VeskTolvaneProcessor.h"

#include "processor/TakeFile.h"
#include "tests/engine/EngineFixture.h"
#include "tests/processor/TestSounds.h"
#include "tests/support/FileSizeLimit.h"
#include "processor/StepName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <regex>

namespace
{
namespace takes_test
{
namespace
{
using vesk::tolvane::Engine;

// Frame counts below read as times at this rate: 4800 frames are 0.1 s and 24000 are 0.5 s, the
// lengths the status lines show.
constexpr double kRate = 48000.0;

// Audio goes straight into the engine and the polls are called by hand, so each test decides
// exactly which blocks run before a recording is collected. The folder is the one the processor
// itself writes to and is emptied around each test, so tests sharing it would delete each other's
// files if run at the same time.
class TakesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Files left by an earlier run would upset the file counts and could take the names the
        // tests expect.
        takes.deleteRecursively();
        processor->prepareToPlay (kRate, 512);
        processor->onSay = [this] (const juce::String& line) { said.add (line); };
    }

    void TearDown() override
    {
        // The processor goes first, while the list its onSay callback writes to still exists: left
        // to the destructor, `said`, declared after it, would be destroyed before it.
        processor.reset();
        takes.deleteRecursively();
    }

    // Runs the engine over `frames` frames whose input is input(i) on both sides.
    void play (int frames, const std::function<float (int)>& input)
    {
        constexpr int piece = 64;

        for (int done = 0; done < frames; done += piece)
        {
            // The last piece is shorter when `frames` is no multiple of 64: 200 frames run as
            // three blocks of 64 and one of 8. The input is indexed across pieces, so a tone runs
            // on without a jump.
            const int n = std::min (piece, frames - done);
            juce::AudioBuffer<float> buffer (2, n);

            for (int i = 0; i < n; ++i)
            {
                buffer.setSample (0, i, input (done + i));
                buffer.setSample (1, i, input (done + i));
            }

            processor->engine.process (vesk::test::quietValues(), buffer, vesk::test::standingAlone());
        }
    }

    void silence (int frames) { play (frames, [] (int) { return 0.0f; }); }

    // Setting the command alone does nothing until the engine processes a block, so one silent
    // block follows. Those 64 frames are silent so that trimming can drop whatever part of them is
    // recorded.
    void stop()
    {
        processor->engine.recordCommand = Engine::recordStop;
        silence (64);
    }

    // The lock covers only the copying of the pointer; the returned shared pointer keeps the sound
    // alive even if the slot is changed afterwards.
    std::shared_ptr<const vesk::tolvane::Sample> slot (int index) const
    {
        const juce::SpinLock::ScopedLockType lock (processor->engine.threadLock);
        return processor->engine.threads[(size_t) index];
    }

    // Matches every name and leaves hidden files in, so a partial file left behind would be
    // counted as well.
    juce::Array<juce::File> takeFiles() const
    {
        return takes.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
    }

    const juce::File takes = VeskTolvaneProcessor::getUserPresetFolder().getParentDirectory().getChildFile ("Takes");
    std::unique_ptr<VeskTolvaneProcessor> processor = std::make_unique<VeskTolvaneProcessor>();
    juce::StringArray said;
};

// 480 Hz at 48 kHz repeats every 100 frames. Frame 0 is exactly zero, so the first frame loud
// enough to be heard comes slightly later.
float tone (int i)
{
    return 0.5f * (float) std::sin (2.0 * 3.141592653589793 * 480.0 * i / kRate);
}

TEST (TakeTrim, TrimsToWhatWasHeardAndFadesBothEnds)
{
    std::vector<float> left (3000, 0.0f), right (3000, 0.0f);

    for (int i = 1000; i < 1800; ++i)
        left[(size_t) i] = 0.5f;

    right[1000] = 0.0015f; // not heard alone, but together with the left it is
    // Frames 1000 to 1799 are kept, which makes 800. Both channels are cut at the same places, so
    // they stay aligned.
    const auto take = vesk::tolvane::trimTake (left.data(), right.data(), 3000, kRate);
    ASSERT_EQ (take.getNumChannels(), 2);
    ASSERT_EQ (take.getNumSamples(), 800);

    // 800 frames at 48 kHz: the fade is 200 frames (a quarter), not 240 (5 ms).
    EXPECT_EQ (take.getSample (0, 0), 0.0f);
    // The gain rises as frame / 200: frame 100 has half of 0.5, and frame 200 is the first at full
    // level.
    EXPECT_FLOAT_EQ (take.getSample (0, 100), 0.25f);
    EXPECT_FLOAT_EQ (take.getSample (0, 200), 0.5f);
    EXPECT_FLOAT_EQ (take.getSample (0, 600), 0.5f);
    EXPECT_FLOAT_EQ (take.getSample (0, 700), 0.25f);
    // The fade-out starts at frame 600 and falls by 1/200 a frame, so the last frame, 199 steps
    // in, ends at 0.0025 and not at zero.
    EXPECT_FLOAT_EQ (take.getSample (0, 799), 0.5f * (1.0f - 199.0f / 200.0f));

    // A longer take fades over 5 ms: 240 frames at 48 kHz.
    std::fill (left.begin(), left.end(), 0.5f);
    const auto longer = vesk::tolvane::trimTake (left.data(), right.data(), 3000, kRate);
    ASSERT_EQ (longer.getNumSamples(), 3000);
    EXPECT_FLOAT_EQ (longer.getSample (0, 120), 0.25f);
    EXPECT_FLOAT_EQ (longer.getSample (0, 240), 0.5f);
    // The fade-out begins at 3000 - 240 = 2760, so frame 2759 is still at full level and frame
    // 2880, 120 steps in, is at half.
    EXPECT_FLOAT_EQ (longer.getSample (0, 2759), 0.5f);
    EXPECT_FLOAT_EQ (longer.getSample (0, 2880), 0.25f);

    // A steady 0.001 on both sides does not count as heard, so nothing is left and the result is
    // an empty buffer.
    std::fill (left.begin(), left.end(), 0.001f);
    std::fill (right.begin(), right.end(), 0.001f);
    EXPECT_EQ (vesk::tolvane::trimTake (left.data(), right.data(), 3000, kRate).getNumSamples(), 0);
}

TEST_F (TakesTest, ATakeOfTheInputIsTrimmedFadedWrittenAndInstalled)
{
    processor->startRecording (2, true);
    EXPECT_EQ (said.strings.getLast(), "RECORD  |  THREAD 3  |  WAITING FOR SOUND ON THE INPUT (PRESS AGAIN TO STOP)");

    // A tick before the engine has taken the command must not disarm the slot.
    processor->timerCallback();
    EXPECT_EQ (processor->recordSlot, 2);

    silence (4800);
    processor->timerCallback();
    EXPECT_EQ (processor->recordSlot, 2);
    play (24000, tone);
    silence (2400);
    stop();
    processor->timerCallback();

    EXPECT_EQ (processor->recordSlot, -1);
    EXPECT_EQ (processor->engine.recordState.load(), Engine::recordIdle);

    const auto files = takeFiles();
    ASSERT_EQ (files.size(), 1);
    const auto file = files[0];
    EXPECT_TRUE (std::regex_match (file.getFileName().toStdString(),
                                   std::regex (R"(INPUT \d{4}-\d\d-\d\d \d\d\.\d\d\.\d\d\.wav)")))
        << file.getFileName();

    juce::WavAudioFormat wav;
    // The reader takes over the released stream, and the last argument has the stream deleted if
    // no reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->sampleRate, kRate);

    const auto sound = slot (2);
    ASSERT_NE (sound, nullptr);
    EXPECT_EQ (sound->name, file.getFileNameWithoutExtension());
    EXPECT_EQ (sound->path, file.getFullPathName());
    EXPECT_EQ (sound->sampleRate, kRate);
    EXPECT_EQ (reader->lengthInSamples, (juce::int64) sound->numFrames());

    // The tone's first heard frame starts the take (the very first is 0); 24000 frames less what the
    // trim takes from the ends.
    EXPECT_NEAR (sound->numFrames(), 24000, 30);
    EXPECT_EQ (sound->audio.getSample (0, 0), 0.0f);
    EXPECT_NEAR (sound->audio.getMagnitude (0, 1000, 20000), 0.5f, 0.001f);

    juce::AudioBuffer<float> written (2, sound->numFrames());
    reader->read (&written, 0, sound->numFrames(), 0, true, true);

    // A 24-bit step is about 1.2e-7, well inside the tolerance. Steps of 97 frames against a
    // period of 100 land on a different phase of the tone each time.
    for (int i = 0; i < sound->numFrames(); i += 97)
        ASSERT_NEAR (written.getSample (1, i), sound->audio.getSample (1, i), 1.0e-6f) << i;

    const auto steps = processor->undoManager.getUndoDescriptions();
    ASSERT_EQ (steps.size(), 1);
    EXPECT_EQ (vesk::tolvane::stepLabel (steps[0]), "THREAD 3  " + sound->name);
    EXPECT_EQ (said.strings.getLast(), "RECORD  |  THREAD 3  |  0.5 S  |  KEPT IN TAKES, UNDO TAKES IT BACK");

    // The slot was empty before the take, so undoing the single step must empty it again.
    processor->undoManager.undo();
    EXPECT_EQ (slot (2), nullptr);
}

TEST_F (TakesTest, ASecondTakeInTheSameSecondGetsAFreeName)
{
    // Whatever second the take is collected in, its plain name is already taken.
    const auto now = juce::Time::getCurrentTime();
    ASSERT_TRUE (takes.createDirectory());

    for (int s = 0; s < 5; ++s)
        (takes.getChildFile ("INPUT " + (now + juce::RelativeTime::seconds (s)).formatted ("%Y-%m-%d %H.%M.%S") + ".wav"))
            .replaceWithText ("taken");

    processor->startRecording (0, true);
    silence (64);
    play (4800, tone);
    stop();
    processor->pollRecording();

    const auto sound = slot (0);
    ASSERT_NE (sound, nullptr);
    EXPECT_TRUE (sound->name.endsWith ("(2)")) << sound->name;
    EXPECT_TRUE (juce::File (sound->path).existsAsFile());
    // The five files put in the way, plus the take itself.
    EXPECT_EQ (takeFiles().size(), 6);
}

TEST_F (TakesTest, NothingHeardGivesAStatusLineAndNoFile)
{
    // The map plays nothing: the take is all silence.
    processor->startRecording (1, false);
    EXPECT_EQ (said.strings.getLast(), "RECORD  |  THREAD 2  |  DRAG ACROSS THE MAP: WHAT YOU HEAR IS RECORDED");
    silence (4800);
    stop();
    processor->pollRecording();
    EXPECT_EQ (said.strings.getLast(), "RECORD  |  NOTHING WAS HEARD");

    // A blip of input: the recording starts but what is heard is too short to keep.
    processor->startRecording (1, true);
    silence (64);
    play (200, [] (int) { return 0.01f; });
    silence (1000);
    stop();
    // Only what the poll says is left to compare, so the check also catches a second line.
    said.clear();
    processor->pollRecording();
    EXPECT_EQ (said, juce::StringArray ("RECORD  |  NOTHING WAS HEARD"));

    EXPECT_EQ (slot (1), nullptr);
    EXPECT_EQ (processor->recordSlot, -1);
    EXPECT_FALSE (processor->undoManager.canUndo());
    EXPECT_TRUE (takeFiles().isEmpty());
}

TEST_F (TakesTest, ACancelledOrSilentlyStoppedRecordingDisarmsTheSlot)
{
    processor->startRecording (3, true);
    silence (64);
    processor->engine.recordCommand = Engine::recordCancel;
    silence (64);
    said.clear();
    processor->pollRecording();
    processor->pollRecording();
    EXPECT_EQ (processor->recordSlot, -1);
    EXPECT_TRUE (said.isEmpty());

    // Stopped before the engine ever took the arming command: nothing started.
    processor->startRecording (3, true);
    said.clear();
    processor->engine.recordCommand = Engine::recordStop;
    // No block has run since the slot was armed, so this poll must leave it armed; the silent
    // block after it is what lets the engine act on the stop.
    processor->pollRecording();
    EXPECT_EQ (processor->recordSlot, 3);
    silence (64);
    processor->pollRecording();
    processor->pollRecording();
    EXPECT_EQ (processor->recordSlot, -1);
    EXPECT_TRUE (said.isEmpty());
    EXPECT_EQ (slot (3), nullptr);
}

TEST_F (TakesTest, RecordingWhatTheMapPlaysTakesTheAuditionAlone)
{
    processor->startRecording (4, false);
    processor->putAudition (vesk::test::makeConstantSound (9600, kRate, 0.5f));
    juce::Random random (5);
    play (12000, [&] (int) { return random.nextFloat() - 0.5f; }); // loud input, not recorded
    stop();
    processor->pollRecording();

    const auto sound = slot (4);
    ASSERT_NE (sound, nullptr);
    EXPECT_TRUE (sound->name.startsWith ("MAP "));
    // The level check below reads frames 1000 to 8950: past the 720 frames that 15 ms take, and
    // before the trim's 240-frame fade-out, which starts near 9360. Any input noise mixed in would
    // break its tolerance.
    EXPECT_NEAR (sound->numFrames(), 9600, 2);

    // After the 15 ms fade-in the take is the audition's own level (before its output gain).
    for (int i = 1000; i < 9000; i += 50)
        ASSERT_NEAR (sound->audio.getSample (0, i), 0.5f, 1.0e-6f) << i;
}

TEST_F (TakesTest, ATakeIsCollectedBeforeTheEngineIsPreparedAgain)
{
    // Finished but not yet collected, then a device change.
    processor->startRecording (1, true);
    silence (64);
    play (4800, tone);
    stop();
    // No poll comes before this: preparing has to collect the take itself, and the sound must keep
    // the rate it was recorded at, not the new one.
    processor->prepareToPlay (44100.0, 256);
    ASSERT_NE (slot (1), nullptr);
    EXPECT_EQ (slot (1)->sampleRate, kRate);
    EXPECT_EQ (takeFiles().size(), 1);

    // Still running when the device changes: kept as if stopped there.
    processor->prepareToPlay (kRate, 512);
    processor->startRecording (2, true);
    silence (64);
    play (4800, tone);
    // There is no stop() here, so the recording is still running when the rate changes.
    processor->prepareToPlay (44100.0, 256);
    ASSERT_NE (slot (2), nullptr);
    EXPECT_NEAR (slot (2)->numFrames(), 4800, 30);
    EXPECT_EQ (processor->engine.recordState.load(), Engine::recordIdle);
}

TEST_F (TakesTest, ARecorderLengthPastItsBuffersIsNeverRead)
{
    processor->startRecording (1, true);
    silence (64);
    play (4800, tone);
    stop();
    // Set after the engine has finished and before the poll reads it. The take still comes out at
    // about 4800 frames, as the silence behind the tone is trimmed away.
    processor->engine.recordLength = (int) processor->engine.recordLeft.size() + 100000;
    processor->pollRecording();
    ASSERT_NE (slot (1), nullptr);
    EXPECT_NEAR (slot (1)->numFrames(), 4800, 30);
}

TEST_F (TakesTest, ATakeThatCannotBeWrittenIsStillInstalledAndSaidSo)
{
    // A file where the folder should be: nothing can be written into "Takes".
    ASSERT_TRUE (takes.getParentDirectory().createDirectory());
    ASSERT_TRUE (takes.replaceWithText ("in the way"));

    processor->startRecording (1, true);
    silence (64);
    play (4800, tone);
    stop();
    processor->pollRecording();

    ASSERT_NE (slot (1), nullptr);
    EXPECT_TRUE (processor->undoManager.canUndo());
    EXPECT_FALSE (said.strings.getLast().contains ("KEPT IN TAKES"));
    // Only the start and end of the line are compared; the reason between them is left open here.
    EXPECT_TRUE (said.strings.getLast().startsWith ("RECORD  |  THREAD 2  |  0.1 S  |  NOT SAVED")) << said.strings.getLast();
    EXPECT_TRUE (said.strings.getLast().endsWith ("  |  IT WILL NOT COME BACK WHEN THE SESSION IS REOPENED")) << said.strings.getLast();
    EXPECT_TRUE (takes.existsAsFile());

    takes.deleteFile();
}

TEST_F (TakesTest, ATakeCutShortByAFullDiskLeavesNoFileAndSaysItWillNotComeBack)
{
    processor->startRecording (1, true);
    silence (64);
    play (4800, tone);
    stop();

    {
        // The take needs about 4800 frames x 2 channels x 3 bytes = 28800 bytes, so writing fails
        // partway through. The limit is held for the poll alone.
        const vesk::test::FileSizeLimit limit (4096);
        processor->pollRecording();
    }

    ASSERT_NE (slot (1), nullptr);
    EXPECT_EQ (said.strings.getLast(), "RECORD  |  THREAD 2  |  0.1 S  |  NOT SAVED  |  THE FILE WOULD BE LARGER THAN ALLOWED"
                                       "  |  IT WILL NOT COME BACK WHEN THE SESSION IS REOPENED");
    EXPECT_TRUE (takeFiles().isEmpty()) << "no cut-off take, no partial file";
}

TEST (TakeFile, IsWholeOrAbsent)
{
    vesk::test::TemporaryFolder folder;
    juce::AudioBuffer<float> audio (2, 1000);
    audio.clear();
    audio.setSample (0, 10, 0.5f);

    const auto file = folder / "take.wav";
    ASSERT_TRUE (vesk::tolvane::writeTakeFile (file, audio, kRate).saved);
    // Counted without hidden files and then with them: one each time means the take is visible and
    // no hidden partial file lies beside it.
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 1);
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1); // no partial left

    // A folder that cannot be written to leaves nothing under the name.
    const auto locked = folder / "locked";
    ASSERT_TRUE (locked.createDirectory());
    ASSERT_TRUE (locked.setReadOnly (true));

    // The probe shows whether the permission really holds for this user; where it does not, the
    // checks are skipped. A failed probe leaves no file, so the count of zero below stands.
    if (! locked.getChildFile ("probe").create().wasOk()) // root can write anyway
    {
        EXPECT_FALSE (vesk::tolvane::writeTakeFile (locked.getChildFile ("take.wav"), audio, kRate).saved);
        EXPECT_EQ (locked.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }

    // Made writable again so that the temporary folder can be removed.
    locked.setReadOnly (false);
}
}
} // namespace takes_test
}
