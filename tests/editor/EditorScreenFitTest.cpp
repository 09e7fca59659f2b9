// The window within the usable area of its screen: the sizes offered, the size
// taken at start, and where the standalone's window goes.
#include "tests/editor/EditorFixture.h"
#include "tests/editor/MenuRows.h"
#include "tests/support/DisplayAtHand.h"
#include "tests/support/MessagePump.h"

#include "editor/EditorSettings.h"
#include "editor/ScreenFit.h"

#include <gtest/gtest.h>

namespace
{
namespace editor_screen_fit_test
{
namespace
{
using namespace vesk::test;
namespace fit = vesk::tolvane::editor;
using Safe = juce::Component::SafePointer<VeskTolvaneEditor>;

const juce::Rectangle<int> fullHd { 0, 0, 1920, 1080 };
// A title bar of 30 and borders of 4, as the standalone's window has.
const juce::BorderSize<int> titled { 30, 4, 4, 4 };

bool windowFits (float scale, juce::Rectangle<int> area, juce::BorderSize<int> frame)
{
    const auto size = fit::windowSizeFor (scale);
    return size.x + frame.getLeftAndRight() <= area.getWidth() && size.y + frame.getTopAndBottom() <= area.getHeight();
}

TEST (ScreenFit, SizesFitAFullHdScreenUpTo115PercentAndTheLargestThatFitsIsFound)
{
    struct Case
    {
        float scale;
        bool fits;
    };

    for (const auto& c : { Case { 0.7f, true }, Case { 1.0f, true }, Case { 1.15f, true }, Case { 1.3f, false },
                           Case { 1.5f, false }, Case { 1.75f, false } })
        EXPECT_EQ (fit::scaleFits (c.scale, fullHd, titled), c.fits) << c.scale;

    // Below a panel of 27 at the top of a second screen, or on the screen alone.
    const juce::Rectangle<int> panelled { 1920, 27, 1920, 1053 };

    for (const auto& [area, frame] : { std::pair { fullHd, titled }, std::pair { panelled, titled },
                                       std::pair { fullHd, juce::BorderSize<int>() } })
    {
        SCOPED_TRACE (area.toString());
        const float largest = fit::fittingScale (1.75f, area, frame);
        EXPECT_TRUE (windowFits (largest, area, frame));
        EXPECT_FALSE (windowFits (largest + 0.002f, area, frame)) << "no larger one fits";
        EXPECT_GT (largest, 1.15f);
        EXPECT_FLOAT_EQ (fit::fittingScale (1.0f, area, frame), 1.0f) << "what fits stays";
    }

    // A screen too small for any: the smallest size, never less.
    EXPECT_FLOAT_EQ (fit::fittingScale (1.75f, { 0, 0, 640, 480 }, titled), fit::minScale);
}

TEST (ScreenFit, AWindowRunningOffTheScreenIsMovedBackWithItsTitleBarInSight)
{
    // The window the 175 % size made, and one that fits where it is.
    EXPECT_EQ (fit::keptOnArea ({ 459, 79, 1758, 1546 }, fullHd), juce::Rectangle<int> (162, 0, 1758, 1546));
    EXPECT_EQ (fit::keptOnArea ({ 459, 79, 1158, 1028 }, fullHd), juce::Rectangle<int> (459, 52, 1158, 1028));
    EXPECT_EQ (fit::keptOnArea ({ 100, 40, 700, 640 }, fullHd), juce::Rectangle<int> (100, 40, 700, 640));
    EXPECT_EQ (fit::keptOnArea ({ -300, -20, 700, 640 }, { 1920, 27, 1920, 1053 }), juce::Rectangle<int> (1920, 27, 700, 640));
}

// The editor in a window with a title bar, as the standalone has it, on the
// real screen (a virtual display of 1920 x 1080 in CI).
class EditorScreenFitTest : public EditorTest
{
protected:
    ~EditorScreenFitTest() override
    {
        if (window != nullptr)
            window->clearContentComponent();
    }

    void showInWindow (juce::Point<int> at)
    {
        window = std::make_unique<juce::DocumentWindow> ("VESK TOLVANE", juce::Colours::black,
                                                         juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton);
        window->setContentNonOwned (editor.get(), true);
        window->setTopLeftPosition (at);
        // Left unmapped: it is on the desktop and placed all the same, and takes
        // the focus from no test that runs beside it.
    }

    juce::Rectangle<int> userArea() const
    {
        return juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds())->userArea;
    }

