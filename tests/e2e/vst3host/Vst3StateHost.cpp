// A small VST3 host on the framework's own hosting classes, standing in for a DAW
// that opens damaged sessions. It opens the built bundle, restores component states
// whose trailer (the one the framework's VST3 wrapper appends to what the processor
// saves) is damaged, and plays blocks after each.
//
//   VeskVst3StateHost <bundle.vst3> [<component state file>...]
//
// It names the plug-in and its bypass's host id ("BYPASS <name> ID <id>"). Before
// each damaged state it restores the plug-in's own state named "BASELINE",
// so what it prints shows whether the damaged one loaded or changed nothing, and
// whether the host's bypass is on afterwards:
//   STATE <name> PRESET <the preset name the plug-in then holds> FINITE <yes|no> BYPASSED <yes|no>
// the state files first, then the plug-in's own state named "RESTORED" with a size
// field that makes the wrapper hand the processor more bytes than there are, then
// random size fields (one line for them all), then "DONE".
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace
{
const char* const trailerMarker = "JUCEPrivateData";
constexpr size_t markerBytes = 15;
constexpr int blockSize = 512;

void say (const juce::String& line)
{
    std::printf ("%s\n", line.toRawUTF8());
    std::fflush (stdout);
}

// What the plug-in keeps of itself in a host's project, as this host's classes keep it.
juce::MemoryBlock componentState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock whole;
    plugin.getStateInformation (whole);
    juce::MemoryBlock component;

    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (whole.getData(), (int) whole.getSize()))
        if (const auto* element = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (element->getAllSubText());

    return component;
}

void restoreComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& component)
{
    juce::XmlElement xml ("VST3PluginState");
    xml.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
    juce::MemoryBlock whole;
    juce::AudioProcessor::copyXmlToBinary (xml, whole);
    plugin.setStateInformation (whole.getData(), (int) whole.getSize());
}

// The preset name the plug-in's saved state holds ("?" when there is none).
juce::String heldPresetName (juce::AudioPluginInstance& plugin)
{
    const auto component = componentState (plugin);

    if (component.getSize() <= 8)
        return "?";

    // After the marker and the length, which holds zero bytes.
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (component.getData()) + 8, (int) component.getSize() - 8);
    const auto start = text.indexOf ("presetName=\"");
    return start < 0 ? juce::String ("?") : text.substring (start + 12).upToFirstOccurrenceOf ("\"", false, false);
}

// The plug-in's state with its preset named `name` instead: the marker, the text's
// length, the text and a zero, then the wrapper's trailer as it was.
juce::MemoryBlock renamed (const juce::MemoryBlock& component, const juce::String& name)
{
    const auto* bytes = static_cast<const char*> (component.getData());
    const auto length = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    const auto text = juce::String::fromUTF8 (bytes + 8, (int) length)
                          .replace ("presetName=\"INIT\"", "presetName=\"" + name + "\"");

    juce::MemoryOutputStream out;
    out.write (bytes, 4);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.write (bytes + 8 + length, component.getSize() - 8 - length);
    return out.getMemoryBlock();
}

// `component` with its trailer's size field (the 8 bytes before the marker) set to `size`.
juce::MemoryBlock withTrailerSize (const juce::MemoryBlock& component, juce::uint64 size)
{
    auto copy = component;
    const auto little = juce::ByteOrder::swapIfBigEndian (size);
    copy.copyFrom (&little, copy.getSize() - markerBytes - sizeof (little), sizeof (little));
    return copy;
}

// The size field for which the wrapper hands the processor `handed` bytes of a
// state of `total` bytes: it takes the field, the field itself, the marker and
// another 8 bytes away from the total, and passes on the low 32 bits.
juce::uint64 sizeFieldHanding (size_t total, juce::int64 handed)
{
    return (juce::uint64) total - (juce::uint64) (sizeof (juce::uint64) * 2 + markerBytes) - (juce::uint64) handed;
}

