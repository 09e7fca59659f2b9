#include "processor/Map.h"

#include "processor/MapJobs.h"
#include "tests/files/HostileSoundFiles.h"
#include "tests/processor/TestSounds.h"
#include "tests/support/BytesRead.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
namespace map_stop_test
{
namespace
{
using vesk::tolvane::Map;
using vesk::test::waitUntil;

double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

bool writeData (const juce::File& file, const juce::MemoryBlock& bytes)
{
    return file.replaceWithData (bytes.getData(), bytes.getSize());
}

// Two minutes of a stereo tone at 96 kHz: a load that takes a while to decode.
bool writeLongWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), 96000.0, 2, 16, {}, 0));

    if (writer == nullptr)
        return false;

    juce::AudioBuffer<float> second (2, 96000);

    for (int i = 0; i < second.getNumSamples(); ++i)
    {
        const float value = 0.5f * std::sin ((float) i * 0.02f);
        second.setSample (0, i, value);
        second.setSample (1, i, value);
    }

    for (int s = 0; s < 120; ++s)
        if (! writer->writeFromAudioSampleBuffer (second, 0, second.getNumSamples()))
            return false;

    return true;
}

bool loadIsRunning (Map& map)
{
    return map.pool.getNamesOfAllJobs (true).contains ("load");
}

TEST (MapHostileFiles, TheScanPassesOverThemAtOnce)
{
    vesk::test::TemporaryFolder folder;
    ASSERT_TRUE (writeData (folder / "zero bits.aif", vesk::test::aiffFile (1, 100, 0, -1)));
    ASSERT_TRUE (writeData (folder / "wide frame.aif", vesk::test::aiffFile (3, 100, 16000, 200)));
    ASSERT_TRUE (writeData (folder / "huge cue.wav", vesk::test::wavWithHugeCueChunk()));
    ASSERT_TRUE (writeData (folder / "long stream.flac", vesk::test::flacClaimingALongStream()));
    ASSERT_TRUE (vesk::test::writeWav (folder / "tone.wav", 48000.0, 1, 4800,
                                       [] (int, int i) { return 0.5f * std::sin ((float) i * 0.1f); }));
    const bool sparse = vesk::test::makeSparseFile (folder / "zeros.flac", (juce::int64) 4 << 30);

    // Passing over them at once is reading little of them: the four gigabytes of
    // zeros above all. Counted, since a busy machine would make any time fail.
    Map map;
    bool scanned = false;
    const auto read = vesk::test::bytesReadBy ([&]
    {
        map.setFolder (folder.get());
        scanned = waitUntil ([&] { return map.ready.load(); });
    });
    ASSERT_TRUE (scanned);
    ASSERT_GE (read, 0) << "no count of the bytes read";
    EXPECT_LT (read, 32 << 20);

    const int files = sparse ? 6 : 5;
    EXPECT_EQ (map.total, files);
    EXPECT_EQ (map.scanned, files);
    const juce::ScopedLock sl (map.lock);
    ASSERT_EQ (map.stones.size(), 1u);
    EXPECT_EQ (map.stones[0].file.getFileName(), "tone.wav");
}

// A running load is asked to stop by a new folder and by the map's end; either
// is over within a buffer or two of reading, not the rest of the sound, and the
// pool never has to kill a thread.
TEST (MapStop, ALoadStopsAtOnceForANewFolderAndForTheEnd)
{
    vesk::test::TemporaryFolder folder;
    ASSERT_TRUE (writeLongWav (folder / "long.wav"));

    for (const bool destroy : { false, true })
    {
        SCOPED_TRACE (destroy ? "end of the map" : "new folder");
        auto map = std::make_unique<Map>();
        map->setFolder (folder.get());
        ASSERT_TRUE (waitUntil ([&] { return map->ready.load(); }));

        map->preload ({ 0 });
        ASSERT_TRUE (waitUntil ([&] { return loadIsRunning (*map); }));

        // What the load reads once asked is counted, not timed: a busy machine
        // slows the asking and the stopping alike, and changes nothing here.
        const auto read = vesk::test::bytesReadBy ([&]
        {
            if (destroy)
            {
                map.reset();
            }
            else
            {
                map->setFolder (juce::File());
                EXPECT_FALSE (loadIsRunning (*map));
                const juce::ScopedLock sl (map->lock);
                EXPECT_TRUE (map->cache.empty());
            }
        });

        ASSERT_GE (read, 0) << "no count of the bytes read";
        EXPECT_LT (read, 2 << 20) << "of " << (folder / "long.wav").getSize() << " bytes";
    }
}

// A FIFO where a sound file was: the scan's open must not wait for a writer.
// Should it wait, a writer turns up after half a minute, so that the test ends
// and fails on the time it took, a time no honest open comes near.
TEST (MapStop, ListeningToAFifoReturnsAtOnce)
{
    vesk::test::TemporaryFolder folder;
    const auto fifo = folder / "pipe.wav";
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    juce::WaitableEvent done;
    std::thread writer ([&]
    {
        if (done.wait (30000))
            return;

        while (! done.wait (5))
        {
            const int fd = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);

            if (fd >= 0)
                ::close (fd);
        }
    });

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE (Map::ListenJob::listen (fifo, formats));
    EXPECT_LT (secondsSince (start), 20.0);

    done.signal();
    writer.join();
}
}
} // namespace map_stop_test
}
