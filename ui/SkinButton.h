// The small round skin switch: a circle with its right half filled. What a
// click does is wired by its owner.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vesk::tolvane::ui
{
class SkinButton : public juce::Button
{
public:
    explicit SkinButton (const juce::String& name = "skin");
    ~SkinButton() override;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkinButton)
};
}
