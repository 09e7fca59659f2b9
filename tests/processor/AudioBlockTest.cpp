/*
 * Runs the plug-in's processBlock on short blocks and checks what it leaves behind: sounding
 * voices, LFO outputs, the published parameter values and the cleared MIDI buffer. A fake play
 * head supplies tempo, beat and transport, and the fixture prepares one processor at 48 kHz for
 * blocks of 512. Tests that need another wrapper type, sample rate or a clean start build a
 * processor of their own and pass it to `run`. Expected LFO values are worked out with the
 * engine's own lfoValue, from the beat at which the last 64-sample piece of a block begins.
 */
#include "processor/VeskTolvaneProcessor.h"

#include "engine/params/LfoShapes.h"
#include "engine/params/ParamTable.h"
#include "engine/sounds/FactoryThread.h"
#include "tests/processor/ProcessorProbe.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace
{
namespace audio_block_test
{
using namespace vesk::tolvane;

namespace
{
struct FakeHead : juce::AudioPlayHead
{
    // Hands out whatever `info` holds at that moment, so a test can move the host between two
    // blocks by assigning to it.
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    PositionInfo info;
};

FakeHead::PositionInfo hostAt (std::optional<double> bpm, std::optional<double> ppq, bool playing)
{
    FakeHead::PositionInfo info;
    // An empty optional leaves the field unset, which the processor sees as a host that gives no
    // tempo or beat. That is not the same as giving 0.
    if (bpm)
        info.setBpm (*bpm);
    if (ppq)
        info.setPpqPosition (*ppq);
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
    info.setIsPlaying (playing);
    return info;
}

void set (VeskTolvaneProcessor& processor, int row, float value)
{
    auto* parameter = processor.params[(size_t) row];
    // `value` is in the parameter's own units and is normalised here, because the host interface
    // takes 0 to 1.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Builds a processor as the given plug-in wrapper would.
std::unique_ptr<VeskTolvaneProcessor> makeProcessor (juce::AudioProcessor::WrapperType type)
{
    // JUCE reads this setting while the processor is being constructed. It is set back afterwards
    // so that processors created later do not inherit the type.
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    auto processor = std::make_unique<VeskTolvaneProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

// Member initialisers run before the constructor body, so the processor exists when the play head
// is attached. `head` is declared before it and therefore outlives it.
struct AudioBlock : ::testing::Test
{
    AudioBlock()
    {
        processor->setPlayHead (&head);
        processor->prepareToPlay (48000.0, 512);
    }

    ~AudioBlock() override { processor->setPlayHead (nullptr); }

    void run (int numSamples, juce::MidiBuffer& midi, VeskTolvaneProcessor* target = nullptr)
    {
        // Keeps the allocated memory when the size shrinks and does not clear what it holds, so
        // the next line has to. Without it, the output of the last block would come back as input.
        buffer.setSize (2, numSamples, false, false, true);
        buffer.clear();
        (target != nullptr ? *target : *processor).processBlock (buffer, midi);
    }

    void run (int numSamples = 512)
    {
        juce::MidiBuffer none;
        run (numSamples, none);
    }

    int soundingNotes() const
    {
        int n = 0;
        // Counts each voice that is not idle, so one still fading out after its note-off is
        // included.
        for (const auto& voice : processor->engine.voices)
            n += voice.state != Stream::idle ? 1 : 0;
        return n;
    }

    FakeHead head;
    std::unique_ptr<VeskTolvaneProcessor> processor = makeProcessor (juce::AudioProcessor::wrapperType_Undefined);
    juce::AudioBuffer<float> buffer;
};

// The beat the block's last piece of 512 samples reads, starting from `start`.
double beatOfLastPiece (double start, double bpm)
{
    // A block of 512 holds 8 pieces of 64, and the last begins after 7 of them, 448 samples in. At
    // 120 BPM that is about 0.0187 beats past `start`. The steps are added one at a time, because
    // a single multiplication could round differently.
    double beat = start;
    for (int piece = 0; piece < 7; ++piece)
        beat += 64 * bpm / 60.0 / 48000.0;
    return beat;
}
}

TEST_F (AudioBlock, PublishesHeardValuesAndTimeAndEmptiesTheMidi)
{
    set (*processor, param::size, 600.0f);
    juce::MidiBuffer midi;
    // These events are there to be removed: the processor consumes its input and must not pass it
    // on as MIDI output.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 20);

    run (512, midi);

    EXPECT_TRUE (midi.isEmpty());
    EXPECT_NEAR (processor->heardValues[param::size].load(), 600.0f, 0.01f);
    EXPECT_GT (processor->lastBlockMs.load(), 0u);

    // Zeroed so that the check after the empty block cannot succeed on the time left by the first
    // one.
    processor->lastBlockMs = 0;
    set (*processor, param::size, 900.0f);
    midi.addEvent (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100), 0);
    // A block of no samples still has to publish the new size, take a time and empty the MIDI.
    run (0, midi);

    EXPECT_TRUE (midi.isEmpty());
    EXPECT_NEAR (processor->heardValues[param::size].load(), 900.0f, 0.01f);
    EXPECT_GT (processor->lastBlockMs.load(), 0u);
}

TEST_F (AudioBlock, OnlyTheChosenChannelPlaysAndProgramChangesFollowTheSwitch)
{
    // Channel 3 is chosen, so of the two notes only 52 may sound. The program change is on the
    // right channel and is held back by the switch alone.
    processor->midiChannel = 3;
    processor->programChange = false;

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (4, 50, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (3, 52, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::programChange (3, 9), 0);
    run (64, midi);

    EXPECT_EQ (soundingNotes(), 1);
    EXPECT_EQ (processor->engine.voices[0].note, 52);
    // -1 means that no program is waiting.
    EXPECT_EQ (processor->midiMap->pendingProgram.load(), -1);

    processor->programChange = true;
    // The buffer was emptied by the first block, so it now holds this one event.
    midi.addEvent (juce::MidiMessage::programChange (3, 9), 0);
    run (64, midi);
    EXPECT_EQ (processor->midiMap->pendingProgram.load(), 9);
}

TEST_F (AudioBlock, ANoteIsPlayedFromTheStartOfThePieceItFallsIn)
{
    // Renders one block with a note at `at` on a fresh processor playing the factory thread.
    const auto render = [] (int at)
    {
        // A new processor for each position, so no voice or envelope from an earlier render
        // affects the comparison.
        auto p = makeProcessor (juce::AudioProcessor::wrapperType_Undefined);
        p->prepareToPlay (48000.0, 512);
        {
            // The lock guards the thread while it is replaced. The inner scope releases it before
            // processBlock runs.
            const juce::SpinLock::ScopedLockType lock (p->engine.threadLock);
            p->engine.threads[0] = makeFactoryThread (48000.0);
        }

        juce::AudioBuffer<float> audio (2, 512);
        audio.clear();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), at);
        p->processBlock (audio, midi);

        return std::make_pair (p->engine.voices[0].level, audio);
    };

    // Positions 64, 100 and 127 all fall in the second piece, samples 64 to 127. Position 63
    // belongs to the piece before and 128 to the one after, so the five cover both edges.
    const auto [levelAt64, audioAt64] = render (64);
    const auto [levelAt100, audioAt100] = render (100);
    const auto [levelAt127, audioAt127] = render (127);
    const auto [levelAt63, audioAt63] = render (63);
    const auto [levelAt128, audioAt128] = render (128);

    const auto same = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                if (a.getSample (ch, i) != b.getSample (ch, i))
                    return false;
        return true;
    };

    EXPECT_GT (levelAt100, 0.0f);
    EXPECT_EQ (levelAt100, levelAt64);
    EXPECT_EQ (levelAt100, levelAt127);
    // The envelope is still rising at the end of the block, so an earlier start means a higher
    // level: 512 samples for a note at 63, 448 for one at 100 and 384 for one at 128.
    EXPECT_GT (levelAt63, levelAt100);
    EXPECT_LT (levelAt128, levelAt100);
    EXPECT_TRUE (same (audioAt100, audioAt64));
    EXPECT_TRUE (same (audioAt100, audioAt127));
}

TEST_F (AudioBlock, LfosWithTheirSeedsMoveTheirTargets)
{
    head.info = hostAt (120.0, 3.7, true);
    set (*processor, param::lfo1On, 1.0f);                            // DRIFT, 4 BARS, POSITION, 0.25
    set (*processor, param::lfo1On + 2 * param::lfoStride, 1.0f);     // RANDOM, "1/8", PITCH, 0.15
    set (*processor, param::lfo1Target + 2 * param::lfoStride, 0.0f); // ... moved onto POSITION as well
    set (*processor, param::lfo1Depth + 2 * param::lfoStride, 0.8f);

    run();

    const double beat = beatOfLastPiece (3.7, 120.0);
    // The seeds are 1, 2 and 3 times 7919, one per LFO. The second value is expected as well
    // although LFO 2 is off, because all three outputs are computed as soon as one LFO is on.
    const float v1 = lfoValue (lfoShape::drift, beat / getLfoRateBeats (9, 4), 7919);
    const float v2 = lfoValue (lfoShape::triangle, beat / getLfoRateBeats (8, 4), 15838);
    const float v3 = lfoValue (lfoShape::random, beat / getLfoRateBeats (3, 4), 23757);

    EXPECT_FLOAT_EQ (processor->lfoValues[0].load(), v1);
    EXPECT_FLOAT_EQ (processor->lfoValues[1].load(), v2);
    EXPECT_FLOAT_EQ (processor->lfoValues[2].load(), v3);

    const auto* position = processor->params[param::position];
    // Each LFO adds its value times half its depth, in normalised units, and two on one target add
    // up. If both stood at 1, the sum would be 0.125 + 0.4 = 0.525. The clamp comes after the sum,
    // so opposite swings can cancel before the range limits them.
    const float offset = v1 * 0.5f * 0.25f + v3 * 0.5f * 0.8f;
    const float expected = position->convertFrom0to1 (std::clamp (position->convertTo0to1 (0.35f) + offset, 0.0f, 1.0f));
    EXPECT_NEAR (processor->heardValues[param::position].load(), expected, 1.0e-6f);
    // Guards against an offset that happens to be zero, with which the check above would prove
    // nothing.
    EXPECT_NE (processor->heardValues[param::position].load(), 0.35f);
    EXPECT_FLOAT_EQ (processor->heardValues[param::pitch].load(), 0.0f); // LFO 2 is off
    EXPECT_FLOAT_EQ (ProcessorProbe::values (*processor)[param::position], processor->heardValues[param::position].load());
}

TEST_F (AudioBlock, LfoOutputsKeepTheirLastValuesWhileAllAreOff)
{
    // One LFO has to run first, so that there are outputs to keep.
    head.info = hostAt (120.0, 2.0, true);
    set (*processor, param::lfo1On + param::lfoStride, 1.0f);
    run();
    const float last[] { processor->lfoValues[0].load(), processor->lfoValues[1].load(), processor->lfoValues[2].load() };

    set (*processor, param::lfo1On + param::lfoStride, 0.0f);
    // The beat jumps from 2.0 to 7.3, so outputs computed afresh would differ from the stored
    // ones.
    head.info = hostAt (120.0, 7.3, true);
    run();

    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ (processor->lfoValues[k].load(), last[k]) << k;
}

TEST_F (AudioBlock, PlayingWithoutABeatPositionStartsTheLfoBeatFromZeroEachBlock)
{
    // The transport runs but reports no beat. The processor does not count on from block to block
    // in that case, so all three blocks end on the same value.
    head.info = hostAt (120.0, std::nullopt, true);
    set (*processor, param::lfo1On, 1.0f);
    set (*processor, param::lfo1Rate, 0.0f);
    set (*processor, param::lfo1Wave, (float) lfoShape::saw);

    const float expected = lfoValue (lfoShape::saw, beatOfLastPiece (0.0, 120.0) / getLfoRateBeats (0, 4), 7919);

    for (int block = 0; block < 3; ++block)
    {
        run();
        EXPECT_FLOAT_EQ (processor->lfoValues[0].load(), expected) << block;
    }
}

TEST_F (AudioBlock, StandaloneLfosFollowTheEnginesClockAtTempo)
{
    auto standalone = makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
    // Blocks of 64 are a single piece, so the LFO reads the clock as it stands when the block
    // begins.
    standalone->prepareToPlay (48000.0, 64);
    set (*standalone, param::tempo, 200.0f);
    set (*standalone, param::lfo1On, 1.0f);
    set (*standalone, param::lfo1Rate, 0.0f);

    // Whatever a play head says, the standalone plays on its own clock at TEMPO.
    head.info = hostAt (90.0, 8.0, true);
    standalone->setPlayHead (&head);

    juce::MidiBuffer midi;
    run (64, midi, standalone.get());
    // Taken between the blocks: 64 samples at 200 BPM are about 0.0044 beats. The second block
    // computes its LFO from this value and only then moves the clock on.
    const double clock = standalone->engine.clock;
    EXPECT_NEAR (clock, 64.0 * 200.0 / 60.0 / 48000.0, 1.0e-4);

    run (64, midi, standalone.get());
    EXPECT_FLOAT_EQ (standalone->lfoValues[0].load(), lfoValue (lfoShape::drift, clock / getLfoRateBeats (0, 4), 7919));
    // The play head claims to be playing at 90 BPM. The pad engine must be told the opposite, a
    // stopped host, and the tempo of the TEMPO parameter.
    EXPECT_FALSE (standalone->padEngine->hostPlaying.load());
    EXPECT_NEAR (standalone->padEngine->hostBpm.load(), 200.0, 1.0e-3);
    standalone->setPlayHead (nullptr);
}

TEST_F (AudioBlock, PositionChangeResetsTheScanButNotOnTheFirstBlock)
{
    // Set by hand so that a reset to 0 can be seen. The first block has no earlier position to
    // compare with and must leave the offset alone.
    processor->engine.scanOffset = 0.3;
    run (64);
    EXPECT_DOUBLE_EQ (processor->engine.scanOffset, 0.3);

    // Only 0.000004 above the 0.35 it started from, which is too small to count as a move. Without
    // such a tolerance, rounding alone could restart the scan.
    set (*processor, param::position, 0.350004f);
    run (64);
    EXPECT_DOUBLE_EQ (processor->engine.scanOffset, 0.3);

    set (*processor, param::position, 0.5f);
    run (64);
    EXPECT_DOUBLE_EQ (processor->engine.scanOffset, 0.0);
}

TEST_F (AudioBlock, InputIsCleanedAndHeard)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> audio (3, 128);
    audio.clear();
    // Values that are not finite must be neither passed to the output nor taken for an input
    // signal.
    audio.setSample (0, 5, std::numeric_limits<float>::quiet_NaN());
    audio.setSample (1, 6, std::numeric_limits<float>::infinity());
    // Too quiet to count as input. Together with the -0.001 further down, this places the
    // threshold between 0.00005 and 0.001.
    audio.setSample (0, 7, 0.00005f);
    // The third channel lies beyond the stereo pair. Its full-scale signal must not set
    // `inputHeard` either.
    for (int i = 0; i < 128; ++i)
        audio.setSample (2, i, 1.0f);

    processor->processBlock (audio, midi);
    EXPECT_FALSE (processor->inputHeard.load());
    EXPECT_EQ (audio.getMagnitude (2, 0, 128), 0.0f); // not an input channel: cleared
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 128; ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (ch, i)));

    audio.clear();
    // Negative on purpose and in the other channel, so the test goes by magnitude and looks at
    // both channels.
    audio.setSample (1, 9, -0.001f);
    processor->processBlock (audio, midi);
    EXPECT_TRUE (processor->inputHeard.load());
}

