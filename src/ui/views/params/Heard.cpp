/*
 * Picks the value a parameter is heard at and keeps any difference from its set value on the
 * control. heardValue chooses between the published and the raw value, the MarkFor functions
 * compare that with the set one, and the put functions store the outcome and report whether it
 * changed; knobMark, heardOn, switchLook and choiceDiffers read it back. One property name serves
 * a double on a knob and a bool on a switch or choice box, so a control must be written and read
 * by the functions of its own kind.
 */
#include "ui/views/params/Heard.h"

#include "params/ParamIndex.h"
#include "processor/VyraCorvessaProcessor.h"

#include <algorithm>
#include <cmath>

namespace vyra::corvessa::ui
{

namespace
{
const juce::Identifier& heardId()
{
    static const juce::Identifier id ("heard");
    return id;
}

size_t clampedIndex (int index) { return (size_t) std::clamp (index, 0, pidx::numParams - 1); }
} // namespace

bool audioIsLive (const VyraCorvessaProcessor& p, juce::uint32 nowMs)
{
    const auto last = p.lastCallbackMs.load (std::memory_order_relaxed);
    // A callback 100 ms before the counter wraps, asked about 50 ms after it, gives 150 and counts
    // as live.
    return (juce::uint32) (nowMs - last) <= liveAudioMs;
}

float rawValue (const VyraCorvessaProcessor& p, int index)
{
    return p.rawValues[clampedIndex (index)]->load();
}

float heardValueWhile (const VyraCorvessaProcessor& p, int index, bool live)
{
    const auto i = clampedIndex (index);
    return live ? p.heardValues[i].load (std::memory_order_relaxed) : p.rawValues[i]->load();
}

float heardValue (const VyraCorvessaProcessor& p, int index, juce::uint32 nowMs)
{
    return heardValueWhile (p, index, audioIsLive (p, nowMs));
}

//==============================================================================
std::optional<float> knobMarkFor (bool live, float heardProportion, float setProportion)
{
    // Small differences leave no mark: 0.503 heard against 0.5 set gives none, 0.51 does.
    if (live && std::abs (heardProportion - setProportion) > 0.004f)
        return heardProportion;
    return std::nullopt;
}

std::optional<bool> switchMarkFor (bool live, float heard, float set)
{
    const bool heardState = heard >= 0.5f;
    if (live && heardState != (set >= 0.5f))
        return heardState;
    return std::nullopt;
}

ChoiceHeard choiceHeardFor (bool live, float heard, float set)
{
    // Rounded before comparing, so 2.4 heard against 2 set is the same item.
    const int heardIndex = juce::roundToInt (heard), setIndex = juce::roundToInt (set);
    const bool differs = live && heardIndex != setIndex;
    return { differs ? heardIndex : setIndex, differs };
}

//==============================================================================
bool putKnobMark (juce::Component& knob, std::optional<float> mark)
{
    auto& props = knob.getProperties();
    const auto* present = props.getVarPointer (heardId());
    // The first test settles that a wanted mark has a present one, so present is not null where it
    // is dereferenced.
    if ((present != nullptr) == mark.has_value()
        && (! mark.has_value() || std::abs ((float) (double) *present - *mark) <= 0.0015f))
        return false;
    if (mark.has_value())
        props.set (heardId(), (double) *mark);
    else
        props.remove (heardId());
    return true;
}

bool putSwitchMark (juce::Component& button, std::optional<bool> mark)
{
    auto& props = button.getProperties();
    const auto* present = props.getVarPointer (heardId());
    if ((present != nullptr) == mark.has_value() && (! mark.has_value() || (bool) *present == *mark))
        return false;
    if (mark.has_value())
        props.set (heardId(), *mark);
    else
        props.remove (heardId());
    return true;
}

bool putChoiceMark (juce::Component& box, bool differs)
{
    if (choiceDiffers (box) == differs)
        return false;
    // Unlike the other two marks this one is set to false, not removed.
    box.getProperties().set (heardId(), differs);
    return true;
}

std::optional<float> knobMark (const juce::Component& knob)
{
    const auto* mark = knob.getProperties().getVarPointer (heardId());
    if (mark == nullptr)
        return std::nullopt;
    return juce::jlimit (0.0f, 1.0f, (float) (double) *mark);
}

bool heardOn (const juce::Button& button)
{
    const auto* mark = button.getProperties().getVarPointer (heardId());
    // A mark of false wins over a toggle that is on, so the mark's presence has to be tested, not
    // its value.
    return mark != nullptr ? (bool) *mark : button.getToggleState();
}

SwitchLook switchLook (const juce::Button& button)
{
    const bool lit = heardOn (button);
    return { lit, lit != button.getToggleState() };
}

bool choiceDiffers (const juce::Component& box)
{
    return (bool) box.getProperties().getWithDefault (heardId(), false);
}

} // namespace vyra::corvessa::ui
