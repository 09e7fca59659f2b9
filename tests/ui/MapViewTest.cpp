#include "engine/Engine.h"
#include "engine/params/ParamIndex.h"
#include "processor/VeskTolvaneProcessor.h"
#include "tests/support/RawNames.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/support/BothSkins.h"
#include "tests/ui/support/ComponentTester.h"
#include "tests/ui/support/LinesFit.h"
#include "ui/HistoryPanel.h"
#include "ui/Legible.h"
#include "ui/MapView.h"
#include "ui/Skin.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
namespace map_view_test
{
namespace
{
using vesk::tolvane::Engine;
using vesk::tolvane::getPalette;
using vesk::tolvane::Map;
using vesk::tolvane::Palette;
using vesk::tolvane::Sample;
using vesk::tolvane::Skin;
using vesk::tolvane::ui::MapView;
using namespace vesk::test;

// Many pixel positions below are worked out for this size: the plot's right edge is 576 - 14 = 562
// and its bottom edge 262 - 22 = 240. A new size means new numbers there.
constexpr int kWidth = 576; // the editor's rectangle for the view
constexpr int kHeight = 262;

// A flat sound of 4800 equal samples. Tests recognise a sound by its pointer, not its content, so
// each call gives one that can be told from every other.
std::shared_ptr<const Sample> makeSound (float level = 0.25f)
{
    auto sound = std::make_shared<Sample>();
    sound->audio.setSize (1, 4800);

    for (int i = 0; i < 4800; ++i)
        sound->audio.setSample (0, i, level);

    sound->computeOverview();
    return sound;
}

// Writes a mono 24-bit file at 48 kHz, so 4800 frames last 0.1 s. False means that the file could
// not be opened or written, which is why callers assert on it.
bool writeWav (const juce::File& file, int frames)
{
    file.getParentDirectory().createDirectory();
    // A FileOutputStream opened on an existing file writes after its old content, so that has to
    // go first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk())
        return false;

    juce::WavAudioFormat wav;
    // The writer takes the stream over only if it is created. The pointer is therefore lent here
    // and released after the null check; on failure the unique_ptr still deletes the stream.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, 1, 24, {}, 0));

    if (writer == nullptr)
        return false;

    stream.release(); // the writer owns it now
    juce::AudioBuffer<float> audio (1, frames);

    // A sine that drops from 0.5 to 0.15 after the first quarter: of 9600 frames, the first 2400
    // are loud.
    for (int i = 0; i < frames; ++i)
        audio.setSample (0, i, 0.5f * std::sin (0.05f * (float) i) * (i < frames / 4 ? 1.0f : 0.3f));

    // The writer completes the header when it is destroyed on return, so the file is ready to be
    // read once the caller has the result.
    return writer->writeFromAudioSampleBuffer (audio, 0, frames);
}

// A fresh folder in the test's home, gone with its content afterwards.
class Folder
{
public:
    // Takes a name not yet in use, so a folder left over from an interrupted run cannot mix its
    // files into this one.
    explicit Folder (const juce::String& name)
        : folder (vesk::test::scratchFolder().getNonexistentChildFile (name, {}, true))
    {
        folder.createDirectory();
    }

    ~Folder() { folder.deleteRecursively(); }

    juce::File operator/ (const juce::String& name) const { return folder.getChildFile (name); }

    const juce::File folder;
};

// Places a stone without a scan: x and y run from 0 to 1 across the plot, and y grows upward. The
// file need not exist unless a test loads it.
Map::Stone stone (float x, float y, const juce::File& file, float seconds = 1.0f)
{
    Map::Stone s;
    s.file = file;
    s.x = x;
    s.y = y;
    s.seconds = seconds;
    return s;
}

// Holds one processor and one view on it. Every line the view announces ends up in said, in order,
// so tests can check both the wording and how often something is said.
class MapViewTest : public ::testing::Test
{
protected:
    MapViewTest()
    {
        view.setSize (kWidth, kHeight);
        view.onSay = [this] (const juce::String& text) { said.add (text); };
    }

    ~MapViewTest() override
    {
        // Some tests set ready to false with no scan behind it. A failed ASSERT can end one before
        // it sets the flag back, so this is done here, before the processor is destroyed.
        processor->map.ready = true;
    }

    // Puts stones into the map and lets the view copy them.
    void setStones (const std::vector<Map::Stone>& list)
    {
        {
            const juce::ScopedLock sl (processor->map.lock);
            processor->map.stones = list;
        }

        // The view copies only if the number of stones differs from its last copy or a scan runs.
        // To replace stones by equally many others, a test must set view.stoneCount to -1 first.
        view.timerCallback();
    }

    // Stores a sound as already loaded for the stone of that index, so an audition finds it at
    // once and no file is needed.
    void cache (int index, std::shared_ptr<const Sample> sound)
    {
        const juce::ScopedLock sl (processor->map.lock);
        processor->map.cache[index] = std::move (sound);
    }

    // Null means that the stone has not been loaded. The pointer is copied under the lock, so it
    // stays valid if the cache changes afterwards.
    std::shared_ptr<const Sample> cached (int index)
    {
        const juce::ScopedLock sl (processor->map.lock);
        const auto found = processor->map.cache.find (index);
        return found != processor->map.cache.end() ? found->second : nullptr;
    }

    // What the engine has been given to audition, read under the engine's own lock. Comparing it
    // with cached() shows that the very same sound object was handed over.
    std::shared_ptr<const Sample> engineAudition()
    {
        const juce::SpinLock::ScopedLockType lock (processor->engine.threadLock);
        return processor->engine.audition;
    }

    // Slots count from 0 while the texts count from 1: slot 0 is THREAD 1.
    std::shared_ptr<const Sample> thread (int slot)
    {
        const juce::SpinLock::ScopedLockType lock (processor->engine.threadLock);
        return processor->engine.threads[(size_t) slot];
    }

    // Reads the view's copy of the stones, so it is valid only after setStones or a tick has
    // filled that copy.
    juce::Point<float> screenOf (int index) const
    {
        const auto& s = view.stones[(size_t) index];
        return view.toScreen (s.x, s.y);
    }

