// The credits page: a full-canvas overlay that thanks the people behind the
// product. Its texts are engraved into a dark surface under a slowly wandering
// light and fade in one after another. It paints with fixed colours of its
// own, whatever the skin, and closes on any click or on RETURN, ESC or SPACE.
#pragma once

#include "ui/FittedLine.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace vesk::thanks
{
class Page : public juce::Component,
             public juce::Timer
{
public:
    // What an item is, and so its colour and extras.
    enum class Style : int
    {
        feature = 1, // the dedication's and the closing line's text
        note = 2,    // the line under the title; the dedication's and the closing line's notes
        heading = 3, // the title and the section headings, with a short rule on each side
        name = 4     // names; these can be hovered
    };

    // One laid-out element, in unscrolled page coordinates.
    struct Item
    {
        juce::String text;
        juce::Font font;
        juce::Rectangle<float> bounds;
        Style style = Style::name;
        float order = 0.0f; // 0, 1, 2 ... in the order the items were made; staggers the fade-in
    };

    explicit Page (const juce::String& name);
    ~Page() override;

    // Covers the whole of host with the page and plays the fade-in from the start.
    void showOver (juce::Component& host);

    // Lays the content out for a page of that size, shrinking the names until
    // it fits or they reach 11 pixels.
    void build (float width, float height);

    // A plain font of the default typeface at that height, with extra kerning.
    static juce::Font engraved (float size, float kerning);

    // The footer as it is set under the content: how to close the page, and
    // how to scroll it when the content is taller than the page.
    vesk::legible::Line footerLine() const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void timerCallback() override;

    std::function<void()> onClose;  // empty until showOver fills it
    juce::String productName;
    std::vector<Item> items;        // rebuilt by every resized
    float scroll = 0.0f;            // how far the content is scrolled up, in pixels
    float clock = 0.0f;             // animation time in seconds, counted in timer periods
    float contentHeight = 0.0f;
    int hovered = -1;               // index in items of the name under the mouse

private:
    void scrollTo (float position);
    void close();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Page)
};
}
