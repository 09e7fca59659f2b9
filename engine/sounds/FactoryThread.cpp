/*
 * Builds an eight-second stereo sound by adding four layers, a drone, filtered noise, plucks and
 * bells, into one pair of channels. The last three layers draw in turn from one seeded generator,
 * which ties the result to their order and to how many draws each one makes. Edge fades and a
 * single gain then shape the mix, and the peak overview is computed last, from the finished
 * frames.
 */
#include "engine/sounds/FactoryThread.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vesk::tolvane
{
namespace
{
    constexpr int numFrames = 384000;
    constexpr int lastFrame = numFrames - 1;
    constexpr double threadRate = 48000.0;

    // The float nearest 2 pi and pi, written out so the sound does not depend on
    // how a platform spells its constants.
    constexpr double floatTwoPi = 6.2831854820251465;
    constexpr float floatPi = 3.14159274f;

    // MIDI note numbers: addPlucks puts 69 at 440 Hz, so 57 gives 220 Hz. The number of entries
    // must match the limit passed to nextInt there.
    constexpr float notes[] = { 38.0f, 41.0f, 45.0f, 48.0f, 50.0f, 52.0f, 53.0f, 57.0f, 60.0f, 62.0f };

    constexpr double bellLow = 7380.606658315659;   // 1174.66 Hz, radians per second
    constexpr double bellHigh = 11070.90998747349;  // 1761.99 Hz
    constexpr int bellFrames[] = { 81600, 196799, 302400 };

    // Every draw is capped just below 1, so a 2u - 1 noise value stays strictly
    // inside -1..1 and the sound does not depend on how a framework version
    // rounds its largest draw.
    class CappedRandom
    {
    public:
        explicit CappedRandom (juce::int64 seed) : random (seed) {}

        float nextFloat() { return std::min (random.nextFloat(), 0.9999999f); }
        int nextInt (int limit) { return random.nextInt (limit); }

    private:
        juce::Random random;
    };

    // Three low partials (36.71, 55 and 73.42 Hz) under one slow swell.
    void addDrone (float* left, float* right)
    {
        for (int i = 0; i < numFrames; ++i)
        {
            const double t = i / threadRate;
            // The swell turns once in 8 s, the whole length of the sound, between 0.1 and 1.0.
            // Phases are rounded to float before each sine, so dropping those casts would change
            // the output.
            const double swell = std::sin ((float) (t * floatTwoPi * 0.125)) * 0.45 + 0.55;
            double d = std::sin ((float) (t * 230.65573904514312)) * 0.1
                     + std::sin ((float) (t * 345.57520151138306 + 0.4)) * 0.05;
            d = d + std::sin ((float) (t * 461.31147809028624 + 1.1)) * 0.025;
            left[i] += (float) (d * swell);
            right[i] += (float) (d * swell);
        }
    }

    // White noise through a swept band-pass (a trapezoidal state-variable
    // filter), one filter and one draw per channel and frame.
    void addNoiseBed (float* left, float* right, CappedRandom& random)
    {
        struct FilterState
        {
            float ic1 = 0.0f;
            float ic2 = 0.0f;
        };

        FilterState l, r;
        constexpr float k = 1.2f;

        for (int i = 0; i < numFrames; ++i)
        {
            const double t = i / threadRate;
            // The centre moves between 120 and 880 Hz, one sweep in 5.3 s, so the coefficients are
            // worked out anew for each frame.
            const float fc = std::sin ((float) (t * floatTwoPi / 5.3)) * 380.0f + 500.0f;
            const float g = std::tan (fc * floatPi / 48000.0f);
            const float a = 1.0f / ((g + k) * g + 1.0f);

            const float nl = 2.0f * random.nextFloat() - 1.0f;
            const float bpl = (l.ic1 + g * (nl - l.ic2)) * a;
            const float lpl = l.ic2 + g * bpl;
            left[i] += bpl * 0.05f;

            const float nr = 2.0f * random.nextFloat() - 1.0f;
            const float bpr = (r.ic1 + g * (nr - r.ic2)) * a;
            const float lpr = r.ic2 + g * bpr;
            right[i] += bpr * 0.05f;

            // Each state becomes twice the new output minus its old value. This has to follow the
            // band-pass and low-pass lines, which still need the old states.
            l.ic1 = 2.0f * bpl - l.ic1;
            l.ic2 = 2.0f * lpl - l.ic2;
            r.ic1 = 2.0f * bpr - r.ic1;
            r.ic2 = 2.0f * lpr - r.ic2;
        }
    }

    // A string of Karplus-Strong plucks at random gaps from 0.05 s until 7.4 s.
    void addPlucks (float* left, float* right, CappedRandom& random)
    {
        double when = 0.05;

        do
        {
            const float note = notes[random.nextInt (10)];
            const double frequency = 440.0 * std::pow (2.0, (note - 69.0) / 12.0);
            // The delay line holds one cycle in whole frames: 220 Hz gives 48000 / 220 = 218.18,
            // so 218. The notes above give 163 to 654, well clear of the floor of 2.
            int period = (int) std::round (threadRate / frequency);
            if (period < 3)
                period = 2;

            std::vector<float> line ((size_t) period);
            // One draw per slot, so a different note changes the number of draws and with it every
            // random value that follows.
            for (auto& sample : line)
                sample = 2.0f * random.nextFloat() - 1.0f;

            const float pan = random.nextFloat() * 0.6f + 0.2f;
            const float gain = random.nextFloat() * 0.18f + 0.22f;

            const int start = (int) (when * threadRate);
            if (start <= lastFrame)
            {
                // A pluck rings for at most 2.6 s; one that starts after 5.4 s is cut at the end
                // of the buffer.
                const int length = std::min (numFrames - start, 124800);
                float previous = 0.0f;

                for (int j = 0; j < length; ++j)
                {
                    auto& slot = line[(size_t) (j % period)];
                    const float h = slot;
                    // The value from one cycle ago is played as it is, while its slot takes the
                    // mean of it and its neighbour's old value, times 0.996. Repeated every cycle,
                    // this dulls and quietens the string.
                    slot = (previous + h) * 0.5f * 0.996f;
                    previous = h;

                    const float fade = j < 32 ? (float) j * 0.03125f : 1.0f;
                    left[start + j] += (1.0f - pan) * gain * h * fade;
                    right[start + j] += pan * gain * h * fade;
                }
            }

            // Gaps run from 0.32 s to just under 0.87 s.
            when += random.nextFloat() * 0.55 + 0.32;
        }
        while (when < 7.4);
    }

    // Three struck bells, each a fundamental and two inharmonic partials.
    void addBells (float* left, float* right, CappedRandom& random)
    {
        for (const int strike : bellFrames)
        {
            const double w = random.nextFloat() < 0.5f ? bellLow : bellHigh;
            // The first two bells ring for 1.8 s; the last has only 81600 frames left, 1.7 s. No
            // two overlap.
            const int length = std::min (86400, numFrames - strike);

            for (int j = 0; j < length; ++j)
            {
                const double s = j / threadRate;
                const float b = (float) (std::sin (s * w) * std::exp (-2.0 * s))
                              + (float) (std::sin (s * 2.76 * w) * std::exp (-4.5 * s) * 0.5)
                              + (float) (std::sin (s * 5.4 * w) * std::exp (-7.0 * s) / 3.0);
                left[strike + j] += b * 0.05f;
                right[strike + j] += b * 0.04f;
            }
        }
    }

    // 20 ms linear fades, so the loop's seam never clicks.
    void fadeEdges (float* left, float* right)
    {
        for (int c = 0; c < 960; ++c)
        {
            const float g = (float) c / 960.0f;
            left[c] *= g;
            right[c] *= g;
            left[lastFrame - c] *= g;
            right[lastFrame - c] *= g;
        }
    }

    void normalise (float* left, float* right)
    {
        float peak = 0.0f;
        for (int i = 0; i < numFrames; ++i)
            peak = std::max ({ peak, std::abs (left[i]), std::abs (right[i]) });

        // One gain for both channels keeps their balance. A peak of 0.45 gives 2; at 0.05 or below
        // the gain stays at 18, which is 0.9 / 0.05, so silence never divides by zero.
        const float gain = peak > 0.05f ? 0.9f / peak : 18.0f;
        for (int i = 0; i < numFrames; ++i)
        {
            left[i] *= gain;
            right[i] *= gain;
        }
    }
}

std::shared_ptr<const Sample> makeFactoryThread (double)
{
    auto sample = std::make_shared<Sample>();
    sample->audio.setSize (2, numFrames);
    // The layers add to what is already there, so the buffer must start at zero.
    sample->audio.clear();
    sample->sampleRate = threadRate;
    sample->name = "REZUV (FACTORY THREAD)";

    auto* left = sample->audio.getWritePointer (0);
    auto* right = sample->audio.getWritePointer (1);

    addDrone (left, right);

    CappedRandom random (1976);
    addNoiseBed (left, right, random);
    addPlucks (left, right, random);
    addBells (left, right, random);

    // Fading comes first so that the peak is measured on the frames that remain.
    fadeEdges (left, right);
    normalise (left, right);

    sample->computeOverview();
    return sample;
}
}
