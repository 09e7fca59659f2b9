// Everything that may run at once in a session: the audio thread playing small
// blocks with notes and linked controllers, a host saving and restoring the state
// from its own thread, and the message thread restoring, saving, moving the map
// between folders while it loads and auditions, swapping threads with undo and
// redo, recording takes and copying the display, while the processor's timers run.
#include "processor/VeskTolvaneProcessor.h"

#include "engine/sounds/SampleLoader.h"
#include "tests/processor/TestSounds.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace juce
{
// The framework's own step of its message loop (defined with the Linux message
// queue). The test thread is the message thread but runs no loop of its own, so
// it dispatches by hand: the timers, and the lock a host thread asks for.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
namespace state_stress_test
{
using namespace vesk::tolvane;

namespace
{
using Clock = std::chrono::steady_clock;

// The least the stress runs; it runs on until each side has done its share (see
// enoughDone below), so that a slow or busy machine lengthens it and fails nothing.
constexpr auto runFor = std::chrono::milliseconds (3000);

// Only a side that has stalled for good is still short of its share by then.
constexpr auto giveUpAfter = std::chrono::seconds (180);

#if defined(__SANITIZE_THREAD__)
constexpr double slowdown = 10.0;
#else
constexpr double slowdown = 1.0;
#endif

// A thread's time asleep (on a lock it waits for, a sleep or a blocking call) told
// apart from its time kept off the processor by a busy machine: the kernel counts
// the time a thread ran and the time it waited, ready, for a processor; a span of
// wall time less both is the time it slept.
class SleepClock
{
public:
    // Counts for the thread that makes it.
    SleepClock() : schedstat (::open ("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {}
    ~SleepClock() { if (schedstat >= 0) ::close (schedstat); }

    SleepClock (const SleepClock&) = delete;
    SleepClock& operator= (const SleepClock&) = delete;

    bool works() const { return schedstat >= 0 && runningOrReadyMs() >= 0.0; }

    // Milliseconds the thread ran or stood ready to run, so far.
    double runningOrReadyMs() const
    {
        char text[128] {};

        if (::pread (schedstat, text, sizeof (text) - 1, 0) <= 0)
            return -1.0;

        unsigned long long running = 0, ready = 0;

        if (std::sscanf (text, "%llu %llu", &running, &ready) != 2)
            return -1.0;

        return (double) (running + ready) / 1.0e6;
    }

private:
    int schedstat;
};

void pumpMessages (std::chrono::milliseconds duration)
{
    const auto end = Clock::now() + duration;

    while (Clock::now() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::microseconds (300));
}

bool looksLikeAState (const juce::MemoryBlock& block)
{
    return block.getSize() > 9 && std::memcmp (block.getData(), "VC2!", 4) == 0
        && static_cast<const char*> (block.getData())[block.getSize() - 1] == 0;
}

int countTakes()
{
    const auto takes = VeskTolvaneProcessor::getUserPresetFolder().getParentDirectory().getChildFile ("Takes");
    return takes.getNumberOfChildFiles (juce::File::findFiles, "*.wav");
}

juce::File soundFolder (const vesk::test::TemporaryFolder& root, const juce::String& name, int files, double pitch)
{
    const auto folder = root / name;
    folder.createDirectory();

    for (int f = 0; f < files; ++f)
    {
        const double step = pitch * (1.0 + 0.37 * f);
        vesk::test::writeWav (folder.getChildFile (name + juce::String (f) + ".wav"), 44100.0, 1, 2205 + 300 * f,
                              [step, f] (int, int i) { return (float) (0.3 + 0.05 * f) * (float) std::sin (step * i); });
    }

    return folder;
}

// The audio side: 64-sample blocks as fast as they come, with notes and the
// linked controllers moving, the input carrying a tone a recording can start on.
struct AudioSide
{
    explicit AudioSide (VeskTolvaneProcessor& p) : processor (p) {}

    void run (const std::atomic<bool>& stop)
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        double phase = 0.0;

        const SleepClock sleeps;
        sleepsCounted = sleeps.works();
        const vesk::test::AllocationCounter counter;

        for (int block = 0; ! stop.load(); ++block)
        {
            for (int i = 0; i < 64; ++i, phase += 0.05)
                for (int channel = 0; channel < 2; ++channel)
                    buffer.setSample (channel, i, 0.5f * (float) std::sin (phase));

            midi.clear();
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, block % 128), 0);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 4, (block * 3) % 128), 8);

            if (block % 40 == 0)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 2, (block / 40) % 2 == 0 ? 127 : 0), 16);

            if (block % 700 == 0)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 3, (block / 700) % 2 == 0 ? 127 : 0), 24);

            if (block % 30 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + (block / 30) % 24, (juce::uint8) 100), 32);

            if (block % 30 == 15)
                midi.addEvent (juce::MidiMessage::noteOff (1, 48 + (block / 30) % 24), 40);

            // A block that waits on the other threads sleeps; one that a busy
            // machine holds up only waits for a processor, which is not counted.
            const auto started = Clock::now();
            const auto before = sleeps.runningOrReadyMs();
            processor.processBlock (buffer, midi);
            const auto wall = std::chrono::duration<double, std::milli> (Clock::now() - started).count();
            const auto slept = wall - (sleeps.runningOrReadyMs() - before);

            longestSleepMs = std::max (longestSleepMs, slept);
            ++blocks;

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < 64; ++i)
                    if (! std::isfinite (buffer.getSample (channel, i)))
                        ++notFinite;
        }

        allocations = counter.count();
    }

    VeskTolvaneProcessor& processor;
    std::atomic<long> blocks { 0 };
    double longestSleepMs = 0.0;
    bool sleepsCounted = false;
    long notFinite = 0;
    std::size_t allocations = 0;
};
}

