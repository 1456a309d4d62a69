// The LOGIC family: CLOCK, SCALE, MATH, QUANTIZE, COMPARE, LOGIC and DIVIDE: gates, pitches and
// plain numbers. Audio thread; only DIVIDE keeps state (and QUANTIZE its last answer).

#include "rack/ModuleKernels.h"

#include "dsp/Truncation.h"
#include "rack/RackVoiceRenderer.h"

#include <algorithm>
#include <cmath>

namespace vyra::tessarin
{
namespace
{
inline float gateValue (bool high) noexcept { return high ? 1.0f : 0.0f; }

// DIVIDE's count only matters modulo DIVIDE (1..16); wrapping it at a common multiple of all
// of them keeps every answer and keeps the counter from ever overflowing.
constexpr int32_t divideCountWrap = 720720; // the least common multiple of 1..16
} // namespace

const std::array<QuantizeScale, 8>& quantizeScales() noexcept
{
    static constexpr std::array<QuantizeScale, 8> scales { {
        { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, 12 }, // CHROMATIC
        { { 0, 2, 4, 5, 7, 9, 11 }, 7 },                  // MAJOR
        { { 0, 2, 3, 5, 7, 8, 10 }, 7 },                  // MINOR
        { { 0, 2, 3, 5, 7, 9, 10 }, 7 },                  // DORIAN
        { { 0, 1, 3, 5, 7, 8, 10 }, 7 },                  // PHRYGIAN
        { { 0, 3, 5, 7, 10 }, 5 },                        // PENTATONIC
        { { 0, 7 }, 2 },                                  // FIFTHS
        { { 0 }, 1 },                                     // OCTAVES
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
void clockModule (ModuleContext& c, ModuleState&) noexcept
{
    const double beats = songStepBeats (dsp::truncated (c.knob (0)));
    const double swing = c.knob (2);
    const double width = (1.0 - 0.5 * swing) * (double) c.knob (1);
    float* gate = c.out (0);

    for (int i = 0; i < c.count; ++i)
    {
        const double x = c.beat (i) / beats;
        const double whole = std::floor (x);
        double t = x - whole;

        // Every second gate starts later by half of SWING of a period.
        if (std::isfinite (whole) && std::fmod (std::abs (whole), 2.0) == 1.0)
            t -= 0.5 * swing;

        gate[i] = gateValue (t >= 0.0 && t < width);
    }
}

// SCALE: knobs SCALE 0, OFFSET 1; input IN 0; output OUT 0.
void scaleModule (ModuleContext& c, ModuleState&) noexcept
{
    const float* in = c.input (0);
    const float scale = c.knob (0), offset = c.knob (1);
    float* out = c.out (0);

    for (int i = 0; i < c.count; ++i)
        out[i] = in[i] * scale + offset;
}

// MATH: knob MODE 0; inputs A 0, B 1; output OUT 0.
void mathModule (ModuleContext& c, ModuleState&) noexcept
{
    const float* a = c.input (0);
    const float* b = c.input (1);
    const int mode = dsp::truncated (c.knob (0));
    float* out = c.out (0);

    for (int i = 0; i < c.count; ++i)
    {
        switch (mode)
        {
            case 0: out[i] = a[i] + b[i]; break;
            case 1: out[i] = a[i] - b[i]; break;
            case 2: out[i] = a[i] * b[i]; break;
            case 3: out[i] = std::min (a[i], b[i]); break;
            case 4: out[i] = std::max (a[i], b[i]); break;
            default: out[i] = std::abs (a[i] - b[i]); break;
        }
    }
}

// QUANTIZE: knob SCALE 0; input IN 0 (a pitch); output OUT 0 (a pitch).
// A pitch mostly holds still, so the answer is kept with its question: memory[0] the input,
// memory[1] the answer, stage 1 + the scale it was found for (0: nothing kept yet).
void quantizeModule (ModuleContext& c, ModuleState& s) noexcept
{
    const float* in = c.input (0);
    const int scale = std::clamp (dsp::truncated (c.knob (0)), 0, 7);
    float* out = c.out (0);

    for (int i = 0; i < c.count; ++i)
    {
        if (s.stage != scale + 1 || s.memory[0] != in[i])
        {
            s.memory[0] = in[i];
            s.memory[1] = quantizePitch (in[i], scale);
            s.stage = scale + 1;
        }

        out[i] = s.memory[1];
    }
}

// COMPARE: knob THRESHOLD 0; inputs A 0, B 1; outputs GATE 0, NOT 1.
void compareModule (ModuleContext& c, ModuleState&) noexcept
{
    const float* a = c.input (0);
    const float* b = c.patched (1) ? c.input (1) : nullptr; // nothing in B: THRESHOLD
    const float threshold = c.knob (0);
    float* gate = c.out (0);
    float* inverse = c.out (1);

    for (int i = 0; i < c.count; ++i)
    {
        const bool above = a[i] > (b != nullptr ? b[i] : threshold);
        gate[i] = gateValue (above);
        inverse[i] = gateValue (! above);
    }
}

// LOGIC: knob MODE 0; inputs A 0, B 1 (gates); output OUT 0.
void logicModule (ModuleContext& c, ModuleState&) noexcept
{
    const float* a = c.input (0);
    const float* b = c.input (1);
    const int mode = dsp::truncated (c.knob (0));
    float* out = c.out (0);

    for (int i = 0; i < c.count; ++i)
    {
        const bool x = a[i] > 0.5f, y = b[i] > 0.5f;
        bool result;

        switch (mode)
        {
            case 0: result = x && y; break;
            case 1: result = x || y; break;
            case 2: result = x != y; break;
            case 3: result = ! (x && y); break;
            default: result = ! x; break;
        }

        out[i] = gateValue (result);
    }
}

// DIVIDE: knob DIVIDE 0; inputs IN 0, RESET 1; output OUT 0.
// stage the count of input gates; edgeFlags[0] previous IN, [1] previous RESET; memory[0] the
// pass flag of the current input gate.
void divideModule (ModuleContext& c, ModuleState& s) noexcept
{
    const float* in = c.input (0);
    const float* reset = c.patched (1) ? c.input (1) : nullptr;
    const int n = std::max (dsp::truncated (c.knob (0)), 1);
    float* out = c.out (0);
    int count = s.stage;
    bool passing = s.memory[0] == 1.0f;
    bool wasHigh = s.edgeFlags[0], resetWasHigh = s.edgeFlags[1];

    for (int i = 0; i < c.count; ++i)
    {
        if (reset != nullptr)
        {
            const bool resetHigh = reset[i] > 0.5f;

            if (resetHigh && ! resetWasHigh)
                count = 0;

            resetWasHigh = resetHigh;
        }

        const bool high = in[i] > 0.5f;

        if (high && ! wasHigh)
        {
            // The first gate after a clear or a reset passes whole, then every n-th.
            passing = count % n == 0;
            count = count + 1 >= divideCountWrap ? 0 : count + 1;
        }

        wasHigh = high;
        out[i] = gateValue (high && passing);
    }

    s.stage = count;
    s.memory[0] = passing ? 1.0f : 0.0f;
    s.edgeFlags[0] = wasHigh;
    s.edgeFlags[1] = resetWasHigh;
}

} // namespace vyra::tessarin
