// The parameter values as a mouse press found them. The editor hears a press
// only after the control under the pointer has handled it, and some controls
// move their parameter in that very handler (a linear slider jumps to the
// click, the thread lanes set POSITION). Each such move opens a change gesture
// first, so the values are taken at the first gesture a press opens, before
// anything has moved, and handed to the editor when it hears that press.
#pragma once

#include "engine/params/ParamIndex.h"
#include "processor/VeskTolvaneProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace vesk::tolvane::editor
{
class PressStart : private juce::AudioProcessorParameter::Listener
{
public:
    // The processor must outlive this object.
    explicit PressStart (const VeskTolvaneProcessor& processor);
    ~PressStart() override;

    // The plain value of every row now.
    ParamValues current() const { return processor.currentValues(); }

    // The values taken for the press that went down at `downTime`, when one of
    // its controls opened a gesture; forgotten once taken.
    std::optional<ParamValues> take (juce::Time downTime);

private:
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override;

    const VeskTolvaneProcessor& processor;
    std::optional<ParamValues> taken;
    juce::Time takenFor;

    JUCE_DECLARE_NON_COPYABLE (PressStart)
};
}
