/*
 * Tests the two colour functions that keep text readable: contrastRatio, which rates a pair of
 * colours, and reach, which changes a foreground's lightness until it has the wanted ratio against
 * its background. One test runs reach over a table and derives what to expect from each row's
 * inputs. Another rebuilds the single steps of the walk to show that it stops as early as it can.
 * The last makes sure that a grey gains no tint on the way.
 */
#include "ui/Legible.h"
#include "ui/Skin.h"

#include <gtest/gtest.h>

namespace
{
namespace legible_test
{
namespace
{
using vesk::legible::contrastRatio;
using vesk::legible::reach;

// Both orders give 21, so the ratio does not depend on which colour is the foreground; a colour
// against itself gives 1.
TEST (Legible, ContrastRatioSpansOneToTwentyOne)
{
    EXPECT_NEAR (contrastRatio (juce::Colours::white, juce::Colours::black), 21.0f, 1.0e-4f);
    EXPECT_NEAR (contrastRatio (juce::Colours::black, juce::Colours::white), 21.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (contrastRatio (juce::Colour (0xff777777), juce::Colour (0xff777777)), 1.0f);
    // Alpha plays no part.
    EXPECT_FLOAT_EQ (contrastRatio (juce::Colour (0x10ffffff), juce::Colours::black),
                     contrastRatio (juce::Colours::white, juce::Colours::black));
}

// Holds colours as raw ARGB so that a row can also set the alpha. There is no expected colour,
// because the loop works out which rule applies.
struct ReachCase
{
    const char* name;
    juce::uint32 foreground;
    juce::uint32 background;
    float ratio;
};

TEST (Legible, ReachTableOfCases)
{
    const auto& vesk = vesk::tolvane::getPalette (vesk::tolvane::Skin::vesk);
    const auto& noche = vesk::tolvane::getPalette (vesk::tolvane::Skin::noche);

    const ReachCase cases[] = {
        { "text on panel already legible", vesk.text.getARGB(), vesk.panel.getARGB(), 5.0f },
        { "half-transparent, already legible", 0x80e4e2da, 0xff1f1e1b, 5.0f },
        { "vesk dim on panel", vesk.dim.getARGB(), vesk.panel.getARGB(), 5.0f },
        { "noche dim on panel", noche.dim.getARGB(), noche.panel.getARGB(), 5.0f },
        { "grey on dark", 0xff404040, 0xff101010, 7.0f },
        { "coloured on dark", 0xff305080, 0xff000000, 4.5f },
        { "grey on light", 0xffa0a0a0, 0xfff0f0f0, 4.5f },
        { "coloured on light", 0xffc09060, 0xffffffff, 7.0f },
        { "transparent, moved", 0x20305080, 0xff000000, 4.5f },
        { "unreachable on dark", 0xff404040, 0xff101010, 22.0f },
        { "unreachable on light", 0xffa0a0a0, 0xfff0f0f0, 22.0f },
        { "grey on mid grey, dark side", 0xff555555, 0xff777777, 3.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const juce::Colour foreground (c.foreground), background (c.background);
        const auto result = reach (foreground, background, c.ratio);

        // The result is opaque whichever way it was found, also for rows whose foreground is half
        // or mostly transparent.
        EXPECT_EQ (result.getAlpha(), 0xff);

        // Already enough contrast: the colour must come back unchanged but for its alpha. As alpha
        // plays no part in the ratio, the 0x80 row is judged as if it were opaque.
        if (contrastRatio (foreground, background) >= c.ratio)
        {
            EXPECT_EQ (result, foreground.withAlpha (static_cast<juce::uint8> (0xff)));
            continue;
        }

        // The ground alone picks the direction: below this luminance the walk goes toward white,
        // otherwise toward black.
        const bool darkGround = vesk::legible::luminance (background) < 0.18f;

        // No pair of colours has more than 21, so a wanted 22 drives the walk to its very end,
        // pure white or pure black.
        if (c.ratio > 21.0f)
        {
            EXPECT_EQ (result, darkGround ? juce::Colour (0xffffffff) : juce::Colour (0xff000000));
            continue;
        }

        EXPECT_GE (contrastRatio (result, background), c.ratio);

        // Moved in lightness only, toward white on a dark ground and black on a light one.
        if (darkGround)
        {
            EXPECT_GT (result.getLightness(), foreground.getLightness());
        }
        else
        {
            EXPECT_LT (result.getLightness(), foreground.getLightness());
        }

        // Grey has no hue to keep, and near black or white the rounding to 8 bits can shift the
        // hue that is read back.
        if (foreground.getSaturation() > 0.0f && result.getLightness() > 0.05f && result.getLightness() < 0.95f)
        {
            EXPECT_NEAR (result.getHue(), foreground.getHue(), 0.02f) << "same hue";
        }
    }
}

TEST (Legible, ReachStopsAtTheFirstStepThatIsEnough)
{
    // The walk goes in 1 % steps of the remaining lightness range; the answer
    // must be one of those steps and the step before it must still fall short.
    for (auto skin : { vesk::tolvane::Skin::vesk, vesk::tolvane::Skin::noche })
    {
        const auto& p = vesk::tolvane::getPalette (skin);
        const auto result = reach (p.dim, p.panel, 5.0f);
        const float l = p.dim.getLightness();
        // Step i goes i hundredths of the way from the start lightness to white: from 0.40, step
        // 10 is 0.40 + 0.10 * 0.60 = 0.46. It covers only the way up, so both skins need dark
        // panels here.
        const auto stepColour = [&] (int i)
        {
            return juce::Colour::fromHSL (p.dim.getHue(), p.dim.getSaturation(),
                                          l + static_cast<float> (i) / 100.0f * (1.0f - l), 1.0f);
        };

        int found = 0;
        // Stops at the first match, since neighbouring steps can round to the same 8-bit colour;
        // the step before is then sure to be a different one.
        for (int i = 1; i <= 100 && found == 0; ++i)
            if (stepColour (i) == result)
                found = i;

        // Fatal, because with found at 0 the last check would ask for step -1. It also fails if
        // dim was legible from the start, as no step was then taken.
        ASSERT_GT (found, 0) << "not a step of the walk";
        EXPECT_GE (contrastRatio (result, p.panel), 5.0f);
        // Before step 1 comes the start colour itself, so that is what must fall short when the
        // first step was enough.
        EXPECT_LT (contrastRatio (found == 1 ? p.dim : stepColour (found - 1), p.panel), 5.0f);
    }
}

TEST (Legible, GreyStaysGreyWhenLightened)
{
    // Equal channels mean no tint crept in through the conversion to hue and back, and red above
    // 0x50 shows that the colour was in fact moved.
    const auto result = reach (juce::Colour (0xff505050), juce::Colour (0xff101010), 6.0f);
    EXPECT_EQ (result.getRed(), result.getGreen());
    EXPECT_EQ (result.getGreen(), result.getBlue());
    EXPECT_GT (result.getRed(), 0x50);
}
}
} // namespace legible_test
}
