// Replaces the global allocation functions of the test binary to count allocations made
// on a thread while counting is switched on for it.
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

// Counts heap requests per thread. The replaced operators and C functions bump a thread-local
// counter while counting is on, then take memory from glibc; ScopedAllocationCount switches
// counting on and reports the counter's growth. The replacements call these __libc_ entry points
// because calling malloc from inside malloc would recurse without end.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
}

namespace
{
thread_local bool counting = false;
thread_local std::size_t allocations = 0;

void* allocate (std::size_t size)
{
    if (counting)
        ++allocations;
    // Operator new must not return null, but malloc (0) may, so zero bytes are requested as one.
    // Bypassing the malloc below also keeps one new from counting twice.
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t align)
{
    if (counting)
        ++allocations;
    const auto a = (std::size_t) align;
    // The size is rounded up to a multiple of the alignment: 100 bytes aligned to 64 become 163 /
    // 64 * 64 = 128.
    if (void* p = std::aligned_alloc (a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The function is noexcept, so a bad_alloc leaving it would end the program; it becomes null
    // instead.
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

// C allocations through glibc's own entry points, so malloc from any code is counted too.
extern "C"
{
    void* malloc (std::size_t size)
    {
        if (counting)
            ++allocations;
        return __libc_malloc (size);
    }

    void* calloc (std::size_t n, std::size_t size)
    {
        if (counting)
            ++allocations;
        return __libc_calloc (n, size);
    }

    // Each call counts as one, even if the block shrinks or stays in place.
    void* realloc (void* p, std::size_t size)
    {
        if (counting)
            ++allocations;
        return __libc_realloc (p, size);
    }
}

namespace kelutest
{

// The counter is not reset, so start marks the baseline: 7 at the start and 10 later gives 3.
ScopedAllocationCount::ScopedAllocationCount() : start (allocations) { counting = true; }
// Switches counting off outright for this thread, so use one scope at a time.
ScopedAllocationCount::~ScopedAllocationCount() { counting = false; }
std::size_t ScopedAllocationCount::count() const { return allocations - start; }

} // namespace kelutest
