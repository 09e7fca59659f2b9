// What the audio block tells the engine about the host's tempo and position for one piece.
#pragma once

namespace vesk::tolvane
{
struct Transport
{
    bool hasPosition = false;  // running inside a host, so ppqPosition is the host's position
    bool playing = false;      // the host reports that it plays
    double bpm = 120.0;        // the engine uses 120 whenever this is not above 1
    double ppqPosition = 0.0;  // quarter notes at the first sample of the piece
    int beatsPerBar = 4;       // the engine does not depend on it
};
}
