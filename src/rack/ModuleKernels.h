#pragma once

// What each module type computes, sample by sample ("kernels"), the one table that the compiler
// uses to give every program step its kernel once (so the renderer never switches on a type), and
// the small fixed tables some kernels share. Audio thread (kernels); the look-ups on any thread.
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
//   - Loops: a type whose per-call set-up is large next to one sample's work may add a loop
//     start (LoopRun below), which the renderer uses in place of one-sample kernel calls; it
//     must give the kernel's samples bit for bit (tests/rack checks OSC and FILTER).
//   - Registration: declare the kernel below with its family, define it in the family's source
//     file (one per family of the catalogue), and enter it in the table of moduleKernelFor
//     (ModuleKernels.cpp). A type left out of the table still builds: the compiler marks its
//     steps idle and their outputs stay at zero. What fails on it is the test
//     RackCompiler.EveryModuleTypeHasItsKernelAndNoOtherIndexHasOne (tests/rack/CompilerTest.cpp).

#include "rack/RackProgram.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace vyra::tessarin
{

/** The kernel of a module type; null for a type outside 0 .. ModuleType::count - 1 (and for one
    left out of the table). */
ModuleKernel moduleKernelFor (int type) noexcept;

/** A module in a feedback loop runs one sample a call, while its knobs and links hold for the
    whole step. A type with much per-call set-up (OSC, FILTER) works it out once a step instead:
    its loop start fills `setUp` and picks the `tick` that runs one sample from it, reading its
    ports again each sample. The samples are the kernel's, bit for bit. */
struct LoopRun
{
    using Tick = void (*) (ModuleContext&, ModuleState&, const LoopRun&) noexcept;
    static constexpr size_t capacity = 128;

    Tick tick;
    alignas (16) unsigned char setUp[capacity]; // left uninitialised: a loop start fills it

    /** Keeps the type's set-up (a trivially copyable record). */
    template <typename T>
    void keep (const T& value) noexcept
    {
        static_assert (sizeof (T) <= capacity && alignof (T) <= 16 && std::is_trivially_copyable_v<T>);
        std::memcpy (setUp, &value, sizeof (T));
    }

    /** A copy of the set-up kept by keep<T> (a copy in locals, so that the tick's stores cannot
        be taken to change it). */
    template <typename T>
    T kept() const noexcept
    {
        T value;
        std::memcpy (&value, setUp, sizeof (T));
        return value;
    }
};

/** Starts a loop's run of one-sample calls: context is set for the step's first sample. */
using LoopStart = void (*) (ModuleContext&, ModuleState&, LoopRun&) noexcept;

/** The type's loop start, or null where the loop calls the kernel itself each sample. */
LoopStart loopStartFor (int type) noexcept;

//==============================================================================
// The kernels, by family.

// SOURCES (SourceModules.cpp)
void oscModule (ModuleContext&, ModuleState&) noexcept;
void noiseModule (ModuleContext&, ModuleState&) noexcept;
void sineModule (ModuleContext&, ModuleState&) noexcept;
void oscLoopStart (ModuleContext&, ModuleState&, LoopRun&) noexcept;

// MODULATION (ModulationModules.cpp)
void envModule (ModuleContext&, ModuleState&) noexcept;
void adModule (ModuleContext&, ModuleState&) noexcept;
void lfoModule (ModuleContext&, ModuleState&) noexcept;
void randomModule (ModuleContext&, ModuleState&) noexcept;
void sampleHoldModule (ModuleContext&, ModuleState&) noexcept;
void slewModule (ModuleContext&, ModuleState&) noexcept;
void stepsModule (ModuleContext&, ModuleState&) noexcept;
void followModule (ModuleContext&, ModuleState&) noexcept;

// FILTERS (FilterModules.cpp)
void filterModule (ModuleContext&, ModuleState&) noexcept;
void combModule (ModuleContext&, ModuleState&) noexcept;
void vowelModule (ModuleContext&, ModuleState&) noexcept;
void delayModule (ModuleContext&, ModuleState&) noexcept;
void filterLoopStart (ModuleContext&, ModuleState&, LoopRun&) noexcept;

// SHAPERS (ShaperModules.cpp)
void vcaModule (ModuleContext&, ModuleState&) noexcept;
void mixModule (ModuleContext&, ModuleState&) noexcept;
void xfadeModule (ModuleContext&, ModuleState&) noexcept;
void ringModule (ModuleContext&, ModuleState&) noexcept;
void foldModule (ModuleContext&, ModuleState&) noexcept;
void driveModule (ModuleContext&, ModuleState&) noexcept;
void bitsModule (ModuleContext&, ModuleState&) noexcept;

// LOGIC (LogicModules.cpp)
void clockModule (ModuleContext&, ModuleState&) noexcept;
void scaleModule (ModuleContext&, ModuleState&) noexcept;
void mathModule (ModuleContext&, ModuleState&) noexcept;
void quantizeModule (ModuleContext&, ModuleState&) noexcept;
void compareModule (ModuleContext&, ModuleState&) noexcept;
void logicModule (ModuleContext&, ModuleState&) noexcept;
void divideModule (ModuleContext&, ModuleState&) noexcept;

// IN / OUT (InOutModules.cpp)
void keyboardModule (ModuleContext&, ModuleState&) noexcept;
void controlsModule (ModuleContext&, ModuleState&) noexcept;
void constantModule (ModuleContext&, ModuleState&) noexcept;
void outModule (ModuleContext&, ModuleState&) noexcept;

//==============================================================================
// Tables the kernels share; fixed, holding no heap memory, safe on any thread.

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

/** The eight scales. */
const std::array<QuantizeScale, 8>& quantizeScales() noexcept;

/** A pitch (octaves from middle C) pulled to the nearest degree of scale `scale` (clamped to
    0..7); a note exactly between two degrees goes to the lower one. */
float quantizePitch (float pitch, int scale) noexcept;

} // namespace vyra::tessarin
