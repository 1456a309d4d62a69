// The MODULATION family: ENV, AD, LFO, RANDOM, S&H, SLEW, STEPS and FOLLOW, the slow signals of a
// patch. Audio thread.
//
// Time constants come from the step preparation (WindsEngine::prepareVoiceStep, once per 16-sample
// step), so nothing here takes an exponential per sample; the LFO and RANDOM waves take at most
// two hashes and one sine. Each kernel runs over the call's samples with its state in locals and
// stores it back at the end.

#include "rack/ModuleKernels.h"

#include "dsp/Truncation.h"
#include "rack/RackVoiceRenderer.h"

#include <algorithm>
#include <cmath>

namespace vyra::tessarin
{
namespace
{
/** ENV on the key's gate: the gate holds for the call, so only its first sample can start an
    attack or a release, and each stage runs as a loop of its own (the same samples as the
    per-sample loop in envModule). Returns the stage; level is updated. */
int envOnTheKey (float* out, int count, bool high, bool wasHigh, int stage, float& level, float sustain,
                 float attack, float decay, float release, float velocityScale) noexcept
{
    if (high && ! wasHigh)
        stage = 1; // a new attack from wherever the level is
    else if (! high && wasHigh && stage != 0)
        stage = 4; // release from wherever the level is

    // Fills the rest of the call with the level, which nothing can move again in it.
    const auto hold = [&] (int from) {
        for (int i = from; i < count; ++i)
            out[i] = velocityScale * level;
    };

    int i = 0;

    while (i < count)
    {
        switch (stage)
        {
            case 1:
                for (; i < count && stage == 1; ++i)
                {
                    // Aims at 1.3 so the curve is still steep when it reaches 1.
                    level += (1.3f - level) * attack;

                    if (level >= 1.0f)
                    {
                        level = 1.0f;
                        stage = 2;
                    }

                    out[i] = velocityScale * level;
                }
                break;

            case 2:
                for (; i < count && stage == 2; ++i)
                {
                    const float next = level + (sustain - level) * decay;

                    if (next == level && ! (std::abs (level - sustain) < 0.0001f))
                    {
                        // Stuck short of the sustain by rounding (a slow decay near a high sustain).
                        hold (i);
                        return stage;
                    }

                    level = next;

                    if (std::abs (level - sustain) < 0.0001f)
                        stage = 3;

                    out[i] = velocityScale * level;
                }
                break;

            case 3:
                for (; i < count; ++i)
                {
                    const float next = level + (sustain - level) * decay;

                    if (next == level)
                    {
                        // Settled: the level cannot move again in this call.
                        hold (i);
                        return stage;
                    }

                    level = next;
                    out[i] = velocityScale * level;
                }
                break;

            case 4:
                for (; i < count && stage == 4; ++i)
                {
                    level += (0.0f - level) * release;

                    if (level < 0.00001f)
                    {
                        level = 0.0f;
                        stage = 0;
                    }

                    out[i] = velocityScale * level;
                }
                break;

            default:
                level = 0.0f;
                hold (i);
                return stage;
        }
    }

    return stage;
}
} // namespace

void envModule (ModuleContext& c, ModuleState& s) noexcept
{
    // Knobs ATTACK, DECAY, SUSTAIN, RELEASE, VEL; coefficients attack, decay (and sustain), release.
    const float* gateIn = c.patched (0) ? c.input (0) : nullptr; // nothing in GATE: the key
    const float sustain = c.knob (2);
    const float attack = s.coefficients[0], decay = s.coefficients[1], release = s.coefficients[2];
    const float velocityScale = 1.0f - (1.0f - c.voice.velocity) * c.knob (4);
    float* out = c.out (0);
    float level = s.memory[0];
    int stage = s.stage;
    bool wasHigh = s.edgeFlags[0];

    if (gateIn == nullptr)
    {
        const bool high = c.voice.gate;
        s.stage = envOnTheKey (out, c.count, high, wasHigh, stage, level, sustain, attack, decay, release, velocityScale);
        s.memory[0] = level;
        s.edgeFlags[0] = high;
        return;
    }

    for (int i = 0; i < c.count; ++i)
    {
        const bool high = gateIn[i] > 0.5f;

        if (high && ! wasHigh)
            stage = 1; // a new attack from wherever the level is
        else if (! high && wasHigh && stage != 0)
            stage = 4; // release from wherever the level is

        wasHigh = high;

        switch (stage)
        {
            case 1:
                level += (1.3f - level) * attack;

                if (level >= 1.0f)
                {
                    level = 1.0f;
                    stage = 2;
                }
                break;

            case 2:
                level += (sustain - level) * decay;

                if (std::abs (level - sustain) < 0.0001f)
                    stage = 3;
                break;

            case 3: level += (sustain - level) * decay; break;

            case 4:
                level += (0.0f - level) * release;

                if (level < 0.00001f)
                {
                    level = 0.0f;
                    stage = 0;
                }
                break;

            default: level = 0.0f; break;
        }

        out[i] = velocityScale * level;
    }

    s.memory[0] = level;
    s.stage = stage;
    s.edgeFlags[0] = wasHigh;
}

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

/** A one-pole follower that moves with `up` toward a higher target and `down` toward a lower
        one (SLEW, FOLLOW); `target` turns each input into the level it aims at. */
template <typename Target>
inline void followTwoWays (ModuleContext& c, ModuleState& s, const float* in, Target target) noexcept
{
    const float up = s.coefficients[0], down = s.coefficients[1];
    float* out = c.out (0);
    float level = s.memory[0];

    for (int i = 0; i < c.count; ++i)
    {
        const float x = target (in[i]);
        level += (x - level) * (x > level ? up : down);
        out[i] = level;
    }

    s.memory[0] = level;
}
} // namespace