TEST_F (AudioBlock, AHostWithoutASampleRateTimesTheBlockAtTheEnginesRate)
{
    head.info = hostAt (120.0, 1.0, true);
    auto silentRate = makeProcessor (juce::AudioProcessor::wrapperType_Undefined);
    silentRate->setPlayHead (&head);
    // A rate of 0 would make the beats per sample infinite if it were used as it is. The engine
    // falls back to 48000, the rate the fixture's processor was given, so the two can be compared
    // directly.
    silentRate->prepareToPlay (0.0, 512);

    for (auto* p : { processor.get(), silentRate.get() })
    {
        set (*p, param::lfo1On, 1.0f);
        set (*p, param::lfo1Rate, 0.0f);
        set (*p, param::lfo1Wave, (float) lfoShape::saw);
    }

    juce::MidiBuffer midi;
    run (512, midi, processor.get());
    run (512, midi, silentRate.get());
    silentRate->setPlayHead (nullptr);

    EXPECT_DOUBLE_EQ (silentRate->engine.sampleRate, 48000.0);
    EXPECT_TRUE (std::isfinite (silentRate->lfoValues[0].load()));
    // Equal results show that the block's timing uses the engine's rate and not the 0 the host
    // gave.
    EXPECT_EQ (silentRate->lfoValues[0].load(), processor->lfoValues[0].load());
    EXPECT_EQ (silentRate->heardValues[param::position].load(), processor->heardValues[param::position].load());
}

