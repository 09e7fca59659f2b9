/*
 * Exercises folder scanning from the measuring functions up to a whole Map working on its own
 * threads. The first tests call the measuring, spreading, walking and listening steps directly, on
 * signals and hand-made files whose results can be worked out on paper. The MapScanTest cases then
 * start a scan with setFolder, wait for the ready flag and compare counters, stones and cache with
 * what was written to disk. Stones, cache and pending loads are shared with the pool's threads, so
 * the tests read them under map.lock, while ready and the counters are read without it. Stone
 * indexes follow path order, which is why the generated file names are zero-padded.
 */
#include "processor/Map.h"

#include "processor/FfmpegAudioFormat.h"
#include "processor/MapJobs.h"
#include "processor/OpeningMeasures.h"
#include "processor/SoundFolderWalk.h"
#include "tests/processor/EncodedSoundFile.h"
#include "tests/processor/TestSounds.h"
#include "tests/support/BytesRead.h"
#include "tests/support/RawNames.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <vector>

namespace
{
namespace map_test
{
namespace
{
using vesk::tolvane::Map;
using vesk::test::waitUntil;
using vesk::test::writeWav;

constexpr double kPi = 3.141592653589793;

// Sample i of a sine that starts at phase zero. The phase is worked out in double and only the
// result is narrowed. At 1000 Hz and a rate of 48000, i = 12 is a quarter cycle and gives the full
// amplitude.
float sine (double frequency, double rate, int i, float amplitude = 1.0f)
{
    return amplitude * (float) std::sin (2.0 * kPi * frequency * i / rate);
}

// Copies the stones under the lock, so the caller can go through them while the scan publishes
// more. The copy is made before the lock is released, and it does not change afterwards.
std::vector<Map::Stone> stonesOf (Map& map)
{
    const juce::ScopedLock sl (map.lock);
    return map.stones;
}

// The comparison respects case, so "TONE.WAV" and "tone.mp3" are told apart. The result points
// into the caller's vector and is valid only as long as that vector is; it is null when no stone
// has the name.
const Map::Stone* stoneNamed (const std::vector<Map::Stone>& stones, const juce::String& name)
{
    for (const auto& stone : stones)
        if (stone.file.getFileName() == name)
            return &stone;

    return nullptr;
}

// Polls the flag that the scan raises at its end. The limit of 30.0 turns a scan that hangs into a
// failed assertion instead of a test that never returns.
bool scanIsDone (Map& map)
{
    return waitUntil ([&] { return map.ready.load(); }, 30.0);
}

// A folder of n short tones, each a little higher than the one before.
void writeTones (const juce::File& folder, int n, int frames = 256)
{
    // Four padded digits make path order equal number order, so stone k of a finished scan is
    // "tone k", which the preload test relies on. The pitch rises by 10 Hz a file: file 0 has 100
    // Hz, file 69 has 790 Hz.
    for (int k = 0; k < n; ++k)
        writeWav (folder.getChildFile ("tone " + juce::String (k).paddedLeft ('0', 4) + ".wav"), 48000.0, 1, frames,
                  [k] (int, int i) { return sine (100.0 + 10.0 * k, 48000.0, i, 0.5f); }, 16);
}

// Linux keeps one folder per thread under /proc/self/task, named by the thread's id, with the
// thread's name and a line break in "comm", hence the trim. The kernel cuts these names to 15
// characters, so a longer name has to be cut by the caller before it can match.
std::vector<int> threadsNamed (const juce::String& name)
{
    std::vector<int> ids;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
        if (entry.getFile().getChildFile ("comm").loadFileAsString().trim() == name)
            ids.push_back (entry.getFile().getFileName().getIntValue());

    return ids;
}

TEST (MapOpening, MeasuresBrightnessAndPunchOfKnownSignals)
{
    constexpr double rate = 48000.0;
    constexpr int n = 96000;
    std::vector<float> signal ((size_t) n);

    for (int i = 0; i < n; ++i)
        signal[(size_t) i] = sine (1000.0, rate, i);

    auto measures = vesk::tolvane::measureOpening (signal.data(), n, rate);
    ASSERT_TRUE (measures);
    // Neighbouring samples of a sine differ by a wave 2 sin(pi f / rate) times as large as the
    // sine itself. For 1000 Hz at 48000 that is 2 sin(pi / 48), about 0.131.
    EXPECT_NEAR (measures->brightness, 2.0 * std::sin (kPi / 48.0), 0.001);
    // Peak over RMS: a full sine has a peak of 1 and an RMS of 1 / sqrt(2). The peak is met
    // exactly, because sample 12 falls on the crest.
    EXPECT_NEAR (measures->punch, std::sqrt (2.0), 0.001);

    // The fixed seed gives the same noise on each run, so the tolerance below cannot fail by
    // chance.
    juce::Random random (3);

    for (auto& x : signal)
        x = random.nextFloat() * 2.0f - 1.0f;

    measures = vesk::tolvane::measureOpening (signal.data(), n, rate);
    ASSERT_TRUE (measures);
    // Independent samples: the difference of two has twice the variance of one, so the ratio of
    // the RMS values is sqrt(2).
    EXPECT_NEAR (measures->brightness, std::sqrt (2.0), 0.02);

    std::fill (signal.begin(), signal.end(), 0.0f);
    signal[0] = 1.0f;
    measures = vesk::tolvane::measureOpening (signal.data(), n, rate);
    ASSERT_TRUE (measures);
    // One sample of 1 among 96000 has an RMS of 1 / sqrt(96000), so peak over RMS comes to about
    // 309.8.
    EXPECT_NEAR (measures->punch, std::sqrt ((double) n), 0.5); // a single click: several hundred

    // A peak of 0.00009 is treated like full silence and like a signal of no samples: there is no
    // result at all, rather than a measure divided by nearly nothing.
    signal[0] = 0.00009f;
    EXPECT_FALSE (vesk::tolvane::measureOpening (signal.data(), n, rate));
    signal[0] = 0.0f;
    EXPECT_FALSE (vesk::tolvane::measureOpening (signal.data(), n, rate));
    EXPECT_FALSE (vesk::tolvane::measureOpening (signal.data(), 0, rate));
}

TEST (MapSpread, PlacesStonesByRank)
{
    // Builds stones that carry nothing but their two measures, in the order given. Since spread
    // works in place and keeps that order, the checks below can index the result by input
    // position.
    const auto spread = [] (std::vector<std::pair<float, float>> measures)
    {
        std::vector<Map::Stone> stones;

        for (auto [brightness, punch] : measures)
        {
            Map::Stone stone;
            stone.brightness = brightness;
            stone.punch = punch;
            stones.push_back (stone);
        }

        Map::spread (stones);
        return stones;
    };

    // A lone stone goes to the middle, since rank / (count - 1) would be 0 / 0 for it.
    const auto one = spread ({ { 3.0f, 9.0f } });
    EXPECT_EQ (one[0].x, 0.5f);
    EXPECT_EQ (one[0].y, 0.5f);

    // With two stones the ranks 0 and 1 become the positions 0 and 1. Brightness decides x and
    // punch decides y, each ranked on its own, so stone 0 is rightmost and yet lowest on y.
    const auto two = spread ({ { 2.0f, 1.0f }, { 1.0f, 5.0f } });
    EXPECT_EQ (two[0].x, 1.0f);
    EXPECT_EQ (two[1].x, 0.0f);
    EXPECT_EQ (two[0].y, 0.0f);
    EXPECT_EQ (two[1].y, 1.0f);

    // Equal measures take distinct neighbouring ranks; the order of the stones stays.
    const auto three = spread ({ { 0.7f, 2.0f }, { 0.1f, 2.0f }, { 0.7f, 2.0f } });
    // Three ranks give 0, 0.5 and 1. Which of the two equal stones comes first is left open, so
    // only the smaller and the larger of their positions are compared.
    EXPECT_EQ (three[1].x, 0.0f);
    EXPECT_EQ (std::min (three[0].x, three[2].x), 0.5f);
    EXPECT_EQ (std::max (three[0].x, three[2].x), 1.0f);
    std::multiset<float> ys { three[0].y, three[1].y, three[2].y };
    EXPECT_EQ (ys, (std::multiset<float> { 0.0f, 0.5f, 1.0f }));
    // The dimmest stone is still at index 1, so spreading has set positions without sorting the
    // vector.
    EXPECT_EQ (three[1].brightness, 0.1f);

    EXPECT_TRUE (spread ({}).empty());
}

TEST (MapFolderWalk, TakesRegularSoundFilesOnceAndNeverLoops)
{
    vesk::test::TemporaryFolder folder;
    const auto root = folder.get();
    writeTones (root, 3);
    writeTones (root.getChildFile ("nested").getChildFile ("deeper"), 2);
    // Plain text under a capital extension: the walk goes by the name, ignoring case, and does not
    // look at the content.
    ASSERT_TRUE (root.getChildFile ("LOUD.WAV").replaceWithText ("any"));
    ASSERT_TRUE (root.getChildFile ("notes.txt").replaceWithText ("no sound"));
    // Two links that lead back up the tree, "loop" to the root and "up" to its own grandparent. A
    // walk that followed them would go round for ever or report the same tones again under longer
    // paths.
    ASSERT_TRUE (root.createSymbolicLink (root.getChildFile ("nested").getChildFile ("loop"), true));
    ASSERT_TRUE (root.getChildFile ("nested").createSymbolicLink (root.getChildFile ("nested").getChildFile ("deeper").getChildFile ("up"), true));
    // A named pipe with a sound's name. Opening one for reading blocks until somebody writes to
    // it, so the walk has to leave it out by its file type.
    ASSERT_EQ (mkfifo (root.getChildFile ("pipe.wav").getFullPathName().toRawUTF8(), 0600), 0);

    const auto found = vesk::tolvane::collectSoundFiles (root, Map::extensions, 3000, [] { return false; });
    ASSERT_TRUE (found);
    std::set<juce::String> names;

    for (const auto& file : found->files)
        names.insert (file.getRelativePathFrom (root));

    // The set folds duplicates together and the vector does not, so equal sizes mean that no file
    // was reported twice.
    EXPECT_EQ (found->files.size(), names.size()); // nothing twice
    EXPECT_EQ (found->passedOver, 0);
    EXPECT_EQ (names, (std::set<juce::String> { "LOUD.WAV", "tone 0000.wav", "tone 0001.wav", "tone 0002.wav",
                                                "nested/deeper/tone 0000.wav", "nested/deeper/tone 0001.wav" }));

    // Six files qualify, so a limit of 4 has to cut the list at exactly four.
    const auto limited = vesk::tolvane::collectSoundFiles (root, Map::extensions, 4, [] { return false; });
    ASSERT_TRUE (limited);
    EXPECT_EQ (limited->files.size(), 4u);

    // A walk that is told to stop gives no result, whereas a missing folder gives a result with an
    // empty list. Callers can tell the two apart.
    EXPECT_FALSE (vesk::tolvane::collectSoundFiles (root, Map::extensions, 3000, [] { return true; }));
    EXPECT_TRUE (vesk::tolvane::collectSoundFiles (root.getChildFile ("missing"), Map::extensions, 3000, [] { return false; })->files.empty());
}

TEST (MapFile, CorruptHeaderGivesNoStoneAndNoHugeAllocation)
{
    vesk::test::TemporaryFolder folder;
    const auto file = folder / "huge.wav";

    // A WAV header claiming four billion frames per second and a data chunk of 4 GB.
    juce::MemoryOutputStream bytes;
    bytes.write ("RIFF", 4);
    bytes.writeInt (-1);
    bytes.write ("WAVEfmt ", 8);
    bytes.writeInt (16);
    bytes.writeShort (1);
    bytes.writeShort (1);
    // Read as unsigned, this is 4,026,531,840 frames per second. A buffer sized for even one
    // second at that rate would need billions of frames, while only 4096 samples follow the
    // header.
    bytes.writeInt ((int) 0xF0000000u);
    bytes.writeInt ((int) 0xE0000000u);
    bytes.writeShort (2);
    bytes.writeShort (16);
    bytes.write ("data", 4);
    // As an unsigned chunk length, -16 is 4,294,967,280 bytes; the data really written is 8192
    // bytes.
    bytes.writeInt (-16);

    for (int i = 0; i < 4096; ++i)
        bytes.writeShort ((short) (i * 7));

    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getDataSize()));

