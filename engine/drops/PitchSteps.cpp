/*
 * Snaps a semitone offset to a note set: semitones and octaves are rounded directly, while the
 * scales go through a nearest-note search over degrees repeated in each octave.
 */
#include "engine/drops/PitchSteps.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace vesk::tolvane
{
namespace
{
    constexpr float fifth[] { 0.0f, 7.0f };
    constexpr float minor[] { 0.0f, 2.0f, 3.0f, 5.0f, 7.0f, 8.0f, 10.0f };
    constexpr float penta[] { 0.0f, 3.0f, 5.0f, 7.0f, 10.0f };

    // Candidates of the octave below, the own and the one above, visited upwards, so a strict
    // comparison leaves a tie with the lower note.
    float nearestInScale (float s, std::span<const float> scale) noexcept
    {
        // Floor, unlike truncation, puts negative offsets in the octave that starts below them: -1
        // gives -1, not 0.
        const float f = std::floor (s / 12.0f);
        float best = 0.0f;
        // Negative means nothing has been compared yet, so the first candidate is taken at
        // whatever distance.
        float bestDistance = -1.0f;

        // Near an octave's top the next root can win: 11 in fifth goes to 12, not 7.
        for (float k = f - 1.0f; k <= f + 1.0f; k += 1.0f)
        {
            for (const float degree : scale)
            {
                const float candidate = 12.0f * k + degree;
                const float distance = std::abs (candidate - s);

                if (bestDistance < 0.0f || distance < bestDistance)
                {
                    best = candidate;
                    bestDistance = distance;
                }
            }
        }

        return best;
    }
}

float quantisePitchOffset (float s, int steps) noexcept
{
    switch (std::clamp (steps, 0, 5))
    {
        case stepsSemi:   return std::round (s);
        case stepsOctave: return 12.0f * std::round (s / 12.0f);
        case stepsFifth:  return nearestInScale (s, fifth);
        case stepsMinor:  return nearestInScale (s, minor);
        case stepsPenta:  return nearestInScale (s, penta);
        // After the clamp only stepsFree arrives here.
        default:          return s;
    }
}
}
