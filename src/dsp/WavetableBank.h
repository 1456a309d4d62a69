#pragma once

// The eight built-in wavetables that WAVE 3, WAVE 4 and the winds' TABLE oscillator scan: a
// process-wide table, built once on first use (normally from an engine's prepare, on the message
// thread), read-only afterwards from any thread, and released at exit.

#include <cstddef>
#include <vector>

namespace vyra
{

/** Eight tables x eight frames x eleven band-limited levels of 2049 floats (one cycle of 2048 plus
    a copy of the first entry, so interpolating between k and k + 1 never wraps).
    Level L holds harmonics 1 .. min (1024 >> L, 1023); no table has a DC part. */
struct WavetableBank
{
    static constexpr int numTables = 8; // HARMONIC, HOLLOW, THROAT, NARROW, UNDERTONE, ASH, RESO, STEPS
    static constexpr int numFrames = 8;
    static constexpr int numLevels = 11;
    static constexpr int cycleLength = 2048;
    static constexpr int levelLength = cycleLength + 1;
    static constexpr std::size_t totalFloats = (std::size_t) numTables * numFrames * numLevels * levelLength;

    enum Table : int
    {
        harmonic = 0,
        hollow,
        throat,
        narrow,
        undertone,
        ash,
        reso,
        steps
    };

    /** Position of entry k of table t, frame f, level L in data. */
    static constexpr std::size_t offset (int table, int frame, int level, int entry = 0) noexcept
    {
        return (((std::size_t) table * numFrames + (std::size_t) frame) * numLevels + (std::size_t) level) * levelLength
               + (std::size_t) entry;
    }

    /** The highest harmonic that level L holds: 1023, 512, 256, ..., 2, 1. */
    static constexpr int highestHarmonic (int level) noexcept
    {
        const int h = 1024 >> level;
        return h > 1023 ? 1023 : h;
    }

    /** The 2049 floats of one level of one frame. */
    const float* level (int table, int frame, int levelIndex) const noexcept { return data.data() + offset (table, frame, levelIndex); }

    std::vector<float> data; // totalFloats once built
};

/** Fills a bank from the tables' spectral recipes (about 700 inverse FFTs; tens of milliseconds).
    Deterministic: two builds give bit-identical contents. Allocates; never call it on the audio thread. */
void buildWavetableBank (WavetableBank& bank);

/** The process-wide bank, built by whichever thread asks first (others wait), released at exit.
    Call it once from preparation so that the audio thread only ever reads a finished bank. */
const WavetableBank& wavetableBank();

} // namespace vyra
