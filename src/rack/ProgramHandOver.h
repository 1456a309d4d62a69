#pragma once

// Hands compiled rack programs from the message thread to the audio thread without the audio
// thread ever waiting: the message thread publishes each new program under a spin lock, the audio
// thread tries the lock once per sub-block and switches to the newest, and programs nobody plays
// any longer are freed on the message thread. The audio thread never frees anything.
//
// A program is pending (newest, not yet taken), live (the audio thread plays it) or retired
// (neither); retired programs are freed at the next publish or prune, so at most two are kept.

#include "rack/RackProgram.h"

#include "dsp/HandOver.h"

#include <memory>
#include <vector>

namespace vyra::tessarin
{

class ProgramHandOver
{
public:
    ProgramHandOver() = default;
    ProgramHandOver (const ProgramHandOver&) = delete;
    ProgramHandOver& operator= (const ProgramHandOver&) = delete;

    /** Message thread: makes `program` the pending one and frees every program that is neither
        live nor this one. Waits for the lock (the audio thread holds it only for a moment). */
    void publish (std::unique_ptr<RackProgram> program);

    /** Message thread (the processor's timer): frees every program that is neither live nor newest. */
    void pruneRetired();

    /** Message thread, when the processor starts to close: nothing is pending any more. */
    void close();

    /** Audio thread, once per sub-block: tries the lock once; when it gets it and a newer program
        is pending, that program becomes live. Returns true when the live program changed. Never
        waits and never frees. */
    bool tryAdopt() noexcept;

    /** The program the audio thread plays; null until it has taken its first. Read it on the audio
        thread (or on another thread while no audio runs). */
    const RackProgram* live() const noexcept { return liveProgram; }

    /** Message thread: the newest published program (null before the first or after close). */
    const RackProgram* pending() const;

    /** Message thread: how many programs are kept. */
    int size() const;

    /** The lock itself, for callers that must hold it across a hand-over (and for tests). */
    juce::SpinLock& lock() noexcept { return shared.lock(); }

private:
    /** What both threads touch, behind the hand-over's lock. */
    struct Shared
    {
        RackProgram* pending = nullptr; // written by the message thread
        RackProgram* live = nullptr;    // written by the audio thread
    };

    /** Moves out every kept program that is neither live nor the last; call with the lock held. */
    std::vector<std::unique_ptr<RackProgram>> takeRetired (const RackProgram* live);

    HandOver<Shared> shared;
    std::vector<std::unique_ptr<RackProgram>> kept; // message thread only; oldest first, newest last
    const RackProgram* liveProgram = nullptr;       // the audio thread's own copy of `live`, read outside the lock
};

} // namespace vyra::tessarin
