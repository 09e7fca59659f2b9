/*
 * Checks the two colour palettes, the fallback for other skin values, and how the chosen palette
 * reaches JUCE's colour table. The current skin is one shared value, read and written through the
 * reference that currentSkin() returns, so the test that changes it does so under a ScopedSkin.
 * The look and feel takes its colours from the palette when it is built and again when
 * applyColours() runs, which is why a change of skin is followed by that call.
 */
#include "tests/ui/support/ComponentTester.h"
#include "ui/LookAndFeel.h"
#include "ui/Skin.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
namespace skin_test
{
namespace
{
using vesk::tolvane::getPalette;
using vesk::tolvane::Palette;
using vesk::tolvane::Skin;

// Flattens a palette into ARGB numbers in a fixed order, so that one vector comparison covers its
// twelve colours. The expected lists below rely on this order, so a new field has to be added in
// both places.
std::vector<juce::uint32> coloursOf (const Palette& p)
{
    return { p.background.getARGB(), p.panel.getARGB(), p.outline.getARGB(), p.sunken.getARGB(),
             p.raised.getARGB(), p.mid.getARGB(), p.track.getARGB(), p.dim.getARGB(),
             p.text.getARGB(), p.rollAccent.getARGB(), p.lightAccent.getARGB(), p.lightAccentDeep.getARGB() };
}

TEST (Skin, StartsAsNoche)
{
    // Nothing here sets the skin, so this holds only if tests that ran earlier in the same process
    // have put it back.
    EXPECT_EQ (vesk::tolvane::currentSkin(), Skin::noche);
    EXPECT_EQ (static_cast<int> (Skin::vesk), 0);
    EXPECT_EQ (static_cast<int> (Skin::noche), 1);
}

TEST (Skin, PalettesHoldTheirExactColoursInFieldOrder)
{
    const std::vector<juce::uint32> vesk { 0xff1a1917, 0xff1f1e1b, 0xff35342f, 0xff131211, 0xff242320, 0xff504f49,
                                           0xff2e2d29, 0xff77756b, 0xffe4e2da, 0xff9fb8bf, 0xffd2b77a, 0xffc9a35a };
    const std::vector<juce::uint32> noche { 0xff151a21, 0xff1b2129, 0xff2f3946, 0xff10141a, 0xff222a34, 0xff4b5868,
                                            0xff2a3340, 0xff7d8b99, 0xffdfe4e8, 0xff9cc4d0, 0xffdcc58e, 0xffc7a25e };

    EXPECT_EQ (coloursOf (getPalette (Skin::vesk)), vesk);
    EXPECT_FALSE (getPalette (Skin::vesk).headingFont);
    EXPECT_EQ (coloursOf (getPalette (Skin::noche)), noche);
    EXPECT_TRUE (getPalette (Skin::noche).headingFont);
}

TEST (Skin, AnyOtherSkinValuePaintsWithVesk)
{
    // Addresses are compared, not colours: -1, 2 and 7 must yield the very same Palette object as
    // Skin::vesk.
    for (int value : { -1, 2, 7 })
        EXPECT_EQ (&getPalette (static_cast<Skin> (value)), &getPalette (Skin::vesk)) << value;
}

TEST (Skin, ApplyColoursFollowsTheCurrentSkin)
{
    // The skin is chosen before the look and feel is built, so the first check sees what the
    // constructor filled in, without a call to applyColours().
    vesk::test::ScopedSkin skin (Skin::vesk);
    vesk::tolvane::LookAndFeel lookAndFeel;

    const auto check = [&lookAndFeel] (const Palette& p)
    {
        EXPECT_EQ (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId), p.background);
        EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::backgroundColourId), p.sunken);
        EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::headerTextColourId), p.dim);
        // The highlight is the text colour at 0xd9, that is 217 / 255 or about 85 % opaque.
        EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId),
                   p.text.withAlpha (static_cast<juce::uint8> (0xd9)));
        EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedTextColourId), p.sunken);
        EXPECT_EQ (lookAndFeel.findColour (juce::TooltipWindow::textColourId), p.text);
        EXPECT_EQ (lookAndFeel.findColour (juce::AlertWindow::backgroundColourId), p.panel);
        EXPECT_EQ (lookAndFeel.findColour (juce::TextEditor::outlineColourId), p.track);
        EXPECT_EQ (lookAndFeel.findColour (juce::TextEditor::focusedOutlineColourId), p.text);
        EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::buttonColourId), p.raised);
        EXPECT_EQ (lookAndFeel.findColour (juce::BubbleComponent::outlineColourId), p.outline);

        // The rest of the table.
        const std::pair<int, juce::Colour> others[] = {
            { juce::PopupMenu::textColourId, p.text },
            { juce::TooltipWindow::backgroundColourId, p.sunken },
            { juce::AlertWindow::textColourId, p.text },
            { juce::TextEditor::backgroundColourId, p.sunken },
            { juce::TextEditor::textColourId, p.text },
            { juce::TextButton::textColourOffId, p.text },
            { juce::BubbleComponent::backgroundColourId, p.sunken },
        };
        for (auto [id, colour] : others)
            EXPECT_EQ (lookAndFeel.findColour (id), colour) << juce::String::toHexString (id);
    };

    check (getPalette (Skin::vesk));

    // Writes through the returned reference; the table is refilled by the applyColours() call that
    // follows.
    vesk::tolvane::currentSkin() = Skin::noche;
    lookAndFeel.applyColours();
    check (getPalette (Skin::noche));
}
}
} // namespace skin_test
}
