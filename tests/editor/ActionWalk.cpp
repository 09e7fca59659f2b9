#include "tests/editor/ActionWalk.h"

#include "tests/editor/XErrorsAsInTheApp.h"
#include "tests/support/MessagePump.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <typeinfo>

namespace vesk::test
{
namespace
{
// The grid over a view that draws its own, in pixels.
constexpr int gridStep = 80;

// How far a drag goes.
const juce::Point<int> dragReach { 30, -30 };

// Long enough for the timers that carry a gesture on (the pad's engine ticks
// every 16 ms) to run, between the steps of a drag and after an action.
constexpr auto timerTurn = std::chrono::milliseconds (20);

// Between the parts of a path in the descriptions and in the keys.
const juce::String choiceMark { "  >>  " };

bool isStandardWidget (juce::Component& c)
{
    return dynamic_cast<juce::Button*> (&c) != nullptr || dynamic_cast<juce::Slider*> (&c) != nullptr
        || dynamic_cast<juce::ComboBox*> (&c) != nullptr || dynamic_cast<juce::ListBox*> (&c) != nullptr
        || dynamic_cast<juce::Label*> (&c) != nullptr || dynamic_cast<juce::TextEditor*> (&c) != nullptr
        || dynamic_cast<juce::ScrollBar*> (&c) != nullptr;
}

// What a user would call the component: its kind and its own words.
juce::String whatItIs (juce::Component& c)
{
    juce::String what = "view";
    juce::String words;

    if (auto* button = dynamic_cast<juce::Button*> (&c))
    {
        what = "button";
        words = button->getButtonText();
    }
    else if (dynamic_cast<juce::Slider*> (&c) != nullptr)
    {
        what = "slider";
    }
    else if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
    {
        what = "box";
        words = box->getText();
    }

    if (words.isEmpty())
        words = c.getName();

    if (words.isEmpty())
        if (auto* tip = dynamic_cast<juce::SettableTooltipClient*> (&c))
            words = tip->getTooltip().upToFirstOccurrenceOf (":", false, false).upToFirstOccurrenceOf (".", false, false);

    if (words.isNotEmpty())
        what << " \"" << words.substring (0, 40) << "\"";

    if (c.getComponentID().isNotEmpty())
        what << " [" << c.getComponentID() << "]";

    return what;
}

juce::String kindName (int kind)
{
    static const char* const kinds[] { "click", "right-click", "drag", "alt-drag", "shift-drag", "double-click",
                                       "wheel", "shift-wheel", "key" };
    return kinds[kind];
}

juce::AccessibilityHandler* handlerOf (juce::Component& c)
{
    return c.getAccessibilityHandler();
}

// The rows of a menu window that a user can pick (or open), with their texts;
// a text that repeats gets its count behind it.
std::vector<std::pair<juce::String, juce::Component*>> menuRows (juce::Component& menu)
{
    std::vector<std::pair<juce::String, juce::Component*>> rows;
    juce::StringArray seen;

    for (auto* child : menu.getChildren())
    {
        auto* handler = handlerOf (*child);

        if (handler == nullptr || handler->getRole() != juce::AccessibilityRole::menuItem
            || ! handler->getActions().contains (juce::AccessibilityActionType::press))
            continue;

        const auto text = handler->getTitle();
        int count = 0;
        for (const auto& s : seen)
            if (s == text)
                ++count;
        seen.add (text);

        rows.emplace_back (count == 0 ? text : text + " #" + juce::String (count + 1), child);
    }

    return rows;
}

bool isMenu (juce::Component& c)
{
    // A menu shown for a control that is left out of accessibility is left out
    // too; the walk reads its rows the way assistive software would.
    c.setAccessible (true);
    auto* handler = handlerOf (c);
    return handler != nullptr && handler->getRole() == juce::AccessibilityRole::popupMenu;
}
}

ActionWalk::ActionWalk (juce::Component& rootToWalk, juce::Component& hostToUse, HeadlessWindow& windowToUse, Setup setupToUse)
    : root (rootToWalk), host (hostToUse), window (windowToUse), setup (std::move (setupToUse))
{
}

//==============================================================================
std::vector<ActionWalk::Action> ActionWalk::actionsNow()
{
    std::vector<Action> actions;

    for (const auto& key : setup.keys)
    {
        Action a;
        a.key = "keys/" + key.getTextDescription();
        a.base = a.key;
        a.component = &root;
        a.kind = Kind::key;
        a.keyPress = key;
        actions.push_back (a);
        names[a.key] = "the key " + key.getTextDescription();
    }

    collect (root, "root", actions);
    return actions;
}

void ActionWalk::collect (juce::Component& c, const juce::String& place, std::vector<Action>& actions)
{
    // A tip is no control; one left showing would cover what lies under it.
    if (auto* tip = dynamic_cast<juce::TooltipWindow*> (&c))
    {
        tip->hideTip();
        return;
    }

    if (! c.isShowing() || ! c.isEnabled())
        return;

    const auto add = [&] (Kind kind, juce::Point<int> spot, const juce::String& state)
    {
        Action a;
        a.base = place + "#" + kindName ((int) kind);
        a.key = a.base + state;
        a.component = &c;
        a.kind = kind;
        a.spot = spot;
        actions.push_back (a);
        names[a.key] = kindName ((int) kind) + " on " + whatItIs (c);
    };

    const auto centre = c.getLocalBounds().getCentre();

    if (auto* button = dynamic_cast<juce::Button*> (&c))
    {
        // A button is walked again when the first word of its text changes:
        // what it does may change with it (ON / OFF, an axis's target button
        // and a corner's).
        const auto state = " \"" + button->getButtonText().upToFirstOccurrenceOf (" ", false, false) + "\"";
        add (Kind::click, centre, state);
        add (Kind::rightClick, centre, state);
        return;
    }

    if (dynamic_cast<juce::Slider*> (&c) != nullptr)
    {
        add (Kind::drag, centre, {});
        add (Kind::wheel, centre, {});
        add (Kind::doubleClick, centre, {});
        add (Kind::rightClick, centre, {});
        return;
    }

    if (dynamic_cast<juce::ComboBox*> (&c) != nullptr)
    {
        add (Kind::click, centre, {});
        add (Kind::wheel, centre, {});
        add (Kind::rightClick, centre, {});
        return;
    }

    // A list's rows come and go with what it lists: its first row and its last
    // one shown stand for them.
    if (auto* list = dynamic_cast<juce::ListBox*> (&c))
    {
        const int rowHeight = list->getRowHeight();
        const int shown = juce::jmin (list->getModel() != nullptr ? list->getModel()->getNumRows() : 0,
                                      juce::jmax (1, c.getHeight() / juce::jmax (1, rowHeight)));

        if (shown > 0)
        {
            add (Kind::click, { c.getWidth() / 2, rowHeight / 2 }, {});
            add (Kind::doubleClick, { c.getWidth() / 2, (shown - 1) * rowHeight + rowHeight / 2 }, {});
        }

        add (Kind::wheel, centre, {});
        return;
    }

    if (isStandardWidget (c))
        return;

    if (&c != &root && c.getWantsKeyboardFocus())
    {
        Action a;
        a.key = place + "#escape";
        a.base = a.key;
        a.component = &c;
        a.kind = Kind::key;
        a.keyPress = juce::KeyPress (juce::KeyPress::escapeKey);
        actions.push_back (a);
        names[a.key] = "ESC in " + whatItIs (c);
    }

    if (&c != &root)
        addSpots (c, place, actions);

    // A child's place: its kind and its count among its siblings of that kind,
    // which stay as they were when a panel comes and goes over them.
    std::map<juce::String, int> kinds;

    for (auto* child : c.getChildren())
    {
        juce::String kind = typeid (*child).name();
        if (setup.nameOf)
            kind << setup.nameOf (*child);

        collect (*child, place + "/" + kind + ":" + juce::String (kinds[kind]++) + ":" + child->getComponentID(), actions);
    }
}

void ActionWalk::addSpots (juce::Component& c, const juce::String& place, std::vector<Action>& actions)
{
    std::vector<juce::Point<int>> spots;

    if (auto given = setup.spotsOf ? setup.spotsOf (c) : std::nullopt)
    {
        spots = *given;
    }
    else
    {
        const int columns = juce::jmax (1, c.getWidth() / gridStep);
        const int rows = juce::jmax (1, c.getHeight() / gridStep);

        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                spots.push_back ({ (2 * column + 1) * c.getWidth() / (2 * columns), (2 * row + 1) * c.getHeight() / (2 * rows) });
    }

    // Only where the view itself is under the pointer: elsewhere a child of its own is walked.
    std::vector<juce::Point<int>> own;
    for (const auto spot : spots)
        if (c.getComponentAt (spot) == &c)
            own.push_back (spot);

    const auto centre = c.getLocalBounds().getCentre();
    size_t middle = 0;

    for (size_t i = 1; i < own.size(); ++i)
        if (own[i].getDistanceFrom (centre) < own[middle].getDistanceFrom (centre))
            middle = i;

    for (size_t i = 0; i < own.size(); ++i)
    {
        const auto spot = own[i];
        // Told by where it lies in the view, in tenths, so that a view that
        // grows a little keeps its spots.
        const auto spotName = " at " + juce::String (juce::roundToInt (10.0f * (float) spot.x / (float) juce::jmax (1, c.getWidth())))
                            + "/10, " + juce::String (juce::roundToInt (10.0f * (float) spot.y / (float) juce::jmax (1, c.getHeight()))) + "/10";
        std::vector<Kind> kinds { Kind::click, Kind::drag, Kind::doubleClick, Kind::wheel, Kind::rightClick };

        // The keys a view reads with the mouse, at one spot of it.
        if (i == middle)
            kinds.insert (kinds.end(), { Kind::altDrag, Kind::shiftDrag, Kind::shiftWheel });

        for (const auto kind : kinds)
        {
            Action a;
            a.key = place + "#" + kindName ((int) kind) + spotName;
            a.base = a.key;
            a.component = &c;
            a.kind = kind;
            a.spot = spot;
            actions.push_back (a);
            names[a.key] = kindName ((int) kind) + " on " + whatItIs (c) + spotName;
        }
    }
}

bool ActionWalk::reachable (const Action& a)
{
    if (a.kind == Kind::key)
        return true;

    const auto at = host.getLocalPoint (a.component, a.spot);

    if (! host.getLocalBounds().contains (at))
        return false;

    auto* under = host.getComponentAt (at);

    if (isStandardWidget (*a.component))
        return under != nullptr && (under == a.component || a.component->isParentOf (under));

    return under == a.component;
}

void ActionWalk::keepInForeground()
{
    if (keeper == nullptr)
    {
        keeper = std::make_unique<juce::Component>();
        keeper->setBounds (0, 0, 8, 8);
        keeper->addToDesktop (0);
        keeper->setVisible (true);
    }

    // A question that took the keyboard gives it to no window of the app when it goes.
    if (! juce::Process::isForegroundProcess())
    {
        keeper->toFront (true);
        pumpUntil ([] { return juce::Process::isForegroundProcess(); }, std::chrono::milliseconds (2000));
    }
}

void ActionWalk::perform (const Action& a)
{
    keepInForeground();

    if (a.kind == Kind::key)
    {
        a.component->keyPressed (a.keyPress);
        return;
    }

    const auto at = host.getLocalPoint (a.component, a.spot).toFloat();
    const auto left = mouse::left();
    window.move (at);

    // A drag lasts a few turns of the timers, and the parameter state hands what
    // it moved over to the history on its way, as it does on its own timer.
    const auto dragWith = [&] (juce::ModifierKeys mods)
    {
        const auto to = at + dragReach.toFloat();
        const auto aTurn = [this]
        {
            pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }, timerTurn);
            if (setup.flush)
                setup.flush();
        };

