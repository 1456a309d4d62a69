// The editor's reach into the processor, one function per question.
#include "ui/editor/ProcessorLink.h"

#include "params/ParamIndex.h"
#include "processor/VyraCorvessaProcessor.h"

#include <algorithm>

namespace vyra::corvessa::editor
{

int laneRecLane (const VyraCorvessaProcessor& p)
{
    return p.vetaRec.recLane;
}

void recordVetaSteps (VyraCorvessaProcessor& p, int lane)
{
    p.recordVetaSteps (lane);
}

void toggleHold (VyraCorvessaProcessor& p)
{
    p.toggleHold();
}

bool anyShoreSet (const VyraCorvessaProcessor& p)
{
    // Slot 0 is left out because shore A is the knobs themselves; counting it would say nothing
    // about whether a shore was taken.
    for (size_t slot = 1; slot < p.shores.size(); ++slot)
        if (p.shores[slot].has_value())
            return true;
    return false;
}

int currentVariation (const VyraCorvessaProcessor& p)
{
    return p.presetSteps.currentVariation;
}

float lfoValue (const VyraCorvessaProcessor& p, int k)
{
    // The clamp keeps the index inside the array for any `k`: -1 reads the first LFO and a number
    // past the end reads the last. Relaxed is enough because the value is read alone, with no
    // other data that has to match it.
    return p.lfos.lfoValues[(size_t) std::clamp (k, 0, pidx::numLfos - 1)].load (std::memory_order_relaxed);
}

int learnTarget (const VyraCorvessaProcessor& p)
{
    // Without a MIDI map nothing can be armed, so the answer is the same -1 that stands for "not
    // armed".
    return p.midiMap != nullptr ? (int) p.midiMap->learnTarget.load() : -1;
}

void cancelLearn (VyraCorvessaProcessor& p)
{
    if (p.midiMap != nullptr)
        p.midiMap->learnTarget.store (-1);
}

juce::int64 talvenNoteOns (const VyraCorvessaProcessor& p)
{
    return p.engine.noteEventCount.load (std::memory_order_relaxed);
}

juce::int64 windNoteOns (const VyraCorvessaProcessor& p)
{
    // Cast so that both note counters reach the editor as the same type.
    return (juce::int64) p.winds.noteEvents.load (std::memory_order_relaxed);
}

bool isStandalone (const VyraCorvessaProcessor& p)
{
    return p.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

void flushParameterChanges (VyraCorvessaProcessor& p)
{
    // copyState flushes the parameters into the tree before it copies; the copy is dropped.
    p.parameterState.copyState();
}

} // namespace vyra::corvessa::editor
