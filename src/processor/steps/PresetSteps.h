#pragma once
// The processor's operations that change a whole sound, or HOLD, as one named undo step:
// loading a factory preset or a user preset file, switching between the eight variations of a sound and switching
// HOLD, with the undoable records of a rack, the variation slots and the held preset name that
// they (and later the rack edits) rest on. The processor holds one as a member and keeps the
// operations' names, delegating to it.
//
// Message thread only. Parameter changes reach the audio thread through the parameters'
// atomics, a new rack through the rack compiler's hand-over.

#include "params/ParamIndex.h"
#include "rackmodel/Rack.h"
#include "rackmodel/RackTree.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

class VyraCorvessaProcessor;

namespace vyra
{

/** The sound a preset load last named: its name and the factory program index. */
struct HeldPreset
{
    juce::String name;
    int program = 0;
};

/** One variation of a sound: the parameter values (only 413..614 are ever applied) and the
    rack. */
struct Variation
{
    std::array<float, pidx::numParams> values {};
    tessarin::Rack rack;
};

inline constexpr int numVariations = 8;
using VariationSlots = std::array<std::optional<Variation>, numVariations>;

class PresetSteps
{
public:
    explicit PresetSteps (VyraCorvessaProcessor& owner) noexcept : processor (owner) {}

    /** Sets every parameter whose value differs from `values` by more than 0.000001, as one
        step named `name`. When none differs nothing happens at all: no transaction is begun, so
        no name is left pending for a later change that opens none of its own. True when a step
        was made. */
    bool applyValuesAsStep (const std::array<float, pidx::numParams>& values, const juce::String& name);

    /** Opens a transaction named `name` whether or not a value differs, then sets the values
        that do: for an operation that records more (a rack, the variations, the held name) into
        the same step. Call it only when the operation changes something. */
    void beginValuesStep (const std::array<float, pidx::numParams>& values, const juce::String& name);

    /** Whether any parameter's value differs from `values` by more than 0.000001. */
    bool differsFromValues (const std::array<float, pidx::numParams>& values) const;

    /** Whether setting parameter `index` to the plain `value` would move it: whether the value
        differs from the parameter's plain value, and its 0..1 position from the parameter's,
        each by more than 0.000001. A value read back through the position counts as where the
        parameter stands, though the float round trip may return it a hair off (a default of
        250 ms reads 250.0001 ms). */
    bool wouldMove (int index, float value) const;

    /** Whether setting `values` would move any parameter (wouldMove). */
    bool wouldMoveAny (const std::array<float, pidx::numParams>& values) const;

    /** Overwrites the entries a preset load keeps: HOLD, TEMPO and MIX LOCK; SPREAD, WIDTH and
        OUT while MIX LOCK is on; the ten VAIVÉN settings. */
    void keepGlobalsOnPresetLoad (std::array<float, pidx::numParams>& values) const;

    /** Loads factory preset `index` as one step (nothing for an index outside the bank). */
    void loadFactoryPreset (int index);

    /** Loads a user preset file (this instrument's or the sibling product's) as one step named
        "PRESET  " + the file's name without extension: its values with the globals kept, its
        rack (the default rack when it has none) and the file's name as the preset name with
        program 0; the variations stay. False, with nothing changed, when the file is no preset
        that can be read. What the rack's reading left out or moved (a later version's modules,
        a module off the floor) is counted into `rackNotes` when given. */
    bool loadPresetFile (const juce::File& file, tessarin::RackReadNotes* rackNotes = nullptr);

    /** Switches to variation `index` 0..7 as one step (nothing for the current one or an index
        outside 0..7): the sound being left is kept in its slot; an empty slot starts as a copy
        of it. Only the winds, the macros, the morph sources and the rack change. */
    void selectVariation (int index);

    /** Switches HOLD as one step named "HOLD  ON" or "HOLD  OFF". */
    void toggleHold();

    /** Records a change of rack already made, as an undoable action of the open transaction;
        equal racks record nothing. */
    void addRackStep (const tessarin::Rack& before, const tessarin::Rack& after);

    /** Records the change from the given slots and index to the present ones. */
    void addVariationsStep (const VariationSlots& beforeSlots, int beforeIndex);

    /** Records the change from `before` to the present held name and program. */
    void addHeldStep (const HeldPreset& before);

    /** Sets the held name and program (no undo step: pair it with addHeldStep), telling the
        host when the program changed. */
    void setHeld (const HeldPreset& value);

    /** The plain values of the 615 parameters now. */
    std::array<float, pidx::numParams> currentValues() const;

    VariationSlots variations;
    int currentVariation = 0;

private:
    /** Writes the parameter changes the parameter state has not yet copied into its tree (and
        so into the undo history), so that they land in the transaction they were made in. */
    void flushParameterChanges();

    VyraCorvessaProcessor& processor;
};

} // namespace vyra
