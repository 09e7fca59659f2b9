// The editor's side of the pad window: opening it over the processor's pad
// engine in the current skin's colours, and closing it.
#include "editor/VeskTolvaneEditor.h"

#include "editor/MidiLearnMenu.h"
#include "processor/VeskTolvaneProcessor.h"
#include "ui/FittedLine.h"
#include "ui/Legible.h"
#include "ui/Skin.h"

// The pad window's look, taken from the skin current at this moment.
vesk::pad::Style VeskTolvaneEditor::padStyle()
{
    const auto& palette = vesk::tolvane::getPalette (vesk::tolvane::currentSkin());

    vesk::pad::Style style;
    style.title = "WXYZ";
    style.background = palette.background;
    style.padFill = palette.sunken;
    style.text = palette.text;
    style.dimText = vesk::legible::reach (palette.dim, palette.panel, 5.0f);
    style.accent = palette.rollAccent;
    style.line = palette.track;
    style.font = [] (float height) { return vesk::tolvane::LookAndFeel::font (height); };
    style.panelPainter = [] (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title)
    { vesk::tolvane::LookAndFeel::drawPanel (g, area, 0.0f, title, true); };
    style.linePainter = [] (juce::Graphics& g, const juce::StringArray& wordings, const juce::Font& font,
                            juce::Rectangle<float> box, juce::Justification justification)
    { vesk::legible::draw (g, { wordings, font, box, justification }); };
    return style;
}

std::vector<int> VeskTolvaneEditor::padMidiTargets (const std::vector<int>& axes)
{
    // The pad's axes X, Y, Z, W are the MIDI targets after the 75 parameter rows.
    std::vector<int> targets;
    for (const auto axis : axes)
        targets.push_back (vesk::tolvane::kNumParams + axis);
    return targets;
}

void VeskTolvaneEditor::toggleVeskPad()
{
    if (padPanel != nullptr)
    {
        // Nothing to store: the pad's setup lives in the parameter state, and
        // the engine goes on moving its targets without a window.
        padPanel.reset();
        padKey.setToggleState (false, juce::dontSendNotification);
        return;
    }

    if (audioProcessor.padEngine == nullptr)
        return;

    if (randomDock != nullptr)
        toggleRandomDock();
    if (resetPanel != nullptr)
        toggleResetPanel();

    padPanel = std::make_unique<vesk::pad::Panel> (
        *audioProcessor.padEngine, padStyle(),
        [this] (std::vector<int> axes, const juce::String& title, juce::Component* at)
        { learnPadAxes (padMidiTargets (axes), title, at); },
        statusSink());

    padPanel->onClose = [this] { closeLater (*padPanel, [this] { toggleVeskPad(); }); };

    showDock (*padPanel, padKey);
}

void VeskTolvaneEditor::learnPadAxes (std::vector<int> targets, const juce::String& title, juce::Component* at)
{
    if (padMidiMenu)
        padMidiMenu (std::move (targets), title, at);
    else
        vesk::tolvane::ui::showMidiMenuFor (audioProcessor, std::move (targets), title, at, statusSink());
}
