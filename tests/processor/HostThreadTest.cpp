// A VST3 host is called only from its own thread. The framework's VST3 wrapper
// passes a change on to its host as an edit (and a gesture as the host's begin
// and end) when the change is made on the framework's message thread, which on
// Linux is a thread of the framework's own until a window of the plug-in gives the
// wrapper the host's run loop. Here a thread of the test's stands for that one,
// and the test's own thread for the host's.
#include "processor/VeskTolvaneProcessor.h"

#include "engine/params/ParamTable.h"
#include "engine/params/RandomRoll.h"
#include "processor/EditorSettingsPlace.h"
#include "processor/StepName.h"
#include "tests/support/MessagePump.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace
{
namespace host_thread_test
{
using namespace vesk::tolvane;
using namespace std::chrono_literals;

namespace
{
// What the VST3 wrapper would pass on to its host: the changes and gestures it
// hears on the message thread (a change heard on any other thread goes out as an
// output change of the next block).
struct Vst3Wrapper : juce::AudioProcessorListener
{
    std::mutex lock;
    std::map<int, float> edits;
    int gestures = 0;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            const std::lock_guard<std::mutex> guard (lock);
            edits[index] = value;
        }
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { gesture(); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { gesture(); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void gesture()
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            const std::lock_guard<std::mutex> guard (lock);
            ++gestures;
        }
    }

    std::map<int, float> heard()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return edits;
    }

    int gesturesHeard()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return gestures;
    }

    void clear()
    {
        const std::lock_guard<std::mutex> guard (lock);
        edits.clear();
        gestures = 0;
    }
};

// A VST3 host's component handler: the edits it is given, and on which thread.
// (The SDK's interfaces have no virtual destructor; the host owns its handler.)
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")
struct HostHandler : Steinberg::Vst::IComponentHandler
{
    std::mutex lock;
    std::map<Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue> edits;
    int gestures = 0;
    bool elsewhere = false; // an edit came from another thread than the host's
    const std::thread::id host = std::this_thread::get_id();

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override { return gesture(); }
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override { return gesture(); }
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32) override { return Steinberg::kResultOk; }

    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        edits[id] = value;
        elsewhere = elsewhere || std::this_thread::get_id() != host;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult gesture()
    {
        const std::lock_guard<std::mutex> guard (lock);
        ++gestures;
        return Steinberg::kResultOk;
    }
};
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

// The framework's own message thread: it takes the message thread over and
// turns the loop, as the VST3 wrapper's does until a window opens.
class FrameworkMessageThread : public juce::Thread
{
public:
    FrameworkMessageThread() : juce::Thread ("framework messages")
    {
        startThread();
        started.wait (-1);
    }

    ~FrameworkMessageThread() override { stopThread (-1); }

    void run() override
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        started.signal();

        while (! threadShouldExit())
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

private:
    juce::WaitableEvent started;
};

// Until the condition holds, or a minute has passed (a guard against a hang only).
template <typename Condition>
bool await (Condition condition)
{
    for (auto end = std::chrono::steady_clock::now() + 60s; ! condition();)
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for (5ms);
    }
    return true;
}

// A VST3 made by its host on the host's thread (the test's) while the framework
// runs its messages on a thread of its own.
class FrameworksOwnThread : public ::testing::Test
{
protected:
    FrameworksOwnThread()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        {
            const juce::MessageManagerLock lock;
            processor = std::make_unique<VeskTolvaneProcessor>();
        }
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        processor->prepareToPlay (48000.0, 64);
        processor->addListener (&wrapper);
        before = values();
    }

    ~FrameworksOwnThread() override
    {
        {
            const juce::MessageManagerLock lock;
            processor->removeListener (&wrapper);
            processor.reset();
        }
        windowOpens();
    }

    // What the wrapper does once a window's frame gives it the host's run loop: its
    // own thread stops, and the host's thread runs the messages.
    void windowOpens()
    {
        framework.reset();
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    }

    // One block on a thread of its own, as a host's audio thread plays it.
    void play (const juce::MidiMessage& message)
    {
        std::thread audio ([this, message]
        {
            juce::MidiBuffer midi;
            midi.addEvent (message, 0);
            juce::AudioBuffer<float> buffer (2, 64);
            buffer.clear();
            processor->processBlock (buffer, midi);
        });
        audio.join();
    }

    void link (int cc, int target) { processor->midiMap->links[(size_t) vesk::MidiMap::slotOf (1, cc)] = target + 1; }

    std::vector<float> values() const
    {
        std::vector<float> now;
        for (auto* parameter : processor->getParameters())
            now.push_back (parameter->getValue());
        return now;
    }

    // Waits until work the framework's thread handed over is done: it holds the
    // message manager's lock while it runs.
    static void settle() { const juce::MessageManagerLock lock; }

    juce::String lastStep() const
    {
        const juce::MessageManagerLock lock;
        return stepLabel (processor->undoManager.getUndoDescription());
    }

    std::unique_ptr<FrameworkMessageThread> framework = std::make_unique<FrameworkMessageThread>();
    std::unique_ptr<VeskTolvaneProcessor> processor;
    Vst3Wrapper wrapper;
    std::vector<float> before;
};

