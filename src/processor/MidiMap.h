#pragma once
// MIDI learn: which controller (16 channels x 128 controller numbers) drives which learn
// target, kept for the user in "MIDI Map.xml" and carried in the host state.
//
// Threads: the audio callback reads `links`, owns `lastValues`, completes a learn and raises
// actions and program changes through the atomics; the processor's timer takes those with
// exchanges; everything else (loading, saving, building the tree) is message-thread only.
// Nothing the audio thread touches allocates or locks.

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace vyra
{

/** The seven performance actions a controller can fire; learn target 100000 + n. */
enum class MidiAction : int
{
    random = 0,
    nextPreset = 1,
    previousPreset = 2,
    hold = 3,
    tide = 4,
    nextVariation = 5,
    previousVariation = 6
};

inline constexpr int numMidiActions = 7;
/** Learn targets 0..614 are parameters, 615..618 the pad axes, 100000 + n action n. */
inline constexpr int numLearnTargets = 619;
inline constexpr int actionTargetBase = 100000;

inline constexpr int midiChannels = 16;
inline constexpr int controllersPerChannel = 128;
inline constexpr int midiMapSlots = midiChannels * controllersPerChannel;

/** slot = (channel - 1) x 128 + controller, channel 1..16, controller 0..127. */
constexpr int midiMapSlot (int channel, int controller) noexcept
{
    return (channel - 1) * controllersPerChannel + controller;
}

/** The name shown for a learn target: a parameter's display name, "WXYZ X".."WXYZ W" for
    the pad axes, an action's name, or the empty text for anything else. */
juce::String getLearnTargetName (int target);

/** The name of action n (0..6), or the empty text. */
juce::String getMidiActionName (int action);

class MidiMap
{
public:
    /** `learnTargets`: the 615 table parameters in index order, then the four pad axes.
        Starts with no links; reading the file is a separate step (readMidiMapFile). */
    MidiMap (std::vector<juce::RangedAudioParameter*> learnTargets, juce::String productFolderName);

    /** The user's music folder / "Ombrell" / folderName / "MIDI Map.xml". */
    juce::File getMidiMapFile() const;

    /** The "MIDI_MAP" tree of the current links, in slot order. */
    juce::ValueTree createMidiMapXml() const;

    /** Writes createMidiMapXml to the file, creating its folder. A file there that does not
        read whole as a map (it does not parse, its root is no "MIDI_MAP", or any of its entries
        is one loadMidiMap skips or a later entry replaces) is first copied aside to "MIDI Map
        (unreadable).xml" (or "(unreadable 2)" and so on), never written over, so no entry the
        user had is lost unseen. False when the folder or the file could not be written (the
        links in memory are kept either way). */
    bool saveMidiMap() const;

    /** Replaces every link from a "MIDI_MAP" tree; any other tree changes nothing. Only
        well-formed entries become links: a "LINK" child whose "channel" (1..16) and "cc"
        (0..127) are written as whole numbers in range and which names either a known action by
        "action" (0..6, written as a whole number) or a learn target by "param". Every other
        child is skipped. A later link for the same controller replaces an earlier one. Saves
        afterwards when `save` is set. */
    void loadMidiMap (const juce::ValueTree& tree, bool save);

    /** Reads the file and loads it without saving; a missing, unreadable or foreign file
        leaves the links as they are and writes nothing. */
    void readMidiMapFile();

    /** Forgets every link to `target`, then saves; false when the file could not be written. */
    bool forgetTarget (int target);

    /** Forgets every link, then saves; false when the file could not be written. */
    bool forgetAll();

    /** The learn target of a slot (links[slot] - 1), or -1 for no link. Any thread. */
    int targetOfSlot (int slot) const noexcept;

    /** The parameter of learn target t, or nullptr when t names none. Any thread. */
    juce::RangedAudioParameter* targetParameter (int target) const noexcept;

    const std::vector<juce::RangedAudioParameter*> targets;
    const juce::String folderName;

    std::array<std::atomic<std::int32_t>, midiMapSlots> links;
    std::array<std::uint8_t, midiMapSlots> lastValues {};
    std::atomic<std::int32_t> learnTarget { -1 };
    std::atomic<std::int32_t> learned { 0 };
    std::atomic<std::int32_t> pendingAction { -1 };
    std::atomic<std::int32_t> pendingProgram { -1 };

private:
    int findTargetById (const juce::String& id) const;

    /** The links of a "MIDI_MAP" tree as (slot, target), in order, and whether every child of
        it became one that stays (none skipped, none replaced by a later one). */
    struct StoredLinks
    {
        std::vector<std::pair<int, int>> links;
        bool whole = true;
    };
    StoredLinks readStoredLinks (const juce::ValueTree& tree) const;
    bool setAsideUnreadableFile (const juce::File& file) const;

    JUCE_DECLARE_NON_COPYABLE (MidiMap)
};

} // namespace vyra
