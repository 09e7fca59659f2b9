// Names holding each kind of character a document may be handed: what a user
// types or pastes, and what a file system's names hold. Each comes with what a
// document gives back of it and what a typed name keeps of it.
#pragma once

#include "tests/support/RawNames.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace vesk::test
{
struct NameClass
{
    const char* kind;
    juce::String name;    // as the framework's strings hold it
    juce::String carried; // what a document written with it gives back
    juce::String typed;   // what is kept of it as a typed name
};

inline std::vector<NameClass> nameClasses()
{
    // How the framework writes a UTF-16 half it was given alone.
    const auto loneSurrogate = juce::String::charToString ((juce::juce_wchar) 0xd800) + "Rain";

    return {
        { "a tab", bytes ("Rain\tDrop"), bytes ("Rain\tDrop"), bytes ("Rain\tDrop") },
        { "line breaks", bytes ("Rain\r\nDrop"), bytes ("Rain\r\nDrop"), bytes ("RainDrop") },
        { "a bell", bytes ("Rain\aDrop"), bytes ("RainDrop"), bytes ("RainDrop") },
        { "a terminal's colour code", bytes ("\x1b[0mRain\x01\x1f"), bytes ("[0mRain"), bytes ("[0mRain") },
        { "DEL", bytes ("Rain\x7f"), bytes ("Rain\x7f"), bytes ("Rain") },
        { "C1 controls", bytes ("Rain\xc2\x85\xc2\x9b"), bytes ("Rain\xc2\x85\xc2\x9b"), bytes ("Rain") },
        { "a lone surrogate", loneSurrogate, bytes ("\xef\xbf\xbdRain"), bytes ("\xef\xbf\xbdRain") },
        { "U+FFFE and U+FFFF", bytes ("Rain\xef\xbf\xbe\xef\xbf\xbf"), bytes ("Rain"), bytes ("Rain") },
        { "Latin-1 bytes", bytes ("caf\xe9 M\xfcller"), bytes ("caf\xef\xbf\xbd M\xef\xbf\xbdller"),
          bytes ("caf\xef\xbf\xbd M\xef\xbf\xbdller") },
        { "bytes no UTF-8 starts with", bytes ("\xff\xfe.wav"), bytes ("\xef\xbf\xbd\xef\xbf\xbd.wav"),
          bytes ("\xef\xbf\xbd\xef\xbf\xbd.wav") },
        { "an overlong slash", bytes ("a\xc0\xaf" "b"), bytes ("a\xef\xbf\xbd\xef\xbf\xbd" "b"),
          bytes ("a\xef\xbf\xbd\xef\xbf\xbd" "b") },
        { "letters of every script", bytes ("R\xc3\x8d\xc3\x93 \xe2\x9c\x93 \xf0\x9f\x8c\x8a \"&<>"),
          bytes ("R\xc3\x8d\xc3\x93 \xe2\x9c\x93 \xf0\x9f\x8c\x8a \"&<>"),
          bytes ("R\xc3\x8d\xc3\x93 \xe2\x9c\x93 \xf0\x9f\x8c\x8a \"&<>") },
    };
}
}
