/*
 * Crosses between stored sets of normalised parameter values, called shores, along a route or over
 * a square pad. publish puts a shore into pending under a lock; cross first lets takeOver bring
 * new shores into copies, then runs crossRoute or crossPad. Both read shores through shoreValues,
 * where slot 0 is the live values, and both leave the point they reached in the glide members,
 * from which the next gliding block starts. mirror sets that point without crossing anything.
 */
#include "processor/Ferry.h"

#include "engine/params/ParamTable.h"

#include <algorithm>
#include <cmath>

namespace vesk::ondrel
{
namespace
{
    namespace param = tolvane::param;

    constexpr double twoPi = 6.283185307179586476925286766559;

    // NaN counts as 0, so nothing undefined steers the crossing.
    double clamp01 (double v) noexcept
    {
        return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0;
    }

    // A choice or count held as a float, truncated toward zero and held to lo..hi;
    // NaN gives lo.
    int wholeIn (float v, int lo, int hi) noexcept
    {
        if (! (v > (float) lo))
            return lo;
        if (v >= (float) hi)
            return hi;
        return (int) v;
    }

    // Truncated whole number without a range of its own (the tide shape); anything
    // odd falls to 0, which every shape table reads as its default.
    int whole (float v) noexcept
    {
        return std::isfinite (v) && std::abs (v) < 1.0e6f ? (int) v : 0;
    }

    // Expects t in 0..1 and flattens out at both ends: 0.25 gives 0.15625, 0.5 stays 0.5.
    double smoothstep (double t) noexcept
    {
        return t * t * (3.0 - 2.0 * t);
    }

    // TIDE RATE choices, in beats (a bar counts four beats here).
    constexpr double tidePeriodBeats[] { 1.0, 2.0, 4.0, 8.0, 16.0, 32.0, 64.0, 128.0, 256.0 };

    // CROSSING choices, in beats; CUT is 0.
    constexpr double crossingTimeBeats[] { 0.0, 0.25, 1.0, 2.0, 4.0, 8.0, 16.0, 32.0, 64.0 };

    // Any other shape number takes the last branch: a cosine sweep on the route, a circle on the
    // pad.
    constexpr int shapeRamp = 1;
    constexpr int shapeStep = 2;
    constexpr int shapeHold = 3;

