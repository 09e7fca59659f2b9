// Sets XDG_CONFIG_HOME (or unsets it, for no value) and puts it back afterwards.
#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>

namespace vesk::test
{
class ScopedConfigHome
{
public:
    explicit ScopedConfigHome (std::optional<juce::String> value)
    {
        // Copied before the variable changes, as getenv's pointer may not survive setenv. An empty
        // value is kept as a value, apart from an unset one.
        if (const char* old = std::getenv ("XDG_CONFIG_HOME"))
            previous = juce::String (old);

        if (value.has_value())
            setenv ("XDG_CONFIG_HOME", value->toRawUTF8(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");
    }

    // Nested scopes have to end in reverse order, each giving back what it found.
    ~ScopedConfigHome()
    {
        if (previous.has_value())
            setenv ("XDG_CONFIG_HOME", previous->toRawUTF8(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");
    }

    // A copy would put the old value back a second time, perhaps over a newer one.
    ScopedConfigHome (const ScopedConfigHome&) = delete;
    ScopedConfigHome& operator= (const ScopedConfigHome&) = delete;

private:
    std::optional<juce::String> previous;
};
}
