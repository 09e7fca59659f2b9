/*
 * Paints the editor's canvas into images and compares them pixel by pixel, to show which part of
 * the picture a parameter, a display value, a thread's sound or the skin changes. Most tests take
 * a baseline image, change one thing and paint again: differInside shows that the change arrived
 * in its box, differOutside that nothing else moved. The boxes are fixed canvas coordinates, so
 * they have to follow any change of layout. Where wording or spacing matters, the tests ask
 * canvasLines() and vesk::legible for text and ink bounds instead of reading pixels. State carries
 * on within a test, so the order of its steps decides what each image shows.
 */
#include "tests/editor/EditorFixture.h"

#include "engine/params/ParamIndex.h"
#include "engine/sounds/Sample.h"
#include "ui/Skin.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
namespace editor_painting_test
{
namespace
{
namespace param = vesk::tolvane::param;
using vesk::tolvane::Skin;
using Box = juce::Rectangle<int>;
using namespace vesk::test;

using EditorPaintingTest = EditorTest;

// Whether two images differ anywhere outside an area, and anywhere inside it.
bool differOutside (const juce::Image& a, const juce::Image& b, Box area)
{
    // The comparison is exact, with no tolerance, and stops at the first difference. The bounds
    // come from the first image alone, so both must have the same size.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (! area.contains (x, y) && a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return true;
    return false;
}

// Both images are cut to the same area, so equal positions in the two clips are equal positions on
// the canvas. What happens outside the area has no say in the answer.
bool differInside (const juce::Image& a, const juce::Image& b, Box area)
{
    return differ (a.getClippedImage (area), b.getClippedImage (area));
}

// Makes a silent sound of one channel and 4800 samples. Two of them differ only in their name, so
// a difference in the painting comes from the name.
std::shared_ptr<const vesk::tolvane::Sample> soundNamed (const juce::String& name)
{
    auto sound = std::make_shared<vesk::tolvane::Sample>();
    sound->audio.setSize (1, 4800);
    // setSize does not promise zeroed samples, so without this the overview would be computed from
    // whatever the memory held.
    sound->audio.clear();
    sound->name = name;
    sound->computeOverview();
    return sound;
}

TEST_F (EditorPaintingTest, TheSameCanvasOnEveryPaintAndEveryStart)
{
    open();
    const auto first = paintCanvas();
    EXPECT_FALSE (differ (first, paintCanvas()));

    // Opening again stands for another start. Anything scattered over the canvas, such as the
    // dust, has to land on the same pixels to pass.
    open();
    EXPECT_FALSE (differ (first, paintCanvas()));

    // The ground is dusted: not one flat gradient.
    EXPECT_GT (countInk (first, Box (0, 0, 20, 864), first.getPixelAt (10, 400), 1), 0);
}

// The drop count says all of itself: with KEYS on how many keys are held, with
// KEYS off that the dew forms on its own, at 0 drops, at 1 and at 23; its letters meet
// no caption's. Painted, the second half shows: another number of keys, or KEYS
// turned on, changes what the count's strip shows.
TEST_F (EditorPaintingTest, TheDropCountShowsItsWholeLineClearOfTheCaptions)
{
    open();

    // The search text has no plural ending, so it finds "1 DROP" as well as "23 DROPS". A miss is
    // reported with ADD_FAILURE because the ASSERT macros return nothing, which a lambda returning
    // a Line cannot do.
    const auto countNow = [this]
    {
        for (const auto& line : editor->canvasLines())
            if (line.forms[0].contains (" DROP"))
                return line;
        ADD_FAILURE() << "no count";
        return vesk::legible::Line {};
    };

    const auto captionInks = [this]
    {
        std::vector<juce::Rectangle<float>> inks;
        for (const auto& line : editor->canvasLines())
            if (! line.forms[0].contains (" DROP"))
                inks.push_back (vesk::legible::inkOf (line));
        return inks;
    };

    struct Case
    {
        bool keys;
        int drops, voices;
        juce::String text;
    };

    // The counts cover the singular and plural of both words, and 192 drops with KEYS off gives
    // the longest line, the one most likely to run into a caption.
    for (const auto& c : { Case { true, 23, 2, "23 DROPS   2 KEYS" }, Case { false, 0, 0, "0 DROPS   THE DEW FORMS ON ITS OWN" },
                           Case { false, 192, 0, "192 DROPS   THE DEW FORMS ON ITS OWN" },
                           Case { true, 192, 8, "192 DROPS   8 KEYS" }, Case { true, 1, 1, "1 DROP   1 KEY" },
                           Case { false, 1, 0, "1 DROP   THE DEW FORMS ON ITS OWN" } })
    {
        SCOPED_TRACE (c.text);
        setPlain (param::keysOn, c.keys ? 1.0f : 0.0f);
        editor->display.drops = c.drops;
        editor->display.voices = c.voices;

        const auto count = countNow();
        EXPECT_EQ (vesk::legible::set (count).text, c.text);
        // The height that was set must equal the line's own, so a count that fits only by being
        // made smaller fails here.
        EXPECT_FLOAT_EQ (vesk::legible::set (count).font.getHeight(), count.font.getHeight()) << "at its own size";

        const auto ink = vesk::legible::inkOf (count);
        for (const auto& other : captionInks())
            EXPECT_FALSE (ink.intersects (other)) << "meets " << other.toString();
    }

    // Painted: the count's second half is there to see.
    setPlain (param::keysOn, 1.0f);
    editor->display.drops = 23;
    editor->display.voices = 2;
    const auto twoKeys = paintCanvas();
    editor->display.voices = 3;
    const auto threeKeys = paintCanvas();
    // The area is measured once, with 23 drops and 3 keys on display, and serves the comparison at
    // 0 drops below as well.
    const auto reach = vesk::legible::reachOf (countNow());
    EXPECT_TRUE (differInside (twoKeys, threeKeys, reach)) << "the keys held";
    EXPECT_FALSE (differOutside (twoKeys, threeKeys, reach));

    editor->display.drops = 0;
    editor->display.voices = 0;
    const auto noKeys = paintCanvas();
    // With no drops and no voices in either image, the switch is the only change. It also lights
    // the KEYS panel elsewhere on the canvas, so only the inside of the strip is compared.
    setPlain (param::keysOn, 0.0f);
    const auto onItsOwn = paintCanvas();
    EXPECT_TRUE (differInside (noKeys, onItsOwn, reach)) << "the dew on its own";
}

TEST_F (EditorPaintingTest, StatusLineAndHintDrawOnlyInTheirStrips)
{
    open();
    const auto quiet = paintCanvas();

    editor->say ("RECORD  |  THREAD 2  |  WAITING FOR SOUND");
    const auto said = paintCanvas();
    // The status strip covers y 48 to 63 and the hint's strip y 73 to 87. They do not overlap, so
    // text drawn in the wrong one of the two fails both checks.
    EXPECT_TRUE (differInside (quiet, said, Box (200, 48, 600, 15)));
    EXPECT_FALSE (differOutside (quiet, said, Box (200, 48, 600, 15)));

    // The status line is emptied first; otherwise it would still differ from the quiet image and
    // the hint's outside check would fail.
    editor->say ({});
    editor->statusHint = "DRAG ALONG THE THREAD";
    const auto hinted = paintCanvas();
    EXPECT_TRUE (differInside (quiet, hinted, Box (144, 73, 316, 14)));
    EXPECT_FALSE (differOutside (quiet, hinted, Box (144, 73, 316, 14)));
}

TEST_F (EditorPaintingTest, ModulePanelsLightWithTheirSwitches)
{
    open();
    setPlain (param::keysOn, 0.0f);
    setPlain (param::echoOn, 0.0f);
    // The three LFO switches lie lfoStride apart in the parameter index. All three have to be off,
    // because a single one would leave the panel already lit in the baseline.
    for (int k = 0; k < 3; ++k)
        setPlain (param::lfo1On + param::lfoStride * k, 0.0f);
    const auto off = paintCanvas();

    const Box keysTitle (636, 228, 340, 26), echoTitle (636, 392, 340, 26), lfoTitle (24, 728, 952, 30);
    // KEYS is checked against EL HILO's strip and not THE MIXER's, because the drop count stands
    // inside the latter (x 362 to 610 within 222 to 624) and its words change with KEYS.
    const Box hiloTitle (24, 64, 600, 26), mixerTitle (222, 476, 402, 26);

    setPlain (param::keysOn, 1.0f);
    const auto keys = paintCanvas();
    EXPECT_TRUE (differInside (off, keys, keysTitle));
    EXPECT_FALSE (differInside (off, keys, echoTitle));
    EXPECT_FALSE (differInside (off, keys, hiloTitle));

    // Any one of the three LFOs lights their panel.
    setPlain (param::lfo1On + param::lfoStride, 1.0f);
    // KEYS is still on, so this image is compared with keys and not with off; the LFO switch is
    // then the one change between them.
    const auto lfo = paintCanvas();
    EXPECT_TRUE (differInside (keys, lfo, lfoTitle));
    EXPECT_FALSE (differInside (keys, lfo, mixerTitle));

    // EL HILO and THE MIXER are lit whatever the switches: as lit as the KEYS panel now is.
    const auto litInk = countInk (keys, keysTitle, keys.getPixelAt (975, 300));
    EXPECT_GT (litInk, 0);
}

TEST_F (EditorPaintingTest, DropCountNamesTheKeysOrTheDewOnItsOwn)
{
    open();
    // The right of THE MIXER's title strip.
    const Box line (362, 485, 248, 14);

    setPlain (param::keysOn, 0.0f);
    const auto alone = paintCanvas();

    // The whole canvas is compared here, not just the strip: held notes may not show anywhere
    // while KEYS is off. The 3 voices stay set for the next image.
    editor->display.voices = 3;
    EXPECT_FALSE (differ (alone, paintCanvas())) << "notes held with KEYS off change nothing";

    setPlain (param::keysOn, 1.0f);
    const auto keys = paintCanvas();
    EXPECT_TRUE (differInside (alone, keys, line));

    // Drops falling turn the count to the cool accent.
    editor->display.drops = 4;
    const auto falling = paintCanvas();
    const auto& palette = vesk::tolvane::getPalette (vesk::tolvane::currentSkin());
    // The ground colour is read at (364, 486), just inside the strip's corner, which has to stay
    // free of lettering.
    const auto ground = falling.getPixelAt (line.getX() + 2, line.getY() + 1);
    EXPECT_TRUE (inkIs (falling, line, ground, palette.rollAccent, 0.5f));
    // The image from before the drops were set must fail the same test, which ties the accent to
    // the drops and not to KEYS.
    EXPECT_FALSE (inkIs (keys, line, ground, palette.rollAccent, 0.5f));
}

TEST_F (EditorPaintingTest, ThreadNamesShowTheSoundEmptyOrDropping)
{
    open();
    const Box firstName (318, 642, 40, 10);
    const auto& palette = vesk::tolvane::getPalette (vesk::tolvane::currentSkin());

    // All five threads are emptied, so the baseline does not depend on which sounds the processor
    // starts with.
    for (int slot = 0; slot < 5; ++slot)
        processor->putThread (slot, {});
    const auto empty = paintCanvas();

    processor->putThread (0, soundNamed ("rain on glass"));
    const auto named = paintCanvas();
    EXPECT_TRUE (differInside (empty, named, firstName));
    EXPECT_FALSE (differInside (empty, named, Box (356, 642, 40, 10))) << "the second name stays";

    // A name is shown in capitals.
    processor->putThread (0, soundNamed ("RAIN"));
    const auto shortName = paintCanvas();
    EXPECT_TRUE (differInside (named, shortName, firstName));
    processor->putThread (0, soundNamed ("rain"));
    // The sound is now "rain" and the image is compared with that of "RAIN": equal pixels mean
    // that the case of the name is lost in the painting.
    EXPECT_FALSE (differInside (shortName, paintCanvas(), firstName));

    // A drop on the thread lights its name.
    const auto ground = named.getPixelAt (firstName.getX() + 1, firstName.getY() + 1);
    EXPECT_FALSE (inkIs (shortName, firstName, ground, palette.rollAccent, 0.5f));
    // Thread 0 is put on the second dot, so its name lights only if every dot in use is looked at
    // and not just the first.
    editor->display.numDots = 2;
    editor->display.dots[0].thread = 3;
    editor->display.dots[1].thread = 0;
    EXPECT_TRUE (inkIs (paintCanvas(), firstName, ground, palette.rollAccent, 0.5f));

    // A dot beyond those in use counts for nothing.
    editor->display.numDots = 1;
    // dots[1] still holds thread 0 but lies past the count of 1. The picture must equal the one
    // taken before there were dots.
    EXPECT_FALSE (differInside (shortName, paintCanvas(), firstName));
}

// Each caption under THE MIXER's thread faders tells its thread from the
// others within its own column: the whole name when it fits, else the name
// shortened in its middle, else with the thread's number; the fader's tooltip
// names the whole sound.
TEST_F (EditorPaintingTest, TheThreadCaptionsTellTheThreadsApartWithinTheirColumns)
{
    open();
    // The bytes are UTF-8, so they go through CharPointer_UTF8; a plain char pointer given to
    // juce::String is meant for ASCII.
    const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));

