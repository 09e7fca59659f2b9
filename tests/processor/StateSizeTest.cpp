// The state reader against a size that is wrong. The framework's VST3 wrapper
// appends a trailer to every state the processor saves (8 zero bytes, a value tree,
// its size in 8 bytes, "JUCEPrivateData") and on restore hands the processor the
// total less what that size field claims: damaged, the field makes the size the
// processor is given negative, too small, or larger than the data there is. The
// state's own header is intact then, and the reader goes by it.
#include "processor/VeskTolvaneProcessor.h"

#include "tests/support/PageEndBytes.h"
#include "tests/processor/StateBlocks.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>
#include <random>
#include <string>

namespace
{
namespace state_size_test
{
namespace
{
const char* const trailerMarker = "JUCEPrivateData";
constexpr size_t markerBytes = 15;

using vesk::test::restore;
using vesk::test::save;

// The state as the wrapper keeps it, with `sizeField` where the trailer's size is:
// an empty value tree after the 8 zero bytes (what it writes when the processor has
// a bypass of its own).
juce::MemoryBlock withTrailer (const juce::MemoryBlock& state, juce::uint64 sizeField)
{
    juce::MemoryOutputStream out;
    out.write (state.getData(), state.getSize());
    out.writeInt64 (0);
    out.writeInt64 ((juce::int64) sizeField);
    out.write (trailerMarker, markerBytes);
    return out.getMemoryBlock();
}

// What the wrapper hands the processor of `total` bytes that end in a trailer
// whose size field reads `sizeField` (nothing at all: no call).
std::optional<int> sizeHandedOn (size_t total, juce::uint64 sizeField)
{
    auto size = (juce::uint64) total;
    size -= sizeField + markerBytes + sizeof (juce::uint64);
    size -= sizeof (juce::uint64);

    if (size == 0)
        return {};

    return (int) size;
}

// `state` with its own length field (the four bytes after the marker) set to `length`.
juce::MemoryBlock withLengthField (const juce::MemoryBlock& state, juce::uint32 length)
{
    auto copy = state;
    const auto little = juce::ByteOrder::swapIfBigEndian (length);
    copy.copyFrom (&little, 4, sizeof (little));
    return copy;
}

// Two processors' states told apart by their preset names: what the processor
// restores from, and what it holds before.
struct Restoring : ::testing::Test
{
    Restoring()
    {
        source.presetName = "RESTORED";
        restored = save (source);
        target.presetName = "BASELINE";
        baseline = save (target);
        target.onSay = [this] (const juce::String& line) { said.add (line); };
        target.prepareToPlay (48000.0, 512);
    }

    // The state the target holds after being handed `handed` of `bytes`, placed
    // where reading past them faults: "RESTORED", "BASELINE" or anything else.
    juce::String handOver (const juce::MemoryBlock& bytes, int handed)
    {
        restore (target, baseline);
        said.clear();
        const vesk::test::PageEndBytes placed (bytes.getData(), bytes.getSize());
        target.setStateInformation (placed.data(), handed);
        const auto now = save (target);
        return now == restored ? "RESTORED" : now == baseline ? "BASELINE" : "SOMETHING ELSE";
    }

    bool playsFinite()
    {
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        target.processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (channel, i)))
                    return false;

        return true;
    }

    VeskTolvaneProcessor source, target;
    juce::MemoryBlock restored, baseline;
    juce::StringArray said;
};
}

