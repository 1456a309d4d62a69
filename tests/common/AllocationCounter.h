#pragma once
// Counts heap allocations made on the calling thread while a scope is armed, so a test can
// show that an audio path allocates nothing. The counting replacements of malloc, calloc,
// realloc, the aligned allocators and the global operator new live in AllocationCounter.cpp;
// the test programs that count (see tests/CMakeLists.txt) link them in place of the library's.

#include <cstddef>

namespace alloccount
{
/** Allocations counted since the program started (on armed threads only). */
std::size_t allocations() noexcept;

/** While alive, every allocation made on this thread is counted. Scopes may nest. */
class ScopedArm
{
public:
    ScopedArm() noexcept;
    ~ScopedArm();
    ScopedArm (const ScopedArm&) = delete;
    ScopedArm& operator= (const ScopedArm&) = delete;

private:
    bool wasArmed;
};

/** Arms this thread and tells how many allocations were counted since it began. */
class ScopedCount
{
public:
    ScopedCount() noexcept : start (allocations()) {}

    std::size_t count() const noexcept { return allocations() - start; }

private:
    std::size_t start;
    ScopedArm arm;
};
} // namespace alloccount
