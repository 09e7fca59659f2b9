// The plug-in's window: every control and view on one fixed 1000 x 864 canvas
// that scales as a whole with the window.
#pragma once

#include "engine/Engine.h"
#include "engine/ParamIndex.h"
#include "ui/HistoryPanel.h"
#include "ui/IconKey.h"
#include "ui/Learnable.h"
#include "ui/LfoScope.h"
#include "ui/LookAndFeel.h"
#include "ui/MapView.h"
#include "ui/OndrelStrip.h"
#include "ui/RandomDock.h"
#include "ui/SkinButton.h"
#include "ui/ThanksNameSpot.h"
#include "ui/ThanksPage.h"
#include "ui/ThreadView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class VeskTolvaneProcessor;

class VeskTolvaneEditor : public juce::AudioProcessorEditor,
                          public juce::Timer
{
public:
    // The canvas: every widget lives here, at design size, under one transform.
    class Content : public juce::Component
    {
    public:
        explicit Content (VeskTolvaneEditor& editor);
        ~Content() override;

        void paint (juce::Graphics&) override;
        void resized() override;

        VeskTolvaneEditor& owner;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Content)
    };

    // A module's area of the canvas, with the switches its menu offers when the
    // area's own controls are not the right ones.
    struct ModuleZone
    {
        juce::String name;
        juce::Rectangle<int> area;
        std::vector<int> parameters;
    };

    static constexpr int canvasWidth = 1000;
    static constexpr int canvasHeight = 864;
    static constexpr int numZones = 9;

    // The zone titles and own switch rows, in zone order.
    static const std::array<juce::String, numZones>& zoneTitles();
    static std::vector<int> zoneSwitches (int zoneIndex);

    explicit VeskTolvaneEditor (VeskTolvaneProcessor&);
    ~VeskTolvaneEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    // Posts a status line.
    void say (const juce::String& text);

    // Places every widget on the canvas; may run any number of times.
    void layoutContent();

    // Paints what is not a component of its own: panels, title, texts.
    void paintContent (juce::Graphics&);

    // The sink handed to the processor and the views.
    std::function<void (const juce::String&)> statusSink();

    //==============================================================================
    // Members, in the order they are made; public so that the later wiring and
    // the tests reach them by name.
    VeskTolvaneProcessor& audioProcessor;
    vesk::tolvane::LookAndFeel lookAndFeel; // before every component, so it outlives them
    Content content { *this };

    using Knob = vesk::tolvane::ui::Learnable<juce::Slider>;
    using Switch = vesk::tolvane::ui::Learnable<juce::TextButton>;
    using LearnableKey = vesk::tolvane::ui::Learnable<vesk::tolvane::ui::IconKey>;

    Switch previousKey { juce::String ("<") };
    Switch nextKey { juce::String (">") };
    juce::TextButton presetButton;
    juce::TextButton saveKey { "SAVE" };
    vesk::tolvane::ui::IconKey midiKey { "MIDI", vesk::tolvane::ui::IconKey::midi };
    vesk::tolvane::ui::SkinButton skinButton { "skin" };
    LearnableKey randomKey;
    LearnableKey undoKey;
    LearnableKey redoKey;
    LearnableKey historyKey;
    LearnableKey resetKey;
    LearnableKey padKey;
    // The pad window's slot joins here once its panel exists.

    vesk::tolvane::ui::ThreadView threadView { audioProcessor };
    juce::ComboBox source, grid;
    juce::TextButton loadKey { "LOAD" };
    Knob position, scan, spray, size, density, chaos, thread;
    vesk::tolvane::ui::MapView mapView { audioProcessor };
    juce::TextButton threadsKey { "THREADS" }, mapKey { "MAP" };
    Switch freeze { juce::String ("ESCARCHA") };
    Knob pitch, fine, scatter, reverse, pan;
    juce::ComboBox steps, shape;
    Switch keysOn { juce::String ("KEYS") }, colorOn { juce::String ("COLOR") },
        echoOn { juce::String ("ECHO") }, spaceOn { juce::String ("SPACE") };
    juce::ComboBox keysMode, echoType, echoTime, spaceType;
    Knob keysAttack, keysRelease, tone, resonance, drive, bits, echoFeedback, echoWow, echoMix, spaceSize,
        spaceDecay, spaceMix, tempo, mix, lowCut, width, output, weave;
    std::array<Knob, vesk::tolvane::param::numThreads> threadLevels;
    Switch dryOn { juce::String ("DRY") }, mixLock { juce::String ("LOCK") }, ondrelOn { juce::String ("ONDREL") },
        ondrelTide { juce::String ("TIDE") }, ondrelPad { juce::String ("PAD") };
    Knob ondrelPadX, ondrelPadY;
    bool ondrelPadShown = false;
    juce::ComboBox ondrelRoute, ondrelCrossing, ondrelTideRate, ondrelTideShape;
    Knob ondrelPos;
    juce::TextButton keepKey { "KEEP" };
    vesk::tolvane::ui::OndrelStrip ondrelStrip { audioProcessor };
    std::array<Switch, vesk::tolvane::param::numLfos> lfoOn { Switch { juce::String ("LFO 1") },
                                                            Switch { juce::String ("LFO 2") },
                                                            Switch { juce::String ("LFO 3") } };
    std::array<juce::ComboBox, vesk::tolvane::param::numLfos> lfoWave, lfoRate, lfoTarget;
    std::array<Knob, vesk::tolvane::param::numLfos> lfoDepth;
    std::array<vesk::tolvane::ui::LfoScope, vesk::tolvane::param::numLfos> lfoScopes {
        vesk::tolvane::ui::LfoScope { &audioProcessor, 0 }, vesk::tolvane::ui::LfoScope { &audioProcessor, 1 },
        vesk::tolvane::ui::LfoScope { &audioProcessor, 2 }
    };

    std::vector<std::pair<juce::Slider*, int>> knobRings;
    std::vector<std::pair<juce::Button*, int>> toggles;
    std::vector<std::pair<juce::ComboBox*, int>> choices;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>> comboAttachments;
    std::vector<std::pair<juce::Component*, juce::String>> captions;

    std::unique_ptr<vesk::tolvane::ui::RandomDock> randomDock, resetPanel;
    std::unique_ptr<vesk::tolvane::ui::HistoryPanel> historyPanel;
    juce::TooltipWindow tooltipWindow { nullptr, 650 };
    vesk::thanks::NameSpot nameSpot;
    vesk::thanks::Page thanksPage { "VESK TOLVANE" };
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<juce::FileChooser> fileChooser;
    std::array<float, vesk::tolvane::kNumParams> gestureStart {};
    int gestureSerial = 0;
    juce::String sayText;
    juce::uint32 sayTime = 0;
    vesk::tolvane::Engine::Display display;
    std::array<juce::Rectangle<int>, numZones> zones;
    juce::String statusHint;
    std::array<bool, 8> lights {};

    //==============================================================================
    // The editor's later roads, one group of files each. Each group keeps its own
    // declarations between its two marker lines below.

    // -- core: refresh timer, gestures and keys, history toggle, top-bar keys (begin)
    void wireCore();
    // -- core (end)

    // -- menus: right-click menus, MIDI links menu (begin)
    void wireMenus();
    // -- menus (end)

    // -- thread area and shores zone actions (begin)
    void wireThreadArea();
    // -- thread area and shores zone actions (end)

    // -- docks: random dock, reset chooser, pad window (begin)
    void wireDocks();
    // -- docks (end)

    // -- presets and view menu (begin)
    void wirePresets();
    // -- presets and view menu (end)

private:
    // The four control factories; each attaches, styles, lists and adds its control.
    void choice (juce::ComboBox&, int row, juce::String tooltip);
    void knob (Knob&, int row, juce::String caption, juce::String tooltip, juce::String side);
    void toggle (Switch&, int row, juce::String tooltip, juce::String style);
    void fader (Knob&, int row, juce::String caption, juce::String tooltip);

    // Every parameter control, in their fixed order.
    void makeControls();

    void setUpTopBar();
    float rawValue (int row) const;
    bool isOn (int row) const;
    bool standalone() const;

    // Layout pieces, in the order layoutContent runs them.
    void layoutTopBar();
    void layoutThreadArea();
    void layoutModules();
    void layoutSpaceAndMixer();
    void layoutShores();
    void layoutLfos();
    void layoutPanels();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskTolvaneEditor)
};
