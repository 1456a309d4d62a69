#pragma once
// What a view's painting reads from outside itself (parameters as shown, the engine's snapshot,
// the processor's published values), gathered once a tick so the editor's timer repaints the
// view only when one of them has changed. A fixed record: gathering allocates nothing.
// Message thread.

#include <array>
#include <cstddef>
#include <cstring>

namespace vyra::corvessa::ui
{

template <size_t capacity>
class ShownInputs
{
public:
    /** Starts a new gathering. */
    void begin() noexcept { count = 0; }

    /** Adds one value to the gathering (values past the capacity are ignored). */
    void add (float value) noexcept
    {
        if (count < capacity)
            next[count++] = value;
    }

    /** True on the first gathering and whenever this one differs from the one before, bit for
        bit (so a NaN that stays counts as unchanged); keeps this one for the next compare. */
    bool changed() noexcept
    {
        const bool differs = ! seen || count != lastCount || std::memcmp (next.data(), last.data(), count * sizeof (float)) != 0;
        last = next;
        lastCount = count;
        seen = true;
        return differs;
    }

    /** Forgets the last gathering, so the next compare reports a change. */
    void forget() noexcept { seen = false; }

private:
    std::array<float, capacity> next {}, last {};
    size_t count = 0, lastCount = 0;
    bool seen = false;
};

} // namespace vyra::corvessa::ui