    // Listed in order round the square, so neighbours differ in one coordinate. This is not the
    // shore order: index 2 here is (1, 1), which belongs to slot 3 in crossPad.
    constexpr double padCorners[4][2] { { 0.0, 0.0 }, { 1.0, 0.0 }, { 1.0, 1.0 }, { 0.0, 1.0 } };
}

// All slots get their full size here, so publish and takeOver copy without allocating.
Ferry::Ferry()
{
    kinds.resize ((size_t) tolvane::kNumParams);
    for (int row = 0; row < tolvane::kNumParams; ++row)
        kinds[(size_t) row] = kindOf (row);

    count = (int) kinds.size();

    for (auto& slot : pending)
        slot.assign ((size_t) tolvane::kNumParams, 0.0f);
    for (auto& slot : copies)
        slot.assign ((size_t) tolvane::kNumParams, 0.0f);
}

int Ferry::kindOf (int row)
{
    // These rows always follow the live values. Among them are the rows that steer the crossing
    // itself, which therefore cannot be changed by the shores it visits.
    const bool kept = row == param::freeze
                      || (row >= param::mix && row <= param::mixLock)
                      || (row >= param::ondrelOn && row <= param::ondrelPadY)
                      || row == param::tempo
                      || (row >= param::lfo1On && row < param::lfo1On + param::numLfos * param::lfoStride);
    if (kept)
        return keep;

    // Whole numbers, toggles and choices have no useful value in between, so they switch from one
    // shore to the other.
    return tolvane::getParamSpec (row).kind == tolvane::ParamSpec::continuous ? interpolate : swap;
}

// Stores a shore, or withdraws it when normalised is null. Slot 0 is refused because it stands for
// the live values. A non-null pointer has to give one value per parameter row.
void Ferry::publish (int slot, const float* normalised)
{
    if (slot < 1 || slot >= numShores)
        return;

    if (normalised != nullptr)
    {
        if (count != tolvane::kNumParams)
            return;

        // The generation rises under the same lock as the data, so takeOver can tell from one
        // number whether anything has changed.
        const juce::SpinLock::ScopedLockType hold (lock);
        std::copy (normalised, normalised + count, pending[(size_t) slot].begin());
        present[(size_t) slot] = true;
        ++generation;
        return;
    }

    // The old values stay in the slot but no longer count.
    const juce::SpinLock::ScopedLockType hold (lock);
    present[(size_t) slot] = false;
    ++generation;
}

void Ferry::takeOver() noexcept
{
    // Only tries the lock, so the audio never waits for a publisher. When that fails, the older
    // copies stay in use, and since copyGeneration is unchanged the next block tries again.
    const juce::SpinLock::ScopedTryLockType attempt (lock);
    if (! attempt.isLocked() || copyGeneration == generation)
        return;

    // A withdrawn shore loses only its flag; its old numbers stay in copies, where shoreValues
    // passes over them.
    for (size_t k = 1; k < (size_t) numShores; ++k)
    {
        copyPresent[k] = present[k];
        if (present[k])
            std::copy (pending[k].begin(), pending[k].end(), copies[k].begin());
    }

    copyGeneration = generation;
}

const float* Ferry::shoreValues (int slot, const Normalised& home) const noexcept
{
    if (slot > 0 && slot < numShores && copyPresent[(size_t) slot])
        return copies[(size_t) slot].data();

    // A missing shore is the live knobs.
    return home.data();
}

void Ferry::cross (const tolvane::ParamValues& values, const Normalised& home,
                   Normalised& crossed, const Clock& clock) noexcept
{
    // The limits match what follows: route 6 spans eight shores, and the two 0..8 choices index
    // tables of nine entries.
    const int route = wholeIn (values[param::ondrelRoute], 0, 6);
    const bool tide = tolvane::isToggleOn (values[param::ondrelTide]);
    const int tideRate = wholeIn (values[param::ondrelTideRate], 0, 8);
    const int shape = whole (values[param::ondrelTideShape]);
    const double crossingBeats = crossingTimeBeats[wholeIn (values[param::ondrelCrossing], 0, 8)];
    const bool pad = tolvane::isToggleOn (values[param::ondrelPad]);

    takeOver();

    // A tempo of zero, below zero or NaN becomes 120 before the clamp.
    double tempo = clock.bpm > 0.0 ? clock.bpm : 120.0;
    tempo = std::clamp (tempo, 20.0, 999.0);
    // The block's length in beats: 480 samples at 48000 Hz and 120 BPM are 0.02. Without a sample
    // rate it is 0, so nothing glides.
    const double blockBeats = clock.sampleRate > 0.0
                                  ? (double) clock.numSamples / clock.sampleRate * tempo / 60.0
                                  : 0.0;

    if (tide)
    {
        const double rate = std::max (tidePeriodBeats[tideRate], 0.25);
        // The phase counts whole cycles and is not wrapped here. Following the host sets it
        // outright, so a jump in the song moves the tide too; otherwise it runs on from its last
        // value.
        if (clock.useHost)
            tidePhase = clock.hostPosition / rate;
        else
            tidePhase += blockBeats / rate;
    }

    if (pad)
        crossPad (values, home, crossed, tide, shape, crossingBeats, blockBeats);
    else
        crossRoute (values, home, crossed, route, tide, shape, crossingBeats, blockBeats);
}

// Finds x, the place along the whole route from 0 to 1, then splits it into a segment and a
// fraction t. On route 2, with three segments, x = 0.5 gives u = 1.5: halfway between shores 1 and
// 2.
void Ferry::crossRoute (const tolvane::ParamValues& values, const Normalised& home, Normalised& crossed,
                        int route, bool tide, int shape, double crossingBeats, double blockBeats) noexcept
{
    // The route holds route + 2 shores: A and the stored shores 1 .. route + 1.
    const double segments = (double) (route + 1);
    double x = 0.0;

    if (tide)
    {
        // floor keeps the fraction positive before the song's start as well: a phase of -0.25
        // gives 0.75.
        const double f = tidePhase - std::floor (tidePhase);

        if (shape == shapeRamp)
        {
            x = f;
        }
        else if (shape == shapeStep)
        {
            // Rests on each shore of the route for an equal share of the cycle.
            x = std::min (std::floor ((double) (route + 2) * f), segments) / segments;
        }
        else if (shape == shapeHold)
        {
            // Out and back, resting on each shore for the first half of its segment.
            const double a = std::abs (2.0 * f - 1.0);
            // On route 1, with two segments, f = 0.2 gives a = 0.6 and u = 0.8; then seg = 0, t =
            // 0.6 and x = 0.648 / 2 = 0.324.
            const double u = (1.0 - a) * segments;
            // At f = 0.5, u equals the number of segments; the limit keeps that in the last one,
            // where t reaches 1.
            const double seg = std::min (std::floor (u), (double) route);
            const double t = clamp01 ((u - seg - 0.5) * 2.0);
            x = (seg + smoothstep (t)) / segments;
        }
        else
        {
            // Starts at the first shore, reaches the last at half the cycle and returns.
            x = 0.5 - 0.5 * std::cos (twoPi * f);
        }
    }
    else
    {
        const double target = clamp01 (values[param::ondrelPos]);
        // The jump for CUT also keeps the division below from meeting a crossing time of 0.
        if (crossingBeats <= 0.0)
        {
            x = target;
        }
        else
        {
            // One segment per crossing time.
            const double step = blockBeats / crossingBeats / segments;
            // The tide writes glidePosition too, so switching it off glides on from where it
            // stood. min and max stop the step at the target.
            const double from = glidePosition;
            x = target > from ? std::min (from + step, target) : std::max (from - step, target);
        }
    }

    glidePosition = (float) x;
    heardPosition.store ((float) x, std::memory_order_relaxed);

    const double u = segments * clamp01 (x);
    // At x = 1 the segment is held at route and t becomes 1, so seg + 1 never passes the route's
    // last shore.
    const int seg = std::clamp ((int) std::floor (u), 0, route);
    const double t = std::clamp (u - (double) seg, 0.0, 1.0);
    const float* lo = shoreValues (seg, home);
    const float* hi = shoreValues (seg + 1, home);

    for (size_t j = 0; j < crossed.size(); ++j)
    {
        switch (kinds[j])
        {
            // At exactly half the later shore already counts.
            case swap:
                crossed[j] = t < 0.5 ? lo[j] : hi[j];
                break;
            case interpolate:
                // In double, so t = 1 lands on the later shore exactly.
                crossed[j] = (float) ((double) lo[j] + t * ((double) hi[j] - (double) lo[j]));
                break;
            default:
                crossed[j] = home[j];
                break;
        }
    }
}

void Ferry::crossPad (const tolvane::ParamValues& values, const Normalised& home, Normalised& crossed,
                      bool tide, int shape, double crossingBeats, double blockBeats) noexcept
{
    double px = clamp01 (values[param::ondrelPadX]);
    double py = clamp01 (values[param::ondrelPadY]);

    if (tide)
    {
        const double f = tidePhase - std::floor (tidePhase);
        // The centre keeps 0.3 away from each edge, so the circle and the figure of eight stay
        // inside the square.
        const double cx = std::clamp (px, 0.3, 0.7);
        const double cy = std::clamp (py, 0.3, 0.7);

        if (shape == shapeRamp)
        {
            // A figure of eight round the knob's point.
            px = cx + 0.3 * std::sin (twoPi * f);
            py = cy + 0.18 * std::sin (2.0 * twoPi * f);
        }
        else if (shape == shapeStep)
        {
            // f = 0.6 gives index 2, the corner (1, 1). The limit of 3 covers an f that rounds up
            // to 1.
            const auto& corner = padCorners[std::min ((int) std::floor (4.0 * f), 3)];
            px = corner[0];
            py = corner[1];
        }
        else if (shape == shapeHold)
        {
            const double v = 4.0 * f;
            const int k = std::min ((int) std::floor (v), 3);
            // Rests for the first half of each quarter, then eases to the next corner; the
            // remainder below closes the loop from the last to the first.
            const double s = smoothstep (clamp01 ((v - (double) k - 0.5) * 2.0));
            const auto& from = padCorners[k];
            const auto& to = padCorners[(k + 1) % 4];
            px = from[0] + s * (to[0] - from[0]);
            py = from[1] + s * (to[1] - from[1]);
        }
        else
        {
            px = cx + 0.3 * std::cos (twoPi * f);
            py = cy + 0.3 * std::sin (twoPi * f);
        }

        glidePad = { (float) clamp01 (px), (float) clamp01 (py) };
    }
    else if (crossingBeats <= 0.0)
    {
        glidePad = { (float) px, (float) py };
    }
    else
    {
        // Straight towards the knob's point, the square's side per crossing time.
        const double step = blockBeats / crossingBeats;
        const double dx = px - (double) glidePad[0];
        const double dy = py - (double) glidePad[1];
        const double dist = std::sqrt (dx * dx + dy * dy);

        // Landing exactly on the point also covers a distance of 0, so the division below never
        // has a zero divisor.
        if (step >= dist)
            glidePad = { (float) px, (float) py };
        else
            glidePad = { (float) ((double) glidePad[0] + dx / dist * step),
                         (float) ((double) glidePad[1] + dy / dist * step) };
    }

    heardPadX.store (glidePad[0], std::memory_order_relaxed);
    heardPadY.store (glidePad[1], std::memory_order_relaxed);

    const double x = clamp01 (glidePad[0]);
    const double y = clamp01 (glidePad[1]);
    // The four shares add up to 1, with shore 1 at (1, 0), shore 2 at (0, 1) and shore 3 at (1,
    // 1). At x = 0.25, y = 0.5 they are 0.375, 0.125, 0.375 and 0.125, and switched rows take slot
    // 0, the first of the two heaviest.
    const double weights[4] { (1.0 - x) * (1.0 - y), x * (1.0 - y), (1.0 - x) * y, x * y };

    // A later corner wins a switched row only with a strictly larger weight.
    int heaviest = 0;
    for (int k = 1; k < 4; ++k)
        if (weights[k] > weights[heaviest])
            heaviest = k;

    // The pad uses slots 0 to 3 whatever the route is; an absent one pulls towards the live
    // values.
    const float* a = shoreValues (0, home);
    const float* b = shoreValues (1, home);
    const float* c = shoreValues (2, home);
    const float* d = shoreValues (3, home);
    const float* corners[4] { a, b, c, d };

    for (size_t j = 0; j < crossed.size(); ++j)
    {
        switch (kinds[j])
        {
            case swap:
                crossed[j] = corners[heaviest][j];
                break;
            case interpolate:
                crossed[j] = (float) (weights[1] * b[j] + weights[0] * a[j] + weights[2] * c[j] + weights[3] * d[j]);
                break;
            default:
                crossed[j] = home[j];
                break;
        }
    }
}

// Puts the glide straight onto the knobs, so the next crossing starts from there and not from an
// older place. The tide's phase is left alone.
void Ferry::mirror (const tolvane::ParamValues& values) noexcept
{
    const auto position = (float) clamp01 (values[param::ondrelPos]);
    glidePosition = position;
    heardPosition.store (position, std::memory_order_relaxed);

    glidePad = { (float) clamp01 (values[param::ondrelPadX]), (float) clamp01 (values[param::ondrelPadY]) };
    heardPadX.store (glidePad[0], std::memory_order_relaxed);
    heardPadY.store (glidePad[1], std::memory_order_relaxed);
}
}
