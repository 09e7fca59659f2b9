// Runs Qtractor on a session that holds the plug-in and reads what Qtractor shows
// of its parameters, as a user would see them in the plug-in's properties form:
// it opens the form from the track's plug-in list (right button, "Properties"),
// reads every row of it through the accessibility bus (AT-SPI), and can pick a
// factory preset in the form's list and save the session. Qtractor starts with
// the stand-in for the ALSA sequencer preloaded and its accessibility switched
// on; run this inside a D-Bus session of its own (dbus-run-session) on a display.
//
//   vesk-qtractor-probe SESSION.qtr FAKE_SEQUENCER.so STEP...
//     read LABEL [NAME=VALUE]   waits for the form to settle (and for the row NAME
//                               to show VALUE), then prints "ROW LABEL\tNAME\tVALUE"
//     preset NAME               picks the factory preset NAME in the form's list
//     save                      has Qtractor save the session (its SIGUSR1)
//
// Prints "DONE" when every step ran, "ERROR ..." for a step that did not.
#include <atspi/atspi.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
const std::string pluginName = "VESK TOLVANE";

using Clock = std::chrono::steady_clock;
using Rows = std::map<std::string, double>;

void pause (int milliseconds) { std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds)); }

// A reference the accessibility library handed over, given back when done.
template <typename Object>
struct Owned
{
    explicit Owned (Object* object = nullptr) : get (object) {}
    Owned (Owned&& other) noexcept : get (other.get) { other.get = nullptr; }
    Owned (const Owned&) = delete;
    Owned& operator= (const Owned&) = delete;
    ~Owned()
    {
        if (get != nullptr)
            g_object_unref (get);
    }

    Object* get;
};

using Node = Owned<AtspiAccessible>;

std::string nameOf (AtspiAccessible* node)
{
    gchar* name = atspi_accessible_get_name (node, nullptr);
    std::string text = name != nullptr ? name : "";
    g_free (name);
    return text;
}

AtspiRole roleOf (AtspiAccessible* node) { return atspi_accessible_get_role (node, nullptr); }

std::vector<Node> childrenOf (AtspiAccessible* node)
{
    std::vector<Node> children;
    const int count = atspi_accessible_get_child_count (node, nullptr);
    for (int index = 0; index < count; ++index)
        if (auto* child = atspi_accessible_get_child_at_index (node, index, nullptr))
            children.emplace_back (child);
    return children;
}

// The first node under `node` (itself included) that matches, depth first.
Node findUnder (AtspiAccessible* node, const std::function<bool (AtspiAccessible*)>& matches)
{
    if (matches (node))
        return Node (static_cast<AtspiAccessible*> (g_object_ref (node)));
    for (auto& child : childrenOf (node))
        if (auto found = findUnder (child.get, matches); found.get != nullptr)
            return found;
    return Node();
}

// Qtractor's own top-level windows, each as a node.
std::vector<Node> qtractorWindows()
{
    Node desktop (atspi_get_desktop (0));
    std::vector<Node> windows;
    for (auto& application : childrenOf (desktop.get))
        if (nameOf (application.get) == "Qtractor")
            for (auto& window : childrenOf (application.get))
                windows.push_back (std::move (window));
    return windows;
}

Node findInQtractor (const std::function<bool (AtspiAccessible*)>& matches)
{
    for (auto& window : qtractorWindows())
        if (auto found = findUnder (window.get, matches); found.get != nullptr)
            return found;
    return Node();
}

// The properties form of the plug-in: a window titled "VESK TOLVANE - <track>".
Node findForm()
{
    for (auto& window : qtractorWindows())
        if (nameOf (window.get).rfind (pluginName + " - ", 0) == 0)
            return std::move (window);
    return Node();
}

