/*
 * Reduces a sound of any length to a fixed row of peaks, taken over all channels and scaled so the
 * loudest is 1.
 */
#include "engine/sounds/Sample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vesk::tolvane
{
void Sample::computeOverview()
{
    overview.fill (0.0f);

    // 64-bit, because j * n outgrows an int on long sounds: 120 s at 48 kHz is 5760000 frames,
    // times 511.
    const std::int64_t n = audio.getNumSamples();

    if (n <= 0 || audio.hasBeenCleared())
        return;

    float loudest = 0.0f;

    for (std::int64_t j = 0; j < overviewBins; ++j)
    {
        // Every bin covers at least one frame, so a short sound still fills the row.
        const std::int64_t start = j * n / overviewBins;
        const std::int64_t end = std::min (std::max (start + 1, (j + 1) * n / overviewBins), n);

        float peak = 0.0f;

        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (audio.getReadPointer (channel, (int) start),
                                                                           (int) (end - start));
            peak = std::max ({ peak, std::abs (range.getStart()), std::abs (range.getEnd()) });
        }

        // An infinite peak would otherwise become the scale and flatten the other bins.
        if (! std::isfinite (peak))
            peak = 0.0f;

        overview[(size_t) j] = peak;
        loudest = std::max (loudest, peak);
    }

    // The floor keeps a silent sound at 0 instead of dividing zero by zero.
    const float scale = std::max (loudest, 0.000001f);

    for (auto& bin : overview)
        bin /= scale;
}
}
