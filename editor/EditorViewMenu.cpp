// The view menu: the two skins and the seven window sizes.
#include "editor/VeskTolvaneEditor.h"

#include "editor/EditorSettings.h"
#include "editor/ScreenFit.h"

#include <cmath>

namespace
{
constexpr int nocheItem = 1;
constexpr int veskItem = 2;
constexpr int firstSizeItem = 10;

// Children repaint after their parent, each subtree before the next sibling.
void repaintTree (juce::Component& component)
{
    component.repaint();

    for (auto* child : component.getChildren())
        repaintTree (*child);
}
}

juce::PopupMenu VeskTolvaneEditor::buildViewMenu() const
{
    using vesk::tolvane::Skin;

    juce::PopupMenu menu;
    const auto skin = vesk::tolvane::currentSkin();

    menu.addSectionHeader ("SKIN");
    menu.addItem (nocheItem, "NOCHE", true, skin == Skin::noche);
    menu.addItem (veskItem, "VESK", true, skin == Skin::vesk);

    menu.addSectionHeader ("SIZE  (or drag the bottom-right corner)");

    // A size reached by dragging the corner ticks the item it lies close to, if any.
    const float scale = (float) getWidth() / (float) canvasWidth;
    const auto place = windowPlace();

    for (size_t i = 0; i < viewScales.size(); ++i)
    {
        // A size that would not fit the screen is shown, with the reason it cannot be had.
        const bool fits = ! place.has_value()
                       || vesk::tolvane::editor::scaleFits (viewScales[i], place->area, place->frame);

        menu.addItem (firstSizeItem + (int) i,
                      juce::String (juce::roundToInt (viewScales[i] * 100.0f)) + " %"
                          + (fits ? juce::String() : juce::String ("  TOO BIG FOR THIS SCREEN")),
                      fits,
                      std::abs (scale - viewScales[i]) < 0.02f);
    }

    return menu;
}

void VeskTolvaneEditor::showViewMenu()
{
    buildViewMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&skinButton),
                                   [safe = juce::Component::SafePointer<VeskTolvaneEditor> (this)] (int itemId)
                                   { chooseView (safe, itemId); });
}

void VeskTolvaneEditor::chooseView (juce::Component::SafePointer<VeskTolvaneEditor> editor, int itemId)
{
    if (editor == nullptr || itemId <= 0)
        return;

    if (itemId == nocheItem || itemId == veskItem)
    {
        editor->applySkin (itemId == nocheItem ? vesk::tolvane::Skin::noche : vesk::tolvane::Skin::vesk);
        return;
    }

    const int index = itemId - firstSizeItem;

    if (index < 0 || index >= (int) viewScales.size())
        return;

    float scale = juce::jlimit (vesk::tolvane::editor::minScale, vesk::tolvane::editor::maxScale,
                                viewScales[(size_t) index]);

    // The screen may have changed since the menu was shown: what it cannot hold
    // becomes the largest size it can.
    if (const auto place = editor->windowPlace())
        scale = vesk::tolvane::editor::fittingScale (scale, place->area, place->frame);

    const auto size = vesk::tolvane::editor::windowSizeFor (scale);

    // The editor's resized scales the canvas; nothing is laid out again.
    editor->setBounds (editor->getX(), editor->getY(), size.x, size.y);

    // The standalone's window grew with the editor, down and to the right.
    editor->keepOnScreen();

    if (editor->settings != nullptr)
    {
        editor->settings->setValue ("scale", (double) scale);
        editor->settings->saveIfNeeded();
    }
}

void VeskTolvaneEditor::applySkin (vesk::tolvane::Skin skin)
{
    vesk::tolvane::currentSkin() = skin;
    lookAndFeel.applyColours();

    // The pad window takes its look when it is built, so it is built anew.
    if (padPanel != nullptr)
    {
        toggleVeskPad();
        toggleVeskPad();
    }

    layoutContent();

    if (settings != nullptr)
    {
        settings->setValue ("skin", skin == vesk::tolvane::Skin::noche ? 1 : 0);
        settings->saveIfNeeded();
    }

    // Components cache nothing of the palette, but each must paint again to show it.
    repaintTree (content);
    repaint();
}