    juce::AudioFormatManager formats;
    vesk::tolvane::registerSoundFileFormats (formats);
    // No stone may come out, and the call has to return rather than fail on memory.
    EXPECT_FALSE (Map::ListenJob::listen (file, formats));
}

TEST (MapFile, HeaderClaimingThousandsOfChannelsGivesNoStoneAndReturns)
{
    vesk::test::TemporaryFolder folder;
    const auto file = folder / "wide.wav";

    // 2000 channels of 32-bit samples: a frame wider than a WAV reader's scratch space.
    constexpr int channels = 2000, bytesPerFrame = channels * 4, frames = 100;
    juce::MemoryOutputStream bytes;
    bytes.write ("RIFF", 4);
    bytes.writeInt (36 + bytesPerFrame * frames);
    bytes.write ("WAVEfmt ", 8);
    bytes.writeInt (16);
    bytes.writeShort (1);
    bytes.writeShort ((short) channels);
    bytes.writeInt (48000);
    bytes.writeInt (48000 * bytesPerFrame);
    bytes.writeShort ((short) bytesPerFrame);
    bytes.writeShort (32);
    bytes.write ("data", 4);
    bytes.writeInt (bytesPerFrame * frames);

    // Writes 200,000 samples. The largest product, 199,999 * 7919, is about 1.58 billion and still
    // fits an int.
    for (int i = 0; i < bytesPerFrame * frames / 4; ++i)
        bytes.writeInt (i * 7919);

    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getDataSize()));

    juce::AudioFormatManager formats;
    vesk::tolvane::registerSoundFileFormats (formats);
    EXPECT_FALSE (Map::ListenJob::listen (file, formats));
}

