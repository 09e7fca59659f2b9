/*
 * Builds the MIDI learn popups and carries out the item chosen in them. A target, or a list of
 * them, is turned into menu items, and the id that comes back is turned into learning, forgetting
 * or cancelling, with the popup running asynchronously in between. All of it works on the
 * processor's MIDI map, where learnTarget is the target waiting for a controller, negative when
 * none is, and each link slot holds a target plus one, 0 when free. For a group, the list must be
 * the same when the menu is built and when its answer is handled, because the ids encode positions
 * in it.
 */
#include "editor/MidiLearnMenu.h"

#include "files/XmlFileSave.h"
#include "processor/MidiMap.h"
#include "processor/VeskTolvaneProcessor.h"

namespace vesk::tolvane::ui
{
namespace
{
    constexpr int learnItem = 1;
    constexpr int forgetItem = 2;
    constexpr int cancelItem = 3;
    // Group ids come in pairs from here on, even for learn and odd for forget, clear of
    // cancelItem, which both kinds of menu share.
    constexpr int firstGroupItem = 100;

    const char* const learnHint = "  -  then move a knob or fader on your controller";

    juce::String linkText (const MidiLinkOf& link)
    {
        return "  (CC " + juce::String (link.cc) + ", channel " + juce::String (link.channel) + ")";
    }

    bool learning (const VeskTolvaneProcessor& processor)
    {
        // True whichever target is waiting, so cancelling is offered in the menu of any other
        // target too.
        return processor.midiMap->learnTarget.load() >= 0;
    }

    void learn (VeskTolvaneProcessor& processor, int target, const StatusCallback& say)
    {
        // Only marks the target as waiting, in place of one that waited before; no link is made
        // here.
        processor.midiMap->learnTarget.exchange (target);

        // The callback may be empty, and calling an empty std::function throws.
        if (say)
            say ("MIDI LEARN  |  " + processor.describeMidiTarget (target)
                 + "  |  MOVE A KNOB OR FADER ON YOUR CONTROLLER");
    }

    void forget (VeskTolvaneProcessor& processor, int target, const StatusCallback& say)
    {
        auto& map = *processor.midiMap;

        // Every slot of the target: a map read from a file may hold more than one.
        // A negative target would match the free slots, which are 0 already.
        for (auto& link : map.links)
        {
            if (target < 0)
                break;

            // Set anew for each slot, because a failed exchange overwrites it with what the slot
            // held. Target 5 is stored as 6. A slot that has been given to another target in the
            // meantime is left alone.
            int expected = target + 1;
            link.compare_exchange_strong (expected, 0);
        }

        // Saved at once, so that the link stays forgotten; any text describeSave returns is added
        // to the status line.
        const auto aboutFile = describeSave (map.saveDefault());

        if (say)
            say ("MIDI  |  " + processor.describeMidiTarget (target) + "  |  FORGOTTEN"
                 + (aboutFile.isEmpty() ? juce::String() : "  |  " + aboutFile));
    }

    void cancel (VeskTolvaneProcessor& processor, const StatusCallback& say)
    {
        processor.midiMap->learnTarget.exchange (-1);

        if (say)
            say ("MIDI LEARN  |  CANCELLED");
    }

    // An answer that comes after the anchor is gone (its window closed while the
    // menu stayed open) arrives as a dismissal: the anchor's owner, its status
    // line and possibly the processor are gone with it.
    juce::PopupMenu::Options optionsAt (juce::Component* attachTo)
    {
        juce::PopupMenu::Options options;
        return attachTo != nullptr ? options.withTargetComponent (attachTo).withDeletionCheck (*attachTo) : options;
    }
}

MidiLinkOf findMidiLink (const VeskTolvaneProcessor& processor, int target)
{
    // Target -1 would look for 0 and so report the first free slot as a link.
    if (target < 0)
        return {};

    const auto& links = processor.midiMap->links;

    // Slots run channel by channel, 128 controllers each: slot 135 is 135 / 128 + 1 = channel 2
    // and 135 % 128 = CC 7.
    for (int slot = 0; slot < vesk::MidiMap::numSlots; ++slot)
        if (links[(size_t) slot].load() == target + 1)
            return { slot / vesk::MidiMap::numControllers + 1, slot % vesk::MidiMap::numControllers };

    return {};
}

juce::PopupMenu makeMidiMenu (const VeskTolvaneProcessor& processor, int target)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (processor.describeMidiTarget (target) + "  |  MIDI");
    menu.addItem (learnItem, juce::String ("MIDI LEARN") + learnHint);

