// The plug-in's window.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class VeskTolvaneProcessor;

class VeskTolvaneEditor : public juce::AudioProcessorEditor
{
public:
    explicit VeskTolvaneEditor (VeskTolvaneProcessor&);
    ~VeskTolvaneEditor() override;

    void resized() override;

    // Shows a transient status line.
    void say (const juce::String& text);

private:
    VeskTolvaneProcessor& processor;
    juce::GenericAudioProcessorEditor generic;
    juce::String status;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskTolvaneEditor)
};
