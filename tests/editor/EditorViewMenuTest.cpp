/*
 * Drives the editor's view menu without showing it: buildViewMenu() supplies the rows to read, and
 * chooseView() takes an id as if the menu had just closed on it. Ids 1 and 2 pick a skin, 10 to 16
 * a size. What a choice does is checked on the editor itself, on the skin shared through
 * currentSkin(), and in the settings file read afresh from disk. Each test starts with open(), and
 * a further open() stands for a later session that must find what was stored.
 */
#include "tests/editor/EditorFixture.h"
#include "tests/editor/MenuRows.h"

#include "ui/Skin.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
namespace editor_view_menu_test
{
namespace
{
using namespace vesk::test;
using vesk::tolvane::Skin;
using Safe = juce::Component::SafePointer<VeskTolvaneEditor>;

// The view menu's rows; every one of them can be chosen.
std::vector<MenuRow> viewRows (const juce::PopupMenu& menu)
{
    const auto rows = rowsOf (menu);
    for (const auto& row : rows)
        EXPECT_TRUE (row.header || row.enabled) << row.text;
    return rows;
}

// The settings as a later editor would read them from disk.
std::unique_ptr<juce::PropertiesFile> settingsOnDisk()
{
    // PropertiesFile loads its file on construction, so each call sees what has reached the disk
    // by then, not the editor's copy in memory.
    return std::make_unique<juce::PropertiesFile> (vesk::tolvane::editorSettingsFile(),
                                                 vesk::tolvane::editorSettingsOptions());
}

// Counts how often its component is repainted whole; works without a window.
struct RepaintCounter : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    // A plain repaint() of the component arrives here; true lets the repaint go on up to the
    // parents.
    bool invalidateAll() override
    {
        ++count;
        return true;
    }
    // A child's repaint reaches its parents as an area, so it is not counted; otherwise content
    // would seem repainted whole whenever one child was.
    bool invalidate (const juce::Rectangle<int>&) override { return true; }
    void releaseResources() override {}

    int count = 0;
};

using EditorViewMenuTest = EditorTest;

TEST_F (EditorViewMenuTest, MenuOffersBothSkinsAndSevenSizesTickingTheCurrentOnes)
{
    open();

    const auto entries = viewRows (editor->buildViewMenu());
    juce::StringArray texts;
    std::vector<int> ids;
    for (const auto& entry : entries)
    {
        texts.add ((entry.header ? "#" : "") + entry.text);
        ids.push_back (entry.header ? 0 : entry.id);
    }

    EXPECT_EQ (texts.joinIntoString ("|"),
               "#SKIN|NOCHE|VESK|#SIZE  (or drag the bottom-right corner)|70 %|85 %|100 %|115 %|130 %|150 %|175 %");
    EXPECT_EQ (ids, (std::vector<int> { 0, 1, 2, 0, 10, 11, 12, 13, 14, 15, 16 }));

    struct Case
    {
        int width;
        std::vector<int> ticked;
    };

    // A corner drag to 1090 lies near no size; 1160 is within 0.02 of 115 %.
    for (const auto& c : { Case { 1000, { 1, 12 } }, Case { 1090, { 1 } }, Case { 1160, { 1, 13 } },
                           Case { 700, { 1, 10 } }, Case { 1750, { 1, 16 } } })
    {
        // The height keeps the 1000 by 864 shape: 1160 gives 1002.24, set as 1002.
        editor->setSize (c.width, juce::roundToInt ((float) c.width * 0.864f));
        EXPECT_EQ (tickedIds (viewRows (editor->buildViewMenu())), c.ticked) << c.width;
    }

    // Set directly, not through chooseView(), so the tick must come from reading the current skin
    // anew; 16 stays ticked because the last case left the window 1750 wide.
    vesk::tolvane::currentSkin() = Skin::vesk;
    EXPECT_EQ (tickedIds (viewRows (editor->buildViewMenu())), (std::vector<int> { 2, 16 }));
}

TEST_F (EditorViewMenuTest, SizeItemsSetTheWindowAndStoreTheFactor)
{
    open();

    struct Case
    {
        int id, width, height;
        double stored;
    };

    // Heights are 0.864 of the width, rounded: 850 gives 734.4 and so 734, 1150 gives 993.6 and so
    // 994.
    for (const auto& c : { Case { 10, 700, 605, 0.7 }, Case { 11, 850, 734, 0.85 }, Case { 12, 1000, 864, 1.0 },
                           Case { 13, 1150, 994, 1.15 }, Case { 14, 1300, 1123, 1.3 }, Case { 15, 1500, 1296, 1.5 },
                           Case { 16, 1750, 1512, 1.75 } })
    {
        VeskTolvaneEditor::chooseView (Safe (editor.get()), c.id);
        EXPECT_EQ (editor->getWidth(), c.width) << c.id;
        EXPECT_EQ (editor->getHeight(), c.height) << c.id;
        EXPECT_FLOAT_EQ (editor->content.getTransform().mat00, (float) c.width / 1000.0f) << c.id;
        EXPECT_NEAR (settingsOnDisk()->getDoubleValue ("scale"), c.stored, 1.0e-6) << c.id;
    }

    // The stored factor opens the next editor at the same size.
    open();
    EXPECT_EQ (editor->getWidth(), 1750);

    // Ids outside the menu, and a dismissed menu, change nothing.
    for (const int id : { 0, -1, 3, 9, 17, 1000 })
        VeskTolvaneEditor::chooseView (Safe (editor.get()), id);
    // JUCE reports a dismissed menu as 0; 3, 9 and 17 sit just outside the two ranges of ids,
    // where a loose bounds check would show.
    EXPECT_EQ (editor->getWidth(), 1750);
    EXPECT_EQ (vesk::tolvane::currentSkin(), Skin::noche);

    // Without a settings file the size still changes.
    editor->settings.reset();
    VeskTolvaneEditor::chooseView (Safe (editor.get()), 12);
    EXPECT_EQ (editor->getWidth(), 1000);
    // Still the factor of id 16: with no settings object, the change to 100 % had nowhere to be
    // stored.
    EXPECT_NEAR (settingsOnDisk()->getDoubleValue ("scale"), 1.75, 1.0e-6);
}

TEST_F (EditorViewMenuTest, SkinItemsRecolourLayOutStoreAndRepaintEverything)
{
    open();
    ASSERT_EQ (vesk::tolvane::currentSkin(), Skin::noche);
    const int nocheTitle = editor->nameSpot.getWidth();

    // A probe nested three deep, and some of the editor's own components.
    juce::Component outer, middle, inner;
    outer.addAndMakeVisible (middle);
    middle.addAndMakeVisible (inner);
    editor->content.addAndMakeVisible (outer);

    std::vector<std::pair<juce::Component*, RepaintCounter*>> probes;
    for (auto* component : { (juce::Component*) &editor->content, (juce::Component*) &outer,
                             (juce::Component*) &middle, (juce::Component*) &inner,
                             (juce::Component*) &editor->skinButton, (juce::Component*) &editor->threadView })
    {
        // The component owns its cached image, so the raw pointers in probes hold only until the
        // image is replaced or the component goes.
        auto* counter = new RepaintCounter();
        component->setCachedComponentImage (counter);
        probes.emplace_back (component, counter);
    }

    const auto repaintsSoFar = [&probes]
    {
        std::vector<int> counts;
        for (const auto& probe : probes)
            counts.push_back (probe.second->count);
        return counts;
    };

    // NOCHE while NOCHE is current: stored (the first write makes the file) and repainted all the same.
    VeskTolvaneEditor::chooseView (Safe (editor.get()), 1);
    // Stored values are not menu ids: NOCHE is kept as 1 and VESK as 0. The default of -1 tells a
    // missing entry from a stored VESK.
    EXPECT_EQ (settingsOnDisk()->getIntValue ("skin", -1), 1);
    for (const auto count : repaintsSoFar())
        EXPECT_GE (count, 1);

    const auto before = repaintsSoFar();
    VeskTolvaneEditor::chooseView (Safe (editor.get()), 2);

    EXPECT_EQ (vesk::tolvane::currentSkin(), Skin::vesk);
    EXPECT_EQ (editor->lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId),
               vesk::tolvane::getPalette (Skin::vesk).background);
    EXPECT_EQ (settingsOnDisk()->getIntValue ("skin", -1), 0);

