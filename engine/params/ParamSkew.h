// The one mapping between a row's values and positions 0..1 of its control, its
// host parameter and the random nudge: a power curve that puts the row's centre
// at the middle when the centre lies strictly inside the range.
#pragma once

#include "engine/params/ParamTable.h"

namespace vesk::tolvane
{
// The row's exponent k (single precision), or 1 for a linear row.
float skewExponent (const ParamSpec& spec) noexcept;

// Position 0..1 of a value; the value is clamped to the row's range first and a
// NaN counts as the minimum.
float valueToPosition (const ParamSpec& spec, float value) noexcept;

// Value of a position; the position is clamped to 0..1 first and a NaN counts as 0.
float positionToValue (const ParamSpec& spec, float position) noexcept;
}
