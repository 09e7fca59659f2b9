// Small WAV files and folders of them, made by the tests that need sound files.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

namespace vesk::test
{
// Writes a WAV file (24-bit unless told otherwise); false when it could not be written.
bool writeWav (const juce::File& file, double sampleRate, int channels, int frames,
               const std::function<float (int, int)>& signal, int bits = 24);

// A fresh folder under the temporary folder, deleted with its content when this goes.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();

    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

    const juce::File& get() const { return folder; }
    juce::File operator/ (const juce::String& name) const { return folder.getChildFile (name); }

private:
    juce::File folder;
};
}
