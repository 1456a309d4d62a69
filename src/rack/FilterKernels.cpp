// COMB, VOWEL and DELAY: the filters and delays a wind's voice carries besides its front panel's
// FILTER. Audio thread.
//
// COMB and DELAY keep their signal in one of the voice's two 4096-sample delay lines, the one the
// compiler gave the step (its delaySlot); a step without a line passes its input through. What
// goes into a line is soft clipped to -1..1, so feedback of either sign keeps the loop bounded.

#include "rack/FamilyKernels.h"

#include "rack/RackVoiceRenderer.h"

#include <cmath>

namespace vyra::tessarin
{
namespace
{
    constexpr int lineLength = WindsEngine::delayLineLength;
    constexpr int lineMask = lineLength - 1;
    static_assert ((lineLength & lineMask) == 0, "the delay line positions wrap with a mask");

    constexpr double pi = 3.141592653589793238463;

    /** The step's delay line and its write position, or nulls for a step without one. */
    struct DelayLine
    {
        float* samples = nullptr;
        int32_t* write = nullptr;
    };

    inline DelayLine delayLineOf (const ModuleContext& context) noexcept
    {
        const int slot = context.step->delaySlot;

        if (slot < 0 || slot > 1)
            return {};

        auto* samples = context.voice.delayLines[(size_t) slot];

        if (samples == nullptr)   // an engine that was never prepared has no lines yet
            return {};

        return { samples, &context.voice.delayWrite[(size_t) slot] };
    }

    /** The sample `delay` samples before the write position, read with linear interpolation. */
    inline float readDelayLine (const DelayLine& line, float delay) noexcept
    {
        double q = (double) (*line.write & lineMask) - (double) delay;

        if (q < 0.0)
            q += lineLength;

        const auto i = (int) q & lineMask;
        const auto f = (float) (q - (double) (int) q);
        const float a = line.samples[i];
        return a + f * (line.samples[(i + 1) & lineMask] - a);
    }

    /** Writes the module's new value, soft clipped, and moves the write position on. */
    inline void writeDelayLine (const DelayLine& line, float value) noexcept
    {
        const int w = *line.write & lineMask;
        line.samples[w] = softClip3 (value);
        *line.write = (w + 1) & lineMask;
    }

    inline float clampDelay (float samples, float lowest) noexcept
    {
        const float highest = (float) (lineLength - 4);
        return samples > lowest ? (samples < highest ? samples : highest) : lowest;
    }

    /** The vowel formant table (Hz): rows A, E, I, O, U; columns formants 1, 2, 3. */
    constexpr float vowelFormants[5][3] = {
        { 730.0f, 1090.0f, 2440.0f },
        { 530.0f, 1840.0f, 2480.0f },
        { 270.0f, 2290.0f, 3010.0f },
        { 570.0f, 840.0f, 2410.0f },
        { 300.0f, 870.0f, 2240.0f },
    };

