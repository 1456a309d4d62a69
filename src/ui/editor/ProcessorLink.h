#pragma once
// What the editor reads of the processor and asks of it, each behind one small function, so
// that the editor's code says what it wants (the lane that REC records, whether a shore is
// set, what is heard) and the place where the processor keeps it is written once.
// Message thread only; the atomics the audio thread publishes are loaded as the comments say.

#include <juce_core/juce_core.h>

class VyraCorvessaProcessor;

namespace vyra::corvessa::editor
{

/** The processor's audio counts as live while its last callback is at most this old (ms). */
inline constexpr juce::uint32 liveAudioMs = 399;

/** True while the last audio callback is at most 399 ms before `nowMs` (unsigned difference). */
bool audioIsLive (const VyraCorvessaProcessor& p, juce::uint32 nowMs);

/** The plain raw value of parameter `index` (clamped to 0..614), sequentially consistent. */
float rawValue (const VyraCorvessaProcessor& p, int index);

/** What is heard of parameter `index`: the published heard value while audio is live, else
    the raw value. */
float heardValue (const VyraCorvessaProcessor& p, int index, juce::uint32 nowMs);

/** The lane VETA REC records into, -1 when REC is off. */
int laneRecLane (const VyraCorvessaProcessor& p);

/** Starts or stops VETA REC (-1 only stops). */
void recordVetaSteps (VyraCorvessaProcessor& p, int lane);

/** Flips HOLD as one named undo step ("HOLD  ON" / "HOLD  OFF"). */
void toggleHold (VyraCorvessaProcessor& p);

/** Whether any of the shore slots 1..7 holds a shore. */
bool anyShoreSet (const VyraCorvessaProcessor& p);

/** The variation slot in use, 0..7. */
int currentVariation (const VyraCorvessaProcessor& p);

/** LFO `k`'s (0..3) published value, relaxed. */
float lfoValue (const VyraCorvessaProcessor& p, int k);

/** The target MIDI learn is armed for, -1 when not armed. */
int learnTarget (const VyraCorvessaProcessor& p);

/** Cancels MIDI learn. */
void cancelLearn (VyraCorvessaProcessor& p);

/** Note-ons counted by THE TALVEN's main engine and by the winds engine (relaxed). */
juce::int64 talvenNoteOns (const VyraCorvessaProcessor& p);
juce::int64 windNoteOns (const VyraCorvessaProcessor& p);

/** Whether the processor runs in the standalone application. */
bool isStandalone (const VyraCorvessaProcessor& p);

/** Flushes the parameter state's pending changes into its tree and so into the undo history
    (JUCE 7 copies them lazily from a timer). */
void flushParameterChanges (VyraCorvessaProcessor& p);

} // namespace vyra::corvessa::editor
