#include "editor/VeskTolvaneEditor.h"

#include "editor/EditorSettings.h"
#include "processor/VeskTolvaneProcessor.h"
#include "ui/Skin.h"

namespace
{
namespace tips
{
    const char* const nameSpot = "THANK YOU: the people behind this";
    const char* const previous = "The previous preset (one undo step)";
    const char* const next = "The next preset (one undo step)";
    const char* const preset = "PRESETS: click for the list: CLOUD, MIST, RAIN, GLITCH, CHOIR, BACKWARD, PLACE, SWARM, "
                               "PULSE, DARK, LIVE. A preset is one undo step (UNDO brings back what you had), never "
                               "freezes or thaws ESCARCHA and never changes the sound you loaded";
    const char* const save = "SAVE these settings as one of MY PRESETS (Music / Quendral / VESK TOLVANE / Presets)";
    const char* const random = "RANDOM: pick what changes (THREAD, DROPS, KEYS, COLOR, ECHO, SPACE, MIXER, LFO) and "
                               "how much, then ROLL. ORIGINAL takes you back";
    const char* const undo = "UNDO (Ctrl+Z)";
    const char* const redo = "REDO (Ctrl+Shift+Z)";
    const char* const history = "HISTORY: every change, newest at the top; click one to go back to it";
    const char* const reset = "RESET: choose what goes back to the start, part by part. Everything else stays; UNDO "
                              "takes it back";
    const char* const pad = "WXYZ: the VESK PAD. X, Y, Z and W each move a control of TOLVANE (or four corners blend), "
                            "with TEMPLATES, HOLD, DRIVE and MIDI LEARN. Not ONDREL's PAD: that one crosses between "
                            "shores";
    const char* const midi = "MIDI: what your controller is linked to. Right-click any knob, switch or fader > MIDI "
                             "LEARN; PROGRAM CHANGE picks a preset";
    const char* const skin = "SKIN (NOCHE / VESK) and SIZE (70 to 175 %). You can also drag the bottom-right corner.";
    const char* const threads = "THREADS: the five threads and the dew on them (the knobs under the drawing)";
    const char* const map = "MAP: a folder of your sounds laid out by how they sound. Drag across it to hear them; "
                            "double-click one to put it on a thread; REC records what you hear into a thread";
}

// MIDI actions that the top-bar keys can be learned to.
constexpr int actionRandom = 100000;
constexpr int actionNextPreset = 100001;
constexpr int actionPreviousPreset = 100002;

constexpr double aspectRatio = 1000.0 / 864.0;
}

using vesk::tolvane::ui::IconKey;

juce::AudioProcessorEditor* VeskTolvaneEditor::make (VeskTolvaneProcessor& processor)
{
    return new VeskTolvaneEditor (processor);
}

