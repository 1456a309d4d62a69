#pragma once
// The right-click menu of one control and its variant for a group of targets (the pad panel's
// axes): MIDI learn, forget and cancel for the control's learn target and, when a LAS VETAS lane
// can play the control's parameter, SEND TO LANE 1 .. 4, which points that lane at it as one
// undo step. Free functions, so the editor, the views and the rack floor call the same menu with
// the processor, the target, the component the menu hangs from and a status callback.
//
// Each menu comes in three parts: a builder (what the menu holds now), a result handler (what a
// chosen id does) and the show call that joins them. Message thread only; the link slots and
// the learn target are the MIDI map's atomics, which the audio thread reads.

#include "processor/MidiMap.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

class VyraCorvessaProcessor;

namespace vyra::corvessa::ui
{

using StatusCallback = std::function<void (const juce::String&)>;

/** A learned link: the controller on its channel and the learn target it drives. */
struct MidiLink
{
    int channel = 1;    // 1..16
    int controller = 0; // 0..127
    int target = -1;

    bool operator== (const MidiLink&) const = default;
};

/** Every link of the map in slot order (by channel, then controller). */
std::vector<MidiLink> collectMidiLinks (const MidiMap& map);

/** The first link to `target` in slot order (lowest channel, then lowest controller). */
std::optional<MidiLink> findMidiLink (const MidiMap& map, int target);

//==============================================================================
// One control's menu. Ids: 10 .. 13 SEND TO LANE 1 .. 4 (a parameter with a lane destination),
// 1 learn, 2 forget (when linked), 3 cancel (while learning is armed).

juce::PopupMenu buildMidiMenu (VyraCorvessaProcessor& processor, int target);

/** Carries out the chosen id for `target` (called `name` in the texts); the learn statuses go
    to `status` when it is set, SEND TO LANE's to the processor's onStatusText. */
void midiMenuResult (VyraCorvessaProcessor& processor, int target, const juce::String& name,
                     const StatusCallback& status, int id);

/** Builds the menu of `target` and shows it hanging from `anchor`. */
void showMidiMenu (VyraCorvessaProcessor& processor, int target, juce::Component* anchor, StatusCallback status);

/** SEND TO LANE `lane` (1..4) for parameter `target`, as one undo step: the lane's DEST, a usable
    AMOUNT, a starting figure on an empty lane and SEQ on; then the status and the lane shown
    through the processor's callbacks. Nothing for a parameter no lane can play. */
void sendToLane (VyraCorvessaProcessor& processor, int target, int lane);

//==============================================================================
// A group's menu (target i: 100 + 2i learn, 101 + 2i forget when linked; 3 cancel).

juce::PopupMenu buildMidiMenuFor (VyraCorvessaProcessor& processor, const std::vector<int>& targets, const juce::String& title);

void midiMenuForResult (VyraCorvessaProcessor& processor, const std::vector<int>& targets, const StatusCallback& status, int id);

void showMidiMenuFor (VyraCorvessaProcessor& processor, std::vector<int> targets, const juce::String& title,
                      juce::Component* anchor, StatusCallback status);

/** The pad panel's menu: the group menu of pad axes `axes` (0..3 for X, Y, Z, W). */
void showPadMidiMenu (VyraCorvessaProcessor& processor, const std::vector<int>& axes, const juce::String& title,
                      juce::Component* anchor, StatusCallback status);

} // namespace vyra::corvessa::ui
