// LAS VETAS: the four lanes step in time with the host's song position or the engine's own
// beat clock, with swing, directions, MUTATE, step acts, CHANCE and envelope retriggers.
#include "engine/CoreEngine.h"

#include "dsp/ClockReach.h"
#include "dsp/SampleGuard.h"
#include "dsp/Truncation.h"
#include "engine/CounterHash.h"
#include "engine/EngineMath.h"
#include "params/ModDestinations.h"

#include <algorithm>
#include <cmath>

namespace vyra
{

using dsp::choiceIn;
using dsp::truncated;
using enginemath::isOn;

void CoreEngine::restartGatedEnvelopes() noexcept
{
    for (auto& voice : voices)
    {
        if (voice.isHeld())
        {
            voice.env[0] = { envAttack, 0.0f };
            voice.env[1].stage = envAttack;
            voice.env[2] = { envAttack, 0.0f };
        }
    }
}

namespace
{
// The song position and tempo are the host's, taken as given. A position that is not a number,
// or lies so far out that its step count would not fit the 64-bit step counter, counts as the
// song's start; the own clock starts over rather than keep such a value.
constexpr double furthestBeats = 1.0e12; // centuries at any tempo, far inside the counter

double withinReach (double beats) noexcept { return dsp::clockInReach (beats, furthestBeats); }
} // namespace

double CoreEngine::laneBeatsAt (const PlayInfo& playInfo, double tempo, int position, int chunkStart) const noexcept
{
    const auto beatsPerSample = tempo / 60.0 / sampleRate;
    if (playInfo.hostKnown && playInfo.playing)
        return withinReach (playInfo.ppq + position * beatsPerSample);
    return withinReach (freeBeats + (position - chunkStart) * beatsPerSample);
}

int CoreEngine::stepUnderEvent (int lane) const noexcept
{
    if (eventPlace.playInfo == nullptr)
        return lanes[lane].stepIndex;

    const auto row = [lane] (int field) { return pidx::laneRow (lane + 1, field); };
    const auto stepBeats = noteLengthBeats (choiceIn (params[row (pidx::lane::rate)], 0, 12), eventPlace.barBeats);

    // A note a host places exactly on a step's start lands in that step, whatever the rounding
    // of its position in beats (a millionth of a beat is far under a sample at any tempo).
    constexpr double onTheGrid = 1.0e-6;
    const auto beats = laneBeatsAt (*eventPlace.playInfo, eventPlace.tempo, eventPlace.position, eventPlace.chunkStart);
    const auto counter = laneCounterAt (beats + onTheGrid, stepBeats, static_cast<double> (params[pidx::swing]));
    return laneStepIndex (truncated (params[row (pidx::lane::direction)]), counter,
                          choiceIn (params[row (pidx::lane::length)], 1, 32), lane);
}

void CoreEngine::advanceLanes (int chunkStart, int chunkLen, const PlayInfo& playInfo, double tempo) noexcept
{
    const bool followHost = playInfo.hostKnown && playInfo.playing;
    const bool anyHeld = (voicesMayBeActive || ! skipIdleWork)
                         && std::any_of (std::begin (voices), std::end (voices), [] (const CoreVoice& v) { return v.isHeld(); });

    lanesRunning = anyHeld || followHost || soundingVoices > 0;

    if (! lanesRunning)
        return;

    const auto beats = laneBeatsAt (playInfo, tempo, chunkStart, chunkStart);
    if (! followHost)
        freeBeats = withinReach (freeBeats + chunkLen * (tempo / 60.0 / sampleRate));

    if (lastBeats > beats + 0.000001) // the song jumped back
    {
        for (auto& lane : lanes)
        {
            std::fill (std::begin (lane.mutation), std::end (lane.mutation), 0.0f);
            lane.lastStep = laneStepNone;
        }

        ++mutationChanges;
    }

    lastBeats = beats;

    const auto* f = params;
    const bool seqOn = isOn (f[pidx::seqOn]);
    const auto trigMode = truncated (f[pidx::trig]);
    const auto swing = static_cast<double> (f[pidx::swing]);
    const auto barBeats = playInfo.beatsPerBar < 2 ? 1.0 : static_cast<double> (playInfo.beatsPerBar);

    for (int l = 0; l < numLanes; ++l)
    {
        auto& lane = lanes[l];
        const auto row = [l] (int field) { return pidx::laneRow (l + 1, field); };
        const bool retrigger = seqOn && (trigMode == 2 || (trigMode == 1 && l == 0));

        // Swing pairs: even steps last (1 + SWING) L, odd steps (1 - SWING) L.
        const auto stepBeats = noteLengthBeats (choiceIn (f[row (pidx::lane::rate)], 0, 12), barBeats);
        double phase = 0.0;
        const auto counter = laneCounterAt (beats, stepBeats, swing, &phase);
        phase = clampSetting (phase, 0.0, 0.9999); // a SWING that is not a number reads 0

        const auto length = choiceIn (f[row (pidx::lane::length)], 1, 32);
        const auto direction = truncated (f[row (pidx::lane::direction)]);

        if (counter != lane.lastStep)
        {
            const auto cycle = direction == directionPendulum ? (length == 1 ? 1 : 2 * length - 2) : length;
            const auto cycleIndex = counter / cycle;

            if (lane.lastStep != laneStepNone && cycleIndex != lane.lastCycle)
            {
                // A MUTATE that is not a number mutates nothing (the offsets only fade), so no NaN stays.
                const auto mutate = finiteOrZero (f[row (pidx::lane::mutate)]);

                for (auto& m : lane.mutation)
                {
                    const auto u = lane.random.nextFloat();
                    m = std::clamp (0.88f * m + (u - 0.5f) * mutate * 0.32f, -0.5f, 0.5f);
                }

                ++mutationChanges;
            }

            lane.lastCycle = cycleIndex;
            lane.lastStep = counter;
            lane.previousStep = lane.stepIndex;
            lane.stepIndex = laneStepIndex (direction, counter, length, l);

            const auto i = std::clamp (lane.stepIndex, 0, 31);
            const auto act = choiceIn (f[pidx::stepAct (l + 1, i + 1)], 0, 7);
            const auto value = f[pidx::stepValue (l + 1, i + 1)] + lane.mutation[i];
            lane.repeats = 1;
            lane.repeatsFired = 0;

            const bool fires = act != actRest
                               && (act != actMaybe || f[row (pidx::lane::chance)] > counterHash (counter, l + 32));

            if (! fires)
            {
                lane.sliding = false; // the value, the flash and the envelopes stay as they are
            }
            else
            {
                // Step values held to 0..1, a NaN reading 0: the smoothing remembers what it is given.
                lane.heldValue = clampSetting (value, 0.0f, 1.0f);
                lane.sliding = act == actSlide;

                if (act == actSlide)
                {
                    const auto next = std::clamp (laneStepIndex (direction, counter + 1, length, l), 0, 31);
                    lane.slideFrom = lane.heldValue;
                    lane.slideTo = clampSetting (f[pidx::stepValue (l + 1, next + 1)] + lane.mutation[next], 0.0f, 1.0f);
                }
                else if (act >= actRepeat2 && act <= actRepeat4)
                {
                    lane.repeats = act - actRepeat2 + 2;
                }

                if (act != actTie)
                {
                    lane.flash = 1.0f;

                    if (retrigger)
                        restartGatedEnvelopes();
                }
            }
        }

        if (lane.repeats >= 2)
        {
            const auto m = std::min (static_cast<int> (std::floor (lane.repeats * phase)), lane.repeats - 1);

            if (m > lane.repeatsFired)
            {
                lane.repeatsFired = m;
                lane.flash = 1.0f;

                if (retrigger)
                    restartGatedEnvelopes();
            }
        }

        lane.output = lane.sliding ? lane.slideFrom + (lane.slideTo - lane.slideFrom) * static_cast<float> (phase)
                                   : lane.heldValue;

        const auto& destination = laneDestination (choiceIn (f[row (pidx::lane::dest)], 0, 61));

        if (isPitchDestination (destination.kind))
            lane.smoothed = lane.output;
        else
            lane.smoothed += (lane.output - lane.smoothed) * 0.45f;

        lane.flash *= 0.82f;
    }
}

} // namespace vyra