VeskTolvaneEditor::VeskTolvaneEditor (VeskTolvaneProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      randomKey (tips::random, IconKey::random),
      undoKey (tips::undo, IconKey::undo),
      redoKey (tips::redo, IconKey::redo),
      historyKey (tips::history, IconKey::history),
      resetKey (tips::reset, IconKey::reset),
      padKey (tips::pad, IconKey::pad),
      pressStart (p)
{
    skinButton.setTooltip (tips::skin);
    nameSpot.setTooltip (tips::nameSpot);
    nameSpot.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // Menus, alerts and tooltips outside the editor take the same look.
    setLookAndFeel (&lookAndFeel);
    juce::Desktop::getInstance().setDefaultLookAndFeel (&lookAndFeel);

    addAndMakeVisible (content);
    addAndMakeVisible (tooltipWindow);

    setUpTopBar();

    audioProcessor.onSay = statusSink();

    // What the processor said while no window was open (a session's state it could
    // not load) is shown now.
    if (const auto unheard = audioProcessor.takeUnheardStatus(); unheard.isNotEmpty())
        say (unheard);

    for (auto* key : { &randomKey, &undoKey, &redoKey, &historyKey, &resetKey, &padKey })
        content.addAndMakeVisible (*key);

    undoKey.onClick = [this]
    {
        audioProcessor.undoManager.undo();
        ondrelStrip.repaint();
    };
    redoKey.onClick = [this]
    {
        audioProcessor.undoManager.redo();
        ondrelStrip.repaint();
    };
    content.addAndMakeVisible (skinButton);

    settings = vesk::tolvane::editor::openSettings();

    // The stored skin, without going through a skin change: nothing exists yet to re-lay out.
    vesk::tolvane::currentSkin() = vesk::tolvane::editor::storedSkin (*settings);
    lookAndFeel.applyColours();

    content.addAndMakeVisible (threadView);
    threadView.onSay = statusSink();

    content.addChildComponent (mapView);
    mapView.onSay = statusSink();

    for (auto* tab : { &threadsKey, &mapKey })
    {
        tab->getProperties().set ("style", "pill");
        tab->setClickingTogglesState (false);
        content.addAndMakeVisible (*tab);
    }

    threadsKey.setTooltip (tips::threads);
    mapKey.setTooltip (tips::map);
    threadsKey.setToggleState (true, juce::dontSendNotification);

    makeControls();

    // The limits and the aspect, and the screen: a drag of the corner stops
    // where the window would leave the screen's usable area.
    setResizable (true, true);
    windowLimits.setSizeLimits (700, 604, 1750, 1512);
    windowLimits.setFixedAspectRatio (aspectRatio);
    windowLimits.placeNow = [this] { return windowPlace(); };
    setConstrainer (&windowLimits);

    // A host window that the user may resize keeps its size when the editor asks
    // for a smaller one (a GTK host only ever grows it), and it knows nothing of
    // the fixed aspect. So the plug-in's window is sized by the editor alone: the
    // view menu and the corner resizer, both of which the host follows both ways.
    if (audioProcessor.wrapperType == juce::AudioProcessor::wrapperType_LV2)
        setResizable (false, true);

    // The gesture handling hears every press on every nested child.
    addMouseListener (this, true);
    setWantsKeyboardFocus (true);

    setSize (canvasWidth, canvasHeight);

    if (settings != nullptr)
    {
        const auto windowSize = vesk::tolvane::editor::windowSizeFor (vesk::tolvane::editor::storedScale (*settings));
        setSize (windowSize.x, windowSize.y);
    }

    wireCore();
    wireMenus();
    wireThreadArea();
    wireDocks();
    wirePresets();

    startTimer (33);
}

VeskTolvaneEditor::~VeskTolvaneEditor()
{
    // First, so that no late message reaches an editor half torn down.
    audioProcessor.onSay = nullptr;
    audioProcessor.undoManager.removeChangeListener (this);

    juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

void VeskTolvaneEditor::setUpTopBar()
{
    content.addAndMakeVisible (nameSpot);
    nameSpot.onClick = [this] { thanksPage.showOver (content); };

    previousKey.getProperties().set ("style", "icon");
    nextKey.getProperties().set ("style", "icon");
    content.addAndMakeVisible (previousKey);
    content.addAndMakeVisible (nextKey);
    previousKey.setTooltip (tips::previous);
    nextKey.setTooltip (tips::next);

    presetButton.getProperties().set ("style", "preset");
    presetButton.setTooltip (tips::preset);
    content.addAndMakeVisible (presetButton);

    saveKey.setTooltip (tips::save);
    content.addAndMakeVisible (saveKey);

    midiKey.setTooltip (tips::midi);
    content.addAndMakeVisible (midiKey);

    randomKey.getProperties().set ("midiTarget", actionRandom);
    nextKey.getProperties().set ("midiTarget", actionNextPreset);
    previousKey.getProperties().set ("midiTarget", actionPreviousPreset);
}

std::function<void (const juce::String&)> VeskTolvaneEditor::statusSink()
{
    // Menus, choosers and panels may answer after the window has closed: a line
    // for an editor that is gone goes nowhere.
    return [editor = juce::Component::SafePointer<VeskTolvaneEditor> (this)] (const juce::String& text)
    {
        if (editor != nullptr)
            editor->say (text);
    };
}

void VeskTolvaneEditor::say (const juce::String& text)
{
    sayText = text;
    sayTime = juce::Time::getMillisecondCounter();
    content.repaint (200, 48, 600, 15);
}

void VeskTolvaneEditor::resized()
{
    content.setBounds (0, 0, canvasWidth, canvasHeight);
    content.setTransform (juce::AffineTransform::scale ((float) getWidth() / (float) canvasWidth));
}

void VeskTolvaneEditor::paint (juce::Graphics& g)
{
    g.fillAll (vesk::tolvane::getPalette (vesk::tolvane::currentSkin()).background);
}

float VeskTolvaneEditor::rawValue (int row) const
{
    return audioProcessor.raw[(size_t) juce::jlimit (0, vesk::tolvane::kNumParams - 1, row)]->load();
}

bool VeskTolvaneEditor::isOn (int row) const
{
    return rawValue (row) > 0.5f;
}

bool VeskTolvaneEditor::standalone() const
{
    return audioProcessor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}
