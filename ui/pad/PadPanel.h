// The pad window: the pad square the hand plays, and around it the controls
// that edit the pad's setup (targets, mode, ON, HOLD, RESET, the drive, the
// templates, RANDOM). It keeps no setup of its own: every control writes
// through the engine, and refresh() mirrors the engine back. Message thread.
#pragma once

#include "pad/PadEngine.h"
#include "ui/pad/Style.h"
#include "pad/Template.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace vesk::pad
{
class Panel : public juce::Component,
              public juce::Timer
{
public:
    // Asks the owner for the MIDI-learn menu of the listed axes (0 X .. 3 W),
    // under a title, shown at a component.
    using MidiLearn = std::function<void (std::vector<int>, const juce::String&, juce::Component*)>;
    using Say = std::function<void (const juce::String&)>;

    // Where a menu of the panel opens, and what hears its answer (0 or less:
    // dismissed). Empty: the framework's asynchronous popup at the target.
    using MenuOpener = std::function<void (juce::PopupMenu, juce::Component& target, std::function<void (int)> onResult)>;

    // Menu ids of the target menu and of the templates menu.
    static constexpr int midiLearnItem = 90000;
    static constexpr int nothingItem = 90001;
    static constexpr int firstUserTemplateItem = 1000;
    static constexpr int firstDeleteItem = 2000;
    static constexpr int saveTemplateItem = 3000;

    Panel (Engine& engine, Style style, MidiLearn onMidiLearn, Say onSay);
    ~Panel() override;

    // Set by the owner after construction: CLOSE and ESC ask it to close the
    // window. The panel never deletes itself.
    std::function<void()> onClose;

    // Brings every control in line with the engine and repaints.
    void refresh();

    MenuOpener openMenu;

    // Asks whether the user's template of this name may be deleted, and answers
    // through `remove`. Empty: the framework's alert window over the panel.
    std::function<void (const juce::String& name, std::function<void (bool remove)>)> askToDelete;
    // What that question says: the template by its name, and that no undo brings it back.
    static juce::String deleteQuestion (const juce::String& name);

    //==============================================================================
    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;

    // Every 33 ms: the dot's trail, and a refresh when the engine changed.
    void timerCallback() override;

    // One point of the dot's trail; age runs from 0 (just recorded) to 1 (gone).
    struct TrailPoint
    {
        float x = 0.0f;
        float y = 0.0f;
        float age = 1.0f;
    };

    static constexpr int trailLength = 32;

private:
    //==============================================================================
    // Controls and their handlers.
    void flipSign (int corner);
    void toggleOn();
    void toggleMode();
    void toggleHold();
    void resetPad();
    void toggleDrive();
    void sizeMoved();
    void sizeDragEnded();
    void randomTargets();
    void close();
    void say (const juce::String& text) const;

    // Every change the window makes is an undo step of its own, named "PAD  "
    // and what it does ("PAD  HOLD  ON"); the changes that follow join it.
    void beginStep (const juce::String& what) const;
    // The step the window began last, when it is still the one open.
    bool stepOpen (const juce::String& what) const;
    // What a target is called in a step's name: its name, or NOTHING.
    juce::String stepTargetName (int position) const;
    float shownSize() const; // the drive size, its default when the stored one is no number
    juce::StringArray hintWordings() const; // the hint over the pad, the whole first

    // Menus and the name dialog, answered asynchronously; each answer checks
    // that the panel still exists.
    void showMenu (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> onResult);
    void showChoice (juce::Button& button, const juce::String& title, int count, int current,
                     const std::function<juce::String (int)>& nameOf, std::function<void (int)> pick);
    void showTargetMenu (int index);
    void targetChosen (int index, int result);
    void showTemplates();
    void templateChosen (int result, const std::vector<Template>& user);
    void askTemplateName();
    void askThenDeleteTemplate (const juce::String& name);
    void deleteTemplate (const juce::String& name);
    void saveTemplateAs (const juce::String& typedName);

    //==============================================================================
    // The surface: mapping between axis values and the pad square.
    juce::Rectangle<float> innerSquare() const;
    juce::Point<float> pointOf (float x, float y) const;
    float axisValueOf (int axis) const;
    void setAxis (int axis, float value);
    void followMouse (juce::Point<float> position);
    void beginAxisGestures();
    void endAxisGestures();
    void letGo(); // the hand leaves the pad: settles the touch as HOLD and the drive require
    void paintPad (juce::Graphics&);
    void paintAxisLabels (juce::Graphics&, juce::Rectangle<float> inner, juce::Rectangle<int> labels, juce::Point<float> dot);
    void paintCorners (juce::Graphics&, juce::Rectangle<float> inner, juce::Rectangle<int> labels, juce::Point<float> dot);
    juce::String targetName (int position) const;

    //==============================================================================
    Engine& engine;
    Style style;
    MidiLearn onMidiLearn;
    Say onSay;

    std::array<juce::TextButton, 4> targetButtons;
    std::array<juce::TextButton, 4> signButtons;
    juce::TextButton onButton { "ON" }, modeButton { "AXES" }, holdButton { "HOLD" }, resetButton { "RESET" },
        templatesButton { "TEMPLATES" }, randomButton { "RANDOM" }, closeButton { "CLOSE" }, driveButton { "DRIVE" },
        shapeButton, rateButton;
    juce::Slider sizeSlider;

    juce::Rectangle<int> padArea;
    juce::Random random;
    int dragAxis = -1;
    int dragStartY = 0;
    int lastChangeCount = -1;
    float dragStartValue = 0.0f;
    bool lastCorners = false;
    std::array<TrailPoint, trailLength> trail {};
    int trailHead = 0;
    juce::Point<float> lastDot { -1.0f, -1.0f };
    // The drive size when the slider's drag began: the drag is one step, made when it ends.
    std::optional<float> sizeAtDragStart;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panel)
};
}
