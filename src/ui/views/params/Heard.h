#pragma once
// What is heard of a parameter, and the "heard" mark a control carries for it: the one rule the
// editor's timer, the views and the look share. The processor publishes the value each
// parameter is heard at (after VAIVÉN's crossing and the modulation) and the time of its last
// audio callback; while that callback is recent, what is heard is the published value, else
// the parameter's own. A control whose heard value differs from its own carries a mark (the
// heard 0..1 proportion on a knob, the heard state on a switch, true on a choice box); a control
// without one is heard as it is set. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class VyraCorvessaProcessor;

namespace vyra::corvessa::ui
{

/** The processor's audio counts as live while its last callback is at most this old (ms). */
inline constexpr juce::uint32 liveAudioMs = 399;

/** True while the last audio callback is at most liveAudioMs before `nowMs` (unsigned
    difference, so the counter's wrap is harmless). */
bool audioIsLive (const VyraCorvessaProcessor& p, juce::uint32 nowMs);

/** The plain raw value of parameter `index` (clamped to 0..614), sequentially consistent. */
float rawValue (const VyraCorvessaProcessor& p, int index);

/** What is heard of parameter `index` (clamped): the published heard value while `live`, else
    the raw value. */
float heardValueWhile (const VyraCorvessaProcessor& p, int index, bool live);

/** What is heard of parameter `index` at `nowMs` (heardValueWhile with audioIsLive). */
float heardValue (const VyraCorvessaProcessor& p, int index, juce::uint32 nowMs);

//==============================================================================
// The marks: which one a control should carry.

/** A knob's mark: the heard proportion when live and it lies more than 0.004 from the set one. */
std::optional<float> knobMarkFor (bool live, float heardProportion, float setProportion);

/** A switch's mark: the heard state (heard at least 0.5) when live and it disagrees with the
    set state. */
std::optional<bool> switchMarkFor (bool live, float heard, float set);

/** What a choice box shows: the heard item (rounded) when live and it differs from the set one,
    then `differs` is true; else the set item. */
struct ChoiceHeard
{
    int shown = 0;
    bool differs = false;
};
ChoiceHeard choiceHeardFor (bool live, float heard, float set);

//==============================================================================
// Writing and reading the mark (the component property "heard").

/** Puts or removes a knob's mark; a mark already within 0.0015 of the wanted one is left.
    True when the property changed (the knob wants a repaint). */
bool putKnobMark (juce::Component& knob, std::optional<float> mark);

/** Puts or removes a switch's mark. True when the property changed. */
bool putSwitchMark (juce::Component& button, std::optional<bool> mark);

/** Sets a choice box's flag (an absent flag reads as false). True when it changed. */
bool putChoiceMark (juce::Component& box, bool differs);

/** A knob's or fader's mark as a proportion clamped to 0..1, or nothing when it has none (then
    what is heard is the control's own position). */
std::optional<float> knobMark (const juce::Component& knob);

/** Whether a switch is heard on: its mark, or its own toggle state when it has none. */
bool heardOn (const juce::Button& button);

/** How a switch looks: lit when heard on, outlined when what is heard differs from the switch. */
struct SwitchLook
{
    bool lit = false;
    bool outlined = false;
};
SwitchLook switchLook (const juce::Button& button);

/** Whether a choice box shows an item that differs from its own (false without a mark). */
bool choiceDiffers (const juce::Component& box);

} // namespace vyra::corvessa::ui
