// A private JACK server on the dummy backend for one test, with helpers to run
// the JACK example clients against it.
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace vesk::test
{
class JackSession
{
public:
    JackSession();
    ~JackSession();

    JackSession (const JackSession&) = delete;
    JackSession& operator= (const JackSession&) = delete;

    bool isRunning() const;

    // Lists the server's ports (jack_lsp).
    juce::StringArray ports() const;

    // Waits until a port whose name starts with the prefix exists.
    bool waitForPort (const juce::String& prefix, int timeoutMs) const;

    // Runs a JACK client command line to completion; returns its exit code.
    int run (const juce::StringArray& command, int timeoutMs) const;

    // Starts a long-running JACK client; it is ended when the session ends.
    juce::ChildProcess& start (const juce::StringArray& command);

private:
    juce::String name;
    juce::ChildProcess server;
    juce::OwnedArray<juce::ChildProcess> clients;
};

// Sends a signal to every process whose command line contains the text.
void signalProcesses (const juce::String& commandLinePart, int signal);

// True while a process whose command line contains the text is alive.
bool processIsRunning (const juce::String& commandLinePart);
}
