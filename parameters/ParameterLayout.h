// The host's view of the sound: one parameter per table row, then the pad's four
// axes, and the texts the host shows for the continuous rows.
#pragma once

#include "engine/params/ParamTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vesk::tolvane
{
// Host parameters in layout order: rows 0..74, then padX, padY, padZ, padW.
inline constexpr int kNumHostParams = kNumParams + 4;

// The text of a continuous row's plain value, chosen by the row's unit. Never
// shortened: hosts that want less cut it themselves.
juce::String valueText (const ParamSpec& spec, float value);

// The host parameter of one table row: the framework's parameter class for the
// row's kind, behind a HostParameter that keeps what hosts give it in range. The
// continuous rows' text function keeps a reference to `spec`, which must outlive
// the parameter.
std::unique_ptr<juce::RangedAudioParameter> makeRowParameter (const ParamSpec& spec);

// The parameter layout of the processor's state. Reads only the parameter table,
// so it can run before any member of the processor exists.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
}
