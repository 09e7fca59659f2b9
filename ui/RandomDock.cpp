/*
 * Lets the user tick named chips and an amount, then hands both to the owner through onRoll. The
 * chips' toggle states are the selection itself: clicks, the quick buttons and a restored state
 * all change them and end in chipsChanged, which enables or disables ROLL. The owner is reached
 * only through callbacks, each tested before its call, and reports back with setOriginal. Layout
 * happens in resized, and paint places its texts from the bounds and the wide flag left there, so
 * a change that alters a button's width has to run resized before painting.
 */
#include "ui/RandomDock.h"

#include "processor/DockState.h"

#include "ui/Legible.h"
#include "ui/LookAndFeel.h"
#include "ui/Skin.h"

#include <algorithm>

namespace vesk::tolvane::ui
{
namespace
{
// From this width on the row has room for the word AMOUNT and for wider quick buttons.
constexpr int kWideFrom = 540;
constexpr double kDefaultAmount = 60.0;

void setPill (juce::Button& button)
{
    button.getProperties().set ("style", "pill");
}
}

RandomDock::RandomDock (std::vector<Chip> chips, std::vector<Quick> quicks, const juce::StringArray& initialPick,
                        Words newWords)
    : rollButton ("ROLL"),
      closeButton ("CLOSE"),
      originalButton ("ORIGINAL"),
      words (std::move (newWords))
{
    // Without this the dock could not take keyboard focus itself, which keyPressed relies on for
    // Escape and Return.
    setWantsKeyboardFocus (true);

    for (const auto& chip : chips)
    {
        auto button = std::make_unique<ChipButton> (chip.name);
        button->name = chip.name;
        button->setTooltip (chip.tip);
        // The button flips its state before onClick runs, so chipsChanged already sees the new
        // tick.
        button->setClickingTogglesState (true);
        setPill (*button);
        button->onClick = [this] { chipsChanged(); };
        addAndMakeVisible (*button);
        chipButtons.push_back (std::move (button));
    }

    // Has to follow the chip loop: the tooltip says "everything" when a quick names as many
    // entries as there are chips. Only the counts are compared.
    for (const auto& quick : quicks)
    {
        auto button = std::make_unique<juce::TextButton> (quick.label);
        setPill (*button);
        button->setTooltip ("Tick " + (static_cast<size_t> (quick.names.size()) == chipButtons.size()
                                           ? juce::String ("everything")
                                           : quick.names.joinIntoString (", ")));
        // The names are captured by copy, since the handler outlives the constructor's arguments.
        button->onClick = [this, names = quick.names] { pick (names); };
        addAndMakeVisible (*button);
        quickButtons.emplace_back (std::move (button), quick.names);
    }

    amount.setSliderStyle (juce::Slider::LinearHorizontal);
    amount.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    amount.setRange (0.0, 100.0, 1.0);
    amount.setValue (kDefaultAmount, juce::dontSendNotification);
    amount.setDoubleClickReturnValue (true, kDefaultAmount);
    amount.setTooltip ("AMOUNT: subtle (a nudge from where it is) .. wild (anything goes). Double-click = 60%");
    amount.onValueChange = [this] { repaint(); };
    // Added hidden, then shown only if the words ask for it. A hidden slider keeps its value, and
    // roll still passes that on.
    addChildComponent (amount);
    amount.setVisible (words.showAmount);

    setPill (rollButton);
    rollButton.setToggleState (true, juce::dontSendNotification);
    rollButton.setButtonText (words.roll);
    rollButton.setTooltip (words.rollTip);
    rollButton.onClick = [this] { roll(); };

    setPill (closeButton);
    closeButton.setButtonText (words.close);
    closeButton.setTooltip (words.closeTip);
    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };

    addAndMakeVisible (rollButton);
    addAndMakeVisible (closeButton);

    setPill (originalButton);
    originalButton.onClick = [this]
    {
        if (onOriginal)
            onOriginal();
    };
    addChildComponent (originalButton);

    setOriginal (false, false);
    // Comes last because it needs the finished chips; through chipsChanged it also sets whether
    // ROLL starts enabled.
    pick (initialPick);
}

RandomDock::~RandomDock() = default;

//==============================================================================
bool RandomDock::anyTicked() const
{
    return std::any_of (chipButtons.begin(), chipButtons.end(), [] (const auto& chip) { return chip->getToggleState(); });
}