    // Finds a caption by its place, since its text is what is being tested: its box starts exactly
    // 12 below the fader and shares the fader's centre. A change to that distance in the layout
    // has to be made here too.
    const auto captionOf = [this] (int slot)
    {
        const auto fader = editor->threadLevels[(size_t) slot].getBounds();
        for (const auto& line : editor->canvasLines())
            if (line.box.getY() == (float) fader.getBottom() + 12.0f && line.box.getCentreX() == (float) fader.getCentreX())
                return line;
        ADD_FAILURE() << "no caption under fader " << slot;
        return vesk::legible::Line {};
    };

    // Each row is one set of five threads, and an empty string means a thread without a sound. The
    // rows cover distinct names, exact duplicates, long names that differ only in their last
    // figure or letters, and a sound that is itself called "Empty" beside a thread that really is
    // empty.
    const std::vector<std::vector<juce::String>> cases {
        { "Kick 01", "Kick 02", "Bell two", "Thread 1 pad", "Thread 3 noise" },
        { "Kick 01", "Kick 01", "Kick 01 long take", "Rain", "Rain" },
        { "Field recording harbour 01", "Field recording harbour 02", "Field recording harbour 03", "", "" },
        { "Tolvane take 2024-05-01 12.00.01", "Tolvane take 2024-05-01 12.00.02", "a", "", "Night" },
        { "Kick A 01", "Kick B 01", "Kick B 02", "Empty", "" },
    };

