// Exact fingerprints of rendered audio, and the fixed inputs and chunk lengths they are taken over, shared by
// the tests that pin a stage's output bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vesk::test
{
// FNV-1a over the bits of count floats, going on from hash.
inline std::uint64_t fnv1a (const float* data, std::size_t count, std::uint64_t hash = 0xcbf29ce484222325ull)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, data + i, sizeof (bits));
        for (int byte = 0; byte < 4; ++byte)
        {
            hash ^= (bits >> (8 * byte)) & 0xffu;
            hash *= 0x100000001b3ull;
        }
    }
    return hash;
}

// Both channels, left then right.
inline std::uint64_t fingerprint (const std::vector<float>& left, const std::vector<float>& right)
{
    return fnv1a (right.data(), right.size(), fnv1a (left.data(), left.size()));
}

// A fixed noise that owes nothing to the library's distributions.
inline std::vector<float> fixedNoise (std::size_t length, std::uint32_t seed, float amplitude)
{
    std::vector<float> out (length);
    for (auto& x : out)
    {
        seed = seed * 1664525u + 1013904223u;
        x = amplitude * ((float) (seed >> 8) / 8388608.0f - 1.0f);
    }
    return out;
}

// Chunk lengths of every kind, taken in turn.
inline constexpr int unevenChunks[] { 1, 37, 64, 200, 256, 7, 64, 130 };
}
