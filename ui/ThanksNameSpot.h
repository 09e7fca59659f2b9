// The invisible click area over the product title: a plain click on it opens
// the credits page, whatever its owner wires to onClick.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vesk::thanks
{
class NameSpot : public juce::Component,
                 public juce::SettableTooltipClient
{
public:
    NameSpot();
    ~NameSpot() override;

    void mouseUp (const juce::MouseEvent&) override;

    std::function<void()> onClick;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NameSpot)
};
}
