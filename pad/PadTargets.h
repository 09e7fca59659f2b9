// What the processor's pad may move: the table rows a hand can sweep (continuous
// and integer rows, without the mix lock, the shore crossing, the tempo and the
// LFO rows other than the three depths), their group names, and the setup the
// processor hands the pad engine.
#pragma once

#include "engine/params/ParamIndex.h"
#include "pad/PadEngine.h"
#include "parameters/MoveHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

namespace vesk::pad
{
// The target rows in table order (37 of them).
std::vector<int> padTargetRows();

// The group a table row is listed under in the target menu; empty for rows
// outside the named groups.
juce::String groupNameOfRow (int row);

// The processor's setup: the target rows' parameter objects, their groups, the
// factory templates, the user template file, RANDOM allowed, the prefix "pad"
// and the processor's history.
Engine::Setup makePadSetup (const std::array<juce::RangedAudioParameter*, tolvane::kNumParams>& rowParams,
                            const juce::File& userTemplateFile, tolvane::MoveHistory& history);
}
