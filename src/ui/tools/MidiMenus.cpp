/*
 * Builds the MIDI menus for a single learn target or a group of them, and carries out the picked
 * ids. Both kinds read links by scanning the map's slots, arm or cancel learning through the
 * shared learnTarget, and forget links through the same helper. A builder and its result handler
 * must agree on the id numbering, since the id is all that comes back from the menu. The single
 * menu can also lead to sendToLane, which rewrites a lane's parameters inside one history step and
 * reports through the processor's callbacks instead of the status argument.
 */
#include "ui/tools/MidiMenus.h"

#include "params/ModDestinations.h"
#include "params/ParamIndex.h"
#include "processor/VyraCorvessaProcessor.h"
#include "processor/steps/ParamSetting.h"
#include "ui/tools/ToolMenu.h"
#include "ui/views/params/Heard.h"

#include <array>
#include <cmath>

namespace vyra::corvessa::ui
{

namespace
{
// Lane ids run upwards from here, so they must stay clear of the learn, forget and cancel ids
// below.
constexpr int firstSendId = 10;
constexpr int learnId = 1, forgetId = 2, cancelId = 3;
constexpr int groupBaseId = 100;

// The starting figures an empty lane gets, written twice over its 32 steps.
constexpr std::array<float, 16> pitchFigure { 0, 0, 12, 0, 7, 0, 3, 0, 0, 12, 0, 10, 0, 7, 15, 3 }; // semitones
constexpr std::array<float, 16> otherFigure { 0.0f, 0.55f, 0.25f, 0.85f, 0.1f, 0.6f, 0.35f, 1.0f,
                                              0.15f, 0.5f, 0.3f, 0.75f, 0.05f, 0.65f, 0.4f, 0.9f };

juce::String learnStatus (const juce::String& name)
{
    return "MIDI LEARN  |  " + name + "  |  MOVE A KNOB OR FADER ON YOUR CONTROLLER";
}

juce::String forgetStatus (const juce::String& name, bool saved)
{
    // Forgotten either way (the project keeps the links too); the file is what may lag behind.
    return "MIDI  |  " + name + (saved ? juce::String ("  |  FORGOTTEN") : juce::String ("  |  FORGOTTEN HERE, BUT THE MIDI MAP FILE COULD NOT BE WRITTEN"));
}

const juce::String cancelledStatus ("MIDI LEARN  |  CANCELLED");

// Forgets the links to `target` (the project keeps them too, so the host is told) and gives
// the status text.
juce::String forget (VyraCorvessaProcessor& processor, int target, const juce::String& name)
{
    const bool saved = processor.midiMap->forgetTarget (target);
    processor.stateEdited();
    return forgetStatus (name, saved);
}

void tell (const StatusCallback& status, const juce::String& text)
{
    // An empty std::function compares equal to nullptr, and calling it would throw.
    if (status != nullptr)
        status (text);
}

juce::String linkText (const MidiLink& link)
{
    return "(CC " + juce::String (link.controller) + ", channel " + juce::String (link.channel) + ")";
}

bool learning (const VyraCorvessaProcessor& processor)
{
    // The value -1 means that nothing is armed; any other value is the target waiting for a
    // controller.
    return processor.midiMap->learnTarget.load() != -1;
}

float plainValue (VyraCorvessaProcessor& processor, int index)
{
    // getValue gives the normalised 0 to 1 position. The thresholds in sendToLane are in the
    // parameter's own units, so it is converted here.
    const auto& parameter = *processor.parameters[(size_t) index];
    return parameter.convertFrom0to1 (parameter.getValue());
}

/** The row lane n's DEST holds now: its raw value cut toward zero, held to the table. */
int destinationOfLane (const VyraCorvessaProcessor& processor, int lane)
{
    const float raw = rawValue (processor, pidx::laneRow (lane, pidx::lane::dest));
    // A raw 3.9 gives row 3 and a raw -2 is held to row 0. NaN and infinity become 0 first, and
    // the limit is applied while still a float, so the cast to int is always in range.
    const float row = std::isfinite (raw) ? std::trunc (raw) : 0.0f;
    return (int) juce::jlimit (0.0f, (float) (numLaneDestinations - 1), row);
}
} // namespace

//==============================================================================
std::vector<MidiLink> collectMidiLinks (const MidiMap& map)
{
    std::vector<MidiLink> links;
    // Slots are laid out channel by channel. With 128 controllers per channel, slot 202 is channel
    // 2, controller 74 (202 = 128 + 74). A negative target marks a slot without a link.
    for (int slot = 0; slot < midiMapSlots; ++slot)
        if (const int target = map.targetOfSlot (slot); target >= 0)
            links.push_back ({ slot / controllersPerChannel + 1, slot % controllersPerChannel, target });
    return links;
}

std::optional<MidiLink> findMidiLink (const MidiMap& map, int target)
{
    // Stops at the first match, so a target with several links is labelled with one of them.
    // Expects a target of 0 or above, because a negative one could match a slot without a link.
    for (int slot = 0; slot < midiMapSlots; ++slot)
        if (map.targetOfSlot (slot) == target)
            return MidiLink { slot / controllersPerChannel + 1, slot % controllersPerChannel, target };
    return std::nullopt;
}

//==============================================================================
juce::PopupMenu buildMidiMenu (VyraCorvessaProcessor& processor, int target)
{
    const auto name = getLearnTargetName (target);
    juce::PopupMenu menu;

    // Learn targets from numParams upwards are pad axes, not parameters, so they are kept away
    // from the destination lookup and get no lane rows.
    const int row = target >= 0 && target < pidx::numParams ? findModDestination (target) : -1;
    if (row >= 0)
    {
        menu.addSectionHeader (name + "  |  LAS VETAS");
        for (int n = 1; n <= pidx::numLanes; ++n)
        {
            const int now = destinationOfLane (processor, n);
            // Lane 1 gets id 10 and lane 2 gets 11. The tick marks a lane that already points at
            // this parameter; picking it again is still allowed.
            menu.addItem (firstSendId - 1 + n,
                          "SEND TO LANE " + juce::String (n) + "   (now: " + laneDestination (now).name + ")",
                          true, now == row);
        }
        menu.addSeparator();
    }

    menu.addSectionHeader (name + "  |  MIDI");
    menu.addItem (learnId, "MIDI LEARN  -  then move a knob or fader on your controller");
    // The label shows the first link only, while forgetting goes by target and not by the slot
    // shown.
    if (const auto link = findMidiLink (*processor.midiMap, target))
        menu.addItem (forgetId, "FORGET MIDI  " + linkText (*link));
    if (learning (processor))
        menu.addItem (cancelId, "CANCEL MIDI LEARN");
    return menu;
}

void midiMenuResult (VyraCorvessaProcessor& processor, int target, const juce::String& name,
                     const StatusCallback& status, int id)
{
    auto& map = *processor.midiMap;
    switch (id)
    {
        case learnId:
            // Replaces any target armed before, so at most one target is learning at a time.
            map.learnTarget.store (target);
            tell (status, learnStatus (name));
            return;
        case forgetId:
            tell (status, forget (processor, target, name));
            return;
        case cancelId:
            map.learnTarget.store (-1);
            tell (status, cancelledStatus);
            return;
        default:
            break;
    }

    // Id 12 gives lane 3. Ids outside the lanes, such as 0 from a dismissed menu, do nothing.
    if (id >= firstSendId && id < firstSendId + pidx::numLanes)
        sendToLane (processor, target, id - firstSendId + 1);
}

void showMidiMenu (VyraCorvessaProcessor& processor, int target, juce::Component* anchor, StatusCallback status)
{
    showToolMenu (buildMidiMenu (processor, target), anchor,
                  [&processor, target, name = getLearnTargetName (target), status = std::move (status)] (int id) { midiMenuResult (processor, target, name, status, id); });
}

//==============================================================================
void sendToLane (VyraCorvessaProcessor& processor, int target, int lane)
{
    // All the refusals come before the history step is opened, so a call that changes nothing
    // leaves no entry in the undo list.
    if (target < 0 || target >= pidx::numParams || lane < 1 || lane > pidx::numLanes)
        return;
    const int row = findModDestination (target);
    if (row < 0)
        return;

    const auto& destination = laneDestination (row);
    const juce::String rowName (destination.name);

    // The destination's index counts lanes from 0 and the argument from 1: for lane 3, its own
    // amount is index 2.
    if (destination.kind == LaneDestKind::laneAmount && destination.index == lane - 1)
    {
        if (processor.onStatusText != nullptr)
            processor.onStatusText ("A LANE CANNOT PLAY ITS OWN AMOUNT");
        return;
    }

    auto set = [&processor] (int index, float plain) { setWithinGesture (*processor.parameters[(size_t) index], plain); };

    // Must come before the first set, so that every change below belongs to this one named step.
    openHistoryStep (processor.parameterState, processor.undoManager, "SEND " + rowName + " TO LANE " + juce::String (lane));

    set (pidx::laneRow (lane, pidx::lane::dest), (float) row);

    // A lane too quiet to hear gets an amount it can be heard at; pitch lanes play upwards.
    const bool pitch = isPitchDestination (destination.kind);
    const int amountIndex = pidx::laneRow (lane, pidx::lane::amount);
    const float amount = plainValue (processor, amountIndex);
    // Pitch compares the signed amount, so -0.4 becomes 1.0. Other destinations compare the size
    // alone: -0.4 is kept and 0.02 becomes 0.5.
    if (pitch && amount < 0.05f)
        set (amountIndex, 1.0f);
    else if (! pitch && std::abs (amount) < 0.05f)
        set (amountIndex, 0.5f);

    bool empty = true;
    // One step at 0.001 or more counts as a drawn lane, and its steps are then left untouched.
    for (int k = 1; k <= pidx::stepsPerLane; ++k)
        empty = empty && plainValue (processor, pidx::stepValue (lane, k)) < 0.001f;

    juce::String suffix ("  |  UNDO TAKES IT BACK");
    if (empty)
    {
        // Pitch steps are intervals over the lane's reach of 24 semitones times its amount.
        const float reach = 24.0f * std::max (std::abs (plainValue (processor, amountIndex)), 0.05f);
        // The reach uses the amount as raised above. At amount 1 it is 24, so 12 semitones is
        // written as 0.5; at 0.25 it is 6, so 12 semitones would be 2 and is held to 1. The modulo
        // repeats the 16 figure values over the lane.
        for (int s = 0; s < pidx::stepsPerLane; ++s)
            set (pidx::stepValue (lane, s + 1),
                 pitch ? juce::jlimit (0.0f, 1.0f, pitchFigure[(size_t) (s % 16)] / reach) : otherFigure[(size_t) (s % 16)]);
        suffix = "  |  A FIGURE TO START FROM: DRAW YOUR OWN ON THE LANE";
    }

    // Written only when off, so a running sequencer adds no change of its own to the step.
    if (plainValue (processor, pidx::seqOn) < 0.5f)
        set (pidx::seqOn, 1.0f);

    // The returned tree is not used; the call is made for its effect of bringing the state tree up
    // to date with the parameters.
    processor.parameterState.copyState(); // the changes join this step now, not a later one

    if (processor.onStatusText != nullptr)
        processor.onStatusText ("LANE " + juce::String (lane) + "  >  " + rowName + suffix);
    // The callback counts lanes from 0.
    if (processor.onShowLane != nullptr)
        processor.onShowLane (lane - 1);
}

//==============================================================================
juce::PopupMenu buildMidiMenuFor (VyraCorvessaProcessor& processor, const std::vector<int>& targets, const juce::String& title)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (title + "  |  MIDI");
    for (size_t i = 0; i < targets.size(); ++i)
    {
        const auto name = getLearnTargetName (targets[i]);
        menu.addItem (groupBaseId + 2 * (int) i, "MIDI LEARN " + name + "  -  then move a knob or fader on your controller");
        if (const auto link = findMidiLink (*processor.midiMap, targets[i]))
            menu.addItem (groupBaseId + 2 * (int) i + 1, "FORGET MIDI " + name + "  " + linkText (*link));
    }
    if (learning (processor))
        menu.addItem (cancelId, "CANCEL MIDI LEARN");
    return menu;
}

