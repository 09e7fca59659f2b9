// The built-in sound that fills thread slot 0, so the instrument plays the
// moment it starts without any file.
#pragma once

#include "engine/sounds/Sample.h"

#include <memory>

namespace vesk::tolvane
{
// Synthesises the factory thread: eight seconds of stereo at 48 kHz, the same
// to the bit on every call. The caller's sample rate does not change it (the
// engine resamples threads as it plays them). An empty `path` marks it as the
// factory sound in a saved state.
std::shared_ptr<const Sample> makeFactoryThread (double sampleRate);
}
