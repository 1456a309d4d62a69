#pragma once

// How the audio thread publishes values it changes every block (what an editor shows) without
// ever waiting and without a lock: the values are atomics, and a sequence counter around each
// write lets a reader tell a whole set from one torn by a write in progress, and read again.
// The writer's stores are plain stores on the usual processors (no read-modify-write), so
// publishing costs the audio thread no more than writing the values.
//
// One writer (the audio thread) and any number of readers (the message thread). Write every
// value between beginWrite and endWrite, with relaxed stores; read them inside read's function,
// with relaxed loads.

#include <atomic>
#include <cstdint>
#include <thread>

namespace vyra
{

class SequenceCounter
{
public:
    /** Writer: the values are about to change. */
    void beginWrite() noexcept
    {
        count.store (count.load (std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);
    }

    /** Writer: the values are a whole set again. */
    void endWrite() noexcept
    {
        count.store (count.load (std::memory_order_relaxed) + 1, std::memory_order_release);
    }

    /** Reader: runs read() until one run saw no write begin or end, so what it copied is one
        whole set. A writer is never waited for; while one is inside a write (a few stores) the
        reader tries again. */
    template <typename Read>
    void read (Read&& read) const
    {
        for (int attempt = 0;; ++attempt)
        {
            const auto before = count.load (std::memory_order_acquire);

            if ((before & 1u) == 0)
            {
                read();
                std::atomic_thread_fence (std::memory_order_acquire);

                if (count.load (std::memory_order_relaxed) == before)
                    return;
            }

            if (attempt > 64)
                std::this_thread::yield(); // the writer was interrupted inside a write
        }
    }

private:
    std::atomic<std::uint32_t> count { 0 }; // odd while a write is in progress
};

} // namespace vyra
