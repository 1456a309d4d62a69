// Notes and voice allocation: which voices a note takes, how MONO, LEGATO and UNISON fall
// back to earlier held notes, how POLY modes steal, and the VETA REC capture of played notes.
#include "engine/CoreEngine.h"

#include "dsp/SampleGuard.h"
#include "dsp/Truncation.h"
#include "engine/EngineMath.h"
#include "params/ModDestinations.h"

#include <algorithm>

namespace vyra
{

using dsp::choiceIn;
using dsp::truncated;
using enginemath::isOn;

namespace
{
constexpr int polyVoiceCounts[8] = { 1, 1, 2, 4, 8, 16, 32, 1 }; // groups of each VOICES choice

constexpr int modeMono = 0;
constexpr int modeLegato = 1;
constexpr int modeUnison = 7;

bool isPolyMode (int mode) noexcept { return mode >= 2 && mode <= 6; }
} // namespace

void CoreEngine::noteOn (int note, float velocity, bool played) noexcept
{
    note = std::clamp (note, 0, 127);
    velocity = velocity > 1.0f ? 1.0f : velocity;

    if (! (velocity > 0.0f))
    {
        noteOff (note);
        return;
    }

    noteEventCount.fetch_add (1);
    keyDown[note] = true;
    keyVelocity[note] = velocity;

    const bool anyHeld = std::any_of (std::begin (voices), std::end (voices),
                                      [] (const CoreVoice& v) { return v.isHeld(); });
    bool retrigger = ! anyHeld;

    if (! anyHeld && params != nullptr && isOn (params[pidx::keyReset]))
    {
        freeBeats = 0.0;

        for (auto& lane : lanes)
            lane.lastStep = laneStepNone;
    }

    // After KEY RESET: a phrase's first note goes into the step the lanes start it on.
    if (played && params != nullptr)
        captureNote (note);

    if (params != nullptr)
    {
        const auto mode = choiceIn (params[pidx::voiceMode], 0, 7);

        if (isPolyMode (mode))
        {
            allocatePolyGroup (note, velocity, mode);
            return;
        }
    }

    // Held-note list of MONO, LEGATO and UNISON: the played note moves to the newest place.
    if (const auto found = std::find (heldNotes, heldNotes + heldCount, note); found != heldNotes + heldCount)
    {
        std::copy (found + 1, heldNotes + heldCount, found);
        --heldCount;
    }

    if (heldCount == 0)
        retrigger = true;

    if (heldCount < 32)
        heldNotes[heldCount++] = note;

    allocateVoices (note, velocity, retrigger);
}

void CoreEngine::captureNote (int note) noexcept
{
    const auto lane = recordLane.load();

    if (lane < 0 || lane >= numLanes)
        return;

    const auto& row = laneDestination (choiceIn (params[pidx::laneRow (lane + 1, pidx::lane::dest)], 0, 61));

    if (! isPitchDestination (row.kind))
        return;

    auto root = recordRootNote.load();

    if (root < 0)
    {
        recordRootNote.store (note);
        root = note;
    }

    const auto amount = params[pidx::laneRow (lane + 1, pidx::lane::amount)];
    const auto span = std::abs (amount) > 0.05f ? 24.0f * amount : 24.0f;
    const auto value = std::clamp (static_cast<float> (note - root) / span, 0.0f, 1.0f);

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    captureFifo.prepareToWrite (1, start1, size1, start2, size2);

    if (size1 + size2 < 1)
        return; // the timer has not caught up: drop this capture rather than wait

    captureSteps[size1 > 0 ? start1 : start2] = { lane, stepUnderEvent (lane), value };
    captureFifo.finishedWrite (1);
}

void CoreEngine::allocatePolyGroup (int note, float velocity, int voiceMode) noexcept
{
    const auto groups = polyVoiceCounts[voiceMode];
    const auto unison = truncated (params[pidx::unison]);
    const auto size = unison <= 0 ? 1 : std::min (std::max (numVoices / groups, 1), unison);

    auto firstVoice = [&] (int g) -> CoreVoice& { return voices[g * size]; };

    int chosen = -1;

    for (int g = 0; g < groups && chosen < 0; ++g)
        if (firstVoice (g).isHeld() && firstVoice (g).note == note)
            chosen = g;

    for (int g = 0; g < groups && chosen < 0; ++g)
        if (! firstVoice (g).active)
            chosen = g;

    if (chosen < 0)
    {
        for (int g = 0; g < groups; ++g)
            if (firstVoice (g).isReleased() && (chosen < 0 || firstVoice (g).age < firstVoice (chosen).age))
                chosen = g;
    }

    if (chosen < 0)
    {
        chosen = 0;

        for (int g = 1; g < groups; ++g)
            if (firstVoice (g).age < firstVoice (chosen).age)
                chosen = g;
    }

    const bool glide = params[pidx::glide] > 0.5f;

    for (int u = 0; u < size; ++u)
    {
        auto& voice = voices[chosen * size + u];
        startVoice (voice, note, velocity, chosen, u, size, glide && ! voice.active);
    }

    lastNote = static_cast<float> (note);
}

void CoreEngine::reaimVoice (CoreVoice& voice, int note, float velocity, int unisonIndex, int unisonCount) noexcept
{
    voice.note = note;
    voice.velocity = velocity;
    voice.gate = true;
    voice.group = 0;
    voice.unisonIndex = unisonIndex;
    voice.unisonCount = unisonCount;
    voice.age = ++ageCounter;
}

void CoreEngine::allocateVoices (int note, float velocity, bool retrigger) noexcept
{
    int count = 1;
    bool glide = false;
    int mode = modeMono;

    if (params != nullptr)
    {
        mode = choiceIn (params[pidx::voiceMode], 0, 7);
        glide = params[pidx::glide] > 0.5f;
        const auto unison = truncated (params[pidx::unison]);
        count = mode == modeUnison ? std::clamp (unison, 8, numVoices) : std::clamp (unison, 1, 4);
    }

    for (int i = 0; i < count; ++i)
    {
        auto& voice = voices[i];

        if (mode == modeLegato && ! retrigger && voice.active)
            reaimVoice (voice, note, velocity, i, count); // envelopes, pitch and phases carry on
        else
            startVoice (voice, note, velocity, 0, i, count, glide);
    }

    lastNote = static_cast<float> (note);
}

void CoreEngine::startVoice (CoreVoice& voice, int note, float velocity, int group, int unisonIndex, int unisonCount,
                             bool glideFromLast) noexcept
{
    voice.note = note;
    voice.velocity = velocity;
    voice.group = group;
    voice.unisonIndex = unisonIndex;
    voice.unisonCount = unisonCount;
    voice.gate = true;
    voice.age = ++ageCounter;

    voicesMayBeActive = true;

    if (! voice.active)
    {
        voice.active = true;
        voice.pitch = glideFromLast ? lastNote : static_cast<float> (note);

        // SLOP held to its range as the voice's chunks read it: a value that is not a number
        // must not leave the voice's phases not numbers for its whole life.
        const auto slop = params != nullptr ? clampSetting (params[pidx::slop], 0.0f, 1.0f) : 0.0f;
        voice.phase[0] = slop * voice.random.nextFloat();
        voice.phase[1] = slop * voice.random.nextFloat();
        voice.phase[2] = voice.phase[3] = 0.0;

        std::fill (std::begin (voice.drift), std::end (voice.drift), 0.0f);
        std::fill (std::begin (voice.driftTarget), std::end (voice.driftTarget), 0.0f);

        voice.pitchOffset = 2.0f * voice.random.nextFloat() - 1.0f;
        voice.cutoffOffset = 2.0f * voice.random.nextFloat() - 1.0f;

        voice.feedbackDamp[0] = voice.feedbackDamp[1] = 0.0f;
        voice.env[1] = {};
        voice.env[2] = {};

        for (auto& path : voice.filterState)
            std::fill (std::begin (path), std::end (path), 0.0f);
    }

    // A re-aimed voice's amplitude rises from where it is, a fresh one from 0.
    voice.env[0] = { envAttack, 0.0f };
    voice.env[1].stage = envAttack;
    voice.env[2] = { envAttack, 0.0f };
}

void CoreEngine::releaseVoice (CoreVoice& voice) noexcept
{
    voice.gate = false;

    for (auto& e : voice.env)
        if (e.stage != envIdle)
            e.stage = envRelease;
}

void CoreEngine::noteOff (int note) noexcept
{
    note = std::clamp (note, 0, 127);
    keyDown[note] = false;

    if (sustainDown)
        return; // released when the pedal lifts

    if (params != nullptr && isOn (params[pidx::hold]))
        return;

    if (params != nullptr && isPolyMode (choiceIn (params[pidx::voiceMode], 0, 7)))
    {
        for (auto& voice : voices)
        {
            if (voice.isHeld() && voice.note == note)
            {
                const auto group = voice.group;

                for (auto& other : voices)
                    if (other.isHeld() && other.group == group)
                        releaseVoice (other);
            }
        }

        return;
    }

    if (heldCount == 0)
        return;

    const auto newest = heldNotes[heldCount - 1];

    if (const auto found = std::find (heldNotes, heldNotes + heldCount, note); found != heldNotes + heldCount)
    {
        std::copy (found + 1, heldNotes + heldCount, found);
        --heldCount;
    }

    if (note != newest)
        return; // releasing a note that is not the newest changes nothing audible

    if (heldCount > 0)
    {
        const auto previous = heldNotes[heldCount - 1];
        allocateVoices (previous, keyVelocity[previous], false);
        return;
    }

    for (auto& voice : voices)
        if (voice.isHeld() && voice.group == 0)
            releaseVoice (voice);
}

void CoreEngine::releaseAll() noexcept
{
    for (auto& voice : voices)
        if (voice.active)
            releaseVoice (voice);
}

void CoreEngine::releaseKeysThatAreUp() noexcept
{
    // The held-note list goes first, oldest to newest: each let-go entry but the newest leaves
    // quietly, so only the note that sounds is released. Taken in note order instead, a newer
    // note below an older one would bring the older one back, envelopes restarted, for its tail.
    int listed[32];
    const auto listedCount = heldCount;
    std::copy (heldNotes, heldNotes + listedCount, listed);

    for (int i = 0; i < listedCount; ++i)
        if (! keyDown[listed[i]])
            noteOff (listed[i]);

    for (int n = 0; n < 128; ++n)
        if (! keyDown[n])
            noteOff (n);
}

} // namespace vyra
