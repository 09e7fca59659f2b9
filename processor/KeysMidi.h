// Notes, the sustain pedal, the all-off controllers and pitch bend, as they reach
// the engine's eight KEYS voices from the audio block.
#pragma once

#include "engine/Engine.h"

namespace vesk::tolvane
{
// Velocity of a note-on's data byte, 0.05..1: the softest key still sounds.
float keysVelocity (int velocityByte) noexcept;

// The voice a note-on plays: the one still sounding or releasing that note, else the
// first idle one, else the one struck longest ago (the lowest index on a tie).
int pickKeysVoice (const Engine& engine, int note) noexcept;

// One MIDI event from the audio block. Anything that is no note, pedal, all-off or
// pitch bend is ignored here.
void playKeysEvent (Engine& engine, const juce::uint8* data, int numBytes) noexcept;
}
