#include "files/SoundFileChecks.h"
#include "tests/files/HostileSoundFiles.h"

#include <gtest/gtest.h>

namespace
{
namespace aiff_header_check_test
{
namespace
{
using namespace vesk::tolvane;

// A mono 16-bit AIFF of 100 frames with one more chunk before its sound.
juce::MemoryBlock aiffWith (const char* tag, const juce::MemoryBlock& chunk)
{
    return vesk::test::aiffWithChunk (vesk::test::aiffFile (1, 100, 16, 200), tag, chunk);
}

// `count` records of six fixed bytes, a text length of `lengthBytes` bytes and
// a text of `text` bytes, padded to even as the format pads them.
juce::MemoryBlock countedTexts (int count, int lengthBytes, int text, int declaredText)
{
    juce::MemoryOutputStream out;
    out.writeShortBigEndian ((short) count);
    for (int i = 0; i < count; ++i)
    {
        out.writeRepeatedByte (0, 6);
        if (lengthBytes == 1)
            out.writeByte ((char) declaredText);
        else
            out.writeShortBigEndian ((short) declaredText);
        out.writeRepeatedByte ('a', (size_t) text);
        if (((lengthBytes + text) & 1) != 0)
            out.writeByte (0);
    }
    return out.getMemoryBlock();
}

// Markers and comments must fit inside their chunks, each record with its
// padding; one that claims more than the chunk holds refuses the file.
TEST (AiffHeaderCheck, MarkersAndCommentsMustFitTheirChunks)
{
    struct Case
    {
        const char* name;
        const char* tag;
        juce::MemoryBlock chunk;
        bool accepted;
    };

    auto nineClaimedOneThere = countedTexts (1, 1, 3, 3);
    static_cast<juce::uint8*> (nineClaimedOneThere.getData())[1] = 9;

    const Case cases[] = {
        { "three markers, odd and even texts", "MARK", countedTexts (3, 1, 5, 5), true },
        { "marker with an even text", "MARK", countedTexts (1, 1, 4, 4), true },
        { "marker text past the chunk", "MARK", countedTexts (2, 1, 4, 60), false },
        { "more markers than the chunk holds", "MARK", nineClaimedOneThere, false },
        { "two comments, odd and even texts", "COMT", countedTexts (2, 2, 7, 7), true },
        { "comment text past the chunk", "COMT", countedTexts (1, 2, 8, 4000), false },
        { "comment chunk too short for its count", "COMT", juce::MemoryBlock (1, true), false },
    };

    for (const auto& c : cases)
    {
        const auto file = aiffWith (c.tag, c.chunk);
        juce::MemoryInputStream stream (file, false);
        const auto shape = checkSoundFileHeader (stream, SoundFileKind::aiff);
        EXPECT_EQ (shape.has_value(), c.accepted) << c.name;
        if (shape)
        {
            EXPECT_EQ (shape->mostFrames, 100) << c.name;
        }
    }
}

// Loop categories are shown to the decoder as padding, whatever they hold; the
// sound around them is read as before.
TEST (AiffHeaderCheck, LoopCategoriesAreHiddenFromTheDecoder)
{
    for (const int size : { 0, 3, 55 })
    {
        const auto file = aiffWith ("cate", juce::MemoryBlock ((size_t) size, true));
        juce::MemoryInputStream stream (file, false);
        const auto shape = checkSoundFileHeader (stream, SoundFileKind::aiff);
        ASSERT_TRUE (shape.has_value()) << size;
        EXPECT_EQ (shape->mostFrames, 100) << size;
        EXPECT_EQ (shape->hiddenChunks, std::vector<juce::int64> { 12 }) << size;
    }
}
}
} // namespace aiff_header_check_test
}