// GoogleTest builds a new fixture for each test, so no test sees another's sounds. The folder also
// outlives a Map declared in the test body, whose jobs may still be reading from it.
class MapScanTest : public ::testing::Test
{
protected:
    vesk::test::TemporaryFolder folder;
};

TEST_F (MapScanTest, ScansOnItsPoolAndPassesOverWhatGivesNoStone)
{
    constexpr double rate = 48000.0;
    const auto root = folder.get();
    juce::Random random (11);

    writeWav (folder / "noise.wav", rate, 2, 96000, [&] (int, int) { return random.nextFloat() * 2.0f - 1.0f; });
    writeWav (folder / "sine.wav", rate, 1, 96000, [] (int, int i) { return sine (1000.0, rate, i, 0.999f); });
    writeWav (folder / "click.wav", rate, 1, 96000, [] (int, int i) { return i == 0 ? 0.999f : 0.0f; });
    writeWav (folder / "silence.wav", rate, 1, 96000, [] (int, int) { return 0.0f; });
    writeWav (folder / "quiet.wav", rate, 1, 4800, [] (int, int i) { return i == 10 ? 0.00009f : 0.0f; }, 32);
    // The next two files are intact but hold only 63 frames and 1 frame, too few to give a stone.
    writeWav (folder / "short.wav", rate, 1, 63, [] (int, int i) { return sine (1000.0, rate, i); });
    writeWav (folder / "one.wav", rate, 1, 1, [] (int, int) { return 0.9f; });
    writeWav (root.getChildFile ("nested").getChildFile ("TONE.WAV"), 44100.0, 1, 44100, [] (int, int i) { return sine (300.0, 44100.0, i); });
    ASSERT_TRUE (vesk::test::writeEncodedFile (folder / "tone.mp3", vesk::test::Encoding::mp3, 44100, 1, 44100,
                                               [] (int, int i) { return sine (500.0, 44100.0, i, 0.5f); }));
    ASSERT_TRUE ((folder / "corrupt.wav").replaceWithText ("RIFF....WAVEfmt garbage"));
    ASSERT_TRUE ((folder / "readme.txt").replaceWithText ("not scanned"));
    ASSERT_TRUE (root.createSymbolicLink (root.getChildFile ("nested").getChildFile ("loop"), true));
    ASSERT_EQ (mkfifo ((folder / "pipe.wav").getFullPathName().toRawUTF8(), 0600), 0);

    Map map;
    EXPECT_EQ (map.pool.getNumThreads(), 2);
    // A Map that has not been given a folder counts as ready, so nobody waits for a scan that was
    // never started.
    EXPECT_TRUE (map.ready);
    map.setFolder (root);
    EXPECT_EQ (map.generation, 1);
    ASSERT_TRUE (scanIsDone (map));

    // Ten files have a sound's extension; the text file and the pipe are not counted. Silence,
    // quiet, short, one and corrupt give no stone but still count as scanned, so scanned reaches
    // total and five stones remain.
    EXPECT_EQ (map.total, 10);
    EXPECT_EQ (map.scanned, 10);
    const auto stones = stonesOf (map);
    ASSERT_EQ (stones.size(), 5u);

    // In path order, ignoring case.
    for (size_t i = 1; i < stones.size(); ++i)
        EXPECT_LT (stones[i - 1].file.getFullPathName().compareIgnoreCase (stones[i].file.getFullPathName()), 0);

    const auto* sineStone = stoneNamed (stones, "sine.wav");
    const auto* noiseStone = stoneNamed (stones, "noise.wav");
    const auto* clickStone = stoneNamed (stones, "click.wav");
    ASSERT_TRUE (sineStone && noiseStone && clickStone && stoneNamed (stones, "TONE.WAV") && stoneNamed (stones, "tone.mp3"));
    EXPECT_NEAR (sineStone->brightness, 0.131, 0.001);
    EXPECT_NEAR (sineStone->punch, 1.414, 0.002);
    EXPECT_NEAR (noiseStone->brightness, 1.414, 0.03);
    EXPECT_GT (clickStone->punch, 300.0f);
    EXPECT_FLOAT_EQ (sineStone->seconds, 2.0f);
    // By brightness the 300 Hz tone comes first, then the 500 Hz tone, then the 1000 Hz sine, with
    // click and noise above them. The sine therefore has rank 2 of 0 to 4, which is x = 0.5.
    EXPECT_EQ (stoneNamed (stones, "TONE.WAV")->x, 0.0f);
    EXPECT_EQ (sineStone->x, 0.5f);
    EXPECT_EQ (clickStone->y, 1.0f);

    std::set<float> xs, ys;

    for (const auto& stone : stones)
    {
        xs.insert (stone.x);
        ys.insert (stone.y);
    }

    // Five stones take the ranks 0 to 4, divided by 4. A set drops equal values, so all five steps
    // being present proves that no two stones share a position on either axis.
    EXPECT_EQ (xs, (std::set<float> { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f }));
    EXPECT_EQ (ys, xs);

    // The name is cut to the 15 characters the kernel keeps. The map is still alive here, so its
    // pool's threads exist.
    EXPECT_FALSE (threadsNamed (juce::String (Map::threadName).substring (0, 15)).empty());
}

