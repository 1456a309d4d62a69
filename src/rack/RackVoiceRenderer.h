#pragma once

// The rack voice renderer: gives one wind voice its sound for one step of up to 16 samples by
// running its wind's program once per sample, in play order, and adding the first OUT step's
// signal, scaled and panned, into the winds' bus. Audio thread only; no allocation (after the
// process-wide tables exist), no locks, no virtual calls.
//
// How it works, per sample:
//   1. glide moves the voice's pitch toward its note; the keyboard pitch P (octaves from middle C,
//      with bend, the wind's octave and the unison offset) and the song and clock times are set
//      in the ModuleContext;
//   2. every step runs its kernel (resolved when the rack was compiled), which reads its knobs
//      (the voice's liveValues), sums its inputs through the program's links (context.input) and
//      writes its outputs; right after, each output is cleaned: not finite becomes 0, then it is
//      held to -64..64. A link from the step itself or a later step reads the value left in the
//      previous sample, which is how feedback and cycles sound;
//   3. the OUT step's L, R and PAN go into the bus with the voice's gain, fade and pan.
// After the step, a released voice ends when its envelopes have finished (or, without envelopes,
// fades out over 20 ms).

#include "rack/WindsEngine.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace vyra::tessarin
{

/** What a module kernel sees of its voice, program and sample. Built once per render call; the
    renderer updates the per-sample and per-step fields before each kernel runs. */
struct ModuleContext
{
    WindsEngine& engine;
    WindVoice& voice;
    const LayerProgram& program;
    const WindState& wind;
    double rate = 48000.0;

    // Per sample.
    float keyPitch = 0.0f;     // P: octaves from middle C
    double beat = 0.0;         // song position in beats
    double seconds = 0.0;      // free-running clock

    // Per step.
    int position = 0;                     // the step's play position
    const ProgramStep* step = nullptr;
    const float* knobs = nullptr;         // the voice's live knob values of this step

    /** The sum of an input port's links (0 for a port without links). Dashed cables count with
        their wind's front weight; a link weighted 0 adds nothing, even from a non-finite source. */
    float input (int port) const noexcept
    {
        const int first = step->firstLink[(size_t) port];
        const int count = step->linkCount[(size_t) port];
        const auto* links = program.links.data() + first;
        float sum = 0.0f;

        for (int i = 0; i < count; ++i)
        {
            const auto& link = links[i];
            float weight = 1.0f;

            if (link.front >= 0)
            {
                weight = link.front <= maxFrontIndex ? wind.frontScale[(size_t) link.front] : 0.0f;

                if (weight == 0.0f)
                    continue;
            }

            sum += voice.moduleStates[(size_t) link.sourceStep].outputs[(size_t) link.sourceOutput] * link.amount * weight;
        }

        return sum;
    }

    /** An ordinary, unmuted cable feeds the port (dashed cables never count). */
    bool patched (int port) const noexcept { return step->cableFed[(size_t) port]; }

    /** The port has links of any kind. */
    bool linked (int port) const noexcept { return step->linkCount[(size_t) port] > 0; }

    /** Knob k of the step. */
    float knob (int k) const noexcept { return knobs[k]; }
};

/** The output count of each type as the renderer cleans them: the catalogue's, with OUT counting
    3 (its L, R and PAN for the mix). Built on first use. */
const std::array<int32_t, 33>& cacheModuleOutputCounts() noexcept;

/** A stateless random number in [0, 1) for a counter and a key; the same arguments always give
    the same value. */
inline float counterHash (int64_t counter, int32_t key) noexcept
{
    const uint64_t u = (uint64_t) counter * uint64_t (0x9E3779B97F4A7C15) + ((uint64_t) (int64_t) key + uint64_t (1)) * uint64_t (0xBF58476D1CE4E5B9);
    const uint64_t h = (u ^ (u >> 31)) * uint64_t (0x94D049BB133111EB);
    return (float) (h >> 40) * 0x1p-24f;
}

/** One draw of the voice's 48-bit generator, in [0, 0.99999988]. */
inline float voiceRandom (WindVoice& voice) noexcept
{
    voice.random = (voice.random * uint64_t (25214903917) + uint64_t (11)) & uint64_t (0xFFFFFFFFFFFF);
    const auto bits = (uint32_t) (voice.random >> 16);
    const float u = (float) ((double) bits * 0x1p-32);
    return u < 0.99999988f ? u : 0.99999988f;
}

/** The soft clip of several modules: odd, smooth, exactly 1 at 3 (input held to -3..3). */
inline float softClip3 (float x) noexcept
{
    x = x < -3.0f ? -3.0f : (x > 3.0f ? 3.0f : x);
    const float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

/** Renders `count` (0..16) samples of one voice of its wind's `program` into outLeft/outRight. */
void renderRackVoice (WindsEngine& engine, WindVoice& voice, const LayerProgram& program,
                      float* outLeft, float* outRight, int count, double stepBeat) noexcept;

} // namespace vyra::tessarin