// A point in the node's box on the screen: `across` of its width from the left,
// half its height down.
bool pointIn (AtspiAccessible* node, double across, int& x, int& y)
{
    Owned<AtspiComponent> component (atspi_accessible_get_component_iface (node));
    if (component.get == nullptr)
        return false;
    AtspiRect* box = atspi_component_get_extents (component.get, ATSPI_COORD_TYPE_SCREEN, nullptr);
    if (box == nullptr)
        return false;
    x = box->x + (int) std::lround (box->width * across);
    y = box->y + box->height / 2;
    const bool shown = box->width > 0 && box->height > 0;
    g_free (box);
    return shown;
}

// Waits for a condition, asking again every half second (or as often as asked),
// for at most `seconds`.
bool waitFor (double seconds, const std::function<bool()>& condition, int everyMs = 500)
{
    const auto end = Clock::now() + std::chrono::milliseconds ((long long) (seconds * 1000.0));
    while (! condition())
    {
        if (Clock::now() > end)
            return false;
        pause (everyMs);
    }
    return true;
}

bool isExpanded (AtspiAccessible* node)
{
    Owned<AtspiStateSet> states (atspi_accessible_get_state_set (node));
    return states.get != nullptr && atspi_state_set_contains (states.get, ATSPI_STATE_EXPANDED);
}

// The pointer and the keyboard, as a user's.
class Hands
{
public:
    Hands() : display (XOpenDisplay (nullptr)) {}
    ~Hands()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool ready() const { return display != nullptr; }

    // Qtractor is sent the move before the press that follows it.
    void click (int x, int y, unsigned int button) const
    {
        XTestFakeMotionEvent (display, -1, x, y, CurrentTime);
        XTestFakeButtonEvent (display, button, True, CurrentTime);
        XFlush (display);
        pause (60);
        XTestFakeButtonEvent (display, button, False, CurrentTime);
        XFlush (display);
    }

    void press (KeySym key) const
    {
        const auto code = XKeysymToKeycode (display, key);
        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XFlush (display);
        pause (40);
        XTestFakeKeyEvent (display, code, False, CurrentTime);
        XFlush (display);
        pause (40);
    }

    // The windows on the screen that no window manager would frame: a menu
    // that has popped up among them.
    std::vector<Window> popUps() const
    {
        std::vector<Window> found;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
            return found;
        for (unsigned int index = 0; index < count; ++index)
        {
            XWindowAttributes attributes {};
            if (XGetWindowAttributes (display, children[index], &attributes) != 0 && attributes.map_state == IsViewable
                && attributes.override_redirect)
                found.push_back (children[index]);
        }
        if (children != nullptr)
            XFree (children);
        return found;
    }

private:
    Display* display;
};

// Every row of the form: a switch shown as a check box reads 1 or 0, any other
// row the number in its spin box.
Rows readRows (AtspiAccessible* form)
{
    Rows rows;
    std::function<void (AtspiAccessible*)> visit = [&] (AtspiAccessible* node)
    {
        const auto children = childrenOf (node);
        for (size_t index = 0; index < children.size(); ++index)
        {
            auto* child = children[index].get;
            const auto role = roleOf (child);
            if (role == ATSPI_ROLE_COMBO_BOX || role == ATSPI_ROLE_PAGE_TAB_LIST)
                continue;
            if (role == ATSPI_ROLE_CHECK_BOX)
            {
                Owned<AtspiStateSet> states (atspi_accessible_get_state_set (child));
                rows[nameOf (child)] = atspi_state_set_contains (states.get, ATSPI_STATE_CHECKED) ? 1.0 : 0.0;
            }
            else if (role == ATSPI_ROLE_LABEL)
            {
                auto name = nameOf (child);
                if (name.empty() || name.back() != ':')
                    continue;
                name.pop_back();
                for (size_t next = index + 1; next < children.size(); ++next)
                {
                    if (roleOf (children[next].get) == ATSPI_ROLE_LABEL)
                        break;
                    if (roleOf (children[next].get) != ATSPI_ROLE_SPIN_BUTTON)
                        continue;
                    Owned<AtspiValue> value (atspi_accessible_get_value_iface (children[next].get));
                    if (value.get != nullptr)
                        rows[name] = atspi_value_get_current_value (value.get, nullptr);
                    break;
                }
            }
            else
            {
                visit (child);
            }
        }
    };
    visit (form);
    return rows;
}

