// The standalone app's Options menu asks before "Reset to default state" wipes
// the session (threads, shores, the ferry, every value and the history), and
// resets only on a yes.
#include "standalone/StandaloneWindow.h"

#include "engine/params/ParamIndex.h"
#include "tests/support/DisplayAtHand.h"
#include "tests/support/MessagePump.h"
#include "ui/LookAndFeel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace
{
namespace standalone_window_test
{
namespace
{
using vesk::tolvane::standalone::StandaloneWindow;
namespace param = vesk::tolvane::param;

// Holds a real StandaloneWindow for each test. A test moves size() off its default, picks the
// reset entry and reads size() again to learn whether a reset took place.
class StandaloneWindowReset : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping leaves SetUp with window still null; TearDown runs even then and copes with
        // that.
        if (! vesk::test::displayAtHand())
            GTEST_SKIP() << "no display";

        // The holder looks for audio devices; JACK must not start a server for it.
        setenv ("JACK_NO_START_SERVER", "1", 1);
        window = std::make_unique<StandaloneWindow> ("VESK TOLVANE", juce::Colours::black, &settings,
                                                     juce::Array<juce::StandalonePluginHolder::PluginInOuts> {});
        window->setVisible (true);
    }

    void TearDown() override
    {
        // A test that stopped at a failed ASSERT may leave its question open. It is closed with 0
        // and the loop turned, so the dismissal is dealt with while the window still exists.
        if (auto* alert = juce::Component::getCurrentlyModalComponent())
            alert->exitModalState (0);
        vesk::test::pumpFor (std::chrono::milliseconds (50));
        window.reset();
    }

    // SIZE as the plug-in the window holds now has it, normalised.
    juce::AudioProcessorParameter& size() { return *window->getAudioProcessor()->getParameters()[param::size]; }

    // Waits up to five seconds for an alert to become modal; null when none came, so callers check
    // before use.
    juce::AlertWindow* question()
    {
        vesk::test::pumpUntil ([] { return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()) != nullptr; },
                               std::chrono::milliseconds (5000));
        return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    }

    // In force before SetUp builds the window and, being declared ahead of it, put back only after
    // the window is gone. The same order lets settings outlive the window that was given its
    // address.
    const juce::ScopedValueSetter<juce::AudioProcessor::WrapperType> loadedAs {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType, juce::AudioProcessor::wrapperType_Standalone
    };
    juce::PropertySet settings;
    std::unique_ptr<StandaloneWindow> window;
};

TEST_F (StandaloneWindowReset, TheMenuChoiceAsksFirstAndResetsOnlyOnAYes)
{
    const float start = size().getDefaultValue();
    size().setValueNotifyingHost (0.9f);

    std::vector<std::function<void (bool)>> asked;
    // Keeps each answer callback in place of showing an alert, so the test chooses when to say yes
    // or no.
    window->askToReset = [&asked] (std::function<void (bool)> answer) { asked.push_back (std::move (answer)); };

    window->chooseInOptions (StandaloneWindow::resetStateItem);
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_FLOAT_EQ (size().getValue(), 0.9f) << "nothing is reset while the question waits";

    asked.back() (false);
    EXPECT_FLOAT_EQ (size().getValue(), 0.9f) << "a no changes nothing";

    window->chooseInOptions (StandaloneWindow::resetStateItem);
    ASSERT_EQ (asked.size(), 2u);
    asked.back() (true);
    EXPECT_FLOAT_EQ (size().getValue(), start);

    // An answer that comes after the window has gone does nothing.
    window->chooseInOptions (StandaloneWindow::resetStateItem);
    window.reset();
    // The vector still holds the callback though the window is destroyed, so the callback must not
    // rely on the window being there.
    asked.back() (true);
}

TEST_F (StandaloneWindowReset, TheQuestionIsThePluginsOwnAlert)
{
    const float start = size().getDefaultValue();
    size().setValueNotifyingHost (0.9f);

    window->chooseInOptions (StandaloneWindow::resetStateItem);
    auto* alert = question();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), StandaloneWindow::resetTitle);
    EXPECT_EQ (alert->getNumButtons(), 2);
    EXPECT_NE (dynamic_cast<vesk::tolvane::LookAndFeel*> (&alert->getLookAndFeel()), nullptr) << "in the plug-in's look";
    EXPECT_FLOAT_EQ (size().getValue(), 0.9f);

    // Turns null when the alert is deleted, while `alert` itself would dangle. The click is only
    // posted, so the loop has to turn before that happens.
    juce::Component::SafePointer<juce::AlertWindow> cancelled (alert);
    alert->triggerButtonClick ("CANCEL");
    ASSERT_TRUE (vesk::test::pumpUntil ([&cancelled] { return cancelled == nullptr; }));
    // Gives a late reset time to show itself; without this the check could pass before a wrong one
    // had landed.
    vesk::test::pumpFor (std::chrono::milliseconds (50));
    EXPECT_FLOAT_EQ (size().getValue(), 0.9f);

    window->chooseInOptions (StandaloneWindow::resetStateItem);
    alert = question();
    ASSERT_NE (alert, nullptr);
    juce::Component::SafePointer<juce::AlertWindow> confirmed (alert);
    alert->triggerButtonClick ("RESET");
    ASSERT_TRUE (vesk::test::pumpUntil ([&confirmed] { return confirmed == nullptr; }));
    // The alert may be gone before the reset is done, so the value itself is waited for.
    ASSERT_TRUE (vesk::test::pumpUntil ([this, start] { return size().getValue() == start; }, std::chrono::milliseconds (5000)));
}
}
} // namespace standalone_window_test
}
