#pragma once

// Counts the heap allocations the calling thread makes while a ScopedAllocationCount lives, so a
// test can show that the audio path allocates nothing. The rack test program replaces the global
// operator new for this (AllocationCounter.cpp); other threads are never counted.

namespace vyra::tessarin::testing
{

class ScopedAllocationCount
{
public:
    ScopedAllocationCount() noexcept;
    ~ScopedAllocationCount();

    /** Allocations made on this thread since construction. */
    long count() const noexcept;

private:
    long start = 0;
    bool wasCounting = false;
};

} // namespace vyra::tessarin::testing