    const auto after = repaintsSoFar();
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_GT (after[i], before[i]) << i;

    // Laid out again: the title spot follows the skin's heading face.
    if (vesk::tolvane::getPalette (Skin::vesk).headingFont != vesk::tolvane::getPalette (Skin::noche).headingFont)
    {
        EXPECT_NE (editor->nameSpot.getWidth(), nocheTitle);
    }

    VeskTolvaneEditor::chooseView (Safe (editor.get()), 1);
    EXPECT_EQ (vesk::tolvane::currentSkin(), Skin::noche);
    EXPECT_EQ (settingsOnDisk()->getIntValue ("skin", -1), 1);
    EXPECT_EQ (editor->nameSpot.getWidth(), nocheTitle);

    // The next editor opens in the skin chosen last.
    vesk::tolvane::currentSkin() = Skin::vesk;
    // Clearing the images deletes the counters, and outer, a local, leaves content before open()
    // makes another editor.
    for (const auto& probe : probes)
        probe.first->setCachedComponentImage (nullptr);
    editor->content.removeChildComponent (&outer);
    open();
    // The shared skin was set to VESK by hand, so NOCHE here must come from the stored 1.
    EXPECT_EQ (vesk::tolvane::currentSkin(), Skin::noche);
}

TEST_F (EditorViewMenuTest, SkinChangeBuildsAnOpenPadWindowAnew)
{
    open();

    editor->applySkin (Skin::vesk);
    EXPECT_EQ (editor->padPanel, nullptr);

    editor->toggleVeskPad();
    ASSERT_NE (editor->padPanel, nullptr);
    // A mark on the old panel tells it from a new one; the address might not, since a new object
    // may reuse it.
    editor->padPanel->getProperties().set ("builtBefore", true);

    editor->applySkin (Skin::noche);
    ASSERT_NE (editor->padPanel, nullptr);
    EXPECT_FALSE (editor->padPanel->getProperties().contains ("builtBefore"));
    EXPECT_TRUE (editor->padKey.getToggleState());
}

TEST_F (EditorViewMenuTest, AResultAfterTheEditorIsGoneDoesNothing)
{
    open();
    // A SafePointer turns null when its component is deleted, so both calls below get null, as a
    // menu result arriving late would.
    const Safe safe (editor.get());
    editor.reset();

    VeskTolvaneEditor::chooseView (safe, 1);
    VeskTolvaneEditor::chooseView (safe, 16);
    EXPECT_FALSE (vesk::tolvane::editorSettingsFile().exists());
}
}
} // namespace editor_view_menu_test
}