void midiMenuForResult (VyraCorvessaProcessor& processor, const std::vector<int>& targets, const StatusCallback& status, int id)
{
    auto& map = *processor.midiMap;
    // Tested first because the cancel id lies below groupBaseId and the range check that follows
    // would drop it.
    if (id == cancelId)
    {
        map.learnTarget.store (-1);
        tell (status, cancelledStatus);
        return;
    }

    // The lower bound is needed in its own right: id 99 gives -1 / 2, which is 0 in integer
    // division and would pass as the first target.
    if (id < groupBaseId || (size_t) ((id - groupBaseId) / 2) >= targets.size())
        return;

    // Id 105 gives 5 / 2 = 2, the third target, and the odd remainder below selects forget; 104 is
    // the same target's learn.
    const int target = targets[(size_t) ((id - groupBaseId) / 2)];
    const auto name = getLearnTargetName (target);
    if ((id - groupBaseId) % 2 == 1)
    {
        tell (status, forget (processor, target, name));
    }
    else
    {
        map.learnTarget.store (target);
        tell (status, learnStatus (name));
    }
}

void showMidiMenuFor (VyraCorvessaProcessor& processor, std::vector<int> targets, const juce::String& title,
                      juce::Component* anchor, StatusCallback status)
{
    // Built in a statement of its own, because the callback below moves targets away and the order
    // in which a call's arguments are evaluated is not fixed.
    auto menu = buildMidiMenuFor (processor, targets, title);
    showToolMenu (std::move (menu), anchor,
                  [&processor, targets = std::move (targets), status = std::move (status)] (int id) { midiMenuForResult (processor, targets, status, id); });
}

void showPadMidiMenu (VyraCorvessaProcessor& processor, const std::vector<int>& axes, const juce::String& title,
                      juce::Component* anchor, StatusCallback status)
{
    std::vector<int> targets;
    // Pad axes follow the parameters in the learn numbering, so axis 2 becomes numParams + 2. An
    // axis outside the range is skipped without notice.
    for (const int axis : axes)
        if (axis >= 0 && axis < numLearnTargets - pidx::numParams)
            targets.push_back (pidx::numParams + axis);
    showMidiMenuFor (processor, std::move (targets), title, anchor, std::move (status));
}

} // namespace vyra::corvessa::ui
