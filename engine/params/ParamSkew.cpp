/*
 * Derives the power-curve exponent from a row's range and centre, then raises a proportion of the
 * range to it in one direction and to its reciprocal in the other, so the two conversions undo
 * each other.
 */
#include "engine/params/ParamSkew.h"

#include <algorithm>
#include <cmath>

namespace vesk::tolvane
{
float skewExponent (const ParamSpec& spec) noexcept
{
    if (! (spec.minValue < spec.centre && spec.centre < spec.maxValue))
        return 1.0f;

    // Solves p^k = 0.5 for the centre's proportion p; TEMPO (40..240, centre 110) has p = 0.35 and
    // k about 0.66.
    return std::log (0.5f) / std::log ((spec.centre - spec.minValue) / (spec.maxValue - spec.minValue));
}

float valueToPosition (const ParamSpec& spec, float value) noexcept
{
    if (! (spec.maxValue > spec.minValue))
        return 0.0f;

    const float clamped = std::isnan (value) ? spec.minValue : std::clamp (value, spec.minValue, spec.maxValue);
    const float proportion = (clamped - spec.minValue) / (spec.maxValue - spec.minValue);
    const float k = skewExponent (spec);
    return k == 1.0f ? proportion : std::pow (proportion, k);
}

float positionToValue (const ParamSpec& spec, float position) noexcept
{
    float proportion = std::isnan (position) ? 0.0f : std::clamp (position, 0.0f, 1.0f);
    const float k = skewExponent (spec);

    // Zero skips the logarithm and stays exactly the minimum.
    if (k != 1.0f && proportion > 0.0f)
        proportion = std::exp (std::log (proportion) / k);

    return spec.minValue + (spec.maxValue - spec.minValue) * proportion;
}
}
