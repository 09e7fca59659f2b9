// Opens an outside sound file for decoding: the one way the loader and the map's
// scan both do it, so that every reader meets the same checks and limits.
#pragma once

#include "files/GuardedFileStream.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

namespace vesk::tolvane
{
struct OpenedSoundFile
{
    // Frames a caller decodes at a time, allowing each piece in turn.
    static constexpr juce::int64 framesPerPiece = 1 << 16;

    std::unique_ptr<juce::AudioFormatReader> reader;
    GuardedFileStream* stream = nullptr; // owned by the reader
    // Frames to decode from the start: the reader's length, held against the
    // seconds asked for and against what the file can really hold; 64 or more.
    juce::int64 frames = 0;
    // The whole sound's length, held against what the file can really hold.
    juce::int64 wholeFrames = 0;

    // Bytes one frame may take in the file (0: unknown, the file's size bounds
    // the whole decode) and what was read before decoding began.
    juce::int64 frameBytes = 0;
    juce::int64 readBeforeDecoding = 0;

    explicit operator bool() const noexcept { return reader != nullptr; }

    // Lets the decode read what the first `framesDecoded` frames can take (a few
    // times over, plus the headers); it starts with room for one piece. A decoder
    // that reads more without giving as many frames is cut off there.
    void allowFrames (juce::int64 framesDecoded);

    // True when a limit ended the decode early: the frames read are not the sound.
    bool wasCut() const noexcept { return stream != nullptr && stream->wasCut(); }
};

// A reader for `file` from the first of `formats` that takes its extension and
// whose header passes checkSoundFileHeader and hasUsableHeader; an empty result
// otherwise. The file is opened without blocking and only when it is a regular
// file. Decoding `frames` may read a few times the bytes they can take and may
// last a few seconds at most (see allowFrames); it ends early as soon as
// `shouldStop` returns true.
OpenedSoundFile openSoundFile (const juce::File& file, juce::AudioFormatManager& formats, double seconds,
                               std::function<bool()> shouldStop = {});
}
