// The history panel over the processor's undo manager, made anew at every opening.
#include "editor/VeskTolvaneEditor.h"

#include "processor/VeskTolvaneProcessor.h"

void VeskTolvaneEditor::toggleHistory()
{
    if (historyPanel != nullptr)
    {
        historyPanel.reset();
        historyKey.setToggleState (false, juce::dontSendNotification);
        return;
    }

    historyPanel = std::make_unique<vesk::tolvane::ui::HistoryPanel> (audioProcessor.undoManager);

    // The panel asks from inside its own button or key handler; it goes on a later
    // turn, and only if it is still the open one (not closed, or closed and made anew).
    historyPanel->onClose = [safe = juce::Component::SafePointer<VeskTolvaneEditor> (this),
                             asking = juce::Component::SafePointer<juce::Component> (historyPanel.get())]
    {
        juce::MessageManager::callAsync (
            [safe, asking]
            {
                if (safe != nullptr && asking != nullptr && safe->historyPanel.get() == asking.getComponent())
                    safe->toggleHistory();
            });
    };
    historyPanel->onSay = statusSink();

    content.addAndMakeVisible (*historyPanel);
    historyKey.setToggleState (true, juce::dontSendNotification);
    layoutContent();

    // The keyboard focus stays where it was.
    historyPanel->toFront (false);
}

void VeskTolvaneEditor::raiseOverlays()
{
    for (juce::Component* overlay : { (juce::Component*) randomDock.get(), (juce::Component*) resetPanel.get(),
                                      (juce::Component*) padPanel.get(), (juce::Component*) historyPanel.get() })
        if (overlay != nullptr)
            overlay->toFront (false);

    if (thanksPage.isVisible())
        thanksPage.toFront (false);
}
