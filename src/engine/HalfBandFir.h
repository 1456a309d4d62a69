#pragma once

// 2:1 half-band decimator that brings THE TALVEN's oversampled voice sum back to the host rate.
// decimate runs on the audio thread; the shared 31 taps are built when the first decimator is
// constructed (with its engine, off the audio thread), never inside the audio callback.

#include <array>

namespace vyra
{

/** The 31 Blackman-windowed sinc taps shared by every decimator, normalised to sum to 1.
    Built on first use behind a thread-safe function-local static. */
const std::array<float, 31>& halfBandTaps();

/** One channel of the decimator: the last 31 input samples, each stored twice so that any 31
    consecutive samples can be read without wrapping. Plain record; copyable. */
struct HalfBandFir
{
    static constexpr int numTaps = 31;

    HalfBandFir() noexcept;

    /** Takes two consecutive oversampled samples (x0 earlier, x1 later) and returns one output sample. */
    float decimate (float x0, float x1) noexcept;

    /** decimate for each of `pairs` consecutive pairs of `in`, output n into out[n]: the same sums in
        the same order, several outputs at once, leaving the ring as the calls would. */
    void decimateBlock (const float* in, int pairs, float* out) noexcept;

    /** Clears the ring and its position. */
    void reset() noexcept;

    std::array<float, 2 * numTaps> ring {};
    int position = 0;

private:
    const float* taps; // the shared halfBandTaps(), looked up once at construction
};

} // namespace vyra