bool shows (const Rows& rows, const std::string& name, double value)
{
    const auto found = rows.find (name);
    return found != rows.end() && std::abs (found->second - value) <= 1.0e-3 * std::max (1.0, std::abs (value));
}

void fail (const std::string& message)
{
    std::printf ("ERROR %s\n", message.c_str());
    std::fflush (stdout);
}

class Probe
{
public:
    Probe (std::string sessionFile, std::string fakeSequencer)
        : session (std::move (sessionFile)), sequencer (std::move (fakeSequencer))
    {
    }

    ~Probe() { quit(); }

    bool start()
    {
        if (! hands.ready())
        {
            fail ("no display");
            return false;
        }
        if (! spawnQtractor())
        {
            fail ("qtractor did not start");
            return false;
        }

        // Qtractor opens the session and makes the plug-in; far past any honest start.
        if (! waitFor (240.0, [this] { return alive() && findPlugInItem().get != nullptr; }))
        {
            fail (alive() ? "qtractor shows no plug-in " + pluginName : "qtractor ended");
            return false;
        }
        return openForm();
    }

    bool read (const std::string& label, const std::string& awaited)
    {
        std::string name;
        double value = 0.0;
        if (const auto at = awaited.find ('='); at != std::string::npos)
        {
            name = awaited.substr (0, at);
            value = std::atof (awaited.c_str() + at + 1);
        }

        // The values the plug-in announces reach the form on Qtractor's idle turns:
        // the awaited one first, then no row changes for a second.
        Rows rows;
        const bool settled = waitFor (120.0, [&]
        {
            auto form = findForm();
            if (form.get == nullptr)
                return false;
            rows = readRows (form.get);
            if (! name.empty() && ! shows (rows, name, value))
                return false;
            pause (1000);
            return readRows (form.get) == rows;
        });
        for (const auto& [row, shown] : rows)
            std::printf ("ROW %s\t%s\t%.9g\n", label.c_str(), row.c_str(), shown);
        std::fflush (stdout);
        if (! settled)
            fail ("read " + label + ": the form " + (name.empty() ? "never settled" : "never showed " + awaited));
        return settled;
    }

    bool preset (const std::string& wanted)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            auto form = findForm();
            auto list = form.get != nullptr ? findUnder (form.get, [] (AtspiAccessible* node) { return roleOf (node) == ATSPI_ROLE_COMBO_BOX; })
                                            : Node();
            int x = 0, y = 0;
            if (list.get == nullptr || ! pointIn (list.get, 0.95, x, y))
                break;
            if (nameOf (list.get) == wanted)
                return true;

            // The list opens from its arrow (the rest of it is a field to type a new
            // preset's name in) and takes the keyboard; typing finds the preset by its first word.
            hands.click (x, y, Button1);
            if (! waitFor (10.0, [&] { return isExpanded (list.get); }, 100))
            {
                hands.press (XK_Escape);
                continue;
            }
            for (const char letter : wanted.substr (0, wanted.find (' ')))
                if (std::isalnum ((unsigned char) letter))
                    hands.press (XStringToKeysym (std::string (1, (char) std::tolower ((unsigned char) letter)).c_str()));
            hands.press (XK_Return);
            if (waitFor (30.0, [&] { return nameOf (list.get) == wanted; }))
                return true;
            hands.press (XK_Escape);
        }
        fail ("preset " + wanted + " was not picked");
        return false;
    }

    bool save()
    {
        const auto before = modified();
        kill (qtractor, SIGUSR1);
        // Written once the time changes and the size holds still for a moment.
        long long size = -1;
        const bool saved = waitFor (120.0, [&]
        {
            struct stat status {};
            if (stat (session.c_str(), &status) != 0 || modifiedOf (status) == before)
                return false;
            const bool still = status.st_size == size;
            size = status.st_size;
            return still;
        });
        if (! saved)
            fail ("qtractor did not save " + session);
        else
            std::printf ("SAVED\n");
        return saved;
    }

    void quit()
    {
        if (qtractor <= 0)
            return;
        if (alive())
        {
            kill (qtractor, SIGTERM);
            // A session with unsaved changes makes Qtractor ask first; nobody answers.
            if (! waitFor (30.0, [this] { return ! alive(); }))
            {
                kill (qtractor, SIGKILL);
                waitpid (qtractor, nullptr, 0);
            }
        }
        qtractor = 0;
    }

