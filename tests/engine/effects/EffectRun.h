// Runs an effect unit over a whole signal in chunks, as the engine runs it over its pieces: the one harness of
// the units' own tests and of the checks they all share.
#pragma once

#include "engine/effects/EffectUnit.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <type_traits>
#include <vector>

namespace vesk::test
{
// Both channels of a whole signal.
struct Stereo
{
    std::vector<float> left, right;

    static Stereo silence (std::size_t length) { return { std::vector<float> (length), std::vector<float> (length) }; }
    static Stereo mono (const std::vector<float>& both) { return { both, both }; }

    std::size_t size() const noexcept { return left.size(); }
    bool operator== (const Stereo&) const = default;
};

// Renders `in` through the unit in chunks whose lengths are taken from `chunks` in turn, and returns what the
// unit makes of an output of zeros (for COLOR its own signal, for the others their wet signal). `settings` is
// either the unit's settings or a function giving them for the chunk that starts at a sample.
template <tolvane::EffectUnit Unit, typename SettingsOrFunction>
Stereo render (Unit& unit, const Stereo& in, const SettingsOrFunction& settings, std::span<const int> chunks)
{
    auto out = Stereo::silence (in.size());

    for (std::size_t done = 0, k = 0; done < in.size(); ++k)
    {
        const auto n = std::min ((std::size_t) chunks[k % chunks.size()], in.size() - done);
        const tolvane::StereoBlock block { in.left.data() + done, in.right.data() + done, out.left.data() + done,
                                           out.right.data() + done, (int) n };

        if constexpr (std::is_invocable_v<SettingsOrFunction, std::size_t>)
            unit.process (settings (done), block);
        else
            unit.process (settings, block);

        done += n;
    }

    return out;
}

// The same in chunks of one length.
template <tolvane::EffectUnit Unit, typename SettingsOrFunction>
Stereo render (Unit& unit, const Stereo& in, const SettingsOrFunction& settings, int chunk)
{
    const int chunks[] { chunk };
    return render (unit, in, settings, std::span<const int> (chunks));
}
}
