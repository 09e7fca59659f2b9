/*
 * Keeps one atomic number per channel and controller: 0 is no link, anything else is the target
 * plus one. handleController looks up the slot of an incoming message and moves a parameter,
 * leaves an action in pendingAction, or, while a target is armed, makes the link instead. toTree
 * and fromTree turn the slots into a tree and back, and the file methods carry that tree to and
 * from XML. The slots and the learn state are atomics, so links can be read or replaced without a
 * lock while controllers arrive.
 */
#include "processor/MidiMap.h"

#include "files/StrictXml.h"
#include "files/XmlFileSave.h"
#include "processor/LeadingWhole.h"

#include <algorithm>
#include <cstdint>

namespace vesk
{
namespace
{
    const juce::Identifier mapType { "MIDI_MAP" };
    const juce::Identifier linkType { "LINK" };
    const juce::Identifier channelAttribute { "channel" };
    const juce::Identifier ccAttribute { "cc" };
    const juce::Identifier paramAttribute { "param" };
    const juce::Identifier actionAttribute { "action" };

    int attributeIn (const juce::ValueTree& child, const juce::Identifier& attribute,
                     int fallback, int lo, int hi)
    {
        if (! child.hasProperty (attribute))
            return fallback;
        // Clamped in 64 bits before narrowing, so a huge number cannot wrap into the range. A
        // channel of 99 becomes 16, a controller of 200 becomes 127.
        return (int) std::clamp (tolvane::leadingWhole (child[attribute].toString()), (std::int64_t) lo, (std::int64_t) hi);
    }
}

// moved takes its size from params, because parameters has been moved from by then. This relies on
// params being declared before moved in the class.
MidiMap::MidiMap (std::vector<juce::RangedAudioParameter*> parameters, juce::String mapName)
    : params (std::move (parameters)),
      name (std::move (mapName)),
      moved (params.size())
{
}

void MidiMap::loadDefault()
{
    loadFile (defaultFile());
}

bool MidiMap::loadFile (const juce::File& file)
{
    const auto xml = tolvane::readStrictXmlFile (file).root;
    return xml != nullptr && loadTree (*xml);
}

bool MidiMap::loadTree (const juce::XmlElement& xml)
{
    const auto tree = juce::ValueTree::fromXml (xml);

    // fromTree ignores a foreign tree without a word, so the type is checked here to let the
    // caller know.
    if (! tree.hasType (mapType))
        return false;

    fromTree (tree, false);
    return true;
}

void MidiMap::handleController (int channel, int cc, int value) noexcept
{
    if (channel < 1 || channel > numChannels || cc < 0 || cc >= numControllers)
        return;

    value = std::clamp (value, 0, 127);

    // Channel 2, controller 7 gives slot 1 * 128 + 7 = 135.
    const int slot = slotOf (channel, cc);
    const int previous = lastValue[(size_t) slot];
    // Stored before any of the later returns, so the next message is compared with the value last
    // received, even when this one only makes a link.
    lastValue[(size_t) slot] = (std::uint8_t) value;

    if (learnTarget.load() >= 0)
    {
        // Taken in one exchange: a cancel that lands first leaves -1 here and no
        // link is made; one that lands after finds the learn already done.
        const int target = learnTarget.exchange (-1);
        if (target >= 0)
        {
            // A target has at most one controller, a controller at most one target.
            for (auto& link : links)
            {
                // Set anew for each slot, because a failed exchange overwrites expected with the
                // value it found. Slots linked to other targets stay as they are.
                int expected = target + 1;
                link.compare_exchange_strong (expected, 0);
            }

            // Replaces any link this controller had. The message that makes the link does not move
            // the target.
            links[(size_t) slot].exchange (target + 1);
            lastLearned.exchange (slot + 1);
            return;
        }
    }

    const int link = links[(size_t) slot].load();
    if (link == 0)
        return;

    // True only on the step from below 64 to 64 or more: 0 then 127 counts, a following 100 does
    // not, and the value must drop below 64 before it can count again.
    const bool rising = value >= 64 && previous < 64;

    // Action 2 is target 100002 and is stored as 100003, so pendingAction receives 2.
    if (link > actionBase)
    {
        if (rising)
            pendingAction.exchange (link - actionBase - 1);
        return;
    }

    const int target = link - 1;
    if (target < 0 || target >= (int) params.size())
        return;

    auto* parameter = params[(size_t) target];
    if (parameter == nullptr)
        return;

    // A two-state parameter flips on each press and ignores the release, so a momentary button
    // works as a switch.
    if (parameter->isBoolean() || parameter->getNumSteps() == 2)
    {
        if (rising)
        {
            parameter->setValueNotifyingHost (parameter->getValue() >= 0.5f ? 0.0f : 1.0f);
            moved[(size_t) target].store (true);
        }
        return;
    }

    parameter->setValueNotifyingHost ((float) value / 127.0f);
    moved[(size_t) target].store (true);
}

// The reverse of slotOf: slot 135 gives channel 135 / 128 + 1 = 2 and controller 135 % 128 = 7.
// The links come out ordered by channel, then controller.
std::vector<MidiMap::Link> MidiMap::getLinks() const
{
    std::vector<Link> result;
    for (int slot = 0; slot < numSlots; ++slot)
    {
        const int link = links[(size_t) slot].load();
        if (link != 0)
            result.push_back ({ slot / numControllers + 1, slot % numControllers, link - 1 });
    }
    return result;
}

juce::ValueTree MidiMap::toTree() const
{
    juce::ValueTree tree (mapType);

    for (const auto& link : getLinks())
    {
        juce::ValueTree child (linkType);
        child.setProperty (channelAttribute, link.channel, nullptr);
        child.setProperty (ccAttribute, link.cc, nullptr);

        if (link.target >= actionBase && link.target < actionBase + numActions)
        {
            child.setProperty (actionAttribute, link.target - actionBase, nullptr);
        }
        else if (link.target >= 0 && link.target < (int) params.size() && params[(size_t) link.target] != nullptr)
        {
            // Named by ID rather than by index, so a saved link still finds its parameter when the
            // order of params changes.
            child.setProperty (paramAttribute, params[(size_t) link.target]->getParameterID(), nullptr);
        }
        else
        {
            continue; // a target no file could name again
        }

        tree.appendChild (child, nullptr);
    }

    return tree;
}

void MidiMap::fromTree (const juce::ValueTree& tree, bool save)
{
    if (! tree.isValid() || ! tree.hasType (mapType))
        return;

    // The tree replaces the whole set, it does not add to it. This comes after the type check, so
    // a foreign tree clears nothing.
    for (auto& link : links)
        link.store (0);

    for (const auto& child : tree)
    {
        const int channel = attributeIn (child, channelAttribute, 1, 1, numChannels);
        const int cc = attributeIn (child, ccAttribute, 0, 0, numControllers - 1);

        int target = -1;
        if (child.hasProperty (actionAttribute))
        {
            const auto action = tolvane::leadingWhole (child[actionAttribute].toString());
            // An unknown action is skipped rather than clamped, which would link the controller to
            // a different action.
            if (action < 0 || action >= numActions)
                continue;
            target = actionBase + (int) action;
        }
        else
        {
            const auto id = child[paramAttribute].toString();
            const auto found = std::find_if (params.begin(), params.end(), [&id] (const auto* parameter)
                                             { return parameter != nullptr && parameter->getParameterID() == id; });
            if (found == params.end())
                continue;
            target = (int) std::distance (params.begin(), found);
        }

        // A later link for the same controller wins.
        links[(size_t) slotOf (channel, cc)].store (target + 1);
    }

    if (save)
        saveDefault();
}

juce::File MidiMap::defaultFile() const
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory)
        .getChildFile ("Quendral")
        .getChildFile (name)
        .getChildFile ("MIDI Map.xml");
}

tolvane::FileSave MidiMap::saveDefault() const
{
    const auto xml = toTree().createXml();

    if (xml == nullptr)
        return { false, "THE LINKS COULD NOT BE WRITTEN AS XML", {} };

    return tolvane::saveXmlFile (defaultFile(), *xml, tolvane::WhenUnreadable::keepAside);
}
}
