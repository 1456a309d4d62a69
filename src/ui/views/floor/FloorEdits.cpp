#include "ui/views/floor/FloorEdits.h"

#include "processor/VyraCorvessaProcessor.h"
#include "processor/steps/HistoryStepName.h"
#include "processor/steps/ParamSetting.h"
#include "ui/views/params/Heard.h"

#include <cmath>

namespace vyra::tessarin::ui
{

const Rack& FloorEdits::rack() const noexcept
{
    return processor.rack;
}

bool FloorEdits::applyRackAsStep (const Rack& r, const juce::String& label)
{
    if (r == processor.rack)
        return false;

    processor.applyRackAsStep (r, label);
    return true;
}

void FloorEdits::setRackIfChanged (const Rack& r)
{
    processor.setRackIfChanged (r);
}

void FloorEdits::commitRackEdit (const Rack& before, const juce::String& label)
{
    processor.commitRackEdit (before, label);
}

int FloorEdits::hostParamForKnob (int wind, int moduleId, int knob) const
{
    return processor.hostParamForKnob (wind, moduleId, knob);
}

float FloorEdits::knobValue (int wind, int moduleId, int knob) const
{
    return processor.knobValue (wind, moduleId, knob);
}

float FloorEdits::rawValue (int index) const
{
    return corvessa::ui::rawValue (processor, index);
}

bool FloorEdits::wouldMove (int p, float value) const
{
    return processor.presetSteps.wouldMove (juce::jlimit (0, pidx::numParams - 1, p), value);
}

//==============================================================================
void FloorEdits::flushParameters()
{
    processor.parameterState.copyState();
}

void FloorEdits::beginUnnamedStep()
{
    flushParameters();
    processor.undoManager.beginNewTransaction();
}

bool FloorEdits::setParameterAsStep (int p, float value, const juce::String& label)
{
    // A value the parameter holds already makes no step, and leaves no named transaction
    // pending for whatever changes next.
    if (! wouldMove (p, value))
        return false;

    openHistoryStep (processor.parameterState, processor.undoManager, label);
    setWithinGesture (*processor.parameters[(size_t) p], value);
    flushParameters();
    return true;
}

void FloorEdits::beginGesture (int p)
{
    knobGesture.begin (processor.parameters[(size_t) p]);
}

void FloorEdits::endGesture()
{
    knobGesture.endAll();
}

void FloorEdits::moveParameter (int p, float value)
{
    // A named step something else began during the drag (a preset loaded from MIDI, say) is
    // not the drag's: the moves after it go into a step of their own, named at the release.
    const auto& history = processor.undoManager;
    if (history.getNumActionsInCurrentTransaction() > 0 && history.getCurrentTransactionName().isNotEmpty())
        beginUnnamedStep();
    knobGesture.set (processor.parameters[(size_t) p], value);
}

void FloorEdits::nameCurrentStep (const juce::String& label)
{
    flushParameters();
    // Counts nothing while a new transaction is pending. A transaction that has a name is not the
    // gesture's: something else (a preset from MIDI, say) began its own during the drag.
    auto& history = processor.undoManager;
    if (history.getNumActionsInCurrentTransaction() > 0 && history.getCurrentTransactionName().isEmpty())
        history.setCurrentTransactionName (makeHistoryStepName (label));
}

std::array<float, pidx::numParams> FloorEdits::currentValues() const
{
    std::array<float, pidx::numParams> values {};
    for (int i = 0; i < pidx::numParams; ++i)
        values[(size_t) i] = rawValue (i);
    return values;
}

void FloorEdits::applyValuesAsStep (const std::array<float, pidx::numParams>& values, const juce::String& label)
{
    processor.applyValuesAsStep (values, makeHistoryStepName (label));
}

} // namespace vyra::tessarin::ui
