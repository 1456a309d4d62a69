#pragma once
// How long a test's repeated series runs (seeds, programs, corpus cases). Under ThreadSanitizer
// every step runs many times slower, and a series whose steps all run on the test's one thread
// gives the sanitizer nothing more to find in its later steps than in its first: there such a
// series runs a shorter length of its own. Every other build runs the whole series.

namespace seriestest
{
#if defined(__SANITIZE_THREAD__)
inline constexpr bool underThreadSanitizer = true;
#else
inline constexpr bool underThreadSanitizer = false;
#endif

/** The whole length, or the shorter one under ThreadSanitizer. */
constexpr int seriesLength (int whole, int underSanitizer) noexcept
{
    return underThreadSanitizer ? underSanitizer : whole;
}
} // namespace seriestest
