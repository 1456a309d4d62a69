#pragma once

// The rack voice renderer: gives one wind voice its sound for one step of up to 16 samples by
// running its wind's program in play order and adding the first OUT step's signal, scaled and
// panned, into the winds' bus. Audio thread only; no allocation (after the process-wide tables
// exist), no locks, no virtual calls.
//
// How it works. The meaning is "per sample, every step in play order": glide moves the voice's
// pitch, each step's kernel reads its inputs (the summed outputs of the steps its links come
// from) and writes its outputs, every output is cleaned (not finite becomes 0, then it is held to
// -64..64), and the OUT step's L, R and PAN go into the bus with the voice's gain, fade and pan.
// A link from the step itself or a later step reads the value left in the previous sample, which
// is how feedback and cycles sound.
//
// Two ways of running give exactly that:
//   - block: when every link of the wind's program comes from an earlier step (and at most one
//     step draws from the voice's generator), each step runs over the whole step's samples before
//     the next one starts; its outputs go to the engine's scratch buffers, from which later steps
//     read them sample by sample. This is the usual case and the fast one.
//   - per sample: otherwise every step runs one sample at a time (count 1), its outputs written
//     straight into its ModuleState, so a backward link reads the previous sample's value.
// Kernels see no difference: they always process context.count samples (ModuleKernels.h).
// After the step, a released voice ends when its envelopes have finished (or, without
// envelopes, fades out over 20 ms).

#include "rack/WindsEngine.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace vyra::tessarin
{

/** What a module kernel sees of its voice, program and samples. Built once per render call; the
    renderer sets the per-run and per-step fields before each kernel runs. */
struct ModuleContext
{
    static constexpr int maxSamples = WindsEngine::maxStepLength;

    ModuleContext (WindsEngine& e, WindVoice& v, const LayerProgram& p, const WindState& w) noexcept
        : engine (e), voice (v), program (p), wind (w), rate (e.rate)
    {
        // The output table and the sums are written before they are read: not cleared here.
    }

    WindsEngine& engine;
    WindVoice& voice;
    const LayerProgram& program;
    const WindState& wind;
    double rate = 48000.0;

    // The run: `count` samples starting at sample `firstSample` of the 16-sample step.
    int count = 0;
    int firstSample = 0;
    const float* keyPitch = nullptr;    // P (octaves from middle C) of each of the count samples
    double stepBeat = 0.0;              // song position at the step's first sample
    double stepSeconds = 0.0;           // free clock at the step's first sample

    // The step.
    int position = 0;                   // play position of the running step
    const ProgramStep* step = nullptr;
    const float* knobs = nullptr;       // the voice's live knob values of this step

    // Where each step's outputs are for this run (count floats each); set by the renderer.
    std::array<std::array<float*, numModuleOutputs>, maxModulesPerPatch> outputs;

    // The input sums of the running step, and what a port without (weighted) links reads.
    std::array<std::array<float, maxSamples>, numModuleInputs> sums;
    static constexpr std::array<float, maxSamples> silence {};

    /** Song position in beats of sample i of the run. */
    double beat (int i) const noexcept { return stepBeat + engine.beatsPerSample * (firstSample + i); }

    /** Free clock in seconds of sample i of the run. */
    double seconds (int i) const noexcept { return stepSeconds + (firstSample + i) / rate; }

    /** The sum of an input port's links for each of the count samples (zeros for a port without
        links). Dashed cables count with their wind's front weight; a link weighted 0 adds nothing.
        Computed at each call: call it once per port per run and keep the pointer. */
    const float* input (int port) noexcept
    {
        auto& sum = sums[(size_t) port];
        const int n = count;
        const int first = step->firstLink[(size_t) port];
        const int links = step->linkCount[(size_t) port];
        const auto* link = program.links.data() + first;
        bool empty = true;

        for (int l = 0; l < links; ++l, ++link)
        {
            float weight = 1.0f;

            if (link->front >= 0)
            {
                weight = link->front <= maxFrontIndex ? wind.frontScale[(size_t) link->front] : 0.0f;

                if (weight == 0.0f)
                    continue;
            }

            const float* source = outputs[(size_t) link->sourceStep][(size_t) link->sourceOutput];
            const float amount = link->amount;

            if (empty)
                for (int i = 0; i < n; ++i)
                    sum[(size_t) i] = source[i] * amount * weight;
            else
                for (int i = 0; i < n; ++i)
                    sum[(size_t) i] += source[i] * amount * weight;

            empty = false;
        }

        return empty ? silence.data() : sum.data();
    }

    /** An ordinary, unmuted cable feeds the port (dashed cables never count). */
    bool patched (int port) const noexcept { return step->cableFed[(size_t) port]; }

    /** The port has links of any kind. */
    bool linked (int port) const noexcept { return step->linkCount[(size_t) port] > 0; }

    /** Knob k of the step. */
    float knob (int k) const noexcept { return knobs[k]; }

    /** Where the running step writes output slot o (count floats). */
    float* out (int o) const noexcept { return outputs[(size_t) position][(size_t) o]; }
};

/** Writes `value` to a run's count floats. A whole step's run is a fixed size, so it takes a few
    wide stores instead of a library call (which costs more than the writing at this length). */
inline void fillRun (float* out, int count, float value) noexcept
{
    if (count == ModuleContext::maxSamples)
    {
        for (int i = 0; i < ModuleContext::maxSamples; ++i)
            out[i] = value;

        return;
    }

    for (int i = 0; i < count; ++i)
        out[i] = value;
}

/** Copies a run's count floats (the same way as fillRun). */
inline void copyRun (const float* in, float* out, int count) noexcept
{
    if (count == ModuleContext::maxSamples)
    {
        for (int i = 0; i < ModuleContext::maxSamples; ++i)
            out[i] = in[i];

        return;
    }

    for (int i = 0; i < count; ++i)
        out[i] = in[i];
}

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

/** Renders `count` (0..16) samples of one voice of its wind's `program` into outLeft/outRight. */
void renderRackVoice (WindsEngine& engine, WindVoice& voice, const LayerProgram& program,
                      float* outLeft, float* outRight, int count, double stepBeat) noexcept;

} // namespace vyra::tessarin
