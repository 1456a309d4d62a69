#include "rack/RackVoiceRenderer.h"

#include "rack/ModuleKernels.h"
#include "rackmodel/ModuleCatalogue.h"

#include "dsp/SimdLanes.h"
#include "dsp/WavetableBank.h"

#include <algorithm>
#include <bit>
#include <cfloat>

namespace vyra::tessarin
{
namespace
{
ModuleOutputCounts buildOutputCounts() noexcept
{
    ModuleOutputCounts counts {};

    for (int type = 0; type < ModuleType::count; ++type)
        counts[(size_t) type] = moduleCatalogue (type).outputCount;

    counts[ModuleType::out] = 3; // L, R and PAN kept for the mix
    return counts;
}

/** Not finite becomes 0, then the value is held to -64..64. */
inline float cleanOutput (float x) noexcept
{
    const float v = std::abs (x) <= FLT_MAX ? x : 0.0f;
    return std::min (std::max (v, -64.0f), 64.0f);
}

/** Cleans count values in place and returns the last. */
inline float cleanOutputs (float* x, int count) noexcept
{
    int i = 0;

#if VYRA_HAVE_SSE2
    // The kernels have just written these one float at a time: reading them back one at a time
    // forwards from the store buffer, where a wide read would stall; the work is done wide.
    using simd::F4;
    const auto low = F4::set (-64.0f), high = F4::set (64.0f), largest = F4::set (FLT_MAX);

    const auto clean4 = [&] (int at) {
        auto v = F4::gather ([&] (int l) { return x[at + l]; });
        v = v & (abs (v) <= largest);
        min (max (v, low), high).store (x + at);
    };

    if (count == WindsEngine::maxStepLength)
    {
        // A whole step, the usual run: straight through.
        for (int at = 0; at < WindsEngine::maxStepLength; at += 4)
            clean4 (at);

        return x[count - 1];
    }

    for (; i + 4 <= count; i += 4)
        clean4 (i);
#endif

    for (; i < count; ++i)
        x[i] = cleanOutput (x[i]);

    return x[count - 1];
}

/** The largest |a x| of count values (none: 0). The values are clean (finite), so the maximum
    is the same taken in any order. */
inline float peakOf (const float* x, int count, float a) noexcept
{
    float peak = 0.0f;
    int i = 0;

#if VYRA_HAVE_SSE2
    using simd::F4;
    const auto scale = F4::set (a);
    auto wide = F4::zero();

    for (; i + 4 <= count; i += 4)
        wide = max (wide, abs (F4::load (x + i) * scale));

    float lanes[4];
    wide.store (lanes);
    peak = std::max (std::max (lanes[0], lanes[1]), std::max (lanes[2], lanes[3]));
#endif

    for (; i < count; ++i)
        peak = std::max (peak, std::abs (a * x[i]));

    return peak;
}

/** Every one of the count values equals the first (one value always holds). */
inline bool panHolds (const float* pan, int count) noexcept
{
#if VYRA_HAVE_SSE2
    if (count == WindsEngine::maxStepLength)
    {
        // A whole step four at a time; the first against itself is false only for a NaN, which
        // the second sample's comparison would have failed as well.
        using simd::F4;
        const auto first = F4::set (pan[0]);
        auto same = F4::load (pan) == first;

        for (int i = 4; i < WindsEngine::maxStepLength; i += 4)
            same = same & (F4::load (pan + i) == first);

        return all (same);
    }
#endif

    bool holds = true;

    for (int i = 1; i < count; ++i)
        holds = holds && pan[i] == pan[0];

    return holds;
}

/** A released voice's end: envelopes still running keep it (until a tenth of a second of
        near silence); without envelopes it fades out. */
void endReleasedVoice (WindsEngine& engine, WindVoice& voice, const LayerProgram& program) noexcept
{
    if (voice.killed)
        return;

    if (! program.hasEnvelope)
    {
        voice.killed = true;
        return;
    }

    bool sounding = false;

    for (int k = 0; k < program.stepCount && ! sounding; ++k)
    {
        const auto type = program.steps[(size_t) k].type;
        const auto& state = voice.moduleStates[(size_t) k];

        if (type == ModuleType::env)
            sounding = state.stage != 0 && (state.stage != 4 || state.memory[0] >= 0.0001f);
        else if (type == ModuleType::ad)
            sounding = state.stage != 0;
    }

    if (! sounding || voice.quietSamples > (int) (0.1 * engine.rate))
        voice.active = false;
}

/** Runs step k over the context's current run (a whole step's samples), then cleans its
        outputs and leaves the last value of each in its state. A step without a kernel computes
        nothing: its rows already hold what its outputs hold. */
inline void runStep (ModuleContext& context, WindVoice& voice, int k, const ModuleOutputCounts& outputCounts) noexcept
{
    const auto& step = context.program.steps[(size_t) k];

    if (step.kernel == nullptr)
        return;

    auto& state = voice.moduleStates[(size_t) k];
    context.position = k;
    context.outputs = context.row (k, 0) + context.firstSample;
    context.step = &step;
    context.knobs = voice.liveValues[(size_t) k].data();
    step.kernel (context, state);

    const int n = context.count;

    for (int o = 0, outputs = outputCounts[(size_t) step.type]; o < outputs; ++o)
    {
        float* values = context.out (o);

        // An output no link reads (nor the mix) only needs its last value clean.
        state.outputs[(size_t) o] = (step.readOutputs & (1u << o)) != 0 ? cleanOutputs (values, n)
                                                                        : cleanOutput (values[n - 1]);
    }
}

/** One step of a loop, with what its kernel needs gathered once per call. */
struct LoopStep
{
    ModuleKernel kernel;
    ModuleState* state;
    const ProgramStep* step;
    const float* knobs;
    float* outputs; // output slot 0's row, sample 0
    int position;
    int outputCount;
    ModuleContext::ResolvedPorts ports;
    LoopRun run; // run.tick null: the kernel runs each sample
};

/** Runs the steps of a loop (or of the voice's generator's NOISE steps) together, a sample
        at a time, so each hears the others' previous sample as it is made. */
void runLoop (ModuleContext& context, WindVoice& voice, const int32_t* first, const int32_t* end, int samples,
              const float* keyPitch, const ModuleOutputCounts& outputCounts) noexcept
{
    std::array<LoopStep, maxModulesPerPatch> loop;
    std::array<ModuleContext::ResolvedLink, 4 * maxModulesPerPatch> sumLinks;
    int size = 0, sumLinksUsed = 0;

    for (const auto* k = first; k != end; ++k)
    {
        const auto& step = context.program.steps[(size_t) *k];

        if (step.kernel == nullptr)
            continue;

        auto& entry = loop[(size_t) size++];
        entry.kernel = step.kernel;
        entry.state = &voice.moduleStates[(size_t) *k];
        entry.step = &step;
        entry.knobs = voice.liveValues[(size_t) *k].data();
        entry.outputs = context.row (*k, 0);
        entry.position = *k;
        entry.outputCount = outputCounts[(size_t) step.type];
        context.resolvePorts (*k, entry.ports, sumLinks.data(), sumLinksUsed, (int) sumLinks.size());
    }

    context.count = 1;
    context.firstSample = 0;
    context.keyPitch = keyPitch;

    for (int j = 0; j < size; ++j)
    {
        auto& entry = loop[(size_t) j];
        entry.run.tick = nullptr;

        if (const auto start = loopStartFor (entry.step->type))
        {
            context.position = entry.position;
            context.step = entry.step;
            context.knobs = entry.knobs;
            context.resolved = entry.ports.data();
            context.outputs = entry.outputs;
            start (context, *entry.state, entry.run);
        }
    }

    for (int i = 0; i < samples; ++i)
    {
        context.firstSample = i;
        context.keyPitch = keyPitch + i;

        for (int j = 0; j < size; ++j)
        {
            const auto& entry = loop[(size_t) j];
            context.position = entry.position;
            context.step = entry.step;
            context.knobs = entry.knobs;
            context.resolved = entry.ports.data();
            context.outputs = entry.outputs + i;

            if (entry.run.tick != nullptr)
                entry.run.tick (context, *entry.state, entry.run);
            else
                entry.kernel (context, *entry.state);

            // Every value is cleaned at once, where the loop's links read it.
            const auto clean = [&entry, &context] (int o) {
                float& value = context.outputs[o * OutputRows::length];
                value = cleanOutput (value);
                entry.state->outputs[(size_t) o] = value;
            };

            switch (entry.outputCount)
            {
                case 4: clean (3); [[fallthrough]];
                case 3: clean (2); [[fallthrough]];
                case 2: clean (1); [[fallthrough]];
                case 1: clean (0); break;
                default: break;
            }
        }
    }

    context.resolved = ModuleContext::unresolved.data();
}

/** A voice that starts from rest gives its OSC steps random SUPER phases. */
void seedFreshOscillators (WindVoice& voice, const LayerProgram& program, int stepCount) noexcept
{
    for (int k = 0; k < stepCount; ++k)
        if (program.steps[(size_t) k].type == ModuleType::osc)
            for (int j = 0; j < 7; ++j)
                voice.moduleStates[(size_t) k].memory[(size_t) j] = voiceRandom (voice);
}

/** How many of count samples a voice renders: one being killed only up to the sample at which its
        fade ends. */
int samplesToRender (const WindVoice& voice, int count, float fadeStep) noexcept
{
    if (! voice.killed)
        return count;

    float fade = voice.fade;

    for (int i = 0; i < count; ++i)
    {
        fade -= fadeStep;

        if (fade <= 0.0f)
            return i + 1;
    }

    return count;
}

/** KEYBOARD's pitch for each sample (in octaves from middle C), with the glide stepped on. */
void fillKeyPitch (WindVoice& voice, float* keyPitch, int samples, float bendSemitones, float octaveSemitones) noexcept
{
    if (voice.glideCoef == 1.0f && std::isfinite (voice.glidePitch))
    {
        // No glide: every sample sits on the note.
        voice.glidePitch = (float) voice.note;
        std::fill (keyPitch, keyPitch + samples,
                   (voice.glidePitch + bendSemitones + octaveSemitones + voice.pitchOffset - 60.0f) / 12.0f);
        return;
    }

    for (int i = 0; i < samples; ++i)
    {
        voice.glidePitch += ((float) voice.note - voice.glidePitch) * voice.glideCoef;
        keyPitch[(size_t) i] = (voice.glidePitch + bendSemitones + octaveSemitones + voice.pitchOffset - 60.0f) / 12.0f;
    }
}

/** What the rows hold before any kernel runs: the previous sample of every step that a link hears
        late, and every sample of a step without a kernel (its outputs hold still). */
void fillHeldRows (ModuleContext& context, const WindVoice& voice, const LayerProgram& program, int samples) noexcept
{
    for (uint32_t late = program.lateSources; late != 0; late &= late - 1)
    {
        const int k = std::countr_zero (late);

        for (int o = 0; o < numModuleOutputs; ++o)
            context.row (k, o)[-1] = voice.moduleStates[(size_t) k].outputs[(size_t) o];
    }

    for (uint32_t idle = program.idleSteps; idle != 0; idle &= idle - 1)
    {
        const int k = std::countr_zero (idle);

        for (int o = 0; o < numModuleOutputs; ++o)
            std::fill (context.row (k, o) - 1, context.row (k, o) + samples, voice.moduleStates[(size_t) k].outputs[(size_t) o]);
    }
}

/** The run plan: whole runs step by step, loops a sample at a time. */
void runSpans (ModuleContext& context, WindVoice& voice, const LayerProgram& program, int samples, const float* keyPitch) noexcept
{
    const auto& outputCounts = cacheModuleOutputCounts();
    const int spanCount = std::clamp ((int) program.spanCount, 0, maxModulesPerPatch);

    for (int s = 0; s < spanCount; ++s)
    {
        const auto& span = program.spans[(size_t) s];
        const auto* first = program.runOrder.data() + span.first;
        const auto* end = program.runOrder.data() + span.end;

        if (! span.perSample)
        {
            context.count = samples;
            context.firstSample = 0;
            context.keyPitch = keyPitch;

            for (const auto* k = first; k != end; ++k)
                runStep (context, voice, *k, outputCounts);

            continue;
        }

        runLoop (context, voice, first, end, samples, keyPitch, outputCounts);
    }
}

/** The bus a voice mixes into, and what it scales by: its wind's PAN, its level over the
        unison's voices and the kill fade's step. */
struct MixTarget
{
    float* outLeft;
    float* outRight;
    float windPan, gain, fadeStep;
};

/** A pan's gains, worked out again only when the pan moves. */
struct PanGains
{
    float lastPan = 0.0f, leftGain = 1.0f, rightGain = 1.0f;