TEST_F (MapScanTest, PublishesEveryFortyFilesAndAtTheEnd)
{
    writeTones (folder.get(), 100);
    Map map;
    std::set<size_t> sizesSeen;
    map.setFolder (folder.get());

    // Watches the scan without pausing. Which sizes get caught depends on timing, so the test
    // checks only that no size outside the allowed ones appears, not that each of them is seen.
    while (! map.ready)
        sizesSeen.insert (stonesOf (map).size());

    // One more look after ready, since the last stones may have been published after the final
    // look inside the loop. The set is ordered, so its last element is the largest size.
    sizesSeen.insert (stonesOf (map).size());
    EXPECT_EQ (*sizesSeen.rbegin(), 100u);

    for (auto size : sizesSeen)
        EXPECT_TRUE (size == 0 || size == 40 || size == 80 || size == 100) << size;

    EXPECT_EQ (map.scanned, 100);
    EXPECT_EQ (map.total, 100);
}

// Sounds unpacked from another system's archive, named in Latin-1: a session
// could not keep their paths, so the scan leaves them out and counts them, and
// maps the rest. Other files so named are not counted.
TEST_F (MapScanTest, SoundsWhosePathsCannotBeKeptAreCountedAndLeftOut)
{
    using vesk::test::rawChild;
    const auto root = folder.get().getFullPathName();
    const auto tone = folder / "tone.wav";
    writeWav (tone, 48000.0, 1, 4800, [] (int, int i) { return sine (440.0, 48000.0, i, 0.5f); }, 16);

    // These bytes are not valid UTF-8. A hex escape swallows any hex digits after it, so the names
    // below work only because a full stop, an l or an s follows each one.
    const auto odd = rawChild (root, "dir \xe9\xff");
    ASSERT_TRUE (vesk::test::makeRawFolder (odd));

    // Five of these are counted: three sounds with bad names, one good name inside the bad folder,
    // and one with a control character. The sixth has a bad name too but is a text file.
    for (const auto& path : { rawChild (root, "caf\xe9.wav"), rawChild (root, "\xff\xfe.wav"), rawChild (root, "M\xfcller.WAV"),
                              rawChild (odd, "w.wav"), rawChild (root, "bell\a.flac"), rawChild (root, "r\xe9sum\xe9.txt") })
        ASSERT_TRUE (vesk::test::copyToRaw (tone, path));

    Map map;
    map.setFolder (folder.get());
    ASSERT_TRUE (scanIsDone (map));

    const auto stones = stonesOf (map);
    ASSERT_EQ (stones.size(), 1u);
    EXPECT_EQ (stones[0].file, tone);
    EXPECT_EQ (map.total, 1);
    EXPECT_EQ (map.passedOver, 5);

    // An empty path clears the count at once, without waiting for a scan.
    map.setFolder ({});
    EXPECT_EQ (map.passedOver, 0);
}

