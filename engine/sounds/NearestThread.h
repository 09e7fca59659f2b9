// Which thread the drops are taken from: the loaded slot nearest THREAD. Between
// two as near, the lower one.
#pragma once

#include <cmath>
#include <limits>

namespace vesk::tolvane
{
// The slot of `numSlots` nearest `threadValue` for which `isLoaded (slot)` holds;
// -1 when none is loaded.
template <typename IsLoaded>
int nearestLoadedThread (float threadValue, int numSlots, IsLoaded&& isLoaded) noexcept
{
    int nearestSlot = -1;
    float nearest = std::numeric_limits<float>::infinity();

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const float distance = std::abs ((float) slot - threadValue);

        if (isLoaded (slot) && distance < nearest) // on equal distance the lower slot stays
        {
            nearest = distance;
            nearestSlot = slot;
        }
    }

    return nearestSlot;
}
}