    void follow (float p) noexcept
    {
        if (p != lastPan)
        {
            lastPan = p;
            leftGain = std::sqrt (1.0f - p);
            rightGain = std::sqrt (1.0f + p);
        }
    }
};

/** Mixes OUT's rows of a voice that is not fading out, so cannot end inside the step: the voice's
        values in locals (the bus writes would otherwise make them reload). Returns the wind's peak
        with the voice's. */
float mixLiveVoice (WindVoice& voice, const MixTarget& to, const float* left, const float* right, const float* pan,
                    int samples, float peak) noexcept
{
    float* outLeft = to.outLeft;
    float* outRight = to.outRight;
    const float windPan = to.windPan;
    const float panOffset = voice.panOffset;
    const float a = voice.fade * to.gain;
    const bool gate = voice.gate;
    int quiet = voice.quietSamples;
    PanGains gains;

    if (panHolds (pan, samples) && gate)
    {
        // The usual held note with its pan at rest: one pan for the step, so the gains hold
        // and the mix runs wide (the same products in the same order as below; the peak is a
        // maximum, which no order changes).
        gains.follow (std::clamp (pan[0] + panOffset + windPan, -1.0f, 1.0f));
        const float leftA = gains.leftGain * a, rightA = gains.rightGain * a;

        for (int i = 0; i < samples; ++i)
        {
            outLeft[i] += leftA * left[i];
            outRight[i] += rightA * right[i];
        }

        peak = std::max (peak, peakOf (left, samples, a));
    }
    else
    {
        for (int i = 0; i < samples; ++i)
        {
            const float l = left[i], r = right[i];
            gains.follow (std::clamp (pan[i] + panOffset + windPan, -1.0f, 1.0f));
            outLeft[i] += gains.leftGain * a * l;
            outRight[i] += gains.rightGain * a * r;
            peak = std::max (peak, std::abs (a * l));

            if (! gate)
                quiet = std::abs (l) + std::abs (r) < 0.0002f ? quiet + 1 : 0;
        }
    }

    voice.quietSamples = quiet;
    return peak;
}

/** Mixes a voice that may end inside the step (it is fading out, or has no OUT: silence) a sample
        at a time, stepping its fade. False once the voice has ended, at the sample it ended on;
        peak takes the voice's either way. */
bool mixFadingVoice (WindVoice& voice, const MixTarget& to, const ModuleContext& context, int outStep, int samples,
                     float& peak) noexcept
{
    float* outLeft = to.outLeft;
    float* outRight = to.outRight;
    const float windPan = to.windPan, gain = to.gain, fadeStep = to.fadeStep;
    PanGains gains;

    for (int i = 0; i < samples; ++i)
    {
        const float left = outStep >= 0 ? context.row (outStep, 0)[i] : 0.0f;
        const float right = outStep >= 0 ? context.row (outStep, 1)[i] : 0.0f;
        const float pan = outStep >= 0 ? context.row (outStep, 2)[i] : 0.0f;

        if (voice.killed)
        {
            voice.fade -= fadeStep;

            if (voice.fade <= 0.0f)
            {
                voice.fade = 0.0f;
                voice.active = false;
            }
        }

        gains.follow (std::clamp (pan + voice.panOffset + windPan, -1.0f, 1.0f));
        const float a = voice.fade * gain;
        outLeft[i] += gains.leftGain * a * left;
        outRight[i] += gains.rightGain * a * right;
        peak = std::max (peak, std::abs (a * left));

        if (! voice.gate)
            voice.quietSamples = std::abs (left) + std::abs (right) < 0.0002f ? voice.quietSamples + 1 : 0;

        if (! voice.active)
            return false;
    }

    return true;
}
} // namespace

const ModuleOutputCounts& cacheModuleOutputCounts() noexcept
{
    static const ModuleOutputCounts counts = buildOutputCounts();
    return counts;
}

void renderRackVoice (WindsEngine& engine, WindVoice& voice, const LayerProgram& program,
                      float* outLeft, float* outRight, int count, double stepBeat) noexcept
{
    // Both are built ahead by the engine's prepare; here they only check their guards.
    (void) vyra::wavetableBank();
    (void) cacheModuleOutputCounts();

    if (count < 1)
    {
        voice.fresh = false;

        if (voice.active && ! voice.gate)
            endReleasedVoice (engine, voice, program);

        return;
    }

    count = std::min (count, WindsEngine::maxStepLength);

    // Only a program with a line writes to it: the reach a new note must clear grows only then
    // (clearing both whole lines at every note of a voice costs 32 KB of writes).
    if (program.writesDelayLines)
        voice.delayReach = std::min (voice.delayReach + count, (int32_t) WindsEngine::delayLineLength);

    const int stepCount = std::clamp ((int) program.stepCount, 0, maxModulesPerPatch);

    if (voice.fresh)
        seedFreshOscillators (voice, program, stepCount);

    const int windIndex = std::clamp ((int) voice.wind, 0, numWinds - 1);
    auto& wind = engine.winds[(size_t) windIndex];
    const float bendSemitones = engine.bend * engine.row (windIndex, pidx::wind::bend);
    const float octaveSemitones = 12.0f * engine.row (windIndex, pidx::wind::octave);
    const MixTarget to { outLeft, outRight, engine.row (windIndex, pidx::wind::pan),
                         wind.level * 0.5f / std::sqrt (std::max (1.0f, (float) voice.unisonCount)),
                         (float) (1.0 / (0.02 * engine.rate)) };
    const int samples = samplesToRender (voice, count, to.fadeStep);

    std::array<float, WindsEngine::maxStepLength> keyPitch {};
    ModuleContext context (engine, voice, program, wind);
    context.stepBeat = stepBeat;
    context.stepSeconds = engine.seconds;
    float peak = wind.peak;

    const int outStep = program.outStep >= 0 && program.outStep < stepCount ? program.outStep : -1;
    fillKeyPitch (voice, keyPitch.data(), samples, bendSemitones, octaveSemitones);
    fillHeldRows (context, voice, program, samples);
    runSpans (context, voice, program, samples, keyPitch.data());

    if (outStep >= 0 && ! voice.killed)
    {
        peak = mixLiveVoice (voice, to, context.row (outStep, 0), context.row (outStep, 1), context.row (outStep, 2),
                             samples, peak);
    }
    else if (! mixFadingVoice (voice, to, context, outStep, samples, peak))
    {
        wind.peak = peak;
        voice.fresh = false;
        return;
    }

    wind.peak = peak;
    voice.fresh = false;

    if (! voice.gate)
        endReleasedVoice (engine, voice, program);
}

} // namespace vyra::tessarin
