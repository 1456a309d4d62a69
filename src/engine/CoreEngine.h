// THE TALVEN: the instrument's own 32-voice synthesizer with its LAS VETAS lanes and
// output chain, as one plain record with fixed arrays.
//
// How it runs: prepare (message thread, audio stopped) sizes every buffer and builds the
// shared tables; afterwards the audio thread calls process once per sub-block. process walks
// the sub-block in chunks of 16 host samples: it takes the chunk's MIDI, advances the lanes,
// builds the chunk's modulated parameter frame, renders every active voice at twice the host
// rate, decimates, and runs the output chain (HIGH PASS, HEAT, TAPS, level, winds, ECHO,
// SPACE, WIDTH, OUT). Nothing on the audio path allocates, locks or waits. At the end of each
// process call the audio thread publishes what the editor shows (publishDisplay: atomics under
// a sequence counter; the scope ring is read in place, sample by sample atomic); the message
// thread reads that through fillSnapshot.
#pragma once

#include "engine/CoreVoice.h"
#include "engine/EngineSnapshot.h"
#include "engine/HalfBandFir.h"
#include "engine/LaneState.h"
#include "engine/OutputStages.h"
#include "engine/PlayInfo.h"
#include "engine/VoiceChunk.h"
#include "params/ParamIndex.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

namespace vyra
{

/** A lane step captured from a played note for VETA REC, handed to the processor's timer. */
struct CapturedStep
{
    int lane = 0;
    int step = 0;
    float value = 0.0f;
};

class CoreEngine
{
public:
    static constexpr int numVoices = 32;
    static constexpr int numLanes = 4;
    static constexpr int numParams = pidx::numParams;
    static constexpr int chunkLength = 16;
    static constexpr int scopeLength = 4096; // a power of two: positions wrap with a mask
    static constexpr int captureCapacity = 64;
    static_assert (chunkLength <= chainChunkLength);
    static_assert ((scopeLength & (scopeLength - 1)) == 0);

    /** Modulation that acts on the voices directly rather than through a parameter. */
    struct VoiceOffsets
    {
        float pitchOffsets[4]; ///< semitones on OSC 1, OSC 2, WAVE 3, WAVE 4
        float ampGain;         ///< 1 when unmodulated
        float pan;             ///< 0 when unmodulated
    };

    /** Per-chunk modulation: every parameter's normalised value plus the chunk's offsets. */
    struct ModulationFrame
    {
        float normalised[numParams];
        VoiceOffsets offsets;
    };

    CoreEngine();

    /** Sizes every buffer for the rate, builds the shared tables and clears all sound state.
        Allocates: call only while the audio callback is stopped. */
    void prepare (double rate, int block);

    /** Silences the engine and clears its sound state, keeping the buffer sizes. Audio thread. */
    void reset() noexcept;

    //==============================================================================
    // Notes and voices (audio thread)

    /** A note-on; a velocity of 0 or less is a note-off. Out-of-range notes and velocities are clamped.
        VETA REC captures only a note the player played, not one the engine sounds of its own (HOLD's). */
    void noteOn (int note, float velocity, bool played = true) noexcept;
    void noteOff (int note) noexcept;
    /** Starts or re-aims the first voices for MONO, LEGATO and UNISON (or before the first frame). */
    void allocateVoices (int note, float velocity, bool retrigger) noexcept;
    void startVoice (CoreVoice& voice, int note, float velocity, int group, int unisonIndex, int unisonCount,
                     bool glideFromLast) noexcept;
    static void releaseVoice (CoreVoice& voice) noexcept;

    //==============================================================================
    // Rendering and processing (audio thread)

    /** Renders count oversampled samples of one voice and adds them into renderLeft/renderRight:
        beginVoiceChunk, renderVoiceSamples, finishVoiceChunk. */
    void renderVoice (CoreVoice& voice, const float* frame, const float* pitchOffsets, float ampGain, float pan,
                      int count) noexcept;

    /** Moves the voice's glide and drift on by one chunk and works out its coefficients. */
    VoiceChunk beginVoiceChunk (CoreVoice& voice, const float* frame, const float* pitchOffsets, float ampGain,
                                float pan, int count) noexcept;
    void beginVoiceChunk (CoreVoice& voice, VoiceChunk& chunk, const float* frame, const float* pitchOffsets,
                          float ampGain, float pan, int count) noexcept;

    /** The one-voice sample loop: the reference that the voice kernel matches. */
    void renderVoiceSamples (CoreVoice& voice, const VoiceChunk& chunk, int count) noexcept;

    /** Every voice of a chunk through the voice kernel (up to 32), giving exactly the samples
        renderVoiceSamples gives. */
    void renderVoiceGroup (CoreVoice* const* voicesToRender, const VoiceChunk* chunks, int voiceCount, int count) noexcept;

