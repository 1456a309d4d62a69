#pragma once

// The per-sample computation of each module type ("kernels") and the table that the compiler
// uses to give every program step its kernel once, so the renderer never switches on a type.
// Audio thread (kernels); moduleKernelFor on any thread.
//
// How a module kernel plugs in:
//   - Signature: void kernel (ModuleContext& context, ModuleState& state) noexcept. It runs once
//     per sample for each step of its type, in play order (RackVoiceRenderer.h).
//   - State block: `state` is the step's ModuleState in the voice (ModuleState.h): all zero after
//     a fresh voice start or a program adoption; `edgeFlags` are also cleared when a voice is
//     re-used for a new note. Keep everything the module remembers there (outputs, memory,
//     coefficients, extra, phase, stage, countdown, edgeFlags); never keep state elsewhere.
//   - Knobs: context.knob (k) is knob k after the wind's front-panel rows and the voice's morphs
//     (read per sample; choice, switch and whole-number knobs by truncation, a switch is on from
//     0.5). Time constants that need an exponential are computed once per 16-sample step by
//     WindsEngine::prepareVoiceStep into state.coefficients: add a type's formula there.
//   - Inputs: context.input (port) sums the port's links (read only where the module needs them);
//     context.patched (port) says an ordinary cable feeds it, context.linked (port) that any link
//     does. Also at hand: context.keyPitch (P), context.beat, context.seconds, context.rate, the
//     voice (gate, velocity, note, age, startBeat, delayLines by step->delaySlot), the engine
//     (wheel, pressure, expression, params), voiceRandom (voice) and counterHash.
//   - Outputs: write state.outputs[0 .. outputs - 1]; the renderer cleans those slots afterwards
//     (cacheModuleOutputCounts). Free output slots may hold private values; they are not cleaned.
//   - Registration: declare the kernel below, define it in the family's source file, and return
//     it from moduleKernelFor (ModuleKernels.cpp). A type without a kernel yet computes nothing
//     and its outputs stay 0.

#include "rack/RackProgram.h"

namespace vyra::tessarin
{

/** The kernel of a module type; null for a type outside 0..32. */
ModuleKernel moduleKernelFor (int type) noexcept;

/** A kernel that computes nothing (types not built yet). */
void silentModule (ModuleContext&, ModuleState&) noexcept;

// Sources (SourceModules.cpp)
void oscModule (ModuleContext&, ModuleState&) noexcept;
void noiseModule (ModuleContext&, ModuleState&) noexcept;
void sineModule (ModuleContext&, ModuleState&) noexcept;

// In / out (InOutModules.cpp)
void keyboardModule (ModuleContext&, ModuleState&) noexcept;
void controlsModule (ModuleContext&, ModuleState&) noexcept;
void constantModule (ModuleContext&, ModuleState&) noexcept;
void outModule (ModuleContext&, ModuleState&) noexcept;

// Modulation (ModulationModules.cpp)
void envModule (ModuleContext&, ModuleState&) noexcept;

// Filters (FilterModules.cpp)
void filterModule (ModuleContext&, ModuleState&) noexcept;

// Shapers (ShaperModules.cpp)
void vcaModule (ModuleContext&, ModuleState&) noexcept;

} // namespace vyra::tessarin
