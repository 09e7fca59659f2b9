// The tests' narrow view of the engine's own state, for what its public face does not show: which sounds the
// audio side holds, the live ring, the drops and their mix before the effects, the recorder's source, and the
// effects whose state a test sets up or reads. The benchmarks read the drops through it too.
#pragma once

#include "engine/Engine.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace vesk::tolvane
{
struct EngineProbe
{
    // The sound the audio side renders from in a thread slot: the slots taken over at the last hand-over.
    static const std::shared_ptr<const Sample>& audioThread (const Engine& engine, int slot)
    {
        return engine.audioThreads[(size_t) slot];
    }

    // The audition sounds the audio side holds: the one playing or fading in, and the one fading out.
    static const std::shared_ptr<const Sample>& auditionPlaying (const Engine& engine) { return engine.auditionPlaying; }
    static const std::shared_ptr<const Sample>& auditionFading (const Engine& engine) { return engine.auditionFading; }

    // The take records the input (true) or what the map plays (false).
    static bool recordsInput (const Engine& engine) { return engine.fromInput; }

    static const std::vector<float>& liveLeft (const Engine& engine) { return engine.liveLeft; }
    static const std::vector<float>& liveRight (const Engine& engine) { return engine.liveRight; }
    static int liveLength (const Engine& engine) { return engine.liveLength; }
    static int liveWrite (const Engine& engine) { return engine.liveWrite; }

    // The free stream's level, which its drops' envelopes follow.
    static float freeLevel (const Engine& engine) { return engine.freeLevel; }

    // The drops' mix of the last chunk after COLOR, ECHO and SPACE: what the MIXER takes.
    static const std::vector<float>& mixLeft (const Engine& engine) { return engine.mixLeft; }
    static const std::vector<float>& mixRight (const Engine& engine) { return engine.mixRight; }

    // The sizes of the eight working buffers of a chunk.
    static std::array<std::size_t, 8> workingSizes (const Engine& engine)
    {
        return { engine.mixLeft.size(), engine.mixRight.size(), engine.echoWetLeft.size(), engine.echoWetRight.size(),
                 engine.inputLeft.size(), engine.inputRight.size(), engine.spaceInLeft.size(),
                 engine.spaceInRight.size() };
    }

    // The drops: how many sound and have started, the pool itself, and the kernel that adds them.
    static DropRenderer& drops (Engine& engine) { return engine.drops; }
    static const DropRenderer& drops (const Engine& engine) { return engine.drops; }

    static Echo& echo (Engine& engine) { return engine.echo; }
    static SpaceReverb& space (Engine& engine) { return engine.space; }
};
}
