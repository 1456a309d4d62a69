#pragma once
// The XYZW pad's engine: it turns moves of the four pad axes (host parameters padX..padW)
// into moves of up to four target parameters, one per axis (AXES) or blended from four
// corners (CORNERS), brackets them in host change gestures so that a host records one touch
// as one gesture, and runs DRIVE, which moves the dot along a figure in time with the song.
// Its setup lives in the "PAD" child of the parameter state's tree (PadState.h).
//
// Threads: everything runs on the message thread (construction, the 16 ms tick, the tree
// listener, the readers and writers, the panel's use of the members) except
// parameterChanged, which runs on whichever thread moved an axis (the host's automation
// thread, or the audio thread for a MIDI-learned controller) and only raises an atomic flag,
// and setHostTransport, which the audio callback calls once a block. The members are public
// because the pad panel reads and writes them directly.
//
// The tick rests while it has nothing to do (no gesture open, no DRIVE running, no drag, no
// move waiting): an idle instrument then costs no wake-ups for it. A move or change on the
// message thread starts it again at once; a move on another thread only raises its flag, which
// the owner's own timer picks up through catchUp.

#include "pad/PadDrive.h"
#include "pad/PadSetup.h"
#include "pad/PadState.h"
#include "pad/PadTemplate.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

namespace vyra::pad
{

/** Where the engine's time comes from: the framework's millisecond counters, or a test's own
    clock (the engine reads nothing else of time). */
struct Clock
{
    std::function<juce::uint32()> milliseconds; // for the 400 ms gesture wait
    std::function<double()> hiResMilliseconds;  // for DRIVE's free-running phase

    static Clock system();
};

/** A target of the open gesture and its value when the gesture began. */
struct TargetSnapshot
{
    int target = -1;    // position in setup.targetParams
    float value = 0.0f; // normalised
};

class Engine : public juce::Timer,
               public juce::AudioProcessorValueTreeState::Listener,
               public juce::ValueTree::Listener
{
public:
    static constexpr int defaultTickIntervalMs = 16;
    /** A target gesture closes on the first tick more than this long after the last move. */
    static constexpr juce::uint32 gestureIdleMs = 400;

    /** Listens to the four axes of `state` and to its tree, applies the default template
        when the pad has no targets, and ticks every `tickIntervalMs` while there is work
        (0: never by itself; the owner calls timerCallback). */
    Engine (juce::AudioProcessorValueTreeState& state, PadSetup setupToUse,
            Clock clockToUse = Clock::system(), int tickIntervalMs = defaultTickIntervalMs);
    ~Engine() override;

    /** One tick: a replaced state, the default template, axis moves to targets, DRIVE, and
        the end of an idle gesture. With nothing left to do it lets the timer rest. Skipped
        while another thread holds the setup's workLock. */
    void timerCallback() override;

    /** Starts the resting tick again (message thread; nothing for an engine without a timer). */
    void wake();
    /** Ticks at once, and from then on, when an axis moved or the state was replaced on another
        thread while the tick rested. The owner's timer calls it on the message thread, holding
        the setup's workLock. */
    void catchUp();

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;

    /** Opens one host gesture on each active target (skipping empty and repeated ones) and
        remembers where X, Y and the targets stood; nothing when one is open already. */
    void beginTargetGesture();
    /** Closes the host gesture of every target of the open gesture; nothing when none. */
    void endTargetGesture();

    /** The position in setup.targetParams of the parameter axis i ("t" + i), corner i
        ("c" + i) or, by the mode, the active one names; -1 for none. Read afresh each call. */
    int readAxisTarget (int axis) const;
    int readCornerTarget (int corner) const;
    int readActiveTarget (int i) const;

    /** Sets a "PAD" property through the undo manager, joining its open transaction. */
    void setPadProperty (const juce::String& key, const juce::var& value);
    /** Tells the host the saved setup changed (message thread). */
    void tellHostSetupChanged();
    /** Ends the open gesture and writes all fourteen template properties and its name,
        through the undo manager when `withUndo`. */
    void applyPadTemplate (const PadTemplate& t, bool withUndo);
    /** The first built-in template, without undo, when "PAD" has neither "t0" nor "c0". */
    void applyDefaultPadTemplate();
    /** Switches DRIVE: on restarts it from the dot, off ends the open gesture. */
    void setDrive (bool on);

    /** The song as the audio callback saw it this block. Audio thread; lock-free. A tempo
        that is not a number above 1 counts as 120, a song position that is not a number
        as 0. */
    void setHostTransport (double bpm, double ppq, bool playing) noexcept;

    //==============================================================================
    juce::AudioProcessorValueTreeState& apvts;
    const PadSetup setup;
    Clock clock;

    std::array<juce::RangedAudioParameter*, 4> axisParam {};
    std::array<std::atomic<bool>, 4> axisMoved {};
    std::array<float, 4> axisValue {};
    bool gestureActive = false;
    bool dragging = false;
    /** Raised by the panel around its own axis writes. Atomic: it is read by
        parameterChanged, which may run on the audio or the host's thread. */
    std::atomic<bool> suppressAxisEvents { false };
    std::atomic<bool> stateReplaced { false };
    float touchStartX = 0.5f, touchStartY = 0.5f;
    std::vector<TargetSnapshot> snapshot;
    juce::uint32 lastMoveMs = 0;
    int changeCount = 0;

    std::atomic<double> hostBpm { 120.0 };
    std::atomic<double> hostPpq { 0.0 };
    std::atomic<bool> hostPlaying { false };

    float driveCentreX = 0.5f, driveCentreY = 0.5f;
    double freePhase = 0.0;
    double lastTickMs = 0.0;
    int driftStep = -1;
    float driftFromX = 0.0f, driftFromY = 0.0f, driftToX = 0.0f, driftToY = 0.0f;
    juce::Random driftRandom { 1 };

private:
    void tick();
    float axisNow (int axis) const;
    bool flagsRaised() const;
    /** Whether the caller runs on the thread the tick last ran on (the message thread). */
    bool onTickThread() const noexcept;
    bool hasWork() const;
    /** The pad has no targets and a built-in template to give it. */
    bool needsDefaultTemplate() const;
    int findTarget (const juce::var& id) const;
    void blendCorners();
    void runDrive (double dt);
    PadPoint driftPoint (double m, float half);

    std::array<juce::String, 4> axisIds; // idPrefix + "X".."W", made once: compared on any thread
    const int tickMs;
    std::atomic<juce::Thread::ThreadID> tickThread { nullptr }; // set by every tick

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Engine)
};

} // namespace vyra::pad