TEST_F (Restoring, ASizeThatIsWrongLoadsTheWholeStateOrChangesNothingAndReadsNoFurther)
{
    const int blob = (int) restored.getSize();
    ASSERT_GT (blob, 100);

    const struct
    {
        const char* what;
        int handed;
        const char* expected;
    } cases[] {
        { "the lowest int", INT_MIN, "BASELINE" },
        { "minus one", -1, "BASELINE" },
        { "zero", 0, "BASELINE" },
        { "the header alone", 8, "BASELINE" },
        { "half the state", blob / 2, "BASELINE" },
        { "the state without its closing tag", blob - 20, "BASELINE" },
        { "the state", blob, "RESTORED" },
        { "one byte more than there is", blob + 1, "RESTORED" },
        { "a trailer's worth more than there is", blob + 31, "RESTORED" },
        { "the largest int", INT_MAX, "RESTORED" },
    };

    for (const auto& c : cases)
    {
        // The state alone, with the end of readable memory right after it.
        EXPECT_EQ (handOver (restored, c.handed), c.expected) << c.what;
        const std::string expectedLine = std::string (c.expected) == "BASELINE" ? "STATE  |  DAMAGED, NOT LOADED" : "";
        EXPECT_EQ (said.joinIntoString ("\n").toStdString(), expectedLine) << c.what;
        EXPECT_TRUE (playsFinite()) << c.what;
    }
}

TEST_F (Restoring, WithItsOwnLengthDamagedTooTheStateIsReadToItsRootsEndAndNoFurther)
{
    const int blob = (int) restored.getSize();
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (restored.getData()) + 8, blob - 9);
    ASSERT_TRUE (text.trimEnd().endsWith ("</VESK_TOLVANE>"));

    // The same state without its root's closing tag, its zero kept.
    juce::MemoryOutputStream cut;
    cut.write (restored.getData(), (size_t) blob - 1 - (size_t) (text.length() - text.lastIndexOf ("</VESK_TOLVANE>")));
    cut.writeByte (0);
    const auto unclosed = cut.getMemoryBlock();

    const struct
    {
        const char* what;
        juce::uint32 length;
    } lengths[] {
        { "as written", (juce::uint32) blob - 9 },
        { "2 GB", 0x7ffffff0 },
        { "the largest", 0x7fffffff },
        { "one byte more", (juce::uint32) blob - 8 },
    };

    for (const auto& l : lengths)
    {
        // Handed more than there is, as a host with a damaged trailer does.
        for (const int handed : { blob, blob + 31, INT_MAX })
        {
            const auto what = std::string (l.what) + ", handed " + std::to_string (handed);
            EXPECT_EQ (handOver (withLengthField (restored, l.length), handed), "RESTORED") << what;
            EXPECT_TRUE (said.isEmpty()) << what;

            EXPECT_EQ (handOver (withLengthField (unclosed, l.length), handed), "BASELINE") << what;
            EXPECT_EQ (said.joinIntoString ("\n"), "STATE  |  DAMAGED, NOT LOADED") << what;
            EXPECT_TRUE (playsFinite()) << what;
        }
    }

    // A length that ends the text before its root closes still refuses it.
    EXPECT_EQ (handOver (withLengthField (restored, (juce::uint32) blob - 30), blob), "BASELINE");
}

TEST_F (Restoring, RandomDamageToTheTrailersSizeFieldNeverReadsPastTheData)
{
    const auto intact = withTrailer (restored, 0);
    ASSERT_EQ (sizeHandedOn (intact.getSize(), 0), (int) restored.getSize());

    std::mt19937_64 random (36);
    int loaded = 0, kept = 0;

    for (int attempt = 0; attempt < 300; ++attempt)
    {
        // Any 64 bits, a size near the state's own, or one byte of the field changed.
        juce::uint64 field = 0;

        if (attempt % 3 == 0)
            field = random();
        else if (attempt % 3 == 1)
            field = random() % (intact.getSize() * 2);
        else
            field = (juce::uint64) (random() % 256) << (8 * (random() % 8));

        const auto handed = sizeHandedOn (intact.getSize(), field);

        if (! handed.has_value())
            continue;

        const auto outcome = handOver (withTrailer (restored, field), *handed);
        ASSERT_TRUE (outcome == "RESTORED" || outcome == "BASELINE") << outcome << " with the size field " << field;
        ASSERT_TRUE (playsFinite()) << "with the size field " << field;
        (outcome == "RESTORED" ? loaded : kept) += 1;
    }

    // Both ways were taken: the pass met sizes larger than the data and ones too small.
    EXPECT_GT (loaded, 0);
    EXPECT_GT (kept, 0);
}
}
}
