// One grain and the fixed pool of 192 that the streams start them from.
#pragma once

#include <array>
#include <cstddef>
#include <bit>
#include <cstdint>

namespace vesk::tolvane
{
struct Drop
{
    bool active = false;
    bool live = false;      // reads the live input ring instead of a thread
    int thread = 0;         // slot 0..4 (0 for a live drop)
    double position = 0.0;  // read position in source frames; may run past either end, reading wraps
    double increment = 1.0; // frames per output sample, negative when reversed
    int length = 1;         // output samples it sounds for
    int age = 0;            // output samples played so far
    float gainLeft = 0.0f;
    float gainRight = 0.0f;
    int shape = 0;          // envelope: SOFT, DROP, SWELL, GLASS
    int voice = 0;          // KEYS voice 0..7, or -1 for the free stream
    float pitch = 0.0f;     // semitones
    float start = 0.0f;     // where it started, 0..1 of its source
    float span = 0.0f;      // the stretch it covers, as a fraction of its source
    float pan = 0.5f;
    bool reversed = false;
    int offset = 0;         // sample of the current chunk at which it begins to sound
    double turnsBase = 0.0; // whole turns of its source, in frames, that its last read subtracted: a guess for the
                            // next read, taken only where the position minus it still lies inside the source
};

// The pool keeps a bit per slot beside the drops' own flags, so finding the first free
// slot and walking the sounding ones costs a few word operations instead of a scan.
class DropPool
{
public:
    static constexpr int capacity = 192;

    // Marks the first inactive drop in index order active and returns its index; -1 when all are active.
    int acquire() noexcept
    {
        for (int word = 0; word < numWords; ++word)
        {
            const auto freeBits = ~activeBits[(std::size_t) word];

            if (freeBits != 0)
            {
                const int index = word * 64 + std::countr_zero (freeBits);
                activeBits[(std::size_t) word] |= bit (index);
                drops[(std::size_t) index].active = true;
                ++active;
                return index;
            }
        }

        return -1;
    }

    void end (int index) noexcept
    {
        auto& drop = drops[(std::size_t) index];

        if (! drop.active)
            return;

        drop.active = false;
        activeBits[(std::size_t) (index / 64)] &= ~bit (index);
        --active;
    }

    void clear() noexcept
    {
        for (auto& drop : drops)
            drop.active = false;

        activeBits = {};
        active = 0;
    }

    int numActive() const noexcept { return active; }

    Drop& operator[] (int index) noexcept { return drops[(std::size_t) index]; }
    const Drop& operator[] (int index) const noexcept { return drops[(std::size_t) index]; }

    // Calls visit(index, drop) for every active drop in index order. The visitor may end the drop it is given.
    template <typename Visitor>
    void forEachActive (Visitor&& visit) noexcept
    {
        visitActive (*this, visit);
    }

    template <typename Visitor>
    void forEachActive (Visitor&& visit) const noexcept
    {
        visitActive (*this, visit);
    }

private:
    template <typename Pool, typename Visitor>
    static void visitActive (Pool& pool, Visitor& visit) noexcept
    {
        for (int word = 0; word < numWords; ++word)
        {
            auto bits = pool.activeBits[(std::size_t) word];

            while (bits != 0)
            {
                const int index = word * 64 + std::countr_zero (bits);
                bits &= bits - 1;
                visit (index, pool.drops[(std::size_t) index]);
            }
        }
    }

    static constexpr int numWords = capacity / 64;
    static std::uint64_t bit (int index) noexcept { return std::uint64_t { 1 } << (index % 64); }

    std::array<Drop, capacity> drops {};
    std::array<std::uint64_t, numWords> activeBits {};
    int active = 0;
};
}
