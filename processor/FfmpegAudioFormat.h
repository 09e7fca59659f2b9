// Reads mp3, m4a and caf sound files through the system's FFmpeg libraries, which
// the framework has no reader for on this platform.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace vesk::tolvane
{
// A read-only format for the extensions ".mp3", ".m4a" and ".caf". Its reader
// decodes to float on demand, so a caller that reads the first two minutes of a
// long file decodes only those, and it offers at most the first two channels of
// the file. A stream it cannot open, or whose container is not one of those
// three kinds, gives no reader.
class FfmpegAudioFormat final : public juce::AudioFormat
{
public:
    FfmpegAudioFormat();

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    // Reading only: there is no writer.
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }

    using juce::AudioFormat::createWriterFor;
};

// Registers the framework's basic formats and then FfmpegAudioFormat: every kind
// of sound file the program reads.
void registerSoundFileFormats (juce::AudioFormatManager& formats);
}
