// The slow signals of a patch: AD, LFO, RANDOM, S&H, SLEW, STEPS and FOLLOW. Audio thread.
//
// Time constants come from the step preparation (WindsEngine::prepareVoiceStep), so nothing here
// takes an exponential per sample; the LFO and RANDOM waves take at most two hashes and one sine.

#include "rack/FamilyKernels.h"

#include "rack/RackVoiceRenderer.h"

#include <cmath>

namespace vyra::tessarin
{
namespace
{
    constexpr double twoPi = 6.283185307179586476925;

    /** How far VEL lets the velocity scale an envelope: 1 at VEL 0, the velocity at VEL 1. */
    inline float velocityScale (float velocity, float vel) noexcept
    {
        return 1.0f - (1.0f - velocity) * vel;
    }

    /** A position in cycles split into its cycle number and the place inside the cycle. */
    struct CyclePlace
    {
        int64_t cycle = 0;
        double fraction = 0.0;
    };

    inline CyclePlace splitCycles (double x) noexcept
    {
        // Far outside any reachable song or clock position; keeps the integer conversion defined.
        if (! (x > -4.0e15 && x < 4.0e15))
            x = 0.0;

        const double whole = std::floor (x);
        return { (int64_t) whole, x - whole };
    }

    /** A smooth glide through one random value per cycle (LFO DRIFT, RANDOM DRIFT), 0..1. */
    inline float driftValue (const CyclePlace& place, int32_t key) noexcept
    {
        const float a = counterHash (place.cycle, key);
        const float b = counterHash (place.cycle + 1, key);
        const auto t = (float) place.fraction;
        return a + (b - a) * (3.0f - 2.0f * t) * t * t;
    }
} // namespace

//==============================================================================
// AD: knobs ATTACK 0, DECAY 1, LOOP 2, VEL 3; input TRIG 0; outputs ENV 0, END 1.
// memory[0] level, memory[1] samples left of the END pulse; stage 0 idle, 1 attack, 2 decay.
void adModule (ModuleContext& context, ModuleState& state) noexcept
{
    const bool triggerPatched = context.patched (0);
    const bool high = triggerPatched ? context.input (0) > 0.5f : context.voice.gate;

    if (high && ! state.edgeFlags[0])
        state.stage = 1;

    state.edgeFlags[0] = high;

    float& level = state.memory[0];

    if (state.stage == 2)
    {
        level += (0.0f - level) * state.coefficients[1];

        if (level < 0.001f)
        {
            state.memory[1] = (float) (0.002 * context.rate);

            if (context.knob (2) >= 0.5f)
            {
                if (context.voice.gate || triggerPatched)
                {
                    state.stage = 1;
                }
                else
                {
                    state.stage = 0;
                    level = 0.0f;
                }
            }
            else
            {
                state.stage = 0;
                level = 0.0f;
            }
        }
    }
    else if (state.stage == 1)
    {
        level += (1.3f - level) * state.coefficients[0];

        if (level >= 1.0f)
        {
            level = 1.0f;
            state.stage = 2;
        }
    }

    state.outputs[0] = velocityScale (context.voice.velocity, context.knob (3)) * level;
    state.outputs[1] = state.memory[1] > 0.0f ? 1.0f : 0.0f;

    if (state.memory[1] > 0.0f)
        state.memory[1] -= 1.0f;
}

//==============================================================================
// LFO: knobs WAVE 0, RATE 1, SYNC 2, AMOUNT 3, KEY RESET 4, PHASE 5; inputs RATE 0 (octaves),
// RESET 1; outputs OUT 0, UNI 1. phase[0] the voice's own phase; edgeFlags[0] previous RESET.
void lfoModule (ModuleContext& context, ModuleState& state) noexcept
{
    const float amount = context.knob (3);

    if (! (amount > 0.0f))
    {
        state.outputs[0] = 0.0f;
        state.outputs[1] = 0.0f;
        return;
    }

    const bool resetPatched = context.patched (1);

    if (resetPatched)
    {
        const bool high = context.input (1) > 0.5f;

        if (high && ! state.edgeFlags[0])
            state.phase[0] = 0.0;

        state.edgeFlags[0] = high;
    }

    const bool keyReset = context.knob (4) >= 0.5f;
    const int sync = wholeRow (context.knob (2));
    const double phaseKnob = context.knob (5);
    double x;

    if (sync < 1)
    {
        const double rateKnob = context.knob (1);

        if (keyReset || context.patched (0) || resetPatched)
        {
            const float octaves = context.input (0);
            const float clamped = octaves < -8.0f ? -8.0f : (octaves > 8.0f ? 8.0f : octaves);
            state.phase[0] += (double) std::exp2 (clamped) * rateKnob / context.rate;
            x = phaseKnob + state.phase[0];
        }
        else
        {
            x = rateKnob * context.seconds + phaseKnob;
        }
    }
    else
    {
        const double beat = keyReset ? context.beat - context.voice.startBeat : context.beat;
        x = phaseKnob + beat / lfoSyncBeats (sync);
    }

    const auto place = splitCycles (x);
    const double t = place.fraction;
    const int32_t key = keyReset ? (int32_t) (uint32_t) context.voice.age
                                 : (int32_t) (context.voice.wind * 31 + context.position);
    float y;

    switch (wholeRow (context.knob (0)))
    {
        case 0:  y = std::sin ((float) (twoPi * t)); break;
        case 1:  y = (float) (1.0 - 4.0 * std::abs (t - 0.5)); break;
        case 2:  y = (float) (1.0 - 2.0 * t); break;
        case 3:  y = (float) (2.0 * t - 1.0); break;
        case 4:  y = t < 0.5 ? 1.0f : -1.0f; break;
        case 5:  y = 2.0f * counterHash (place.cycle, key) - 1.0f; break;
        default: y = 2.0f * driftValue (place, key) - 1.0f; break;
    }

    state.outputs[0] = y * amount;
    state.outputs[1] = (0.5f * y + 0.5f) * amount;
}

//==============================================================================
// RANDOM: knobs MODE 0, RATE 1, AMOUNT 2; output OUT 0. Stateless: each voice draws its own
// values from its age, on the free clock.
void randomModule (ModuleContext& context, ModuleState& state) noexcept
{
    const auto key = (int32_t) ((uint32_t) context.position + 7u * (uint32_t) context.voice.age);
    float v;

    switch (wholeRow (context.knob (0)))
    {
        case 1:
            v = driftValue (splitCycles ((double) context.knob (1) * context.seconds), key);
            break;

        case 2:
            v = counterHash (splitCycles ((double) context.knob (1) * context.seconds).cycle, key);
            break;

        default:
            v = context.voice.randomPhase;
            break;
    }

    state.outputs[0] = (2.0f * v - 1.0f) * context.knob (2);
}

//==============================================================================
// S&H: inputs IN 0, TRIG 1; output OUT 0. memory[0] held value; edgeFlags[0] previous TRIG.
void sampleHoldModule (ModuleContext& context, ModuleState& state) noexcept
{
    const bool high = context.input (1) > 0.5f;

    if (high && ! state.edgeFlags[0])
        state.memory[0] = context.input (0);

    state.edgeFlags[0] = high;
    state.outputs[0] = state.memory[0];
}

//==============================================================================
// SLEW: knobs RISE 0, FALL 1 (as coefficients 0 and 1); input IN 0; output OUT 0.
void slewModule (ModuleContext& context, ModuleState& state) noexcept
{
    const float x = context.input (0);
    float& level = state.memory[0];
    level += (x - level) * (x > level ? state.coefficients[0] : state.coefficients[1]);
    state.outputs[0] = level;
}

//==============================================================================
// STEPS: knobs "1".."8" 0..7, LENGTH 8, RATE 9, SLIDE 10 (coefficient 0); inputs CLOCK 0,
// RESET 1; outputs OUT 0, GATE 1. memory[0] gliding value; stage the step counter.
void stepsModule (ModuleContext& context, ModuleState& state) noexcept
{
    int length = wholeRow (context.knob (8));
    length = length < 1 ? 1 : (length > 8 ? 8 : length);
    int played;

    if (context.patched (0))
    {
        const bool high = context.input (0) > 0.5f;

        if (high && ! state.edgeFlags[0])
            state.stage = (state.stage + 1) % length;

        state.edgeFlags[0] = high;
        state.outputs[1] = high ? 1.0f : 0.0f;

        if (context.patched (1))
        {
            const bool reset = context.input (1) > 0.5f;

            if (reset && ! state.edgeFlags[1])
                state.stage = 0;

            state.edgeFlags[1] = reset;
        }

        played = state.stage % length;

        if (played < 0)
            played += length;
    }
    else
    {
        const auto place = splitCycles (context.beat / songStepBeats (wholeRow (context.knob (9))));
        played = (int) (place.cycle % length);

        if (played < 0)
            played += length;

        state.outputs[1] = place.fraction < 0.5 ? 1.0f : 0.0f;
    }

    float& value = state.memory[0];
    value += (context.knob (played) - value) * state.coefficients[0];
    state.outputs[0] = value;
}

//==============================================================================
// FOLLOW: knobs ATTACK 0, RELEASE 1 (as coefficients 0 and 1), GAIN 2; input IN 0; output OUT 0.
void followModule (ModuleContext& context, ModuleState& state) noexcept
{
    const float x = std::abs (context.input (0)) * context.knob (2);
    float& level = state.memory[0];
    level += (x - level) * (x > level ? state.coefficients[0] : state.coefficients[1]);
    state.outputs[0] = level;
}

} // namespace vyra::tessarin