TEST_F (MapScanTest, TakesAtMostThreeThousandFiles)
{
    for (int k = 0; k < 3010; ++k)
        ASSERT_TRUE ((folder / ("not a sound " + juce::String (k) + ".wav")).replaceWithText ("x"));

    // All the files hold a single letter and cannot be decoded, so the limit shows up in total and
    // scanned while no stone appears. The 10 files beyond 3000 are not touched.
    Map map;
    map.setFolder (folder.get());
    ASSERT_TRUE (scanIsDone (map));
    EXPECT_EQ (map.total, 3000);
    EXPECT_EQ (map.scanned, 3000);
    EXPECT_TRUE (stonesOf (map).empty());
}

TEST_F (MapScanTest, EmptyOrMissingFolderGivesAnEmptyReadyMap)
{
    Map map;

    // No path, a path that does not exist and a folder without files, one after the other on the
    // same map. Each has to end in ready, or whoever waits for the scan would wait for ever.
    for (const auto& path : { juce::File(), folder / "missing", folder.get() })
    {
        map.setFolder (path);
        ASSERT_TRUE (scanIsDone (map));
        EXPECT_TRUE (stonesOf (map).empty());
        EXPECT_EQ (map.total, 0);
    }
}

TEST_F (MapScanTest, SameFolderIsScannedAgainOnlyWithoutStones)
{
    const auto sounds = folder / "Sounds";
    writeTones (sounds, 3);
    Map map;
    map.setFolder (sounds);
    ASSERT_TRUE (scanIsDone (map));
    ASSERT_EQ (stonesOf (map).size(), 3u);

    // A path that differs only in case counts as the same folder. The map has stones, so no scan
    // starts: the generation stays at 1 and the first spelling is kept.
    map.setFolder (folder / "SOUNDS");
    EXPECT_EQ (map.generation, 1);
    EXPECT_EQ (map.folder, sounds);

    const auto silent = folder / "Silent";
    writeWav (silent.getChildFile ("nothing.wav"), 48000.0, 1, 480, [] (int, int) { return 0.0f; });
    map.setFolder (silent);
    ASSERT_TRUE (scanIsDone (map));
    // The silent folder gave no stones, so choosing it again does scan again. The generations are
    // 1 for Sounds, 2 for Silent and 3 for this repeat.
    map.setFolder (silent);
    EXPECT_EQ (map.generation, 3);
}

