#pragma once

// The compiled, immutable form of a rack that the audio thread plays: per wind a LayerProgram of
// at most 32 steps in play order, its input links, morph bindings and sample. Built on the message
// thread by compileRackProgram, handed to the audio thread whole (see ProgramHandOver.h) and never
// changed afterwards, so the audio thread reads it without a lock.
//
// How the compiler works:
//   1. Each wind's sample is found in the processor's sample cache (read from disk the first time);
//      a wind without a usable file plays the built-in sample.
//   2. Per wind, the first 32 modules are considered. Every cable between two different modules
//      (muted ones too) is an ordering edge; the play order is a topological order that never
//      fails: the lowest unplaced module without unplaced inputs goes next, and when a cycle leaves
//      none, the lowest unplaced module does. So a cycle plays with one sample of delay.
//   3. Every unmuted cable becomes an InputLink of its target step, grouped by port; links to
//      modules past the first 32, or from output ports the source type lacks, are dropped.
//   4. Morph links become MorphBindings when their module, knob and group exist.
//   5. Each step gets its module kernel (ModuleKernels.h) once here, so the renderer never
//      branches on a module's type per sample.
//   6. The run plan: the order in which the renderer runs the steps and which of them must run a
//      sample at a time (RackVoiceRenderer.h). Steps whose links form a loop (a cycle, or a module
//      that reads its own output) hear each other with one sample of delay, so they run
//      interleaved sample by sample; so do all the NOISE steps when there are several, because
//      they draw from the voice's one generator in turn. Every other step runs over a whole step
//      of samples at once. The plan keeps every link's meaning: a source runs before its readers
//      (for a link that reads the previous sample: at least up to that sample).

#include "rackmodel/Rack.h"
#include "rack/SampleData.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vyra::tessarin
{

struct ModuleContext;
struct ModuleState;

/** One module type's per-sample computation (see ModuleKernels.h). */
using ModuleKernel = void (*) (ModuleContext&, ModuleState&) noexcept;

constexpr int numModuleInputs = 4; // every step has room for four input ports
constexpr int numModuleOutputs = 4;

/** Where the renderer keeps the step outputs of one voice while it renders a step of at most 16
    samples (WindsEngine::stepOutputs): one row per step and output slot, the row's samples led by
    the value of the sample before them (what a link that hears its source one sample late reads
    first). The lead keeps every row's sample 0 16-byte aligned. */
struct OutputRows
{
    static constexpr int samples = 16;
    static constexpr int lead = 4;
    static constexpr int length = lead + samples;

    /** Index of sample 0 of step k's output slot o, counted from the first row's first float. */
    static constexpr int32_t indexOf (int k, int o) noexcept { return (k * numModuleOutputs + o) * length + lead; }
};

/** One cable into a step, resolved to play positions. */
struct InputLink
{
    int32_t sourceStep = 0;   // play position of the module the cable leaves
    int32_t sourceOutput = 0; // output slot of that module, below its type's output count
    float amount = 1.0f;
    int32_t front = -1;   // -1 ordinary; 0..5 a dashed cable weighted by the wind's LFO DEST
    int32_t rowIndex = 0; // where the reader finds the source's value of its sample 0 in the
                          // output rows: the source's row, one sample back when the source
                          // plays at or after the reader (heard one sample late)
};

/** One morph link, resolved to a play position. */
struct MorphBinding
{
    int32_t step = 0;   // play position of the module
    int32_t param = 0;  // knob, below the type's parameter count
    int32_t group = 0;  // MORPH group 0..7
    float range = 0.0f; // -1..1
};

/** A stretch of the run plan: entries first .. end - 1 of LayerProgram::runOrder, run either
    each over the whole step of samples in turn, or together one sample at a time. */
struct StepSpan
{
    int32_t first = 0;
    int32_t end = 0;
    bool perSample = false;
};

/** One module in play order. */
struct ProgramStep
{
    int32_t type = 0; // as stored (may lie outside 0..32)
    int32_t role = ModuleRole::none;
    int32_t moduleId = 0;
    std::array<float, numModuleParams> values {};      // stored knob values
    std::array<int32_t, numModuleInputs> firstLink {}; // per input port: index of its first link
    std::array<int32_t, numModuleInputs> linkCount {}; // per input port: number of links
    std::array<bool, numModuleInputs> cableFed {};     // per input port: an ordinary cable feeds it
    int32_t delaySlot = -1;                            // 0 or 1 for the first two COMB or DELAY steps
    uint32_t readOutputs = 0;                          // bit o: output slot o is read by a link or the mix
    ModuleKernel kernel = nullptr;                     // null: the step computes nothing
};

/** One wind's compiled patch. */
struct LayerProgram
{
    int32_t stepCount = 0;
    std::array<ProgramStep, maxModulesPerPatch> steps {};
    std::vector<InputLink> links;                        // grouped by step, then port, then cable order
    std::vector<MorphBinding> morphBindings;             // in the rack's morph-link order
    bool hasEnvelope = false;                            // an ENV or AD step exists
    bool writesDelayLines = false;                       // a step has a delay line (delaySlot 0 or 1)
    int32_t outStep = -1;                                // play position of the first OUT step
    uint32_t lateSources = 0;                            // bit k: a link reads step k's previous sample (from k or an earlier step)
    uint32_t idleSteps = 0;                              // bit k: step k has no kernel (moduleKernelFor gave none)
    std::array<int32_t, maxModulesPerPatch> runOrder {}; // play positions in the order the renderer runs them
    std::array<StepSpan, maxModulesPerPatch> spans {};   // the run plan over runOrder, in order
    int32_t spanCount = 0;
    SamplePtr sample; // never null in a compiled program
};

/** One compilation of a whole rack (one allocation, owned by the program hand-over). */
struct RackProgram
{
    std::array<LayerProgram, numWinds> layers;
};

/** Compiles a rack into a new program. Looks samples up in `cache` (reading new paths from disk
    and remembering failures). Message thread; allocates freely. */
std::unique_ptr<RackProgram> compileRackProgram (const Rack& rack, SampleCache& cache);

/** Compiles one patch into `layer` (which must be in its initial state), with the rack's morph
    links of wind `wind`; the sample is left to the caller. */
void compileLayer (const Patch& patch, const std::vector<MorphLink>& morphLinks, int wind, LayerProgram& layer);

} // namespace vyra::tessarin
