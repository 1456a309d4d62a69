#include "processor/steps/PresetSteps.h"

#include "presets/FactoryBank.h"
#include "processor/VyraCorvessaProcessor.h"
#include "processor/state/PresetValues.h"
#include "processor/steps/HistoryStepName.h"
#include "processor/steps/ParamSetting.h"
#include "rackmodel/RackTree.h"
#include "rackmodel/StartingPatch.h"

#include <cmath>

namespace vyra
{

namespace
{

// The three records of the undo history. Each reports the framework's size of 10 units and
// never joins a neighbour.

/** A rack change the operation has made already: the first perform does nothing. */
class RackSwap final : public juce::UndoableAction
{
public:
    RackSwap (VyraCorvessaProcessor& p, tessarin::Rack before, tessarin::Rack after)
        : processor (p), oldRack (std::move (before)), newRack (std::move (after)) {}

    bool perform() override
    {
        if (! firstTime)
            processor.setRack (newRack);

        firstTime = false;
        processor.stateEdited();
        return true;
    }

    bool undo() override
    {
        processor.setRack (oldRack);
        processor.stateEdited();
        return true;
    }

private:
    VyraCorvessaProcessor& processor;
    const tessarin::Rack oldRack, newRack;
    bool firstTime = true;
};

/** The eight variation slots and the current index, applied on every perform. */
class Swap final : public juce::UndoableAction
{
public:
    Swap (VyraCorvessaProcessor& p, VariationSlots beforeSlots, int beforeIndex, VariationSlots afterSlots, int afterIndex)
        : processor (p), oldSlots (std::move (beforeSlots)), newSlots (std::move (afterSlots)),
          oldIndex (beforeIndex), newIndex (afterIndex) {}

    bool perform() override
    {
        set (newSlots, newIndex);
        return true;
    }

    bool undo() override
    {
        set (oldSlots, oldIndex);
        return true;
    }

private:
    void set (const VariationSlots& slots, int index)
    {
        processor.presetSteps.variations = slots;
        processor.presetSteps.currentVariation = juce::jlimit (0, numVariations - 1, index);
        processor.stateEdited();
    }

    VyraCorvessaProcessor& processor;
    const VariationSlots oldSlots, newSlots;
    const int oldIndex, newIndex;
};

/** A change of the held name and program the operation has made already. */
class HeldSwap final : public juce::UndoableAction
{
public:
    HeldSwap (std::function<void (const HeldPreset&)> setHeldTo, HeldPreset before, HeldPreset after)
        : setHeld (std::move (setHeldTo)), oldHeld (std::move (before)), newHeld (std::move (after)) {}

    bool perform() override
    {
        if (! firstTime)
            setHeld (newHeld);

        firstTime = false;
        return true;
    }

    bool undo() override
    {
        setHeld (oldHeld);
        return true;
    }

private:
    const std::function<void (const HeldPreset&)> setHeld;
    const HeldPreset oldHeld, newHeld;
    bool firstTime = true;
};

} // namespace

//==============================================================================
void PresetSteps::flushParameterChanges()
{
    // The parameter state copies changes into its tree lazily from a timer; copying the
    // state forces that copy now, under the state's own lock.
    processor.parameterState.copyState();
}

std::array<float, pidx::numParams> PresetSteps::currentValues() const
{
    std::array<float, pidx::numParams> values {};

    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto* parameter = processor.parameters[i];
        values[i] = parameter->convertFrom0to1 (parameter->getValue());
    }

    return values;
}

namespace
{
bool differs (float wanted, float current)
{
    return std::abs (wanted - current) > 0.000001f;
}
} // namespace

bool PresetSteps::differsFromValues (const std::array<float, pidx::numParams>& values) const
{
    const auto current = currentValues();

    for (size_t i = 0; i < values.size(); ++i)
        if (differs (values[i], current[i]))
            return true;

    return false;
}

bool PresetSteps::wouldMove (int index, float value) const
{
    // Both must differ: the float round trip can put a value a hair off in one of the two
    // (in plain units at the top of a wide range, in position at the bottom of a skewed one),
    // and a switch may sit anywhere in 0..1 while it reads off or on.
    const auto* parameter = processor.parameters[(size_t) index];
    const float position = parameter->getValue();
    return std::abs (value - parameter->convertFrom0to1 (position)) > 0.000001f
           && std::abs (parameter->convertTo0to1 (value) - position) > 0.000001f;
}

bool PresetSteps::wouldMoveAny (const std::array<float, pidx::numParams>& values) const
{
    for (int i = 0; i < pidx::numParams; ++i)
        if (wouldMove (i, values[(size_t) i]))
            return true;

    return false;
}

bool PresetSteps::applyValuesAsStep (const std::array<float, pidx::numParams>& values, const juce::String& name)
{
    if (! differsFromValues (values))
        return false;

    beginValuesStep (values, name);
    return true;
}

void PresetSteps::beginValuesStep (const std::array<float, pidx::numParams>& values, const juce::String& name)
{
    flushParameterChanges(); // what came before stays in its own step
    processor.undoManager.beginNewTransaction (name);

    const auto current = currentValues();

    for (size_t i = 0; i < values.size(); ++i)
        if (differs (values[i], current[i]))
            setWithinGesture (*processor.parameters[i], values[i]);

    flushParameterChanges(); // the changes join this step now, not whichever is open later
}