TEST_F (MapScanTest, NearestStonesComeNearestFirstWithTiesToTheLowerIndex)
{
    Map map;
    {
        // The stones are placed by hand, without a scan, so their indexes are simply the order
        // below. The lock is released before the queries begin.
        const juce::ScopedLock sl (map.lock);

        for (auto [x, y] : { std::pair { 0.9f, 0.9f }, { 0.25f, 0.5f }, { 0.75f, 0.5f }, { 0.0f, 0.0f } })
        {
            Map::Stone stone;
            stone.x = x;
            stone.y = y;
            map.stones.push_back (stone);
        }
    }

    // Stones 1 and 2 are both exactly 0.25 away, and the lower index wins. These coordinates are
    // exact in binary, so the tie is a true one.
    EXPECT_EQ (map.nearestN (0.5f, 0.5f, 2), (std::vector<int> { 1, 2 }));
    // Squared distances from here: stone 2 has 0, stone 0 has 0.15² + 0.4² = 0.1825, and stone 1
    // has 0.25.
    EXPECT_EQ (map.nearestN (0.75f, 0.5f, 3), (std::vector<int> { 2, 0, 1 }));
    // Asking for more stones than there are gives all four, still in order of distance.
    EXPECT_EQ (map.nearestN (0.0f, 0.125f, 10), (std::vector<int> { 3, 1, 2, 0 }));
    EXPECT_TRUE (map.nearestN (0.5f, 0.5f, 0).empty());
    EXPECT_TRUE (map.nearestN (0.5f, 0.5f, -3).empty());
    EXPECT_TRUE (Map().nearestN (0.5f, 0.5f, 5).empty());
}