// The id under which the VST3 wrapper gives its host a parameter: the hash of
// the parameter's id, its top bit cleared.
Steinberg::Vst::ParamID wrapperId (const juce::AudioProcessorParameterWithID& parameter)
{
    return (Steinberg::Vst::ParamID) parameter.getParameterID().hashCode() & 0x7fffffffu;
}

constexpr int padX = kNumParams; // the MIDI target of the pad's X axis
constexpr int action = vesk::MidiMap::actionBase;
}

// Learned controllers (a row and the pad's X, which moves the pad's targets), a
// program change and every MIDI action: each is carried out, none reaches the
// host from the framework's thread, and once a window has made the host's thread
// the message thread, the host is told every value it missed, as it is now and
// without a gesture, once.
TEST_F (FrameworksOwnThread, NothingReachesTheHostFromThereAndTheWindowTellsItWhatItMissed)
{
    link (74, param::density);
    link (75, padX);
    for (int a = 0; a < vesk::MidiMap::numActions; ++a)
        link (20 + a, action + a); // RANDOM, NEXT PRESET, PREVIOUS PRESET, ESCARCHA, TIDE
    processor->rng.setSeed (42);

    const auto& raw = processor->raw;
    const float density = raw[param::density]->load();
    const float position = raw[param::position]->load();
    play (juce::MidiMessage::controllerEvent (1, 74, 100));
    play (juce::MidiMessage::controllerEvent (1, 75, 127));
    ASSERT_TRUE (await ([&] { return raw[param::density]->load() != density && raw[param::position]->load() != position; }))
        << "the controller or the pad did not move what it moves";

    const struct
    {
        const char* what;
        juce::MidiMessage message;
        std::function<bool()> done;
    } moves[] = {
        { "NEXT PRESET", juce::MidiMessage::controllerEvent (1, 21, 127), [&] { return processor->factory.load() == 1; } },
        { "program change", juce::MidiMessage::programChange (1, 5), [&] { return processor->factory.load() == 5; } },
        { "PREVIOUS PRESET", juce::MidiMessage::controllerEvent (1, 22, 127), [&] { return processor->factory.load() == 4; } },
        { "ESCARCHA", juce::MidiMessage::controllerEvent (1, 23, 127), [&] { return raw[param::freeze]->load() > 0.5f; } },
        { "TIDE", juce::MidiMessage::controllerEvent (1, 24, 127), [&] { return raw[param::ondrelTide]->load() > 0.5f; } },
        { "RANDOM", juce::MidiMessage::controllerEvent (1, 20, 127), [&] { return lastStep().startsWith ("RANDOM"); } },
    };

    std::vector<float> beforeLastMove;
    for (const auto& move : moves)
    {
        SCOPED_TRACE (move.what);
        beforeLastMove = values();
        play (move.message);
        ASSERT_TRUE (await (move.done)) << "not carried out";
        settle();
    }

    EXPECT_TRUE (wrapper.heard().empty()) << "a change reached the host from the framework's thread";
    EXPECT_EQ (wrapper.gesturesHeard(), 0);

    windowOpens();
    processor->timerCallback();

    const auto now = values();
    const auto told = wrapper.heard();
    for (size_t index = 0; index < now.size(); ++index)
    {
        SCOPED_TRACE (processor->getParameters()[(int) index]->getName (64).toStdString());
        if (now[index] != before[index])
        {
            ASSERT_EQ (told.count ((int) index), 1u) << "not told";
        }
        if (told.count ((int) index) == 1)
        {
            EXPECT_EQ (told.at ((int) index), now[index]);
        }
    }
    EXPECT_EQ (wrapper.gesturesHeard(), 0);

    wrapper.clear();
    processor->timerCallback();
    EXPECT_TRUE (wrapper.heard().empty()) << "told twice";

    // The side thread's moves are the plug-in's own steps, as the message
    // thread's are: one undo takes the roll back, its values and all.
    ASSERT_EQ (lastStep(), "RANDOM  THREAD DROPS");
    ASSERT_TRUE (processor->undoManager.undo());
    const auto undone = values();
    for (size_t index = 0; index < undone.size(); ++index)
        EXPECT_NEAR (undone[index], beforeLastMove[index], 1.0e-6f) << processor->getParameters()[(int) index]->getName (64);
}

