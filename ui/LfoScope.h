// The little scope of one LFO: its last 60 outputs as a trace, oldest at the
// left. It has no timer: its owner writes each new output into `ring` at
// `ringIndex`, advances `ringIndex` and repaints.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class VeskTolvaneProcessor;

namespace vesk::tolvane::ui
{
class LfoScope : public juce::Component
{
public:
    static constexpr int ringSize = 60;

    // Shows LFO lfoIndex + 1. Its on switch is read from the processor at
    // every paint; without a processor the scope draws as switched off.
    LfoScope (VeskTolvaneProcessor* processor, int lfoIndex);
    ~LfoScope() override;

    void paint (juce::Graphics&) override;

    // Writes the newest output over the oldest and moves the index on.
    void push (float output) noexcept;

    bool isLfoOn() const noexcept;

    VeskTolvaneProcessor* const processor;
    const int lfoIndex;                // 0, 1 or 2
    std::array<float, ringSize> ring {}; // outputs -1..1; slot ringIndex is the oldest
    int ringIndex = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoScope)
};
}