//==============================================================================
// AD: knobs ATTACK 0, DECAY 1, LOOP 2, VEL 3; input TRIG 0; outputs ENV 0, END 1.
// memory[0] level, memory[1] samples left of the END pulse; stage 0 idle, 1 attack, 2 decay.
void adModule (ModuleContext& c, ModuleState& s) noexcept
{
    const bool triggerPatched = c.patched (0);
    const float* trigger = triggerPatched ? c.input (0) : nullptr; // nothing in TRIG: the key
    const float attack = s.coefficients[0], decay = s.coefficients[1];
    const bool loop = c.knob (2) >= 0.5f;
    const float scale = velocityScale (c.voice.velocity, c.knob (3));
    const auto endLength = (float) (0.002 * c.rate);
    float* env = c.out (0);
    float* end = c.out (1);
    float level = s.memory[0], endLeft = s.memory[1];
    int stage = s.stage;
    bool wasHigh = s.edgeFlags[0];

    for (int i = 0; i < c.count; ++i)
    {
        const bool high = trigger != nullptr ? trigger[i] > 0.5f : c.voice.gate;

        if (high && ! wasHigh)
            stage = 1;

        wasHigh = high;

        if (stage == 2)
        {
            level += (0.0f - level) * decay;

            if (level < 0.001f)
            {
                endLeft = endLength;

                // A looping AD starts over while the key is held, or for ever with a TRIG patched.
                if (loop && (c.voice.gate || triggerPatched))
                {
                    stage = 1;
                }
                else
                {
                    stage = 0;
                    level = 0.0f;
                }
            }
        }
        else if (stage == 1)
        {
            level += (1.3f - level) * attack; // aims past 1, so the curve is still steep there

            if (level >= 1.0f)
            {
                level = 1.0f;
                stage = 2;
            }
        }

        env[i] = scale * level;
        end[i] = endLeft > 0.0f ? 1.0f : 0.0f;

        if (endLeft > 0.0f)
            endLeft -= 1.0f;
    }

    s.memory[0] = level;
    s.memory[1] = endLeft;
    s.stage = stage;
    s.edgeFlags[0] = wasHigh;
}