// The order is that of the chips, not the order in which they were ticked.
juce::StringArray RandomDock::tickedNames() const
{
    juce::StringArray names;

    for (const auto& chip : chipButtons)
        if (chip->getToggleState())
            names.add (chip->name);

    return names;
}

void RandomDock::chipsChanged()
{
    rollButton.setEnabled (anyTicked());
    repaint();
}

// Return gets here as well, without passing through the button, so an empty selection is turned
// away here too. The slider's 0 to 100 becomes 0 to 1: 60 is passed as 0.6.
void RandomDock::roll()
{
    const auto names = tickedNames();

    if (names.isEmpty() || ! onRoll)
        return;

    onRoll (names, static_cast<float> (amount.getValue() / 100.0));
}

// Replaces the whole selection: chips not named are unticked, and names without a chip are
// ignored. The chips change silently, so chipsChanged runs once at the end, not once per chip.
void RandomDock::pick (const juce::StringArray& names)
{
    for (auto& chip : chipButtons)
        chip->setToggleState (names.contains (chip->name), juce::dontSendNotification);

    chipsChanged();
}

void RandomDock::setOriginal (bool visible, bool showingOriginal)
{
    // Packs both flags into one number, for example 2 for visible and 3 for visible while showing
    // the original. A repeated call with the same flags then returns before any layout or repaint.
    const int state = 2 * (visible ? 1 : 0) + (showingOriginal ? 1 : 0);

    if (state == originalState)
        return;

    originalState = state;
    originalButton.setVisible (visible);

    if (showingOriginal)
    {
        originalButton.setButtonText ("BACK TO RANDOM");
        originalButton.setTooltip ("BACK TO RANDOM: the last roll again (one undo step)");
    }
    else
    {
        originalButton.setButtonText ("ORIGINAL");
        originalButton.setTooltip ("ORIGINAL: the sound you had before you rolled (one undo step). "
                                   "Click again: back to the roll");
    }

    originalButton.setToggleState (showingOriginal, juce::dontSendNotification);

    // Has to come after the toggle state is set, as resized gives the button 128 px when it is on
    // and 92 px otherwise.
    resized();
    repaint();
}

//==============================================================================
juce::String RandomDock::getState() const
{
    // The whole-number amount, a bar, then the ticked names separated by spaces: an amount of 60
    // with chips A and B ticked gives "60|A B".
    return juce::String (static_cast<int> (amount.getValue())) + "|" + tickedNames().joinIntoString (" ");
}

void RandomDock::setState (const juce::String& text)
{
    const auto state = readDockState (text);

    // Text that cannot be read leaves the amount and the ticks as they were.
    if (! state.has_value())
        return;

    // Set silently, so the slider's own repaint handler does not run; pick repaints through
    // chipsChanged.
    amount.setValue (static_cast<double> (state->amount), juce::dontSendNotification);
    pick (state->names);
}

// Each limit belongs to the word above it: 25 is MILD, 50 is BOLD and 80 is WILD. The default of
// 60 reads as BOLD.
juce::String RandomDock::amountWord (double value)
{
    if (value < 25.0)
        return "SUBTLE";
    if (value < 50.0)
        return "MILD";
    if (value < 80.0)
        return "BOLD";
    return "WILD";
}