TEST (StateStress, EverythingAtOnceKeepsTheAudioRunningAndLosesNoTake)
{
    vesk::test::TemporaryFolder root;
    const juce::File mapFolders[] { soundFolder (root, "north", 12, 0.02), soundFolder (root, "south", 12, 0.07) };
    const auto threadFolder = soundFolder (root, "threads", 4, 0.04);

    std::vector<std::shared_ptr<const Sample>> sounds;

    for (int f = 0; f < 4; ++f)
        sounds.push_back (loadSampleFile (threadFolder.getChildFile ("threads" + juce::String (f) + ".wav"),
                                          VeskTolvaneProcessor::formats()));

    auto processor = std::make_unique<VeskTolvaneProcessor>();
    processor->prepareToPlay (48000.0, 64);

    auto& links = processor->midiMap->links;
    links[(size_t) vesk::MidiMap::slotOf (1, 1)] = param::size + 1;
    links[(size_t) vesk::MidiMap::slotOf (1, 2)] = param::keysOn + 1;
    links[(size_t) vesk::MidiMap::slotOf (1, 3)] = vesk::MidiMap::actionBase + 1 + 1; // NEXT PRESET
    links[(size_t) vesk::MidiMap::slotOf (1, 4)] = 75 + 1;                             // the pad's X axis

    for (const char* id : { "ondrelOn", "ondrelTide", "keysOn" })
        processor->state.getParameter (id)->setValueNotifyingHost (1.0f);

    VeskTolvaneProcessor::ShoreSet shores;

    for (int slot : { 1, 2, 3 })
    {
        VeskTolvaneProcessor::Shore shore { "SHORE " + juce::String (slot), {} };

        for (int row = 0; row < kNumParams; ++row)
            shore.values[(size_t) row] = getParamSpec (row).minValue + 0.2f * (float) slot * (getParamSpec (row).maxValue - getParamSpec (row).minValue);

        shores[(size_t) slot] = shore;
    }

    processor->putShores (shores);

    // Three states to go back and forth between: different threads, folders and links.
    std::vector<juce::MemoryBlock> states;

    for (int variant = 0; variant < 3; ++variant)
    {
        processor->putThread (1, sounds[(size_t) variant]);
        processor->putThread (2, variant == 1 ? nullptr : sounds[(size_t) variant + 1]);
        processor->map.setFolder (mapFolders[variant % 2]);
        links[(size_t) vesk::MidiMap::slotOf (2, 10 + variant)] = param::spray + 1;

        states.emplace_back();
        processor->getStateInformation (states.back());
    }

    const int takesBefore = countTakes();
    std::atomic<bool> stop { false };

    AudioSide audio (*processor);
    std::thread audioThread ([&] { audio.run (stop); });

    // A host that saves and restores from its own thread, as some plug-in formats do.
    std::atomic<int> hostSaves { 0 }, hostBadSaves { 0 };
    std::atomic<bool> hostDone { false };
    std::thread hostThread ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            if (i % 4 == 3)
            {
                const auto& blob = states[(size_t) i % states.size()];
                processor->setStateInformation (blob.getData(), (int) blob.getSize());
            }
            else
            {
                juce::MemoryBlock block;
                processor->getStateInformation (block);
                ++hostSaves;

                if (! looksLikeAState (block))
                    ++hostBadSaves;
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (15));
        }

        hostDone = true;
    });

    juce::Random random (20240611);
    int badSaves = 0, takesKept = 0, takesLost = 0;
    bool recording = false, stopping = false;
    auto recordingSince = Clock::now();
    const auto end = Clock::now() + runFor;
    const auto giveUp = Clock::now() + giveUpAfter;
    const auto enoughDone = [&] { return audio.blocks.load() > 1000 && hostSaves.load() > 10 && takesKept >= 3; };

    for (int step = 0; (Clock::now() < end || ! enoughDone()) && Clock::now() < giveUp; ++step)
    {
        switch (step % 7)
        {
            case 0:
            {
                const auto& blob = states[(size_t) random.nextInt ((int) states.size())];
                processor->setStateInformation (blob.getData(), (int) blob.getSize());
                break;
            }

            case 1:
            {
                juce::MemoryBlock block;
                processor->getStateInformation (block);
                badSaves += looksLikeAState (block) ? 0 : 1;
                break;
            }

            case 2:
                if (random.nextInt (3) == 0)
                    processor->map.setFolder (mapFolders[random.nextInt (2)]);
                break;

            case 3:
            {
                const auto near = processor->map.nearestN (random.nextFloat(), random.nextFloat(), 6);
                processor->map.preload (near);
                processor->audition (near.empty() || random.nextInt (4) == 0 ? -1 : near.front());

                // What the map view does once a stone it asked for has loaded.
                if (processor->pendingAudition >= 0)
                {
                    std::shared_ptr<const Sample> loaded;
                    {
                        const juce::ScopedLock lock (processor->map.lock);
                        const auto found = processor->map.cache.find (processor->pendingAudition);

                        if (found != processor->map.cache.end())
                            loaded = found->second;
                    }

                    if (loaded != nullptr)
                    {
                        processor->putAudition (std::move (loaded));
                        processor->pendingAudition = -1;
                    }
                }
                break;
            }

            case 4:
            {
                const int slot = 1 + random.nextInt (4);
                processor->swapThread (slot, sounds[(size_t) random.nextInt ((int) sounds.size())], "THREAD " + juce::String (slot + 1));
                break;
            }

            case 5:
                if (random.nextBool())
                    processor->undoManager.undo();
                else
                    processor->undoManager.redo();
                break;

            case 6:
            {
                Engine::Display copy;
                {
                    const juce::SpinLock::ScopedLockType lock (processor->engine.displayLock);
                    copy = processor->engine.display;
                }
                EXPECT_LE (copy.numDots, Engine::maxDots);
                break;
            }

            default:
                break;
        }

        // Takes: armed on the input, stopped after a quarter of a second, collected by the timer.
        if (! recording && Clock::now() - recordingSince > std::chrono::milliseconds (150))
        {
            processor->startRecording (3, true);
            recording = true;
            stopping = false;
            recordingSince = Clock::now();
        }
        else if (recording && ! stopping && Clock::now() - recordingSince > std::chrono::milliseconds (250))
        {
            processor->engine.recordCommand.store (Engine::recordStop);
            stopping = true;
        }
        else if (recording && stopping && processor->recordSlot < 0)
        {
            recording = false;
            ++takesKept;
            recordingSince = Clock::now();
        }

        pumpMessages (std::chrono::milliseconds (2));
    }

    // The last take, when one is on its way, is collected before counting.
    if (recording)
    {
        if (! stopping)
            processor->engine.recordCommand.store (Engine::recordStop);

        const auto lastTakeBy = Clock::now() + std::chrono::seconds (60);

        while (processor->recordSlot >= 0 && Clock::now() < lastTakeBy)
            pumpMessages (std::chrono::milliseconds (10));

        if (processor->recordSlot < 0)
            ++takesKept;
        else
            ++takesLost;
    }

    stop = true;

    // The host thread may be waiting for the message thread: keep dispatching until it is done.
    while (! hostDone.load())
        pumpMessages (std::chrono::milliseconds (5));

    hostThread.join();
    audioThread.join();

    EXPECT_GT (audio.blocks.load(), 1000);
    EXPECT_EQ (audio.notFinite, 0);
    EXPECT_EQ (audio.allocations, 0u);
    EXPECT_TRUE (audio.sleepsCounted) << "no count of the audio thread's time";
    EXPECT_LT (audio.longestSleepMs, 250.0 * slowdown);
    EXPECT_EQ (badSaves, 0);
    EXPECT_GT (hostSaves.load(), 10);
    EXPECT_EQ (hostBadSaves.load(), 0);

    EXPECT_GE (takesKept, 3);
    EXPECT_EQ (takesLost, 0);
    EXPECT_EQ (countTakes() - takesBefore, takesKept);

    // Still a working processor: its state goes round once more.
    juce::MemoryBlock last;
    processor->getStateInformation (last);
    processor->setStateInformation (last.getData(), (int) last.getSize());
    EXPECT_FALSE (processor->undoManager.canUndo());

    processor.reset();
}
} // namespace state_stress_test
}
