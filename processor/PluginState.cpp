// The plug-in state: everything a host's project or a state file keeps of one
// processor (parameters, pad setup, preset identity, MIDI links and settings,
// shores, threads and the map folder), written as one XML document in the
// framework's wrapping and restored without an undo step.
#include "processor/VeskTolvaneProcessor.h"

#include "engine/sounds/FactoryThread.h"
#include "engine/sounds/SharedSounds.h"
#include "files/DocumentText.h"
#include "files/NumberText.h"
#include "pad/PadKeys.h"
#include "processor/HostValues.h"
#include "processor/MessageThreadCall.h"
#include "processor/PluginStateBlob.h"
#include "processor/PluginStateNumbers.h"
#include "processor/PluginStateShores.h"
#include "processor/PluginStateThreads.h"
#include "processor/PreviousBypassTrailer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

using namespace vesk::tolvane;

namespace
{
const juce::Identifier presetNameKey { "presetName" };
const juce::Identifier factoryKey { "factory" };
const juce::Identifier versionKey { "version" };
const juce::Identifier mapFolderKey { "mapFolder" };
const juce::Identifier bypassKey { "bypass" };

const juce::Identifier midiMapType { "MIDI_MAP" };
const juce::Identifier midiSettingsType { "MIDI_SETTINGS" };
const juce::Identifier ondrelType { "ONDREL" };
const juce::Identifier threadsType { "THREADS" };
const juce::Identifier threadType { "THREAD" };

const juce::Identifier channelKey { "channel" };
const juce::Identifier programChangeKey { "programChange" };
const juce::Identifier thruKey { "thru" };
const juce::Identifier outChannelKey { "outChannel" };

const juce::Identifier idKey { "id" };
const juce::Identifier valueKey { "value" };

// Written into every state and preset; nothing reads it back.
constexpr const char* stateVersion = "0.2.1";

// Takes the first child of `type` out of `tree` (an invalid tree when there is
// none). Any further child of that type goes too, so none of them can end up in
// the parameter state and from there in every preset saved afterwards.
juce::ValueTree takeChild (juce::ValueTree& tree, const juce::Identifier& type)
{
    auto first = tree.getChildWithName (type);

    for (auto child = first; child.isValid(); child = tree.getChildWithName (type))
        tree.removeChild (child, nullptr);

    return first;
}

juce::ValueTree makeMidiSettings (const VeskTolvaneProcessor& processor)
{
    juce::ValueTree settings (midiSettingsType);
    settings.setProperty (channelKey, processor.midiChannel.load(), nullptr);
    settings.setProperty (programChangeKey, processor.programChange.load(), nullptr);
    settings.setProperty (thruKey, processor.midiThru.load(), nullptr);
    settings.setProperty (outChannelKey, processor.midiOutChannel.load(), nullptr);
    return settings;
}

// An absent "MIDI_SETTINGS" (an invalid tree) gives every setting its default.
void restoreMidiSettings (VeskTolvaneProcessor& processor, const juce::ValueTree& settings)
{
    processor.midiChannel.store (juce::jlimit (0, 16, pluginstate::readWhole (settings[channelKey], 0)));
    processor.programChange.store ((bool) settings.getProperty (programChangeKey, true));
    processor.midiThru.store ((bool) settings.getProperty (thruKey, false));
    processor.midiOutChannel.store (juce::jlimit (1, 16, pluginstate::readWhole (settings[outChannelKey], 1)));
}

// Only a full path is looked at: a relative one would be read from wherever the
// host happens to run. The loader opens regular files only, so a path naming a
// pipe or a device cannot stall the message thread.
std::shared_ptr<const Sample> loadStateFile (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return {};

    return loadSharedSampleFile (juce::File (path), VeskTolvaneProcessor::formats());
}

void restoreThreads (VeskTolvaneProcessor& processor, const pluginstate::ThreadEntries& entries)
{
    using Kind = pluginstate::ThreadEntry::Kind;

    for (int slot = 0; slot < Engine::numThreads; ++slot)
    {
        const auto& entry = entries[(size_t) slot];
        processor.missingFiles[(size_t) slot] = {};

        if (entry.kind == Kind::factory)
        {
            // The factory thread is the same sound every time: one already in the slot is kept as it is.
            auto current = processor.engine.threadSound (slot);
            processor.putThread (slot, current != nullptr && current->path.isEmpty()
                                           ? std::move (current)
                                           : makeFactoryThread (processor.engine.sampleRate));
        }
        else if (entry.kind == Kind::file)
        {
            auto sound = loadStateFile (entry.path);

            if (sound == nullptr)
                processor.missingFiles[(size_t) slot] = entry.path; // named again by the next save

            processor.putThread (slot, std::move (sound));
        }
        else
        {
            processor.putThread (slot, {});
        }
    }
}

void restoreMapFolder (VeskTolvaneProcessor& processor, const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return;

    const juce::File folder (path);

    // A folder that is not there now (a disk not mounted yet) stays the song's
    // folder, shown as missing, rather than giving way to another; a plain file
    // is no folder at all.
    if (! folder.existsAsFile())
        processor.map.setFolder (folder);
}

// Every stored parameter value becomes a number the parameter can hold: a value
// that is no finite number its default, one outside the range the nearer end. So
// no "nan" or "inf" from a file reaches the parameters, and through them the
// audio thread.
void settleParameterValues (juce::AudioProcessorValueTreeState& state, juce::ValueTree& tree)
{
    for (auto child : tree)
    {
        if (! child.hasProperty (valueKey))
            continue;

        auto* parameter = state.getParameter (child[idKey].toString());

        if (parameter == nullptr)
            continue;

        const auto& range = parameter->getNormalisableRange();
        const auto text = child[valueKey].toString();
        const auto number = vesk::tolvane::numberFromText (text);
        const auto settled = std::isfinite (number)
                               ? std::clamp (number, (double) range.start, (double) range.end)
                               : (double) range.convertFrom0to1 (parameter->getDefaultValue());

        // Stored as a number, so that nothing reads the text again with a reader
        // less careful than this one.
        child.setProperty (valueKey, settled, nullptr);
    }

    // The pad's drive size feeds the axis positions it writes.
    auto pad = tree.getChildWithName (vesk::pad::kPadType);

    if (pad.hasProperty (vesk::pad::key::size))
    {
        const auto size = vesk::tolvane::numberFromText (pad[vesk::pad::key::size].toString());
        pad.setProperty (vesk::pad::key::size, std::isfinite (size) ? size : (double) vesk::pad::fallback::size, nullptr);
    }
}

// As the framework's VST3 wrapper set its own bypass from a restored state: the host
// hears of it only when it changes.
void setBypass (juce::AudioProcessorParameter& bypass, bool on)
{
    const auto value = on ? 1.0f : 0.0f;

    if (bypass.getValue() != value)
        bypass.setValueNotifyingHost (value);
}

// The links are rewritten, and "MIDI Map.xml" with them, only when the state's
// links differ from those in use: restoring the same project again leaves the
// file alone.
void restoreMidiLinks (vesk::MidiMap& midiMap, const juce::ValueTree& tree)
{
    auto incoming = std::make_unique<vesk::MidiMap> (midiMap.params, midiMap.name);
    incoming->fromTree (tree, false);

    for (int slot = 0; slot < vesk::MidiMap::numSlots; ++slot)
    {
        if (incoming->links[(size_t) slot].load() != midiMap.links[(size_t) slot].load())
        {
            midiMap.fromTree (tree, true);
            return;
        }
    }
}
}