//==============================================================================
// LFO: knobs WAVE 0, RATE 1, SYNC 2, AMOUNT 3, KEY RESET 4, PHASE 5; inputs RATE 0 (octaves),
// RESET 1; outputs OUT 0, UNI 1. phase[0] the voice's own phase; edgeFlags[0] previous RESET.
void lfoModule (ModuleContext& c, ModuleState& s) noexcept
{
    const float amount = c.knob (3);
    float* out = c.out (0);
    float* uni = c.out (1);

    if (! (amount > 0.0f))
    {
        // Nothing moves: no phase advance, RESET not read.
        fillRun (out, c.count, 0.0f);
        fillRun (uni, c.count, 0.0f);
        return;
    }

    const bool resetPatched = c.patched (1);
    const float* reset = resetPatched ? c.input (1) : nullptr;
    const bool keyReset = c.knob (4) >= 0.5f;
    const int sync = dsp::truncated (c.knob (2));
    const double phaseKnob = c.knob (5);
    const double rateKnob = c.knob (1);

    // FREE with a phase of the voice's own, else one wave for every voice (FREE) or the song (SYNC).
    const bool ownPhase = sync < 1 && (keyReset || c.patched (0) || resetPatched);
    const float* rateIn = ownPhase ? c.input (0) : nullptr;
    const double syncBeats = lfoSyncBeats (sync);
    const double startBeat = keyReset ? c.voice.startBeat : 0.0;

    const int wave = dsp::truncated (c.knob (0));
    const int32_t key = keyReset ? (int32_t) (uint32_t) c.voice.age : (int32_t) (c.voice.wind * 31 + c.position);
    double phase = s.phase[0];
    bool wasHigh = s.edgeFlags[0];

    for (int i = 0; i < c.count; ++i)
    {
        if (reset != nullptr)
        {
            const bool high = reset[i] > 0.5f;

            if (high && ! wasHigh)
                phase = 0.0;

            wasHigh = high;
        }

        double x;

        if (ownPhase)
        {
            const float octaves = std::clamp (rateIn[i], -8.0f, 8.0f);
            phase += (double) std::exp2 (octaves) * rateKnob / c.rate;
            x = phaseKnob + phase;
        }
        else if (sync < 1)
        {
            x = rateKnob * c.seconds (i) + phaseKnob;
        }
        else
        {
            x = phaseKnob + (c.beat (i) - startBeat) / syncBeats;
        }

        const auto place = splitCycles (x);
        const double t = place.fraction;
        float y;

        switch (wave)
        {
            case 0: y = std::sin ((float) (twoPi * t)); break;
            case 1: y = (float) (1.0 - 4.0 * std::abs (t - 0.5)); break;
            case 2: y = (float) (1.0 - 2.0 * t); break;
            case 3: y = (float) (2.0 * t - 1.0); break;
            case 4: y = t < 0.5 ? 1.0f : -1.0f; break;
            case 5: y = 2.0f * counterHash (place.cycle, key) - 1.0f; break;
            default: y = 2.0f * driftValue (place, key) - 1.0f; break;
        }

        out[i] = y * amount;
        uni[i] = (0.5f * y + 0.5f) * amount;
    }

    s.phase[0] = phase;
    s.edgeFlags[0] = wasHigh;
}

//==============================================================================
// RANDOM: knobs MODE 0, RATE 1, AMOUNT 2; output OUT 0. Stateless: each voice draws its own
// values from its age, on the free clock.
void randomModule (ModuleContext& c, ModuleState&) noexcept
{
    const auto key = (int32_t) ((uint32_t) c.position + 7u * (uint32_t) c.voice.age);
    const int mode = dsp::truncated (c.knob (0));
    const double rate = c.knob (1);
    const float amount = c.knob (2);
    float* out = c.out (0);

    for (int i = 0; i < c.count; ++i)
    {
        float v;

        if (mode == 1)
            v = driftValue (splitCycles (rate * c.seconds (i)), key);
        else if (mode == 2)
            v = counterHash (splitCycles (rate * c.seconds (i)).cycle, key);
        else
            v = c.voice.randomPhase; // NOTE: one value per note

        out[i] = (2.0f * v - 1.0f) * amount;
    }
}

