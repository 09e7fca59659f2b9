// The little scope of one LFO: its last 60 outputs as a trace, oldest at the
// left. It has no timer: its owner writes each new output into `ring` at
// `ringIndex`, advances `ringIndex` and repaints.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>

namespace vesk::tolvane::ui
{
class LfoScope : public juce::Component
{
public:
    static constexpr int ringSize = 60;

    // lfoSwitch: the plain value of the LFO's on switch (on above 0.5), read
    // at every paint; null draws the scope as switched off.
    LfoScope (const std::atomic<float>* lfoSwitch, int lfoIndex);
    ~LfoScope() override;

    void paint (juce::Graphics&) override;

    // Writes the newest output over the oldest and moves the index on.
    void push (float output) noexcept;

    bool isLfoOn() const noexcept;

    const std::atomic<float>* const onSwitch;
    const int lfoIndex;                // 0, 1 or 2
    std::array<float, ringSize> ring {}; // outputs -1..1; slot ringIndex is the oldest
    int ringIndex = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoScope)
};
}
