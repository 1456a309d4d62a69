/*
 * Replaces global new and delete with malloc and free, tallying per thread while that thread's
 * flag is set; each scope reads the tally against its own start and restores the flag it found, so
 * scopes can nest.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool countingAllocations = false;
thread_local long allocationsOnThisThread = 0;
} // namespace

// Replaced for the whole rack test program: forwards to malloc and counts while asked to.
void* operator new (std::size_t size)
{
    if (countingAllocations)
        ++allocationsOnThisThread;

    // malloc (0) may return null, which would look like a failed allocation, so a size of 0 asks
    // for one byte.
    if (void* p = std::malloc (size > 0 ? size : 1))
        return p;

    throw std::bad_alloc();
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }

namespace vyra::tessarin::testing
{

ScopedAllocationCount::ScopedAllocationCount() noexcept
    : start (allocationsOnThisThread), wasCounting (countingAllocations)
{
    countingAllocations = true;
}

ScopedAllocationCount::~ScopedAllocationCount()
{
    countingAllocations = wasCounting;
}

long ScopedAllocationCount::count() const noexcept
{
    return allocationsOnThisThread - start;
}

} // namespace vyra::tessarin::testing
