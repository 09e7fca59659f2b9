// The one shape of the effect units (COLOR, ECHO, SPACE): prepared with the rate and the largest block, run on
// a stereo block with one plain struct of settings, reset to the prepared state.
#pragma once

#include <concepts>

namespace vesk::tolvane
{
// The two channels of one block as a unit takes them. A unit reads the inputs and writes the outputs: COLOR
// replaces them with its own signal (in place when both pairs are the same buffers), ECHO and SPACE add their
// wet signal to what the outputs already hold and leave the inputs as they are.
struct StereoBlock
{
    const float* inLeft = nullptr;
    const float* inRight = nullptr;
    float* outLeft = nullptr;
    float* outRight = nullptr;
    int numSamples = 0;

    static StereoBlock inPlace (float* left, float* right, int numSamples) noexcept
    {
        return { left, right, left, right, numSamples };
    }
};

// prepare allocates and runs on the message thread; process and reset run on the audio thread.
template <typename Unit>
concept EffectUnit = requires (Unit unit, const typename Unit::Settings& settings, const StereoBlock& block) {
    unit.prepare (48000.0, 256);
    { unit.reset() } noexcept;
    { unit.process (settings, block) } noexcept;
};
}
