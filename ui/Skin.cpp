/*
 * Keeps the one skin value the whole process shares and hands out a fixed palette for it. A caller
 * changes the skin by writing through the reference from currentSkin, then asks getPalette again
 * for the matching colours.
 */
#include "ui/Skin.h"

namespace vesk::tolvane
{
Skin& currentSkin()
{
    static Skin skin = Skin::noche;
    return skin;
}

const Palette& getPalette (Skin skin)
{
    static const Palette veskPalette {
        juce::Colour (0xff1a1917), juce::Colour (0xff1f1e1b), juce::Colour (0xff35342f),
        juce::Colour (0xff131211), juce::Colour (0xff242320), juce::Colour (0xff504f49),
        juce::Colour (0xff2e2d29), juce::Colour (0xff77756b), juce::Colour (0xffe4e2da),
        juce::Colour (0xff9fb8bf), juce::Colour (0xffd2b77a), juce::Colour (0xffc9a35a),
        false
    };

    static const Palette spacePalette {
        juce::Colour (0xff151a21), juce::Colour (0xff1b2129), juce::Colour (0xff2f3946),
        juce::Colour (0xff10141a), juce::Colour (0xff222a34), juce::Colour (0xff4b5868),
        juce::Colour (0xff2a3340), juce::Colour (0xff7d8b99), juce::Colour (0xffdfe4e8),
        juce::Colour (0xff9cc4d0), juce::Colour (0xffdcc58e), juce::Colour (0xffc7a25e),
        true
    };

    // Any value but noche, even one cast from a stray int, gets the VESK colours.
    return skin == Skin::noche ? spacePalette : veskPalette;
}
}
