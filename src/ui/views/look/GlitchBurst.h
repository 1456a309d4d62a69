#pragma once
// The glitch of a live trace view: a small state machine driven by the output loudness. A
// sudden jump of the level raises a decaying flash and now and then a short inverted frame;
// while the flash lasts, bands of the trace are pushed sideways (rowShift) and, when it is
// strong, horizontal tear lines are drawn (draw). Its randomness is its own 48-bit generator
// (for the inverted frames) and a stateless hash of the tick (for the bands and tears), so the
// same ticks always look the same.
//
// A plain value owned by each trace view; the editor's timer calls update, the view's paint
// reads it. Message thread.

#include "ui/views/look/ViewColours.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace vyra::corvessa::ui
{

/** The glitch's stateless hash of a 32-bit number to a fraction in [0, 1]. */
float glitchHash (std::uint32_t x) noexcept;

struct GlitchBurst
{
    float amount = 0.0f;      // the look's strength, fixed when the owning view is built
    float flash = 0.0f;       // raised by a jump, falls by 2.5 per second
    float invert = 0.0f;      // 1 after a random jump event, falls by 12 per second
    float smoothed = 0.0f;    // slowly following copy of the level
    int tick = 0;             // update calls so far
    std::uint64_t random = 7; // the 48-bit generator's state

    /** One timer tick: `level` (clamped to 0..1) and the seconds since the last call (0 or
        less: 1/30 s; at most 0.2 s). */
    void update (float level, float dt) noexcept;

    /** The sideways shift, in logical pixels, of a trace segment whose first end lies `localY`
        below the top of an area `areaHeight` high (at least 1). */
    float rowShift (float localY, float areaHeight) const noexcept { return bandShift (bandOf (localY, areaHeight)); }

    /** The band (0..23) that rowShift gives a point `localY` below the top of an area
        `areaHeight` high: a painter that shifts thousands of segments works each band's shift
        out once a frame. */
    static int bandOf (float localY, float areaHeight) noexcept;

    /** The sideways shift of band `band` (0..23) this tick, in logical pixels. */
    float bandShift (int band) const noexcept;

    /** Whether draw draws tear lines now: while the flash is above 0.6 and the amount above
        0.02. */
    bool tearsShow() const noexcept { return amount > 0.02f && flash > 0.6f; }

    /** The tear lines, with the graphics origin at the area's corner; nothing while the flash
        is 0.6 or less or the amount 0.02 or less. */
    void draw (juce::Graphics& g, juce::Point<float> size, const ViewColours& colours) const;
};

} // namespace vyra::corvessa::ui
