// Counts heap allocations made on the calling thread while a scope is armed, so
// tests can prove the audio path allocates nothing.
#pragma once

#include <cstddef>

namespace vesk::test
{
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    // Allocations seen on this thread since construction.
    std::size_t count() const;

private:
    std::size_t startCount;
};
}
