#pragma once
// VAIVÉN on the audio thread: crosses the block's parameter values between the shores, runs
// the partner engine that plays the other side of every switched parameter, and crossfades
// the two engines' outputs.
//
// Once per callback `cross` turns the ten VAIVÉN rows into a position on a route of shores (or
// a point on the pad), moved by hand, by a CROSSING glide or by the tide; it then rewrites the
// main engine's values and fills the partner's, and decides the partner's share of the output.
// Blended parameters take the same mix in both engines; a switched one plays one shore in the
// main engine and the other in the partner, and the outputs are faded across the block from
// the last block's share to this one's. The partner is started (reset, then the main engine's
// held and sounding notes replayed) the first block it runs and whenever VAIVÉN comes back on.
// Switching VAIVÉN while notes sound never cuts: started under sounding notes, the partner
// fades in from nothing (its replayed notes start their attacks afresh); switched off, it plays
// on with its last values while it fades out, and only then stops.
//
// Threads: `handOverShores` runs on the message thread and waits for the shore lock; everything
// else runs on the audio thread, only tries that lock, and allocates nothing.

#include "params/HostConversions.h"
#include "processor/audio/ConversionMemo.h"
#include "processor/audio/Crossing.h"
#include "processor/audio/VaivenPaths.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace vyra
{

class CoreEngine;

/** What one callback tells the crossing about itself. */
struct CrossingBlock
{
    int length = 0;   // samples in the host block
    int channels = 2; // channels of the host block
    double sampleRate = 48000.0;
    double bpm = 120.0;      // the block's tempo, unclamped
    double ppq = 0.0;        // song position at the block's first sample
    bool followSong = false; // a plug-in host playing with a song position: the tide follows it
    int partnerChannels = 0; // room in the partner's buffer
    int partnerSamples = 0;
};

class VaivenCrossing
{
public:
    VaivenCrossing();

    /** Message thread: hands slots 1..7 over to the audio thread as 0..1 values (converted
        outside the lock), each slot under the lock in turn. */
    void handOverShores (const ShoreSlots& shores);

    /** Audio thread, once per callback after the play head is read. With VAIVÉN off it only
        publishes the knobs' position and pad point and stops the partner. With it on it
        rewrites `blockValues` for the main engine, fills `partnerValues` and, when the partner
        runs in this block and was not running, starts it from `main`. */
    void cross (float* blockValues, float* partnerValues, const CrossingBlock& block, CoreEngine& main,
                CoreEngine& partner) noexcept;

    /** How long the partner takes to fade in when it starts under sounding notes, and to fade
        out when VAIVÉN goes off. Long enough that the fade's own edge sits below the pitch of
        any note (a ramp of 20 ms puts its energy under about 50 Hz, so it is heard as a swell,
        not a click), short enough to follow a switch played live as it happens. */
    static constexpr double fadeSeconds = 0.02;

    /** Whether the partner plays in this callback, and its share reached at the block's end. */
    bool partnerRuns() const noexcept { return partnerThisBlock; }
    float blockWeight() const noexcept { return weight; }

    /** Audio thread, per sub-block while the partner runs: fades `output` (the main engine's
        samples from `start` of a block of `blockLength`) towards `partnerOutput`, the share
        ramping from the last block's to this block's. */
    void crossfade (juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& partnerOutput, int start,
                    int blockLength) const noexcept;

    /** Audio thread, after the last sub-block: the share reached becomes the next block's start. */
    void finishBlock() noexcept;

    /** While audio is stopped (prepareToPlay): works out the conversions of the knobs' values
        that the first block's crossing would otherwise all make at once (615 knobs to 0..1, and
        back for both engines where the shores agree with the knobs), so that block costs what
        the next ones do. The block gets exactly what it would have converted itself. */
    void primeConversions (const float* knobValues) noexcept;

    /** Message thread, after setting the ferry (and the puck) to A: the next crossing that finds
        its knob at A is there at once instead of gliding over CROSSING's time, so what was
        heard when the knobs took the blend (KEEP) is what goes on being heard. */
    void arriveAtA() noexcept { arrivingAtA.store (true, std::memory_order_release); }

    /** Forgets the partner at once, with no fade: the next block that crosses starts it anew
        (a block the partner cannot render). */
    void stopPartner() noexcept;

    /** While audio is stopped (prepareToPlay): stops the partner; the engines start again from
        silence, so the partner's first start has nothing to fade in under. */
    void prepare() noexcept;

    /** Starts the partner as a copy of what `main` plays: reset, the same pedals and wheels,
        the held and sounding notes replayed, the same keys and lane clock. */
    static void startPartner (CoreEngine& main, CoreEngine& partner, const float* partnerValues) noexcept;

    //==============================================================================
    // Fixed at construction.
    const std::vector<int> crossModes;

    // The shores: written by the message thread, copied by the audio thread when they change.
    ShoreExchange shoreExchange;

    // Audio thread.
    float vaivenPosition = 0.0f;   // route position reached so far
    vaiven::PadPoint padPoint;     // pad point reached so far
    vaiven::CrossSlots crossSlots; // the pad's shores for the main engine (a) and the partner (b)
    double tidePhase = 0.0;        // in cycles
    bool partnerRunning = false;
    float crossWeight = 0.0f;                              // the partner's share at the end of the previous callback
    float partnerFade = 1.0f;                              // the fade on the partner's share at the end of the previous callback
    float fadeStep = 0.0f;                                 // the fade's change per sample: + fading in, - fading out
    std::array<float, pidx::numParams> normalisedKnobs {}; // shore 0 of the crossing
    std::array<float, pidx::numParams> mainNormalised {};
    std::array<float, pidx::numParams> partnerNormalised {};

    // Raised by arriveAtA on the message thread, lowered by the crossing that arrives.
    std::atomic<bool> arrivingAtA { false };

    // Published for the editor.
    std::atomic<float> heardPosition { 0.0f }, heardTidePhase { 0.0f }, heardPadX { 0.0f }, heardPadY { 0.0f };

private:
    /** Whether this crossing jumps to its knob: arriveAtA was asked and the knob is at A. */
    bool arrives (bool knobAtA) noexcept;
    void crossRoute (const float* const* shores, int count, bool tide, vaiven::TideShape shape, double f,
                     float positionKnob, double glide, double beats) noexcept;
    void crossPad (const float* const* shores, bool tide, vaiven::TideShape shape, double f, vaiven::PadPoint knob,
                   double glide, double beats) noexcept;

    const HostConversions& conversions;             // plain to 0..1 and back, as the host parameters convert
    ConversionMemo knobMemo, mainMemo, partnerMemo; // the knobs to 0..1; each engine's values back
    // The parameter indices of each crossing mode, in index order.
    std::array<std::vector<int>, 3> indicesOfMode;
    /** VAIVÉN is off: a partner still sounding fades out with the last crossed values (shore 0
        being the knobs as they are now); one already silent, or faded out, stops. */
    void fadeOutPartner (const float* values, float* partnerValues, const CrossingBlock& block) noexcept;

    bool partnerThisBlock = false;
    float weight = 0.0f;
    int samplesThisBlock = 0; // of this callback, for the fade reached at its end
    bool playedSince = false; // a block has played since prepare: something may sound
};

} // namespace vyra
