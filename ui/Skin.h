// The two skins of the interface, the process-wide current skin and the
// palette of each.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vesk::tolvane
{
enum class Skin : int
{
    vesk = 0,  // shown as "VESK"
    noche = 1, // shown as "NOCHE", the default
};

// Twelve colours and the flag that picks the heading typeface.
struct Palette
{
    juce::Colour background;      // window and canvas
    juce::Colour panel;           // panels; the ground secondary text is made legible against
    juce::Colour outline;         // panel and field outlines, knob rings
    juce::Colour sunken;          // the darkest tone: fields, knob bodies, menus, tooltips
    juce::Colour raised;          // lit fields, the framework's text-button colour
    juce::Colour mid;             // between outline and dim
    juce::Colour track;           // slider tracks, unlit knob ticks
    juce::Colour dim;             // secondary text and disabled controls
    juce::Colour text;            // main text, default accent
    juce::Colour rollAccent;      // the cool accent
    juce::Colour lightAccent;     // the warm accent; marks of heard values
    juce::Colour lightAccentDeep; // a deeper warm accent
    bool headingFont = false;     // true: headings use Syncopate Bold
};

// The skin every painter reads each time it paints. Starts as NOCHE.
Skin& currentSkin();

// The NOCHE palette for Skin::noche, the VESK palette for any other value.
const Palette& getPalette (Skin skin);
}
