#pragma once

// The voice engine of the four winds: 64 voices shared by NORTE, SUR, ORIENTE and PONIENTE, the
// notes that start and end them (POLY, MONO, LEGATO, UNISON, glide, the pedal and HOLD), each
// wind's held keys and arpeggiator state, and the per-sub-block values the voice renderer reads.
// A plain record with fixed arrays held by value inside the processor. Construction, prepare and
// destruction run while no audio runs, and the message-thread side of `programs` on the message
// thread; everything else runs on the audio thread, never allocates, never waits and is noexcept.
//
// How the processor uses it: prepareToPlay calls prepare (rate); compileRack publishes
// compileRackProgram (rack, sampleCache) through `programs`; the 33 ms timer calls
// programs.pruneRetired(); the destructor calls programs.close() first. And once per 64-sample
// sub-block (its winds stage):
//   1. fill the 227 winds' rows and point `params` at them; set `beatsPerSample` (and `songBeat`
//      when the host plays);
//   2. renderSubBlock (...) with the sub-block's MIDI, which does, in order: adoptPendingProgram,
//      prepareWinds, releaseLetGoHold, then per step of at most 16 samples: beginStep, the step's
//      MIDI through handleMidi, renderStep (arpeggiators, every active voice into the bus,
//      clocks), and copies each step's bus out;
//   3. run the winds' bus (DC blocker, soft clip) into THE TALVEN's output chain, and hand the
//      display over.
// The steps of 2 are public too, for a caller that needs to interleave its own work.

#include "rack/ModuleState.h"
#include "rack/ProgramHandOver.h"
#include "rack/RackProgram.h"
#include "rack/VoiceTable.h"

