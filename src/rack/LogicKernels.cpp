// CLOCK, SCALE, MATH, QUANTIZE, COMPARE, LOGIC and DIVIDE: gates, pitches and plain numbers.
// Audio thread; only DIVIDE keeps state.

#include "rack/FamilyKernels.h"

#include "rack/RackVoiceRenderer.h"

#include <cmath>

namespace vyra::tessarin
{
namespace
{
    inline float gateValue (bool high) noexcept { return high ? 1.0f : 0.0f; }

    // DIVIDE's count only matters modulo DIVIDE (1..16); wrapping it at a common multiple of all
    // of them keeps every answer and keeps the counter from ever overflowing.
    constexpr int32_t divideCountWrap = 720720;   // the least common multiple of 1..16
} // namespace

const std::array<QuantizeScale, 8>& quantizeScales() noexcept
{
    static constexpr std::array<QuantizeScale, 8> scales { {
        { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, 12 },  // CHROMATIC
        { { 0, 2, 4, 5, 7, 9, 11 }, 7 },                   // MAJOR
        { { 0, 2, 3, 5, 7, 8, 10 }, 7 },                   // MINOR
        { { 0, 2, 3, 5, 7, 9, 10 }, 7 },                   // DORIAN
        { { 0, 1, 3, 5, 7, 8, 10 }, 7 },                   // PHRYGIAN
        { { 0, 3, 5, 7, 10 }, 5 },                         // PENTATONIC
        { { 0, 7 }, 2 },                                   // FIFTHS
        { { 0 }, 1 },                                      // OCTAVES
    } };

    return scales;
}

float quantizePitch (float pitch, int scale) noexcept
{
    const auto& degrees = quantizeScales()[(size_t) (scale < 0 ? 0 : (scale > 7 ? 7 : scale))];
    const float s = 12.0f * pitch;
    const float octave = 12.0f * std::floor (s / 12.0f);
    const float r = s - octave;
    float best = 1.0e9f;
    float chosen = 0.0f;

    for (int i = 0; i < degrees.count; ++i)
    {
        const auto d = (float) degrees.degrees[(size_t) i];

        if (std::abs (d - r) < best)
        {
            chosen = d;
            best = std::abs (d - r);
        }

        if (std::abs (d + 12.0f - r) < best)
        {
            chosen = d + 12.0f;
            best = std::abs (d + 12.0f - r);
        }
    }

    return (octave + chosen) / 12.0f;
}

// CLOCK: knobs RATE 0, WIDTH 1, SWING 2; output GATE 0.
void clockModule (ModuleContext& context, ModuleState& state) noexcept
{
    const double x = context.beat / songStepBeats (wholeRow (context.knob (0)));
    const double whole = std::floor (x);
    double t = x - whole;
    const double swing = context.knob (2);

    // Every second gate starts later by half of SWING of a period.
    if (std::isfinite (whole) && std::fmod (std::abs (whole), 2.0) == 1.0)
        t -= 0.5 * swing;

    state.outputs[0] = gateValue (t >= 0.0 && t < (1.0 - 0.5 * swing) * (double) context.knob (1));
}

// SCALE: knobs SCALE 0, OFFSET 1; input IN 0; output OUT 0.
void scaleModule (ModuleContext& context, ModuleState& state) noexcept
{
    state.outputs[0] = context.input (0) * context.knob (0) + context.knob (1);
}

// MATH: knob MODE 0; inputs A 0, B 1; output OUT 0.
void mathModule (ModuleContext& context, ModuleState& state) noexcept
{
    const float a = context.input (0);
    const float b = context.input (1);
    float y;

    switch (wholeRow (context.knob (0)))
    {
        case 0:  y = a + b; break;
        case 1:  y = a - b; break;
        case 2:  y = a * b; break;
        case 3:  y = a < b ? a : b; break;
        case 4:  y = a > b ? a : b; break;
        default: y = std::abs (a - b); break;
    }

    state.outputs[0] = y;
}

// QUANTIZE: knob SCALE 0; input IN 0 (a pitch); output OUT 0 (a pitch).
// A pitch mostly holds still, so the answer is kept with its question: memory[0] the input,
// stage 1 + the scale it was found for (0: nothing kept yet).
void quantizeModule (ModuleContext& context, ModuleState& state) noexcept
{
    const float pitch = context.input (0);
    int scale = wholeRow (context.knob (0));
    scale = scale < 0 ? 0 : (scale > 7 ? 7 : scale);

    if (state.stage != scale + 1 || state.memory[0] != pitch)
    {
        state.memory[0] = pitch;
        state.stage = scale + 1;
        state.memory[1] = quantizePitch (pitch, scale);
    }

    state.outputs[0] = state.memory[1];
}

// COMPARE: knob THRESHOLD 0; inputs A 0, B 1; outputs GATE 0, NOT 1.
void compareModule (ModuleContext& context, ModuleState& state) noexcept
{
    const float reference = context.patched (1) ? context.input (1) : context.knob (0);
    const bool above = context.input (0) > reference;
    state.outputs[0] = gateValue (above);
    state.outputs[1] = gateValue (! above);
}

// LOGIC: knob MODE 0; inputs A 0, B 1 (gates); output OUT 0.
void logicModule (ModuleContext& context, ModuleState& state) noexcept
{
    const bool a = context.input (0) > 0.5f;
    const bool b = context.input (1) > 0.5f;
    bool y;

    switch (wholeRow (context.knob (0)))
    {
        case 0:  y = a && b; break;
        case 1:  y = a || b; break;
        case 2:  y = a != b; break;
        case 3:  y = ! (a && b); break;
        default: y = ! a; break;
    }

    state.outputs[0] = gateValue (y);
}

// DIVIDE: knob DIVIDE 0; inputs IN 0, RESET 1; output OUT 0.
// stage the count of input gates; edgeFlags[0] previous IN, [1] previous RESET; memory[0] the
// pass flag of the current input gate.
void divideModule (ModuleContext& context, ModuleState& state) noexcept
{
    const bool high = context.input (0) > 0.5f;
    int n = wholeRow (context.knob (0));
    n = n < 1 ? 1 : n;

    if (context.patched (1))
    {
        const bool reset = context.input (1) > 0.5f;

        if (reset && ! state.edgeFlags[1])
            state.stage = 0;

        state.edgeFlags[1] = reset;
    }

    if (high && ! state.edgeFlags[0])
    {
        state.memory[0] = state.stage % n == 0 ? 1.0f : 0.0f;
        state.stage = state.stage + 1 >= divideCountWrap ? 0 : state.stage + 1;
    }

    state.edgeFlags[0] = high;
    state.outputs[0] = gateValue (high && state.memory[0] == 1.0f);
}

} // namespace vyra::tessarin
