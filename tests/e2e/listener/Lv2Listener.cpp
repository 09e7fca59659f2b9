// A minimal LV2 host that listens to what a plug-in tells its host. It loads the
// plug-in through lilv, optionally restores a saved state or a preset, sends one
// MIDI controller at a chosen block, runs a number of blocks without a sound
// device, and prints every parameter the plug-in announces on its output
// (patch:Set) as "SET <property> <value> <block>".
//
//   vesk-lv2-listener URI [-l STATE_DIR] [-p PRESET_URI] [-c CHANNEL:CC:VALUE@BLOCK] [-b BLOCKS]
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// The frames of every run call, the length of each audio buffer and the longest block announced to
// the plug-in: the three have to agree, or the plug-in could run past its buffers.
constexpr uint32_t blockSize = 256;
constexpr double sampleRate = 48000.0;
// 131072 bytes for each of the two event buffers, also announced to the plug-in as its sequence
// size.
constexpr size_t sequenceBytes = 1 << 17;

// Gives each URI a number, its index in uris. The empty string holds index 0, which LV2 reserves
// for "no URID", so the first URI mapped gets 1.
struct UridMap
{
    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> uris { "" };

    LV2_URID map (const char* uri)
    {
        const auto found = ids.find (uri);
        if (found != ids.end())
            return found->second;
        // Appended first, so that the new id is the last index: with two URIs already mapped, uris
        // grows from 3 to 4 entries and the id is 3.
        uris.emplace_back (uri);
        return ids[uri] = (LV2_URID) (uris.size() - 1);
    }
};

LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri) { return static_cast<UridMap*> (handle)->map (uri); }

// The way back from a number to its URI; a number that was never given out yields null.
const char* unmapUri (LV2_URID_Unmap_Handle handle, LV2_URID id)
{
    auto& uris = static_cast<UridMap*> (handle)->uris;
    return id < uris.size() ? uris[id].c_str() : nullptr;
}

// An atom sequence buffer, 8-byte aligned as LV2 asks.
struct Sequence
{
    std::vector<uint64_t> storage = std::vector<uint64_t> (sequenceBytes / 8);
    LV2_Atom_Sequence* get() { return reinterpret_cast<LV2_Atom_Sequence*> (storage.data()); }
};

// The one controller change to send. The channel counts from 1, and the -1 defaults mean that
// nothing is sent: "1:74:100@5" sends controller 74 with value 100 on channel 1 at the start of
// block 5, the sixth.
struct Controller
{
    int channel = 0, number = -1, value = 0, block = -1;
};