#include "dsp/EchoEffect.h"
#include "dsp/SpaceEffect.h"
#include "params/ParamIndex.h"
#include "params/WindParamTable.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace vyra::tessarin
{

/** Where things stand in the winds' parameter block (227 floats in the winds' table order,
    refilled every sub-block): row r (a pidx::wind field) of wind w is entry perWind * w + r. */
struct WindRows
{
    static constexpr int count = vyra::numWindParamRows;
    static constexpr int perWind = pidx::rowsPerWind;

    static constexpr int macro1 = pidx::macro1 - pidx::firstWindRow;                    // 192
    static constexpr int macro2 = pidx::macro2 - pidx::firstWindRow;                    // 193
    static constexpr int morphSource1 = pidx::firstMorphSourceRow - pidx::firstWindRow; // 194 .. 201
    static constexpr int hold = vyra::windSharedRowBase;                                // 202
    static constexpr int tempo = vyra::windSharedRowBase + 1;                           // 203
};

/** The winds' parameter block at its defaults (what a fresh instrument plays: NORTE on). */
std::array<float, WindRows::count> defaultWindRows();

/** The VOICE choices of a wind. */
struct VoiceMode
{
    static constexpr int poly = 0;
    static constexpr int mono = 1;
    static constexpr int legato = 2;
};

/** One of the 64 voices. */
struct WindVoice
{
    bool active = false; // sounds (also while released or fading)
    bool gate = false;   // its key is held
    bool fresh = true;   // module states just cleared; the renderer seeds and clears it
    bool killed = false; // fading out over 20 ms to be freed
    int32_t wind = 0;
    int32_t note = 60;
    int32_t unisonIndex = 0;
    int32_t unisonCount = 1;
    float velocity = 0.8f;
    float glidePitch = 60.0f; // the pitch in notes it sounds now
    float glideCoef = 1.0f;   // glide step per sample, set before every step
    float randomPhase = 0.5f;
    float panOffset = 0.0f;   // its place in the unison stack, as pan
    float pitchOffset = 0.0f; // the same, in semitones
    float fade = 1.0f;
    int32_t quietSamples = 0; // near-silent samples in a row since release
    uint64_t age = 0;         // voice counter at its start: smaller is older
    double startBeat = 0.0;
    std::array<ModuleState, maxModulesPerPatch> moduleStates {};
    std::array<std::array<float, numModuleParams>, maxModulesPerPatch> liveValues {}; // knobs after morphs
    uint64_t liveStamp = 0;                                                           // the wind's liveStamp that liveValues were copied at without morphs (0: none)
    std::array<float, numMorphGroups> morphSources {};
    std::array<float*, 2> delayLines {}; // two lines of delayLineLength floats, owned by the engine
    std::array<int32_t, 2> delayWrite {};
    int32_t delayReach = 0; // samples from each delay line's start that may not be zero (lines are written from 0 on)
    uint64_t random = 0;    // 48-bit generator state
};

/** Per wind: held keys, arpeggiator, and what the renderer reads for the current sub-block. */
struct WindState
{
    static constexpr int maxKeys = 32;

    std::array<int32_t, maxKeys> heldNotes {}; // MONO and LEGATO keys, oldest first
    int32_t heldCount = 0;
    float lastNote = 60.0f; // where a gliding voice starts

    std::array<int32_t, maxKeys> arpNotes {}; // in the order pressed, no key twice
    std::array<float, maxKeys> arpVelocities {};
    int32_t arpCount = 0;
    int32_t arpStep = 0;
    int32_t arpSounding = -1;
    double arpNextBeat = 0.0;
    double arpOffBeat = 0.0;
    bool arpRunning = false;
    uint64_t arpRandom = 0;

    std::array<std::array<float, numModuleParams>, maxModulesPerPatch> live {}; // stored knobs with bound rows over them
    const RackProgram* liveFor = nullptr;                                       // live was made for this program ...
    uint64_t liveStamp = 0;                                                     // ... at this making (unique in the engine, never 0) ...
    std::array<float, WindRows::perWind> liveRows {};                           // ... and these rows of the wind
    std::array<float, maxFrontIndex + 1> frontScale {};                         // dashed-cable weight by front
    float level = 0.0f;
    float peak = 0.0f;     // raised by the renderer; the display decays it
    int32_t voiceKey = -1; // UNISON + 8 x VOICE as last seen
};

class WindsEngine
{
public:
    static constexpr int numVoices = 64;
    static constexpr int maxStepLength = OutputRows::samples;
    static constexpr int delayLineLength = 4096;

    WindsEngine();
    WindsEngine (const WindsEngine&) = delete;
    WindsEngine& operator= (const WindsEngine&) = delete;

    /** Sets the rate (at least 8000 Hz), builds the process-wide tables the voices read (wavetable
        bank, built-in sample, output counts), prepares the bus effects, clears the delay lines and
        silences every voice, list, controller and clock. Allocates: only while no audio runs. */
    void prepare (double hostRate);

    //==============================================================================
    // Sub-block work (audio thread, in this order).

    /** Tries the program lock once; when a newer program was published it becomes live and every
        active voice restarts its modules from rest (cleared states, fresh), keeping its note. */
    bool adoptPendingProgram() noexcept;

    /** Per wind: voice key changes kill the wind's voices, LEVEL, the dashed-cable weights of LFO
        DEST, and the live knob values (stored values with the wind's bound rows over them). */
    void prepareWinds() noexcept;

    /** When HOLD has just been let go while the pedal is up, releases the keys it kept. */
    void releaseLetGoHold() noexcept;

    /** Lets go of every key the pedal or HOLD kept whose key is up (the pedal and HOLD no longer
        keep them). */
    void releaseKeptKeys() noexcept;

    /** Takes the host's song position `ppq` for the coming sub-block. Where it is not where
        playing on brought the winds' clock (the host looped or the player located), a running
        arpeggiator takes its next step at once, from there on at its pace: left alone it would
        wait for a step scheduled past a loop's end, which never comes, or race through the steps
        a jump forward skipped. */
    void followSong (double ppq) noexcept;

    /** Starts a 16-sample step: the step's song position. */
    void beginStep() noexcept { stepBeat = songBeat; }

    /** One short MIDI message (note, pressure, controller, bend); others are ignored. */
    void handleMidi (const uint8_t* data, int numBytes) noexcept;

    /** Controllers 120 and 123: every list emptied, every voice released (not cut). */
    void allNotesOff() noexcept;

    /** Renders one step of 1..16 samples into busLeft/busRight: the four arpeggiators, then every
        active voice of the live program; then advances the song position and the clock. */
    void renderStep (int count) noexcept;

    /** Steps 2 of the header comment in one call: the sub-block's events are those of `midi` at
        positions midiStart .. midiStart + numSamples - 1 (taken relative to midiStart). Writes the
        raw bus (before the DC blocker) into left and right, numSamples each. */
    void renderSubBlock (const juce::MidiBuffer& midi, int midiStart, int numSamples, float* left, float* right) noexcept;

    //==============================================================================
    // Voices (audio thread).

    /** The voice for one new voice of wind w: an idle one while the wind is under its cap, else a
        stolen one. Never null. */
    WindVoice* findFreeVoice (int wind) noexcept;

    /** (Re)starts one voice; a voice of the same wind that is not being killed runs on from where
        its modules are, any other starts fresh. */
    void startVoice (WindVoice& voice, int wind, int note, float velocity, int unisonIndex, int unisonCount) noexcept;

    /** A key for wind w, by its VOICE mode. */
    void noteOn (int wind, int note, float velocity) noexcept;

    /** Releases wind w's voices of a note (MONO and LEGATO fall back to the newest held key). */
    void releaseNote (int wind, int note) noexcept;

    /** A key up for every wind, unless the pedal or HOLD keeps it. */
    void noteOff (int note) noexcept;

    /** Runs wind w's arpeggiator for one step of `samples` samples. */
    void stepWindArpeggiator (int wind, int samples) noexcept;

    /** Knob values, morph sources, glide and per-step coefficients of one voice for the coming step. */
    void prepareVoiceStep (WindVoice& voice, const LayerProgram& layer) noexcept;

    /** What the morph sources of every voice read for the coming step: per group its source
        (0..7, or -1 for none), and the value of a source that is the same for every voice. */
    struct MorphInputs
    {
        std::array<int32_t, numMorphGroups> source {};
        std::array<float, numMorphGroups> shared {};
    };

    /** The morph inputs as the engine's values stand now. */
    MorphInputs morphInputs() const noexcept;

    /** prepareVoiceStep with the step's morph inputs worked out once for all voices. */
    void prepareVoiceStep (WindVoice& voice, const LayerProgram& layer, const MorphInputs& morph) noexcept;

    //==============================================================================
    /** Row r (a pidx::wind field) of wind w of the current block. */
    float row (int wind, int r) const noexcept { return params[WindRows::perWind * wind + r]; }

    /** An entry of the block after the four winds (WindRows::macro1 ..). */
    float entry (int index) const noexcept { return params[index]; }

    /** The live program (null before the first adoption). */
    const RackProgram* liveProgram() const noexcept { return programs.live(); }

    /** Voices of wind w that are active. */
    int activeVoices (int wind) const noexcept;

    /** Allocation reads a compact copy of the voices' active, gate, killed, wind, note and age,
        which the engine keeps as it changes them between renders. A caller that writes those
        fields of a voice itself calls this before the engine's next note. */
    void voicesChanged() noexcept { voiceTableBuilt = false; }

    //==============================================================================
    double rate = 48000.0;
    std::array<WindVoice, numVoices> voices;
    uint64_t voiceCounter = 0;
    std::array<WindState, numWinds> winds;

    std::array<bool, 128> keyDown {};
    std::array<bool, 128> sustained {};
    std::array<float, 128> keyVelocity {};
    bool pedalDown = false;
    bool holdWasOn = false;
    float bend = 0.0f;       // -1..1
    float wheel = 0.0f;      // 0..1
    float pressure = 0.0f;   // 0..1
    float expression = 1.0f; // 0..1
    std::atomic<uint64_t> noteEvents { 0 };

    const float* params = nullptr; // WindRows::count floats; never null (resting rows until set)
    double songBeat = 0.0;
    double stepBeat = 0.0;
    double beatsPerSample = 120.0 / 60.0 / 48000.0;
    double seconds = 0.0;

    std::array<float, maxStepLength> busLeft {};
    std::array<float, maxStepLength> busRight {};

    /** False only while no voice can be active: starting a voice sets it, and a step after which
        no voice is active clears it. While it is false, the steps (and the display) skip their
        scans of the 64 voice records, which lie about 6.5 KB apart. */
    bool voicesMayBeActive = false;

    /** Skipping the work a silent engine's result does not depend on; tests switch it off to hold
        the skips to the full work. */
    bool skipIdleWork = true;

    /** The voice renderer's working memory: each step's outputs over one step of samples, laid
        out as OutputRows says (RackProgram.h). */
    alignas (16) std::array<float, (size_t) (maxModulesPerPatch* numModuleOutputs* OutputRows::length)> stepOutputs {};

    vyra::EchoEffect echo;   // prepared with the engine; the processor keeps the winds' own echo off
    vyra::SpaceEffect space; // likewise

    /** Compiled programs on their way to the audio thread (the processor's compileRack publishes,
        its timer prunes, its destructor closes). */
    ProgramHandOver programs;

private:
    void clearVoiceStates (WindVoice& voice) noexcept;
    void killWindVoices (int wind) noexcept;

    /** The voice table, built from the records when it is not current (the renderer ends and
        kills voices without keeping it: each step's voices make it stale). */
    VoiceTable& builtVoiceTable() noexcept;

    /** A voice's table entry from its record, when the table is current. */
    void voiceWritten (const WindVoice& voice) noexcept;

    /** Voice v's table entry from its record. */
    void copyToTable (int v) noexcept;

    /** Wind w's voices that are active (none for a wind outside 0..3). */
    VoiceTable::Mask activeOfWind (const VoiceTable& table, int wind) const noexcept
    {
        return wind >= 0 && wind < numWinds ? table.active & table.ofWind[(size_t) wind] : 0;
    }

    std::array<float, WindRows::count> restingRows {};
    uint64_t liveStamps = 0;        // the last stamp given to a wind's live knobs
    std::vector<float> delayMemory; // 64 voices x 2 lines x 4096
    VoiceTable voiceTable;
    bool voiceTableBuilt = false;
};

} // namespace vyra::tessarin