//==============================================================================
juce::ValueTree VeskTolvaneProcessor::makeStateTree()
{
    auto tree = state.copyState();
    tree.setProperty (presetNameKey, presetName, nullptr);
    tree.setProperty (factoryKey, factory.load(), nullptr);
    tree.setProperty (versionKey, stateVersion, nullptr);
    return tree;
}

void VeskTolvaneProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    // Some hosts ask from their own thread; the pieces belong to the message thread.
    callOnMessageThread ([this, &destination]
    {
        // What the host asked for last is what it saves.
        workUntold ([this] { loadHeldProgram(); });

        auto tree = makeStateTree();
        tree.appendChild (midiMap->toTree(), nullptr);
        tree.appendChild (makeMidiSettings (*this), nullptr);
        tree.appendChild (pluginstate::makeShoresTree (shores), nullptr);

        pluginstate::Sounds sounds;

        for (int slot = 0; slot < Engine::numThreads; ++slot)
            sounds[(size_t) slot] = engine.threadSound (slot);

        tree.appendChild (pluginstate::makeThreadsTree (sounds, missingFiles), nullptr);
        tree.setProperty (mapFolderKey, map.folder.getFullPathName(), nullptr);

        // A VST3 plug-in keeps its bypass in its own state, where hosts restore it
        // from: the framework's wrapper did so while the bypass was its own.
        if (hostBypass != nullptr)
            tree.setProperty (bypassKey, hostBypass->getValue() >= 0.5f ? 1 : 0, nullptr);

        if (const auto xml = tree.createXml())
        {
            // Names and paths may hold what no document can carry; the state must
            // still read back, so that is left out rather than written.
            makeCarriable (*xml);
            pluginstate::wrapState (*xml, destination);
        }
    });

    // A host saves its own controls beside the state (and writes them into its
    // lanes): whatever it was not told yet, it hears now, from its own thread.
    tellHostFromItsThread();
}

void VeskTolvaneProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Too short, another marker, no length or no well-formed XML: nothing changes.
    const auto xml = pluginstate::unwrapState (data, sizeInBytes);

    if (xml == nullptr)
    {
        callOnMessageThread ([this] { say ("STATE  |  DAMAGED, NOT LOADED"); });
        return;
    }

    // A VST3 state saved before the processor had its bypass keeps it in the
    // wrapper's old trailer, which the wrapper no longer reads. Read while the
    // host's data is still there.
    std::optional<bool> previousBypass;

    if (hostBypass != nullptr && ! xml->hasAttribute (bypassKey.toString()))
        previousBypass = bypassInPreviousTrailer (data, pluginstate::wrappedSize (data));

    auto tree = juce::ValueTree::fromXml (*xml);

    callOnMessageThread ([this, &tree, previousBypass]
    {
        // A document of another kind is no state of this program: installing its
        // threads and shores would wipe the user's without a way back.
        if (! tree.isValid() || tree.getType() != state.state.getType())
            return;

        // The state names its own preset, and holds every change made after it.
        heldProgram.store (-1);

        const auto midiLinks = takeChild (tree, midiMapType);
        restoreMidiSettings (*this, takeChild (tree, midiSettingsType));

        const auto ondrel = takeChild (tree, ondrelType);
        const auto threads = takeChild (tree, threadsType);
        const auto single = takeChild (tree, threadType);
        restoreThreads (*this, pluginstate::readThreadEntries (threads, single));

        restoreMapFolder (*this, tree[mapFolderKey].toString());
        tree.removeProperty (mapFolderKey, nullptr);

        // A state without it (another format's, or an earlier build's without the
        // old trailer) plays.
        if (hostBypass != nullptr)
            setBypass (*hostBypass, tree.hasProperty (bypassKey) ? pluginstate::readWhole (tree[bypassKey], 0) != 0
                                                                 : previousBypass.value_or (false));

        tree.removeProperty (bypassKey, nullptr);

        presetName = tree.getProperty (presetNameKey, "INIT").toString();
        factory = juce::jlimit (0, std::max (1, getNumPrograms()) - 1, pluginstate::readWhole (tree[factoryKey], 0));

        settleParameterValues (state, tree);
        state.replaceState (tree);

        // Values the parameters had to round or snap differ from the tree's text;
        // writing them back now keeps that rewrite out of the cleared history.
        state.copyState();
        undoManager.clearUndoHistory();

        // Whatever was said of the state this one replaces no longer holds.
        unheardStatus.clear();

        original.reset();
        atOriginal = false;

        if (midiLinks.isValid())
            restoreMidiLinks (*midiMap, midiLinks);

        putShores (pluginstate::readShoresTree (ondrel));

        announceEveryValue (*this);
        forgetUntold();
    });
}
