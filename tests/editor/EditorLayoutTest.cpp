/*
 * Pins the editor's layout to exact pixels, so that a change to any tested box has to be made here
 * as well. Each test opens a processor with its editor, sets what the layout depends on (a raw
 * value, the skin, a panel) straight on the objects, calls layoutContent() where something
 * changed, and compares getBounds(). Most boxes are constants; the left part of the top bar is
 * measured from the title's text and the docks' height from their chips. A component's bounds are
 * relative to its parent.
 */
#include "tests/editor/EditorFixture.h"

#include "engine/params/ParamIndex.h"
#include "ui/JuceCompat.h"
#include "ui/Skin.h"

#include <gtest/gtest.h>

namespace
{
namespace editor_layout_test
{
namespace
{
namespace param = vesk::tolvane::param;
using vesk::tolvane::Skin;
using Box = juce::Rectangle<int>;
using namespace vesk::test;

using EditorLayoutTest = EditorTest;

// The test's own measure of the title: both words in the heading font plus a gap of 0.45 of the
// font's height. The sum is cut down to a whole pixel, not rounded, so 180.7 would give 180;
// another rounding here could put every box derived from it one pixel out.
int titleWidth()
{
    const auto font = vesk::tolvane::LookAndFeel::heading (24.0f);
    return (int) (vesk::compat::stringWidth (font, "VESK") + 0.45f * font.getHeight()
                  + vesk::compat::stringWidth (font, "TOLVANE"));
}

TEST_F (EditorLayoutTest, ZonesAreFixedAndDoNotOverlap)
{
    open();

    // The columns close on the same right edge: 636 + 340 and 24 + 952 both give 976. The
    // right-hand stack ends level with the first zone, as 392 + 76 and 64 + 404 are both 468.
    const std::array<Box, 9> expected { Box { 24, 64, 600, 404 },  Box { 636, 64, 340, 158 },
                                        Box { 636, 228, 340, 76 }, Box { 636, 310, 340, 76 },
                                        Box { 636, 392, 340, 76 }, Box { 24, 476, 190, 244 },
                                        Box { 222, 476, 402, 244 }, Box { 636, 476, 340, 244 },
                                        Box { 24, 728, 952, 112 } };
    EXPECT_EQ (editor->zones, expected);

    // Tests the expected boxes pair by pair; the equality above carries the result over to the
    // editor's own zones. Boxes that merely share an edge would not count as intersecting.
    for (size_t a = 0; a < expected.size(); ++a)
        for (size_t b = a + 1; b < expected.size(); ++b)
            EXPECT_FALSE (expected[a].intersects (expected[b])) << a << " " << b;

    // Titles count from one and indices from zero, so index 6 carries "07".
    EXPECT_EQ (VeskTolvaneEditor::zoneTitles()[6], "07  THE MIXER");
    EXPECT_EQ (VeskTolvaneEditor::zoneSwitches (7), (std::vector<int> { param::ondrelOn, param::ondrelTide }));
    EXPECT_EQ (VeskTolvaneEditor::zoneSwitches (8), (std::vector<int> { 53, 58, 63 }));
    EXPECT_TRUE (VeskTolvaneEditor::zoneSwitches (0).empty());
}

TEST_F (EditorLayoutTest, EveryControlSitsAtItsPlace)
{
    open();
    auto& e = *editor;

    // Repeated controls are sampled, not listed in full. The five thread levels stand 38 apart, so
    // the last is at 324 + 4 * 38 = 476; the LFO blocks repeat every 312, which takes the depth
    // knob from 286 to 286 + 2 * 312 = 910. The thread view and the map view share one box.
    const std::vector<std::pair<juce::Component*, Box>> places {
        { &e.randomKey, { 768, 16, 26, 26 } },     { &e.undoKey, { 794, 16, 26, 26 } },
        { &e.redoKey, { 820, 16, 26, 26 } },       { &e.historyKey, { 846, 16, 26, 26 } },
        { &e.resetKey, { 872, 16, 26, 26 } },      { &e.padKey, { 898, 16, 26, 26 } },
        { &e.midiKey, { 924, 16, 26, 26 } },       { &e.skinButton, { 951, 16, 26, 26 } },
        { &e.threadView, { 36, 96, 576, 262 } },   { &e.mapView, { 36, 96, 576, 262 } },
        { &e.threadsKey, { 466, 70, 70, 20 } },    { &e.mapKey, { 540, 70, 70, 20 } },
        { &e.source, { 38, 374, 92, 24 } },        { &e.loadKey, { 38, 404, 92, 24 } },
        { &e.thread, { 138, 372, 42, 42 } },       { &e.position, { 191, 372, 42, 42 } },
        { &e.chaos, { 456, 372, 42, 42 } },        { &e.freeze, { 514, 372, 96, 28 } },
        { &e.grid, { 514, 404, 96, 24 } },         { &e.pitch, { 654, 94, 40, 40 } },
        { &e.scatter, { 774, 94, 40, 40 } },       { &e.steps, { 840, 102, 122, 24 } },
        { &e.pan, { 714, 160, 40, 40 } },          { &e.shape, { 840, 168, 122, 24 } },
        { &e.keysOn, { 650, 261, 70, 24 } },       { &e.keysMode, { 728, 261, 80, 24 } },
        { &e.keysAttack, { 837, 255, 34, 34 } },   { &e.keysRelease, { 909, 255, 34, 34 } },
        { &e.colorOn, { 650, 343, 70, 24 } },      { &e.tone, { 740, 337, 34, 34 } },
        { &e.resonance, { 798, 337, 34, 34 } },    { &e.drive, { 856, 337, 34, 34 } },
        { &e.bits, { 914, 337, 34, 34 } },         { &e.echoOn, { 650, 425, 70, 24 } },
        { &e.echoType, { 728, 425, 70, 24 } },     { &e.echoTime, { 802, 425, 56, 24 } },
        { &e.echoFeedback, { 865, 422, 30, 30 } }, { &e.echoWow, { 897, 422, 30, 30 } },
        { &e.echoMix, { 929, 422, 30, 30 } },      { &e.spaceOn, { 38, 512, 70, 24 } },
        { &e.spaceType, { 116, 512, 84, 24 } },    { &e.spaceSize, { 40, 550, 40, 40 } },
        { &e.spaceDecay, { 99, 550, 40, 40 } },    { &e.spaceMix, { 158, 550, 40, 40 } },
        { &e.tempo, { 44, 662, 36, 36 } },         { &e.mix, { 240, 522, 62, 62 } },
        { &e.dryOn, { 244, 616, 54, 24 } },        { &e.mixLock, { 244, 646, 54, 24 } },
        { &e.threadLevels[0], { 324, 512, 28, 118 } }, { &e.threadLevels[4], { 476, 512, 28, 118 } },
        { &e.weave, { 326, 654, 40, 40 } },        { &e.lowCut, { 394, 658, 34, 34 } },
        { &e.width, { 450, 658, 34, 34 } },        { &e.output, { 554, 512, 36, 168 } },
        { &e.ondrelOn, { 650, 512, 84, 24 } },     { &e.ondrelRoute, { 742, 512, 96, 24 } },
        { &e.ondrelPad, { 846, 512, 48, 24 } },    { &e.keepKey, { 910, 512, 52, 24 } },
        { &e.lfoOn[0], { 38, 762, 58, 24 } },      { &e.lfoWave[0], { 102, 762, 92, 24 } },
        { &e.lfoRate[0], { 200, 762, 76, 24 } },   { &e.lfoTarget[0], { 38, 794, 156, 24 } },
        { &e.lfoScopes[0], { 200, 794, 76, 24 } }, { &e.lfoDepth[0], { 286, 764, 42, 42 } },
        { &e.lfoOn[1], { 350, 762, 58, 24 } },     { &e.lfoDepth[2], { 910, 764, 42, 42 } },
        { &e.lfoScopes[2], { 824, 794, 76, 24 } },
    };

    for (const auto& [component, box] : places)
        EXPECT_EQ (component->getBounds(), box) << component->getName() << " at " << component->getX();

    // The top bar follows the title's measured width.
    const int d = titleWidth();
    // These boxes move together with d. The save key ends at d + 322 + 46 = d + 368 and the fixed
    // keys begin at 768, so a title wider than 400 would push the two into each other.
    EXPECT_EQ (e.nameSpot.getBounds(), Box (20, 12, d + 8, 32));
    EXPECT_EQ (e.previousKey.getBounds(), Box (d + 38, 16, 24, 26));
    EXPECT_EQ (e.presetButton.getBounds(), Box (d + 88, 14, 200, 30));
    EXPECT_EQ (e.nextKey.getBounds(), Box (d + 290, 16, 24, 26));
    EXPECT_EQ (e.saveKey.getBounds(), Box (d + 322, 17, 46, 24));
}

TEST_F (EditorLayoutTest, ShoresZoneSwitchesBetweenLineAndPad)
{
    open();
    auto& e = *editor;

    // Exactly 0.5 is still the line.
    for (float padValue : { 0.0f, 0.5f })
    {
        // Written straight to the raw value, with no parameter notification, so the layout has to
        // be run by hand to take it up.
        processor->raw[param::ondrelPad]->store (padValue);
        e.layoutContent();
        EXPECT_FALSE (e.ondrelPadShown) << padValue;
        EXPECT_TRUE (e.ondrelRoute.isVisible());
        EXPECT_TRUE (e.ondrelPos.isVisible());
        EXPECT_FALSE (e.ondrelPadX.isVisible());
        EXPECT_FALSE (e.ondrelPadY.isVisible());
        EXPECT_EQ (e.ondrelStrip.getBounds(), Box (650, 546, 312, 52));
        EXPECT_EQ (e.ondrelPos.getBounds(), Box (654, 610, 40, 40));
        EXPECT_EQ (e.ondrelCrossing.getBounds(), Box (710, 618, 86, 24));
        EXPECT_EQ (e.ondrelTide.getBounds(), Box (808, 618, 56, 24));
        EXPECT_EQ (e.ondrelTideRate.getBounds(), Box (870, 618, 92, 24));
        EXPECT_EQ (e.ondrelTideShape.getBounds(), Box (870, 648, 92, 24));
    }

    // Taken before the pad is first laid out. The inequality further down shows that the line's
    // layout had not already put the slider at its pad position, so the later match is the pad
    // layout's own work.
    const auto padXBefore = e.ondrelPadX.getBounds();

    processor->raw[param::ondrelPad]->store (0.51f);
    e.layoutContent();
    EXPECT_TRUE (e.ondrelPadShown);
    EXPECT_FALSE (e.ondrelRoute.isVisible());
    EXPECT_EQ (e.ondrelRoute.getBounds(), Box (742, 512, 96, 24));
    EXPECT_FALSE (e.ondrelPos.isVisible());
    EXPECT_EQ (e.ondrelPos.getBounds(), Box (654, 610, 40, 40)); // left where it was
    EXPECT_TRUE (e.ondrelPadX.isVisible());
    EXPECT_TRUE (e.ondrelPadY.isVisible());
    EXPECT_NE (padXBefore, Box (650, 678, 132, 18));
    EXPECT_EQ (e.ondrelStrip.getBounds(), Box (650, 544, 312, 132));
    EXPECT_EQ (e.ondrelPadX.getBounds(), Box (650, 678, 132, 18));
    EXPECT_EQ (e.ondrelPadY.getBounds(), Box (784, 544, 18, 132));
    EXPECT_EQ (e.ondrelCrossing.getBounds(), Box (810, 632, 70, 22));
    EXPECT_EQ (e.ondrelTide.getBounds(), Box (886, 632, 76, 22));
    EXPECT_EQ (e.ondrelTideRate.getBounds(), Box (810, 658, 74, 22));
    EXPECT_EQ (e.ondrelTideShape.getBounds(), Box (888, 658, 74, 22));

    // What lies over the strip is above it, in the order brought forward.
    const auto& kids = e.content.getChildren();
    // A component's children are ordered from back to front, so a higher index is drawn later and
    // gets the mouse first.
    const int strip = kids.indexOf (&e.ondrelStrip);
    int previous = strip;
    for (auto* c : std::initializer_list<juce::Component*> { &e.ondrelPadX, &e.ondrelPadY, &e.ondrelCrossing,
                                                             &e.ondrelTide, &e.ondrelTideRate, &e.ondrelTideShape })
    {
        // Comparing with the previous control, not just with the strip, fixes the order among the
        // six as well. A control that is not a child of the content gives -1 and fails here.
        EXPECT_GT (kids.indexOf (c), previous);
        previous = kids.indexOf (c);
    }

    // Back to the line: the pad's sliders hide and keep their place.
    processor->raw[param::ondrelPad]->store (0.0f);
    e.layoutContent();
    EXPECT_FALSE (e.ondrelPadX.isVisible());
    EXPECT_EQ (e.ondrelPadX.getBounds(), Box (650, 678, 132, 18));
}

TEST_F (EditorLayoutTest, TempoIsEnabledOnlyStandingAlone)
{
    // The fixture's default wrapper type is undefined, which counts as being hosted.
    open();
    EXPECT_FALSE (editor->tempo.isEnabled());
    EXPECT_TRUE (editor->tempo.isVisible());

    // Opening again destroys the first editor and processor, so a reference kept from before this
    // call would dangle; the test goes through the fixture's pointer instead.
    open (juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_TRUE (editor->tempo.isEnabled());
}

TEST_F (EditorLayoutTest, TopBarFollowsTheSkinsTitleWidthTheRightEndStays)
{
    open();

    for (auto skinNow : { Skin::vesk, Skin::noche })
    {
        // The skin is set before both the layout and titleWidth(), so that the two measure under
        // the same one.
        vesk::tolvane::currentSkin() = skinNow;
        editor->layoutContent();
        const int d = titleWidth();
        EXPECT_EQ (editor->nameSpot.getWidth(), d + 8);
        EXPECT_EQ (editor->saveKey.getX(), d + 322);
        EXPECT_EQ (editor->randomKey.getX(), 768);
        EXPECT_EQ (editor->skinButton.getX(), 951);
    }
}

TEST_F (EditorLayoutTest, DocksGrowUpwardsByTheirRowsOfChips)
{
    open();

    // Builds a dock with a given number of chips and everything else empty, so that the chips
    // alone vary.
    const auto dockOf = [] (int chips)
    {
        std::vector<vesk::tolvane::ui::RandomDock::Chip> list;
        for (int i = 0; i < chips; ++i)
            list.push_back ({ "C" + juce::String (i), {} });
        return std::make_unique<vesk::tolvane::ui::RandomDock> (list, std::vector<vesk::tolvane::ui::RandomDock::Quick> {},
                                                               juce::StringArray {}, vesk::tolvane::ui::RandomDock::Words {});
    };

    // Seven chips fill a row and each row adds 30 to a base of 116: 7 chips give 146, 8 give 176
    // and 15 give 206. The bottom stays at 840, so the top is 840 less the height, 634 for three
    // rows. The counts go down as well as up, which shows that a dock also shrinks back.
    for (const auto& [chips, box] : { std::pair { 8, Box (24, 664, 600, 176) }, std::pair { 9, Box (24, 664, 600, 176) },
                                      std::pair { 1, Box (24, 694, 600, 146) }, std::pair { 7, Box (24, 694, 600, 146) },
                                      std::pair { 15, Box (24, 634, 600, 206) } })
    {
        // Assigning a new dock deletes the last one, which takes itself out of its parent as it
        // goes. The content does not own its children, so the new one has to be added before the
        // layout.
        editor->randomDock = dockOf (chips);
        editor->resetPanel = dockOf (chips);
        editor->content.addAndMakeVisible (*editor->randomDock);
        editor->content.addAndMakeVisible (*editor->resetPanel);
        editor->layoutContent();
        EXPECT_EQ (editor->randomDock->getBounds(), box) << chips;
        EXPECT_EQ (editor->resetPanel->getBounds(), box) << chips;
        EXPECT_EQ (editor->randomDock->getBottom(), 840);
    }

    editor->historyPanel = std::make_unique<vesk::tolvane::ui::HistoryPanel> (processor->undoManager);
    editor->content.addAndMakeVisible (*editor->historyPanel);
    editor->layoutContent();
    // The history panel has a fixed size whatever it lists, and its right edge, 656 + 320 = 976,
    // is that of the zones.
    EXPECT_EQ (editor->historyPanel->getBounds(), Box (656, 64, 320, 400));

    // Opening a panel moves nothing else.
    EXPECT_EQ (editor->mix.getBounds(), Box (240, 522, 62, 62));
}
}
} // namespace editor_layout_test
}