private:
    // Qtractor on the session, its output in a log beside it, with the stand-in
    // for the sequencer and its accessibility switched on.
    bool spawnQtractor()
    {
        std::vector<std::string> variables { "LD_PRELOAD=" + sequencer, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1" };
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (std::string (*variable).rfind ("LD_PRELOAD=", 0) != 0)
                variables.emplace_back (*variable);
        std::vector<char*> environment;
        for (auto& variable : variables)
            environment.push_back (variable.data());
        environment.push_back (nullptr);

        const auto log = session + ".log";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);
        std::string program = "qtractor";
        std::vector<char*> arguments { program.data(), session.data(), nullptr };
        const int started = posix_spawnp (&qtractor, program.c_str(), &actions, nullptr, arguments.data(), environment.data());
        posix_spawn_file_actions_destroy (&actions);
        if (started != 0)
            qtractor = 0;
        return started == 0;
    }

    bool alive()
    {
        if (exited)
            return false;
        exited = waitpid (qtractor, nullptr, WNOHANG) == qtractor;
        return ! exited;
    }

    Node findPlugInItem()
    {
        return findInQtractor ([] (AtspiAccessible* node) { return roleOf (node) == ATSPI_ROLE_LIST_ITEM && nameOf (node) == pluginName; });
    }

    // The plug-in's menu in the track's plug-in list, then "Properties" by its key.
    bool openForm()
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            auto item = findPlugInItem();
            int x = 0, y = 0;
            if (item.get == nullptr || ! pointIn (item.get, 0.5, x, y))
                break;
            const auto before = hands.popUps();
            hands.click (x, y, Button3);
            if (! waitFor (10.0, [&] { return hands.popUps().size() > before.size(); }, 50))
            {
                hands.press (XK_Escape);
                continue;
            }
            hands.press (XK_p);
            if (waitFor (60.0, [] { return findForm().get != nullptr; }))
                return true;
            hands.press (XK_Escape);
        }
        fail ("the plug-in's properties form did not open");
        return false;
    }

    static long long modifiedOf (const struct stat& status)
    {
        return (long long) status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec;
    }

    long long modified() const
    {
        struct stat status {};
        return stat (session.c_str(), &status) == 0 ? modifiedOf (status) : 0;
    }

    std::string session, sequencer;
    Hands hands;
    pid_t qtractor = 0;
    bool exited = false;
};
}

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: %s SESSION.qtr FAKE_SEQUENCER.so [read LABEL [NAME=VALUE] | preset NAME | save]...\n", argv[0]);
        return 2;
    }
    if (atspi_init() < 0)
    {
        fail ("no accessibility bus");
        return 1;
    }
    // Rows and names change under the probe: ask Qtractor every time.
    Node desktop (atspi_get_desktop (0));
    atspi_accessible_set_cache_mask (desktop.get, ATSPI_CACHE_NONE);

    Probe probe (argv[1], argv[2]);
    bool ran = probe.start();
    for (int at = 3; ran && at < argc; ++at)
    {
        const std::string step = argv[at];
        if (step == "read" && at + 1 < argc)
        {
            const std::string label = argv[++at];
            const std::string awaited = at + 1 < argc && std::string (argv[at + 1]).find ('=') != std::string::npos ? argv[++at] : "";
            ran = probe.read (label, awaited);
        }
        else if (step == "preset" && at + 1 < argc)
            ran = probe.preset (argv[++at]);
        else if (step == "save")
            ran = probe.save();
        else
        {
            fail ("unknown step " + step);
            ran = false;
        }
    }
    probe.quit();
    if (ran)
        std::printf ("DONE\n");
    return ran ? 0 : 1;
}
