// MIDI controller links: one target per channel and controller, learnt from the
// next controller that arrives while a target is armed, kept in "MIDI Map.xml".
#pragma once

#include "files/FileSave.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vesk
{
class MidiMap
{
public:
    static constexpr int numChannels = 16;
    static constexpr int numControllers = 128;
    static constexpr int numSlots = numChannels * numControllers;

    // Targets: 0..74 the parameter rows, 75..78 the pad axes, actionBase + a the actions.
    static constexpr int actionBase = 100000;
    static constexpr int numActions = 5;

    struct Link
    {
        int channel = 1; // 1..16
        int cc = 0;      // 0..127
        int target = 0;
    };

    // `params` are the targets by index; a null entry is a target that does nothing.
    MidiMap (std::vector<juce::RangedAudioParameter*> params, juce::String name);

    // Reads the links of "MIDI Map.xml" without writing the file back. A missing,
    // damaged or foreign file leaves the links as they are.
    void loadDefault();

    // The same from any file; false when it gave no links tree.
    bool loadFile (const juce::File& file);

    static int slotOf (int channel, int cc) noexcept { return (channel - 1) * numControllers + cc; }

    // Audio thread: one controller message that passed the block's filter.
    void handleController (int channel, int cc, int value) noexcept;

    // Audio thread: a program change, kept until the timer takes it.
    void noteProgram (int program) noexcept { pendingProgram.exchange (program); }

    std::vector<Link> getLinks() const;
    juce::ValueTree toTree() const;
    void fromTree (const juce::ValueTree& tree, bool save);
    juce::File defaultFile() const;
    // Writes the links to defaultFile(). A file there that does not read is kept
    // aside first, not overwritten.
    tolvane::FileSave saveDefault() const;

    std::vector<juce::RangedAudioParameter*> params;
    juce::String name;
    std::array<std::atomic<int>, numSlots> links {};
    std::array<std::uint8_t, numSlots> lastValue {};
    std::atomic<int> learnTarget { -1 };
    std::atomic<int> lastLearned { 0 };
    std::atomic<int> pendingAction { -1 };
    std::atomic<int> pendingProgram { -1 };
    // Per target: set on the audio thread when a controller moved it, taken by the
    // processor when it tells the host the target's value again from the host's
    // own thread (its timer there, or the host asking for the state).
    std::vector<std::atomic<bool>> moved;

private:
    bool loadTree (const juce::XmlElement& xml);

    JUCE_DECLARE_NON_COPYABLE (MidiMap)
};
}