//==============================================================================
// S&H: inputs IN 0, TRIG 1; output OUT 0. memory[0] held value; edgeFlags[0] previous TRIG.
void sampleHoldModule (ModuleContext& c, ModuleState& s) noexcept
{
    const float* in = c.input (0);
    const float* trigger = c.input (1);
    float* out = c.out (0);
    float held = s.memory[0];
    bool wasHigh = s.edgeFlags[0];

    for (int i = 0; i < c.count; ++i)
    {
        const bool high = trigger[i] > 0.5f;

        if (high && ! wasHigh)
            held = in[i];

        wasHigh = high;
        out[i] = held;
    }

    s.memory[0] = held;
    s.edgeFlags[0] = wasHigh;
}

//==============================================================================
// SLEW: knobs RISE 0, FALL 1 (as coefficients 0 and 1); input IN 0; output OUT 0.
void slewModule (ModuleContext& c, ModuleState& s) noexcept
{
    followTwoWays (c, s, c.input (0), [] (float x) { return x; });
}

//==============================================================================
// FOLLOW: knobs ATTACK 0, RELEASE 1 (as coefficients 0 and 1), GAIN 2; input IN 0; output OUT 0.
void followModule (ModuleContext& c, ModuleState& s) noexcept
{
    const float gain = c.knob (2);
    followTwoWays (c, s, c.input (0), [gain] (float x) { return std::abs (x) * gain; });
}

//==============================================================================
// STEPS: knobs "1".."8" 0..7, LENGTH 8, RATE 9, SLIDE 10 (coefficient 0); inputs CLOCK 0,
// RESET 1; outputs OUT 0, GATE 1. memory[0] gliding value; stage the step counter;
// edgeFlags[0] previous CLOCK, [1] previous RESET.
void stepsModule (ModuleContext& c, ModuleState& s) noexcept
{
    const int length = std::clamp (dsp::truncated (c.knob (8)), 1, 8);
    const float slide = s.coefficients[0];
    float* out = c.out (0);
    float* gate = c.out (1);
    float value = s.memory[0];

    if (c.patched (0))
    {
        // On its CLOCK: one step per rising edge, back to the first on a rising RESET.
        const float* clock = c.input (0);
        const float* reset = c.patched (1) ? c.input (1) : nullptr;
        int stage = s.stage;
        bool clockWasHigh = s.edgeFlags[0], resetWasHigh = s.edgeFlags[1];

        for (int i = 0; i < c.count; ++i)
        {
            const bool high = clock[i] > 0.5f;

            if (high && ! clockWasHigh)
                stage = (stage + 1) % length;

            clockWasHigh = high;
            gate[i] = high ? 1.0f : 0.0f;

            if (reset != nullptr)
            {
                const bool resetHigh = reset[i] > 0.5f;

                if (resetHigh && ! resetWasHigh)
                    stage = 0;

                resetWasHigh = resetHigh;
            }

            value += (c.knob (stage % length) - value) * slide;
            out[i] = value;
        }

        s.stage = stage;
        s.edgeFlags[0] = clockWasHigh;
        s.edgeFlags[1] = resetWasHigh;
    }
    else
    {
        // In time with the song, gated for the first half of each step.
        const double beats = songStepBeats (dsp::truncated (c.knob (9)));

        for (int i = 0; i < c.count; ++i)
        {
            const auto place = splitCycles (c.beat (i) / beats);
            int played = (int) (place.cycle % length);
            played += played < 0 ? length : 0;
            gate[i] = place.fraction < 0.5 ? 1.0f : 0.0f;

            value += (c.knob (played) - value) * slide;
            out[i] = value;
        }
    }

    s.memory[0] = value;
}

} // namespace vyra::tessarin
