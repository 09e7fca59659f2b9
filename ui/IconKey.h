// A button that draws one of eight small vector icons instead of a caption.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vesk::tolvane::ui
{
class IconKey : public juce::Button
{
public:
    enum Kind : int
    {
        random = 0,  // a die showing five
        undo = 1,    // an arc with its arrow at the left end
        redo = 2,    // the mirror image of undo
        history = 3, // a clock
        reset = 4,   // a dial pointing to the lower left
        midi = 5,    // a five-pin socket
        wave = 6,    // a damped wave
        pad = 7,     // a square with a crosshair and a dot
    };

    // The name is also the tooltip.
    IconKey (const juce::String& name, int iconKind);
    ~IconKey() override;

    // The icon drawn; outside 0..7 only the lit background is drawn.
    int kind;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconKey)
};
}