void PresetSteps::keepGlobalsOnPresetLoad (std::array<float, pidx::numParams>& values) const
{
    const auto current = currentValues();

    for (const int i : { (int) pidx::hold, (int) pidx::tempo, (int) pidx::mixLock })
        values[(size_t) i] = current[(size_t) i];

    if (current[pidx::mixLock] >= 0.5f)
        for (const int i : { (int) pidx::spread, (int) pidx::width, (int) pidx::output })
            values[(size_t) i] = current[(size_t) i];

    for (int i = pidx::vaivenOn; i <= pidx::vaivenPadY; ++i)
        values[(size_t) i] = current[(size_t) i];
}

void PresetSteps::loadFactoryPreset (int index)
{
    const auto& bank = factoryBank();

    if ((unsigned int) index >= (unsigned int) bank.size())
        return;

    const auto& preset = bank[(size_t) index];
    const auto oldHeld = processor.held;
    auto values = preset.values;

    if (preset.category != "INIT")
    {
        keepGlobalsOnPresetLoad (values);
    }
    else
    {
        // INIT keeps the performance globals but resets VAIVÉN with everything else.
        const auto current = currentValues();

        for (const int i : { (int) pidx::tempo, (int) pidx::hold, (int) pidx::mixLock })
            values[(size_t) i] = current[(size_t) i];

        if (current[pidx::mixLock] >= 0.5f)
            for (const int i : { (int) pidx::spread, (int) pidx::width, (int) pidx::output })
                values[(size_t) i] = current[(size_t) i];
    }

    const auto oldRack = processor.rack;
    const auto oldSlots = variations;
    const int oldIndex = currentVariation;

    beginValuesStep (values, makeHistoryStepName ("PRESET  " + preset.name));
    processor.vetaRec.soundReplaced();

    processor.setRack (preset.rack);
    addRackStep (oldRack, processor.rack);

    variations = {};
    currentVariation = 0;
    addVariationsStep (oldSlots, oldIndex);

    setHeld ({ preset.name, index });
    addHeldStep (oldHeld);

    processor.roll.forget(); // the RANDOM dock's ORIGINAL belongs to the sound left behind
}

bool PresetSteps::loadPresetFile (const juce::File& file, tessarin::RackReadNotes* rackNotes)
{
    const auto contents = readPresetFile (file);
    if (! contents.has_value())
        return false;

    auto values = contents->values;
    keepGlobalsOnPresetLoad (values);

    const auto name = file.getFileNameWithoutExtension();
    const auto oldHeld = processor.held;
    const auto oldRack = processor.rack;

    beginValuesStep (values, makeHistoryStepName ("PRESET  " + name));
    processor.vetaRec.soundReplaced();

    tessarin::RackReadNotes notes;
    processor.setRack (contents->rack.isValid() ? tessarin::readRackTree (contents->rack, notes) : tessarin::resetWindPatches());
    addRackStep (oldRack, processor.rack);
    if (rackNotes != nullptr)
        *rackNotes += notes;

    setHeld ({ name, 0 });
    addHeldStep (oldHeld);

    processor.roll.forget();
    return true;
}

void PresetSteps::selectVariation (int index)
{
    if ((unsigned int) index >= (unsigned int) numVariations || index == currentVariation)
        return;

    const auto oldSlots = variations;
    const int oldIndex = currentVariation;
    auto working = variations;

    working[(size_t) currentVariation] = Variation { currentValues(), processor.rack };

    Variation target;

    if (working[(size_t) index].has_value())
    {
        target = *working[(size_t) index];
    }
    else
    {
        target = Variation { currentValues(), processor.rack };
        working[(size_t) index] = target;
    }

    auto newValues = currentValues();

    for (int i = pidx::firstWindRow; i < pidx::numParams; ++i)
        newValues[(size_t) i] = target.values[(size_t) i];

    const auto oldRack = processor.rack;
    beginValuesStep (newValues, makeHistoryStepName ("VARIATION " + juce::String (index + 1)));
    processor.vetaRec.soundReplaced();

    processor.setRack (target.rack);
    addRackStep (oldRack, processor.rack);

    variations = std::move (working);
    currentVariation = index;
    addVariationsStep (oldSlots, oldIndex);

    processor.roll.forget();
}

void PresetSteps::toggleHold()
{
    auto& hold = *processor.parameters[pidx::hold];
    const bool turnOn = hold.convertFrom0to1 (hold.getValue()) < 0.5f;

    flushParameterChanges();
    processor.undoManager.beginNewTransaction (makeHistoryStepName (turnOn ? "HOLD  ON" : "HOLD  OFF"));
    setWithinGesture (hold, turnOn ? 1.0f : 0.0f);
    flushParameterChanges();
}

void PresetSteps::addRackStep (const tessarin::Rack& before, const tessarin::Rack& after)
{
    // Equal when every patch and every morph link matches in order; a NaN range never does.
    if (before == after)
        return;

    processor.undoManager.perform (new RackSwap (processor, before, after));
}

void PresetSteps::addVariationsStep (const VariationSlots& beforeSlots, int beforeIndex)
{
    processor.undoManager.perform (new Swap (processor, beforeSlots, beforeIndex, variations, currentVariation));
}

void PresetSteps::addHeldStep (const HeldPreset& before)
{
    processor.undoManager.perform (new HeldSwap ([this] (const HeldPreset& h) { setHeld (h); }, before, processor.held));
}

void PresetSteps::setHeld (const HeldPreset& value)
{
    const bool programChanged = value.program != processor.held.program;
    const bool changed = programChanged || value.name != processor.held.name;
    processor.held = value;

    if (changed)
        processor.stateEdited();

    // A host shows the current program; tell it when that changes.
    if (programChanged)
        processor.tellHost (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
}

} // namespace vyra
