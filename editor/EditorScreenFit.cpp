// The window kept within the usable area of the screen that holds it.
#include "editor/VeskTolvaneEditor.h"

#include "editor/EditorSettings.h"
#include "editor/ScreenFit.h"

std::optional<VeskTolvaneEditor::WindowPlace> VeskTolvaneEditor::windowPlace() const
{
    const auto* peer = getPeer();
    const auto* top = getTopLevelComponent();

    if (peer == nullptr || top == nullptr)
        return std::nullopt;

    auto window = top->getScreenBounds();

    if (const auto frame = peer->getFrameSizeIfPresent())
        window = (*frame).addedTo (window);

    const auto editorArea = getScreenBounds();
    const juce::BorderSize<int> frame { std::max (editorArea.getY() - window.getY(), 0),
                                        std::max (editorArea.getX() - window.getX(), 0),
                                        std::max (window.getBottom() - editorArea.getBottom(), 0),
                                        std::max (window.getRight() - editorArea.getRight(), 0) };

    if (screenAreaFor)
        return WindowPlace { window, frame, screenAreaFor (window) };

    const auto* screen = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window);

    if (screen == nullptr || screen->userArea.isEmpty())
        return std::nullopt;

    return WindowPlace { window, frame, screen->userArea };
}

void VeskTolvaneEditor::keepOnScreen()
{
    namespace fit = vesk::tolvane::editor;

    auto place = windowPlace();

    if (! place.has_value())
        return;

    // The size only: a size too large for this screen may suit another.
    const float scale = (float) getWidth() / (float) canvasWidth;

    if (! fit::scaleFits (scale, place->area, place->frame))
    {
        const auto fitted = fit::windowSizeFor (fit::fittingScale (scale, place->area, place->frame));
        setSize (fitted.x, fitted.y);

        place = windowPlace();
        if (! place.has_value())
            return;
    }

    // Only the standalone's window is ours to move; a host places its own.
    if (! standalone())
        return;

    const auto kept = fit::keptOnArea (place->window, place->area);

    if (kept != place->window)
    {
        auto* top = getTopLevelComponent();
        top->setTopLeftPosition (top->getPosition() + (kept.getPosition() - place->window.getPosition()));
    }
}

void VeskTolvaneEditor::parentHierarchyChanged()
{
    // The window is still being built and placed when the editor joins it: it
    // is looked at once that is done.
    if (getPeer() == nullptr || keepOnScreenAsked)
        return;

    keepOnScreenAsked = true;
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<VeskTolvaneEditor> (this)]
        {
            if (safe == nullptr)
                return;

            safe->keepOnScreenAsked = false;
            safe->keepOnScreen();
        });
}
