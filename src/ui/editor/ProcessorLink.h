#pragma once
// What the editor reads of the processor and asks of it, each behind one small function, so
// that the editor's code says what it wants (the lane that REC records, whether a shore is
// set, what is heard) and the place where the processor keeps it is written once.
// Message thread only; the atomics the audio thread publishes are loaded as the comments say.

#include "ui/views/params/Heard.h"

#include <juce_core/juce_core.h>

class VyraCorvessaProcessor;

namespace vyra::corvessa::editor
{

// What is heard and what is set: the rule the views share, named here as the editor uses it.
using ui::audioIsLive;
using ui::heardValue;
using ui::liveAudioMs;
using ui::rawValue;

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