    /** One step of the trapezoidal state-variable filter; returns the band-pass (unscaled). */
    inline float stateVariableBand (float x, float g, float k, float& a, float& b) noexcept
    {
        const float band = (g * (x - b) + a) / (1.0f + g * (g + k));
        const float low = b + g * band;
        a = 2.0f * band - a;
        b = 2.0f * low - b;
        return band;
    }
} // namespace

//==============================================================================
// COMB: knobs TUNE 0, FEEDBACK 1, DAMP 2, MIX 3; inputs IN 0, PITCH 1; output OUT 0.
// memory[0] the damped loop signal; memory[1] the period in samples of the note in memory[2]
// (a cache, so the exponential runs only when the note moves).
void combModule (ModuleContext& context, ModuleState& state) noexcept
{
    const float x = context.input (0);
    const auto line = delayLineOf (context);

    if (line.samples == nullptr)
    {
        state.outputs[0] = x;
        return;
    }

    const float note = 60.0f + 12.0f * (context.input (1) + context.keyPitch) + context.knob (0);

    if (! (state.memory[1] > 0.0f) || note != state.memory[2])
    {
        const double hertz = 440.0 * std::exp2 (((double) note - 69.0) / 12.0);
        const double period = context.rate / (hertz > 1.0 ? hertz : 1.0);
        state.memory[1] = clampDelay ((float) period, 2.0f);
        state.memory[2] = note;
    }

    const float z = readDelayLine (line, state.memory[1]);
    float& loop = state.memory[0];
    loop += (1.0f - 0.9f * context.knob (2)) * (z - loop);
    writeDelayLine (line, loop * context.knob (1) + x);

    const float mix = context.knob (3);
    state.outputs[0] = (1.0f - mix) * x + mix * 1.4f * loop;
}

//==============================================================================
// VOWEL: knobs VOWEL 0, RES 1, MIX 2; inputs IN 0, VOWEL 1; output OUT 0.
// memory[0..5] the three formants' filter memories; coefficients[0..2] their g, [3] k.
// A voice never changes its rate (a new rate starts every voice afresh), so g follows the vowel.
void vowelModule (ModuleContext& context, ModuleState& state) noexcept
{
    if (state.countdown <= 0)
    {
        state.countdown = 3;

        float p = context.knob (0) + 0.5f * context.input (1);
        p = (p > 0.0f ? (p < 1.0f ? p : 1.0f) : 0.0f) * 4.0f;

        // The tangents only when the vowel moves: extra[0] the position they were taken at,
        // extra[1] set once they exist.
        if (p != state.extra[0] || state.extra[1] == 0.0f)
        {
            const int j = (int) p < 3 ? (int) p : 3;
            const float f = p - (float) j;
            const double highest = 0.42 * context.rate;

            for (int m = 0; m < 3; ++m)
            {
                const double hertz = vowelFormants[j][m] + f * (vowelFormants[j + 1][m] - vowelFormants[j][m]);
                state.coefficients[(size_t) m] = (float) std::tan (pi * (hertz < highest ? hertz : highest) / context.rate);
            }

            state.extra[0] = p;
            state.extra[1] = 1.0f;
        }

        state.coefficients[3] = 0.5f - 0.46f * context.knob (1);
    }
    else
    {
        --state.countdown;
    }

    const float x = context.input (0);
    const float k = state.coefficients[3];
    const float b1 = k * stateVariableBand (x, state.coefficients[0], k, state.memory[0], state.memory[1]);
    const float b2 = k * stateVariableBand (x, state.coefficients[1], k, state.memory[2], state.memory[3]);
    const float b3 = k * stateVariableBand (x, state.coefficients[2], k, state.memory[4], state.memory[5]);

    const float mix = context.knob (2);
    state.outputs[0] = (1.0f - mix) * x + mix * 2.0f * (b1 + 0.7f * b2 + 0.45f * b3);
}

//==============================================================================
// DELAY: knobs TIME 0 (ms), FEEDBACK 1, TONE 2 (coefficient 0), MIX 3; inputs IN 0, TIME 1;
// output OUT 0. memory[0] the toned loop signal.
void delayModule (ModuleContext& context, ModuleState& state) noexcept
{
    const float x = context.input (0);
    const auto line = delayLineOf (context);

    if (line.samples == nullptr)
    {
        state.outputs[0] = x;
        return;
    }

    float m = context.linked (1) ? 1.0f + 0.9f * context.input (1) : 1.0f;
    m = m > 0.05f ? (m < 2.0f ? m : 2.0f) : 0.05f;
    const float delay = clampDelay ((float) (context.rate * (double) m * (double) context.knob (0) * 0.001), 1.0f);

    const float z = readDelayLine (line, delay);
    float& loop = state.memory[0];
    loop += (z - loop) * state.coefficients[0];
    writeDelayLine (line, loop * context.knob (1) + x);

    const float mix = context.knob (3);
    state.outputs[0] = (1.0f - mix) * x + mix * loop;
}

} // namespace vyra::tessarin
