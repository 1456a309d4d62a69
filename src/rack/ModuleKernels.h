#pragma once

// What each module type computes, sample by sample ("kernels"), and the table that the compiler
// uses to give every program step its kernel once, so the renderer never switches on a type.
// Audio thread (kernels); moduleKernelFor on any thread.
//
// How a module kernel plugs in:
//   - Signature: void kernel (ModuleContext& context, ModuleState& state) noexcept. Each call
//     processes context.count samples (1..16) of one step, as if it ran once per sample: the
//     renderer calls it with the whole step, or one sample at a time when the module is part of
//     a feedback loop (RackVoiceRenderer.h). Loop over i < count.
//   - State block: `state` is the step's ModuleState in the voice (ModuleState.h): all zero after
//     a fresh voice start or a program adoption; `edgeFlags` are also cleared when a voice is
//     re-used for a new note. Keep everything the module remembers there (memory, coefficients,
//     extra, phase, stage, countdown, edgeFlags and the output slots the type does not use);
//     never keep state elsewhere. Copying hot fields into locals for the loop and back is fine.
//   - Knobs: context.knob (k) is knob k after the wind's front-panel rows and the voice's morphs,
//     constant for the call (choice, switch and whole-number knobs by truncation, a switch is on
//     from 0.5). Time constants that need an exponential are computed once per 16-sample step by
//     WindsEngine::prepareVoiceStep into state.coefficients: add a type's formula there.
//   - Inputs: context.input (port) returns the port's summed links for each of the count samples
//     (zeros without links); call it once per port and keep the pointer. context.patched (port)
//     says an ordinary cable feeds it, context.linked (port) that any link does. Also at hand:
//     context.keyPitch[i] (P), context.beat (i), context.seconds (i), context.rate, the voice
//     (gate, velocity, note, age, startBeat, delayLines by step->delaySlot), the engine (wheel,
//     pressure, expression, params), voiceRandom (voice) and counterHash.
//   - Outputs: write context.out (o)[i] for each output slot o below the type's output count;
//     the renderer cleans them afterwards and keeps each one's last value in state.outputs[o]
//     (what the display reads, and what a link that hears the module one sample late reads at
//     the start of the next call). Never read context.out back as state.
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
