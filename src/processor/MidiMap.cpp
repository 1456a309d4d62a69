/*
 * Keeps the table of controller links and moves it between memory, a value tree and the user's XML
 * file. Each slot, one per channel and controller, stores its target + 1, so 0 means no link.
 * Saving builds a tree from the table, copies aside a file it cannot read whole, and then writes;
 * loading validates a tree into a list before it replaces the table. The same validation decides
 * whether an existing file reads whole.
 */
#include "processor/MidiMap.h"

#include "files/SafeXml.h"
#include "files/TreeNumbers.h"
#include "files/UserFileWriting.h"
#include "params/ParamTable.h"

namespace vyra
{

namespace
{
const juce::Identifier midiMapType ("MIDI_MAP");
const juce::Identifier linkType ("LINK");
const juce::Identifier channelProperty ("channel");
const juce::Identifier ccProperty ("cc");
const juce::Identifier actionProperty ("action");
const juce::Identifier paramProperty ("param");

} // namespace

juce::String getMidiActionName (int action)
{
    static constexpr const char* names[numMidiActions] = {
        "RANDOM", "NEXT PRESET", "PREVIOUS PRESET", "HOLD", "TIDE", "NEXT VARIATION", "PREVIOUS VARIATION"
    };
    return action >= 0 && action < numMidiActions ? juce::String (names[action]) : juce::String();
}

juce::String getLearnTargetName (int target)
{
    if (target >= actionTargetBase)
        return getMidiActionName (target - actionTargetBase);

    // The pad axes follow straight after the parameters: with 615 parameters, target 615 picks X
    // and 618 picks W.
    if (target >= numParams && target < numLearnTargets)
        return "WXYZ " + juce::String::charToString ("XYZW"[target - numParams]);

    if (target >= 0 && target < numParams)
        return paramTable()[(size_t) target].name;

    return {};
}

//==============================================================================
MidiMap::MidiMap (std::vector<juce::RangedAudioParameter*> learnTargets, juce::String productFolderName)
    : targets (std::move (learnTargets)), folderName (std::move (productFolderName))
{
    // The header gives this array no initial values, so each slot is set to no link here.
    for (auto& link : links)
        link.store (0);
}

juce::File MidiMap::getMidiMapFile() const
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory)
        .getChildFile ("Ombrell")
        .getChildFile (folderName)
        .getChildFile ("MIDI Map.xml");
}

int MidiMap::targetOfSlot (int slot) const noexcept
{
    if (slot < 0 || slot >= midiMapSlots)
        return -1;
    // A stored 616 gives target 615, and an empty slot's 0 gives -1.
    return links[(size_t) slot].load() - 1;
}

juce::RangedAudioParameter* MidiMap::targetParameter (int target) const noexcept
{
    // Action targets start at actionTargetBase, far past the end of the list, and so give nullptr.
    return target >= 0 && target < (int) targets.size() ? targets[(size_t) target] : nullptr;
}

int MidiMap::findTargetById (const juce::String& id) const
{
    if (id.isEmpty())
        return -1;

    // The position in this list is the learn target's number.
    for (size_t t = 0; t < targets.size(); ++t)
        if (targets[t] != nullptr && targets[t]->getParameterID() == id)
            return (int) t;

    return -1;
}

juce::ValueTree MidiMap::createMidiMapXml() const
{
    juce::ValueTree tree (midiMapType);

    for (int slot = 0; slot < midiMapSlots; ++slot)
    {
        const int target = targetOfSlot (slot);
        if (target < 0)
            continue;

        juce::ValueTree link (linkType);
        // The reverse of midiMapSlot: slot 130 is written as channel 2, controller 2.
        link.setProperty (channelProperty, slot / controllersPerChannel + 1, nullptr);
        link.setProperty (ccProperty, slot % controllersPerChannel, nullptr);

        // Actions are written by number, parameters by ID, so a parameter's link in the file does
        // not depend on its index.
        if (target >= actionTargetBase)
            link.setProperty (actionProperty, target - actionTargetBase, nullptr);
        else if (auto* parameter = targetParameter (target))
            link.setProperty (paramProperty, parameter->getParameterID(), nullptr);

        tree.appendChild (link, nullptr);
    }

    return tree;
}

