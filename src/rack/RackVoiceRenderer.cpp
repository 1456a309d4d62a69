#include "rack/RackVoiceRenderer.h"

#include "rack/ModuleCatalogue.h"

#include "engine/WavetableBank.h"

#include <algorithm>

namespace vyra::tessarin
{
namespace
{
    std::array<int32_t, 33> buildOutputCounts() noexcept
    {
        std::array<int32_t, 33> counts {};

        for (int type = 0; type < ModuleType::count; ++type)
            counts[(size_t) type] = moduleCatalogue (type).outputCount;

        counts[ModuleType::out] = 3; // L, R and PAN kept for the mix
        return counts;
    }

    inline float cleanOutput (float x) noexcept
    {
        if (! std::isfinite (x))
            return 0.0f;

        return x < -64.0f ? -64.0f : (x > 64.0f ? 64.0f : x);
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
} // namespace

const std::array<int32_t, 33>& cacheModuleOutputCounts() noexcept
{
    static const std::array<int32_t, 33> counts = buildOutputCounts();
    return counts;
}

void renderRackVoice (WindsEngine& engine, WindVoice& voice, const LayerProgram& program,
                      float* outLeft, float* outRight, int count, double stepBeat) noexcept
{
    // Both are built ahead by the engine's prepare; here they only check their guards.
    (void) vyra::wavetableBank();
    const auto& outputCounts = cacheModuleOutputCounts();

    if (count < 1)
    {
        voice.fresh = false;

        if (voice.active && ! voice.gate)
            endReleasedVoice (engine, voice, program);

        return;
    }

    count = std::min (count, WindsEngine::maxStepLength);
    const int stepCount = std::clamp ((int) program.stepCount, 0, maxModulesPerPatch);

    // A voice that starts from rest gives its OSC steps random SUPER phases.
    if (voice.fresh)
        for (int k = 0; k < stepCount; ++k)
            if (program.steps[(size_t) k].type == ModuleType::osc)
                for (int j = 0; j < 7; ++j)
                    voice.moduleStates[(size_t) k].memory[(size_t) j] = voiceRandom (voice);

    const int windIndex = std::clamp ((int) voice.wind, 0, numWinds - 1);
    const auto& wind = engine.winds[(size_t) windIndex];
    const float bendSemitones = engine.bend * engine.row (windIndex, pidx::wind::bend);
    const float octaveSemitones = 12.0f * engine.row (windIndex, pidx::wind::octave);
    const float windPan = engine.row (windIndex, pidx::wind::pan);
    const float gain = wind.level * 0.5f / std::sqrt (std::max (1.0f, (float) voice.unisonCount));
    const float fadeStep = (float) (1.0 / (0.02 * engine.rate));

    ModuleContext context { engine, voice, program, wind, engine.rate };
    auto& states = voice.moduleStates;
    const ModuleState* outState = program.outStep >= 0 && program.outStep < stepCount ? &states[(size_t) program.outStep] : nullptr;

    for (int i = 0; i < count; ++i)
    {
        voice.glidePitch += ((float) voice.note - voice.glidePitch) * voice.glideCoef;
        context.keyPitch = (voice.glidePitch + bendSemitones + octaveSemitones + voice.pitchOffset - 60.0f) / 12.0f;
        context.beat = stepBeat + engine.beatsPerSample * i;
        context.seconds = engine.seconds + i / engine.rate;

        for (int k = 0; k < stepCount; ++k)
        {
            const auto& step = program.steps[(size_t) k];

            if (step.kernel == nullptr)
                continue;

            auto& state = states[(size_t) k];
            context.position = k;
            context.step = &step;
            context.knobs = voice.liveValues[(size_t) k].data();
            step.kernel (context, state);

            for (int o = 0, n = outputCounts[(size_t) step.type]; o < n; ++o)
                state.outputs[(size_t) o] = cleanOutput (state.outputs[(size_t) o]);
        }

        float left = 0.0f, right = 0.0f, pan = 0.0f;

        if (outState != nullptr)
        {
            left = outState->outputs[0];
            right = outState->outputs[1];
            pan = outState->outputs[2];
        }

        if (voice.killed)
        {
            voice.fade -= fadeStep;

            if (voice.fade <= 0.0f)
            {
                voice.fade = 0.0f;
                voice.active = false;
            }
        }

        const float p = std::clamp (pan + voice.panOffset + windPan, -1.0f, 1.0f);
        const float a = voice.fade * gain;
        outLeft[i] += std::sqrt (1.0f - p) * a * left;
        outRight[i] += std::sqrt (1.0f + p) * a * right;
        auto& peak = engine.winds[(size_t) windIndex].peak;
        peak = std::max (peak, std::abs (a * left));

        if (! voice.gate)
            voice.quietSamples = std::abs (left) + std::abs (right) < 0.0002f ? voice.quietSamples + 1 : 0;

        if (! voice.active)
        {
            voice.fresh = false;
            return;
        }
    }

    voice.fresh = false;

    if (! voice.gate)
        endReleasedVoice (engine, voice, program);
}

} // namespace vyra::tessarin
