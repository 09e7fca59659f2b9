// The editor's wiring of the RANDOM dock and the RESET chooser: opening and
// closing them, keeping their ticks in the settings file, and carrying a roll,
// an ORIGINAL flip and a reset to the processor as named undo steps.
#include "editor/VeskTolvaneEditor.h"

#include "processor/RandomPick.h"
#include "processor/VeskTolvaneProcessor.h"

#include <vector>

namespace
{
using vesk::tolvane::dockModules;
using vesk::tolvane::newDockParts;
using vesk::tolvane::ui::RandomDock;

// Looks the tip up by the part's exact name, so a part renamed elsewhere must be renamed here too.
// A name not listed is its own tip.
juce::String partTip (const juce::String& name)
{
    if (name == "THREAD")
        return "THREAD: POSITION, SCAN, SPRAY, SIZE, DENSITY, CHAOS, GRID (RESET also thaws ESCARCHA; the SOURCE and "
               "the loaded sound stay)";
    if (name == "DROPS")
        return "DROPS: PITCH, FINE, SCATTER, STEPS, REVERSE, SHAPE, PAN";
    if (name == "KEYS")
        return "KEYS: MODE, ATTACK, RELEASE (RANDOM never turns KEYS on or off)";
    if (name == "COLOR")
        return "COLOR: its light, TONE, RESONANCE, DRIVE, BITS";
    if (name == "ECHO")
        return "ECHO: its light, TYPE, TIME, FEEDBACK, WOW, MIX";
    if (name == "SPACE")
        return "SPACE: its light, TYPE, SIZE, DECAY, MIX";
    if (name == "MIXER")
        return "MIXER: LOW CUT, WIDTH (RESET also puts back MIX, DRY and OUT)";
    if (name == "LFO")
        return "LFO: the three LFOs: their lights, WAVE, RATE, TARGET, DEPTH";
    if (name == "SHORES")
        return "SHORES: ONDREL's shores B .. H, emptied (A is always the knobs)";

    return name;
}

std::vector<RandomDock::Chip> chipsFor (const juce::StringArray& names)
{
    std::vector<RandomDock::Chip> chips;
    for (const auto& name : names)
        chips.push_back ({ name, partTip (name) });
    return chips;
}

// Builds the dock without state or callbacks: toggleRandomDock() adds both. The names in a quick
// choice must match the chips' names. ALL takes the module list itself, so it follows when that
// list changes.
std::unique_ptr<RandomDock> makeRandomDock()
{
    std::vector<RandomDock::Quick> quicks {
        { "THE DEW", { "THREAD", "DROPS" } },
        { "THE LIGHT", { "COLOR", "ECHO", "SPACE" } },
        { "THE MODULES", { "KEYS", "COLOR", "ECHO", "SPACE", "LFO" } },
        { "ALL", dockModules() },
    };

    return std::make_unique<RandomDock> (chipsFor (dockModules()), std::move (quicks), newDockParts(), RandomDock::Words {});
}

// The same dock class serves as the reset chooser, with other words and one more part.
std::unique_ptr<RandomDock> makeResetPanel()
{
    // A copy, to which SHORES is added for this panel alone: the random dock never offers it.
    auto parts = dockModules();
    parts.add ("SHORES");

    std::vector<RandomDock::Quick> quicks {
        { "SOUND ONLY", { "THREAD", "DROPS", "KEYS", "COLOR", "ECHO", "SPACE", "LFO" } },
        { "ALL BUT THE SHORES", dockModules() },
        { "EVERYTHING", parts },
    };

    // Only the words that differ are set. The others keep their defaults.
    RandomDock::Words words;
    words.title = "RESET";
    words.roll = "RESET";
    words.close = "CANCEL";
    words.rollTip = "RESET (RETURN): what is ticked goes back to the start, as one undo step";
    words.closeTip = "CANCEL (ESC): nothing changes. The RESET key opens it again";
    words.hint = "EVERYTHING ELSE STAYS. UNDO TAKES IT BACK.";
    // A reset is all or nothing for each part, so the amount is hidden, and the callback in
    // toggleResetPanel() ignores it.
    words.showAmount = false;

    return std::make_unique<RandomDock> (chipsFor (parts), std::move (quicks), newDockParts(), std::move (words));
}
}

void VeskTolvaneEditor::wireDocks()
{
}

void VeskTolvaneEditor::showDock (juce::Component& dock, juce::Button& key)
{
    // Last child of the canvas, so it lies over everything else. The layout
    // brings some of the shores zone's controls forward, so it goes first.
    content.addAndMakeVisible (dock);
    // Without a notification: a click sent from here would run the key's own onClick, which
    // toggles the panel again.
    key.setToggleState (true, juce::dontSendNotification);
    layoutContent();
    dock.toFront (false);
    // The panel takes the keyboard so that keys such as RETURN and ESC can reach it.
    dock.grabKeyboardFocus();
}

void VeskTolvaneEditor::closeLater (juce::Component& panel, std::function<void()> toggle)
{
    // A panel is never deleted inside its own callback: the close waits for the
    // next turn of the loop, and then only closes the panel that asked. One that
    // is gone by then (closed by its key, or closed and opened anew) is left be.
    juce::MessageManager::callAsync (
        [editor = juce::Component::SafePointer<VeskTolvaneEditor> (this),
         asked = juce::Component::SafePointer<juce::Component> (&panel), toggle = std::move (toggle)]
        {
            if (editor != nullptr && asked != nullptr)
                toggle();
        });
}