TEST_F (MapScanTest, PreloadFillsTheCacheAndTrimsTheLowestUnaskedFirst)
{
    writeTones (folder.get(), 70);
    Map map;
    map.setFolder (folder.get());
    ASSERT_TRUE (scanIsDone (map));
    ASSERT_EQ (stonesOf (map).size(), 70u);

    // Sixty stones, then one asked again while pending and two that do not exist, in one call: a second call
    // would trim whatever had loaded by then down to the cache's limit.
    std::vector<int> first (60);
    std::iota (first.begin(), first.end(), 0);
    first.insert (first.end(), { 3, 70, -1 });
    map.preload (first);

    // A load leaves pending when it is finished, so an empty pending means that whatever was asked
    // for has arrived. The lock is needed because the pool's threads change it.
    const auto settled = [&]
    {
        const juce::ScopedLock sl (map.lock);
        return map.pending.empty();
    };
    ASSERT_TRUE (waitUntil (settled));
    {
        const juce::ScopedLock sl (map.lock);
        // The repeated 3 adds nothing, and 70 and -1 lie outside the indexes 0 to 69. All sixty
        // stay, although that is above the limit of 48, because one call asked for them together.
        ASSERT_EQ (map.cache.size(), 60u);
        EXPECT_EQ (map.cache.begin()->second->name, "tone 0000");
    }

    // None of these is in the cache yet, so all sixty cached sounds are unasked in this call and
    // may be trimmed.
    const std::vector<int> later { 60, 61, 62, 63, 64, 65, 66, 67, 68, 69 };
    map.preload (later);
    {
        // The trim to 48 happens inside preload; loads of the new ones may land
        // before the lock is ours again, so only they can have been added.
        const juce::ScopedLock sl (map.lock);
        EXPECT_GE (map.cache.size(), 48u);
        EXPECT_LE (map.cache.size(), 58u);
        EXPECT_EQ (map.cache.begin()->first, 12); // 0..11 went first
        for (int index = 12; index < 60; ++index)
            EXPECT_EQ (map.cache.count (index), 1u) << index;
    }

    ASSERT_TRUE (waitUntil (settled));
    const juce::ScopedLock sl (map.lock);
    // The 48 that were left plus the 10 new ones. Loads that arrive do not trim; the next call to
    // preload would.
    EXPECT_EQ (map.cache.size(), 58u);

    for (int index : later)
        EXPECT_EQ (map.cache.count (index), 1u) << index;
}

