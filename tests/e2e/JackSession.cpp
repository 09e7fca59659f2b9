#include "tests/e2e/JackSession.h"

#include "tests/support/WaitUntil.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vesk::test
{
namespace
{
// The server takes one of a few names: JACK's registry of servers holds eight,
// shared by every run on the machine, and a server that was killed leaves its
// entry there until a server of the same name takes it over. A name is this
// process's while it holds the name's lock, which the system lets go of however
// the process ends; a name that a server of someone else's still holds makes
// jackd exit at once, and the next name is tried.
constexpr int serverNames = 8;

// Limits for a hang only, far past an honest start or listing on a busy machine.
constexpr double startSeconds = 30.0;
constexpr int listingMs = 10000;

int lockName (const juce::String& name)
{
    const auto path = "/tmp/vesk-jack-" + juce::String ((int) getuid()) + "-" + name + ".lock";
    const int file = ::open (path.toRawUTF8(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (file >= 0 && ::flock (file, LOCK_EX | LOCK_NB) != 0)
    {
        ::close (file);
        return -1;
    }
    return file;
}

// JACK's clients keep their ports' metadata in one database in
// /dev/shm/jack_db-<uid>, shared by every server of the user. A client killed
// while it was making that database leaves its first region file empty, and every
// client after it waits for the file to be filled, for ever: jack_lsp then lists
// nothing and hosts never connect. An empty region file some seconds old was left
// so; it is taken away, and the next client makes the database afresh.
void clearCutMetadataStore()
{
    const juce::File store ("/dev/shm/jack_db-" + juce::String ((int) getuid()));
    const auto region = store.getChildFile ("__db.001");

    if (region.existsAsFile() && region.getSize() == 0
        && region.getLastModificationTime() < juce::Time::getCurrentTime() - juce::RelativeTime::seconds (10.0))
        store.deleteRecursively();
}
}

JackSession::JackSession()
{
    setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);
    setenv ("JACK_NO_START_SERVER", "1", 1); // clients must never start a server of their own

    clearCutMetadataStore();

    for (int index = 0; index < serverNames; ++index)
    {
        const auto name = "vesk-e2e-" + juce::String (index);
        nameLock = lockName (name);
        if (nameLock < 0)
            continue;

        // Every client started from here (and the app) finds this server by name.
        serverName = name;
        setenv ("JACK_DEFAULT_SERVER", serverName.toRawUTF8(), 1);
        // A client gets 5 s to answer before the server drops it: hosts lock their
        // processing while they add tracks, and a shared machine may be slow. Not
        // longer: on a busy machine a client now and then misses its cycle, and every
        // other client (the recorder timing a take among them) waits for as long.
        if (! server.start ({ "jackd", "--no-realtime", "-t", "5000", "-n", serverName, "-d", "dummy", "-r", "48000", "-p", "256" }))
        {
            failure = "jackd could not be started";
            return;
        }

        juce::StringArray listed;
        waitUntil ([&]
        {
            if (! server.isRunning())
                return true;
            listed = ports();
            return listed.contains ("system:playback_1") && server.isRunning();
        }, startSeconds, gentleMs);

        if (server.isRunning() && listed.contains ("system:playback_1"))
            return;
        if (server.isRunning())
        {
            failure = "jackd " + serverName + " runs, but in " + juce::String (startSeconds) + " s jack_lsp never listed its ports"
                      + (listed.isEmpty() ? juce::String (" (it listed nothing)") : ": " + listed.joinIntoString (", "));
            return;
        }
        server.end();
        ::close (nameLock);
        nameLock = -1;
    }
    serverName.clear();
    failure = "jackd ended at once under each name vesk-e2e-0 to vesk-e2e-" + juce::String (serverNames - 1)
              + " that was free: JACK's registry of servers may be full";
}

JackSession::~JackSession()
{
    // The clients first, then the server, which leaves the registry clean when asked to stop.
    clients.clear();
    server.end();
    if (nameLock >= 0)
        ::close (nameLock);
}

::testing::AssertionResult JackSession::isRunning() const
{
    if (failure.isNotEmpty())
        return ::testing::AssertionFailure() << failure;
    if (! server.isRunning())
        return ::testing::AssertionFailure() << "jackd " << serverName << " has ended (" << server.exitCode() << ")";
    return ::testing::AssertionSuccess();
}

juce::StringArray JackSession::ports() const
{
    clearCutMetadataStore();

    ProcessGroup lsp;
    if (! lsp.start ({ "jack_lsp" }, ProcessGroup::Output::standardOutput))
        return {};
    // jack_lsp prints every port at once, and now and then never returns from
    // closing its client: what it printed is all there is, so it is not waited
    // on past a limit far above its honest run (its few lines fit the pipe).
    lsp.finish (listingMs);
    juce::StringArray lines;
    lines.addLines (lsp.output());
    lines.trim();
    lines.removeEmptyStrings();
    return lines;
}

::testing::AssertionResult JackSession::waitForPort (const juce::String& prefix, int timeoutMs) const
{
    juce::StringArray listed;
    const auto found = [&]
    {
        listed = ports();
        for (const auto& port : listed)
            if (port.startsWith (prefix))
                return true;
        return false;
    };
    if (waitUntil (found, timeoutMs / 1000.0, gentleMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << timeoutMs / 1000.0 << " s for a JACK port " << prefix << "..., which did not come; "
                                         << "the server lists " << (listed.isEmpty() ? juce::String ("nothing") : listed.joinIntoString (", "));
}

::testing::AssertionResult JackSession::run (const juce::StringArray& command, int timeoutMs) const
{
    ProcessGroup process;
    if (! process.start (command))
        return ::testing::AssertionFailure() << command[0] << " could not be started";
    if (! process.finish (timeoutMs))
        return ::testing::AssertionFailure() << command.joinIntoString (" ") << " did not finish within " << timeoutMs / 1000.0 << " s";
    if (process.exitCode() != 0)
        return ::testing::AssertionFailure() << command.joinIntoString (" ") << " ended with " << process.exitCode();
    return ::testing::AssertionSuccess();
}

ProcessGroup& JackSession::start (const juce::StringArray& command)
{
    auto* process = clients.add (new ProcessGroup());
    process->start (command);
    return *process;
}
}
