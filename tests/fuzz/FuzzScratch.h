// A private folder for one fuzzing process: HOME and the XDG folders point into
// it, so nothing a target does reaches a real user's files, and each input is
// written to a file there before the program's reader opens it.
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <fcntl.h>
#include <unistd.h>

namespace vesk::fuzz
{
inline juce::File scratchFolder()
{
    static const juce::File folder = []
    {
        std::string pattern = (juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName() + "/vesk-fuzz-XXXXXX").toStdString();

        if (mkdtemp (pattern.data()) == nullptr)
            std::abort();

        const juce::File made (pattern);
        ::setenv ("HOME", pattern.c_str(), 1);
        ::setenv ("XDG_CONFIG_HOME", made.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_DATA_HOME", made.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_MUSIC_DIR", made.getChildFile ("Music").getFullPathName().toRawUTF8(), 1);
        return made;
    }();

    return folder;
}

// Replaces `file` with the input's bytes: plain writes, no sync to the disk (the
// framework's file streams sync on close, which would make fuzzing wait on the disk).
inline void writeInput (const juce::File& file, const std::uint8_t* data, size_t size)
{
    if (! file.getParentDirectory().createDirectory())
        std::abort();

    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

    if (fd < 0)
        std::abort();

    for (size_t written = 0; written < size;)
    {
        const auto n = ::write (fd, data + written, size - written);

        if (n <= 0)
            std::abort();

        written += (size_t) n;
    }

    ::close (fd);
}
}
