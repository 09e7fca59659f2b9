// The plug-in's look and feel: two skins, three font factories, and the
// drawing of buttons, menus, combo boxes, faders, knobs, tooltips and panels.
// Every drawing reads the current skin's palette and the component's
// properties afresh; nothing is cached between paints.
//
// Properties read from components:
//   "style"   on buttons: "pill" (default and any unknown value), "roll",
//             "player", "light", "tab", "icon", "preset".
//   "side"    on knobs: "light", "roll", anything else is "text".
//   "bipolar" on knobs: the lit arc starts at the middle of the range.
//   "heard"   on buttons (bool), sliders (0..1 of the range) and combo boxes
//             (bool): the state actually heard, when it differs.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>

namespace vesk::tolvane
{
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();

    // Built with the body typeface made from other font bytes. Bytes that hold
    // no usable font leave the default sans-serif typeface as it is, so text
    // stays readable when the font data is damaged.
    LookAndFeel (const void* bodyFontData, std::size_t bodyFontSize);

    ~LookAndFeel() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    int getPopupMenuBorderSize() override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    // Alerts (the replace question): the box as a panel of the skin, its icon
    // drawn whole inside it, beside the text.
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    // Where an alert's icon stands in its box, and where its text starts: the
    // window keeps a strip of this width at its left for an icon.
    static juce::Rectangle<float> alertIconArea();
    static constexpr int alertTextLeft = 80;

    // Body text: the default sans-serif typeface (Saira Condensed SemiBold once
    // a LookAndFeel exists and is the default), never below 14 pixels.
    static juce::Font font (float size);

    // Headings of the current skin: the body font grown by 30 % below 16 pixels,
    // or Syncopate Bold at 72 % when the palette asks for it.
    static juce::Font heading (float size);

    // The same on a given heading typeface; without one (its font data was
    // unusable) the heading is the body font at the size asked for.
    static juce::Font heading (float size, const juce::Typeface::Ptr& headingTypeface);

    // Figures and file names: the default monospaced typeface, at least 10 pixels.
    static juce::Font data (float size);

    // A titled panel. A title "NN  HEADING" draws a number badge and a heading.
    // The float argument is accepted for the callers' convenience and not drawn.
    static void drawPanel (juce::Graphics&, juce::Rectangle<float> area, float, const juce::String& title, bool lit);

    // A rounded field; lit is the hover state.
    static void drawField (juce::Graphics&, juce::Rectangle<float> area, bool lit);

    // The "heard" property when present, else the button's toggle state.
    static bool shownOn (const juce::Button&);

    // The name of the "heard" property, made once: the editor reads it on every
    // knob, switch and choice on every tick.
    static const juce::Identifier& heard();

    static juce::TextLayout tooltipLayout (const juce::String& text, float maxWidth);

    // Writes the current skin's palette into the framework's colour ids.
    void applyColours();

private:
    juce::Typeface::Ptr bodyTypeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};
}
