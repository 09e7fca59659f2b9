/*
 * Turns raw MIDI bytes into changes of the engine's voices, its pedal flag and its bend.
 * playKeysEvent() sorts the events; a note-on claims a voice through pickKeysVoice(), and a
 * note-off either releases it or, with the pedal down, marks it `sustained` until the pedal lifts.
 * The functions only set states, which the engine then acts on.
 */
#include "processor/KeysMidi.h"

#include <algorithm>

namespace vesk::tolvane
{
namespace
{
constexpr int sustainPedal = 64;
constexpr int allSoundOff = 120;
constexpr int allNotesOff = 123;
constexpr int pedalDownFrom = 64;
constexpr float bendRangeSemitones = 2.0f;

void noteOn (Engine& engine, int note, int velocityByte) noexcept
{
    auto& voice = engine.voices[(size_t) pickKeysVoice (engine, note)];
    voice.note = note;
    voice.velocity = keysVelocity (velocityByte);
    voice.held = true;
    voice.sustained = false;
    voice.state = Stream::attack;
    voice.countdown = 0.0;
    voice.burst = 0;
    // The rising count orders voices by when they were struck, and pickKeysVoice() steals the
    // lowest.
    voice.age = ++engine.voiceCounter;
}

void noteOff (Engine& engine, int note) noexcept
{
    for (auto& voice : engine.voices)
    {
        // A voice already let go but sustained by the pedal is passed over here.
        if (voice.note != note || ! voice.held)
            continue;

        voice.held = false;

        if (engine.sustain)
            voice.sustained = true;
        else
            voice.state = Stream::release;
    }
}

void releaseAll (Engine& engine) noexcept
{
    for (auto& voice : engine.voices)
    {
        voice.held = false;
        voice.sustained = false;

        // Idle voices must not enter release, or they would no longer count as free.
        if (voice.state != Stream::idle)
            voice.state = Stream::release;
    }

    engine.sustain = false;
}

void pedal (Engine& engine, int value) noexcept
{
    if (value >= pedalDownFrom)
    {
        engine.sustain = true;
        return;
    }

    engine.sustain = false;

    for (auto& voice : engine.voices)
    {
        if (voice.sustained)
        {
            voice.sustained = false;
            voice.state = Stream::release;
        }
    }
}
}

float keysVelocity (int velocityByte) noexcept
{
    // Byte 1 would give 0.008 and is raised to 0.05; 127 gives 1.
    return std::clamp ((float) velocityByte / 127.0f, 0.05f, 1.0f);
}

int pickKeysVoice (const Engine& engine, int note) noexcept
{
    const auto& voices = engine.voices;

    for (size_t i = 0; i < voices.size(); ++i)
        if (voices[i].note == note && voices[i].state != Stream::idle)
            return (int) i;

    for (size_t i = 0; i < voices.size(); ++i)
        if (voices[i].state == Stream::idle)
            return (int) i;

    size_t oldest = 0;

    for (size_t i = 1; i < voices.size(); ++i)
        if (voices[i].age < voices[oldest].age)
            oldest = i;

    return (int) oldest;
}

void playKeysEvent (Engine& engine, const juce::uint8* data, int numBytes) noexcept
{
    if (data == nullptr || numBytes < 3)
        return;

    // The channel bits are dropped, so all channels play the same voices.
    const int kind = data[0] & 0xF0;
    const int first = data[1] & 0x7F;
    const int second = data[2] & 0x7F;

    switch (kind)
    {
        case 0x90:
            // A note-on with velocity 0 is MIDI's other form of note-off.
            if (second > 0)
                noteOn (engine, first, second);
            else
                noteOff (engine, first);
            break;

        case 0x80:
            noteOff (engine, first);
            break;

        case 0xB0:
            if (first == allNotesOff || first == allSoundOff)
                releaseAll (engine);
            else if (first == sustainPedal)
                pedal (engine, second);
            break;

        case 0xE0:
            // The 14-bit value is centred on 8192: bytes 0 and 64 give 0 semitones, 0 and 0 give
            // -2.
            engine.bend = (float) ((second * 128 + first) - 8192) / 8192.0f * bendRangeSemitones;
            break;

        default:
            break;
    }
}
}