    ScopedLookAndFeel installed;
    Folder sounds { "map view sounds" };
    // Declared before the view, which keeps a reference to it: members are destroyed in reverse,
    // so the view goes first. The sounds folder above outlives both.
    std::unique_ptr<VeskTolvaneProcessor> processor = std::make_unique<VeskTolvaneProcessor>();
    MapView view { *processor };
    juce::StringArray said;
};

//==============================================================================
TEST_F (MapViewTest, TextsWithoutAFolderDuringAScanAndWhileRecording)
{
    EXPECT_EQ (view.headerText(), "MAP  |  NO FOLDER YET");
    EXPECT_EQ (view.plotMessage(), "PRESS FOLDER: A FOLDER OF YOUR SOUNDS BECOMES A MAP YOU DRAG ACROSS TO HEAR");
    EXPECT_EQ (view.bottomLine(),
               "PRESS AND DRAG: HEAR EACH SOUND  |  DOUBLE-CLICK: IT GOES ON THREAD 1  |  REC: RECORD WHAT YOU HEAR");

    const auto field = sounds / "Field Notes";
    ASSERT_TRUE (field.createDirectory());
    // The fields are set directly and no scan is started, so the counts 3 and 10 stay put while
    // the texts are read.
    processor->map.folder = field;
    processor->map.ready = false;
    processor->map.scanned = 3;
    processor->map.total = 10;

    EXPECT_EQ (view.headerText(), "MAP  FIELD NOTES   0 SOUNDS   LISTENING 3 / 10");
    EXPECT_EQ (view.plotMessage(), "LISTENING ...");

    // As soon as there are stones the plot's message gives way to them, even though the header
    // still counts the running scan.
    setStones ({ stone (0.2f, 0.3f, field.getChildFile ("a.wav")), stone (0.7f, 0.6f, field.getChildFile ("b.wav")) });
    EXPECT_EQ (view.headerText(), "MAP  FIELD NOTES   2 SOUNDS   LISTENING 3 / 10");
    EXPECT_EQ (view.plotMessage(), "");

    processor->map.ready = true;
    EXPECT_EQ (view.headerText(), "MAP  FIELD NOTES   2 SOUNDS");

    // A folder that went away is named as missing.
    field.deleteRecursively();
    // Nothing was told to the view: the header finds out by itself that the folder is gone, while
    // ready is still true.
    EXPECT_EQ (view.headerText(), "MAP  |  MISSING: FIELD NOTES");

    view.recArmed = true;
    view.targetThread = 2;
    EXPECT_EQ (view.bottomLine(), "REC ON  |  PRESS AND DRAG: WHAT YOU HEAR IS RECORDED INTO THREAD 3");

    {
        // The seconds in the bottom line come from the engine's display values, which have their
        // own lock.
        const juce::SpinLock::ScopedLockType lock (processor->engine.displayLock);
        processor->engine.display.recordSeconds = 2.5f;
    }

    // A recording of the input is not the map's.
    processor->engine.recordState = Engine::recordRunning;
    // The engine is recording, but from the input, so the line must stay on the invitation and not
    // show the 2.5 seconds.
    processor->recordFromInput = true;
    EXPECT_EQ (view.bottomLine(), "REC ON  |  PRESS AND DRAG: WHAT YOU HEAR IS RECORDED INTO THREAD 3");

    processor->recordFromInput = false;

    // Armed and running both count as the map's recording, as long as the input is not the source.
    for (const int state : { (int) Engine::recordArmed, (int) Engine::recordRunning })
    {
        processor->engine.recordState = state;
        EXPECT_TRUE (view.mapRecordingRuns());
        EXPECT_EQ (view.bottomLine(), "REC  2.5 S  INTO THREAD 3  |  LET GO TO KEEP IT");
    }

    // A finished recording waiting to be collected is no longer a running one. The state then goes
    // back to idle so that none is left pending at teardown.
    processor->engine.recordState = Engine::recordReady;
    EXPECT_FALSE (view.mapRecordingRuns());
    processor->engine.recordState = Engine::recordIdle;
}

// The header, the plot's message and the bottom line fit their boxes, with a
// folder name long enough to crowd the header during a scan.
TEST_F (MapViewTest, TextsFitTheirBoxesWithoutCuttingAWord)
{
    // The lines are passed as a function, not a list, so they can be asked for again instead of
    // being fixed at the time of the call.
    expectLinesFit ([this] { return view.textLines(); }, "no folder");

    const auto field = sounds / "Field Recordings From The Long Walk Along The River In Autumn";
    ASSERT_TRUE (field.createDirectory());
    processor->map.folder = field;
    processor->map.ready = false;
    processor->map.scanned = 1234;
    processor->map.total = 2999;
    expectLinesFit ([this] { return view.textLines(); }, "listening");

    setStones ({ stone (0.2f, 0.3f, field.getChildFile ("a.wav")) });
    view.targetThread = 4;
    expectLinesFit ([this] { return view.textLines(); }, "stones");

    view.recArmed = true;
    expectLinesFit ([this] { return view.textLines(); }, "rec armed");
    // With the folder gone the same long name now has to fit behind the MISSING text, in a header
    // that shows no scan.
    field.deleteRecursively();

    setStones ({});
    processor->map.ready = true;
    expectLinesFit ([this] { return view.textLines(); }, "missing");
}

// Sound file names run long: a lit stone's name stays in its box, at the
// plot's edges too, is cut only where two words meet, and never meets the
// other lit stone's name or the texts around the plot.
TEST_F (MapViewTest, StoneNamesFitTheirBoxesAndNeverMeet)
{
    // Names with spaces, underscores and hyphens, since each offers other places to cut, and one
    // short enough to need no cut.
    const juce::String names[] = {
        "Field Recording Of The River At Dawn With Birds And A Passing Train Take 12.wav",
        "FIELD_RECORDING_RIVER_DAWN_BIRDS_PASSING_TRAIN_TAKE_12_FINAL_MIX.wav",
        "kick-808-long-tail-with-room-and-a-little-saturation-v3.aiff",
        "Bell.wav",
    };

    // Both places are in map units, so 0, 1 is the plot's top left corner and 1, 0 its bottom
    // right.
    struct Case
    {
        const char* what;
        juce::Point<float> heard, hovered;
    };

    const Case cases[] = {
        { "top left and bottom right", { 0.0f, 1.0f }, { 1.0f, 0.0f } },
        { "bottom left and top right", { 0.0f, 0.0f }, { 1.0f, 1.0f } },
        { "both at the centre line", { 0.5f, 0.5f }, { 0.52f, 0.2f } },
        { "one row, either side of the centre", { 0.45f, 0.5f }, { 0.55f, 0.5f } },
        { "close together", { 0.3f, 0.5f }, { 0.32f, 0.51f } },
    };

    for (const auto& name : names)
    {
        for (const auto& c : cases)
        {
            view.stoneCount = -1; // the same number of stones, moved
            setStones ({ stone (c.heard.x, c.heard.y, sounds / name, 9.0f), stone (c.hovered.x, c.hovered.y, sounds / "Low Hum.wav") });
            view.heardStone = 0;
            view.hoverStone = 1;
            ASSERT_FALSE (view.stoneLabels().empty());
            // Each label pairs a stone's index with its text, and the heard stone comes first. If
            // there is no room for both names, it is the hovered one that may go.
            EXPECT_EQ (view.stoneLabels().front().first, 0) << "the heard stone keeps its name";
            expectLinesFit ([this] { return view.textLines(); }, juce::String (c.what) + ", " + name);

            // The roles are swapped while the stones stay, so the long name is now the hovered one
            // and has to make way for the short one.
            std::swap (view.heardStone, view.hoverStone);
            expectLinesFit ([this] { return view.textLines(); }, juce::String (c.what) + ", hovered " + name);
        }
    }
}

TEST_F (MapViewTest, APressStartsADragOnlyWithinEightPixelsOfThePlot)
{
    // The plot grown by 8 pixels is half-open like a juce::Rectangle: left 14 - 8 = 6 and top 32 -
    // 8 = 24 still count, while right 562 + 8 = 570 and bottom 240 + 8 = 248 do not.
    struct Case
    {
        juce::Point<float> at;
        bool drags;
    };

    // The plot spans x 14..562 and y 32..240.
    const Case cases[] = {
        { { 9.0f, 100.0f }, true },    // 5 px left of the plot
        { { 5.0f, 100.0f }, false },   // 9 px left
        { { 6.0f, 100.0f }, true },
        { { 569.0f, 100.0f }, true },
        { { 570.0f, 100.0f }, false },
        { { 100.0f, 24.0f }, true },
        { { 100.0f, 23.0f }, false },
        { { 100.0f, 247.0f }, true },
        { { 100.0f, 248.0f }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.at.toString());
        mouse::press (view, c.at);
        EXPECT_EQ (view.dragging, c.drags);
        // A press that starts a drag puts its own point into the trail; one that misses leaves the
        // trail alone.
        EXPECT_EQ (view.trail.size(), c.drags ? 1u : 0u);
        mouse::release (view, c.at, c.at);
        // A release leaves the trail to fade with the timer, and no timer runs here. Without this,
        // the next row that misses would still find the old point.
        view.trail.clear();
    }

    // Popup clicks never start one.
    mouse::press (view, { 100.0f, 100.0f }, mouse::right());
    EXPECT_FALSE (view.dragging);
    mouse::press (view, { 100.0f, 100.0f }, mouse::ctrlLeft());
    EXPECT_FALSE (view.dragging);
}

TEST_F (MapViewTest, ChipsPickTheTargetThreadWithoutStartingADrag)
{
    for (int k = 0; k < MapView::numChips; ++k)
    {
        // The first chip starts at 576 - 238 = 338 and each next one 20 further. Chip 2, for
        // instance, spans 378 to 396: 18 wide with a gap of 2 after it.
        const float left = (float) (kWidth - 238 + 20 * k);

        for (const float x : { left, left + 17.9f })
        {
            // No chip has the index -1, so the value found after the press can only come from that
            // press.
            view.targetThread = -1;
            mouse::press (view, { x, 15.0f });
            EXPECT_EQ (view.targetThread, k);
            EXPECT_FALSE (view.dragging);
        }
    }

    // Between chips, and below them, nothing.
    view.targetThread = 4;
    // 338 + 18 = 356 is the first pixel of the gap between the first two chips, so the target
    // stays at 4.
    mouse::press (view, { (float) (kWidth - 238 + 18), 15.0f });
    EXPECT_EQ (view.targetThread, 4);
    // Chips run from y 6 up to but not including 24, so 24.0 is just below them and 5.9 just
    // above.
    EXPECT_EQ (view.chipAt ({ (float) (kWidth - 238 + 5), 24.0f }), -1);
    EXPECT_EQ (view.chipAt ({ (float) (kWidth - 238 + 5), 5.9f }), -1);

    // "Pressing chip 3" is thread 3.
    mouse::press (view, { (float) (kWidth - 238 + 40 + 9), 15.0f });
    // The press was at 338 + 49 = 387, the middle of the chip from 378 to 396, which has index 2
    // and shows a 3.
    EXPECT_EQ (view.targetThread, 2);
    EXPECT_FALSE (view.dragging);
}

TEST_F (MapViewTest, AStoneIsCaughtBelow28PixelsOfItsPlace)
{
    setStones ({ stone (0.5f, 0.5f, sounds / "Low Hum.wav") });
    cache (0, makeSound());
    const auto centre = screenOf (0);
    // The plot is 548 wide and 208 high, so the middle is 14 + 274 = 288 and 32 + 104 = 136.
    EXPECT_EQ (centre, juce::Point<float> (288.0f, 136.0f));

    EXPECT_EQ (view.stoneAt (centre), 0);
    EXPECT_EQ (view.stoneAt (centre + juce::Point<float> (27.0f, 0.0f)), 0);
    EXPECT_EQ (view.stoneAt (centre + juce::Point<float> (0.0f, -27.9f)), 0);
    // The limit itself is already out: 27.9 pixels catches the stone, exactly 28 does not.
    EXPECT_EQ (view.stoneAt (centre + juce::Point<float> (-28.0f, 0.0f)), -1);
    EXPECT_EQ (view.stoneAt (centre + juce::Point<float> (20.0f, 20.0f)), -1); // 28.3 px

    // At 28 px a drag hears nothing new; the trail still grows.
    mouse::press (view, centre + juce::Point<float> (28.0f, 0.0f));
    EXPECT_EQ (view.heardStone, -1);
    EXPECT_EQ (processor->auditionStone, -1);
    EXPECT_EQ (view.trail.size(), 1u);
    EXPECT_TRUE (said.isEmpty());

    // The same drag goes on and now comes within reach, so a drag looks for a stone at each point
    // and not only where it was pressed.
    mouse::drag (view, centre, centre + juce::Point<float> (27.0f, 0.0f));
    EXPECT_EQ (view.heardStone, 0);
    EXPECT_EQ (processor->auditionStone, 0);
    EXPECT_EQ (engineAudition(), cached (0));
    EXPECT_EQ (view.trail.size(), 2u);
    ASSERT_EQ (said.size(), 1);
    // The name is the file's, in capitals and without its extension. Target 0 reads as THREAD 1.
    EXPECT_EQ (said[0], "MAP  |  LOW HUM  |  DOUBLE-CLICK: ON THREAD 1");

    // Staying on the same stone says nothing more.
    mouse::drag (view, centre, centre);
    EXPECT_EQ (said.size(), 1);
}

// A plain drag, with REC off, owns its audition: it changes with the stones crossed and ends with
// the release. The recording test that follows shows the other ending.
TEST_F (MapViewTest, ADragAuditionsEachStoneItCrossesAndTheReleaseStopsIt)
{
    setStones ({ stone (0.2f, 0.5f, sounds / "one.wav"), stone (0.8f, 0.5f, sounds / "two.wav") });
    cache (0, makeSound (0.1f));
    cache (1, makeSound (0.2f));
    view.targetThread = 1;

    mouse::press (view, screenOf (0));
    EXPECT_TRUE (view.dragging);
    EXPECT_EQ (engineAudition(), cached (0));

    // The point is more than 160 pixels from either stone. Finding none does not stop the sound:
    // the last stone caught keeps playing.
    mouse::drag (view, screenOf (0), { 288.0f, 136.0f }); // empty space between them
    EXPECT_EQ (processor->auditionStone, 0);
    EXPECT_EQ (view.heardStone, 0);

    mouse::drag (view, screenOf (0), screenOf (1));
    EXPECT_EQ (processor->auditionStone, 1);
    EXPECT_EQ (engineAudition(), cached (1));
    EXPECT_EQ (said, juce::StringArray ({ "MAP  |  ONE  |  DOUBLE-CLICK: ON THREAD 2", "MAP  |  TWO  |  DOUBLE-CLICK: ON THREAD 2" }));
    // The press and the two drags each left one point, including the one over empty space. Points
    // are kept in map units, not pixels.
    EXPECT_EQ (view.trail.size(), 3u);
    EXPECT_EQ (view.trail.back(), juce::Point<float> (0.8f, 0.5f));

    {
        // Setting the audition raised this flag. It is cleared by hand so that the check after the
        // release proves that the release raised it again.
        const juce::SpinLock::ScopedLockType lock (processor->engine.threadLock);
        processor->engine.auditionChanged = false;
    }

    mouse::release (view, screenOf (0), screenOf (1));
    EXPECT_FALSE (view.dragging);
    EXPECT_EQ (view.heardStone, -1);
    EXPECT_EQ (processor->auditionStone, -1);
    EXPECT_EQ (engineAudition(), nullptr);
    EXPECT_TRUE (processor->engine.auditionChanged);
    // As nothing was being recorded, the release must not send the engine a stop.
    EXPECT_EQ (processor->engine.recordCommand.load(), Engine::recordNone);

    // A drag after the release hears the stone again.
    mouse::press (view, screenOf (1));
    EXPECT_EQ (processor->auditionStone, 1);
}

TEST_F (MapViewTest, ARecordingDragRecordsWhatItPlaysAndTheReleaseOnlyStopsTheRecording)
{
    // REC armed over an empty map records nothing; the drag still runs.
    view.recArmed = true;
    // With no stones there is nothing to play and so nothing to record. The command must stay at
    // none after the release too, as no recording was started that would need a stop.
    mouse::press (view, { 100.0f, 100.0f });
    EXPECT_TRUE (view.dragging);
    EXPECT_FALSE (view.recording);
    EXPECT_EQ (processor->engine.recordCommand.load(), Engine::recordNone);
    mouse::release (view, { 100.0f, 100.0f }, { 100.0f, 100.0f });
    EXPECT_EQ (processor->engine.recordCommand.load(), Engine::recordNone);

    setStones ({ stone (0.5f, 0.5f, sounds / "Bell Tree.aif") });
    cache (0, makeSound());
    view.targetThread = 3;

    mouse::press (view, screenOf (0));
    EXPECT_TRUE (view.recording);
    // The slot counts from 0, so the chosen thread 3 is announced as THREAD 4. The flag checked
    // next tells this recording apart from one of the input.
    EXPECT_EQ (processor->recordSlot, 3);
    EXPECT_FALSE (processor->recordFromInput);
    EXPECT_EQ (processor->engine.recordCommand.load(), Engine::recordPlayed);
    EXPECT_EQ (said.strings.getLast(), "MAP  |  BELL TREE  |  RECORDING INTO THREAD 4");
    EXPECT_EQ (engineAudition(), cached (0));

    mouse::release (view, screenOf (0), screenOf (0));
    EXPECT_FALSE (view.recording);
    EXPECT_FALSE (view.dragging);
    // Stop replaces the play-recording command sent by the press, whereas a plain drag leaves the
    // command at none.
    EXPECT_EQ (processor->engine.recordCommand.load(), Engine::recordStop);
    EXPECT_EQ (processor->auditionStone, 0) << "the last stone plays on";
    EXPECT_EQ (engineAudition(), cached (0));
}

TEST_F (MapViewTest, ADoubleClickPutsTheStoneOnTheTargetThreadAndMovesToTheNextEmptyOne)
{
    const auto kick = sounds / "Kick Drum.wav";
    ASSERT_TRUE (writeWav (kick, 9600));
    setStones ({ stone (0.3f, 0.4f, kick), stone (0.7f, 0.6f, sounds / "missing.wav") });

    auto* source = processor->params[(size_t) vesk::tolvane::param::source];
    // Hosts deal in values from 0 to 1, so the plain value 1 is converted first. The raw value
    // checked below is the plain one, where above 0.5 means LIVE.
    source->setValueNotifyingHost (source->convertTo0to1 (1.0f)); // LIVE
    ASSERT_GT (processor->raw[(size_t) vesk::tolvane::param::source]->load(), 0.5f);
    // Threads 1 and 3 are empty and thread 2 is full, so after a load into slot 0 the next empty
    // slot is 2, not simply the next number.
    processor->putThread (0, {});
    processor->putThread (1, makeSound());
    processor->putThread (2, {});

    // With REC armed a double-click does nothing.
    view.recArmed = true;
    mouse::doubleClick (view, screenOf (0));
    EXPECT_EQ (thread (0), nullptr);
    EXPECT_TRUE (said.isEmpty());

    // An unreadable file is passed over silently; the target stays.
    view.recArmed = false;
    // The file was never written, so the load fails. Neither the thread nor the target nor the
    // messages may show a trace of it.
    mouse::doubleClick (view, screenOf (1));
    EXPECT_EQ (thread (0), nullptr);
    EXPECT_EQ (view.targetThread, 0);
    EXPECT_TRUE (said.isEmpty());

    // Off every stone, or with the popup button, nothing.
    mouse::doubleClick (view, { 30.0f, 40.0f });
    // Sent straight to the handler with the right button, on a stone that would load, so only the
    // modifiers can be what stops it.
    view.mouseDoubleClick (mouse::event (view, screenOf (0), mouse::right(), screenOf (0), 2));
    EXPECT_EQ (thread (0), nullptr);

    mouse::doubleClick (view, screenOf (0));
    // Checked with no waiting: a double-click loads its file before it returns, unlike an
    // audition, which may be delivered later by the timer.
    ASSERT_NE (thread (0), nullptr);
    EXPECT_EQ (thread (0)->path, kick.getFullPathName());
    // Loading a sound while the source is LIVE also switches the source, or the new sound would
    // not be the one in use.
    EXPECT_LT (processor->raw[(size_t) vesk::tolvane::param::source]->load(), 0.5f) << "SOURCE back to SAMPLE";
    EXPECT_EQ (said, juce::StringArray ({ "THREAD 1  |  KICK DRUM  |  UNDO BRINGS BACK WHAT WAS THERE" }));
    EXPECT_EQ (view.targetThread, 2) << "the first empty thread";
    // The history names the step after the thread and the sound, so the user can tell what an undo
    // would take back.
    EXPECT_EQ (vesk::tolvane::ui::HistoryPanel::labelOf (processor->undoManager.getUndoDescription()), "THREAD 1  KICK DRUM");

    // With every thread full the target stays where it is.
    for (int slot = 2; slot < Engine::numThreads; ++slot)
        processor->putThread (slot, makeSound());

    // Slots 0 and 1 were full already and the loop filled the rest, so the search for an empty one
    // finds none.
    view.targetThread = 3;
    mouse::doubleClick (view, screenOf (0));
    EXPECT_EQ (thread (3)->path, kick.getFullPathName());
    EXPECT_EQ (view.targetThread, 3);
}

TEST_F (MapViewTest, UndoingADoubleClickLoadAtOnceBringsBackTheThreadAndLive)
{
    const auto kick = sounds / "Kick Drum.wav";
    ASSERT_TRUE (writeWav (kick, 9600));
    setStones ({ stone (0.3f, 0.4f, kick) });

    auto* source = processor->params[(size_t) vesk::tolvane::param::source];
    const auto* sourceRaw = processor->raw[(size_t) vesk::tolvane::param::source];
    source->setValueNotifyingHost (source->convertTo0to1 (1.0f)); // LIVE
    // Writes the switch to LIVE into the state now. The history is cleared next, and a change
    // flushed later would count as a step of its own.
    processor->state.copyState();
    processor->undoManager.clearUndoHistory();
    // Kept as a pointer, so that the undo must bring back the very same sound and not a reloaded
    // one.
    const auto before = thread (0);

    mouse::doubleClick (view, screenOf (0));
    ASSERT_EQ (thread (0)->path, kick.getFullPathName());
    ASSERT_LT (sourceRaw->load(), 0.5f);

    // Undone before the parameter state's own timer has run.
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (thread (0), before);
    EXPECT_GT (sourceRaw->load(), 0.5f) << "LIVE again";

    // The timer then finds nothing to record: redo still brings back the whole load.
    processor->state.copyState();
    ASSERT_TRUE (processor->undoManager.canRedo());
    ASSERT_TRUE (processor->undoManager.redo());
    EXPECT_EQ (thread (0)->path, kick.getFullPathName());
    EXPECT_LT (sourceRaw->load(), 0.5f);
    // The new sound and the source switch are one step: one undo took both back, and one redo
    // brought both again.
    EXPECT_EQ (processor->undoManager.getUndoDescriptions().size(), 1);
}

// After a recording drag the audition is still set to that stone. A press that only reacted to a
// change of stone would do nothing here.
TEST_F (MapViewTest, APressOnTheStoneARecordingDragEndedOnHearsItAgain)
{
    setStones ({ stone (0.5f, 0.5f, sounds / "Bell Tree.aif") });
    cache (0, makeSound());

    view.recArmed = true;
    mouse::press (view, screenOf (0));
    mouse::release (view, screenOf (0), screenOf (0));
    ASSERT_EQ (processor->auditionStone, 0) << "the last stone plays on";

    // The next press on that very stone, recording or not, plays it from the start.
    for (const bool recording : { true, false })
    {
        SCOPED_TRACE (recording);
        view.recArmed = recording;
        said.clear();
        {
            // The engine already holds this stone's sound, so comparing pointers cannot show a
            // restart. Only the flag can, and it has to be down before the press.
            const juce::SpinLock::ScopedLockType lock (processor->engine.threadLock);
            processor->engine.auditionChanged = false;
        }

        mouse::press (view, screenOf (0));
        EXPECT_TRUE (processor->engine.auditionChanged);
        EXPECT_EQ (engineAudition(), cached (0));
        EXPECT_EQ (processor->auditionStone, 0);
        EXPECT_EQ (said.size(), 1);
        mouse::release (view, screenOf (0), screenOf (0));
    }
}

// Covers the path where the sound is not in the cache yet: the press notes the stone as pending,
// and a later tick hands the sound to the engine.
TEST_F (MapViewTest, AStillLoadingAuditionIsInstalledByTheTimerOnceLoaded)
{
    const auto file = sounds / "slow.wav";
    ASSERT_TRUE (writeWav (file, 4800));
    setStones ({ stone (0.5f, 0.5f, file) });

    {
        // Loads wait on this lock, so the sound cannot be there before the audition asks.
        const juce::ScopedLock holdLoads (processor->map.loadLock);
        mouse::press (view, screenOf (0));
        EXPECT_EQ (processor->pendingAudition, 0);
        // A tick that finds the sound still missing keeps the request instead of dropping it.
        view.timerCallback();
        EXPECT_EQ (processor->pendingAudition, 0);
        EXPECT_EQ (engineAudition(), nullptr);
    }

    // Leaving the block above freed the lock, so the load can go on. It ends on another thread,
    // hence the wait.
    ASSERT_TRUE (waitUntil ([this] { return cached (0) != nullptr; }));
    view.timerCallback();
    // -1 means that no audition is waiting; left at 0, later ticks would take the request up
    // again.
    EXPECT_EQ (processor->pendingAudition, -1);
    EXPECT_EQ (engineAudition(), cached (0));
    EXPECT_EQ (engineAudition()->path, file.getFullPathName());
}

TEST_F (MapViewTest, HoverPreloadsTheStoneAndItsFiveNeighbours)
{
    const auto file = sounds / "tick.wav";
    // One file serves all eight stones, because the cache is kept by stone index and not by file.
    ASSERT_TRUE (writeWav (file, 4800));

    std::vector<Map::Stone> list;
    for (int i = 0; i < 8; ++i)
        list.push_back (stone (0.1f * (float) i, 0.5f, file));
    setStones (list);

    // The pointer is a little over 4 pixels off the centre, well within the stone's reach, so an
    // exact hit is not needed.
    view.mouseMove (mouse::event (view, screenOf (0) + juce::Point<float> (3.0f, 3.0f), {}, screenOf (0)));
    EXPECT_EQ (view.hoverStone, 0);

    // Waiting for six sounds alone could miss a seventh still on its way, so the list of pending
    // loads must be empty as well.
    ASSERT_TRUE (waitUntil ([this] {
        const juce::ScopedLock sl (processor->map.lock);
        return processor->map.cache.size() == 6 && processor->map.pending.empty();
    }));
    // The stones lie in a row 0.1 apart, so the hovered stone 0 has 1 to 5 as its nearest five,
    // while 6 and 7 stay unloaded.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (cached (i) != nullptr, i < 6) << i;

    view.mouseExit (mouse::event (view, { 0.0f, 0.0f }, {}, { 0.0f, 0.0f }));
    EXPECT_EQ (view.hoverStone, -1);
}

TEST_F (MapViewTest, HidingOrDestroyingTheViewStopsTheTimerAndTheAudition)
{
    setStones ({ stone (0.5f, 0.5f, sounds / "drone.wav") });
    cache (0, makeSound());

    // The timer runs only while the view is visible; the fixture's view had not been shown until
    // now.
    view.setVisible (true);
    EXPECT_TRUE (view.isTimerRunning());
    EXPECT_EQ (view.getTimerInterval(), 33);

    mouse::press (view, screenOf (0));
    ASSERT_EQ (engineAudition(), cached (0));
    // Set by hand, because a cached sound leaves nothing pending. Hiding has to cancel a waiting
    // audition too, or it could start once the view is gone.
    processor->pendingAudition = 0;
    {
        const juce::SpinLock::ScopedLockType lock (processor->engine.threadLock);
        processor->engine.auditionChanged = false;
    }

    // Hidden in the middle of a press, so no release will come to end the sound.
    view.setVisible (false);
    EXPECT_FALSE (view.isTimerRunning());
    EXPECT_EQ (processor->auditionStone, -1);
    EXPECT_EQ (processor->pendingAudition, -1);
    EXPECT_EQ (engineAudition(), nullptr);
    EXPECT_TRUE (processor->engine.auditionChanged);

    auto second = std::make_unique<MapView> (*processor);
    second->setSize (kWidth, kHeight);
    second->setVisible (true);
    // A second view on the same processor starts with no stones of its own and needs this tick to
    // copy them.
    second->timerCallback();
    // The place is worked out from the first view, which holds because both have the same size and
    // the same stones.
    mouse::press (*second, screenOf (0));
    ASSERT_EQ (engineAudition(), cached (0));
    // Destroyed while visible and with the press still held: the destructor has to end the
    // audition as hiding does.
    second.reset();
    EXPECT_EQ (engineAudition(), nullptr);
    EXPECT_EQ (processor->auditionStone, -1);
}

TEST_F (MapViewTest, TheTrailKeepsSixtyPointsAndShrinksByOnePerTickAfterRelease)
{
    mouse::press (view, { 20.0f, 100.0f });

    // One press and 100 drags make 101 points, so the oldest 41 must have been dropped. The last
    // lies at 20 + 5 * 100 = 520.
    for (int i = 1; i <= 100; ++i)
        mouse::drag (view, { 20.0f, 100.0f }, { 20.0f + 5.0f * (float) i, 100.0f });

    EXPECT_EQ (view.trail.size(), 60u);
    EXPECT_EQ (view.trail.back(), view.toMap ({ 520.0f, 100.0f }));
    view.timerCallback();
    EXPECT_EQ (view.trail.size(), 60u) << "no fading while dragging";

    mouse::release (view, { 20.0f, 100.0f }, { 520.0f, 100.0f });

    // After 60 ticks the trail is empty; the 61st shows that a tick with nothing left to remove
    // does no harm.
    for (int tick = 1; tick <= 61; ++tick)
    {
        view.timerCallback();
        EXPECT_EQ (view.trail.size(), (size_t) std::max (60 - tick, 0));
    }

    // A new press starts a fresh trail.
    view.trail.assign (10, { 0.5f, 0.5f });
    // Ten points are put in as a trail still fading; the press must throw them away and keep only
    // its own.
    mouse::press (view, { 20.0f, 100.0f });
    EXPECT_EQ (view.trail.size(), 1u);
}

TEST_F (MapViewTest, TheTimerCopiesStonesWhenTheirNumberChangesOrAScanRuns)
{
    // -1 is no possible number of stones, so the first tick copies even an empty map and sets the
    // count to 0.
    EXPECT_EQ (view.stoneCount, -1);
    view.timerCallback();
    EXPECT_EQ (view.stoneCount, 0);

    setStones ({ stone (0.1f, 0.1f, sounds / "a.wav"), stone (0.9f, 0.9f, sounds / "b.wav") });
    EXPECT_EQ (view.stoneCount, 2);

    // Moves a stone but leaves their number alone, which is the change the view does not look for
    // between scans.
    const auto moveFirst = [this] (float x)
    {
        const juce::ScopedLock sl (processor->map.lock);
        processor->map.stones[0].x = x;
    };

    moveFirst (0.4f);
    view.timerCallback();
    EXPECT_EQ (view.stones[0].x, 0.1f) << "same number, no scan: no copy";

    // While a scan runs, every tick copies, since positions may change without the number
    // changing.
    processor->map.ready = false;
    view.timerCallback();
    EXPECT_EQ (view.stones[0].x, 0.4f);

    processor->map.ready = true;
    moveFirst (0.6f);
    // The way to force a copy when no scan runs; choosing a folder does the same.
    view.stoneCount = -1;
    view.timerCallback();
    EXPECT_EQ (view.stones[0].x, 0.6f);
    EXPECT_EQ (view.stoneCount, 2);
}

TEST_F (MapViewTest, TheRecButtonArmsAndMirrorsWhatTheEditorSets)
{
    EXPECT_EQ (view.folderButton.getButtonText(), "FOLDER");
    EXPECT_EQ (view.recButton.getButtonText(), "REC");
    EXPECT_EQ (view.folderButton.getProperties()["style"].toString(), "pill");
    EXPECT_EQ (view.recButton.getProperties()["style"].toString(), "pill");
    // FOLDER spans x 504 to 568 and REC 450 to 498, which leaves 6 pixels between them.
    EXPECT_EQ (view.folderButton.getBounds(), juce::Rectangle<int> (kWidth - 16 - 56, 6, 64, 18));
    EXPECT_EQ (view.recButton.getBounds(), juce::Rectangle<int> (kWidth - 16 - 110, 6, 48, 18));

    {
        // The clicks go through a window so that they find the button as a child of the view. The
        // window is gone again before the ticks below.
        HeadlessWindow window (view);
        window.click (view.recButton.getBounds().getCentre().toFloat());
        EXPECT_TRUE (view.recArmed);
        EXPECT_TRUE (view.recButton.getToggleState());
        window.click (view.recButton.getBounds().getCentre().toFloat());
        EXPECT_FALSE (view.recArmed);
    }

    // Now the field leads and the button follows: set from outside, it shows on the button with
    // the next tick.
    view.recArmed = true;
    view.timerCallback();
    EXPECT_TRUE (view.recButton.getToggleState());
    view.recArmed = false;
    view.timerCallback();
    EXPECT_FALSE (view.recButton.getToggleState());
}

//==============================================================================
class MapViewFolderTest : public MapViewTest
{
protected:
    MapViewFolderTest()
    {
        // Removes the folder above the settings folder with everything in it, so that no
        // remembered map folder is left from before. These tests therefore need a home of their
        // own, apart from a user's real settings.
        productFolder().getParentDirectory().deleteRecursively();

        // Takes the place of the native dialog: it notes where the chooser would open and keeps
        // the callback, so a test can answer later, more than once or after the view is gone.
        view.showChooser = [this] (juce::FileChooser&, const juce::File& start, MapView::FolderAnswer done)
        {
            starts.push_back (start);
            answer = std::move (done);
        };
    }