    /** Ends a voice's chunk: clears a state that is no longer finite, frees a voice whose release ended. */
    void finishVoiceChunk (CoreVoice& voice) noexcept;

    /** The wavetable level (0..10) whose harmonics stay below 0.45 of the rate for a pitch. */
    static int wavetableLevelFor (float hz, double rate) noexcept;

    /** Advances the four lanes for one chunk. */
    void advanceLanes (int chunkStart, int chunkLen, const PlayInfo& playInfo, double tempo) noexcept;

    /** Runs the output chain in place on count (at most 16) host-rate samples. */
    void processOutputChain (const float* frame, float* left, float* right, int count, double tempo) noexcept;

    /** Turns one sub-block of MIDI and a 615-float parameter frame into sound. Channels 0 and 1 get
        the engine's output (a single channel gets the mean), further channels are cleared. */
    void process (const float* frame, juce::AudioBuffer<float>& output, const juce::MidiBuffer& midi,
                  const PlayInfo& playInfo) noexcept;

    /** Copies what the editor shows, as the audio thread last published it. Message thread; it
        reads again when the audio thread was publishing meanwhile. */
    void fillSnapshot (EngineSnapshot& snapshot) const noexcept;

    /** Publishes the display state for fillSnapshot (the lanes, levels, counts, flags and the
        scope's write position). Audio thread, at the end of every process call (and of reset);
        never waits. */
    void publishDisplay() noexcept;

    /** The modulation the last chunk applied (lanes, WHEEL; ENV 3 is per voice). Audio thread. */
    const ModulationFrame& chunkModulation() const noexcept { return modulation; }

    /** One oscillator sample: saw (0) to triangle (1) to pulse (2) to a saw-pulse blend (3),
        band-limited with polyBLEP corrections. */
    static float polyBlepShape (double t, double dt, float w, float pw) noexcept;

    //==============================================================================
    double sampleRate = 48000.0;
    double oversampledRate = 96000.0;
    int blockSize = 512;
    CoreVoice voices[numVoices];
    int soundingVoices = 0;
    std::int64_t ageCounter = 0;
    int heldNotes[32] = {};
    int heldCount = 0;
    bool keyDown[128] = {};
    float keyVelocity[128] = {};
    bool sustainDown = false;
    bool holdWasOn = false;
    float pitchBend = 0.0f;
    float modWheel = 0.0f;
    int lastVoiceMode = -1;
    int lastUnison = -1;
    std::atomic<std::int64_t> noteEventCount { 0 };
    const float* params = nullptr;
    float lastNote = 60.0f;
    LaneState lanes[numLanes];
    std::uint32_t mutationChanges = 0;          // counts every change of the lanes' MUTATE offsets
    std::uint32_t publishedMutationChanges = 0; // the count the display last published
    double freeBeats = 0.0;
    double lastBeats = -1.0;
    bool lanesRunning = false;
    std::atomic<int> recordLane { -1 };
    std::atomic<int> recordRootNote { -1 };
    /** The MIDI event being handled, so VETA REC captures a note into the step under its own
        sample (events act from the start of their chunk, before the lanes step there). Set by
        process for each event; no play info outside it. */
    struct EventPlace
    {
        const PlayInfo* playInfo = nullptr;
        double tempo = 120.0;
        double barBeats = 4.0;
        int position = 0;
        int chunkStart = 0;
    } eventPlace;
    juce::AbstractFifo captureFifo { captureCapacity };
    CapturedStep captureSteps[captureCapacity] = {};
    std::array<float, 2 * chunkLength> renderLeft {}, renderRight {};
    HalfBandFir decimatorLeft, decimatorRight;

    // The output chain's stages, in the order processOutputChain runs them; the winds join
    // after the level stage (windsLeft and windsRight, set by the caller, from chunkOffset on).
    HighPassStage highPass;
    HeatStage heat;
    TapsStage taps;
    TalvenLevelStage talven;
    const float* windsLeft = nullptr;
    const float* windsRight = nullptr;
    int chunkOffset = 0;
    EchoStage echo;
    SpaceStage space;
    OutStage out;

    std::array<float, chunkLength> monoScratchLeft {}, monoScratchRight {};
    // The output's scope: the audio thread writes each sample with a relaxed store, and
    // fillSnapshot reads the ring behind the write position the display was published with.
    std::atomic<float> scopeRing[scopeLength] {};
    int scopeWrite = 0;
    int scopeZeroRun = 0; // how many of the ring's newest samples are known to be +0 (at most scopeLength)
    float outputPeak = 0.0f;
    float heatGlow = 0.0f;
    int laneLengthShown[numLanes] = { 16, 16, 16, 16 };
    bool holdShown = false;
    EngineDisplay display; // what fillSnapshot reads
    float modulationOffset[numParams] = {};
    std::uint32_t windOffsetChanges = 0; // counts every change of a winds' row in modulationOffset