// Plays a few blocks with a note held; false when any sample is no finite number.
bool playsFinite (juce::AudioPluginInstance& plugin)
{
    const int channels = std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, blockSize);
    bool finite = true;

    for (int block = 0; block < 4; ++block)
    {
        buffer.clear();
        juce::MidiBuffer midi;

        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

        plugin.processBlock (buffer, midi);

        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < blockSize; ++i)
                finite = finite && std::isfinite (buffer.getSample (channel, i));
    }

    return finite;
}

struct Restorer
{
    juce::AudioPluginInstance& plugin;
    juce::MemoryBlock baseline;

    // Restores the baseline, then `damaged`; gives the preset name held afterwards
    // and whether the blocks played after it were finite.
    std::pair<juce::String, bool> restore (const juce::MemoryBlock& damaged)
    {
        restoreComponentState (plugin, baseline);
        restoreComponentState (plugin, damaged);
        const bool finite = playsFinite (plugin);
        return { heldPresetName (plugin), finite };
    }

    void report (const juce::String& name, const juce::MemoryBlock& damaged)
    {
        const auto [preset, finite] = restore (damaged);
        const auto* bypass = plugin.getBypassParameter();
        const bool bypassed = bypass != nullptr && bypass->getValue() >= 0.5f;
        say ("STATE " + name + " PRESET " + preset + " FINITE " + (finite ? "yes" : "no") + " BYPASSED " + (bypassed ? "yes" : "no"));
    }
};
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        say ("usage: VeskVst3StateHost <bundle.vst3> [<component state file>...]");
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI framework;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, argv[1]);

    if (found.isEmpty())
    {
        say ("NO PLUG-IN IN " + juce::String (argv[1]));
        return 1;
    }

    juce::String error;
    const auto plugin = format.createInstanceFromDescription (*found[0], 48000.0, blockSize, error);

    if (plugin == nullptr)
    {
        say ("NOT MADE: " + error);
        return 1;
    }

    plugin->prepareToPlay (48000.0, blockSize);
    say ("PLUG-IN " + plugin->getName());

    // The host id of the parameter the plug-in marks as its bypass.
    if (auto* bypass = dynamic_cast<juce::HostedAudioProcessorParameter*> (plugin->getBypassParameter()))
        say ("BYPASS " + bypass->getName (100) + " ID " + bypass->getParameterID());

    const auto own = componentState (*plugin);

    if (own.getSize() < 8 + sizeof (juce::uint64) + markerBytes
        || juce::String::fromUTF8 (static_cast<const char*> (own.getData()) + own.getSize() - markerBytes, (int) markerBytes) != trailerMarker)
    {
        say ("NO TRAILER IN THE PLUG-IN'S STATE");
        return 1;
    }

    Restorer restorer { *plugin, renamed (own, "BASELINE") };
    const auto restored = renamed (own, "RESTORED");

    for (int i = 2; i < argc; ++i)
    {
        const juce::File file (argv[i]);
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        restorer.report (file.getFileName(), bytes);
    }

    restorer.report ("larger-by-a-page", withTrailerSize (restored, sizeFieldHanding (restored.getSize(), (juce::int64) restored.getSize() + 4096)));
    restorer.report ("larger-by-2-gb", withTrailerSize (restored, sizeFieldHanding (restored.getSize(), 0x7ff00000)));

    // Any size field at all: the plug-in either loads the state or keeps the one it had.
    std::mt19937_64 random (36);
    constexpr int tries = 200;
    int finite = 0, loadedOrKept = 0;

    for (int attempt = 0; attempt < tries; ++attempt)
    {
        const auto field = attempt % 2 == 0 ? random() : random() % (restored.getSize() * 2);
        const auto [preset, blocksFinite] = restorer.restore (withTrailerSize (restored, field));
        finite += blocksFinite ? 1 : 0;
        loadedOrKept += preset == "RESTORED" || preset == "BASELINE" ? 1 : 0;
    }

    say ("RANDOM " + juce::String (tries) + " FINITE " + juce::String (finite) + " LOADED-OR-KEPT " + juce::String (loadedOrKept));

    plugin->releaseResources();
    say ("DONE");
    return 0;
}
