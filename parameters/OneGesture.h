// A parameter set to a plain value as a gesture of its own, so that a host
// records one touch and the parameter state one change.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vesk::tolvane
{
inline void setAsOneGesture (juce::RangedAudioParameter& parameter, float plainValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    parameter.endChangeGesture();
}
}
