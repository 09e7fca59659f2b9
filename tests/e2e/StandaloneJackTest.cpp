// The standalone app, run as a musician runs it on Linux: on JACK (here the dummy
// backend under Xvfb), fed from another JACK client and recorded by a third.
#include "processor/VeskTolvaneProcessor.h"
#include "engine/presets/FactoryPresets.h"
#include "tests/e2e/JackSession.h"
#include "tests/e2e/WindowCloser.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_data_structures/juce_data_structures.h>
#include <gtest/gtest.h>

namespace
{
namespace standalone_jack_test
{
namespace
{
const juce::String appPath { VESK_STANDALONE_PATH };
const juce::String client { "VESK TOLVANE" };

juce::PropertiesFile::Options wrapperOptions()
{
    // The standalone wrapper's own file: "VESK TOLVANE.settings" in ~/.config.
    juce::PropertiesFile::Options options;
    options.applicationName = "VESK TOLVANE";
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.folderName = "~/.config";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

// A factory preset that plays the live input (beside the dry signal), as a state.
juce::MemoryBlock liveState()
{
    const auto& presets = vesk::tolvane::getFactoryPresets();
    int live = -1;
    for (int i = 0; i < (int) presets.size() && live < 0; ++i)
        if (presets[(size_t) i].name == "Live Rain")
            live = i;
    VeskTolvaneProcessor processor;
    processor.setCurrentProgram (live);
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void writeWrapperSettings (const juce::MemoryBlock& state)
{
    juce::PropertiesFile settings (wrapperOptions());
    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", "JACK");
    setup.setAttribute ("audioOutputDeviceName", "system");
    setup.setAttribute ("audioInputDeviceName", "system");
    setup.setAttribute ("audioDeviceRate", 48000);
    setup.setAttribute ("audioDeviceBufferSize", 256);
    settings.setValue ("audioSetup", &setup);
    settings.setValue ("shouldMuteInput", false);
    settings.setValue ("filterState", state.toBase64Encoding());
    ASSERT_TRUE (settings.saveIfNeeded());
}

float peakOf (const juce::File& wav)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (wav));
    if (reader == nullptr || reader->lengthInSamples <= 0)
        return -1.0f;
    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    float peak = 0.0f;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const auto x = audio.getSample (ch, i);
            if (! std::isfinite (x))
                return -1.0f;
            peak = std::max (peak, std::abs (x));
        }
    return peak;
}

struct RunningApp
{
    // On the test's own display, so the test can reach its window; ended with its
    // process group should the test stop before the app quits.
    RunningApp()
    {
        process.start ({ appPath });
    }

    // A clean quit: closing the window stores the state, then the app quits.
    ::testing::AssertionResult quit()
    {
        if (! vesk::test::askWindowToClose ("VESK TOLVANE"))
            return ::testing::AssertionFailure() << "the app's window was not found";
        if (! process.finish (60000))
            return ::testing::AssertionFailure() << "the app did not quit within 60 s of its window being closed";
        return ::testing::AssertionSuccess();
    }

    vesk::test::ProcessGroup process;
};
}

TEST (StandaloneOnJack, PlaysAClickFedIntoItsInputAndKeepsItsStateOnQuit)
{
    vesk::test::JackSession jack;
    ASSERT_TRUE (jack.isRunning());

    const auto state = liveState();
    ASSERT_GT (state.getSize(), 8u);
    writeWrapperSettings (state);

    RunningApp app;
    ASSERT_TRUE (jack.waitForPort (client + ":out_2", 30000)) << "the app did not open its JACK ports";
    ASSERT_TRUE (jack.waitForPort (client + ":in_2", 30000));

    jack.start ({ "jack_metro", "-n", "clicks", "-b", "240", "-f", "880", "-A", "0.8", "-D", "40" });
    ASSERT_TRUE (jack.waitForPort ("clicks:", 30000));
    const auto clickPort = jack.ports().joinIntoString ("\n").fromFirstOccurrenceOf ("clicks:", true, false).upToFirstOccurrenceOf ("\n", false, false);
    EXPECT_TRUE (jack.run ({ "jack_connect", clickPort, client + ":in_1" }, 30000));
    EXPECT_TRUE (jack.run ({ "jack_connect", clickPort, client + ":in_2" }, 30000));

    const auto recording = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vesk-e2e-out.wav");
    recording.deleteFile();
    EXPECT_TRUE (jack.run ({ "jack_rec", "-f", recording.getFullPathName(), "-d", "4", client + ":out_1", client + ":out_2" }, 60000));

    const auto peak = peakOf (recording);
    EXPECT_GT (peak, 0.001f) << "no sound came out of the app";
    EXPECT_LE (peak, 1.0f);
    recording.deleteFile();

    ASSERT_TRUE (app.quit());

    // It stored its state again on the way out, and the restored LIVE source is in it.
    juce::PropertiesFile settings (wrapperOptions());
    juce::MemoryBlock saved;
    ASSERT_TRUE (saved.fromBase64Encoding (settings.getValue ("filterState")));
    ASSERT_GT (saved.getSize(), 8u);
    VeskTolvaneProcessor check;
    check.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (check.state.getRawParameterValue ("source")->load(), 1.0f);
}
} // namespace standalone_jack_test
}