// A host that saves asks for the state from its own thread: what it missed reaches
// it then through its own handler, from that thread, without a gesture; what it
// was told is not told again.
TEST_F (FrameworksOwnThread, TheHostAskingForTheStateIsToldWhatItMissedThroughItsHandler)
{
    HostHandler host;
    auto* extensions = dynamic_cast<juce::VST3ClientExtensions*> (processor.get());
    ASSERT_NE (extensions, nullptr) << "the wrapper hands its host's handler only to a processor with the extensions";
    extensions->setIComponentHandler (&host);
    link (74, param::density);
    link (20, action + 1); // NEXT PRESET

    play (juce::MidiMessage::controllerEvent (1, 74, 100));
    play (juce::MidiMessage::controllerEvent (1, 20, 127));
    ASSERT_TRUE (await ([&] { return processor->factory.load() == 1; })) << "NEXT PRESET was not carried out";
    settle();
    EXPECT_TRUE (host.edits.empty()) << "the host was called before it asked";

    juce::MemoryBlock state;
    processor->getStateInformation (state);

    const auto now = values();
    int changed = 0;
    for (size_t index = 0; index < now.size(); ++index)
    {
        const auto& parameter = *dynamic_cast<juce::RangedAudioParameter*> (processor->getParameters()[(int) index]);
        SCOPED_TRACE (parameter.getName (64).toStdString());
        const auto told = host.edits.find (wrapperId (parameter));
        if (now[index] != before[index])
        {
            ++changed;
            ASSERT_NE (told, host.edits.end()) << "not told";
        }
        if (told != host.edits.end())
        {
            EXPECT_FLOAT_EQ ((float) told->second, now[index]);
        }
    }
    EXPECT_GT (changed, 1);
    EXPECT_FALSE (host.elsewhere);
    EXPECT_EQ (host.gestures, 0);
    EXPECT_TRUE (wrapper.heard().empty());

    host.edits.clear();
    processor->getStateInformation (state);
    EXPECT_TRUE (host.edits.empty()) << "told twice";
    extensions->setIComponentHandler (nullptr);
}

// A learned RANDOM pressed (controller 20 on channel 1), and the timer's MIDI work.
void pressRandom (VeskTolvaneProcessor& processor)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 127), 0);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    processor.processBlock (buffer, midi);
    processor.runMidi();
}

// RANDOM by MIDI with no window rolls what the random dock would roll: the amount
// and the parts the editor stored for it, or a new dock's (60 %, THREAD and
// DROPS), in the dock's order, as one undo step; with nothing ticked, nothing.
TEST (MidiRandom, WithoutAWindowRollsWhatTheRandomDockWouldRoll)
{
    const struct
    {
        const char* stored; // the dock's state in the editor's settings file, or none
        float amount;
        juce::StringArray parts;
    } cases[] = {
        { nullptr, 0.6f, { "THREAD", "DROPS" } },
        { "35|ECHO COLOR SHORES", 0.35f, { "COLOR", "ECHO" } },
        { "80|", 0.8f, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored != nullptr ? c.stored : "no settings");
        editorSettingsFile().deleteFile();
        if (c.stored != nullptr)
        {
            juce::PropertiesFile settings (editorSettingsFile(), editorSettingsOptions());
            settings.setValue ("random", c.stored);
            ASSERT_TRUE (settings.save());
        }

        VeskTolvaneProcessor processor;
        processor.prepareToPlay (48000.0, 64);
        processor.midiMap->links[(size_t) vesk::MidiMap::slotOf (1, 20)] = vesk::MidiMap::actionBase + 1;
        processor.rng.setSeed (7);

        auto expected = processor.currentValues();
        juce::Random same (7);
        rollRandom (expected, c.parts, c.amount, same);
        const auto start = processor.currentValues();

        pressRandom (processor);

        const auto rolled = processor.currentValues();
        for (size_t row = 0; row < rolled.size(); ++row)
            EXPECT_NEAR (rolled[row], expected[row], 1.0e-3f * std::max (1.0f, std::abs (expected[row]))) << getParamSpec ((int) row).name;

        if (c.parts.isEmpty())
        {
            EXPECT_EQ (rolled, start);
            EXPECT_FALSE (processor.undoManager.canUndo());
            continue;
        }
        EXPECT_NE (rolled, start);
        EXPECT_EQ (stepLabel (processor.undoManager.getUndoDescription()), "RANDOM  " + c.parts.joinIntoString (" "));
        ASSERT_TRUE (processor.original.has_value());
        EXPECT_EQ (*processor.original, start);
        EXPECT_FALSE (processor.atOriginal);
    }
    editorSettingsFile().deleteFile();
}

// With a window open, its dock rolls with what it shows (and says so): the
// processor only asks it.
TEST (MidiRandom, WithAWindowIsLeftToItsDock)
{
    const auto made = VeskTolvaneProcessor::makeEditor;
    VeskTolvaneProcessor::makeEditor = [] (VeskTolvaneProcessor& p) -> juce::AudioProcessorEditor* { return new juce::GenericAudioProcessorEditor (p); };
    {
        VeskTolvaneProcessor processor;
        processor.prepareToPlay (48000.0, 64);
        processor.midiMap->links[(size_t) vesk::MidiMap::slotOf (1, 20)] = vesk::MidiMap::actionBase + 1;
        const std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
        ASSERT_NE (window, nullptr);
        const auto start = processor.currentValues();

        pressRandom (processor);

        EXPECT_TRUE (processor.randomRequested);
        EXPECT_EQ (processor.currentValues(), start);
    }
    VeskTolvaneProcessor::makeEditor = made;
}
} // namespace host_thread_test
}
