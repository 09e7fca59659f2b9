/*
 * Sends raw MIDI bytes through playKeysEvent into an Engine, then reads back the voices, the pedal
 * flag and the bend. The fixture builds the messages, and each test starts with its own engine,
 * which is why voice indices and ages can be written as plain numbers. No audio is rendered, so a
 * voice stays in the stage its last event or the test gave it.
 */
#include "processor/KeysMidi.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
namespace keys_midi_test
{
using namespace vesk::tolvane;

namespace
{
struct KeysMidi : ::testing::Test
{
    void send (const juce::MidiMessage& message) { playKeysEvent (*engine, message.getRawData(), message.getRawDataSize()); }
    void on (int note, int velocity = 100) { send (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity)); }
    void off (int note) { send (juce::MidiMessage::noteOff (1, note)); }
    void cc (int number, int value) { send (juce::MidiMessage::controllerEvent (1, number, value)); }

    // Index of the first voice sounding the note, or -1. A releasing voice counts; an idle one
    // does not, whatever note it still carries.
    int voiceOf (int note) const
    {
        for (size_t i = 0; i < engine->voices.size(); ++i)
            if (engine->voices[i].note == note && engine->voices[i].state != Stream::idle)
                return (int) i;
        return -1;
    }

    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
};
}

TEST_F (KeysMidi, VelocityIsScaledIntoAudibleRange)
{
    // 1/127 is about 0.008, so the 0.05 here is a floor; 64 comes out as plain 64/127, so the
    // floor does not shift the values above it.
    on (60, 1);
    EXPECT_FLOAT_EQ (engine->voices[0].velocity, 0.05f);
    on (61, 127);
    EXPECT_FLOAT_EQ (engine->voices[1].velocity, 1.0f);
    on (62, 64);
    EXPECT_FLOAT_EQ (engine->voices[2].velocity, 64.0f / 127.0f);
}

TEST_F (KeysMidi, NoteOnStartsAVoiceAndStampsItsAge)
{
    // Leftovers of an earlier sound: the strike must clear the countdown and the burst but keep
    // the level.
    engine->voices[0].countdown = 99.0;
    engine->voices[0].burst = 3;
    engine->voices[0].level = 0.4f;
    on (60);

    const auto& voice = engine->voices[0];
    EXPECT_EQ (voice.note, 60);
    EXPECT_TRUE (voice.held);
    EXPECT_FALSE (voice.sustained);
    EXPECT_EQ (voice.state, Stream::attack);
    EXPECT_EQ (voice.countdown, 0.0);
    EXPECT_EQ (voice.burst, 0);
    EXPECT_FLOAT_EQ (voice.level, 0.4f); // rises from where it was
    EXPECT_EQ (voice.age, 1);
    EXPECT_EQ (engine->voiceCounter, 1);
}

TEST_F (KeysMidi, VoicesGoToTheSameNoteThenAnIdleVoiceThenTheOldest)
{
    // Fills voices 0 to 7 in order, with ages 1 to 8.
    for (int i = 0; i < 8; ++i)
        on (60 + i);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (voiceOf (60 + i), i);

    on (63);                     // struck again while sounding: the same voice
    EXPECT_EQ (voiceOf (63), 3);
    EXPECT_EQ (engine->voices[3].age, 9);

    engine->voices[3].state = Stream::release;
    on (63);                     // still releasing counts as sounding
    EXPECT_EQ (voiceOf (63), 3);

    // Voice 3 now has age 10, so voice 0 (age 1) goes first, then voice 1 (age 2).
    on (80);                     // all busy: the one struck longest ago
    EXPECT_EQ (voiceOf (80), 0);
    on (81);
    EXPECT_EQ (voiceOf (81), 1);

    // Voice 2 (age 3) is now the oldest, so landing on 6 shows that idle comes before age.
    engine->voices[6].state = Stream::idle;
    on (90);                     // an idle voice before stealing
    EXPECT_EQ (voiceOf (90), 6);
}

TEST_F (KeysMidi, OldestVoiceTieGoesToTheLowestIndex)
{
    // No voice is idle or has note 70, which leaves only the equal ages to decide.
    for (auto& voice : engine->voices)
    {
        voice.state = Stream::sustain;
        voice.note = 1;
        voice.age = 5;
    }
    EXPECT_EQ (pickKeysVoice (*engine, 70), 0);
}

TEST_F (KeysMidi, NoteOffReleasesOrWaitsForThePedal)
{
    on (60);
    off (60);
    EXPECT_FALSE (engine->voices[0].held);
    EXPECT_EQ (engine->voices[0].state, Stream::release);

    // Voice 0 is still releasing, so this note lands on another voice and is looked up by number.
    on (62);
    send (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 0)); // velocity 0 is a note-off
    EXPECT_EQ (engine->voices[voiceOf (62)].state, Stream::release);
}

TEST_F (KeysMidi, PedalHoldsAt64AndReleasesAt63)
{
    on (60);
    cc (64, 64);
    EXPECT_TRUE (engine->sustain);
    off (60);
    EXPECT_FALSE (engine->voices[0].held);
    EXPECT_TRUE (engine->voices[0].sustained);
    EXPECT_EQ (engine->voices[0].state, Stream::attack);

    cc (64, 63);
    EXPECT_FALSE (engine->sustain);
    EXPECT_FALSE (engine->voices[0].sustained);
    EXPECT_EQ (engine->voices[0].state, Stream::release);
}

TEST_F (KeysMidi, AllOffControllersReleaseEverythingAndLiftThePedal)
{
    for (const int controller : { 120, 123 })
    {
        // One key held and one kept only by the pedal: both must be let go.
        engine = std::make_unique<Engine>();
        on (60);
        on (61);
        cc (64, 127);
        off (61);
        cc (controller, 0);

        EXPECT_FALSE (engine->sustain) << controller;
        for (size_t i = 0; i < 2; ++i)
        {
            EXPECT_FALSE (engine->voices[i].held) << controller;
            EXPECT_FALSE (engine->voices[i].sustained) << controller;
            EXPECT_EQ (engine->voices[i].state, Stream::release) << controller;
        }
        // A voice that never sounded must not be pushed into release.
        EXPECT_EQ (engine->voices[2].state, Stream::idle) << controller;
    }
}

TEST_F (KeysMidi, PitchBendSpansTwoSemitones)
{
    // The 14-bit centre is 8192, so the top gives 8191 / 8192 * 2 = 1.99976, just short of two
    // semitones.
    const struct { int value; float semitones; } cases[] { { 0x2000, 0.0f }, { 0x3FFF, 1.99976f }, { 0, -2.0f } };

    for (const auto& c : cases)
    {
        send (juce::MidiMessage::pitchWheel (1, c.value));
        EXPECT_NEAR (engine->bend, c.semitones, 1.0e-5f) << c.value;
    }
}
} // namespace keys_midi_test
}
