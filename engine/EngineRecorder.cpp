// The recorder: commands from the message side, and per sample the take of the input or of the audition.
#include "engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace vesk::tolvane
{
namespace
{
    // Shorter stops are taken for a slip and discarded.
    constexpr int shortestTake = 65;

    // Input has come in when both sides together pass this.
    constexpr float soundThreshold = 0.004f;
}

void Engine::runRecordCommand() noexcept
{
    const int command = recordCommand.exchange (recordNone, std::memory_order_acq_rel);

    switch (command)
    {
        case recordInput:
        case recordPlayed:
            fromInput = command == recordInput;
            recordLength.store (0, std::memory_order_relaxed);
            recordLevel = 0.0f;
            recordState.store (fromInput ? recordArmed : recordRunning, std::memory_order_release);
            break;

        case recordStop:
        {
            const int state = recordState.load (std::memory_order_relaxed);

            if (state == recordArmed || state == recordRunning)
                recordState.store (recordLength.load (std::memory_order_relaxed) >= shortestTake ? recordReady : recordIdle,
                                   std::memory_order_release);
            break;
        }

        case recordCancel:
            recordState.store (recordIdle, std::memory_order_release);
            break;

        default:
            break;
    }
}

void Engine::recordSample (float inL, float inR, float auditionL, float auditionR) noexcept
{
    int state = recordState.load (std::memory_order_relaxed);

    if (state == recordArmed && fromInput && std::abs (inL) + std::abs (inR) > soundThreshold)
    {
        state = recordRunning;
        recordState.store (state, std::memory_order_relaxed);
    }

    if (state != recordRunning)
        return;

    // A take is written to disk as it is: nothing that is not a number may enter it.
    const float left = fromInput ? inL : (std::isfinite (auditionL) ? auditionL : 0.0f);
    const float right = fromInput ? inR : (std::isfinite (auditionR) ? auditionR : 0.0f);

    const int capacity = (int) recordLeft.size();
    int length = recordLength.load (std::memory_order_relaxed);

    if (length < capacity)
    {
        recordLeft[(size_t) length] = left;
        recordRight[(size_t) length] = right;
        recordLevel = std::max ({ std::abs (left), std::abs (right), recordLevel * 0.99995f });
        recordLength.store (++length, std::memory_order_relaxed);
    }

    // Full buffers end the take: sixty seconds at most.
    if (length >= capacity)
        recordState.store (recordReady, std::memory_order_release);
}
}
