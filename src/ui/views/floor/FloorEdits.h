#pragma once
// Everything EL HIELO changes goes through here, but for MORPH reaches (MorphEdit's FloorReach):
// the processor's rack operations (a changed copy of the rack as one named undo step, or without
// a step during a drag and committed at its end), the two questions every knob asks (which host row plays it, what value it
// shows), and the undo history around the knobs that host rows play (named steps, sealed at once
// so that the parameter state's lazy copy cannot move a change into a later step).
// Message thread.

#include "params/ParamIndex.h"
#include "rackmodel/Rack.h"
#include "ui/views/params/ChangeGestures.h"

#include <juce_core/juce_core.h>

#include <array>

class VyraCorvessaProcessor;

namespace vyra::tessarin::ui
{

class FloorEdits
{
public:
    explicit FloorEdits (VyraCorvessaProcessor& owner) : processor (owner) {}

    /** The processor's current rack. */
    const Rack& rack() const noexcept;

    //==============================================================================
    // Rack operations (no step, no recompilation when the rack comes back unchanged).

    /** `r` becomes the current rack as one undo step named after `label`. True when it changed. */
    bool applyRackAsStep (const Rack& r, const juce::String& label);
    /** `r` becomes the current rack without a step (during a drag). */
    void setRackIfChanged (const Rack& r);
    /** Records the change from `before` to the current rack, already made, as one step. */
    void commitRackEdit (const Rack& before, const juce::String& label);

    //==============================================================================
    /** The host parameter that plays the knob, or -1. */
    int hostParamForKnob (int wind, int moduleId, int knob) const;
    /** What the knob shows and plays (its host row's raw value when one plays it). */
    float knobValue (int wind, int moduleId, int knob) const;
    /** A parameter's raw (plain) value. */
    float rawValue (int index) const;
    /** Whether setting parameter p to `value` (plain) would move it: not when it stands there
        already, also read back a hair off through its 0..1 position (an undo leaves values so). */
    bool wouldMove (int p, float value) const;

    //==============================================================================
    // Parameters and the undo history.

    /** Starts an unnamed undo transaction; earlier changes stay in theirs. */
    void beginUnnamedStep();
    /** Sets parameter p to `value` (plain) as one undo step named after `label`; nothing when
        it holds that value already. True when it changed. */
    bool setParameterAsStep (int p, float value, const juce::String& label);
    /** Opens parameter p's host gesture for a knob's drag; endGesture closes it (and any other
        the drag opened). A floor that goes away mid-drag closes it too. */
    void beginGesture (int p);
    void endGesture();
    /** Moves parameter p to `value` (plain) inside the drag's gesture (opened on first touch). */
    void moveParameter (int p, float value);
    /** Names the current transaction after `label` when it holds changes, has no name yet and
        no new one is pending (a press and release that changed nothing leaves the history
        alone, and a step something else began meanwhile keeps its name). */
    void nameCurrentStep (const juce::String& label);
    /** The current plain values. */
    std::array<float, pidx::numParams> currentValues() const;
    /** Sets every parameter that differs from `values` as one step named after `label`; nothing
        at all (no transaction begun) when none differs. */
    void applyValuesAsStep (const std::array<float, pidx::numParams>& values, const juce::String& label);

private:
    /** The parameter state copies parameter changes into the history lazily: copy them now. */
    void flushParameters();

    VyraCorvessaProcessor& processor;
    corvessa::ui::HeldGestures knobGesture;
};

} // namespace vyra::tessarin::ui