// Takes the port values of a restored state and drops them, so control ports stay at their
// defaults and a restore reaches the plug-in only through its own state interface.
void setPortValue (const char*, void*, const void*, uint32_t, uint32_t) {}
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s URI [-l STATE_DIR] [-p PRESET_URI] [-c CH:CC:VALUE@BLOCK] [-b BLOCKS]\n", argv[0]);
        return 2;
    }

    const char* pluginUri = argv[1];
    const char* stateDir = nullptr;
    const char* presetUri = nullptr;
    Controller controller;
    int blocks = 20;

    // Flags are read in pairs with their values: a last flag without a value is ignored, and an
    // unknown one is skipped together with its value.
    for (int i = 2; i + 1 < argc; i += 2)
    {
        const std::string flag = argv[i];
        if (flag == "-l")
            stateDir = argv[i + 1];
        else if (flag == "-p")
            presetUri = argv[i + 1];
        else if (flag == "-b")
            blocks = std::atoi (argv[i + 1]);
        else if (flag == "-c")
            std::sscanf (argv[i + 1], "%d:%d:%d@%d", &controller.channel, &controller.number, &controller.value, &controller.block);
    }

    // One map serves this host, the plug-in and the state, so that a number means the same URI to
    // all of them. The features point to it, so it has to outlive the instance.
    UridMap uridMap;
    LV2_URID_Map map { &uridMap, mapUri };
    LV2_URID_Unmap unmap { &uridMap, unmapUri };

    LilvWorld* world = lilv_world_new();
    lilv_world_load_all (world);
    LilvNode* uriNode = lilv_new_uri (world, pluginUri);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uriNode);
    if (plugin == nullptr)
    {
        std::fprintf (stderr, "no plug-in %s\n", pluginUri);
        return 1;
    }

    const auto atomInt = uridMap.map (LV2_ATOM__Int);
    const int32_t maxBlock = (int32_t) blockSize, minBlock = 1, sequenceSize = (int32_t) sequenceBytes;
    // Each entry holds the address of its value, so the integers above must live as long as the
    // options are read. The zeroed entry ends the list.
    const LV2_Options_Option options[] = {
        { LV2_OPTIONS_INSTANCE, 0, uridMap.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), atomInt, &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, uridMap.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), atomInt, &minBlock },
        { LV2_OPTIONS_INSTANCE, 0, uridMap.map (LV2_BUF_SIZE__sequenceSize), sizeof (int32_t), atomInt, &sequenceSize },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };

    LV2_Feature mapFeature { LV2_URID__map, &map };
    LV2_Feature unmapFeature { LV2_URID__unmap, &unmap };
    LV2_Feature optionsFeature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) };
    LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    // Ended by a null pointer, as LV2 expects; the same list goes to the instantiation and to the
    // restore.
    const LV2_Feature* features[] = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

    LilvInstance* instance = lilv_plugin_instantiate (plugin, sampleRate, features);
    if (instance == nullptr)
    {
        std::fprintf (stderr, "the plug-in did not instantiate\n");
        return 1;
    }

    LilvNode* audioPort = lilv_new_uri (world, LV2_CORE__AudioPort);
    LilvNode* atomPort = lilv_new_uri (world, LV2_ATOM__AtomPort);
    LilvNode* inputPort = lilv_new_uri (world, LV2_CORE__InputPort);
    LilvNode* controlPort = lilv_new_uri (world, LV2_CORE__ControlPort);

    const uint32_t portCount = lilv_plugin_get_num_ports (plugin);
    std::vector<std::vector<float>> audio;
    // Sized once, before any port is connected: the plug-in keeps the addresses of these elements,
    // and a later growth would move them.
    std::vector<float> controls (portCount, 0.0f);
    Sequence in, out;
    std::vector<float*> audioBuffers;

    for (uint32_t index = 0; index < portCount; ++index)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, index);
        const bool isInput = lilv_port_is_a (plugin, port, inputPort);
        if (lilv_port_is_a (plugin, port, audioPort))
        {
            // The outer vector may grow here, but that moves the inner vectors without moving
            // their samples, so the pointers already connected stay valid. The inputs are never
            // written again, so the plug-in hears silence.
            audio.emplace_back (blockSize, 0.0f);
            lilv_instance_connect_port (instance, index, audio.back().data());
        }
        else if (lilv_port_is_a (plugin, port, atomPort))
        {
            // All atom inputs share one buffer and all atom outputs the other.
            lilv_instance_connect_port (instance, index, isInput ? (void*) in.get() : (void*) out.get());
        }
        else if (lilv_port_is_a (plugin, port, controlPort))
        {
            LilvNode* defaultValue = nullptr;
            lilv_port_get_range (plugin, port, &defaultValue, nullptr, nullptr);
            // A port that declares no default starts at 0.
            controls[index] = defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f;
            lilv_node_free (defaultValue);
            lilv_instance_connect_port (instance, index, &controls[index]);
        }
    }

    lilv_instance_activate (instance);

    LilvState* state = nullptr;
    // When both are given, the saved state wins and the preset is ignored.
    if (stateDir != nullptr)
        state = lilv_state_new_from_file (world, &map, nullptr, (std::string (stateDir) + "/state.ttl").c_str());
    else if (presetUri != nullptr)
    {
        LilvNode* preset = lilv_new_uri (world, presetUri);
        // The preset's own data has to be in the world before a state can be made from it.
        lilv_world_load_resource (world, preset);
        state = lilv_state_new_from_world (world, &map, preset);
        lilv_node_free (preset);
    }
    // A state that was asked for but cannot be loaded ends the run, since the output of an
    // unrestored plug-in would be mistaken for the restored one's.
    if ((stateDir != nullptr || presetUri != nullptr) && state == nullptr)
    {
        std::fprintf (stderr, "no state to restore\n");
        return 1;
    }
    if (state != nullptr)
    {
        lilv_state_restore (state, instance, setPortValue, nullptr, 0, features);
        std::printf ("RESTORED\n");
    }

    const auto sequenceType = uridMap.map (LV2_ATOM__Sequence);
    const auto chunkType = uridMap.map (LV2_ATOM__Chunk);
    const auto midiEvent = uridMap.map (LV2_MIDI__MidiEvent);
    const auto objectType = uridMap.map (LV2_ATOM__Object);
    const auto patchSet = uridMap.map (LV2_PATCH__Set);
    const auto patchProperty = uridMap.map (LV2_PATCH__property);
    const auto patchValue = uridMap.map (LV2_PATCH__value);
    const auto floatType = uridMap.map (LV2_ATOM__Float);

    for (int block = 0; block < blocks; ++block)
    {
        // Emptied before every block, as otherwise the controller would be sent again in each
        // block after its own. A size of just the sequence body means no events, and unit 0 means
        // that times count in frames.
        auto* input = in.get();
        input->atom.type = sequenceType;
        input->atom.size = sizeof (LV2_Atom_Sequence_Body);
        input->body.unit = 0;
        input->body.pad = 0;

        if (block == controller.block && controller.number >= 0)
        {
            // The three MIDI bytes must lie directly behind the event's header, where its body is
            // read from.
            struct
            {
                LV2_Atom_Event event;
                uint8_t bytes[3];
            } message {};
            message.event.time.frames = 0;
            message.event.body.type = midiEvent;
            message.event.body.size = 3;
            // A control change on the channel, counted from 0 in the low four bits: channel 1
            // gives 0xB0, channel 10 gives 0xB9.
            message.bytes[0] = (uint8_t) (0xB0 | ((controller.channel - 1) & 0x0F));
            message.bytes[1] = (uint8_t) controller.number;
            message.bytes[2] = (uint8_t) controller.value;
            // Copies the event in and pads it to 8 bytes: 16 of header and 3 of MIDI take 24, so
            // the atom's size goes from 8 to 32.
            lv2_atom_sequence_append_event (input, sequenceBytes, &message.event);
        }

        auto* output = out.get();
        // Before the run, the output atom tells the plug-in how much room it has: 131072 bytes
        // less the 8 of the atom's header. The plug-in puts its own type and size there, so both
        // are set anew for each block.
        output->atom.type = chunkType;
        output->atom.size = (uint32_t) (sequenceBytes - sizeof (LV2_Atom));

        lilv_instance_run (instance, blockSize);

        LV2_ATOM_SEQUENCE_FOREACH (output, event)
        {
            if (event->body.type != objectType)
                continue;
            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
            if (object->body.otype != patchSet)
                continue;
            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            // Looks up both keys in one pass, ended by the 0; a key the object lacks leaves its
            // pointer null.
            lv2_atom_object_get (object, patchProperty, &property, patchValue, &value, 0);
            // Announcements with a value other than a float are passed over, so only numbers are
            // printed.
            if (property == nullptr || value == nullptr || value->type != floatType)
                continue;
            std::printf ("SET %s %.6g %d\n",
                         unmapUri (&uridMap, reinterpret_cast<const LV2_Atom_URID*> (property)->body),
                         (double) reinterpret_cast<const LV2_Atom_Float*> (value)->body,
                         block);
        }
        // Flushed after each block, so that what was announced so far still reaches a pipe if the
        // plug-in crashes in a later one.
        std::fflush (stdout);
    }

    // Taken down in the reverse order of its making, with the world last, because the nodes and
    // the plug-in's description belong to it.
    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);
    if (state != nullptr)
        lilv_state_free (state);
    for (auto* node : { uriNode, audioPort, atomPort, inputPort, controlPort })
        lilv_node_free (node);
    lilv_world_free (world);
    // Printed after the teardown, so a crash while the plug-in is being freed shows as a missing
    // DONE.
    std::printf ("DONE\n");
    return 0;
}
