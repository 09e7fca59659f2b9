// Writes the sound-file fuzzers' seed corpus: a few short files per kind, made by
// the same writers and encoder the program and its tests use.
// Usage: VeskFuzzSeeds <folder>; makes <folder>/wav, aif, flac, ogg and mp3.
#include "tests/processor/EncodedSoundFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <iostream>
#include <memory>

namespace
{
// Gives the sample for one channel and frame. The signal is loud for 40 frames (peak 0.5), then
// drops to 0.5 * 0.3 = 0.15. Channel 0 turns 0.05 radians a frame and channel 1 turns 0.08, so the
// two sides of a stereo seed differ.
float tone (int channel, int frame)
{
    return 0.5f * std::sin ((float) frame * (0.05f + 0.03f * (float) channel)) * (frame < 40 ? 1.0f : 0.3f);
}

bool write (juce::AudioFormat& format, const juce::File& file, double rate, int channels, int bits, int frames,
            const juce::StringPairArray& metadata = {})
{
    juce::AudioBuffer<float> audio (channels, frames);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            audio.setSample (c, i, tone (c, i));

    // A FileOutputStream opens an existing file at its end, so without the delete a second run
    // would append to the old seed.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk())
        return false;

    // The writer takes over the stream only if it is created. A format that refuses the rate,
    // channels or bits gives null, and the unique_ptr still deletes the stream.
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), rate, (unsigned int) channels,
                                                                             bits, metadata, 0));

    if (writer == nullptr)
        return false;

    // The writer owns the stream from here; keeping it in both pointers would delete it twice.
    stream.release();
    return writer->writeFromAudioSampleBuffer (audio, 0, frames);
}

// Cue points, a loop and a label: the chunks the WAV reader parses besides the sound.
juce::StringPairArray wavMarkers()
{
    juce::StringPairArray values;
    // The counts say how many numbered entries the writer looks up, so they must match the Cue0,
    // CueLabel0 and Loop0 keys below.
    values.set ("NumCuePoints", "1");
    values.set ("Cue0Identifier", "1");
    values.set ("Cue0Offset", "10");
    values.set ("NumCueLabels", "1");
    // Ties the label to the cue point with the same identifier.
    values.set ("CueLabel0Identifier", "1");
    values.set ("CueLabel0Text", "start");
    values.set ("NumSampleLoops", "1");
    // The loop from 8 to 90 and the cue at 10 lie within the 100 frames of markers8.wav.
    values.set ("Loop0Start", "8");
    values.set ("Loop0End", "90");
    values.set (juce::WavAudioFormat::riffInfoTitle, "seed");
    return values;
}
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: VeskFuzzSeeds <folder>\n";
        return 2;
    }

    // getChildFile takes an absolute path as it is and resolves a relative one against the working
    // directory.
    const juce::File root (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    bool ok = true;

    const auto folder = [&] (const char* name)
    {
        const auto made = root.getChildFile (name);
        // The call stands before "&& ok" so that it still runs after an earlier failure; an
        // existing folder counts as success.
        ok = made.createDirectory() && ok;
        return made;
    };

    const auto wavs = folder ("wav");
    // As in the folder lambda, write comes first: one failed seed does not keep the later ones
    // from being written, and ok stays false.
    ok = write (wav, wavs.getChildFile ("mono16.wav"), 8000.0, 1, 16, 100) && ok;
    ok = write (wav, wavs.getChildFile ("stereo24.wav"), 44100.0, 2, 24, 80) && ok;
    ok = write (wav, wavs.getChildFile ("float32.wav"), 48000.0, 1, 32, 70) && ok;
    ok = write (wav, wavs.getChildFile ("markers8.wav"), 22050.0, 1, 8, 100, wavMarkers()) && ok;

    const auto aiffs = folder ("aif");
    ok = write (aiff, aiffs.getChildFile ("mono16.aif"), 8000.0, 1, 16, 100) && ok;
    ok = write (aiff, aiffs.getChildFile ("stereo24.aif"), 44100.0, 2, 24, 80) && ok;
    ok = write (aiff, aiffs.getChildFile ("eight.aif"), 11025.0, 1, 8, 90) && ok;

    const auto flacs = folder ("flac");
    ok = write (flac, flacs.getChildFile ("mono16.flac"), 8000.0, 1, 16, 200) && ok;
    ok = write (flac, flacs.getChildFile ("stereo24.flac"), 44100.0, 2, 24, 120) && ok;

    const auto oggs = folder ("ogg");
    ok = write (ogg, oggs.getChildFile ("mono.ogg"), 8000.0, 1, 16, 300) && ok;
    ok = write (ogg, oggs.getChildFile ("stereo.ogg"), 22050.0, 2, 16, 200) && ok;

    const auto mp3s = folder ("mp3");
    // JUCE's own MP3 format cannot write, so these seeds go through the test encoder, which is
    // handed tone itself instead of a filled buffer.
    ok = vesk::test::writeEncodedFile (mp3s.getChildFile ("mono.mp3"), vesk::test::Encoding::mp3, 8000, 1, 1200, tone) && ok;
    ok = vesk::test::writeEncodedFile (mp3s.getChildFile ("stereo.mp3"), vesk::test::Encoding::mp3, 22050, 2, 1200, tone) && ok;

    if (! ok)
        std::cerr << "VeskFuzzSeeds: some seeds could not be written\n";

    // 1 means at least one folder or seed failed; 2 is kept for wrong usage.
    return ok ? 0 : 1;
}
