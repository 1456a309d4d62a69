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
// The renderer gets exactly that while running most steps over the whole step of samples at
// once. Every step writes its outputs into its rows in the engine's scratch (WindsEngine::
// stepOutputs), one value per sample, led by the value it left in the previous call; a link reads
// its source's row at the same sample, or one sample earlier when the source plays at or after
// the reader. The program's run plan (RackProgram.h) says in which order the steps run and how:
//   - a step outside any loop runs over all the step's samples in one kernel call;
//   - the steps of a loop (and several NOISE steps, which take turns at the voice's generator)
//     run together one sample at a time (kernel calls of count 1, or a type's loop start and
//     its per-sample tick), so that each hears the others' previous sample as it is made.
// Kernels see no difference: they always process context.count samples (ModuleKernels.h).
// After the step, a released voice ends when its envelopes have finished (or, without
// envelopes, fades out over 20 ms).

#include "rack/WindsEngine.h"
#include "rackmodel/ModuleCatalogue.h"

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
        : engine (e), voice (v), program (p), wind (w), rate (e.rate), rows (e.stepOutputs.data())
    {
        // The sums are written before they are read: not cleared here.
    }

    WindsEngine& engine;
    WindVoice& voice;
    const LayerProgram& program;
    const WindState& wind;
    double rate = 48000.0;

    // The run: `count` samples starting at sample `firstSample` of the 16-sample step.
    int count = 0;
    int firstSample = 0;
    const float* keyPitch = nullptr; // P (octaves from middle C) of each of the count samples
    double stepBeat = 0.0;           // song position at the step's first sample
    double stepSeconds = 0.0;        // free clock at the step's first sample

    // The step.
    int position = 0;         // play position of the running step
    float* outputs = nullptr; // where the running step writes output slot 0 of the run
    const ProgramStep* step = nullptr;
    const float* knobs = nullptr; // the voice's live knob values of this step

    float* rows = nullptr; // the engine's output rows (OutputRows in RackProgram.h)

    /** The ports of a step that runs a sample at a time are looked at once per call instead of
        once per sample (its links' weights hold for the call). A port reads from `at` on, moved
        on by the run's first sample (its one source's row at full amount, or silence), or sums
        its `count` weighted `links`; with neither, input() sums the program's links at each
        call. Steps that run whole have no such table (all empty). */
    struct ResolvedLink
    {
        const float* source; // the source's row (one sample back when heard late), sample 0
        float amount;
        float weight;
    };

    struct ResolvedPort
    {
        const float* at;
        const ResolvedLink* links;
        int count;
    };

    using ResolvedPorts = std::array<ResolvedPort, numModuleInputs>;
    static constexpr ResolvedPorts unresolved {};
    const ResolvedPort* resolved = unresolved.data(); // the running step's

    // The input sums of the running step, and what a port without (weighted) links reads.
    std::array<std::array<float, maxSamples>, numModuleInputs> sums;
    static constexpr std::array<float, maxSamples> silence {};

    /** Sample 0 of step k's row for output slot o (the step's values of this call). */
    float* row (int k, int o) const noexcept { return rows + OutputRows::indexOf (k, o); }

    /** Song position in beats of sample i of the run. */
    double beat (int i) const noexcept { return stepBeat + engine.beatsPerSample * (firstSample + i); }

    /** Free clock in seconds of sample i of the run. */
    double seconds (int i) const noexcept { return stepSeconds + (firstSample + i) / rate; }

    /** The weight of a link: 1 for an ordinary cable, the wind's front weight for a dashed one
        (0 for a front no LFO DEST names). */
    float weightOf (const InputLink& link) const noexcept
    {
        if (link.front < 0)
            return 1.0f;

        return link.front <= maxFrontIndex ? wind.frontScale[(size_t) link.front] : 0.0f;
    }

    /** The sum of an input port's links for each of the count samples (zeros for a port without
        links). Dashed cables count with their wind's front weight; a link weighted 0 adds nothing.
        Computed at each call: call it once per port per run and keep the pointer. A port that
        one link reaches at amount and weight 1 reads its source's row itself (the same values:
        x times 1 is x). */
    const float* input (int port) noexcept
    {
        if (const auto& r = resolved[port]; r.at != nullptr)
        {
            return r.at + firstSample;
        }
        else if (r.count > 0)
        {
            // Runs of one sample only: the same sum in the same order as below.
            const int i = firstSample;
            float total = r.links[0].source[i] * r.links[0].amount * r.links[0].weight;

            for (int l = 1; l < r.count; ++l)
                total += r.links[l].source[i] * r.links[l].amount * r.links[l].weight;

            sums[(size_t) port][0] = total;
            return sums[(size_t) port].data();
        }

        const int links = step->linkCount[(size_t) port];
        const auto* link = program.links.data() + step->firstLink[(size_t) port];
        const float* run = rows + firstSample; // sample 0 of the run, counted from the first row

        if (links == 1 && link->front < 0 && link->amount == 1.0f)
            return run + link->rowIndex;

        float* sum = sums[(size_t) port].data();
        const int n = count;
        bool empty = true;

        for (const auto* end = link + links; link != end; ++link)
        {
            const float weight = weightOf (*link);

            if (weight == 0.0f)
                continue;

            const float* source = run + link->rowIndex;
            const float amount = link->amount;

            if (n == 1)
            {
                const float value = source[0] * amount * weight;
                sum[0] = empty ? value : sum[0] + value;
            }
            else if (empty)
            {
                for (int i = 0; i < n; ++i)
                    sum[i] = source[i] * amount * weight;
            }
            else
            {
                for (int i = 0; i < n; ++i)
                    sum[i] += source[i] * amount * weight;
            }

            empty = false;
        }

        return empty ? silence.data() : sum;
    }

    /** Looks at step k's four ports for this call; only for runs of one sample, as silence has
        room for no more. Sums take their links from `pool` (`used` of `capacity` taken); a port
        that finds no room left sums the program's links at each call instead. */
    void resolvePorts (int k, ResolvedPorts& ports, ResolvedLink* pool, int& used, int capacity) const noexcept
    {
        const auto& s = program.steps[(size_t) k];

        for (int port = 0; port < numModuleInputs; ++port)
        {
            const auto* first = program.links.data() + s.firstLink[(size_t) port];
            const auto* end = first + s.linkCount[(size_t) port];
            const InputLink* only = nullptr;
            float onlyWeight = 0.0f;
            int heard = 0;

            for (const auto* link = first; link != end; ++link)
            {
                if (const float w = weightOf (*link); w != 0.0f)
                {
                    only = link;
                    onlyWeight = w;
                    ++heard;
                }
            }

            auto& r = ports[(size_t) port];
            r = { nullptr, nullptr, 0 };

            if (heard == 0)
            {
                r.at = silence.data();
            }
            else if (heard == 1 && onlyWeight == 1.0f && only->amount == 1.0f)
            {
                r.at = rows + only->rowIndex;
            }
            else if (heard <= capacity - used)
            {
                r.links = pool + used;

                for (const auto* link = first; link != end; ++link)
                    if (const float w = weightOf (*link); w != 0.0f)
                        pool[used++] = { rows + link->rowIndex, link->amount, w };

                r.count = heard;
            }
        }
    }

    /** An ordinary, unmuted cable feeds the port (dashed cables never count). */
    bool patched (int port) const noexcept { return step->cableFed[(size_t) port]; }

    /** The port has links of any kind. */
    bool linked (int port) const noexcept { return step->linkCount[(size_t) port] > 0; }

    /** Knob k of the step. */
    float knob (int k) const noexcept { return knobs[k]; }

    /** Where the running step writes output slot o (count floats). */
    float* out (int o) const noexcept { return outputs + o * OutputRows::length; }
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

/** One output count for each module type. */
using ModuleOutputCounts = std::array<int32_t, (size_t) ModuleType::count>;

/** The output count of each type as the renderer cleans them: the catalogue's, with OUT counting
    3 (its L, R and PAN for the mix). Built on first use. */
const ModuleOutputCounts& cacheModuleOutputCounts() noexcept;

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
