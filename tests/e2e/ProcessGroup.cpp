#include "tests/e2e/ProcessGroup.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vesk::test
{
namespace
{
// Whether any process is left in the group.
bool groupIsAlive (pid_t group)
{
    return ::kill (-group, 0) == 0 || errno == EPERM;
}
}

ProcessGroup::~ProcessGroup()
{
    end();
}

bool ProcessGroup::start (const juce::StringArray& command, Output output, bool input)
{
    end();
    printed.clear();
    status = -1;
    if (command.isEmpty())
        return false;
    program = juce::File (command[0]).getFileName();

    // Both ends are closed on exec: only the program's own input and output hold them.
    int outputEnds[2] = { -1, -1 };
    int inputEnds[2] = { -1, -1 };
    if ((output != Output::none && ::pipe2 (outputEnds, O_CLOEXEC) != 0) || (input && ::pipe2 (inputEnds, O_CLOEXEC) != 0))
    {
        for (const int pipeEnd : { outputEnds[0], outputEnds[1], inputEnds[0], inputEnds[1] })
            if (pipeEnd >= 0)
                ::close (pipeEnd);
        return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    if (input)
        posix_spawn_file_actions_adddup2 (&actions, inputEnds[0], STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (output == Output::none)
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2 (&actions, outputEnds[1], STDOUT_FILENO);
    if (output == Output::standardOutputAndError)
        posix_spawn_file_actions_adddup2 (&actions, outputEnds[1], STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    // A group of its own, every signal at its default and none blocked, whatever the test's own are.
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup (&attributes, 0);
    sigset_t all, none;
    sigfillset (&all);
    sigemptyset (&none);
    posix_spawnattr_setsigdefault (&attributes, &all);
    posix_spawnattr_setsigmask (&attributes, &none);

    std::vector<std::string> words;
    for (const auto& word : command)
        words.push_back (word.toStdString());
    std::vector<char*> arguments;
    for (auto& word : words)
        arguments.push_back (word.data());
    arguments.push_back (nullptr);

    pid_t started = 0;
    const bool spawned = posix_spawnp (&started, arguments[0], &actions, &attributes, arguments.data(), environ) == 0;
    posix_spawn_file_actions_destroy (&actions);
    posix_spawnattr_destroy (&attributes);

    if (outputEnds[1] >= 0)
        ::close (outputEnds[1]);
    if (inputEnds[0] >= 0)
        ::close (inputEnds[0]);
    outputPipe = outputEnds[0];
    inputPipe = inputEnds[1];
    if (! spawned)
    {
        closeOutput();
        closeInput();
        return false;
    }
    leader = started;
    return true;
}

bool ProcessGroup::isRunning() const
{
    if (leader == 0 || status >= 0)
        return false;

    // Asked without reaping it: until `end`, the ended program keeps the group's id its own.
    siginfo_t info {};
    if (::waitid (P_PID, (id_t) leader, &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return false;
    if (info.si_pid == 0)
        return true;
    status = info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
    return false;
}

bool ProcessGroup::finish (int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (isRunning())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;
        readAvailable (outputPipe >= 0 ? 50 : 10);
        if (outputPipe < 0)
            juce::Thread::sleep (10);
    }
    // What it printed before it ended; a process it left behind may hold the pipe
    // open for long after, so this reads only what is there.
    read();
    return true;
}

void ProcessGroup::read()
{
    while (outputPipe >= 0)
    {
        const auto before = printed.size();
        readAvailable (0);
        if (printed.size() == before)
            break;
    }
}

void ProcessGroup::readAvailable (int waitMs)
{
    if (outputPipe < 0)
        return;
    pollfd ready { outputPipe, POLLIN, 0 };
    if (::poll (&ready, 1, waitMs) <= 0)
        return;
    char buffer[4096];
    const auto count = ::read (outputPipe, buffer, sizeof (buffer));
    if (count > 0)
        printed.append (buffer, (size_t) count);
    else if (count == 0 || errno != EINTR)
        closeOutput();
}

juce::String ProcessGroup::output() const
{
    return juce::String::fromUTF8 (printed.data(), (int) printed.size());
}

bool ProcessGroup::send (const juce::String& text)
{
    if (inputPipe < 0)
        return false;
    // A program that has ended fails the write; it must not end the test.
    std::signal (SIGPIPE, SIG_IGN);
    const auto bytes = text.toStdString();
    size_t written = 0;
    while (written < bytes.size())
    {
        const auto count = ::write (inputPipe, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += (size_t) count;
    }
    return true;
}

void ProcessGroup::closeInput()
{
    if (inputPipe >= 0)
        ::close (inputPipe);
    inputPipe = -1;
}

void ProcessGroup::closeOutput()
{
    if (outputPipe >= 0)
        ::close (outputPipe);
    outputPipe = -1;
}

int ProcessGroup::exitCode() const
{
    isRunning();
    return status;
}

juce::Array<pid_t> ProcessGroup::children() const
{
    juce::Array<pid_t> found;
    if (leader == 0)
        return found;
    // Each of its threads lists the children it started.
    for (const auto& task : juce::RangedDirectoryIterator (juce::File ("/proc/" + juce::String (leader) + "/task"), false, "*",
                                                           juce::File::findDirectories))
        for (const auto& child : juce::StringArray::fromTokens (task.getFile().getChildFile ("children").loadFileAsString(), " \n", ""))
            if (child.getIntValue() > 0)
                found.addIfNotAlreadyThere ((pid_t) child.getIntValue());
    return found;
}

void ProcessGroup::end (int graceMs)
{
    closeInput();
    if (leader == 0)
        return;

    if (groupIsAlive (leader))
    {
        ::kill (-leader, SIGTERM);
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + graceMs;
        while (isRunning() && juce::Time::getMillisecondCounterHiRes() < deadline)
            juce::Thread::sleep (10);
        // Whatever ignored the request, the program's own children among them.
        ::kill (-leader, SIGKILL);
    }
    int ended = 0;
    pid_t reaped = 0;
    do
        reaped = ::waitpid (leader, &ended, 0);
    while (reaped < 0 && errno == EINTR);
    if (reaped == leader && status < 0)
        status = WIFEXITED (ended) ? WEXITSTATUS (ended) : 128 + WTERMSIG (ended);
    // The rest of the group is reaped by its parents; a killed process is gone at once
    // unless the system is stuck reading a file for it.
    for (int wait = 0; wait < 1000 && groupIsAlive (leader); ++wait)
        juce::Thread::sleep (10);

    closeOutput();
    leader = 0;
}
}