    std::unique_ptr<juce::DocumentWindow> window;
};

TEST_F (EditorScreenFitTest, TheLargestSizesAreNotOfferedWhereTheyDoNotFitAnd175PercentKeepsTheWindowOnTheScreen)
{
    if (! displayAtHand())
        GTEST_SKIP() << "no display";

    open (juce::AudioProcessor::wrapperType_Standalone);
    showInWindow ({ 459, 79 });
    ASSERT_NE (editor->getPeer(), nullptr);
    const auto area = userArea();
    if (area.getHeight() >= 1600)
        GTEST_SKIP() << "a screen that holds every size";

    // The sizes this screen cannot hold are shown greyed, with the reason.
    const auto place = editor->windowPlace();
    ASSERT_TRUE (place.has_value());
    for (const auto& row : rowsOf (editor->buildViewMenu()))
    {
        if (row.id < 10 || row.header)
            continue;

        const float scale = VeskTolvaneEditor::viewScales[(size_t) row.id - 10];
        const bool fits = windowFits (scale, area, place->frame);
        EXPECT_EQ (row.enabled, fits) << row.text;
        EXPECT_EQ (row.text.endsWith ("  TOO BIG FOR THIS SCREEN"), ! fits) << row.text;
    }

    // 175 % chosen all the same (the screen changed under the open menu): the largest that fits.
    VeskTolvaneEditor::chooseView (Safe (editor.get()), 16);
    EXPECT_TRUE (area.contains (window->getScreenBounds())) << window->getScreenBounds().toString();
    EXPECT_TRUE (windowFits ((float) editor->getWidth() / 1000.0f, area, place->frame));
    EXPECT_GT (editor->getWidth(), 1150);

    // 100 % leaves the window where it now stands.
    const auto before = window->getScreenPosition();
    VeskTolvaneEditor::chooseView (Safe (editor.get()), 12);
    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_EQ (window->getScreenPosition(), before);
}

TEST_F (EditorScreenFitTest, AStoredSizeTooLargeForTheScreenOpensAtTheLargestThatFitsAndStaysStored)
{
    if (! displayAtHand())
        GTEST_SKIP() << "no display";

    juce::StringPairArray values;
    values.set ("scale", "1.75");
    storeSettings (values);
    open (juce::AudioProcessor::wrapperType_Standalone);
    ASSERT_EQ (editor->getWidth(), 1750) << "not yet on a screen";

    showInWindow ({ 459, 79 });
    const auto area = userArea();
    if (area.getHeight() >= 1600)
        GTEST_SKIP() << "a screen that holds every size";

    pumpUntil ([this] { return editor->getWidth() < 1750; });
    EXPECT_TRUE (area.contains (window->getScreenBounds())) << window->getScreenBounds().toString();
    EXPECT_GT (editor->getWidth(), 1150);

    juce::PropertiesFile stored (vesk::tolvane::editorSettingsFile(), vesk::tolvane::editorSettingsOptions());
    EXPECT_EQ (stored.getValue ("scale"), "1.75") << "a larger screen may hold it next time";
}

// The corner's drag outwards, from a window near the screen's bottom and from
// one near its right: the window grows until it meets the usable area's edge
// and no further, with its aspect, so the corner stays in reach; back inwards
// it shrinks again.
TEST_F (EditorScreenFitTest, DraggingTheCornerOutwardsStopsAtTheEdgeOfTheScreen)
{
    if (! displayAtHand())
        GTEST_SKIP() << "no display";

    for (const auto at : { juce::Point<int> (168, 79), juce::Point<int> (900, 0) })
    {
        SCOPED_TRACE (at.toString());
        open (juce::AudioProcessor::wrapperType_Standalone);
        showInWindow (at);
        const auto area = userArea();
        if (area.getHeight() >= 1600 || area.getWidth() < 1900)
            GTEST_SKIP() << "a screen of another size than the one the places are chosen for";

        juce::ResizableCornerComponent* corner = nullptr;
        for (auto* child : editor->getChildren())
            if (auto* c = dynamic_cast<juce::ResizableCornerComponent*> (child))
                corner = c;
        ASSERT_NE (corner, nullptr);

        const auto grip = corner->getLocalBounds().getCentre().toFloat();
        const auto before = editor->getWidth();
        mouse::press (*corner, grip);
        mouse::drag (*corner, grip, grip + juce::Point<float> (2000.0f, 2000.0f));

        const auto place = editor->windowPlace();
        ASSERT_TRUE (place.has_value());
        EXPECT_TRUE (area.contains (place->window)) << place->window.toString() << " on " << area.toString();
        EXPECT_EQ (juce::Point<int> (editor->getWidth(), editor->getHeight()),
                   fit::windowSizeFor ((float) editor->getWidth() / 1000.0f))
            << "the aspect holds";
        EXPECT_GT (editor->getWidth(), before);

        // It stops at the edge it meets first, not short of it.
        const auto grown = (float) (editor->getWidth() + 2) / 1000.0f;
        const auto larger = fit::windowSizeFor (grown);
        EXPECT_TRUE (place->window.getX() + larger.x + place->frame.getLeftAndRight() > area.getRight()
                     || place->window.getY() + larger.y + place->frame.getTopAndBottom() > area.getBottom())
            << "no larger size would have fitted: " << place->window.toString();

        // Back inwards from the same press.
        mouse::drag (*corner, grip, grip - juce::Point<float> (200.0f, 200.0f));
        EXPECT_LT (editor->getWidth(), before);
        mouse::release (*corner, grip, grip - juce::Point<float> (200.0f, 200.0f));

        window->clearContentComponent();
        window.reset();
    }
}

// In a plug-in host the host places its window: the editor only keeps to a size the screen holds.
TEST_F (EditorScreenFitTest, InAHostTheSizeIsKeptToTheScreenButTheWindowIsNotMoved)
{
    if (! displayAtHand())
        GTEST_SKIP() << "no display";

    open (juce::AudioProcessor::wrapperType_LV2);
    editor->screenAreaFor = [] (juce::Rectangle<int>) { return juce::Rectangle<int> (0, 0, 1280, 720); };
    showInWindow ({ 300, 200 });

    VeskTolvaneEditor::chooseView (Safe (editor.get()), 14);
    const auto place = editor->windowPlace();
    ASSERT_TRUE (place.has_value());
    EXPECT_TRUE (windowFits ((float) editor->getWidth() / 1000.0f, place->area, place->frame));
    EXPECT_LT (editor->getWidth(), 1000);
    EXPECT_EQ (window->getScreenPosition(), juce::Point<int> (300, 200));
}
}
} // namespace editor_screen_fit_test
}
