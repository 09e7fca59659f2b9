// The shores strip of the ONDREL zone: the shores A..H and the ferry that
// crosses between them, either as eight boxes over a route line or as a square
// pad whose corners are shores A..D. Shore A is always the live knobs. The strip
// only draws and edits; the processor crosses on the audio thread and publishes
// where it actually is in its ferry. No timer: the owner repaints it.
#pragma once

#include "ui/FittedLine.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class VeskTolvaneProcessor;

namespace vesk::tolvane::ui
{
class OndrelStrip : public juce::Component,
                    public juce::SettableTooltipClient
{
public:
    explicit OndrelStrip (VeskTolvaneProcessor& processor);

    // A drag still under way closes its change gestures, so a host never waits
    // for the end of one that will not come.
    ~OndrelStrip() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // Opens the menu of shore `index` (1..7 from the line, 1..3 from the pad)
    // next to its box; the choice is carried out later, on the message thread.
    void showShoreMenu (int index);

    // What the menu's callback does with a choice: fills or empties the shore
    // as one undo step, posts the status line and repaints. `files` are the user
    // presets the menu listed. A choice that changes nothing posts nothing.
    void takeShoreChoice (int index, int result, const juce::Array<juce::File>& files);

    // The shores' names as the strip sets them into their places now: in the
    // line under the letters of boxes A..H, in the pad beside corners W..Z.
    std::vector<vesk::legible::Line> nameLines() const;

    // Status lines; may be left empty.
    std::function<void (const juce::String&)> onSay;
    VeskTolvaneProcessor* processor;
    bool draggingFerry = false;
    bool draggingPuck = false;

private:
    bool showsPad() const;
    float rawValue (int row) const;
    void setParameter (int row, float value);
    void say (const juce::String& text);

    void pressLine (juce::Point<float> at);
    void pressPad (juce::Point<float> at);
    void moveFerry (float x);
    void movePuck (juce::Point<float> at);

    void paintLine (juce::Graphics&);
    void paintPad (juce::Graphics&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrelStrip)
};
}
