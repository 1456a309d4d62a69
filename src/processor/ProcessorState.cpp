// The state a host saves and restores: the parameter state's tree "VYRA_CORVESSA" with the
// held preset, the pages last shown, the rack, the variations, the MIDI links, the MIDI
// settings and the shores; a user preset file holds the same tree without the MIDI, shore and
// page parts. Message thread, or a host's thread holding messageWork.
#include "processor/VyraCorvessaProcessor.h"

#include "files/TreeNumbers.h"
#include "params/ParamTable.h"
#include "processor/state/ShoreTree.h"
#include "processor/state/StatePacking.h"
#include "processor/state/StoredParams.h"
#include "processor/state/ValuesText.h"
#include "processor/state/VariationTree.h"
#include "rackmodel/RackTree.h"
#include "rackmodel/StartingPatch.h"

#include "VyraVersion.h"

namespace
{
namespace ids
{
const juce::Identifier presetName ("presetName"), factory ("factory"), version ("version"),
    shownPage ("shownPage"), focusLayer ("focusLayer"),
    param ("PARAM"), id ("id"), value ("value"),
    rack ("RACK"), variations ("VARIATIONS"), midiMap ("MIDI_MAP"), vaiven ("VAIVEN"),
    midiSettings ("MIDI_SETTINGS"), channel ("channel"), programChange ("programChange"),
    thru ("thru"), outChannel ("outChannel");
} // namespace ids

const juce::Identifier stateType (vyra::stateRootType);

// Takes every child of `type` out of `tree` and gives back the first: a tree holding two must
// not leave the second behind in the parameter state, where the next save would write it again.
juce::ValueTree takeChild (juce::ValueTree& tree, const juce::Identifier& type)
{
    const auto first = tree.getChildWithName (type);
    for (int n = tree.getNumChildren(); --n >= 0;)
        if (tree.getChild (n).hasType (type))
            tree.removeChild (n, nullptr);
    return first;
}

bool boolProperty (const juce::ValueTree& tree, const juce::Identifier& name, bool whenAbsent)
{
    const auto* v = tree.getPropertyPointer (name);
    return v != nullptr ? (bool) *v : whenAbsent;
}
} // namespace

//==============================================================================
juce::ValueTree VyraCorvessaProcessor::buildStateTree()
{
    auto root = parameterState.copyState();
    vyra::settleStoredValues (root, parameterState, [this] (const juce::String& id) {
        const int index = vyra::paramIndexOfId (id);
        if (index >= 0)
            return paramMirror.lastUsable (index);
        // A pad axis: the value a restore would give it.
        auto* parameter = parameterState.getParameter (id);
        return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getDefaultValue()) : 0.0f;
    });
    root.setProperty (ids::presetName, held.name, nullptr);
    root.setProperty (ids::factory, held.program, nullptr);
    root.setProperty (ids::version, vyra::productVersion, nullptr);
    root.appendChild (vyra::tessarin::writeRackTree (rack), nullptr);
    root.appendChild (vyra::writeVariationsTree (presetSteps.variations, presetSteps.currentVariation), nullptr);
    return root;
}

void VyraCorvessaProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock hold (messageWork); // a host may ask from its own thread
    auto root = buildStateTree();
    root.setProperty (ids::shownPage, shownPage, nullptr);
    root.setProperty (ids::focusLayer, focusLayer, nullptr);
    root.appendChild (midiMap->createMidiMapXml(), nullptr);

    juce::ValueTree settings (ids::midiSettings);
    settings.setProperty (ids::channel, channel.load(), nullptr);
    settings.setProperty (ids::programChange, programChange.load() ? "true" : "false", nullptr);
    settings.setProperty (ids::thru, thru.load() ? "true" : "false", nullptr);
    settings.setProperty (ids::outChannel, outChannel.load(), nullptr);
    root.appendChild (settings, nullptr);
    root.appendChild (vyra::writeShoresTree (shores), nullptr);

    if (auto xml = root.createXml())
        vyra::packStateXml (*xml, destData);
}

void VyraCorvessaProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    using vyra::clampToInt;
    using vyra::wholeNumberProperty;

    const auto xml = vyra::unpackStateXml (data, sizeInBytes);
    if (xml == nullptr)
        return;

    // Another product's state, or a tree of any other kind, is refused as a whole, like an
    // unreadable block: its MIDI parts must not reset the settings, rewrite the user's MIDI map
    // file or empty the shores of a sound that stays as it was. So is one holding nothing to
    // load, which would only replace the sound by the defaults.
    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.hasType (stateType) || ! vyra::holdsSomethingToLoad (tree, vyra::statePartTypes))
        return;

    // A host may restore from its own thread: from here on none of the plug-in's own
    // message-thread work runs, and no other host call.
    const juce::ScopedLock hold (messageWork);

    const auto storedMap = takeChild (tree, ids::midiMap);

    const auto settings = takeChild (tree, ids::midiSettings);
    channel.store (clampToInt (wholeNumberProperty (settings, ids::channel, 0), 0, 16));
    programChange.store (boolProperty (settings, ids::programChange, true));
    thru.store (boolProperty (settings, ids::thru, false));
    outChannel.store (clampToInt (wholeNumberProperty (settings, ids::outChannel, 1), 1, 16));

    const auto storedShores = takeChild (tree, ids::vaiven);

    auto copy = tree.createCopy();
    const auto storedRack = takeChild (copy, ids::rack);
    const auto storedVariations = takeChild (copy, ids::variations);

    held.name = copy.getProperty (ids::presetName, "INIT").toString();
    held.program = clampToInt (wholeNumberProperty (copy, ids::factory, 0), 0, juce::jmax (0, getNumPrograms() - 1));
    shownPage = clampToInt (wholeNumberProperty (copy, ids::shownPage, -1), -1, 3);
    focusLayer = clampToInt (wholeNumberProperty (copy, ids::focusLayer, 0), 0, 3);

    // Every parameter gets a usable value: a missing one its default, and so does one stored
    // as something that is no finite number, which the parameter would otherwise keep and play.
    vyra::tidyStoredParameters (copy, parameterState);

    parameterState.replaceState (copy);
    vyra::settleHostPositions (parameterState, getParameters());
    undoManager.clearUndoHistory();
    vetaRec.soundReplaced();

    vyra::tessarin::RackReadNotes rackNotes;
    setRack (storedRack.isValid() ? vyra::tessarin::readRackTree (storedRack, rackNotes) : vyra::tessarin::resetWindPatches());

    // A variation starts from the values just restored, with its own winds laid over them.
    auto variations = vyra::readVariationsTree (storedVariations, presetSteps.currentValues());
    presetSteps.variations = std::move (variations.slots);
    presetSteps.currentVariation = variations.current;

    // A later version's modules, or a module stored off the floor, did not come back as they
    // were: the player is told rather than left to find a quieter sound.
    rackNotes += variations.rackNotes;
    const auto note = vyra::tessarin::rackReadText (rackNotes);
    restoredNote.set (note.isEmpty() ? juce::String() : "PROJECT  |  " + note);

    undoManager.clearUndoHistory();
    roll.forget();

    if (storedMap.isValid())
        midiMap->loadMidiMap (storedMap, true);

    // The shores are replaced whatever the tree held; without "VAIVEN" they all go.
    setShores (vyra::readShoresTree (storedShores));
}
