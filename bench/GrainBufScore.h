// The reference granular load as a score for SuperCollider's server in non-real-time mode: one synth of two
// GrainBuf units, one per channel of a stereo sound, cubic interpolation, a grain every 1/96 s lasting 2 s at speed
// 1.5 from a random place in the sound, so that 192 stereo grains sound at once. The synth definition and the
// commands are written here byte by byte (the server reads both; the language that usually writes them is not
// needed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vesk::bench
{
struct GrainBufLoad
{
    std::string soundPath;       // a stereo sound file the server reads into two one-channel buffers
    double seconds = 1.0;        // the score's length: where the server stops rendering
    double grainsPerSecond = 96.0;
    double grainSeconds = 2.0;
    double speed = 1.5;
};

// The bytes of the server's command file for the load: synth definition, buffers, the synth, and the end.
std::vector<std::uint8_t> grainBufScore (const GrainBufLoad& load);
}
