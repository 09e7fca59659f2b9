// A private JACK server on the dummy backend for one test, with helpers to run
// the JACK example clients against it. Every process it starts is its own, ended
// by its process group when the session ends.
#pragma once

#include "tests/e2e/ProcessGroup.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

namespace vesk::test
{
class JackSession
{
public:
    JackSession();
    ~JackSession();

    JackSession (const JackSession&) = delete;
    JackSession& operator= (const JackSession&) = delete;

    // Whether the server came up and still runs; if not, why not.
    ::testing::AssertionResult isRunning() const;

    // The server's name, which every client started from here (and the app) uses.
    const juce::String& name() const { return serverName; }

    // Lists the server's ports (jack_lsp).
    juce::StringArray ports() const;

    // Waits until a port whose name starts with the prefix exists.
    ::testing::AssertionResult waitForPort (const juce::String& prefix, int timeoutMs) const;

    // Runs a JACK client command line to completion, for at most that long: whether
    // it ended by itself with exit code 0.
    ::testing::AssertionResult run (const juce::StringArray& command, int timeoutMs) const;

    // Starts a long-running JACK client; it is ended when the session ends.
    ProcessGroup& start (const juce::StringArray& command);

private:
    juce::String serverName;
    juce::String failure;
    int nameLock = -1;
    ProcessGroup server;
    juce::OwnedArray<ProcessGroup> clients;
};
}