//==============================================================================
void RandomDock::resized()
{
    const int width = getWidth();
    const int height = getHeight();

    juce::Rectangle<int> area (16, 0, std::max (width - 32, 0), height);
    area.removeFromTop (38);

    const int n = static_cast<int> (chipButtons.size());

    if (n > 0)
    {
        const int w = area.getWidth();
        // A chip takes at least 72 px plus a gap of 6, and w + 6 makes up for the last chip
        // needing no gap. With a width of 540 and 10 chips, w is 508: 6 per row, 2 rows, each chip
        // 79 px wide. The lower bound of 1 keeps the divisions below valid in a narrow dock.
        const int perRow = std::min (std::max ((w + 6) / 78, 1), n);
        const int rows = (n + perRow - 1) / perRow;
        const int chipWidth = std::max ((w + 6 - 6 * perRow) / perRow, 0);

        for (int row = 0; row < rows; ++row)
        {
            auto band = area.removeFromTop (24);

            for (int place = 0; place < perRow; ++place)
            {
                const int index = row * perRow + place;

                if (index < n)
                    chipButtons[static_cast<size_t> (index)]->setBounds (band.removeFromLeft (chipWidth));

                band.removeFromLeft (6);
            }

            area.removeFromTop (6);
        }
    }

    area.removeFromTop (4);
    auto quickRow = area.removeFromTop (24);
    const int minimumQuick = width >= kWideFrom ? 66 : 56;
    const auto quickFont = LookAndFeel::font (12.5f);

    for (auto& quick : quickButtons)
    {
        auto& button = quick.first;
        // The label's width plus 22 px of padding; the minimum keeps short labels from making tiny
        // buttons.
        const int textWidth = static_cast<int> (quickFont.getStringWidthFloat (button->getButtonText())) + 22;
        button->setBounds (quickRow.removeFromLeft (std::max (minimumQuick, textWidth)));
        quickRow.removeFromLeft (6);
    }

    wide = width >= kWideFrom;
    // The slider follows the last quick button. The wide layout leaves 70 px before it, where
    // paint puts the word AMOUNT.
    const int amountX = quickRow.getX() + (wide ? 70 : 4);
    // At most 160 px, and less when that is needed to keep 96 px on the right for the value text.
    amount.setBounds (amountX, quickRow.getY(), std::max (std::min (160, width - amountX - 96), 0), quickRow.getHeight());

    // Filled from the right: ROLL, CLOSE, then ORIGINAL, which gets bounds even while hidden.
    juce::Rectangle<int> bottom (16, height - 36, std::max (width - 32, 0), 24);
    rollButton.setBounds (bottom.removeFromRight (88));
    bottom.removeFromRight (6);
    closeButton.setBounds (bottom.removeFromRight (76));
    bottom.removeFromRight (6);
    originalButton.setBounds (bottom.removeFromRight (originalButton.getToggleState() ? 128 : 92));
}

void RandomDock::paint (juce::Graphics& g)
{
    const auto& p = getPalette (currentSkin());
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (p.background.withAlpha (static_cast<juce::uint8> (0xf0)));
    g.fillRoundedRectangle (bounds, 3.0f);

    LookAndFeel::drawPanel (g, bounds, 0.0f, words.title, true);

    const auto quiet = legible::reach (p.dim, p.panel, 5.0f);

    if (words.showAmount)
    {
        g.setFont (LookAndFeel::font (12.5f));
        const auto slot = amount.getBounds();

        if (wide)
        {
            g.setColour (quiet);
            g.drawText ("AMOUNT", juce::Rectangle<int> (slot.getX() - 64, slot.getY(), 58, slot.getHeight()),
                        juce::Justification::centredRight, false);
        }

        const auto value = amount.getValue();
        g.setColour (p.text);
        g.drawText (amountWord (value) + "  " + juce::String (static_cast<int> (value)) + "%",
                    juce::Rectangle<int> (slot.getRight() + 8, slot.getY(), 90, slot.getHeight()),
                    juce::Justification::centredLeft, false);
    }

    // A note is drawn brighter than the standing hint it replaces.
    g.setColour (note.isNotEmpty() ? p.text.withAlpha (static_cast<juce::uint8> (0xcc)) : quiet);
    legible::draw (g, bottomLine());
}

legible::Line RandomDock::bottomLine() const
{
    // The text may run up to the leftmost visible button, so it gains room while ORIGINAL is
    // hidden.
    const int lineEnd = originalButton.isVisible() ? originalButton.getX() : closeButton.getX();
    const auto text = note.isNotEmpty() ? note : words.hint;

    // The full text comes first. If it has a bracketed part, shorter forms built from what stands
    // before the last bracket follow it.
    juce::StringArray forms { text };
    if (text.contains (" ("))
        forms.addArray (legible::withoutLastPieces (text.upToLastOccurrenceOf (" (", false, false).trimEnd(), "   "));

    // The 28 px are the left margin of 16 and a gap of 12: with the button at 200, the text box
    // ends at 188.
    return { forms, LookAndFeel::font (13.0f),
             juce::Rectangle<int> (16, getHeight() - 36, std::max (lineEnd - 28, 0), 24).toFloat(),
             juce::Justification::centredLeft };
}

bool RandomDock::keyPressed (const juce::KeyPress& key)
{
    // Returning false leaves shortcuts with a modifier to the other key handlers.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        if (onClose)
            onClose();

        // Escape counts as handled even when no onClose is set, and so does Return when nothing is
        // ticked.
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        roll();
        return true;
    }

    return false;
}
}
