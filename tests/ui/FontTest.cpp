/*
 * Checks which typeface, height and letter spacing come out of the interface's font makers, and
 * how the embedded font data and the framework wrappers behave under them. Most tests install the
 * look first, because the framework resolves a font's name to a real face through the default
 * look. Headings also depend on the current skin, so their tests set a skin before asking. One
 * test runs on damaged font data and has to put the shared look and typeface cache back itself.
 */
#include "BinaryData.h"
#include "tests/ui/support/ComponentTester.h"
#include "ui/EmbeddedTypeface.h"
#include "ui/JuceCompat.h"
#include "ui/LookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
namespace font_test
{
namespace
{
using vesk::tolvane::LookAndFeel;
using vesk::tolvane::Skin;

// Names the face the font resolves to, not the name it was asked for, so a fallback shows up as a
// different family. A font with no face gives an empty string.
juce::String familyOf (const juce::Font& font)
{
    const auto typeface = font.getTypefacePtr();
    return typeface != nullptr ? typeface->getName() : juce::String();
}

TEST (Fonts, BodyFontIsSairaCondensedWithAFloorOf14)
{
    vesk::test::ScopedLookAndFeel installed;

    // The height is the larger of the size asked for and 14: 0 and 13.9 both give 14, while 15
    // stays 15.
    const std::pair<float, float> cases[] = { { 0.0f, 14.0f }, { 12.0f, 14.0f }, { 12.5f, 14.0f }, { 13.5f, 14.0f },
                                              { 13.9f, 14.0f }, { 15.0f, 15.0f }, { 20.0f, 20.0f } };
    for (auto [size, height] : cases)
    {
        const auto font = LookAndFeel::font (size);
        EXPECT_FLOAT_EQ (font.getHeight(), height) << size;
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.06f);
        EXPECT_FALSE (font.isBold() || font.isItalic());
        EXPECT_EQ (familyOf (font), "Saira Condensed") << size;
    }
}

TEST (Fonts, HeadingOnVeskIsTheBodyFontGrownBelow16)
{
    vesk::test::ScopedSkin skin (Skin::vesk);
    vesk::test::ScopedLookAndFeel installed;

    // Below 16 the size grows by 1.3 and then meets the body font's floor: 12 gives 15.6, and 10.5
    // gives 13.65, which is raised to 14. From 16 up it stays as asked, so a heading of 14 (18.2)
    // stands taller than one of 16.
    const std::pair<float, float> cases[] = { { 10.5f, 14.0f }, { 12.0f, 15.6f }, { 14.0f, 18.2f },
                                              { 16.0f, 16.0f }, { 20.0f, 20.0f } };
    for (auto [size, height] : cases)
    {
        const auto font = LookAndFeel::heading (size);
        EXPECT_NEAR (font.getHeight(), height, 1.0e-5f) << size;
        EXPECT_EQ (familyOf (font), "Saira Condensed") << size;
    }
}

TEST (Fonts, HeadingOnNocheIsSyncopateBold)
{
    vesk::test::ScopedSkin skin (Skin::noche);
    vesk::test::ScopedLookAndFeel installed;

    // Sizes shrink by 0.72 here: 14 gives 10.08 and 24 gives 17.28. 10.5 and 11 would give 7.56
    // and 7.92, so both stop at the same least height.
    const std::pair<float, float> cases[] = { { 10.5f, 8.658008575439453f }, { 11.0f, 8.658008575439453f },
                                              { 14.0f, 10.08f }, { 24.0f, 17.28f } };
    for (auto [size, height] : cases)
    {
        const auto font = LookAndFeel::heading (size);
        EXPECT_FLOAT_EQ (font.getHeight(), height) << size;
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.2f);
        EXPECT_EQ (familyOf (font), "Syncopate") << size;
        EXPECT_EQ (font.getTypefacePtr()->getStyle(), "Bold");
    }
}

TEST (Fonts, OnlyFontDataWithAFamilyMakesATypeface)
{
    using vesk::tolvane::makeEmbeddedTypeface;

    const char junk[] = "no font lives in these bytes";
    EXPECT_EQ (makeEmbeddedTypeface (junk, sizeof (junk)), nullptr);
    EXPECT_EQ (makeEmbeddedTypeface (nullptr, 0), nullptr);
    // A good pointer with a length of zero: the length alone must be enough to refuse it.
    EXPECT_EQ (makeEmbeddedTypeface (BinaryData::SairaCondensedSemiBold_ttf, 0), nullptr);

    const auto saira = makeEmbeddedTypeface (BinaryData::SairaCondensedSemiBold_ttf,
                                             static_cast<size_t> (BinaryData::SairaCondensedSemiBold_ttfSize));
    ASSERT_NE (saira, nullptr);
    EXPECT_EQ (saira->getName(), "Saira Condensed");
}

