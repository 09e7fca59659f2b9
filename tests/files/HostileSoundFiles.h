// Sound files made to break a reader: each the smallest form of a fault the
// readers once fell into. Shared by the loader's and the map's tests.
#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace vesk::test
{
// The 80-bit rate of an AIFF COMM chunk, for a whole number of hertz.
inline void writeAiffRate (juce::MemoryOutputStream& out, int rate)
{
    const int exponent = (int) std::floor (std::log2 ((double) rate));
    out.writeShortBigEndian ((short) (16383 + exponent));
    out.writeInt64BigEndian ((juce::int64) ((std::uint64_t) rate << (63 - exponent)));
}

// An AIFF of `channels` x `bits` with `frames` frames; a sound chunk of
// `soundBytes` zero bytes, or none when that is negative.
inline juce::MemoryBlock aiffFile (int channels, int frames, int bits, int soundBytes)
{
    juce::MemoryOutputStream body;
    body.write ("AIFFCOMM", 8);
    body.writeIntBigEndian (18);
    body.writeShortBigEndian ((short) channels);
    body.writeIntBigEndian (frames);
    body.writeShortBigEndian ((short) bits);
    writeAiffRate (body, 44100);

    if (soundBytes >= 0)
    {
        body.write ("SSND", 4);
        body.writeIntBigEndian (soundBytes + 8);
        body.writeIntBigEndian (0);
        body.writeIntBigEndian (0);
        body.writeRepeatedByte (0, (size_t) soundBytes);
    }

    juce::MemoryOutputStream file;
    file.write ("FORM", 4);
    file.writeIntBigEndian ((int) body.getDataSize());
    file << body.getMemoryBlock();
    return file.getMemoryBlock();
}

// An AIFF as aiffFile makes it with one more chunk, padded to an even size,
// before its own.
inline juce::MemoryBlock aiffWithChunk (const juce::MemoryBlock& plain, const char* tag, const juce::MemoryBlock& chunk)
{
    const auto* bytes = static_cast<const char*> (plain.getData());

    juce::MemoryOutputStream file;
    file.write (bytes, 12); // FORM, its length (mended below) and AIFF
    file.write (tag, 4);
    file.writeIntBigEndian ((int) chunk.getSize());
    file << chunk;
    if ((chunk.getSize() & 1) != 0)
        file.writeByte (0);
    file.write (bytes + 12, plain.getSize() - 12);

    auto made = file.getMemoryBlock();
    const auto formLength = (juce::uint32) made.getSize() - 8;
    for (int i = 0; i < 4; ++i)
        static_cast<juce::uint8*> (made.getData())[4 + i] = (juce::uint8) (formLength >> (24 - 8 * i));
    return made;
}

// A mono 16-bit AIFF of 128 frames with a loop-category chunk before its
// sound: 50 bytes of an empty tag, then the first letter of a tag at the very
// end of the chunk, whose next letters the framework reads past what it holds.
inline juce::MemoryBlock aiffWithCategoryTagAtItsEnd()
{
    juce::MemoryOutputStream chunk;
    chunk.writeRepeatedByte (0, 4 + 50);
    chunk.writeByte ('A');
    return aiffWithChunk (aiffFile (1, 128, 16, 256), "cate", chunk.getMemoryBlock());
}

// 64 bytes: a mono 16-bit format chunk, then a cue chunk claiming 0x64001800
// bytes and 0x7fffffff cue points, and no sound.
inline juce::MemoryBlock wavWithHugeCueChunk()
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt (56);
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort (1);
    out.writeInt (44100);
    out.writeInt (88200);
    out.writeShort (2);
    out.writeShort (16);
    out.write ("cue ", 4);
    out.writeInt (0x64001800);
    out.writeInt (0x7fffffff);
    out.writeRepeatedByte (0, 64 - out.getDataSize());
    return out.getMemoryBlock();
}

// 54 bytes: a FLAC stream information block claiming 2^36 - 1 frames of 32-bit
// stereo at 655350 Hz in blocks of 4096, and no frame.
inline juce::MemoryBlock flacClaimingALongStream()
{
    const std::uint8_t header[] {
        'f', 'L', 'a', 'C', 0x80, 0x00, 0x00, 0x22,
        0x10, 0x00, 0x10, 0x00,             // smallest and largest block: 4096
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // frame sizes unknown
        0x9F, 0xFF, 0x63, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, // 655350 Hz, 2 channels, 32 bits, 2^36 - 1 frames
    };
    juce::MemoryOutputStream out;
    out.write (header, sizeof (header));
    out.writeRepeatedByte (0, 54 - out.getDataSize());
    return out.getMemoryBlock();
}

// A short mono 16-bit WAV carrying an "iXML" chunk whose text hangs the
// framework's XML parser.
inline juce::MemoryBlock wavWithHangingXml()
{
    const char xml[] = "<D>mn<?" "?>m"; // split so no trigraph is read
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt (4 + 24 + 8 + 10 + 8 + 256);
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort (1);
    out.writeInt (8000);
    out.writeInt (16000);
    out.writeShort (2);
    out.writeShort (16);
    out.write ("iXML", 4);
    out.writeInt (10);
    out.write (xml, 10);
    out.write ("data", 4);
    out.writeInt (256);

    for (int i = 0; i < 128; ++i)
        out.writeShort ((short) (i * 200));

    return out.getMemoryBlock();
}

// A sparse file of `bytes` zero bytes that takes next to no disk.
inline bool makeSparseFile (const juce::File& file, juce::int64 bytes)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

    if (fd < 0)
        return false;

    const bool ok = ::ftruncate (fd, (off_t) bytes) == 0;
    ::close (fd);
    return ok;
}
}
