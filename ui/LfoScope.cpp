/*
 * Plots a ring buffer of recent values as a line, with a dot on the newest. push and paint share
 * ring and ringIndex without a lock, so both belong on the same thread. The line's colour follows
 * the LFO's on switch, looked up during painting.
 */
#include "ui/LfoScope.h"

#include "engine/params/ParamIndex.h"
#include "processor/VeskTolvaneProcessor.h"
#include "ui/Skin.h"

#include <algorithm>
#include <cmath>

namespace vesk::tolvane::ui
{
LfoScope::LfoScope (VeskTolvaneProcessor* owner, int index) : processor (owner), lfoIndex (index)
{
    setInterceptsMouseClicks (false, false);
}

LfoScope::~LfoScope() = default;

void LfoScope::push (float output) noexcept
{
    ring[static_cast<size_t> (ringIndex)] = output;
    // After the step the index rests on the oldest value, which is where paint starts reading; 59
    // wraps to 0.
    ringIndex = (ringIndex + 1) % ringSize;
}

bool LfoScope::isLfoOn() const noexcept
{
    if (processor == nullptr)
        return false;

    // Switches lie lfoStride rows apart. Clamping keeps an out-of-range index on an existing LFO's
    // row.
    const auto row = param::lfo1On + param::lfoStride * juce::jlimit (0, param::numLfos - 1, lfoIndex);
    const auto* onSwitch = processor->raw[static_cast<size_t> (row)];
    // A missing pointer counts as off. The switch is a float, hence the 0.5 threshold, and relaxed
    // order is enough because no other data depends on it.
    return onSwitch != nullptr && onSwitch->load (std::memory_order_relaxed) > 0.5f;
}

void LfoScope::paint (juce::Graphics& g)
{
    const auto& p = getPalette (currentSkin());
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    const juce::Rectangle<float> box (1.0f, 1.0f, std::max (w - 2.0f, 0.0f), std::max (h - 2.0f, 0.0f));
    g.setColour (p.sunken);
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (p.outline);
    g.drawRoundedRectangle (box, 3.0f, 1.0f);

    // The plot keeps 5 pixels free at the sides and 4 above and below. At 100 x 40 it is 90 x 32
    // with mid at 20, so outputs of 1 and -1 land on y = 4 and y = 36.
    const float plotWidth = std::max (w - 2.0f - 8.0f, 0.0f);
    const float plotHeight = std::max (h - 2.0f - 6.0f, 0.0f);
    const float mid = 0.5f * plotHeight + 4.0f;

    if (plotWidth > 0.0f)
    {
        g.setColour (p.track);
        g.fillRect (juce::Rectangle<float> (5.0f, std::round (mid), plotWidth, 1.0f));
    }

    const auto valueAt = [this] (int i) { return ring[static_cast<size_t> ((ringIndex + i) % ringSize)]; };

    juce::Path trace;
    for (int i = 0; i < ringSize; ++i)
    {
        // Dividing by ringSize - 1 puts the last of the 60 points exactly on the plot's right
        // edge.
        const juce::Point<float> point (5.0f + static_cast<float> (i) * plotWidth / static_cast<float> (ringSize - 1),
                                        mid - 0.5f * plotHeight * valueAt (i));
        if (i == 0)
            trace.startNewSubPath (point);
        else
            trace.lineTo (point);
    }

    const auto colour = isLfoOn() ? p.rollAccent.withAlpha (static_cast<juce::uint8> (0xe6))
                                  : p.dim.withAlpha (static_cast<juce::uint8> (0x73));
    g.setColour (colour);
    g.strokePath (trace, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    const float newestY = mid - 0.5f * plotHeight * valueAt (ringSize - 1);
    g.fillEllipse (5.0f + plotWidth - 2.0f, newestY - 2.0f, 4.0f, 4.0f);
}
}