TEST_F (MapScanTest, NewFolderDropsEverythingOfTheOldScan)
{
    const auto big = folder / "big";
    const auto small = folder / "small";
    // Many files, and longer ones, so that the scan of this folder is still running when the
    // second folder is set.
    writeTones (big, 400, 4800);
    writeTones (small, 3);

    Map map;
    map.setFolder (big);
    // Waits for the first batch of 40, so that the indexes 0 to 7 exist and their loads are under
    // way when the folder changes.
    ASSERT_TRUE (waitUntil ([&] { return stonesOf (map).size() >= 40; }));
    map.preload ({ 0, 1, 2, 3, 4, 5, 6, 7 });
    map.setFolder (small);

    bool onlyNew = true;

    while (! map.ready)
    {
        for (const auto& stone : stonesOf (map))
            onlyNew = onlyNew && stone.file.isAChildOf (small);

        const juce::ScopedLock sl (map.lock);
        // Nothing was preloaded for the small folder, so anything in the cache would be a late
        // load from the big one.
        onlyNew = onlyNew && map.cache.empty();
    }

    EXPECT_TRUE (onlyNew);
    EXPECT_EQ (stonesOf (map).size(), 3u);
    EXPECT_EQ (map.total, 3);

    // Anything still finishing for the old folder must not reach the new one.
    // Every job leaves the pool only once it has returned, so when the pool is
    // empty whatever the old folder's work was going to deliver has arrived.
    ASSERT_TRUE (waitUntil ([&] { return map.pool.getNumJobs() == 0; }));
    const juce::ScopedLock sl (map.lock);
    EXPECT_TRUE (map.cache.empty());
    EXPECT_EQ (map.stones.size(), 3u);
}

TEST_F (MapScanTest, DestroyingTheMapMidScanEndsQuickly)
{
    writeTones (folder.get(), 400, 48000);

    for (int round = 0; round < 3; ++round)
    {
        auto map = std::make_unique<Map>();
        map->setFolder (folder.get());
        // The three rounds stop after at least 45, 65 and 85 files, so the map is destroyed at
        // different points of the scan. At 45 the first 40 stones are already out, and the preload
        // below has real stones to load.
        ASSERT_TRUE (waitUntil ([&] { return map->scanned >= 45 + round * 20; }));
        map->preload ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 });
        // If the scan had already ended, the count of bytes below would prove nothing.
        ASSERT_FALSE (map->ready);

        // Ending quickly is reading no further files: the one being read is cut
        // short. Counted, not timed, so that a busy machine changes nothing.
        const auto read = vesk::test::bytesReadBy ([&] { map.reset(); });
        ASSERT_GE (read, 0) << "no count of the bytes read";
        // Twenty files is a generous bound: even in the last round some 300 of the 400 files are
        // normally still unread, and finishing the scan would go far beyond it.
        EXPECT_LT (read, 20 * folder.get().getChildFile ("tone 0000.wav").getSize());
    }
}

TEST (MapSettings, RemembersTheFolderInTheMusicFolder)
{
    // Only the path is checked, from the file name upwards; nothing is written to the user's music
    // folder here.
    const auto file = vesk::tolvane::settingsFile();
    EXPECT_EQ (file.getFileName(), "Map Folder.txt");
    EXPECT_EQ (file.getParentDirectory().getFileName(), "VESK TOLVANE");
    EXPECT_EQ (file.getParentDirectory().getParentDirectory().getFileName(), "Quendral");
    EXPECT_EQ (file.getParentDirectory().getParentDirectory().getParentDirectory(),
               juce::File::getSpecialLocation (juce::File::userMusicDirectory));
}
}
} // namespace map_test
}
