// The winds engine's sub-block and step work on the audio thread: program adoption, the per-wind
// values of a sub-block, MIDI, and the preparation and rendering of every voice per step.

#include "rack/WindsEngine.h"

#include "dsp/ClockReach.h"
#include "dsp/Truncation.h"
#include "rackmodel/ModuleCatalogue.h"
#include "rack/RackVoiceRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vyra::tessarin
{
namespace
{
/** Per role, the wind rows that stand in for that role's knobs: {row, knob} pairs. */
struct RoleRows
{
    struct Entry
    {
        int row = 0;
        int knob = 0;
    };

    std::array<std::array<Entry, numModuleParams>, ModuleRole::count> entries {};
    std::array<int, ModuleRole::count> counts {};
};

constexpr RoleRows roleRows = [] {
    RoleRows t {};

    for (int r = 0; r < pidx::rowsPerWind; ++r)
    {
        const auto b = vyra::windKnobBinding (r);

        if (b.isBound() && b.role < ModuleRole::count && b.param < numModuleParams
            && t.counts[(size_t) b.role] < numModuleParams)
            t.entries[(size_t) b.role][(size_t) t.counts[(size_t) b.role]++] = { r, b.param };
    }

    return t;
}();

// Weight of a dashed cable by LFO DEST: OFF, PITCH, CUTOFF, SHAPE, AMP, PAN.
constexpr float frontWeights[maxFrontIndex + 1] = { 0.0f, 0.25f, 4.0f, 0.6f, 1.0f, 1.0f };

/** Time constant t (ms) as a one-pole coefficient; 1 (an instant step) for 0.01 ms or less. */
inline float onePole (double rate, float milliseconds) noexcept
{
    return milliseconds <= 0.01f ? 1.0f : 1.0f - std::exp (-1.0f / (float) (rate * milliseconds * 0.001));
}

inline float envAttack (double rate, float milliseconds) noexcept
{
    return (float) (1.0 - std::exp (-1.0 / (std::max ((double) milliseconds, 0.05) * 0.001 / 1.466 * rate)));
}

inline float envFall (double rate, float milliseconds) noexcept
{
    return (float) (1.0 - std::exp (-1.0 / (std::max ((double) milliseconds, 0.05) * 0.001 * 0.25 * rate)));
}

inline float toneCoefficient (double rate, float hertz) noexcept
{
    return 1.0f - std::exp (-6.2831853f * std::max (hertz, 1.0f) / (float) rate);
}
} // namespace

bool WindsEngine::adoptPendingProgram() noexcept
{
    if (! programs.tryAdopt())
        return false;

    // The new program's knobs are worked out afresh (a program may come at the address of one
    // freed before), and its modules start from rest; the voices keep their notes and delay lines.
    for (auto& wind : winds)
        wind.liveFor = nullptr;

    for (auto& voice : voices)
    {
        if (voice.active)
        {
            clearVoiceStates (voice);
            voice.fresh = true;
        }
    }

    return true;
}

void WindsEngine::prepareWinds() noexcept
{
    const auto* program = liveProgram();

    for (int w = 0; w < numWinds; ++w)
    {
        auto& state = winds[(size_t) w];
        const int key = dsp::truncated (row (w, pidx::wind::unison)) + 8 * dsp::truncated (row (w, pidx::wind::voiceMode));

        if (key != state.voiceKey)
        {
            if (state.voiceKey >= 0)
                killWindVoices (w);

            state.heldCount = 0;
            state.voiceKey = key;
        }

        state.level = row (w, pidx::wind::level);

        state.frontScale.fill (0.0f);
        const int dest = dsp::truncated (row (w, pidx::wind::lfoDest));

        if (dest >= 0 && dest <= maxFrontIndex)
            state.frontScale[(size_t) dest] = frontWeights[dest];

        state.frontScale[0] = 0.0f;

        if (program == nullptr)
            continue;

        // The knobs follow from the program and the wind's rows alone: kept while neither moved.
        const float* rows = params + WindRows::perWind * w;

        if (state.liveFor == program && std::memcmp (rows, state.liveRows.data(), sizeof (state.liveRows)) == 0)
            continue;

        state.liveFor = program;
        state.liveStamp = ++liveStamps;
        std::memcpy (state.liveRows.data(), rows, sizeof (state.liveRows));
        const auto& layer = program->layers[(size_t) w];

        for (int s = 0; s < layer.stepCount; ++s)
        {
            const auto& step = layer.steps[(size_t) s];
            auto& live = state.live[(size_t) s];
            live = step.values;

            if (step.role >= 0 && step.role < ModuleRole::count)
                for (int e = 0; e < roleRows.counts[(size_t) step.role]; ++e)
                {
                    const auto& entry = roleRows.entries[(size_t) step.role][(size_t) e];
                    live[(size_t) entry.knob] = row (w, entry.row);
                }
        }
    }
}

void WindsEngine::releaseLetGoHold() noexcept
{
    const bool hold = entry (WindRows::hold) >= 0.5f;

    if (holdWasOn && ! hold && ! pedalDown)
        releaseKeptKeys();

    holdWasOn = hold;
}

void WindsEngine::releaseKeptKeys() noexcept
{
    // A MONO or LEGATO wind's held list first drops its let-go keys but the newest, quietly: let
    // go in note order, a newer note below an older one would bring the older one back for its
    // tail. Only the newest entry's release is then heard.
    for (auto& wind : winds)
    {
        if (wind.heldCount < 2)
            continue;

        const int newest = wind.heldNotes[(size_t) wind.heldCount - 1];
        int kept = 0;

        for (int i = 0; i < wind.heldCount - 1; ++i)
            if (const int note = wind.heldNotes[(size_t) i]; ! sustained[(size_t) note] || keyDown[(size_t) note])
                wind.heldNotes[(size_t) kept++] = note;

        wind.heldNotes[(size_t) kept++] = newest;
        wind.heldCount = kept;
    }

    for (int k = 0; k < 128; ++k)
        if (sustained[(size_t) k] && ! keyDown[(size_t) k])
            noteOff (k);
}

void WindsEngine::allNotesOff() noexcept
{
    for (auto& wind : winds)
    {
        wind.heldCount = 0;
        wind.arpCount = 0;
        wind.arpRunning = false;
        wind.arpSounding = -1;
    }

    keyDown.fill (false);
    sustained.fill (false);

    for (auto& voice : voices)
        voice.gate = false;

    if (voiceTableBuilt)
        voiceTable.gate = 0;
}

void WindsEngine::handleMidi (const uint8_t* data, int numBytes) noexcept
{
    if (data == nullptr || numBytes < 2)
        return;

    const int status = data[0] & 0xF0;
    const int first = std::min ((int) data[1], 127);
    const int second = numBytes > 2 ? std::min ((int) data[2], 127) : 0;

    switch (status)
    {
        case 0x90:
            if (numBytes > 2 && second > 0)
            {
                const int note = first;
                const float velocity = (float) second * (1.0f / 127.0f);
                keyDown[(size_t) note] = true;
                sustained[(size_t) note] = false;
                keyVelocity[(size_t) note] = velocity;
                noteEvents.fetch_add (1, std::memory_order_relaxed);

                for (int w = 0; w < numWinds; ++w)
                {
                    if (row (w, pidx::wind::on) < 0.5f
                        || note < dsp::truncated (row (w, pidx::wind::keyLow))
                        || note > dsp::truncated (row (w, pidx::wind::keyHigh)))
                        continue;

                    if (row (w, pidx::wind::arpOn) >= 0.5f)
                    {
                        auto& state = winds[(size_t) w];
                        const auto* begin = state.arpNotes.data();
                        const auto* end = begin + state.arpCount;

                        if (state.arpCount < WindState::maxKeys && std::find (begin, end, note) == end)
                        {
                            state.arpNotes[(size_t) state.arpCount] = note;
                            state.arpVelocities[(size_t) state.arpCount] = velocity;
                            ++state.arpCount;
                        }

                        if (! state.arpRunning)
                        {
                            state.arpRunning = true;
                            state.arpNextBeat = stepBeat;
                            state.arpStep = 0;
                        }
                    }
                    else
                    {
                        noteOn (w, note, velocity);
                    }
                }
                break;
            }

            noteOff (first); // a note-on with velocity 0
            break;

        case 0x80:
            noteOff (first);
            break;

        case 0xA0:
            if (numBytes > 2)
                pressure = (float) second / 127.0f;
            break;

        case 0xD0:
            pressure = (float) first / 127.0f;
            break;

        case 0xB0:
            if (numBytes < 3)
                break;

            if (first == 1)
                wheel = (float) second / 127.0f;
            else if (first == 11)
                expression = (float) second / 127.0f;
            else if (first == 64)
            {
                if (second < 64 && pedalDown && entry (WindRows::hold) < 0.5f)
                {
                    pedalDown = false;
                    releaseKeptKeys();
                }

                pedalDown = second >= 64;
            }
            else if (first == 120 || first == 123)
                allNotesOff();
            break;

        case 0xE0:
            if (numBytes > 2)
                bend = std::clamp ((float) (second * 128 + first - 8192) / 8192.0f, -1.0f, 1.0f);
            break;

        default:
            break;
    }
}

WindsEngine::MorphInputs WindsEngine::morphInputs() const noexcept
{
    MorphInputs inputs;

    for (int g = 0; g < numMorphGroups; ++g)
    {
        float value = 0.0f;
        int source = dsp::truncated (entry (WindRows::morphSource1 + g));

        switch (source)
        {
            case 0: value = wheel; break;
            case 2: value = pressure; break;
            case 3: value = expression; break;
            case 4: value = entry (WindRows::macro1); break;
            case 5: value = entry (WindRows::macro2); break;
            case 7: value = pedalDown ? 1.0f : 0.0f; break;
            case 1: // the voice's velocity
            case 6: // the voice's key
                break;
            default: source = -1; break;
        }

        inputs.source[(size_t) g] = source;
        inputs.shared[(size_t) g] = value;
    }

    return inputs;
}

void WindsEngine::prepareVoiceStep (WindVoice& voice, const LayerProgram& layer) noexcept
{
    prepareVoiceStep (voice, layer, morphInputs());
}

void WindsEngine::prepareVoiceStep (WindVoice& voice, const LayerProgram& layer, const MorphInputs& morph) noexcept
{
    const int w = std::clamp ((int) voice.wind, 0, numWinds - 1);

    for (int g = 0; g < numMorphGroups; ++g)
    {
        const int source = morph.source[(size_t) g];
        voice.morphSources[(size_t) g] = source == 1   ? voice.velocity
                                         : source == 6 ? std::clamp (((float) voice.note - 36.0f) / 60.0f, 0.0f, 1.0f)
                                                       : morph.shared[(size_t) g];
    }

    const int stepCount = std::clamp ((int) layer.stepCount, 0, maxModulesPerPatch);
    const auto& wind = winds[(size_t) w];

    // Without morphs a voice's knobs are its wind's: copied again only when those were made again.
    if (! layer.morphBindings.empty() || voice.liveStamp != wind.liveStamp || wind.liveStamp == 0)
    {
        std::copy (wind.live.begin(), wind.live.begin() + stepCount, voice.liveValues.begin());
        voice.liveStamp = layer.morphBindings.empty() ? wind.liveStamp : 0;
    }

    for (const auto& binding : layer.morphBindings)
    {
        const float reach = voice.morphSources[(size_t) binding.group] * binding.range;

        if (reach != 0.0f)
        {
            const int type = layer.steps[(size_t) binding.step].type;
            auto& value = voice.liveValues[(size_t) binding.step][(size_t) binding.param];
            value = moduleParamFromNormalised (type, binding.param, moduleParamToNormalised (type, binding.param, value) + reach);
        }
    }

    const float glideMs = row (w, pidx::wind::glide);
    voice.glideCoef = glideMs <= 0.5f ? 1.0f : 1.0f - std::exp (-3.0f / (float) (rate * glideMs * 0.001));

    // Time constants that need an exponential, once per step rather than per sample; most
    // steps have none, and a bit test passes them by where a jump through the switch would not.
    constexpr uint64_t preparedTypes = (uint64_t (1) << ModuleType::env) | (uint64_t (1) << ModuleType::ad)
                                       | (uint64_t (1) << ModuleType::slew) | (uint64_t (1) << ModuleType::follow)
                                       | (uint64_t (1) << ModuleType::steps) | (uint64_t (1) << ModuleType::drive)
                                       | (uint64_t (1) << ModuleType::delay);

    for (int s = 0; s < stepCount; ++s)
    {
        if (const auto type = (uint32_t) layer.steps[(size_t) s].type; type >= 64 || (preparedTypes >> type & 1u) == 0)
            continue;

        const auto& knobs = voice.liveValues[(size_t) s];
        auto& coef = voice.moduleStates[(size_t) s].coefficients;

        switch (layer.steps[(size_t) s].type)
        {
            case ModuleType::env:
            {
                // memory[9..11] keep the times the coefficients were made for, so steady knobs
                // cost no exponential. A cleared state holds times of 0, which a row bound to
                // these knobs can hold too (an ENV given another module's role), but an attack
                // coefficient of 0, which no time makes: that one always asks for a making.
                auto& memory = voice.moduleStates[(size_t) s].memory;

                if (coef[0] == 0.0f || memory[9] != knobs[0] || memory[10] != knobs[1] || memory[11] != knobs[3])
                {
                    coef[0] = envAttack (rate, knobs[0]);
                    coef[1] = envFall (rate, knobs[1]);
                    coef[2] = envFall (rate, knobs[3]);
                    memory[9] = knobs[0];
                    memory[10] = knobs[1];
                    memory[11] = knobs[3];
                }
                break;
            }

            case ModuleType::ad:
                coef[0] = envAttack (rate, knobs[0]);
                coef[1] = envFall (rate, knobs[1]);
                break;

            case ModuleType::slew:
            case ModuleType::follow:
                coef[0] = onePole (rate, knobs[0]);
                coef[1] = onePole (rate, knobs[1]);
                break;

            case ModuleType::steps:
                coef[0] = knobs[10] <= 0.001f ? 1.0f : onePole (rate, 200.0f * knobs[10]);
                break;

            case ModuleType::drive:
            case ModuleType::delay:
                coef[0] = toneCoefficient (rate, knobs[2]);
                break;

            default:
                break;
        }
    }
}

void WindsEngine::renderStep (int count) noexcept
{
    count = std::clamp (count, 0, maxStepLength);

    for (int w = 0; w < numWinds; ++w)
        stepWindArpeggiator (w, count);

    // The whole bus: a fixed length clears in a few stores, where a call of count would not.
    busLeft.fill (0.0f);
    busRight.fill (0.0f);

    // The voices end and fade as they render: the next note builds the table afresh.
    voicesChanged();

    const auto* program = liveProgram();

    if (program != nullptr && (voicesMayBeActive || ! skipIdleWork))
    {
        const auto morph = morphInputs();
        bool anyActive = false;

        for (auto& voice : voices)
        {
            if (! voice.active)
                continue;

            const auto& layer = program->layers[(size_t) std::clamp ((int) voice.wind, 0, numWinds - 1)];
            prepareVoiceStep (voice, layer, morph);
            renderRackVoice (*this, voice, layer, busLeft.data(), busRight.data(), count, stepBeat);
            anyActive = anyActive || voice.active;
        }

        voicesMayBeActive = anyActive;
    }

    songBeat += beatsPerSample * count;
    seconds += count / rate;

    // The tempo is the host's, taken as given: one step of a tempo beyond reason would leave the
    // own clock where no step moves it any more, and an arpeggiator playing at every step for
    // good. It starts over instead.
    songBeat = dsp::clockInReach (songBeat);
}

void WindsEngine::renderSubBlock (const juce::MidiBuffer& midi, int midiStart, int numSamples, float* left, float* right) noexcept
{
    adoptPendingProgram();
    prepareWinds();
    releaseLetGoHold();

    auto event = midi.findNextSamplePosition (midiStart);

    for (int start = 0; start < numSamples; start += maxStepLength)
    {
        const int count = std::min (maxStepLength, numSamples - start);
        beginStep();

        for (; event != midi.cend() && (*event).samplePosition < midiStart + start + count; ++event)
        {
            const auto meta = *event;
            handleMidi (meta.data, meta.numBytes);
        }

        renderStep (count);
        std::copy (busLeft.begin(), busLeft.begin() + count, left + start);
        std::copy (busRight.begin(), busRight.begin() + count, right + start);
    }
}

} // namespace vyra::tessarin
