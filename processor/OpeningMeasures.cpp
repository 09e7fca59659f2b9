/*
 * Reduces one channel to two ratios in a single pass over its samples. Being ratios, they hardly
 * depend on how loud the sound is, once it is above the silence limit.
 */
#include "processor/OpeningMeasures.h"

#include <algorithm>
#include <cmath>

namespace vesk::tolvane
{
std::optional<OpeningMeasures> measureOpening (const float* samples, int count, double sampleRate)
{
    if (samples == nullptr || count <= 0)
        return std::nullopt;

    // At 48000 Hz this is 1440 samples, or all of them when the sound is shorter.
    const int attackLength = std::min ((int) (0.03 * sampleRate), count);

    float peak = 0.0f;
    float attack = 0.0f;
    double energy = 0.0;
    double difference = 0.0;

    for (int i = 0; i < count; ++i)
    {
        const float x = samples[i];
        const float magnitude = std::abs (x);
        peak = std::max (peak, magnitude);

        if (i < attackLength)
            attack = std::max (attack, magnitude);

        energy += (double) x * (double) x;

        if (i > 0)
        {
            const float step = x - samples[i - 1];
            difference += (double) step * (double) step;
        }
    }

    if (peak < 0.0001f)
        return std::nullopt;

    OpeningMeasures measures;
    measures.brightness = (float) std::sqrt (difference / std::max (energy, 1e-12));
    const double rms = std::sqrt (energy / count);
    // With a peak of 1 and an rms of 0.25, punch is 4 when the peak falls in the attack, and 3
    // when the attack reaches only 0.5.
    measures.punch = (float) ((0.5 * attack / peak + 0.5) * (peak / std::max (rms, 1e-6)));
    return measures;
}
}
