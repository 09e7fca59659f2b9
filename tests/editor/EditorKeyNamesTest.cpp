#include "tests/editor/EditorFixture.h"

#include "tests/ui/support/ComponentTester.h"
#include "ui/FittedLine.h"
#include "ui/ThreadView.h"
#include "ui/pad/PadPanel.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
namespace editor_key_names_test
{
namespace
{
using namespace vesk::test;

// A key of another system named as a key: "cmd-Z", "Command+Z", "OPTION-DRAG",
// "Option-drag", "OPTION UP", their signs. The standalone's "OPTIONS" menu is
// a menu's name, not a key.
bool namesAnotherSystemsKey (const juce::String& text)
{
    if (text.containsChar (0x2318) || text.containsChar (0x2325))
        return true;

    // Its words: the runs of letters.
    const auto ended = text + " ";
    juce::String word;
    for (auto p = ended.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (juce::CharacterFunctions::isLetter (c))
        {
            word += c;
            continue;
        }

        if (juce::StringArray { "cmd", "command", "option", "opt" }.contains (word, true))
            return true;

        word.clear();
    }

    return false;
}

void collectTooltips (juce::Component& c, juce::StringArray& texts)
{
    if (auto* client = dynamic_cast<juce::TooltipClient*> (&c))
        texts.add (client->getTooltip());

    for (auto* child : c.getChildren())
        collectTooltips (*child, texts);
}

using EditorKeyNamesTest = EditorTest;

// Every text of the window that names a key names the one that works here:
// Ctrl for the command key, Alt for the option key.
TEST_F (EditorKeyNamesTest, EveryTextNamesTheKeysThatWorkHere)
{
    open (juce::AudioProcessor::wrapperType_Standalone);
    juce::StringArray texts;

    // The tooltips of the window, with each panel over it open in turn.
    const std::vector<std::function<void()>> panels {
        [] {}, [this] { editor->toggleVeskPad(); }, [this] { editor->toggleRandomDock(); },
        [this] { editor->toggleResetPanel(); }, [this] { editor->toggleHistory(); },
    };
    for (const auto& openPanel : panels)
    {
        openPanel();
        collectTooltips (*editor, texts);
    }

    // The canvas's lines, every wording of each.
    for (const auto& line : editor->canvasLines())
        texts.addArray (line.forms);

    // The hints of the thread view's zones.
    for (int zone = 0; zone <= 6; ++zone)
        texts.add (vesk::tolvane::ui::ThreadView::hintOf (zone));

    // The pad window: the hint over the pad, and each axis's target menu.
    auto style = VeskTolvaneEditor::padStyle();
    style.linePainter = [&texts] (juce::Graphics&, const juce::StringArray& wordings, const juce::Font&,
                                  juce::Rectangle<float>, juce::Justification) { texts.addArray (wordings); };
    vesk::pad::Panel pad (*processor->padEngine, style, {}, {});
    pad.setSize (700, 300);
    render (pad);
    pad.openMenu = [&texts] (juce::PopupMenu menu, juce::Component&, std::function<void (int)>)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            texts.add (it.getItem().text);
    };
    for (int axis = 0; axis < 4; ++axis)
        dynamic_cast<juce::Button&> (*pad.findChildWithID ("target" + juce::String (axis))).onClick();

    texts.removeEmptyStrings();
    ASSERT_GT (texts.size(), 100);

    for (const auto& text : texts)
        EXPECT_FALSE (namesAnotherSystemsKey (text)) << text;

    // The keys as they are named.
    EXPECT_TRUE (texts.contains ("UNDO (Ctrl+Z)"));
    EXPECT_TRUE (texts.contains ("REDO (Ctrl+Shift+Z)"));
    EXPECT_TRUE (texts.contains ("Z (scroll, Alt-drag)"));
    EXPECT_TRUE (texts.contains ("DRAG X / Y   ALT-DRAG Z   SHIFT-DRAG W   RIGHT-CLICK: MIDI LEARN"));
    EXPECT_TRUE (vesk::tolvane::ui::ThreadView::hintOf (1).contains ("ALT UP / DOWN: SIZE"));
}
}
} // namespace editor_key_names_test
}