    // Cleaning up here as well matters, because the next test's processor is built by the base
    // fixture before the constructor above gets to run.
    ~MapViewFolderTest() override
    {
        productFolder().getParentDirectory().deleteRecursively();
        productFolder().getParentDirectory().deleteFile();
    }

    static juce::File productFolder() { return vesk::tolvane::settingsFile().getParentDirectory(); }

    std::vector<juce::File> starts;
    MapView::FolderAnswer answer;
};

TEST_F (MapViewFolderTest, AChosenFolderIsMappedRememberedAndAnnounced)
{
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    const auto field = sounds / "Field Recordings";
    ASSERT_TRUE (writeWav (field.getChildFile ("rain.wav"), 24000));
    // One sound lies in a subfolder; the two stones expected below show that the scan goes down
    // into it.
    ASSERT_TRUE (writeWav (field.getChildFile ("inner").getChildFile ("wind.wav"), 24000));

    view.chooseFolder();
    ASSERT_EQ (starts.size(), 1u);
    EXPECT_EQ (starts[0], music) << "no folder yet: the music folder";
    // The view has to hold on to the chooser until the answer comes, as the callback arrives after
    // chooseFolder has returned.
    ASSERT_NE (view.fileChooser, nullptr);

    // Any number other than -1 would do: it makes the reset by the answer visible. The reset
    // forces a copy even if the new folder has as many sounds.
    view.stoneCount = 7;
    answer (field);
    EXPECT_EQ (processor->map.folder, field);
    EXPECT_EQ (view.stoneCount, -1);
    EXPECT_EQ (said, juce::StringArray ({ "MAP  |  FIELD RECORDINGS  |  LISTENING TO EVERY SOUND IN IT ..." }));

    // The full path as plain text: no byte-order mark, no line end.
    juce::MemoryBlock written;
    ASSERT_TRUE (vesk::tolvane::settingsFile().loadFileAsData (written));
    EXPECT_EQ (written.toString(), field.getFullPathName());
    // The byte count is compared too, since a mark at the start or a line end would make the file
    // longer than the path itself.
    EXPECT_EQ (written.getSize(), field.getFullPathName().getNumBytesAsUTF8());

    ASSERT_TRUE (waitUntil ([this] { return processor->map.ready.load(); }));
    view.timerCallback();
    EXPECT_EQ (view.stones.size(), 2u);
    EXPECT_EQ (view.headerText(), "MAP  FIELD RECORDINGS   2 SOUNDS");

    // The next chooser starts in the mapped folder; choosing it again keeps its stones.
    view.chooseFolder();
    ASSERT_EQ (starts.size(), 2u);
    EXPECT_EQ (starts[1], field);
    answer (field);
    // Checked with no waiting: a new scan would have set ready to false, so the folder was not
    // listened to a second time. It is still announced again.
    EXPECT_TRUE (processor->map.ready);
    view.timerCallback();
    EXPECT_EQ (view.stones.size(), 2u);
    EXPECT_EQ (said.size(), 2);
}

TEST_F (MapViewFolderTest, ACancelledChooserOrAViewGoneChangesNothing)
{
    view.chooseFolder();
    // An empty File is what the chooser answers when it is cancelled.
    answer (juce::File());
    EXPECT_EQ (processor->map.folder, juce::File());
    EXPECT_TRUE (said.isEmpty());
    EXPECT_FALSE (vesk::tolvane::settingsFile().exists());

    auto second = std::make_unique<MapView> (*processor);
    // The copied function still writes to this fixture, so the answer it stores outlives the
    // second view.
    second->showChooser = view.showChooser;
    second->chooseFolder();
    second.reset();
    // The view that asked no longer exists. The callback has to notice that and leave the map and
    // the settings alone.
    answer (sounds.folder);
    EXPECT_EQ (processor->map.folder, juce::File());
    EXPECT_FALSE (vesk::tolvane::settingsFile().exists());
}

// The folder deleted, renamed or on a disk not mounted while the program was
// closed: the map says so with its name, keeps it, and maps it once it is back.
TEST_F (MapViewFolderTest, AMissingFolderIsNamedKeptAndMappedOnceItIsBack)
{
    // The sounds are prepared in stash while Disk does not exist yet, so the folder can later turn
    // up complete in a single move.
    const auto stash = sounds / "stash";
    const auto disk = sounds / "Disk";
    const auto field = disk.getChildFile ("Field Notes");
    ASSERT_TRUE (writeWav (stash.getChildFile ("rain.wav"), 24000));
    ASSERT_TRUE (vesk::tolvane::settingsFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (vesk::tolvane::settingsFile().replaceWithText (field.getFullPathName()));

    // Given directly to the map, without the chooser, so the folder is taken although it is not
    // there and nothing is announced.
    processor->map.setFolder (field); // as the processor does with "Map Folder.txt" at start
    view.timerCallback();

    EXPECT_EQ (view.headerText(), "MAP  |  MISSING: FIELD NOTES");
    EXPECT_EQ (view.plotMessage(), "THE MAP'S FOLDER IS MISSING  |  PRESS FOLDER TO FIND IT AGAIN");
    EXPECT_EQ (processor->map.folder, field);

    // FOLDER looks for it where it was; cancelling keeps it.
    view.chooseFolder();
    ASSERT_EQ (starts.size(), 1u);
    // Disk is missing as well as the folder in it, so the chooser opens in the nearest parent that
    // still exists.
    EXPECT_EQ (starts[0], sounds.folder);
    answer (juce::File());
    EXPECT_EQ (processor->map.folder, field);
    EXPECT_EQ (vesk::tolvane::settingsFile().loadFileAsString(), field.getFullPathName());

    // The disk is mounted: the next tick maps the folder.
    ASSERT_TRUE (disk.createDirectory());
    // Renames stash to the missing path, so the folder appears with its sound already inside and a
    // scan cannot catch it empty.
    ASSERT_TRUE (stash.moveFileTo (field));
    view.timerCallback();
    ASSERT_TRUE (waitUntil ([this] { return processor->map.ready.load(); }));
    // The tick before noticed the folder and started the scan; this one copies the finished stones
    // into the view.
    view.timerCallback();
    EXPECT_EQ (view.stones.size(), 1u);
    EXPECT_EQ (view.headerText(), "MAP  FIELD NOTES   1 SOUNDS");
    // The user did nothing, so the return of the folder shows in the header but is not announced.
    EXPECT_TRUE (said.isEmpty());
}

// Sounds unpacked from another system's archive, named in Latin-1: a session
// could not keep their paths. A folder so named is not taken (the map keeps its
// own, and says why); inside a folder it takes, sounds so named are passed over,
// counted in the header and said once, with why.
TEST_F (MapViewFolderTest, PathsASessionCannotKeepAreRefusedOrPassedOverAndSaid)
{
    const auto field = sounds / "Field";
    const auto rain = field.getChildFile ("rain.wav");
    ASSERT_TRUE (writeWav (rain, 24000));
    // A lone byte e9, like the pair ff fe below, is not valid UTF-8, so these names cannot be
    // written as ordinary strings and go through the raw helpers.
    ASSERT_TRUE (copyToRaw (rain, rawChild (field.getFullPathName(), "caf\xe9.wav")));
    ASSERT_TRUE (copyToRaw (rain, rawChild (field.getFullPathName(), "\xff\xfe.wav")));

    view.chooseFolder();
    answer (field);
    ASSERT_TRUE (waitUntil ([this] { return processor->map.ready.load(); }));
    view.timerCallback();
    EXPECT_EQ (view.stones.size(), 1u);
    EXPECT_EQ (view.headerText(), "MAP  FIELD   1 SOUNDS   2 PASSED OVER");
    EXPECT_EQ (said, juce::StringArray ({ "MAP  |  FIELD  |  LISTENING TO EVERY SOUND IN IT ...",
                                          "MAP  |  2 SOUNDS PASSED OVER  |  A SESSION CANNOT KEEP THEIR NAMES: RENAME THEM" }));
    // A further tick still finds two sounds passed over, but must not repeat the message.
    view.timerCallback();
    EXPECT_EQ (said.size(), 2) << "said once";

    // The literal is in two pieces because a hex escape takes in every hex digit after it: the c
    // of the name would otherwise become part of the escape.
    const auto latin = rawChild (sounds.folder.getFullPathName(), "\xc9" "chantillons");
    ASSERT_TRUE (makeRawFolder (latin));
    view.chooseFolder();
    answer (juce::File (latin));
    EXPECT_EQ (processor->map.folder, field);
    // The three bytes are the Unicode replacement character, shown where the name has an
    // unreadable byte. The literal is split for the same reason as above, as C is a hex digit too.
    EXPECT_EQ (said.strings.getLast(), bytes ("MAP  |  \xef\xbf\xbd" "CHANTILLONS  |  NOT TAKEN  |  A SESSION CANNOT KEEP ITS NAME: RENAME IT"));
    EXPECT_EQ (vesk::tolvane::settingsFile().loadFileAsString(), field.getFullPathName());
}

TEST_F (MapViewFolderTest, WithoutAProductFolderTheMapStillTakesTheFolder)
{
    // A file where the product folder's parent should be: the folder cannot be made.
    const auto blocker = productFolder().getParentDirectory();
    // The level above must exist for the blocking file to be written; the fixture has already
    // removed the folder whose place it takes.
    ASSERT_TRUE (blocker.getParentDirectory().createDirectory());
    ASSERT_TRUE (blocker.replaceWithText ("in the way"));

    view.chooseFolder();
    answer (sounds.folder);
    EXPECT_EQ (processor->map.folder, sounds.folder);
    // Only the remembering fails. The map is still set and announced once, so the folder holds for
    // this run and no error text takes the place of the usual line.
    EXPECT_FALSE (vesk::tolvane::settingsFile().exists());
    EXPECT_EQ (said.size(), 1);
    EXPECT_TRUE (said[0].startsWith ("MAP  |  "));
}

//==============================================================================
class MapViewPainting : public ::testing::TestWithParam<Skin>
{
protected:
    MapViewPainting() : skin (GetParam()), p (getPalette (GetParam()))
    {
        view.setSize (kWidth, kHeight);
    }

    // Does what the helper of the same name in MapViewTest does; this fixture builds on
    // TestWithParam and so does not inherit it.
    void setStones (const std::vector<Map::Stone>& list)
    {
        {
            const juce::ScopedLock sl (processor->map.lock);
            processor->map.stones = list;
        }

        view.timerCallback();
    }

    // Drawn over the skin's background colour, so the parts the view leaves unpainted show that
    // colour.
    juce::Image paint() { return render (view, p.background); }

    static juce::Rectangle<int> around (juce::Point<float> at, int radius)
    {
        return juce::Rectangle<int> (juce::roundToInt (at.x) - radius, juce::roundToInt (at.y) - radius, 2 * radius + 1, 2 * radius + 1);
    }

    // Declared first, so the skin is in place before the look and feel, the processor and the view
    // are built, and outlasts them.
    ScopedSkin skin;
    ScopedLookAndFeel installed;
    const Palette& p;
    std::unique_ptr<VeskTolvaneProcessor> processor = std::make_unique<VeskTolvaneProcessor>();
    MapView view { *processor };
};

TEST_P (MapViewPainting, AnEmptyMapShowsItsFrameChipsAndInvitation)
{
    // One chip of each kind: thread 1 empty, thread 2 loaded, thread 3 the target.
    processor->putThread (0, {});
    processor->putThread (1, makeSound());
    view.targetThread = 2;
    const auto image = paint();
    // Quiet texts are not drawn in dim itself but in dim moved to a contrast of 5 against the
    // panel, so the checks use that colour.
    const auto quiet = vesk::legible::reach (p.dim, p.panel, 5.0f);

    EXPECT_TRUE (near (image.getPixelAt (0, 100), p.background)) << "outside the frame";
    EXPECT_TRUE (near (image.getPixelAt (8, 100), p.sunken));
    EXPECT_TRUE (near (image.getPixelAt (14, 100), p.track)) << "the plot's frame";
    EXPECT_TRUE (near (image.getPixelAt (100, 100), p.sunken));

    // The target chip is lit, the others are tracks; loaded threads' numbers are in full text.
    const auto chip = [] (int k) { return juce::Rectangle<int> (kWidth - 238 + 20 * k, 6, 18, 18); };
    // The pixel lies 2 in from the chip's left and top edges, where the number does not reach: 338
    // + 40 + 2 = 380 for the target.
    EXPECT_TRUE (near (image.getPixelAt (kWidth - 238 + 40 + 2, 8), p.rollAccent));
    EXPECT_TRUE (near (image.getPixelAt (kWidth - 238 + 2, 8), p.track));
    // Shrinking the chip by 3 on each side leaves the number and the fill behind it. The lit
    // chip's number takes the background colour to stand out from the accent.
    EXPECT_TRUE (inkIs (image, chip (2).reduced (3), p.rollAccent, p.background, 0.8f));
    EXPECT_TRUE (inkIs (image, chip (1).reduced (3), p.track, p.text, 0.8f));
    EXPECT_TRUE (inkIs (image, chip (0).reduced (3), p.track, quiet, 0.8f));

    // The invitation across the middle of the plot, the header and the bottom line.
    EXPECT_GT (countInk (image, { 100, 128, 376, 16 }, p.sunken), 100);
    EXPECT_TRUE (inkIs (image, { 100, 128, 376, 16 }, p.sunken, quiet, 0.8f));
    EXPECT_GT (countInk (image, { 12, 7, 150, 18 }, p.sunken), 30);
    EXPECT_GT (countInk (image, { 12, kHeight - 19, 300, 12 }, p.sunken), 30);
}

TEST_P (MapViewPainting, StonesShowTheirBrightnessAndTheHoveredOneItsName)
{
    const auto folder = vesk::test::scratchFolder();
    setStones ({ stone (0.1f, 0.5f, folder.getChildFile ("dark.wav"), 8.0f),
                 stone (0.9f, 0.5f, folder.getChildFile ("bright.wav"), 8.0f),
                 stone (0.9f, 0.1f, folder.getChildFile ("short.wav"), 0.0f) });
    const auto at = [this] (int i) { return view.toScreen (view.stones[(size_t) i].x, view.stones[(size_t) i].y); };
    // Hovers the bright stone on the right, so that the dark one on the left can show the plain
    // look in the same picture.
    view.hoverStone = 1;

    const auto image = paint();
    const auto darkCentre = at (0).roundToInt();
    const auto brightCentre = at (1).roundToInt();

    // The stones are partly transparent, so the expected colour is the accent blended over the
    // plot's ground. The tolerance of 4 allows for rounding in the blend.
    EXPECT_TRUE (near (image.getPixelAt (darkCentre.x, darkCentre.y), over (p.rollAccent.withAlpha (0.385f), p.sunken), 4));
    EXPECT_TRUE (near (image.getPixelAt (brightCentre.x, brightCentre.y), over (p.lightAccent.withAlpha (0.95f), p.sunken), 4));

    // Radius 4 for an 8-second sound, 1.6 for the shortest.
    EXPECT_TRUE (near (image.getPixelAt (darkCentre.x + 2, darkCentre.y), image.getPixelAt (darkCentre.x, darkCentre.y), 4));
    // 6 pixels out is beyond the radius of 4, and there is no ring, as this stone is neither
    // hovered nor heard.
    EXPECT_TRUE (near (image.getPixelAt (darkCentre.x + 6, darkCentre.y), p.sunken));
    const auto shortCentre = at (2).roundToInt();
    EXPECT_TRUE (near (image.getPixelAt (shortCentre.x + 3, shortCentre.y), p.sunken));

    // The hovered stone right of the middle: its ring at r + 4 and its name to its left.
    EXPECT_TRUE (inkIs (image, { brightCentre.x + 7, brightCentre.y - 1, 2, 3 }, p.sunken, p.lightAccent, 0.4f));
    // The box is 204 wide and ends 10 pixels left of the centre: it starts at -214, and -214 + 204
    // = -10.
    EXPECT_GT (countInk (image, { brightCentre.x - 214, brightCentre.y - 6, 204, 12 }, p.sunken), 30);
    EXPECT_TRUE (inkIs (image, { brightCentre.x - 214, brightCentre.y - 6, 204, 12 }, p.sunken, p.text, 0.8f));
    EXPECT_EQ (countInk (image, { darkCentre.x + 10, darkCentre.y - 6, 204, 12 }, p.sunken), 0) << "no name unhovered";

    view.hoverStone = -1;
    view.heardStone = 0;
    const auto heard = paint();
    // Being heard takes the dark stone from its faint roll accent to the light accent at 0.95, the
    // same as the hovered stone had.
    EXPECT_TRUE (near (heard.getPixelAt (darkCentre.x, darkCentre.y), over (p.lightAccent.withAlpha (0.95f), p.sunken), 4));
    EXPECT_TRUE (inkIs (heard, { darkCentre.x + 10, darkCentre.y - 6, 204, 12 }, p.sunken, p.text, 0.8f)) << "left of the middle: name to its right";
}

TEST_P (MapViewPainting, TheTrailIsDrawnInTheCoolAccent)
{
    // On a pixel row's middle, so the 1 px stroke covers one row whole.
    const float y = view.toScreen (0.0f, view.toMap ({ 60.0f, 60.5f }).y).y;
    // Checks that the row survives the way to map units and back. A slight shift would spread the
    // stroke over two rows and spoil the colour check below.
    ASSERT_FLOAT_EQ (y, 60.5f);
    mouse::press (view, { 60.0f, y });
    mouse::drag (view, { 60.0f, y }, { 300.0f, y });
    // The trail outlives the release, and no tick has run to shorten it, so both points are still
    // there to be painted.
    mouse::release (view, { 60.0f, y }, { 300.0f, y });

    const auto image = paint();
    // A pixel on the line between x 60 and 300. The alpha 0x99 is 153 of 255, that is 0.6, over
    // the plot's ground.
    EXPECT_TRUE (near (image.getPixelAt (155, 60), over (p.rollAccent.withAlpha ((juce::uint8) 0x99), p.sunken), 4));

    // Leaves only the point at 300. The same stretch around x 155 must now be bare, as a line
    // needs two points.
    view.trail.pop_front();
    EXPECT_EQ (countInk (paint(), { 150, 58, 10, 5 }, p.sunken), 0) << "one point draws no trail";
}

// Runs each painting test once per skin, with the skin's name in the test's name.
INSTANTIATE_TEST_SUITE_P (BothSkins, MapViewPainting, bothSkins(), skinName);
}
} // namespace map_view_test
}
