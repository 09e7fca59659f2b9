// Takes every action a user can take in a window, one after the other, through
// the framework's whole road of mouse events: each button's click, each slider's
// drag and wheel, each box's list, each spot of a view that draws its own (a
// click, a drag with and without the keys a view reads, a double-click, the
// wheel), a right-click on each, the keys, and every item of every menu and every
// button of every question these open. A menu is opened again for each of its
// items, so every path through the menus is taken once. Controls that show only
// after some action (a panel's) are walked when they show; when they have gone
// again, the action that first showed them is taken again to bring them back.
// After every path the caller looks at what it changed. With VESK_WALK_LOG set
// in the environment, every path is written to the error output as it is taken.
#pragma once

#include "tests/ui/support/ComponentTester.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace vesk::test
{
class ActionWalk
{
public:
    struct Setup
    {
        // Hands over what the action left for a later turn of the loop (the
        // parameter state's values); the walk turns the loop itself.
        std::function<void()> flush;
        // After every path taken, with its description.
        std::function<void (const juce::String& path)> check;
        // The spots of a component that draws its own, in its coordinates, where
        // a grid over it would be too many; none: the grid.
        std::function<std::optional<std::vector<juce::Point<int>>> (juce::Component&)> spotsOf;
        // A name for a component that two of one kind could not be told apart
        // by otherwise (panels that never show together); empty: none.
        std::function<juce::String (juce::Component&)> nameOf;
        // Closes whatever lies over the window, when what is left is covered.
        std::function<void()> uncover;
        // The keys the root hears, taken as actions of their own.
        std::vector<juce::KeyPress> keys;
        // A limit for a walk that never ends; reaching it is a failure.
        int maxPaths = 8000;
    };

    // `host` is the window's content; `root` lies inside it.
    ActionWalk (juce::Component& root, juce::Component& host, HeadlessWindow& window, Setup setup);

    // Walks until every action seen has been taken down every path.
    void run();

    juce::StringArray paths;      // every path taken, in order
    juce::StringArray unreached;  // actions on controls seen that could not be taken
    // Spots of views seen that could not be taken: a view draws what its state
    // holds, and a spot of one state may not come back.
    juce::StringArray unreachedSpots;
    juce::StringArray unexpected; // modal windows the walk could not answer
    bool ranOut = false;

private:
    enum class Kind
    {
        click,
        rightClick,
        drag,
        altDrag,
        shiftDrag,
        doubleClick,
        wheel,
        shiftWheel,
        key
    };

    struct Action
    {
        juce::String key;  // the component's place, the kind, the spot and the state: the same from one look to the next
        juce::String base; // the key without the state
        juce::Component* component = nullptr;
        Kind kind = Kind::click;
        juce::Point<int> spot;
        juce::KeyPress keyPress;
    };

    // An action and the choices made in the windows it opened.
    struct Path
    {
        juce::String action;
        juce::StringArray choices;
    };

    std::vector<Action> actionsNow();
    void collect (juce::Component&, const juce::String& place, std::vector<Action>&);
    void addSpots (juce::Component&, const juce::String& place, std::vector<Action>&);
    bool reachable (const Action&);
    void perform (const Action&);

    // Takes the next path not yet taken down from the action; true when every
    // path of it has been taken.
    bool takeNextPath (const Action&);
    // Takes a path already taken, to show what it showed; false when it could not.
    bool retake (const Path&, int depth);

    void settle();
    // Keeps the app the display's foreground one, or a menu closes itself as
    // soon as it looks for a window of the app with the keyboard.
    void keepInForeground();
    juce::StringArray optionsOf (juce::Component& modal);
    void choose (juce::Component& modal, const juce::String& option);
    void dismissAll();
    juce::String describe (const Path&) const;
    juce::String joined (const juce::String& action, const juce::StringArray& choices) const;
    void taken (const Path&);

    juce::Component& root;
    juce::Component& host;
    HeadlessWindow& window;
    Setup setup;
    // A small real window on the display that holds its keyboard (the headless one cannot).
    std::unique_ptr<juce::Component> keeper;

    std::map<juce::String, bool> done;     // every action seen: whether all its paths are taken
    std::map<juce::String, juce::String> baseOf; // an action's key without its state
    // The paths taken just before an action first showed, and just before it
    // first went, newest first: a view follows some changes on its own timer,
    // a path or two after the one that made them.
    std::map<juce::String, std::vector<Path>> openers;
    std::map<juce::String, std::vector<Path>> closers;
    std::set<juce::String> showedBefore;   // the actions that showed at the last look
    std::map<juce::String, int> failedRetakes; // by opener: retakes in a row that brought nothing back
    std::map<juce::String, int> broughtBack;   // by action: paths taken again for it that did not bring it back
    std::map<juce::String, juce::String> names; // what each action is, for the descriptions
    std::set<juce::String> finished;       // paths taken to their end, or whose every choice is
    std::vector<Path> lastPaths; // newest first, a few
};
}
