// Replaces the C allocator and the global operator new/delete for this test program only.
// Everything forwards to glibc's own allocator; an allocation made on a thread that is armed
// is counted first. Freeing is not counted: the audio thread must not allocate, and freeing
// what it did not allocate is the same fault seen later.
//
// Under AddressSanitizer or ThreadSanitizer the sanitizer's own allocator must stay (it is how
// the sanitizer sees the heap), so there the counter listens to the sanitizer's allocation hook
// instead of replacing anything.
#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define VYRA_COUNT_THROUGH_SANITIZER 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define VYRA_COUNT_THROUGH_SANITIZER 1
 #endif
#endif

#if VYRA_COUNT_THROUGH_SANITIZER
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                          void (*) (const volatile void*));
#else
extern "C" {
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);
}
#endif

namespace
{
std::atomic<std::size_t> counted { 0 };
thread_local bool armed = false;

// A place for a debugger's breakpoint when an allocation is counted.
[[gnu::noinline]] void countedAllocation() noexcept
{
    counted.fetch_add (1, std::memory_order_relaxed);
}

inline void note() noexcept
{
    if (armed)
        countedAllocation();
}
} // namespace

namespace alloccount
{
std::size_t allocations() noexcept { return counted.load(); }
ScopedArm::ScopedArm() noexcept : wasArmed (armed) { armed = true; }
ScopedArm::~ScopedArm() { armed = wasArmed; }
} // namespace alloccount

#if VYRA_COUNT_THROUGH_SANITIZER

namespace
{
void onAllocation (const volatile void*, std::size_t) { note(); }
void onFree (const volatile void*) {}

// Installed while the program starts, before any test arms a thread.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onAllocation, onFree);
} // namespace

#else

extern "C" {
void* malloc (std::size_t size)
{
    note();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    note();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    note();
    return __libc_realloc (p, size);
}

void free (void* p)
{
    __libc_free (p);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    note();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    note();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    note();
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    *result = __libc_memalign (alignment, size);
    return *result != nullptr || size == 0 ? 0 : ENOMEM;
}
}

namespace
{
void* allocateOrThrow (std::size_t size)
{
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    void* p = nullptr;
    if (posix_memalign (&p, ((std::size_t) alignment > sizeof (void*) ? (std::size_t) alignment : sizeof (void*)), size == 0 ? 1 : size) == 0)
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAlignedOrThrow (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAlignedOrThrow (size, a); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

#endif
