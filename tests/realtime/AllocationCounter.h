#pragma once
// Counts heap allocations made on the calling thread while a scope is armed. The counting
// replacements of malloc, calloc, realloc, the aligned allocators and the global operator new
// live in AllocationCounter.cpp; this program links them in place of the library's.

#include <cstddef>

namespace alloccount
{
/** Allocations counted since the program started (on armed threads only). */
std::size_t allocations() noexcept;

/** While alive, every allocation made on this thread is counted. */
class ScopedArm
{
public:
    ScopedArm() noexcept;
    ~ScopedArm();
    ScopedArm (const ScopedArm&) = delete;
    ScopedArm& operator= (const ScopedArm&) = delete;
};
} // namespace alloccount