    const auto link = findMidiLink (processor, target);
    // Channel 0 means no link, since real channels start at 1.
    if (link.channel > 0)
        menu.addItem (forgetItem, "FORGET MIDI" + linkText (link));

    if (learning (processor))
        menu.addItem (cancelItem, "CANCEL MIDI LEARN");

    return menu;
}

void chooseInMidiMenu (VeskTolvaneProcessor& processor, int target, int result, const StatusCallback& say)
{
    switch (result)
    {
        case learnItem: learn (processor, target, say); break;
        case forgetItem: forget (processor, target, say); break;
        case cancelItem: cancel (processor, say); break;
        default: break;
    }
}

juce::PopupMenu makeMidiMenuFor (const VeskTolvaneProcessor& processor, const std::vector<int>& targets,
                                 const juce::String& title)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (title + "  |  MIDI");

    for (size_t i = 0; i < targets.size(); ++i)
    {
        const auto name = processor.describeMidiTarget (targets[i]);
        // The third target, i = 2, gets 104 for learn and 105 for forget. An unlinked target
        // leaves its odd id unused, so the others keep theirs.
        const int id = firstGroupItem + 2 * (int) i;

        menu.addItem (id, "MIDI LEARN " + name + learnHint);

        const auto link = findMidiLink (processor, targets[i]);
        if (link.channel > 0)
            menu.addItem (id + 1, "FORGET MIDI " + name + linkText (link));
    }

    if (learning (processor))
        menu.addItem (cancelItem, "CANCEL MIDI LEARN");

    return menu;
}

void chooseInMidiMenuFor (VeskTolvaneProcessor& processor, const std::vector<int>& targets, int result,
                          const StatusCallback& say)
{
    // Tested first, since its id lies below the group range that is turned away next.
    if (result == cancelItem)
    {
        cancel (processor, say);
        return;
    }

    // Needed before the division, which rounds towards zero: 99 would give index 0 and act on the
    // first target.
    if (result < firstGroupItem)
        return;

    // 105 gives 5 / 2 = 2, the third target, and the odd remainder chooses forget.
    const auto index = (size_t) ((result - firstGroupItem) / 2);
    if (index >= targets.size())
        return;

    if ((result - firstGroupItem) % 2 == 0)
        learn (processor, targets[index], say);
    else
        forget (processor, targets[index], say);
}

void showMidiMenu (VeskTolvaneProcessor& processor, int target, juce::Component* attachTo, StatusCallback say)
{
    makeMidiMenu (processor, target)
        .showMenuAsync (optionsAt (attachTo),
                        [&processor, target, say = std::move (say)] (int result)
                        {
                            if (result != 0)
                                chooseInMidiMenu (processor, target, result, say);
                        });
}

void showMidiMenuFor (VeskTolvaneProcessor& processor, std::vector<int> targets, const juce::String& title,
                      juce::Component* attachTo, StatusCallback say)
{
    // The menu is built before the arguments of showMenuAsync are evaluated, so targets is read
    // here before it is moved into the handler.
    makeMidiMenuFor (processor, targets, title)
        .showMenuAsync (optionsAt (attachTo),
                        [&processor, targets = std::move (targets), say = std::move (say)] (int result)
                        {
                            if (result != 0)
                                chooseInMidiMenuFor (processor, targets, result, say);
                        });
}
}
