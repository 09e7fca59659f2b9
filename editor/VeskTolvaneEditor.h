// The plug-in's window: every control and view on one fixed 1000 x 864 canvas
// that scales as a whole with the window.
#pragma once

#include "editor/OnScreenConstrainer.h"
#include "editor/PaintCaches.h"
#include "editor/PressStart.h"
#include "editor/ThreadCaptions.h"
#include "editor/WindowShowing.h"
#include "engine/Engine.h"
#include "engine/params/ParamIndex.h"
#include "files/SettingsFile.h"
#include "ui/FittedLine.h"
#include "ui/HistoryPanel.h"
#include "ui/IconKey.h"
#include "ui/Learnable.h"
#include "ui/LfoScope.h"
#include "ui/LookAndFeel.h"
#include "ui/MapView.h"
#include "ui/OndrelStrip.h"
#include "ui/pad/PadPanel.h"
#include "ui/PaintLayer.h"
#include "ui/RandomDock.h"
#include "ui/Skin.h"
#include "ui/SkinButton.h"
#include "ui/ThanksNameSpot.h"
#include "ui/ThanksPage.h"
#include "ui/ThreadView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class VeskTolvaneProcessor;

class VeskTolvaneEditor : public juce::AudioProcessorEditor,
                          public juce::Timer,
                          private juce::ChangeListener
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

    // The processor's editor, as its createEditor makes it once it has been handed
    // this (VeskTolvaneProcessor::makeEditor): the processor cannot name the editor.
    static juce::AudioProcessorEditor* make (VeskTolvaneProcessor& processor);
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

    // The lines of text the canvas sets into fixed boxes, as it paints them now:
    // the status line and hint, captions, labels, the drop count, the thread
    // names and the shores zone's hint.
    std::vector<vesk::legible::Line> canvasLines() const;
    // The part of the canvas kept as one picture (ground, panels, captions,
    // fixed labels), and the texts painted over it that follow the sound.
    void paintCanvasPlate (juce::Graphics&) const;
    void paintCanvasTexts (juce::Graphics&);
    // Everything the kept picture depends on; a change paints it anew.
    std::vector<int> canvasPlateKey() const;
    bool zoneLit (size_t zone) const;
    // The colour of a thread's name under its level fader now.
    juce::Colour threadNameColour (int slot) const;

    // The sink handed to the processor and the views.
    std::function<void (const juce::String&)> statusSink();

    //==============================================================================
    // Members, in the order they are made; public so that the later wiring and
    // the tests reach them by name.
    VeskTolvaneProcessor& audioProcessor;
    vesk::tolvane::LookAndFeel lookAndFeel; // before every component, so it outlives them
    // The window's limits, aspect and screen; the corner resizer and the window hold it.
    vesk::tolvane::editor::OnScreenConstrainer windowLimits;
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
    // Each begins a new step of the processor's history when its control begins a
    // gesture (the parameter state has no undo manager of its own to give them).
    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::ButtonParameterAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<juce::ComboBoxParameterAttachment>> comboAttachments;
    std::vector<std::pair<juce::Component*, juce::String>> captions;

    std::unique_ptr<vesk::tolvane::ui::RandomDock> randomDock, resetPanel;
    std::unique_ptr<vesk::tolvane::ui::HistoryPanel> historyPanel;
    juce::TooltipWindow tooltipWindow { nullptr, 650 };
    vesk::thanks::NameSpot nameSpot;
    vesk::thanks::Page thanksPage { "VESK TOLVANE" };
    std::unique_ptr<vesk::tolvane::SettingsFile> settings;
    std::unique_ptr<juce::FileChooser> fileChooser;
    std::array<float, vesk::tolvane::kNumParams> gestureStart {};
    int gestureSerial = 0;
    // Between a plain press and its release.
    bool gestureHeld = false;
    // The parameter state's tree as the last plain press found it, and the
    // newest step of the history then (none when it held none).
    juce::ValueTree gestureTree;
    std::optional<juce::String> gestureNewest;
    vesk::tolvane::editor::PressStart pressStart;
    juce::String sayText;
    juce::uint32 sayTime = 0;
    vesk::tolvane::Engine::Display display;
    std::array<juce::Rectangle<int>, numZones> zones;
    juce::String statusHint;
    std::array<bool, 8> lights {};
    vesk::tolvane::ui::PaintLayer canvasPlate;
    std::vector<int> plateKey;
    // The count's measured lines and the readout's text, kept between paints.
    mutable vesk::tolvane::editor::PaintCaches paintCaches;
    // The count's line for what it says now, measured once while the plate stays.
    vesk::tolvane::editor::PaintCaches::MeasuredCount& measuredCount() const;
    // Whether the window shows, as the refresh asks it.
    vesk::tolvane::editor::WindowShowing windowShowing;
    // What the refresh last asked to be painted, so that it asks again only on a change.
    bool wasShowing = false;
    juce::String shownCount;
    juce::Rectangle<int> shownCountInk;
    std::array<juce::String, vesk::tolvane::Engine::numThreads> shownNames;
    std::vector<float> shoresShown;

    //==============================================================================
    // The editor's later roads, one group of files each. Each group keeps its own
    // declarations between its two marker lines below.

    // -- core: refresh timer, gestures and keys, history toggle, top-bar keys (begin)
    void wireCore();

    // The editor hears every press and release of its nested children: a popup
    // press opens a MIDI learn or module menu, any other press opens an unnamed
    // undo transaction that the release names.
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    // ESC closes or stops the first open thing; Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y undo and redo.
    bool keyPressed (const juce::KeyPress&) override;

    // Names the current undo transaction after what moved since the last plain
    // press, when it holds actions and has no name yet.
    void nameGesture();

    // The undo manager changed: a gesture's step whose changes arrive after its
    // release is named as they arrive.
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    // Opens the history panel when it is closed, closes it when it is open.
    void toggleHistory();

    // The hint for the processor's present state: the first rule that holds, or empty.
    juce::String findStatusHint() const;

    // What the drop count, a thread's name under the mixer (its text and
    // colour) and the shores strip show now, for the refresh to compare with
    // what it last had painted.
    juce::String countShownNow() const;
    juce::String nameShownNow (int slot) const;
    std::vector<float> shoresStripShown() const;

    // Puts whatever lies over the canvas (docks, pad window, history, credits)
    // back above the controls that a layout brought forward.
    void raiseOverlays();

    // Whether audio blocks come: the last one came less than 400 ms ago. Without
    // them nothing is heard and the engine's snapshot stands still. Empty: the
    // processor's last block decides. A test stands in for it.
    std::function<bool()> audioRuns;
    bool audioIsRunning() const;
    // Whether KEYS is on as it plays: a crossing of the ferry may hold it
    // otherwise than its switch. Without audio blocks, the switch.
    bool keysPlay() const;
    // The hint while no audio block comes: in the standalone app no audio
    // device runs; in a host, the host runs no audio through the plug-in.
    static const juce::String noAudioDeviceHint;
    static const juce::String noHostAudioHint;

    // The hint while the sound waits for an input that the standalone wrapper
    // mutes: SOURCE LIVE, or a take of the input armed or running.
    static const juce::String mutedInputHint;
    bool waitsForMutedInput() const;

    // Whether the standalone wrapper mutes the input. Empty: its holder's own
    // switch decides (never muted outside the standalone). A test stands in for it.
    std::function<bool()> inputMuted;
    bool inputIsMuted() const;
    // -- core (end)

    // -- menus: right-click menus, MIDI links menu (begin)
    void wireMenus();

    // The module menu of one zone (its name already cut to its words): its
    // switches and RESET, at the mouse; no menu when no control in it carries a row.
    void showModuleMenu (const ModuleZone& zone);

    // The parameter rows of the visible controls inside the zone, each once, and
    // the rows the menu turns on and off (the zone's own list when it has one).
    void collectModule (const ModuleZone& zone, std::vector<int>& rows, std::vector<int>& switches);

    // The module menu as it would show now, and what carries out its answer.
    juce::PopupMenu buildModuleMenu (const juce::String& zoneName, const std::vector<int>& switches) const;
    void chooseInModuleMenu (const juce::String& zoneName, const std::vector<int>& rows,
                             const std::vector<int>& switches, int result);

    // The MIDI key's menu: the links, forgetting them, and the MIDI settings.
    void showMidiLinks();
    juce::PopupMenu buildMidiLinksMenu() const;
    void chooseInMidiLinks (int result);

    // Whether the standalone wrapper's device settings can be shown, and showing
    // them. Empty: the framework's standalone holder decides and shows. Whoever
    // sets them (a test) stands in for it.
    std::function<bool()> hasDeviceSettings;
    std::function<void()> showDeviceSettings;
    // -- menus (end)

    // -- thread area and shores zone actions (begin)
    void wireThreadArea();

    // The map view (true) or the thread view (false); showing the map points it
    // at a thread and asks for a folder when it has none.
    void showMap (bool show);

    // The LOAD key's menu, opened at the key.
    void showLoadMenu();

    // Thread `which`'s menu (0..4), or for a negative `which` the sound-file
    // chooser of slot -which - 1 at once.
    void showThreadMenu (int which);

    // What a thread menu keeps from the moment it is built until its answer.
    struct ThreadMenuContext
    {
        int slot = 0;
        juce::String startFolder;
        juce::String missing;
        bool loaded = false;
        juce::String soundName;  // the loaded sound's name, upper case
        bool recording = false;  // any recording waits or runs
        bool recordingHere = false;
    };

    // The menus as they would show now, and what carries out their answers;
    // each handler holds copies and does nothing once the editor is gone.
    juce::PopupMenu buildLoadMenu (int firstEmpty);
    std::function<void (int)> loadMenuResult (int firstEmpty);
    ThreadMenuContext threadMenuContext (int slot);
    juce::PopupMenu buildThreadMenu (const ThreadMenuContext&);
    std::function<void (int)> threadMenuResult (const ThreadMenuContext&);

    // Opens the sound-file chooser for a slot, and what takes its answer.
    void openSoundChooser (int slot, const juce::String& startFolder);
    std::function<void (const juce::File&)> soundChooserResult (int slot);

    // Shows the sound-file chooser (with its title and start folder) and hands
    // back the file picked, the empty file when cancelled. Empty: the chooser's
    // own asynchronous dialog. Whoever sets it (a test) answers for the user.
    using SoundAnswer = std::function<void (const juce::File&)>;
    std::function<void (juce::FileChooser&, const juce::String& title, const juce::File& start, SoundAnswer)>
        showSoundChooser;

    // The drops readout drawn at the thread view's top left. The text is made
    // anew only when one of the values it shows changed: it is asked for on
    // every refresh and every paint.
    juce::String dropsReadout() const;

    // KEEP: the blend of shores heard now becomes the knobs, as one undo step.
    void keepBlend();
    // -- thread area and shores zone actions (end)

    // -- docks: random dock, reset chooser, pad window (begin)
    void wireDocks();

    // Each opens its panel when closed and closes it when open; opening one
    // closes the other two first, so at most one of them is ever open.
    void toggleRandomDock();
    void toggleResetPanel();
    void toggleVeskPad();

    // What the docks' buttons do: a roll, the ORIGINAL / BACK TO RANDOM flip and a reset.
    void rollFromDock (const juce::StringArray& parts, float amount);
    void flipOriginal();
    void resetFromPanel (const juce::StringArray& parts);

    // The MIDI targets of the pad's axes (0 X .. 3 W), in the order given.
    static std::vector<int> padMidiTargets (const std::vector<int>& axes);

    // The pad window's look in the current skin: its colours, the body font,
    // the panel box, and its lines of text fitted as the canvas's are.
    static vesk::pad::Style padStyle();

    // The pad window's MIDI learn for a group of axis targets, shown at a component.
    void learnPadAxes (std::vector<int> targets, const juce::String& title, juce::Component* at);

    // Where learnPadAxes shows its menu; empty: the MIDI learn menu of the group,
    // as a popup. Tests put a recorder here.
    std::function<void (std::vector<int> targets, const juce::String& title, juce::Component* at)> padMidiMenu;

    // Puts an opened panel over the canvas, lights its key, lays out and gives it the keys.
    void showDock (juce::Component& dock, juce::Button& key);

    // Runs `toggle` on a later turn of the message loop, if the editor and that
    // very panel still exist then.
    void closeLater (juce::Component& panel, std::function<void()> toggle);

    std::unique_ptr<vesk::pad::Panel> padPanel;
    // -- docks (end)

    // -- presets and view menu (begin)
    void wirePresets();

    // The PRESETS menu: the factory presets under their category headers, then
    // MY PRESETS from `userFiles` (item 1000 + k is userFiles[k]).
    juce::PopupMenu buildPresetMenu (const juce::Array<juce::File>& userFiles) const;
    // The "*.tolvane" files directly in the user's preset folder, by name.
    static juce::Array<juce::File> findUserPresets();
    void showPresetMenu();
    // Carries out a PRESETS menu result against the file list the menu was built with.
    void choosePreset (int itemId, const juce::Array<juce::File>& userFiles);
    // Loads a user preset file as one undo step; false (nothing changed) when it is no preset.
    bool loadUserPreset (const juce::File& file);
    void stepPreset (int delta);

    void savePreset();
    // The save chooser's answer: writes the preset, first asking when its file
    // is there already, or a preset whose name shows the same; a name that
    // shows nothing is refused, with the reason.
    void savePresetAs (const juce::File& chosen);
    // Writes the current settings as the preset of this name into its file in
    // the preset folder; false when nothing was written.
    bool writeUserPreset (const juce::String& name, const juce::File& file);

    // What the question asks about a preset file that is there: by the preset's name.
    static juce::String replaceQuestion (const juce::File& existing);
    // Asks whether `existing` may be replaced and answers through `replace`. Empty:
    // the framework's alert window. A test sets it and answers for the user.
    std::function<void (const juce::File& existing, std::function<void (bool replace)>)> askToReplace;

    // Shows the save chooser with the given browser flags; a test sets this and
    // answers in place of the user. `done` may be kept and called later.
    using SaveAnswer = std::function<void (const juce::File&)>;
    std::function<void (juce::FileChooser& chooser, int flags, SaveAnswer done)> showSaveChooser;

    // The view menu: skins and the seven window sizes.
    static constexpr std::array<float, 7> viewScales { 0.7f, 0.85f, 1.0f, 1.15f, 1.3f, 1.5f, 1.75f };
    juce::PopupMenu buildViewMenu() const;
    void showViewMenu();
    // Carries out a view menu result; an editor already gone is left alone.
    static void chooseView (juce::Component::SafePointer<VeskTolvaneEditor> editor, int itemId);
    // Makes `skin` current everywhere: colours, an open pad window, layout, settings, every component.
    void applySkin (vesk::tolvane::Skin skin);

    // Where the window stands: its bounds on the screen (with any frame the
    // system draws around it), what it adds around the editor, and the part of
    // its screen that windows may use. None while the editor is in no window
    // on a screen.
    using WindowPlace = vesk::tolvane::editor::WindowPlace;
    std::optional<WindowPlace> windowPlace() const;

    // The usable part of the screen that holds most of `window`. Empty: the
    // framework's displays. A test stands in for a screen of its own.
    std::function<juce::Rectangle<int> (juce::Rectangle<int> window)> screenAreaFor;

    // Keeps the window within its screen's usable area: a size larger than that
    // area becomes the largest that fits (the stored size stays as it was), and
    // the standalone's window is moved so that its title bar can be reached.
    void keepOnScreen();
    // Once the editor is in a window on a screen, and again whenever it moves to another.
    void parentHierarchyChanged() override;
    bool keepOnScreenAsked = false;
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

    // The canvas's lines of text, one builder each, shared by its painting and canvasLines.
    vesk::legible::Line statusLine() const;
    vesk::legible::Line hintLine() const;
    std::vector<vesk::legible::Line> captionLines() const;
    std::vector<vesk::legible::Line> labelLines() const;
    vesk::legible::Line countLine() const;
    // The strip the count is drawn in.
    juce::Rectangle<int> countBox() const;
    // The pixels the count may touch, however it is set, and those it touches as it stands.
    juce::Rectangle<int> countReach() const;
    juce::Rectangle<int> countInk() const;
    // The caption under a thread's fader, for the sounds in the slots now or in `sounds`.
    using ThreadSounds = std::array<std::shared_ptr<const vesk::tolvane::Sample>, vesk::tolvane::Engine::numThreads>;
    juce::String threadName (int slot) const;
    juce::String threadName (int slot, const ThreadSounds& sounds) const;
    mutable vesk::tolvane::editor::ThreadCaptions threadCaptions;
    // A thread fader's tooltip, naming the sound it holds (none: empty).
    static juce::String threadLevelTip (int slot, const juce::String& sound);
    vesk::legible::Line threadNameLine (int slot) const;
    // The same line saying `name`: where it stands does not depend on what it says.
    vesk::legible::Line threadNameLine (int slot, const juce::String& name) const;
    vesk::legible::Line shoresHintLine() const;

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
