// One fuzzing source serves several targets: each executable is named for what
// it feeds ("fuzz_sound_wav", "fuzz_xml_state"), and reads its kind from that name.
#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>

namespace vesk::fuzz
{
// The part of the program's file name after `prefix`, checked against the kinds
// this source knows; a program named otherwise stops at once.
inline juce::String kindFromProgramName (char*** argv, const char* prefix, const juce::StringArray& kinds)
{
    const auto name = (argv != nullptr && *argv != nullptr && (*argv)[0] != nullptr)
                        ? juce::File::createFileWithoutCheckingPath ((*argv)[0]).getFileName()
                        : juce::String();
    const auto kind = name.fromFirstOccurrenceOf (prefix, false, false);

    if (! name.startsWith (prefix) || ! kinds.contains (kind))
    {
        std::fprintf (stderr, "%s: no fuzzing target of this name (want %s<%s>)\n",
                      name.toRawUTF8(), prefix, kinds.joinIntoString ("|").toRawUTF8());
        std::exit (2);
    }

    return kind;
}
}
