// The state a host saves and restores: the parameter state's tree "VYRA_CORVESSA" with the
// held preset, the pages last shown, the rack, the MIDI links, the MIDI settings and the shores.
// Message thread.
#include "processor/VyraCorvessaProcessor.h"

#include "params/ParamTable.h"
#include "processor/ShoreTree.h"
#include "processor/StatePacking.h"
#include "processor/TreeNumbers.h"
#include "rack/RackTree.h"
#include "rack/StartingPatch.h"

#include <cmath>
#include <set>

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

const juce::Identifier stateType ("VYRA_CORVESSA");

juce::ValueTree takeChild (juce::ValueTree& tree, const juce::Identifier& type)
{
    auto child = tree.getChildWithName (type);
    if (child.isValid())
        tree.removeChild (child, nullptr);
    return child;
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
    root.setProperty (ids::presetName, held.name, nullptr);
    root.setProperty (ids::factory, held.program, nullptr);
    root.setProperty (ids::version, "0.2.3", nullptr);
    root.appendChild (vyra::tessarin::writeRackTree (rack), nullptr);
    return root;
}

void VyraCorvessaProcessor::getStateInformation (juce::MemoryBlock& destData)
{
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

    auto tree = juce::ValueTree::fromXml (*xml);
    const auto storedMap = takeChild (tree, ids::midiMap);

    const auto settings = takeChild (tree, ids::midiSettings);
    channel.store (clampToInt (wholeNumberProperty (settings, ids::channel, 0), 0, 16));
    programChange.store (boolProperty (settings, ids::programChange, true));
    thru.store (boolProperty (settings, ids::thru, false));
    outChannel.store (clampToInt (wholeNumberProperty (settings, ids::outChannel, 1), 1, 16));

    const auto storedShores = takeChild (tree, ids::vaiven);

    if (tree.hasType (stateType))
    {
        auto copy = tree.createCopy();
        const auto storedRack = takeChild (copy, ids::rack);
        takeChild (copy, ids::variations);

        held.name = copy.getProperty (ids::presetName, "INIT").toString();
        held.program = clampToInt (wholeNumberProperty (copy, ids::factory, 0), 0, juce::jmax (0, getNumPrograms() - 1));
        shownPage = clampToInt (wholeNumberProperty (copy, ids::shownPage, -1), -1, 3);
        focusLayer = clampToInt (wholeNumberProperty (copy, ids::focusLayer, 0), 0, 3);

        // The variations belonged to the sound being replaced.
        presetSteps.variations = {};
        presetSteps.currentVariation = 0;

        // Every parameter gets a usable value: a missing one its default, and so does one
        // stored as not-a-number, which the parameter would otherwise keep and play.
        std::set<juce::String> stored;
        for (auto child : copy)
        {
            const auto id = child.getProperty (ids::id).toString();
            stored.insert (id);
            if (auto* parameter = parameterState.getParameter (id);
                parameter != nullptr && child.hasProperty (ids::value)
                && ! std::isfinite ((double) child.getProperty (ids::value)))
                child.setProperty (ids::value, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
        }

        const auto& table = vyra::paramTable();
        for (const auto& row : table)
            if (stored.count (row.id) == 0)
                copy.appendChild (juce::ValueTree (ids::param, { { ids::id, row.id }, { ids::value, row.defaultValue } }), nullptr);

        parameterState.replaceState (copy);
        undoManager.clearUndoHistory();

        setRack (storedRack.isValid() ? vyra::tessarin::readRackTree (storedRack) : vyra::tessarin::resetWindPatches());
        undoManager.clearUndoHistory();
    }

    if (storedMap.isValid())
        midiMap->loadMidiMap (storedMap, true);

    // The shores are replaced whatever the tree held; without "VAIVEN" they all go.
    setShores (vyra::readShoresTree (storedShores));
}