TEST_F (AudioBlock, ATempoOrPositionThatIsNoNumberCountsAsNone)
{
    const auto lfoAfterOneBlock = [this] (const FakeHead::PositionInfo& info)
    {
        // A new processor per call, so each starts from the same state and only the play head's
        // data can make a difference.
        auto p = makeProcessor (juce::AudioProcessor::wrapperType_Undefined);
        FakeHead fake;
        fake.info = info;
        p->setPlayHead (&fake);
        p->prepareToPlay (48000.0, 512);
        set (*p, param::lfo1On, 1.0f);
        set (*p, param::lfo1Rate, 0.0f);
        set (*p, param::lfo1Wave, (float) lfoShape::saw);
        juce::MidiBuffer midi;
        run (512, midi, p.get());
        // `fake` is declared after the processor and is destroyed first, so it is detached before
        // the lambda returns.
        p->setPlayHead (nullptr);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                EXPECT_TRUE (std::isfinite (buffer.getSample (ch, i)));
        return p->lfoValues[0].load();
    };

    const float none = lfoAfterOneBlock (hostAt (std::nullopt, std::nullopt, true));
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();

    // With neither tempo nor beat the processor runs at 120 BPM from beat 0.
    EXPECT_EQ (none, lfoValue (lfoShape::saw, beatOfLastPiece (0.0, 120.0) / getLfoRateBeats (0, 4), 7919));
    EXPECT_EQ (lfoAfterOneBlock (hostAt (nan, inf, true)), none);
    EXPECT_EQ (lfoAfterOneBlock (hostAt (inf, nan, true)), none);
    // The tempo is usable here and equals the fallback, so only the infinite position has to be
    // ignored for the result to match.
    EXPECT_EQ (lfoAfterOneBlock (hostAt (120.0, -inf, true)), none);
}