    /** False only while no voice can be active: starting a voice sets it, and a chunk after which
        none is active clears it. While it is false, the chunks skip their scans of the voices. */
    bool voicesMayBeActive = false;

    /** Skipping work whose result a silent engine would not change (the voices' scans, a chunk's
        modulation when none of its inputs moved, HIGH PASS on silence at rest); tests switch it off
        to hold the skips to the full work. */
    bool skipIdleWork = true;

private:
    void releaseAll() noexcept;
    void releaseKeysThatAreUp() noexcept;
    void restartGatedEnvelopes() noexcept;
    void captureNote (int note) noexcept;
    /** The lanes' clock at `position` in the sub-block: the host's song position while it plays,
        else the engine's own clock, whose chunk starts at `chunkStart`. */
    double laneBeatsAt (const PlayInfo& playInfo, double tempo, int position, int chunkStart) const noexcept;
    /** The step lane `lane` plays at the MIDI event being handled (its current step outside
        the audio callback's events). */
    int stepUnderEvent (int lane) const noexcept;
    void allocatePolyGroup (int note, float velocity, int voiceMode) noexcept;
    void reaimVoice (CoreVoice& voice, int note, float velocity, int unisonIndex, int unisonCount) noexcept;
    static void applyModulation (ModulationFrame& frame, int destination, float amount, float value) noexcept;
    static void applyVoiceModulation (VoiceOffsets& offsets, int destination, float amount, float value) noexcept;
    void clearVoiceSoundState (CoreVoice& voice) noexcept;
    void clearChainAfterNonFinite() noexcept;
    void modulateChunk (const float* frame, std::span<const int> modulatable) noexcept;
    void renderChunkVoices (const float* frame, int oversampledCount) noexcept;
    void outputChunk (float* chunkLeft, float* chunkRight, int chunkStart, int count, double tempo) noexcept;
    void handleMidiBytes (const juce::uint8* data, int size) noexcept;

    // Scratch of one process call: the frame as given (normalised, modulatable rows only),
    // the frame the voices and chain see, and the chunk's modulation.
    float baseNormalised[numParams] = {};
    std::uint32_t lastBaseBits[numParams] = {}; // the frame values baseNormalised was converted from
    bool baseConverted = false;                 // false until the first process converts every row
    std::uint32_t baseChanges = 0;              // counts the process calls that converted a row afresh

    /** Everything a chunk's modulation is worked out from besides baseNormalised (whose changes
        baseChanges counts): the same inputs, bit for bit, give the same modulation. */
    struct ModulationInputs
    {
        std::uint32_t baseChanges = 0;
        float seqOn = 0.0f, scale = 0.0f, wheelDest = 0.0f, wheelAmount = 0.0f, modWheel = 0.0f;
        float laneAmounts[numLanes] {}, laneDests[numLanes] {}, laneValues[numLanes] {};
    } lastModulationInputs;
    bool modulationKnown = false;    // lastModulationInputs gave the modulation that stands
    bool workFrameModulated = false; // workFrame holds the modulation's values (process resets it)

    struct Quantised // the last pitch offset put on the scale
    {
        std::uint32_t bits = 0; // the offset's bits
        int scale = 0;
        float result = 0.0f;
        bool known = false;
    } lastQuantised;
    float workFrame[numParams] = {};
    ModulationFrame modulation {};
    float lastNormalised[numParams] = {}, lastPlain[numParams] = {}; // the last conversion of each modulated value
    VoiceChunk voiceChunks[numVoices] {};

    // Coefficients that every voice of a chunk shares, kept while their inputs stay the same.
    struct EnvelopeCache
    {
        double rate = 0.0;
        float times[3][3] {}; // attack, decay, release of ENV 1..3 in ms
        double attack[3] {}, decay[3] {}, release[3] {};
    } envelopeCache;

    struct CutoffCache
    {
        float hz = -1.0f;
        float octaves = 0.0f;
    } cutoffCache;
    CoreVoice* chunkVoices[numVoices] {};
    VoiceKernelScratch kernelScratch {};

public:
    /** Voices render in batches; tests switch to the one-voice reference loop to compare. */
    bool useVoiceKernel = true;

    /** Batches of more than four voices use the AVX2 kernel where the processor has it (set by prepare). */
    bool useAvx2Kernel = false;

    /** With useAvx2Kernel, those batches use the AVX-512 build of the kernel where the processor
        has it (set by prepare); tests switch it off to hold the AVX2 build to the reference too. */
    bool useAvx512Kernel = false;

    /** True when the AVX2 kernel is built in and this processor runs it. */
    static bool processorHasAvx2() noexcept;

    /** True when the AVX-512 kernel is built in and this processor runs it. */
    static bool processorHasAvx512() noexcept;
};

} // namespace vyra
