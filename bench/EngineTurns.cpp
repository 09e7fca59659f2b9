/*
 * Measures two engines against each other by letting them render the same settings in turns, and
 * finds how far their outputs differ. A TurnTaker prepares its engine and gives it the long
 * threads; renderInTurns then warms both up, times them round by round and reduces the rounds to
 * counters with median. Both engines have to render the same number of pieces throughout, since
 * the outputs are compared piece by piece.
 */
#include "bench/EngineTurns.h"

#include "bench/HeaviestChain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace vesk::bench
{
using namespace vesk::tolvane;

// Takes a copy because nth_element reorders it. An even count gives the upper of the two middle
// values: 1, 2, 3, 4 gives 3.
double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;

    const auto middle = values.begin() + (std::ptrdiff_t) (values.size() / 2);
    std::nth_element (values.begin(), middle, values.end());
    return *middle;
}

TurnTaker::TurnTaker (double rate, int length) : buffer (2, length)
{
    engine->prepare (rate, length);
    const juce::SpinLock::ScopedLockType lock (engine->threadLock);
    engine->threads = copyOfLongThreads();
}

void TurnTaker::render (const ParamValues& values)
{
    // The engine renders in place, so without this its last output would be its next input.
    buffer.clear();
    engine->process (values, buffer, transport);
    benchmark::DoNotOptimize (buffer.getReadPointer (0));
}

float renderInTurns (benchmark::State& state, const ParamValues& values, double rate, TurnTaker& before,
                     TurnTaker& after, const char* afterName)
{
    const juce::ScopedNoDenormals noDenormals;
    // Both takers must have this block length: it also sizes the reads from `after`.
    const int length = before.buffer.getNumSamples();
    const int piecesPerTurn = (int) (0.25 * rate) / length;
    constexpr int turnsPerRound = 4;
    std::vector<float> kept ((size_t) (2 * piecesPerTurn * length));
    std::vector<double> ratios;
    float largestDifference = 0.0f;

    for (int p = 0; p < (int) (3.0 * rate) / length; ++p)
    {
        before.render (values);
        after.render (values);
    }

    for (auto _ : state)
    {
        before.cpu = after.cpu = 0.0;

        for (int turn = 0; turn < turnsPerRound; ++turn)
        {
            // The order swaps every turn, so that a drift in speed, and the differing work of
            // keeping and comparing, fall on both engines.
            const bool beforeFirst = turn % 2 == 0;
            auto* first = beforeFirst ? &before : &after;

            for (auto* taker : { first, beforeFirst ? &after : &before })
            {
                const double start = threadCpuSeconds();

                for (int p = 0; p < piecesPerTurn; ++p)
                {
                    taker->render (values);

                    // Kept and compared inside the timing, as a clock read a piece would cost more than a copy.
                    for (int ch = 0; ch < 2; ++ch)
                    {
                        // Channels alternate piece by piece: at 256 samples, channel 1 of piece 3
                        // starts at 7 * 256 = 1792.
                        float* keep = kept.data() + (size_t) ((2 * p + ch) * length);
                        const float* out = taker->buffer.getReadPointer (ch);

                        if (taker == first)
                            std::memcpy (keep, out, sizeof (float) * (size_t) length);
                        else if (std::memcmp (keep, out, sizeof (float) * (size_t) length) != 0)
                            for (int i = 0; i < length; ++i)
                                largestDifference = std::max (largestDifference, std::abs (keep[i] - out[i]));
                    }
                }

                taker->cpu += threadCpuSeconds() - start;
            }
        }

        const double audio = turnsPerRound * piecesPerTurn * length / rate;
        before.realtime.push_back (audio / before.cpu);
        after.realtime.push_back (audio / after.cpu);
        // Above 1 when `after` is faster: 0.8 s against 0.4 s gives 2.
        ratios.push_back (before.cpu / after.cpu);
    }

    // Without a finished round there is no smallest or largest ratio to read below.
    if (ratios.empty())
        return largestDifference;

    state.counters["beforeX"] = median (before.realtime);
    state.counters[std::string (afterName) + "X"] = median (after.realtime);
    state.counters["ratio"] = median (ratios);
    state.counters["ratioMin"] = *std::min_element (ratios.begin(), ratios.end());
    state.counters["ratioMax"] = *std::max_element (ratios.begin(), ratios.end());
    return largestDifference;
}
}