    for (const auto& names : cases)
    {
        SCOPED_TRACE (juce::StringArray (names.data(), (int) names.size()).joinIntoString (" / "));
        for (int slot = 0; slot < 5; ++slot)
            processor->putThread (slot, names[(size_t) slot].isEmpty() ? nullptr : soundNamed (names[(size_t) slot]));
        // The timer's work is called directly, so the checks need not wait for the message loop.
        editor->timerCallback();

        juce::StringArray shown;
        std::vector<juce::Rectangle<float>> inks;

        for (int slot = 0; slot < 5; ++slot)
        {
            const auto& name = names[(size_t) slot];
            const auto line = captionOf (slot);
            const auto text = vesk::legible::set (line).text;
            const auto whole = name.toUpperCase();
            const auto fader = editor->threadLevels[(size_t) slot].getBounds().toFloat();
            const auto ink = vesk::legible::inkOf (line);

            // Under its own fader, halfway to each neighbour at most.
            EXPECT_GE (ink.getX(), fader.getX() - 5.0f) << text;
            EXPECT_LE (ink.getRight(), fader.getRight() + 5.0f) << text;
            // Taken before the empty threads are skipped, so EMPTY captions count in the spacing
            // check as well.
            inks.push_back (ink);

            if (name.isEmpty())
            {
                // These captions are not added to shown, so several empty threads may all read
                // EMPTY.
                EXPECT_EQ (text, "EMPTY");
                continue;
            }

            EXPECT_FALSE (shown.contains (text)) << text << " twice";
            shown.add (text);

            // A name must appear whole only if it fits, is the sole one of its kind and does not
            // read EMPTY. "Kick 01" held twice fails the count, so in slot 0 it needs an ellipsis,
            // or "1" alone or in front. The sound called "Empty" in slot 3 likewise has to show an
            // ellipsis or its 4, which keeps it apart from an empty thread.
            if (vesk::legible::widthOf (line.font, whole) <= line.box.getWidth()
                && std::count (names.begin(), names.end(), name) == 1 && whole != "EMPTY")
                EXPECT_EQ (text, whole) << "it fits whole";
            else
                EXPECT_TRUE (text.contains (ellipsis) || text.startsWith (juce::String (slot + 1) + " ")
                             || text == juce::String (slot + 1)) << text;

            EXPECT_TRUE (editor->threadLevels[(size_t) slot].getTooltip().contains (name))
                << editor->threadLevels[(size_t) slot].getTooltip();
        }

        // Two names never read as one: more than a letter's width stands between them.
        const auto letter = vesk::legible::widthOf (captionOf (0).font, "M");
        // The inks are in slot order, so five captions give four gaps between neighbours.
        for (size_t a = 0; a + 1 < inks.size(); ++a)
            EXPECT_GT (inks[a + 1].getX() - inks[a].getRight(), letter) << a << " and " << a + 1;
    }

