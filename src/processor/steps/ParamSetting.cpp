/*
 * Sets parameters inside gestures and opens undo steps after pending parameter changes are
 * flushed.
 */
#include "processor/steps/ParamSetting.h"

#include "processor/steps/HistoryStepName.h"

namespace vyra
{

void setWithinGesture (juce::RangedAudioParameter& parameter, float plain)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plain));
    parameter.endChangeGesture();
}

void openHistoryStep (juce::AudioProcessorValueTreeState& state, juce::UndoManager& history, const juce::String& label)
{
    // The returned copy is dropped; only the flush matters, before the new transaction.
    state.copyState();
    history.beginNewTransaction (makeHistoryStepName (label));
}

} // namespace vyra
