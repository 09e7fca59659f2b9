// Reading bytes as UTF-8 the strict way: no overlong forms, no surrogates,
// nothing above U+10FFFF. The framework's own UTF-8 reader takes any byte as the
// start of some character and reads on, so what it makes of other bytes depends
// on which of its functions reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vesk::tolvane
{
struct Utf8Character
{
    std::uint32_t code = 0;
    std::size_t length = 0; // bytes, 1 to 4
};

// The character the `size` bytes start with, or nothing when they do not start
// with one: a byte that cannot begin a character, a sequence cut short or
// broken, an overlong form, a surrogate or a code above U+10FFFF.
std::optional<Utf8Character> readStrictUtf8 (const unsigned char* bytes, std::size_t size);

// Every byte is part of a character readStrictUtf8 takes.
bool isStrictUtf8 (const unsigned char* bytes, std::size_t size);
}