MidiMap::StoredLinks MidiMap::readStoredLinks (const juce::ValueTree& tree) const
{
    StoredLinks stored;
    std::array<bool, midiMapSlots> taken {};

    for (const auto& child : tree)
    {
        const auto channel = writtenWholeNumberOf (child.getProperty (channelProperty));
        const auto controller = writtenWholeNumberOf (child.getProperty (ccProperty));

        int target = -1;
        // An entry that has an "action" is judged by it alone: a bad action number is not rescued
        // by a "param" beside it.
        if (child.hasProperty (actionProperty))
        {
            if (const auto action = writtenWholeNumberOf (child.getProperty (actionProperty)); action.has_value() && *action >= 0 && *action < numMidiActions)
                target = actionTargetBase + (int) *action;
        }
        else
        {
            // A missing "param" reads as empty text, which findTargetById answers with -1, so the
            // entry is skipped below.
            target = findTargetById (child.getProperty (paramProperty).toString());
        }

        if (! child.hasType (linkType) || target < 0 || ! channel.has_value() || *channel < 1 || *channel > midiChannels
            || ! controller.has_value() || *controller < 0 || *controller >= controllersPerChannel)
        {
            stored.whole = false;
            continue;
        }

        const int slot = midiMapSlot ((int) *channel, (int) *controller);
        // Both entries stay in the list, and loadMidiMap stores them in order, so the later one
        // wins. The earlier link is lost that way, which is why the tree no longer counts as
        // whole.
        if (taken[(size_t) slot])
            stored.whole = false;
        taken[(size_t) slot] = true;
        stored.links.emplace_back (slot, target);
    }

    return stored;
}

/** A map file that is there but does not read whole as a map (damaged, cut short, edited by
    hand and left broken, or from a version that knows links this one does not) still holds the
    user's links: before a save writes the map in its place it is copied aside, to "MIDI Map
    (unreadable).xml", else "MIDI Map (unreadable 2).xml" and so on. False when it could not be
    copied; the save must then leave it alone. */
bool MidiMap::setAsideUnreadableFile (const juce::File& file) const
{
    // With no file, or an empty one, there are no links to preserve.
    if (! file.existsAsFile() || file.getSize() == 0)
        return true;
    if (const auto xml = parseXmlFileSafely (file); xml != nullptr)
        if (const auto tree = juce::ValueTree::fromXml (*xml); tree.hasType (midiMapType) && readStoredLinks (tree).whole)
            return true;

    // The first free name is used, so earlier copies are kept. When all 999 are taken the result
    // is false and saveMidiMap writes nothing.
    for (int n = 1; n <= 999; ++n)
    {
        const auto aside = file.getSiblingFile (file.getFileNameWithoutExtension() + " (unreadable" + (n > 1 ? " " + juce::String (n) : "")
                                                + ")" + file.getFileExtension());
        if (! aside.exists())
            return file.copyFileTo (aside); // a copy: a map kept behind a link keeps its link
    }
    return false;
}

bool MidiMap::saveMidiMap() const
{
    const auto xml = createMidiMapXml().createXml();
    const auto file = getMidiMapFile();
    // The order matters: the old file is dealt with before the new one is written, and a failed
    // copy stops the write.
    return xml != nullptr && setAsideUnreadableFile (file) && writeUserXmlFile (*xml, file);
}

void MidiMap::loadMidiMap (const juce::ValueTree& tree, bool save)
{
    if (! tree.isValid() || ! tree.hasType (midiMapType))
        return;

    // The whole tree is read before any link is cleared.
    const auto stored = readStoredLinks (tree);

    for (auto& link : links)
        link.store (0);

    for (const auto& [slot, target] : stored.links)
        links[(size_t) slot].store (target + 1);

    if (save)
        saveMidiMap();
}

void MidiMap::readMidiMapFile()
{
    // Loading without a save leaves a damaged file untouched on disk; it is copied aside only when
    // a later save would replace it.
    if (auto xml = parseXmlFileSafely (getMidiMapFile()))
        loadMidiMap (juce::ValueTree::fromXml (*xml), false);
}

bool MidiMap::forgetTarget (int target)
{
    // Several controllers may drive the same target, so the search goes on after a match.
    for (auto& link : links)
        if (link.load() == target + 1)
            link.store (0);
    return saveMidiMap();
}

bool MidiMap::forgetAll()
{
    for (auto& link : links)
        link.store (0);
    // An empty map is written too, or the old links would come back the next time the file is
    // read.
    return saveMidiMap();
}

} // namespace vyra
