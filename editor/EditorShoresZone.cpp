// KEEP in the ONDREL zone: the blend of shores heard right now becomes the
// knobs themselves, and the ferry rests at shore A again.
#include "editor/VeskTolvaneEditor.h"

#include "processor/VeskTolvaneProcessor.h"
#include "ui/HistoryPanel.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
namespace param = vesk::tolvane::param;
using vesk::ondrel::Ferry;
using vesk::tolvane::kNumParams;

using Normalised = std::array<double, kNumParams>;

// NaN counts as 0, as it does on the audio side.
double clamp01 (double v) noexcept
{
    // A NaN fails both comparisons and so lands on the last branch; std::clamp would hand it
    // through into the blend.
    return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0;
}

// The rows a route or a pad corner reaches: shore A and any empty slot are the
// live knobs, as the audio block has them.
std::array<Normalised, Ferry::numShores> shoresNormalised (const VeskTolvaneProcessor& processor,
                                                             const Normalised& live)
{
    std::array<Normalised, Ferry::numShores> result;

    for (size_t slot = 0; slot < result.size(); ++slot)
    {
        const auto& shore = processor.shores[slot];

        // Slot 0 takes the live knobs even when a shore is stored there, so the blends can use
        // shores[0] as the knobs' own values.
        if (slot == 0 || ! shore.has_value())
        {
            result[slot] = live;
            continue;
        }

        for (int row = 0; row < kNumParams; ++row)
            result[slot][(size_t) row] = processor.params[(size_t) row]->convertTo0to1 (shore->values[(size_t) row]);
    }

    return result;
}

void blendRoute (const VeskTolvaneProcessor& processor, const std::array<Normalised, Ferry::numShores>& shores,
                 float routeValue, Normalised& blend)
{
    // The route value picks how many legs the crossing has: r + 1 of them, from shores[0] to
    // shores[r + 1]. With r = 2 and p = 0.5, a is 1.5, so s = 1 and t = 0.5: halfway between
    // shores[1] and shores[2]. A value that isn't finite is caught before the cast, which would be
    // undefined for it.
    const int r = std::isfinite (routeValue) ? juce::jlimit (0, 6, (int) routeValue) : 0;
    const double p = clamp01 (processor.ferry.heardPosition.load (std::memory_order_relaxed));
    const double a = (double) (r + 1) * p;
    // The cap at r matters at the far end: with r = 2 and p = 1, a is 3, and s stays 2 with t = 1,
    // which gives shores[3] exactly. Uncapped, the read of s + 1 would go one shore too far.
    const int s = juce::jlimit (0, r, (int) std::floor (a));
    const double t = std::clamp (a - (double) s, 0.0, 1.0);

    const auto& from = shores[(size_t) s];
    const auto& to = shores[(size_t) s + 1];

    for (size_t row = 0; row < blend.size(); ++row)
    {
        switch (processor.ferry.kinds[row])
        {
            // Blended in 0..1 terms, so halfway means half the knob's travel, also where a
            // parameter's range is skewed.
            case Ferry::interpolate: blend[row] = from[row] + (to[row] - from[row]) * t; break;
            case Ferry::swap:        blend[row] = t < 0.5 ? from[row] : to[row]; break;
            default:                 blend[row] = shores[0][row]; break;
        }
    }
}

void blendPad (const VeskTolvaneProcessor& processor, const std::array<Normalised, Ferry::numShores>& shores,
               Normalised& blend)
{
    const double x = clamp01 (processor.ferry.heardPadX.load (std::memory_order_relaxed));
    const double y = clamp01 (processor.ferry.heardPadY.load (std::memory_order_relaxed));
    // The weights add up to 1, one for each corner from shores[0] at (0, 0) to shores[3] at (1,
    // 1). At x = 0.25, y = 0.5 they are 0.375, 0.125, 0.375, 0.125; corners 0 and 2 tie, and
    // switched rows stay with 0.
    const std::array<double, 4> weights { (1.0 - x) * (1.0 - y), x * (1.0 - y), (1.0 - x) * y, x * y };

    // A later corner wins a switched row only with a strictly larger weight.
    size_t heaviest = 0;
    for (size_t k = 1; k < weights.size(); ++k)
        if (weights[k] > weights[heaviest])
            heaviest = k;

    for (size_t row = 0; row < blend.size(); ++row)
    {
        switch (processor.ferry.kinds[row])
        {
            case Ferry::interpolate:
                blend[row] = weights[0] * shores[0][row] + weights[1] * shores[1][row] + weights[2] * shores[2][row]
                             + weights[3] * shores[3][row];
                break;
            case Ferry::swap:
                blend[row] = shores[heaviest][row];
                break;
            // Rows of any other kind don't cross: they keep the live knob's value.
            default:
                blend[row] = shores[0][row];
                break;
        }
    }
}
}

void VeskTolvaneEditor::keepBlend()
{
    auto& hub = audioProcessor;
    // Gives a row in its parameter's own units, the same units that shore values are stored in.
    const auto plainOf = [&hub] (int row)
    {
        const auto* parameter = hub.params[(size_t) row];
        return parameter->convertFrom0to1 (parameter->getValue());
    };

    if (plainOf (param::ondrelOn) < 0.5f)
    {
        say ("ONDREL IS OFF  |  NOTHING TO KEEP");
        return;
    }

    Normalised live {};
    for (int row = 0; row < kNumParams; ++row)
        live[(size_t) row] = hub.params[(size_t) row]->convertTo0to1 (plainOf (row));

    const auto shores = shoresNormalised (hub, live);
    Normalised blend {};

    if (plainOf (param::ondrelPad) < 0.5f)
        blendRoute (hub, shores, plainOf (param::ondrelRoute), blend);
    else
        blendPad (hub, shores, blend);

    vesk::tolvane::ParamValues values {};
    for (int row = 0; row < kNumParams; ++row)
        values[(size_t) row] = hub.params[(size_t) row]->convertFrom0to1 ((float) blend[(size_t) row]);

    // The crossing stops where it is heard, resting at shore A.
    for (const int row : { (int) param::ondrelOn, (int) param::ondrelPos, (int) param::ondrelTide,
                           (int) param::ondrelPadX, (int) param::ondrelPadY })
        values[(size_t) row] = 0.0f;

    // The zeros above must be in the same set: with ONDREL still on mid-crossing, the kept blend
    // would serve as shore A and be blended towards the other shores a second time.
    hub.setValues (values, vesk::tolvane::ui::HistoryPanel::name ("ONDREL  KEEP"));

    // The timer passes both fields to the random dock, so its ORIGINAL goes out on the next tick.
    hub.original.reset();
    hub.atOriginal = false;

    say ("ONDREL  |  KEPT  |  THE KNOBS ARE THE BLEND NOW (UNDO TAKES IT BACK)");
}