    // An empty thread's fader names no sound.
    EXPECT_TRUE (editor->threadLevels[4].getTooltip().startsWith ("THREAD 5 LEVEL: "));
}

TEST_F (EditorPaintingTest, FrostGlowsOnlyAboveTheThreshold)
{
    open();
    const Box ring (511, 369, 102, 34);

    editor->display.freeze = 0.0f;
    const auto thawed = paintCanvas();
    editor->display.freeze = 0.02f;
    // A freeze of 0.02 lies below the threshold and must paint the ring's area exactly as 0 does.
    EXPECT_FALSE (differInside (thawed, paintCanvas(), ring));
    editor->display.freeze = 1.0f;
    const auto frozen = paintCanvas();
    // The glow is looked for in the leftmost 3 pixels of the ring's box. The area that must stay
    // unchanged starts 9 pixels in from the left and the top, where the switch is.
    EXPECT_TRUE (differInside (thawed, frozen, Box (511, 369, 3, 34)));
    EXPECT_FALSE (differInside (thawed, frozen, Box (520, 378, 80, 16))) << "the glow is a ring round the switch";

    // The title dims with the frost.
    EXPECT_TRUE (differInside (thawed, frozen, Box (100, 12, 200, 32)));
}

TEST_F (EditorPaintingTest, CaptionsOfHiddenControlsAndTheClockLabel)
{
    open();
    const Box ferryCaption (642, 650, 70, 15);

    processor->raw[param::ondrelPad]->store (0.0f);
    // The value is stored straight into the raw parameter, so the layout is run by hand to show or
    // hide the controls that depend on it.
    editor->layoutContent();
    const auto line = paintCanvas();

    processor->raw[param::ondrelPad]->store (1.0f);
    editor->layoutContent();
    const auto pad = paintCanvas();
    EXPECT_TRUE (differInside (line, pad, ferryCaption));

    // In pad mode nothing is written where FERRY's caption was.
    for (int y = ferryCaption.getY(); y < ferryCaption.getBottom(); ++y)
        for (int x = ferryCaption.getX(); x < ferryCaption.getRight(); ++x)
            ASSERT_TRUE (near (pad.getPixelAt (x, y), pad.getPixelAt (ferryCaption.getX(), y), 2)) << x << "," << y;

    // The app's own clock is named only standing alone.
    const Box clock (88, 674, 120, 12);
    // Painted in pad mode, as the standalone image below is, so that the clock's label is the only
    // thing left to differ.
    const auto hosted = paintCanvas();
    open (juce::AudioProcessor::wrapperType_Standalone);
    // Pad mode is set again after the second open(), since the comparison outside the clock's box
    // needs both images in the same mode.
    processor->raw[param::ondrelPad]->store (1.0f);
    editor->layoutContent();
    const auto alone = paintCanvas();
    EXPECT_TRUE (differInside (hosted, alone, clock));
    EXPECT_FALSE (differOutside (hosted, alone, clock));
}

TEST_F (EditorPaintingTest, EditorFillsWithTheSkinsBackground)
{
    open();

    for (auto s : { Skin::vesk, Skin::noche })
    {
        // The skin is changed without opening the editor again, so paint() has to look up the
        // current skin each time it runs. It is called directly, and one pixel is enough to read a
        // flat fill.
        vesk::tolvane::currentSkin() = s;
        const auto image = draw (10, 10, [this] (juce::Graphics& g) { editor->paint (g); });
        EXPECT_EQ (image.getPixelAt (5, 5), vesk::tolvane::getPalette (s).background);
    }
}
}
} // namespace editor_painting_test
}
