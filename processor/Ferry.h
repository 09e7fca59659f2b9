// The shore crossing: carries the stored shores from the message thread to the
// audio thread and moves the sound between them, along a route through the
// shores or on a square pad whose corners are the first four.
#pragma once

#include "engine/params/ParamIndex.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <vector>

namespace vesk::ondrel
{
class Ferry
{
public:
    // Slot 0 is the live knobs (shore A); slots 1..7 are the stored shores B..H.
    static constexpr int numShores = 8;

    enum Kind : int
    {
        keep = 0,
        interpolate = 1,
        swap = 2
    };

    // What the audio block knows of time for one block.
    struct Clock
    {
        int numSamples = 0;
        double sampleRate = 0.0;
        double bpm = 120.0;       // the block's tempo; 120 when not above 0, then held to 20..999
        bool useHost = false;     // a host plays and gives a beat position
        double hostPosition = 0.0; // the host's beat position, read when useHost
    };

    using Normalised = std::array<float, tolvane::kNumParams>;

    // The kinds come from the parameter table.
    Ferry();

    // Kind of one row: the mixer, the LFOs, the freeze, the mix lock, the tempo
    // and the crossing's own rows stay on the knobs; the rest cross.
    static int kindOf (int row);

    // Message thread. Publishes one stored slot (1..7): `normalised` holds `count`
    // values, or is null to empty the slot. Waits for the lock.
    void publish (int slot, const float* normalised);

    // Audio thread. Tries the lock once and takes the pending shores over when
    // their generation moved; when the lock is busy the old copies stay.
    void takeOver() noexcept;

    // Audio thread, crossing on. `values` gives the crossing's settings (plain
    // units), `home` the live knobs normalised; `crossed` receives every row,
    // normalised, kept rows copied from `home`.
    void cross (const tolvane::ParamValues& values, const Normalised& home,
                Normalised& crossed, const Clock& clock) noexcept;

    // Audio thread, crossing off: the glide follows the knobs' own point, so
    // turning the crossing on starts from there.
    void mirror (const tolvane::ParamValues& values) noexcept;

    std::vector<int> kinds;
    int count = 0;

    juce::SpinLock lock;
    std::array<std::vector<float>, numShores> pending;
    std::array<bool, numShores> present {};
    int generation = 0;

    // From here on the audio thread's own, apart from the heard values.
    std::array<std::vector<float>, numShores> copies;
    std::array<bool, numShores> copyPresent {};
    int copyGeneration = 0;
    float glidePosition = 0.0f;
    std::array<float, 2> glidePad {};
    double tidePhase = 0.0;

    // Stored by the audio thread once per block, read by the interface.
    std::atomic<float> heardPosition { 0.0f };
    std::atomic<float> heardPadX { 0.0f };
    std::atomic<float> heardPadY { 0.0f };

private:
    void crossRoute (const tolvane::ParamValues& values, const Normalised& home, Normalised& crossed,
                     int lastShore, bool tide, int shape, double crossingBeats, double blockBeats) noexcept;
    void crossPad (const tolvane::ParamValues& values, const Normalised& home, Normalised& crossed,
                   bool tide, int shape, double crossingBeats, double blockBeats) noexcept;
    const float* shoreValues (int slot, const Normalised& home) const noexcept;

    JUCE_DECLARE_NON_COPYABLE (Ferry)
};
}
