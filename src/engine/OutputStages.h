// The stages of THE TALVEN's output chain, each a plain record of its own state. CoreEngine holds
// one of each, and CoreOutputChain.cpp runs each stage's step function over a chunk (at most 16
// samples, in place) in this order: HIGH PASS, HEAT with ESCORIA and BITS, TAPS, THE TALVEN's on
// switch and level, then, with the winds added, ECHO, SPACE and the OUT stage (WIDTH, OUT, a DC
// blocker and a soft clip). Audio thread; only TapsStage::prepare allocates.
#pragma once

#include "dsp/DcBlocker.h"
#include "dsp/EchoEffect.h"
#include "dsp/KeptCoefficient.h"
#include "dsp/SpaceEffect.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vyra
{

/** The longest chunk a stage runs on at once. */
inline constexpr int chainChunkLength = 16;

/** HIGH PASS: a two-pole state-variable high-pass; at 21 Hz and below the stage is skipped and its
    states stay. */
struct HighPassStage
{
    float left[2] {}, right[2] {};
    dsp::KeptCoefficient g; // the filter's tan (pi fc / rate), kept with fc

    /** Clears the filter. */
    void reset() noexcept;
};

/** HEAT, a biased tanh drive through a tone filter that fades in and out with `mix`, then ESCORIA
    (sample hold) and BITS (rounding) while HEAT is on. */
struct HeatStage
{
    float mix = 0.0f; // HEAT as heard, smoothed
    float toneLeft[2] {}, toneRight[2] {};
    float escoriaCount = 0.0f;  // a float, so hold lengths may be fractional
    float escoriaHeld[2] {};    // the held left and right samples
    dsp::KeptCoefficient toneG; // HEAT TONE's tan (pi fc / rate), kept with fc
    dsp::KeptCoefficient steps; // BITS's rounding steps, kept with BITS

    /** Clears the tone filter (what an engine reset clears). */
    void reset() noexcept;
    /** After a value that is not finite: the tone filter, the held pair, and any state not finite. */
    void recover() noexcept;
};

/** TAPS: three tempo-locked taps over an 8-second line, fed back from tap 3 through TAPS TONE. */
struct TapsStage
{
    std::vector<float> lineLeft, lineRight; // 8 seconds plus 8 samples at the host rate
    int write = 0;                          // shared by both lines
    float delay[3] {};                      // smoothed tap delays in samples; 0: not yet set
    float toneState[2] {};                  // the feedback's tone filter on tap 3
    bool linesSilent = true;                // both lines all zero: not written since they were cleared
    int zeroWriteRun = 0;                   // samples in a row in which both lines took +0 (capped): once
                                            // a line's length, they hold nothing else
    dsp::KeptCoefficient toneCoefficient;   // TAPS TONE's, kept with it

    /** Sizes and clears the lines for the rate. Allocates: call only while audio is stopped. */
    void prepare (double rate);
    /** Clears the lines, their position and the tone filter; the delays glide on from where they were. */
    void reset() noexcept;
    /** After a value that is not finite: the lines and tone filter, and any delay not finite. */
    void recover() noexcept;
};

/** THE TALVEN's on switch and level, with the peak the editor shows before the winds join. */
struct TalvenLevelStage
{
    float gain = -1.0f; // as heard; a negative value jumps to the target
    float peak = 0.0f;
};

/** ECHO as the chain runs it: on a dry copy of the chunk, its wet signal added. */
struct EchoStage
{
    EchoEffect effect;
    std::array<float, chainChunkLength> dryLeft {}, dryRight {};
};

/** SPACE as the chain runs it: on a dry copy of the chunk (with ECHO), its wet signal added. */
struct SpaceStage
{
    SpaceEffect effect;
    std::array<float, chainChunkLength> dryLeft {}, dryRight {};
};

/** WIDTH, OUT, a DC blocker and the soft clip: the output stays within +-1. */
struct OutStage
{
    float gain = 1.0f; // OUT as heard, smoothed
    dsp::DcBlocker dcBlock[2];
    float target = 1.0f;            // the gain OUT's setting asks for ...
    std::uint32_t targetDbBits = 0; // ... worked out from this setting (its bits) ...
    bool targetKnown = false;       // ... once one was

    /** Clears the DC blockers. */
    void reset() noexcept;
};

} // namespace vyra