        window.press (at, mods);
        aTurn();
        window.drag ((at + to) / 2.0f, mods);
        aTurn();
        window.drag (to, mods);
        aTurn();
        window.release (to, mods);
    };

    switch (a.kind)
    {
        case Kind::click:       window.click (at); break;
        case Kind::rightClick:  window.click (at, mouse::right()); break;
        case Kind::drag:        dragWith (left); break;
        case Kind::altDrag:     dragWith (left.withFlags (juce::ModifierKeys::altModifier)); break;
        case Kind::shiftDrag:   dragWith (left.withFlags (juce::ModifierKeys::shiftModifier)); break;
        case Kind::doubleClick: window.click (at); window.click (at); break;
        case Kind::wheel:       window.wheel (at, 0.25f); break;
        case Kind::shiftWheel:  window.wheel (at, 0.25f, juce::ModifierKeys (juce::ModifierKeys::shiftModifier)); break;
        case Kind::key:         break;
    }
}

//==============================================================================
void ActionWalk::settle()
{
    const auto modalShows = [] { return juce::Component::getCurrentlyModalComponent() != nullptr; };

    // A menu is answered as soon as it shows: a popup left open while the loop
    // turns may close itself when the display's focus moves.
    if (pumpUntil (modalShows, timerTurn))
        return;

    if (setup.flush)
        setup.flush();

    for (int i = 0; i < 10000 && ! modalShows() && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

juce::StringArray ActionWalk::optionsOf (juce::Component& modal)
{
    juce::StringArray options;

    if (auto* alert = dynamic_cast<juce::AlertWindow*> (&modal))
    {
        for (auto* child : alert->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->isVisible())
                options.add (button->getButtonText());

        return options;
    }

    if (isMenu (modal))
        for (const auto& row : menuRows (modal))
            options.add (row.first);

    return options;
}

void ActionWalk::choose (juce::Component& modal, const juce::String& option)
{
    if (auto* alert = dynamic_cast<juce::AlertWindow*> (&modal))
    {
        alert->triggerButtonClick (option);
        return;
    }

    for (const auto& row : menuRows (modal))
        if (row.first == option)
            if (auto* handler = handlerOf (*row.second))
                handler->getActions().invoke (juce::AccessibilityActionType::press);
}

void ActionWalk::dismissAll()
{
    juce::PopupMenu::dismissAllActiveMenus();

    for (int i = 0; i < 20; ++i)
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();

        if (modal == nullptr)
            break;

        if (! isMenu (*modal))
            modal->exitModalState (0);

        pumpUntil ([modal] { return juce::Component::getCurrentlyModalComponent() != modal; }, timerTurn);
    }

    settle();
}

juce::String ActionWalk::joined (const juce::String& action, const juce::StringArray& choices) const
{
    return action + choiceMark + choices.joinIntoString (choiceMark);
}

juce::String ActionWalk::describe (const Path& path) const
{
    const auto name = names.find (path.action);
    auto text = name != names.end() ? name->second : path.action;

    for (const auto& choice : path.choices)
        text << choiceMark << "\"" << choice << "\"";

    return text;
}

void ActionWalk::taken (const Path& path)
{
    lastPaths.insert (lastPaths.begin(), path);

    if (lastPaths.size() > 5)
        lastPaths.pop_back();

    const auto text = describe (path);
    paths.add (text);

    if (std::getenv ("VESK_WALK_LOG") != nullptr)
        std::cerr << paths.size() << "  " << text << std::endl;

    if (setup.check)
        setup.check (text);
}

//==============================================================================
bool ActionWalk::takeNextPath (const Action& action)
{
    // Where the path stands, told by the control it began at and the choices
    // made since: what the control opens is walked once, whichever action on
    // it opens it (a view's spots and kinds of press open the same menu).
    const auto start = action.key.upToFirstOccurrenceOf ("#", false, false);
    juce::String reached = start;

    Path path { action.key, {} };
    perform (action);
    settle();

    while (auto* modal = juce::Component::getCurrentlyModalComponent())
    {
        const auto options = optionsOf (*modal);

        if (options.isEmpty())
        {
            unexpected.addIfNotAlreadyThere (describe (path) + ": " + modal->getName());
            dismissAll();
            break;
        }

        // A window is told by its first row too: a control whose menu changes
        // with the state (the pad's target menu in corner mode has no MIDI
        // LEARN) has it walked in each.
        const auto shown = reached + " [" + options[0] + "]";
        juce::String next;

        for (const auto& option : options)
        {
            if (finished.count (shown + choiceMark + option) == 0)
            {
                next = option;
                break;
            }
        }

        // Every way on from this window has been taken.
        if (next.isEmpty())
        {
            dismissAll();
            break;
        }

        choose (*modal, next);
        path.choices.add (next);
        reached = shown + choiceMark + next;
        settle();

        // The choice left the same window up: nothing more comes of it.
        if (juce::Component::getCurrentlyModalComponent() == modal && optionsOf (*modal) == options)
        {
            dismissAll();
            break;
        }
    }

    if (reached != start)
        finished.insert (reached);

    taken (path);
    return path.choices.isEmpty();
}

bool ActionWalk::retake (const Path& path, int depth)
{
    auto actions = actionsNow();
    auto found = std::find_if (actions.begin(), actions.end(), [&] (const Action& a) { return a.key == path.action; });

    // A view that has grown or shrunk since has its spots elsewhere: the same
    // kind of action on the same view, at one of its spots.
    if (found == actions.end() && path.action.contains (" at "))
    {
        const auto sameKind = path.action.upToLastOccurrenceOf (" at ", false, false);
        found = std::find_if (actions.begin(), actions.end(), [&] (const Action& a) { return a.key.startsWith (sameKind + " at "); });
    }

    if (found == actions.end() || ! reachable (*found))
    {
        const auto opener = openers.find (path.action);

        if (depth >= 4 || opener == openers.end() || opener->second.empty() || ! retake (opener->second.front(), depth + 1))
            return false;

        return retake (path, depth + 1);
    }

    perform (*found);
    settle();

    for (const auto& choice : path.choices)
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();

        if (modal == nullptr || ! optionsOf (*modal).contains (choice))
        {
            dismissAll();
            return false;
        }

        choose (*modal, choice);
        settle();
    }

    dismissAll();
    taken (path);
    return true;
}

