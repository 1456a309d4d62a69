// The editor's reach into the processor, one function per question. Where the processor does
// not have an operation yet, the function gives what is true without it (no shore can be set,
// variation 1 is the only one, the LFOs are at rest) and names where it will come from.
#include "ui/editor/ProcessorLink.h"

#include "params/ParamIndex.h"
#include "processor/HistoryStepName.h"
#include "processor/VyraCorvessaProcessor.h"

#include <algorithm>

namespace vyra::corvessa::editor
{

bool audioIsLive (const VyraCorvessaProcessor& p, juce::uint32 nowMs)
{
    const auto last = p.lastCallbackMs.load (std::memory_order_relaxed);
    return (juce::uint32) (nowMs - last) <= liveAudioMs;
}

float rawValue (const VyraCorvessaProcessor& p, int index)
{
    return p.rawValues[(size_t) std::clamp (index, 0, pidx::kNumParams - 1)]->load();
}

float heardValue (const VyraCorvessaProcessor& p, int index, juce::uint32 nowMs)
{
    const auto i = std::clamp (index, 0, pidx::kNumParams - 1);
    if (audioIsLive (p, nowMs))
        return p.heardValues[(size_t) i].load (std::memory_order_relaxed);
    return rawValue (p, i);
}

int laneRecLane (const VyraCorvessaProcessor& p)
{
    // The lane THE TALVEN's engine records into; VETA REC's own state takes over when it lands.
    return p.engine.recordLane.load();
}

void recordVetaSteps (VyraCorvessaProcessor&, int)
{
    // VETA REC is the processor's (its recordVetaSteps); nothing records before it exists.
}

void toggleHold (VyraCorvessaProcessor& p)
{
    auto* hold = p.parameters[(size_t) pidx::hold];
    const bool on = hold->getValue() < 0.5f;
    flushParameterChanges (p);
    p.undoManager.beginNewTransaction (makeHistoryStepName (on ? "HOLD  ON" : "HOLD  OFF"));
    hold->beginChangeGesture();
    hold->setValueNotifyingHost (on ? 1.0f : 0.0f);
    hold->endChangeGesture();
    flushParameterChanges (p);
}

bool anyShoreSet (const VyraCorvessaProcessor&)
{
    // The shore slots arrive with VAIVÉN's shores; until then no shore can be set.
    return false;
}

int currentVariation (const VyraCorvessaProcessor&)
{
    // The variation slots arrive with the factory bank's work; until then the first is in use.
    return 0;
}

float lfoValue (const VyraCorvessaProcessor&, int)
{
    // The LFOs' published values arrive with the LFOs; until then they rest at 0.
    return 0.0f;
}

bool takeRandomRequest (VyraCorvessaProcessor&)
{
    // The MIDI action RANDOM's request arrives with the processor's MIDI actions.
    return false;
}

int learnTarget (const VyraCorvessaProcessor& p)
{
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
