#pragma once
// The rack edits the views and the editor hand back whole: a changed copy of the rack becomes the
// current rack as one named undo step, or (during a drag) without a step until the gesture ends;
// the MORPH reach of one knob is set, replaced or removed; and the questions every knob on a
// wind's floor asks (which host row plays it, what value it shows). An edit that leaves the rack
// as it was makes no step and no recompilation. The processor holds one and delegates to it.
//
// Message thread only; a new rack reaches the audio thread through setRack's compiled program.

#include "rackmodel/Rack.h"

#include <juce_core/juce_core.h>

class VyraCorvessaProcessor;

namespace vyra
{

/** The host parameter (413..604) that plays knob `parameter` of module `moduleId` in wind
    `wind`'s patch of `rack`: the module must hold a role and a row of the wind must bind that
    role and knob. -1 otherwise (also for a wind outside 0..3 or an unknown module). */
int hostParamForKnob (const tessarin::Rack& rack, int wind, int moduleId, int parameter) noexcept;

/** The reach MORPH group `group` has on the knob that host parameter `hostParameter` plays
    (the knob of the module holding the row's role); 0 when the parameter is outside 413..604,
    the row plays no knob, no module holds the role or no such link exists. */
float morphRangeForHostParam (const tessarin::Rack& rack, int hostParameter, int group) noexcept;

class RackEdits
{
public:
    explicit RackEdits (VyraCorvessaProcessor& owner) noexcept : processor (owner) {}

    /** Makes `r` the current rack as one undo step labelled `name`, and forgets a kept roll
        (the sound was edited by hand). Nothing at all when `r` equals the current rack. */
    void applyRackAsStep (const tessarin::Rack& r, const juce::String& name);

    /** Makes `r` the current rack without an undo step (during a drag); nothing when equal. */
    void setRackIfChanged (const tessarin::Rack& r);

    /** Records the change from `before` to the current rack, already made, as one undo step
        labelled `name`; nothing when they are equal. */
    void commitRackEdit (const tessarin::Rack& before, const juce::String& name);

    /** What knob `parameter` of module `moduleId` of wind `wind` shows and plays: the host row
        that plays it when one does, else the module's stored value (knob clamped to 0..11);
        0 for a wind outside 0..3 or an unknown module. */
    float knobValue (int wind, int moduleId, int parameter) const;

    /** Sets, replaces (moving it to the end) or removes (reach of 0.005 or less) one MORPH reach,
        without an undo step. A wind, knob or group out of range, a module that does not exist or
        a reach that is no number never adds a link; an unchanged rack is not recompiled. */
    void setMorphLink (int wind, int moduleId, int parameter, int group, float range);

private:
    VyraCorvessaProcessor& processor;
};

} // namespace vyra