void ActionWalk::run()
{
    const XErrorsAsInTheApp errors;
    bool uncovered = false;

    while (paths.size() < setup.maxPaths)
    {
        auto actions = actionsNow();
        std::set<juce::String> showing;

        for (const auto& a : actions)
        {
            showing.insert (a.key);

            if (done.count (a.key) != 0)
                continue;

            done[a.key] = false;
            baseOf[a.key] = a.base;
            openers[a.key] = lastPaths;
        }

        for (const auto& key : showedBefore)
            if (showing.count (key) == 0 && closers.count (key) == 0)
                closers[key] = lastPaths;

        showedBefore = showing;

        const auto next = std::find_if (actions.begin(), actions.end(),
                                        [this] (const Action& a) { return ! done[a.key] && reachable (a); });

        if (next != actions.end())
        {
            uncovered = false;

            if (takeNextPath (*next))
                done[next->key] = true;

            continue;
        }

        // A button whose text has changed since has been walked in its new
        // state: its old one need not come back.
        std::set<juce::String> basesDone;
        for (const auto& [key, complete] : done)
            if (complete)
                basesDone.insert (baseOf[key]);

        std::vector<juce::String> covered, gone;
        for (auto& [key, complete] : done)
        {
            if (complete)
                continue;

            if (showing.count (key) != 0)
                covered.push_back (key);
            else if (baseOf[key] != key && basesDone.count (baseOf[key]) != 0)
                complete = true;
            else
                gone.push_back (key);
        }

        if (covered.empty() && gone.empty())
            return;

        // Something lies over what is left: close it.
        if (! covered.empty() && ! uncovered && setup.uncover)
        {
            uncovered = true;
            setup.uncover();
            settle();
            continue;
        }

        // What is left has gone: the path that first showed it shows it again,
        // or the one after which it went, taken once more (a switch flipped back).
        // A path that twice in a row brings none of what it showed back is given
        // up, and so is an action that a few paths taken for it did not bring back.
        std::vector<std::pair<Path, std::vector<juce::String>>> byPath;
        for (const auto* known : { &openers, &closers })
        {
            for (const auto& key : gone)
            {
                const auto found = known->find (key);
                if (found == known->end() || broughtBack[key] >= 4)
                    continue;

                for (const auto& path : found->second)
                {
                    auto entry = std::find_if (byPath.begin(), byPath.end(), [&] (const auto& e)
                                               { return e.first.action == path.action && e.first.choices == path.choices; });
                    if (entry == byPath.end())
                        entry = byPath.insert (byPath.end(), { path, {} });
                    entry->second.push_back (key);
                }
            }
        }

        bool brought = false;

        for (const auto& [path, keys] : byPath)
        {
            const auto opener = joined (path.action, path.choices);

            if (failedRetakes[opener] >= 2)
                continue;

            if (std::getenv ("VESK_WALK_LOG") != nullptr)
                std::cerr << "again: " << describe (path) << ", for " << keys.size() << " actions gone" << std::endl;

            // From a window with nothing over it.
            if (setup.uncover)
            {
                setup.uncover();
                settle();
            }

            retake (path, 0);
            uncovered = false;

            std::set<juce::String> now;
            for (const auto& a : actionsNow())
                now.insert (a.key);

            bool back = false;
            for (const auto& key : keys)
            {
                if (now.count (key) != 0)
                    back = true;
                else
                    ++broughtBack[key];
            }

            failedRetakes[opener] = back ? 0 : failedRetakes[opener] + 1;
            brought = true;
            break;
        }

        if (brought)
            continue;

        for (const auto& list : { covered, gone })
        {
            for (const auto& key : list)
            {
                const auto name = names.find (key);
                (key.contains (" at ") ? unreachedSpots : unreached).add (name != names.end() ? name->second : key);
                done[key] = true;
            }
        }
    }

    ranOut = true;
}
}
