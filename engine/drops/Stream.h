// A stream of drops: one of the eight KEYS voices or the free-running stream.
#pragma once

#include <cstdint>

namespace vesk::tolvane
{
struct Stream
{
    enum State : int
    {
        idle = 0,
        attack = 1,
        sustain = 2,
        release = 3
    };

    int note = -1;            // MIDI note of a KEYS voice, -1 none
    float velocity = 1.0f;    // 0.05..1
    bool held = false;        // the key is down
    bool sustained = false;   // the key went up while the pedal was down
    int state = idle;
    float level = 0.0f;       // the KEYS envelope, 0..1
    double countdown = 0.0;   // samples until the next drop
    int burst = 0;            // drops still to come in this grid burst
    double interval = 1.0;    // samples between the drops of a burst
    std::int64_t age = 0;     // voice counter at the last note-on

    bool startsDrops() const noexcept { return state == attack || state == sustain; }
};
}
