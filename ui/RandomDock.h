// A small chooser panel: tickable part chips, quick picks, an optional AMOUNT
// slider, a hint or result line, and the action, close and ORIGINAL buttons.
// It changes no sound itself; its owner wires what the buttons do. The same
// class serves as the RANDOM dock and as the RESET chooser, told apart only by
// the words and chips it is built with.
#pragma once

#include "ui/FittedLine.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vesk::tolvane::ui
{
class RandomDock : public juce::Component
{
public:
    struct Chip
    {
        juce::String name; // shown on the chip and reported by onRoll
        juce::String tip;
    };

    struct Quick
    {
        juce::String label;
        juce::StringArray names; // the chips this button ticks
    };

    struct Words
    {
        juce::String title { "RANDOM" };
        juce::String roll { "ROLL" };
        juce::String close { "CLOSE" };
        juce::String rollTip { "ROLL (RETURN): roll again. Every roll is one undo step" };
        juce::String closeTip { "Close RANDOM (ESC; the RANDOM key opens it again)" };
        juce::String hint { "TICK WHAT CHANGES, THEN ROLL" };
        bool showAmount = true;
    };

    class ChipButton : public juce::TextButton
    {
    public:
        using juce::TextButton::TextButton;

        juce::String name;
    };

    RandomDock (std::vector<Chip> chips, std::vector<Quick> quicks, const juce::StringArray& initialPick, Words words);
    ~RandomDock() override;

    void paint (juce::Graphics&) override;

    // The result line (or the hint in its place) as the dock sets it into the
    // strip above its bottom buttons: a long result first loses its aside in
    // brackets, then its pieces after a wide gap.
    vesk::legible::Line bottomLine() const;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    // Reports the ticked chips, in chip order, and the amount 0..1 through
    // onRoll; does nothing while no chip is ticked.
    void roll();

    // Shows or hides the ORIGINAL button and flips it between ORIGINAL and
    // BACK TO RANDOM. Called on every refresh tick, so a repeat costs nothing.
    void setOriginal (bool visible, bool showingOriginal);

    // Ticks exactly the chips named (case-sensitive); other names are ignored.
    void pick (const juce::StringArray& names);

    // "<amount>|<ticked names joined by one blank>", e.g. "60|THREAD DROPS".
    juce::String getState() const;

    // Reads a string made by getState. Text without a bar is ignored; the
    // amount is read leniently and clamped to 0..100.
    void setState (const juce::String& text);

    // "SUBTLE", "MILD", "BOLD" or "WILD" for an amount of 0..100.
    static juce::String amountWord (double amount);

    std::function<void (const juce::StringArray& names, float amount)> onRoll;
    std::function<void()> onClose;
    std::function<void()> onOriginal;

    std::vector<std::unique_ptr<ChipButton>> chipButtons;
    std::vector<std::pair<std::unique_ptr<juce::TextButton>, juce::StringArray>> quickButtons;
    juce::TextButton rollButton;
    juce::TextButton closeButton;
    juce::TextButton originalButton;
    juce::Slider amount;

    juce::String note; // the result line; drawn in place of the hint while not empty

    const Words words;      // as given to the constructor
    bool wide = true;       // the last layout was at least 540 px wide
    int originalState = -1; // 2 * visible + showingOriginal, as last applied

private:
    bool anyTicked() const;
    juce::StringArray tickedNames() const;
    void chipsChanged();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RandomDock)
};
}
