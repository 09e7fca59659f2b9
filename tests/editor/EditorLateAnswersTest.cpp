// Menus answered after the plug-in's window has closed. A host keeps its own
// frame (and the keyboard focus) when it deletes the editor, so a popup that was
// open stays open and can still be answered; the answer must then do nothing.
#include "tests/editor/MenusRig.h"

#include "engine/params/ParamIndex.h"
#include "processor/MidiMap.h"
#include "tests/ui/support/ComponentTester.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace
{
namespace editor_late_answers_test
{
namespace
{
using namespace vesk::test;
namespace param = vesk::tolvane::param;

// What a late answer could change, compared as a whole.
struct Outcome
{
    int learnTarget = -1;
    size_t links = 0;
    bool programChange = false;
    int midiChannel = 0;
    std::vector<float> values;
    juce::StringArray undoSteps;
    vesk::tolvane::Skin skin {};

    bool operator== (const Outcome&) const = default;
};

class EditorLateAnswersTest : public MidiMapEditorTest
{
protected:
    void SetUp() override
    {
        MidiMapEditorTest::SetUp();
        host.setSize (VeskTolvaneEditor::canvasWidth, VeskTolvaneEditor::canvasHeight);
        host.addAndMakeVisible (*editor);
        window = std::make_unique<HeadlessWindow> (host);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpFor (std::chrono::milliseconds (50));
        window.reset();
        MidiMapEditorTest::TearDown();
    }

    // A point of `c` in the host's coordinates (the editor sits at the host's origin).
    juce::Point<float> at (juce::Component& c, juce::Point<int> local)
    {
        return host.getLocalPoint (&c, local).toFloat();
    }

    juce::Point<float> centreOf (juce::Component& c) { return at (c, c.getLocalBounds().getCentre()); }

    // A spot of a zone where the press falls on the canvas itself.
    juce::Point<float> bareSpotIn (int zone)
    {
        const auto area = editor->zones[(size_t) zone];

        for (int y = area.getY() + 2; y < area.getBottom(); y += 3)
            for (int x = area.getX() + 2; x < area.getRight(); x += 3)
                if (editor->content.getComponentAt (juce::Point<int> (x, y)) == &editor->content)
                    return at (editor->content, { x, y });

        ADD_FAILURE() << "no bare spot in zone " << zone;
        return {};
    }

    // The pointer comes to the spot first: a press lands on what the pointer was
    // last over. A popup press opens its menu and stays down until the menu is
    // answered.
    void rightPress (juce::Point<float> p)
    {
        window->move (p);
        window->press (p, mouse::right());
        pressed = p;
    }

    void letGo()
    {
        if (pressed.has_value())
            window->release (*pressed, mouse::right());
        pressed.reset();
    }

    // Opens a menu and tells whether it stayed open. On a bare virtual display
    // the window system's own focus traffic now and then closes a fresh popup
    // at once; another try then opens it for good.
    bool openMenu (const std::function<void()>& open)
    {
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            open();

            if (juce::Component::getCurrentlyModalComponent() != nullptr)
                return true;

            letGo();
            juce::PopupMenu::dismissAllActiveMenus();
            pumpFor (std::chrono::milliseconds (100));
        }

        return false;
    }

    // The open menu answered with the keys: `steps` moves down (up when
    // negative) through its items, then return picks the highlighted one.
    bool pickWithKeys (int steps)
    {
        auto* menu = juce::Component::getCurrentlyModalComponent();
        if (menu == nullptr)
            return false;

        const auto key = juce::KeyPress (steps >= 0 ? juce::KeyPress::downKey : juce::KeyPress::upKey);
        for (int i = 0; i < std::abs (steps); ++i)
            menu->keyPressed (key);

        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        letGo();
        pumpFor (std::chrono::milliseconds (150));
        return true;
    }

    Outcome outcome() const
    {
        Outcome o;
        o.learnTarget = processor->midiMap->learnTarget.load();
        o.links = processor->midiMap->getLinks().size();
        o.programChange = processor->programChange.load();
        o.midiChannel = processor->midiChannel.load();
        for (int row = 0; row < vesk::tolvane::kNumParams; ++row)
            o.values.push_back (processor->raw[(size_t) row]->load());
        o.undoSteps = processor->undoManager.getUndoDescriptions();
        o.skin = vesk::tolvane::currentSkin();
        return o;
    }

    juce::Component host;
    std::unique_ptr<HeadlessWindow> window;
    std::optional<juce::Point<float>> pressed;
};

TEST_F (EditorLateAnswersTest, LearnMenuAnsweredWithTheKeysLearnsWhileTheEditorIsOpen)
{
    // The road the other tests take, with the editor left open: the keys reach the menu.
    ASSERT_TRUE (openMenu ([this] { rightPress (centreOf (editor->size)); }));
    ASSERT_TRUE (pickWithKeys (1));

    EXPECT_EQ (processor->midiMap->learnTarget.load(), param::size);
    EXPECT_TRUE (editor->sayText.startsWith ("MIDI LEARN  |  "));
}

TEST_F (EditorLateAnswersTest, MenusAnsweredAfterTheEditorIsDeletedDoNothing)
{
    struct Case
    {
        const char* menu;
        std::function<void()> open;
        int steps; // to the item that would act
    };

    const Case cases[] {
        { "a control's MIDI learn", [this] { rightPress (centreOf (editor->size)); }, 1 },
        { "a control's MIDI learn, forget", [this]
          {
              link (1, 7, param::size);
              rightPress (centreOf (editor->size));
          }, 2 },
        { "the pad window's MIDI learn", [this]
          {
              if (editor->padPanel == nullptr)
                  editor->toggleVeskPad();
              auto& pad = *editor->padPanel;
              rightPress (at (pad, { 384, 165 }));
          }, 1 },
        { "the module menu", [this] { rightPress (bareSpotIn (3)); }, -1 },
        { "the MIDI links menu", [this] { editor->midiKey.onClick(); }, 2 },
        { "the presets menu", [this] { editor->presetButton.onClick(); }, 2 },
        { "the view menu", [this] { editor->skinButton.onClick(); }, 1 },
        { "the load menu", [this] { editor->loadKey.onClick(); }, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.menu);
        open();
        mapFile().deleteFile();
        host.addAndMakeVisible (*editor);

        ASSERT_TRUE (openMenu (c.open));

        const auto before = outcome();
        editor.reset();

        ASSERT_TRUE (pickWithKeys (c.steps));
        EXPECT_TRUE (outcome() == before);
        juce::PopupMenu::dismissAllActiveMenus();
        processor->midiMap->learnTarget.store (-1);
    }
}
}
} // namespace editor_late_answers_test
}
