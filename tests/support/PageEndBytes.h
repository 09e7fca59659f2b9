// A copy of some bytes placed at the very end of readable memory: the page after
// them can be neither read nor written, so a reader that runs past them faults in
// any build, not only under a sanitizer.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace vesk::test
{
class PageEndBytes
{
public:
    PageEndBytes (const void* bytes, std::size_t sizeIn)
        : size (sizeIn),
          page ((std::size_t) ::sysconf (_SC_PAGESIZE)),
          readable ((sizeIn + page - 1) / page * page + page)
    {
        mapped = ::mmap (nullptr, readable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

        if (mapped == MAP_FAILED || ::mprotect (static_cast<char*> (mapped) + readable, page, PROT_NONE) != 0)
            std::abort();

        start = static_cast<char*> (mapped) + readable - size;

        if (size > 0)
            std::memcpy (start, bytes, size);
    }

    ~PageEndBytes() { ::munmap (mapped, readable + page); }

    PageEndBytes (const PageEndBytes&) = delete;
    PageEndBytes& operator= (const PageEndBytes&) = delete;

    const char* data() const { return start; }

    const std::size_t size;

private:
    const std::size_t page;
    const std::size_t readable;
    void* mapped = nullptr;
    char* start = nullptr;
};
}
