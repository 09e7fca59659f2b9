// A program a test starts, in a process group of its own, so that whatever the
// program starts in turn stays in that group: the test asks about it by its pid,
// ends it with everything in its group, and waits until they have gone. Nothing
// is ever looked for or signalled by its name, so a program of the same name that
// someone else runs (or another test run on the machine) is never touched.
#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <sys/types.h>

namespace vesk::test
{
class ProcessGroup
{
public:
    // What becomes of its standard output and error: both go to /dev/null, or the
    // output (or both) is read by the test. Its input is /dev/null unless `input`
    // asks for a pipe the test writes into.
    enum class Output { none, standardOutput, standardOutputAndError };

    ProcessGroup() = default;
    ~ProcessGroup();

    ProcessGroup (const ProcessGroup&) = delete;
    ProcessGroup& operator= (const ProcessGroup&) = delete;

    // Starts the command (its first word found on PATH); false when it could not be
    // started. A group that is running is ended first.
    bool start (const juce::StringArray& command, Output output = Output::none, bool input = false);

    // True while the program (the group's first process) runs.
    bool isRunning() const;

    // Waits for the program to end, reading what it prints meanwhile, for at most
    // that long; true when it ended.
    bool finish (int timeoutMs);

    // Reads what it has printed by now, while it runs on.
    void read();

    // What it has printed so far, as `finish` and `read` read it.
    juce::String output() const;

    // Writes to its input (when asked for at the start); true when all was written.
    bool send (const juce::String& text);

    // Closes its input, which tells it that no more comes.
    void closeInput();

    // How it ended: the code it exited with, or 128 and the number of the signal
    // that ended it, as a shell tells it; -1 while it runs.
    int exitCode() const;

    // The program's pid (its group's id as well), 0 before it started.
    pid_t pid() const { return leader; }

    // The processes the program has started itself, by their pids.
    juce::Array<pid_t> children() const;

    // The program's name, for messages.
    juce::String name() const { return program; }

    // Asks every process in the group to end (SIGTERM), gives the program up to
    // `graceMs` to do so, kills whatever is left of the group (SIGKILL) and waits
    // until the group has gone. The program is reaped only here, so the group's
    // id can belong to no one else while it is signalled.
    void end (int graceMs = 5000);

private:
    void readAvailable (int waitMs);
    void closeOutput();

    pid_t leader = 0;
    juce::String program;
    int outputPipe = -1;
    int inputPipe = -1;
    std::string printed;
    mutable int status = -1;
};
}
