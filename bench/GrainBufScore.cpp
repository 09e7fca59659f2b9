#include "bench/GrainBufScore.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace vesk::bench
{
namespace
{
    // Big-endian bytes, as both the synth definition and OSC want them.
    class Bytes
    {
    public:
        std::vector<std::uint8_t> data;

        void int8 (int value) { data.push_back ((std::uint8_t) value); }
        void int16 (int value) { int8 (value >> 8); int8 (value); }

        void int32 (std::int32_t value)
        {
            for (int shift = 24; shift >= 0; shift -= 8)
                int8 ((int) ((std::uint32_t) value >> shift));
        }

        void float32 (float value) { int32 (std::bit_cast<std::int32_t> (value)); }

        void append (const std::vector<std::uint8_t>& more) { data.insert (data.end(), more.begin(), more.end()); }

        // A synth definition's string: its length in one byte, then its characters.
        void pascalString (const std::string& text)
        {
            int8 ((int) text.size());
            data.insert (data.end(), text.begin(), text.end());
        }

        // An OSC string: its characters, a terminating zero, and zeros to a multiple of four.
        void oscString (const std::string& text)
        {
            data.insert (data.end(), text.begin(), text.end());
            do
                int8 (0);
            while (data.size() % 4 != 0);
        }

        void blob (const std::vector<std::uint8_t>& bytes)
        {
            int32 ((std::int32_t) bytes.size());
            append (bytes);
            while (data.size() % 4 != 0)
                int8 (0);
        }
    };

    // An OSC argument: an integer, a float, a string or a blob (the score sends no float).
    struct Argument
    {
        char tag;
        std::int32_t integer = 0;
        float real = 0.0f;
        std::string text;
        std::vector<std::uint8_t> bytes;
    };

    Argument integer (int value) { return { 'i', value }; }
    Argument text (std::string value) { return { 's', 0, 0.0f, std::move (value) }; }
    Argument blob (std::vector<std::uint8_t> value) { return { 'b', 0, 0.0f, {}, std::move (value) }; }

    std::vector<std::uint8_t> message (const std::string& address, const std::vector<Argument>& arguments)
    {
        Bytes out;
        out.oscString (address);
        std::string tags = ",";

        for (const auto& argument : arguments)
            tags += argument.tag;

        out.oscString (tags);

        for (const auto& argument : arguments)
        {
            switch (argument.tag)
            {
                case 'i': out.int32 (argument.integer); break;
                case 'f': out.float32 (argument.real); break;
                case 's': out.oscString (argument.text); break;
                default: out.blob (argument.bytes); break;
            }
        }

        return out.data;
    }

    // A bundle at a time in seconds from the start, prefixed with its size as the command file wants it.
    std::vector<std::uint8_t> bundle (double seconds, const std::vector<std::vector<std::uint8_t>>& messages)
    {
        Bytes body;
        body.oscString ("#bundle");
        const auto whole = (std::uint32_t) std::floor (seconds);
        body.int32 ((std::int32_t) whole);
        body.int32 ((std::int32_t) (std::uint32_t) std::llround ((seconds - whole) * 4294967296.0));

        for (const auto& m : messages)
        {
            body.int32 ((std::int32_t) m.size());
            body.append (m);
        }

        Bytes out;
        out.int32 ((std::int32_t) body.data.size());
        out.append (body.data);
        return out.data;
    }

    constexpr int audioRate = 2; // the synth definition's code for a unit running at the audio rate

    // The synth "grains": Impulse triggers both GrainBufs, whose read place is WhiteNoise scaled into 0..1.
    std::vector<std::uint8_t> synthDefinition (const GrainBufLoad& load)
    {
        const std::vector<float> constants { (float) load.grainsPerSecond, 0.0f, 0.5f, (float) load.grainSeconds,
                                             1.0f, (float) load.speed, 4.0f /* cubic */, -1.0f /* built-in Hann */,
                                             512.0f /* grains at most */ };
        const auto constant = [&constants] (float value)
        {
            for (int i = 0; i < (int) constants.size(); ++i)
                if (constants[(size_t) i] == value)
                    return std::pair { -1, i };

            return std::pair { -1, 0 };
        };

        struct Unit
        {
            std::string name;
            std::vector<std::pair<int, int>> inputs; // (unit, output) or (-1, constant)
            int outputs;
        };

        const auto grainBuf = [&constant, &load] (float buffer) -> Unit
        {
            return { "GrainBuf", { { 0, 0 }, constant ((float) load.grainSeconds), constant (buffer),
                                   constant ((float) load.speed), { 2, 0 }, constant (4.0f), constant (0.0f),
                                   constant (-1.0f), constant (512.0f) }, 1 };
        };

        const std::vector<Unit> units {
            { "Impulse", { constant ((float) load.grainsPerSecond), constant (0.0f) }, 1 },
            { "WhiteNoise", {}, 1 },
            { "MulAdd", { { 1, 0 }, constant (0.5f), constant (0.5f) }, 1 },
            grainBuf (0.0f),
            grainBuf (1.0f),
            { "Out", { constant (0.0f), { 3, 0 }, { 4, 0 } }, 0 },
        };

        Bytes out;
        out.int32 (0x53436766); // "SCgf"
        out.int32 (2);
        out.int16 (1);
        out.pascalString ("grains");
        out.int32 ((std::int32_t) constants.size());

        for (float c : constants)
            out.float32 (c);

        out.int32 (0); // controls
        out.int32 (0); // their names
        out.int32 ((std::int32_t) units.size());

        for (const auto& unit : units)
        {
            out.pascalString (unit.name);
            out.int8 (audioRate);
            out.int32 ((std::int32_t) unit.inputs.size());
            out.int32 (unit.outputs);
            out.int16 (0); // no special index

            for (const auto& [from, index] : unit.inputs)
            {
                out.int32 (from);
                out.int32 (index);
            }

            for (int o = 0; o < unit.outputs; ++o)
                out.int8 (audioRate);
        }

        out.int16 (0); // variants
        return out.data;
    }
}

std::vector<std::uint8_t> grainBufScore (const GrainBufLoad& load)
{
    Bytes score;
    score.append (bundle (0.0, { message ("/d_recv", { blob (synthDefinition (load)) }),
                                 message ("/b_allocReadChannel", { integer (0), text (load.soundPath), integer (0), integer (0), integer (0) }),
                                 message ("/b_allocReadChannel", { integer (1), text (load.soundPath), integer (0), integer (0), integer (1) }) }));
    score.append (bundle (0.0, { message ("/s_new", { text ("grains"), integer (1000), integer (0), integer (0) }) }));
    // The server renders until the last command's time.
    score.append (bundle (load.seconds, { message ("/n_free", { integer (1000) }) }));
    return score.data;
}
}
