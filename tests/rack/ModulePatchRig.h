#pragma once

// A tiny patch on wind NORTE of a real winds engine, for the module tests: build the patch,
// compile it and hand it to the engine, play keys, step the engine a sample (or a few) at a time
// and read any module's outputs from a voice's state.

#include "rackmodel/ModuleCatalogue.h"
#include "rack/RackProgram.h"
#include "rack/WindsEngine.h"

#include "params/ParamIndex.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace vyra::tessarin::testing
{

class ModulePatchRig
{
public:
    explicit ModulePatchRig (double rate = 48000.0)
    {
        for (int w = 0; w < numWinds; ++w)
            setRow (w, pidx::wind::on, w == 0 ? 1.0f : 0.0f);

        setRow (0, pidx::wind::level, 1.0f);
        setRow (0, pidx::wind::pan, 0.0f);
        setRow (0, pidx::wind::octave, 0.0f);
        setRow (0, pidx::wind::keyLow, 0.0f);
        setRow (0, pidx::wind::keyHigh, 127.0f);
        setRow (0, pidx::wind::voiceMode, 0.0f);
        setRow (0, pidx::wind::voices, 16.0f);
        setRow (0, pidx::wind::unison, 1.0f);
        setRow (0, pidx::wind::glide, 0.0f);
        setRow (0, pidx::wind::lfoDest, 0.0f);
        setRow (0, pidx::wind::arpOn, 0.0f);

        engine->params = rows.data();
        engine->prepare (rate);
        setTempo (120.0);
    }

    WindsEngine& winds() noexcept { return *engine; }
    double rate() const noexcept { return engine->rate; }

    /** Row r of wind w; takes effect at the next compile() or refresh(). */
    void setRow (int w, int r, float value) noexcept { rows[(size_t) (pidx::rowsPerWind * w + r)] = value; }
    void setTempo (double bpm) noexcept
    {
        rows[(size_t) WindRows::tempo] = (float) bpm;
        engine->beatsPerSample = bpm / 60.0 / engine->rate;
    }

    /** Adds a module of `type` to wind NORTE with the type's defaults and the given knobs over them. */
    int32_t add (int type, const std::vector<std::pair<int, float>>& knobs = {}, int role = ModuleRole::none)
    {
        auto& patch = rack.patches[0];
        auto module = newModule (patch, type, 0.0f, 0.0f, role);

        for (const auto& [k, v] : knobs)
            module.values[(size_t) k] = v;

        patch.modules.push_back (module);
        return module.id;
    }

    /** A CONSTANT module of value v. */
    int32_t constant (float v) { return add (ModuleType::constant, { { 0, v } }); }

    void connect (int32_t from, int fromPort, int32_t to, int toPort, float amount = 1.0f, int front = -1)
    {
        Cable cable;
        cable.fromModule = from;
        cable.fromPort = fromPort;
        cable.toModule = to;
        cable.toPort = toPort;
        cable.amount = amount;
        cable.front = front;
        rack.patches[0].cables.push_back (cable);
    }

    /** Compiles the rack and makes it the engine's live program. */
    void compile()
    {
        compile ([] (RackProgram&) {});
    }

    /** The same, with `edit` (a function of RackProgram&) changing the program first. */
    template <typename Edit>
    void compile (Edit&& edit)
    {
        auto program = compileRackProgram (rack, cache);
        edit (*program);
        engine->programs.publish (std::move (program));
        engine->adoptPendingProgram();
        refresh();
    }

    /** Takes changed rows over (what the processor does every sub-block). */
    void refresh() noexcept { engine->prepareWinds(); }

    /** A key, as a MIDI note-on at the start of the next step. */
    void play (int note = 60, float velocity = 1.0f) noexcept
    {
        engine->beginStep();
        const uint8_t message[3] = { 0x90, (uint8_t) note, (uint8_t) std::clamp ((int) (velocity * 127.0f + 0.5f), 1, 127) };
        engine->handleMidi (message, 3);
    }

    void release (int note = 60) noexcept
    {
        engine->beginStep();
        const uint8_t message[3] = { 0x80, (uint8_t) note, 0 };
        engine->handleMidi (message, 3);
    }

    /** Renders `samples` samples in steps of at most 16 (the last module values are those of the
        last sample). */
    void run (int samples) noexcept
    {
        while (samples > 0)
        {
            const int count = std::min (samples, WindsEngine::maxStepLength);
            engine->beginStep();
            engine->renderStep (count);
            samples -= count;
        }
    }

    void tick() noexcept { run (1); }

    /** Runs until the song reaches `beat` (to the nearest 16-sample step). */
    void runToBeat (double beat) noexcept
    {
        while (engine->songBeat + 8.0 * engine->beatsPerSample < beat)
            run (WindsEngine::maxStepLength);
    }

    int position (int32_t moduleId) const noexcept
    {
        const auto& layer = engine->liveProgram()->layers[0];

        for (int k = 0; k < layer.stepCount; ++k)
            if (layer.steps[(size_t) k].moduleId == moduleId)
                return k;

        return -1;
    }

    WindVoice& voice (int index = 0) noexcept { return engine->voices[(size_t) index]; }

    ModuleState& state (int32_t moduleId, int voiceIndex = 0) noexcept
    {
        return voice (voiceIndex).moduleStates[(size_t) std::max (0, position (moduleId))];
    }

    float out (int32_t moduleId, int port = 0, int voiceIndex = 0) noexcept
    {
        return state (moduleId, voiceIndex).outputs[(size_t) port];
    }

    Rack rack;

private:
    std::unique_ptr<WindsEngine> engine = std::make_unique<WindsEngine>();
    std::array<float, WindRows::count> rows = defaultWindRows();
    SampleCache cache;
};

} // namespace vyra::tessarin::testing