// Damaged font data must leave text readable: the body font stays the
// system's sans-serif and headings fall back to the body font.
TEST (Fonts, DamagedFontDataKeepsTextVisible)
{
    const char junk[] = "no font lives in these bytes";
    LookAndFeel damaged (junk, sizeof (junk));
    // Faces found by earlier tests stay cached by name, so the cache is emptied after the switch.
    // Otherwise the body font could still resolve to a sound face and the damaged data would go
    // untested.
    juce::LookAndFeel::setDefaultLookAndFeel (&damaged);
    juce::Typeface::clearTypefaceCache();

    const auto body = LookAndFeel::font (14.0f);
    EXPECT_TRUE (familyOf (body).isNotEmpty());
    EXPECT_NE (familyOf (body), "Saira Condensed");

    for (auto skinValue : { Skin::vesk, Skin::noche })
    {
        vesk::test::ScopedSkin skin (skinValue);
        // The null second argument leaves the heading without a face of its own, which forces the
        // fallback on both skins.
        const auto heading = LookAndFeel::heading (10.5f, nullptr);
        // The vesk skin still grows the size first, 10.5 x 1.3 = 13.65, and noche passes it on
        // unchanged. The body font's floor then lifts either one to 14.
        EXPECT_EQ (heading, LookAndFeel::font (skinValue == Skin::noche ? 10.5f : 13.65f));

        const auto image = vesk::test::draw (80, 24, [&heading] (juce::Graphics& g)
        {
            g.setColour (juce::Colours::white);
            g.setFont (heading);
            g.drawText ("VESK", 0, 0, 80, 24, juce::Justification::centred);
        }, juce::Colours::black);
        // Counting pixels that differ from the black ground proves that glyphs were really drawn,
        // which a valid font object alone would not.
        EXPECT_GT (vesk::test::countInk (image, image.getBounds(), juce::Colours::black), 20);
    }

    // The look is a local of this test, so it must stop being the default before it is destroyed.
    // Clearing the cache again keeps faces resolved under it from reaching later tests.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}

TEST (Fonts, DataFontIsMonospacedWithAFloorOf10)
{
    vesk::test::ScopedLookAndFeel installed;

    EXPECT_FLOAT_EQ (LookAndFeel::data (8.0f).getHeight(), 10.0f);
    EXPECT_FLOAT_EQ (LookAndFeel::data (12.0f).getHeight(), 12.0f);

    const auto font = LookAndFeel::data (10.0f);
    // The font carries the framework's placeholder name for its monospaced face. The real family
    // is known only once the face is resolved, which is what familyOf does below.
    EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultMonospacedFontName());
    EXPECT_EQ (font.getTypefaceStyle(), "Regular");
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.04f);
    EXPECT_NE (familyOf (font), "Saira Condensed");
    // Every figure takes the same advance.
    EXPECT_FLOAT_EQ (font.getStringWidthFloat ("1111"), font.getStringWidthFloat ("8888"));
}

TEST (Fonts, CompatOptionsBuildTheSameFontAsTheFramework)
{
    using vesk::compat::FontOptions;

    const juce::Font plain = FontOptions (17.0f, juce::Font::bold).withKerningFactor (0.1f);
    EXPECT_EQ (plain.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_FLOAT_EQ (plain.getHeight(), 17.0f);
    EXPECT_TRUE (plain.isBold());
    EXPECT_FLOAT_EQ (plain.getExtraKerningFactor(), 0.1f);

    const juce::Font named = FontOptions (juce::Font::getDefaultMonospacedFontName(), "Regular", 11.0f);
    EXPECT_EQ (named, juce::Font (juce::Font::getDefaultMonospacedFontName(), "Regular", 11.0f));

    // A font built from a face must keep that very face, compared by pointer, while its height
    // moves from 12 to 30.
    const auto face = juce::Font (12.0f).getTypefacePtr();
    const juce::Font fromFace = FontOptions (face).withHeight (30.0f);
    EXPECT_EQ (fromFace.getTypefacePtr(), face);
    EXPECT_FLOAT_EQ (fromFace.getHeight(), 30.0f);
}

TEST (Fonts, StringBoundsMeasureOneLine)
{
    vesk::test::ScopedLookAndFeel installed;
    const auto font = LookAndFeel::font (24.0f);

    const auto bounds = vesk::compat::stringBounds (font, "TOLVANE");
    EXPECT_NEAR (bounds.getWidth(), font.getStringWidthFloat ("TOLVANE"), 0.01f);
    EXPECT_NEAR (bounds.getHeight(), font.getHeight(), 0.01f);
    EXPECT_FLOAT_EQ (vesk::compat::stringWidth (font, ""), 0.0f);
    EXPECT_LT (vesk::compat::stringWidth (font, "VESK"), vesk::compat::stringWidth (font, "VESK TOLVANE"));
}
}
} // namespace font_test
}
