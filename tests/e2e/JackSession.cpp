#include "tests/e2e/JackSession.h"

#include <cstdlib>
#include <signal.h>

namespace vesk::test
{
namespace
{
// A server that was killed leaves its entry in the shared-memory registry, and
// the registry holds only a few; with no server running, old entries are stale.
void clearStaleRegistry()
{
    if (processIsRunning ("jackd"))
        return;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/dev/shm"), false, "jack*", juce::File::findFilesAndDirectories))
        entry.getFile().deleteRecursively();
}
}

JackSession::JackSession()
    : name ("vesk" + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30)))
{
    clearStaleRegistry();
    // Every client started from here (and the app) finds this server by name.
    setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
    setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);
    setenv ("JACK_NO_START_SERVER", "1", 1); // clients must never start a server of their own
    // A client gets 5 s to answer before the server drops it: hosts lock their
    // processing while they add tracks, and a shared machine may be slow. Not
    // longer: on a busy machine a client now and then misses its cycle, and every
    // other client (the recorder timing a take among them) waits for as long.
    server.start (juce::StringArray { "jackd", "--no-realtime", "-t", "5000", "-n", name, "-d", "dummy", "-r", "48000", "-p", "256" },
                  0);
    for (int i = 0; i < 600 && ! isRunning(); ++i)
        juce::Thread::sleep (100);
}

JackSession::~JackSession()
{
    for (auto* client : clients)
        client->kill();
    clients.clear();

    // Ask the server to stop so it can leave the registry clean; kill it only if it will not.
    signalProcesses ("jackd --no-realtime -t 5000 -n " + name, SIGTERM);
    if (! server.waitForProcessToFinish (5000))
        server.kill();
}

bool JackSession::isRunning() const
{
    return ports().contains ("system:playback_1");
}

juce::StringArray JackSession::ports() const
{
    juce::ChildProcess lsp;
    if (! lsp.start (juce::StringArray { "jack_lsp" }))
        return {};
    // jack_lsp prints every port at once, and now and then never returns from
    // closing its client: what it printed is all there is, so it is not waited
    // on past a limit far above its honest run (its few lines fit the pipe).
    if (! lsp.waitForProcessToFinish (20000))
        lsp.kill();
    auto text = lsp.readAllProcessOutput();
    juce::StringArray lines;
    lines.addLines (text);
    lines.trim();
    lines.removeEmptyStrings();
    return lines;
}

bool JackSession::waitForPort (const juce::String& prefix, int timeoutMs) const
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (juce::Time::getMillisecondCounter() < end)
    {
        for (auto& port : ports())
            if (port.startsWith (prefix))
                return true;
        juce::Thread::sleep (100);
    }
    return false;
}

int JackSession::run (const juce::StringArray& command, int timeoutMs) const
{
    juce::ChildProcess process;
    if (! process.start (command))
        return -1;
    if (! process.waitForProcessToFinish (timeoutMs))
    {
        process.kill();
        return -1;
    }
    return (int) process.getExitCode();
}

juce::ChildProcess& JackSession::start (const juce::StringArray& command)
{
    auto* process = clients.add (new juce::ChildProcess());
    process->start (command, 0);
    return *process;
}

void signalProcesses (const juce::String& commandLinePart, int signal)
{
    juce::ChildProcess pkill;
    pkill.start (juce::StringArray { "pkill", "-" + juce::String (signal), "-f", commandLinePart });
    pkill.waitForProcessToFinish (2000);
}

bool processIsRunning (const juce::String& commandLinePart)
{
    juce::ChildProcess pgrep;
    if (! pgrep.start (juce::StringArray { "pgrep", "-f", commandLinePart }))
        return false;
    pgrep.waitForProcessToFinish (2000);
    return pgrep.getExitCode() == 0;
}
}
