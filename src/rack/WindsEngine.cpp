// The winds engine's voices: allocation and stealing, the voice modes, the pedal and HOLD.

#include "rack/WindsEngine.h"

#include "dsp/Truncation.h"
#include "dsp/WavetableBank.h"
#include "rack/RackVoiceRenderer.h"

#include <algorithm>
#include <bit>

namespace vyra::tessarin
{

// Gives notes to a fixed pool of 64 voices shared by all the winds. A note on picks voices by the
// wind's voice mode and starts or retunes them; a note off opens their gates again unless the
// pedal or HOLD keeps the note. Choosing and releasing work on the bit masks of a VoiceTable,
// built from the voice records on first use, while the records hold the full state. Whatever
// changes a record's active, gate, killed, wind, note or age must therefore change the table too,
// or later searches pick by stale masks.
static_assert (WindsEngine::numVoices == VoiceTable::size, "one bit of a voice mask per voice");

std::array<float, WindRows::count> defaultWindRows()
{
    std::array<float, WindRows::count> rows {};
    const auto& table = vyra::windParamTable();

    // Bounded by both sizes: rows past the end of the parameter table stay 0, and parameters past
    // the last row are ignored.
    for (int i = 0; i < WindRows::count && i < (int) table.size(); ++i)
        rows[(size_t) i] = table[(size_t) i].defaultValue;

    return rows;
}

WindsEngine::WindsEngine()
    : restingRows (defaultWindRows())
{
    // The winds' defaults stand in until the processor points `params` at its block.
    params = restingRows.data();

    // The delay lines do not depend on the rate: one block for every voice, made once.
    delayMemory.assign ((size_t) numVoices * 2 * delayLineLength, 0.0f);

    for (int v = 0; v < numVoices; ++v)
    {
        auto& voice = voices[(size_t) v];
        voice.random = uint64_t (24301 + 977 * v);
        voice.delayLines[0] = delayMemory.data() + (size_t) (2 * v) * delayLineLength;
        voice.delayLines[1] = voice.delayLines[0] + delayLineLength;
    }

    for (int w = 0; w < numWinds; ++w)
        winds[(size_t) w].arpRandom = uint64_t (2577 + 13 * w);
}

void WindsEngine::prepare (double hostRate)
{
    rate = std::max (hostRate, 8000.0);

    // Whatever the voices read on the audio thread exists before the first block.
    (void) vyra::wavetableBank();
    (void) snowSample();
    (void) cacheModuleOutputCounts();

    vyra::echoPrepare (echo, rate);
    vyra::spacePrepare (space, rate);

    // The whole block is zeroed here, which is what makes a delayReach of 0 true for every voice
    // below: nothing past a voice's reach may be non-zero, since startVoice clears only that far.
    std::fill (delayMemory.begin(), delayMemory.end(), 0.0f);
    busLeft.fill (0.0f);
    busRight.fill (0.0f);

    for (auto& voice : voices)
    {
        voice.active = voice.gate = voice.killed = false;
        voice.delayWrite = {};
        voice.delayReach = 0;
    }

    voicesMayBeActive = false;
    voicesChanged();

    for (auto& wind : winds)
    {
        wind.heldCount = 0;
        wind.arpCount = 0;
        wind.arpRunning = false;
        wind.arpSounding = -1;
        wind.peak = 0.0f;
    }

    keyDown.fill (false);
    sustained.fill (false);
    pedalDown = false;
    bend = wheel = pressure = 0.0f;
    expression = 1.0f;
    songBeat = stepBeat = seconds = 0.0;
}

// Reads the records, not the table, and so includes voices that are released or being killed for
// as long as they stay active.
int WindsEngine::activeVoices (int wind) const noexcept
{
    int count = 0;

    for (const auto& voice : voices)
        count += (voice.active && voice.wind == wind) ? 1 : 0;

    return count;
}

//==============================================================================
VoiceTable& WindsEngine::builtVoiceTable() noexcept
{
    // Built once, then kept in step by voiceWritten and by the methods that edit the masks
    // directly. While the flag is false voiceWritten does nothing, because this loop will copy
    // every record anyway.
    if (! voiceTableBuilt)
    {
        for (int v = 0; v < numVoices; ++v)
            copyToTable (v);

        voiceTableBuilt = true;
    }

    return voiceTable;
}

void WindsEngine::copyToTable (int v) noexcept
{
    const auto& voice = voices[(size_t) v];
    voiceTable.set (v, voice.active, voice.gate, voice.killed, voice.wind, voice.note, voice.age);
}

void WindsEngine::voiceWritten (const WindVoice& voice) noexcept
{
    if (const auto v = &voice - voices.data(); voiceTableBuilt && v >= 0 && v < numVoices)
        copyToTable ((int) v);
}

// Returns the voice to use without marking it taken; startVoice does that. For a stack, each voice
// must be started before the next is looked for, or the same one comes back.
WindVoice* WindsEngine::findFreeVoice (int wind) noexcept
{
    using Mask = VoiceTable::Mask;
    // The cap counts voices, not notes: 8 voices with a unison of 4 allow 32, and 20 with 4 would
    // be 80, held to 64. The lower bound of 1 means a wind at its cap has a voice of its own to
    // steal.
    const int cap = std::clamp (dsp::truncated (row (wind, pidx::wind::voices)) * dsp::truncated (row (wind, pidx::wind::unison)), 1, numVoices);
    const auto& table = builtVoiceTable();
    const Mask own = activeOfWind (table, wind);

    if (std::popcount (own) < cap && table.active != ~Mask (0))
        return &voices[(size_t) std::countr_zero (~table.active)];

    // Steal the oldest from the first group that has one: this wind's released voices, this
    // wind's voices, any released voice, any voice.
    const Mask released = table.active & ~table.gate;

    // Either this wind is at its cap, so `own` is not empty, or all 64 voices are active, so the
    // last group is not. One of the groups therefore always yields a voice.
    for (const Mask group : { own & released, own, released, table.active })
        if (group != 0)
            return &voices[(size_t) table.oldest (group)];

    return &voices[0];
}

void WindsEngine::clearVoiceStates (WindVoice& voice) noexcept
{
    voice.moduleStates.fill (ModuleState {});
}

void WindsEngine::startVoice (WindVoice& voice, int wind, int note, float velocity, int unisonIndex, int unisonCount) noexcept
{
    const bool glide = row (wind, pidx::wind::glide) > 0.5f;

    // Only the steps of the wind's layer run, and a new program clears every state of a sounding
    // voice when it is adopted: the states past the layer's steps stay unread.
    const auto* program = liveProgram();
    const int used = program != nullptr ? std::clamp ((int) program->layers[(size_t) wind].stepCount, 0, maxModulesPerPatch)
                                        : maxModulesPerPatch;

    // Must be tested before the fields below are overwritten, as it asks what the voice was doing
    // until now. A killed voice, or one taken from another wind, goes the other way and starts
    // from cleared states.
    if (voice.active && voice.wind == wind && ! voice.killed)
    {
        // Re-used in place: the modules run on and see a new gate.
        std::for_each (voice.moduleStates.begin(), voice.moduleStates.begin() + used, [] (ModuleState& state) { state.edgeFlags = {}; });
    }
    else
    {
        std::fill (voice.moduleStates.begin(), voice.moduleStates.begin() + used, ModuleState {});

        // The lines are written from their start on, at most one sample a line per sample the
        // voice rendered: only that reach can hold anything (a short note clears little of them).
        const auto reach = std::clamp ((int) voice.delayReach, 0, (int) delayLineLength);
        std::fill (voice.delayLines[0], voice.delayLines[0] + reach, 0.0f);
        std::fill (voice.delayLines[1], voice.delayLines[1] + reach, 0.0f);
        voice.delayWrite = {};
        voice.delayReach = 0;
        voice.fresh = true;
        // lastNote is still the previous note here, since noteOn updates it only after starting
        // the voices. A voice re-used in place keeps its glidePitch and so glides from wherever it
        // had got to.
        voice.glidePitch = glide ? winds[(size_t) wind].lastNote : (float) note;
    }

    if (! glide)
        voice.glidePitch = (float) note;

    voice.active = true;
    voicesMayBeActive = true;
    voice.gate = true;
    voice.killed = false;
    voice.fade = 1.0f;
    voice.wind = wind;
    voice.note = note;
    voice.velocity = velocity;
    voice.unisonIndex = unisonIndex;
    voice.unisonCount = unisonCount;
    voice.age = ++voiceCounter;
    voice.randomPhase = voiceRandom (voice);
    voice.startBeat = stepBeat;
    voice.quietSamples = 0;

    // Comes after the fields the table copies are set, so the next findFreeVoice sees this voice
    // as active, held and the youngest.
    voiceWritten (voice);

    // Spreads the stack evenly over -1 to 1: four voices get -1, -1/3, 1/3 and 1. With a detune of
    // 0.5 the outer two are panned by 0.4 and shifted in pitch by 0.25 either way. A single voice
    // gets 0, which also avoids dividing by zero.
    const float spread = unisonCount < 2 ? 0.0f
                                         : ((float) unisonIndex - 0.5f * (float) (unisonCount - 1)) / (0.5f * (float) (unisonCount - 1));
    const float detune = row (wind, pidx::wind::uniDetune);
    voice.panOffset = 0.8f * spread * detune;
    voice.pitchOffset = 0.5f * spread * detune;
}

// The voices stay active and still count towards the wind's cap; only their gate and killed flags
// change, in the records and the masks alike.
void WindsEngine::killWindVoices (int wind) noexcept
{
    auto& table = builtVoiceTable();
    const auto own = activeOfWind (table, wind);

    for (auto m = own; m != 0; m &= m - 1)
    {
        auto& voice = voices[(size_t) std::countr_zero (m)];
        voice.gate = false;
        voice.killed = true;
    }

    table.gate &= ~own;
    table.killed |= own;
}

void WindsEngine::noteOn (int wind, int note, float velocity) noexcept
{
    wind = std::clamp (wind, 0, numWinds - 1);
    note = std::clamp (note, 0, 127);
    const int mode = dsp::truncated (row (wind, pidx::wind::voiceMode));
    const int stack = std::clamp (dsp::truncated (row (wind, pidx::wind::unison)), 1, 4);
    auto& state = winds[(size_t) wind];

    if (mode != VoiceMode::mono && mode != VoiceMode::legato)
    {
        auto& table = builtVoiceTable();
        // Voices already holding this note are released first, so a repeated key does not leave
        // two held stacks of one note. They also become the first candidates for stealing.
        const auto held = activeOfWind (table, wind) & table.gate & table.withNote (note);

        for (auto m = held; m != 0; m &= m - 1)
            voices[(size_t) std::countr_zero (m)].gate = false;

        table.gate &= ~held;

        for (int k = 0; k < stack; ++k)
            startVoice (*findFreeVoice (wind), wind, note, velocity, k, stack);

        state.lastNote = (float) note;
        return;
    }

    // The held keys: the newest comes back when a later one is let go.
    bool first = false;

    if (state.heldCount == 0)
    {
        state.heldNotes[0] = note;
        state.heldCount = 1;
        first = true;
    }
    else
    {
        auto* begin = state.heldNotes.data();
        auto* end = begin + state.heldCount;

        // A key already in the list moves to the end: 60, 64, 67 with 64 played again becomes 60,
        // 67, 64. If it was the only one, the list is empty for a moment and the note counts as a
        // first one, which retriggers even in legato.
        if (auto* found = std::find (begin, end, note); found != end)
        {
            std::copy (found + 1, end, found);
            --state.heldCount;
        }

        first = state.heldCount == 0;

        if (state.heldCount < WindState::maxKeys)
            state.heldNotes[(size_t) state.heldCount++] = note;
    }

    std::array<WindVoice*, 4> current {};
    int count = 0;

    {
        const auto& table = builtVoiceTable();

        for (auto m = activeOfWind (table, wind) & ~table.killed; m != 0 && count < 4; m &= m - 1)
            current[(size_t) count++] = &voices[(size_t) std::countr_zero (m)];
    }

    // The sounding stack is re-used only if its size still matches the unison setting. Otherwise
    // it is killed and a new one is built.
    if (count == stack)
    {
        for (int i = 0; i < count; ++i)
        {
            auto& voice = *current[(size_t) i];

            if (mode == VoiceMode::legato && ! first && voice.gate)
            {
                voice.note = note; // glides there, no new gate
                voiceWritten (voice);
            }
            else
                startVoice (voice, wind, note, velocity, voice.unisonIndex, count);
        }
    }
    else
    {
        killWindVoices (wind);

        for (int k = 0; k < stack; ++k)
        {
            auto* voice = findFreeVoice (wind);
            // Clearing the flag forces startVoice into its fresh branch, even when the voice found
            // is a sounding one of this wind.
            voice->active = false; // starts fresh
            voiceWritten (*voice);
            startVoice (*voice, wind, note, velocity, k, stack);
        }
    }

    state.lastNote = (float) note;
}

void WindsEngine::releaseNote (int wind, int note) noexcept
{
    wind = std::clamp (wind, 0, numWinds - 1);
    const int mode = dsp::truncated (row (wind, pidx::wind::voiceMode));
    auto& state = winds[(size_t) wind];

    auto& table = builtVoiceTable();
    const auto own = activeOfWind (table, wind);

    if (mode != VoiceMode::mono && mode != VoiceMode::legato)
    {
        // withNote narrows its argument to a byte: -1 would become 255 and match every entry
        // marked noNote, and 256 would match note 0.
        if (note < 0 || note > 127)
        {
            // A note no key plays: the table keeps no such notes apart, so the records decide.
            for (int v = 0; v < numVoices; ++v)
            {
                if (auto& voice = voices[(size_t) v]; voice.active && voice.wind == wind && voice.note == note)
                {
                    voice.gate = false;
                    table.gate &= ~VoiceTable::bit (v);
                }
            }

            return;
        }

        const auto playing = own & table.withNote (note);

        for (auto m = playing; m != 0; m &= m - 1)
            voices[(size_t) std::countr_zero (m)].gate = false;

        table.gate &= ~playing;
        return;
    }

    auto* begin = state.heldNotes.data();
    auto* end = begin + state.heldCount;

    if (auto* found = std::find (begin, end, note); found != end)
    {
        std::copy (found + 1, end, found);
        --state.heldCount;
    }

    // With no key left, every voice of the wind is released whatever its note.
    if (state.heldCount == 0)
    {
        for (auto m = own; m != 0; m &= m - 1)
            voices[(size_t) std::countr_zero (m)].gate = false;

        table.gate &= ~own;
        return;
    }

    // The newest key still held comes back, reached at the glide rate.
    const int back = state.heldNotes[(size_t) state.heldCount - 1];

    // With 60 and 64 held, letting go of 64 sets the gated voices back to 60 without a new gate.
    // Released and killed voices keep their note and finish on it.
    for (auto m = own & table.gate; m != 0; m &= m - 1)
    {
        const int v = std::countr_zero (m);
        voices[(size_t) v].note = back;
        table.setNote (v, back);
    }

    state.lastNote = (float) back;
}

void WindsEngine::noteOff (int note) noexcept
{
    note = std::clamp (note, 0, 127);
    keyDown[(size_t) note] = false;

    // The key is recorded as up, but its note is only marked as sustained: the arpeggiator lists
    // and the voices are left as they are.
    if (pedalDown || entry (WindRows::hold) >= 0.5f)
    {
        sustained[(size_t) note] = true;
        return;
    }

    sustained[(size_t) note] = false;

    for (int w = 0; w < numWinds; ++w)
    {
        auto& state = winds[(size_t) w];

        for (int i = 0; i < state.arpCount; ++i)
        {
            if (state.arpNotes[(size_t) i] == note)
            {
                // Closes the gap in both arrays together, so each velocity stays with its note and
                // the order of the keys is kept.
                for (int j = i + 1; j < state.arpCount; ++j)
                {
                    state.arpNotes[(size_t) j - 1] = state.arpNotes[(size_t) j];
                    state.arpVelocities[(size_t) j - 1] = state.arpVelocities[(size_t) j];
                }

                --state.arpCount;
                break;
            }
        }

        releaseNote (w, note);
    }
}

} // namespace vyra::tessarin
