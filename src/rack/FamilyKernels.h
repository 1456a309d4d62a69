#pragma once

// The module kernels of the modulation, filter, shaper and logic families (all but the sources,
// the in / out modules and the front panel's ENV, FILTER and VCA) and the small fixed tables they
// share. Kernels run on the audio thread, allocate nothing and take no locks; the look-ups and
// tables may be used from any thread. Their per-step time constants (AD, SLEW, STEPS, FOLLOW,
// DRIVE, DELAY) come from WindsEngine::prepareVoiceStep.
//
// Every kernel follows the renderer's frame (RackVoiceRenderer.h, ModuleKernels.h): it runs once
// per sample for its step, reads knobs and input sums from the context, keeps what it remembers
// in the step's ModuleState and writes its outputs; the renderer cleans the outputs afterwards.

#include "rack/RackProgram.h"

#include <array>
#include <cstdint>

namespace vyra::tessarin
{

struct ModuleState;

//==============================================================================
// Modulation (ModulationKernels.cpp)
void adModule (ModuleContext&, ModuleState&) noexcept;
void lfoModule (ModuleContext&, ModuleState&) noexcept;
void randomModule (ModuleContext&, ModuleState&) noexcept;
void sampleHoldModule (ModuleContext&, ModuleState&) noexcept;
void slewModule (ModuleContext&, ModuleState&) noexcept;
void stepsModule (ModuleContext&, ModuleState&) noexcept;
void followModule (ModuleContext&, ModuleState&) noexcept;

// Filters and delays (FilterKernels.cpp)
void combModule (ModuleContext&, ModuleState&) noexcept;
void vowelModule (ModuleContext&, ModuleState&) noexcept;
void delayModule (ModuleContext&, ModuleState&) noexcept;

// Shapers (ShaperKernels.cpp)
void mixModule (ModuleContext&, ModuleState&) noexcept;
void xfadeModule (ModuleContext&, ModuleState&) noexcept;
void ringModule (ModuleContext&, ModuleState&) noexcept;
void foldModule (ModuleContext&, ModuleState&) noexcept;
void driveModule (ModuleContext&, ModuleState&) noexcept;
void bitsModule (ModuleContext&, ModuleState&) noexcept;

// Logic and utilities (LogicKernels.cpp)
void clockModule (ModuleContext&, ModuleState&) noexcept;
void scaleModule (ModuleContext&, ModuleState&) noexcept;
void mathModule (ModuleContext&, ModuleState&) noexcept;
void quantizeModule (ModuleContext&, ModuleState&) noexcept;
void compareModule (ModuleContext&, ModuleState&) noexcept;
void logicModule (ModuleContext&, ModuleState&) noexcept;
void divideModule (ModuleContext&, ModuleState&) noexcept;

/** The kernel of one of the types above; null for every other type (the sources, the in / out
    modules, ENV, FILTER and VCA have theirs in ModuleKernels.h). */
ModuleKernel familyModuleKernel (int type) noexcept;

//==============================================================================
// Shared tables and helpers.

/** The length in beats of the song-time RATE choices of STEPS and CLOCK (1 BAR .. 1/32T), the
    index clamped to 0..9. */
double songStepBeats (int rateChoice) noexcept;

/** The length in beats of an LFO's SYNC choice 1..11 (4 BAR .. 1/16T); values above 11 read the
    last entry, values below 1 the first. */
double lfoSyncBeats (int syncChoice) noexcept;

/** The QUANTIZE scales: semitones above the octave's C, by SCALE 0..7 (CHROMATIC .. OCTAVES). */
struct QuantizeScale
{
    std::array<int32_t, 12> degrees {};
    int32_t count = 0;
};

/** The eight scales; a fixed table that holds no heap memory, safe on any thread. */
const std::array<QuantizeScale, 8>& quantizeScales() noexcept;

/** A pitch (octaves from middle C) pulled to the nearest degree of scale `scale` (clamped to
    0..7); a note exactly between two degrees goes to the lower one. */
float quantizePitch (float pitch, int scale) noexcept;

} // namespace vyra::tessarin