// Opens the dock, or closes it if it is open. The dock exists only while it is shown, so its
// pointer is also the open / closed flag.
void VeskTolvaneEditor::toggleRandomDock()
{
    if (randomDock != nullptr)
    {
        // The ticks have to be read before the dock is destroyed just below. Without a settings
        // file they are simply not kept.
        if (settings != nullptr)
        {
            settings->setValue ("random", randomDock->getState());
            settings->saveIfNeeded();
        }

        randomDock.reset();
        randomKey.setToggleState (false, juce::dontSendNotification);
        return;
    }

    // Only one panel at a time. The others are closed by their own toggles, so that their ticks
    // are kept and their keys go out. Each is called only when its panel is open, so the toggles
    // cannot call each other in a circle.
    if (resetPanel != nullptr)
        toggleResetPanel();
    if (padPanel != nullptr)
        toggleVeskPad();

    randomDock = makeRandomDock();

    if (settings != nullptr)
        randomDock->setState (settings->getValue ("random"));

    randomDock->onRoll = [this] (const juce::StringArray& parts, float amount) { rollFromDock (parts, amount); };
    randomDock->onOriginal = [this] { flipOriginal(); };
    // The processor holds the original, so a dock opened anew still knows of a roll made before it
    // was closed.
    randomDock->setOriginal (audioProcessor.original.has_value(), audioProcessor.atOriginal);

    randomDock->onClose = [this] { closeLater (*randomDock, [this] { toggleRandomDock(); }); };

    showDock (*randomDock, randomKey);
}

// Works as toggleRandomDock() does, with its ticks under a settings key of its own.
void VeskTolvaneEditor::toggleResetPanel()
{
    if (resetPanel != nullptr)
    {
        if (settings != nullptr)
        {
            settings->setValue ("reset", resetPanel->getState());
            settings->saveIfNeeded();
        }

        resetPanel.reset();
        resetKey.setToggleState (false, juce::dontSendNotification);
        return;
    }

    if (randomDock != nullptr)
        toggleRandomDock();
    if (padPanel != nullptr)
        toggleVeskPad();

    resetPanel = makeResetPanel();

    if (settings != nullptr)
        resetPanel->setState (settings->getValue ("reset"));

    // The amount that comes with every roll means nothing to a reset and is dropped.
    resetPanel->onRoll = [this] (const juce::StringArray& parts, float) { resetFromPanel (parts); };
    resetPanel->onClose = [this] { closeLater (*resetPanel, [this] { toggleResetPanel(); }); };

    showDock (*resetPanel, resetKey);
}

void VeskTolvaneEditor::rollFromDock (const juce::StringArray& parts, float amount)
{
    audioProcessor.roll (parts, amount);

    if (randomDock != nullptr)
    {
        randomDock->note = "RANDOM  " + parts.joinIntoString (" ")
                         + "   (SOURCE, KEYS ON / OFF, MIX, DRY, VOLUME, ESCARCHA, TEMPO AND ONDREL NEVER CHANGE)";
        randomDock->repaint();
        // Straight after a roll there is an original to go back to, and what is heard is the roll.
        randomDock->setOriginal (true, false);
    }
}

// Swaps between the sound before the roll and the roll itself. The first press stores the current
// values as the roll and puts the original back, the second brings the stored roll back. Without
// an original no value changes.
void VeskTolvaneEditor::flipOriginal()
{
    auto& p = audioProcessor;
    using vesk::tolvane::ui::HistoryPanel;

    if (p.original.has_value())
    {
        // Taken before anything changes: it is both what the roll goes by and what the undo step
        // needs further down.
        const VeskTolvaneProcessor::Held held { p.presetName, p.factory };

        if (p.atOriginal)
        {
            p.setValues (p.rolled, HistoryPanel::name ("BACK TO RANDOM"));
            // The preset's name and its factory mark are not among the values, so they are put
            // back separately.
            p.presetName = p.rolledHeld.presetName;
            p.factory = p.rolledHeld.factory;
        }
        else
        {
            // Edits made after the roll belong to it.
            p.rolled = p.currentValues();
            p.rolledHeld = held;
            p.setValues (*p.original, HistoryPanel::name ("ORIGINAL"));

            // If nothing was kept about the original's preset, the name on show stays.
            if (p.originalHeld.has_value())
            {
                p.presetName = p.originalHeld->presetName;
                p.factory = p.originalHeld->factory;
            }
        }

        // Gets the name and mark from before the flip, not the ones just set.
        p.addHeldStep (held);
        p.atOriginal = ! p.atOriginal;
    }

    if (randomDock != nullptr)
    {
        randomDock->setOriginal (p.original.has_value(), p.atOriginal);
        randomDock->note = p.atOriginal ? "ORIGINAL: WHAT YOU HAD BEFORE YOU ROLLED" : "BACK TO THE ROLL";
        randomDock->repaint();
    }
}

// Reports what was really reset, which applyReset() hands back: it may be less than what was
// ticked, or nothing at all.
void VeskTolvaneEditor::resetFromPanel (const juce::StringArray& parts)
{
    const auto done = audioProcessor.applyReset (parts);

    if (resetPanel != nullptr)
    {
        resetPanel->note = done.isEmpty() ? juce::String ("NOTHING TO RESET")
                                          : "RESET  " + done.joinIntoString (" ") + "  (UNDO takes it back)";
        resetPanel->repaint();
    }

    // The shores may have been emptied.
    ondrelStrip.repaint();
}
