// Files and folders named in bytes that are no UTF-8, as archives from other
// systems unpack them (Latin-1 names): made with the system's own calls, since
// the framework's would read the bytes as other characters on the way.
#pragma once

#include <juce_core/juce_core.h>

#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vesk::test
{
// Exactly these bytes, whether they are UTF-8 or not.
inline juce::String bytes (const char* text)
{
    return juce::String::fromUTF8 (text, (int) std::strlen (text));
}

// The path of a name of exactly these bytes inside `folder`.
inline juce::String rawChild (const juce::String& folder, const char* name)
{
    std::string path (folder.toRawUTF8());
    path += '/';
    path += name;
    return juce::String::fromUTF8 (path.data(), (int) path.size());
}

inline bool makeRawFolder (const juce::String& path)
{
    return ::mkdir (path.toRawUTF8(), 0700) == 0;
}

// A copy of `source` at exactly that path.
inline bool copyToRaw (const juce::File& source, const juce::String& path)
{
    juce::MemoryBlock content;

    if (! source.loadFileAsData (content))
        return false;

    const int fd = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

    if (fd < 0)
        return false;

    const bool whole = ::write (fd, content.getData(), content.getSize()) == (ssize_t) content.getSize();
    return ::close (fd) == 0 && whole;
}
}