TEST_F (AudioBlock, WholeBlocksWithMidiAllocateNothing)
{
    head.info = hostAt (120.0, 0.0, true);
    // The notes below alternate between channels 1 and 2, so half of them take the path that
    // discards events.
    processor->midiChannel = 1;
    processor->programChange = false;
    set (*processor, param::lfo1On, 1.0f);
    set (*processor, param::lfo1On + param::lfoStride, 1.0f);
    {
        const juce::SpinLock::ScopedLockType lock (processor->engine.threadLock);
        processor->engine.threads[0] = makeFactoryThread (48000.0);
    }

    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    // Makes room up front, so that a full block of events does not need a larger buffer.
    midi.ensureSize (16384);

    for (int block = 0; block < 8; ++block)
    {
        audio.clear();
        // Odd blocks carry 300 pairs of notes, far more than the even ones, so both a sparse and a
        // crowded buffer are measured.
        const int events = block % 2 == 0 ? 2 : 300;
        for (int i = 0; i < events; ++i)
        {
            const int channel = 1 + i % 2;
            // The velocity stays within 1 to 127, because a note-on with velocity 0 counts as a
            // note-off in MIDI.
            midi.addEvent (juce::MidiMessage::noteOn (channel, 40 + i % 40, (juce::uint8) (1 + i % 127)), i % 512);
            midi.addEvent (juce::MidiMessage::noteOff (channel, 40 + (i + 7) % 40), (i * 3) % 512);
        }
        // Sustain pedal down, so note-offs after sample 30 meet held notes. Controller 123 at
        // sample 500 is "all notes off".
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 30);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 20), 31);
        midi.addEvent (juce::MidiMessage::pitchWheel (1, 9000), 40);
        midi.addEvent (juce::MidiMessage::programChange (1, 4), 50);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 123, 0), 500);

        std::size_t allocations = 0;
        {
            // Only processBlock runs while the counter exists. Filling the buffer and gtest's own
            // messages may allocate and stay outside this scope, which is why the count is copied
            // out before it closes.
            vesk::test::AllocationCounter counter;
            processor->processBlock (audio, midi);
            allocations = counter.count();
        }

        EXPECT_EQ (allocations, 0u) << "block " << block;
        EXPECT_TRUE (midi.isEmpty());
    }
}
} // namespace audio_block_test
}
