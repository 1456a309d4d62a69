// The one-voice sample arithmetic of THE TALVEN: polyBLEP shapes, wavetable reads, the
// envelope step, the noise and the two filter forms. The voice kernel mirrors these
// operation for operation, so both give the same samples. Pure inline functions on plain
// data, audio thread; like the vector types they live in a namespace named after the
// instruction set of the including file (see dsp/InstructionSet.h).
#pragma once

#include "dsp/PolyBlep.h"
#include "dsp/Shapers.h"
#include "dsp/SimdLanes.h"
#include "engine/VoiceChunk.h"
#include "engine/VoiceEnvelope.h"

#include <cfloat>
#include <cstdint>

namespace vyra::voicedsp
{
inline namespace VYRA_SIMD_ISA
{

inline float smaller (float a, float b) noexcept { return b < a ? b : a; }

inline double magnitude (double x) noexcept { return x < 0.0 ? -x : x; }

inline float magnitude (float x) noexcept { return x < 0.0f ? -x : x; }

inline int clampIndex (int k, int lo, int hi) noexcept { return k < lo ? lo : (k > hi ? hi : k); }

using dsp::inverseIncrement;
using dsp::saturate;

/** Saw (w 0) to triangle (1) to pulse of width pw (2) to a saw-pulse blend (3). invDt is 1 / dt,
    worked out once per chunk. */
inline float polyBlepShape (double t, double dt, double invDt, float w, float pw) noexcept
{
    const dsp::TimesInverse perIncrement { invDt };

    if (w <= 0.001f)
        return static_cast<float> (dsp::sawWave (t, dt, perIncrement));

    if (w < 1.0f)
    {
        const auto s = dsp::sawWave (t, dt, perIncrement);
        return static_cast<float> (s + (dsp::triangleWave (t) - s) * static_cast<double> (w));
    }

    const auto pulse = dsp::pulseWave (t, dt, static_cast<double> (pw), perIncrement);

    if (w < 2.0f)
    {
        const auto tr = dsp::triangleWave (t);
        return static_cast<float> (tr + (pulse - tr) * static_cast<double> (w - 1.0f));
    }

    return static_cast<float> (pulse + (0.62 * (dsp::sawWave (t, dt, perIncrement) + pulse) - pulse) * static_cast<double> (smaller (w - 2.0f, 1.0f)));
}

/** Linear read of two neighbouring frames at a phase, then between the frames. */
inline float readTable (const float* frameA, const float* frameB, float frameFraction, double phase) noexcept
{
    const auto r = phase * 2048.0;
    const auto k = clampIndex (static_cast<int> (r), 0, 2047);
    const auto frac = static_cast<float> (r - k);
    const auto a = frameA[k] + (frameA[k + 1] - frameA[k]) * frac;
    const auto b = frameB[k] + (frameB[k + 1] - frameB[k]) * frac;
    return a + (b - a) * frameFraction;
}

/** One envelope step, worked out in double precision from the float level. */
inline void advanceEnvelope (EnvelopeState& e, double attack, double decay, double release, float sustain) noexcept
{
    const auto level = static_cast<double> (e.level);

    switch (e.stage)
    {
        case envAttack:
            e.level = static_cast<float> (level + (1.6 - level) * attack);

            if (e.level >= 1.0f)
            {
                e.level = 1.0f;
                e.stage = envDecay;
            }
            break;

        case envDecay:
            e.level = static_cast<float> (level + (static_cast<double> (sustain) - level) * decay);

            if (magnitude (e.level - sustain) < 0.0001f)
                e.stage = envSustain;
            break;

        case envSustain:
            e.level = static_cast<float> (level + (static_cast<double> (sustain) - level) * decay);
            break;

        case envRelease:
            e.level = static_cast<float> (level + (0.0 - level) * release);

            if (e.level < 0.00001f)
            {
                e.level = 0.0f;
                e.stage = envIdle;
            }
            break;

        default:
            e.level = 0.0f;
            break;
    }
}

/** One sample of a filter path: the 2-pole state-variable low-pass with a saturating
    integrator, or the saturating 4-pole ladder. s holds the path's ten states. */
inline float runFilter (float z, float* s, const VoiceChunk& c, int path) noexcept
{
    const auto g = c.g[path];

    if (! c.fourPole)
    {
        const auto t = saturate (z);
        const auto bp = (s[8] + g * (t - s[9])) / (1.0f + g * (g + c.damping));
        const auto lp = s[9] + g * bp;
        s[8] = 1.6f * saturate ((2.0f * bp - s[8]) / 1.6f);
        s[9] = 2.0f * lp - s[9];
        return lp;
    }

    const auto u = z - c.ladderFeedback * (s[3] - 0.32f * z);
    const auto t = saturate (u);
    s[0] += g * (t - s[4]);
    s[4] = saturate (s[0]);
    s[1] += g * (s[4] - s[5]);
    s[5] = saturate (s[1]);
    s[2] += g * (s[5] - s[6]);
    s[6] = saturate (s[2]);
    s[3] += g * (s[6] - s[7]);
    s[7] = saturate (s[3]);
    return s[3];
}

/** The voice generator's next float, as juce::Random::nextFloat gives it, on a seed held
    in a plain integer so that the sample loops need no call per draw. */
inline float nextRandomFloat (std::int64_t& seed) noexcept
{
    seed = static_cast<std::int64_t> ((static_cast<std::uint64_t> (seed) * 0x5deece66dull + 11ull) & 0xffffffffffffull);
    const auto bits = static_cast<std::uint32_t> (static_cast<int> (seed >> 16));
    const auto result = static_cast<float> (bits) * (1.0f / 4294967296.0f); // exact: a power of two
    return result == 1.0f ? 1.0f - FLT_EPSILON : result;
}

/** One NOISE sample: the voice's coloured noise at the given level. */
inline float nextNoise (std::int64_t& seed, float& state, float amount) noexcept
{
    const auto u = nextRandomFloat (seed);
    state += ((2.0f * u - 1.0f) - state) * 0.35f;
    return state * amount * 1.4f;
}

} // namespace VYRA_SIMD_ISA
} // namespace vyra::voicedsp
