#pragma once

// The rack value: for each of the four winds a patch of modules and cables, plus the morph links
// through which the eight MORPH groups reach module knobs. A plain value type that lives on the
// message thread only; the audio thread plays programs compiled from a rack, never a rack itself.

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

namespace vyra::tessarin
{

constexpr int numWinds = 4; // 0 NORTE, 1 SUR, 2 ORIENTE, 3 PONIENTE
constexpr int maxModulesPerPatch = 32;
constexpr int numModuleParams = 12; // knob slots of every module
constexpr int numMorphGroups = 8;   // MORPH 1 .. MORPH 8
constexpr int maxFrontIndex = 5;    // dashed cables use front 0..5

// Module ids run from 1 to maxModuleId; a patch's nextId never passes maxModuleId + 1, so it can
// never overflow and every id the program hands out is one that a stored rack reads back.
constexpr int32_t maxModuleId = 999999999;

constexpr float maxGridPosition = 40.0f; // stored x and y lie within 0..40
constexpr float maxCableAmount = 4.0f;   // a cable's amount lies within -4..4

/** Which section of a wind's front panel plays a module (at most one module per role in a patch). */
struct ModuleRole
{
    static constexpr int32_t none = -1;
    static constexpr int32_t keyboard = 0;
    static constexpr int32_t osc = 1;
    static constexpr int32_t noise = 2;
    static constexpr int32_t filter = 3;
    static constexpr int32_t filterEnv = 4;
    static constexpr int32_t ampEnv = 5;
    static constexpr int32_t vca = 6;
    static constexpr int32_t lfo = 7;
    static constexpr int32_t out = 8;
    static constexpr int count = 9;
};

/** The name a role is shown by ("KEYBOARD" .. "OUT"); empty for none or anything outside 0..8. */
juce::String moduleRoleName (int role);

/** One module on a wind's floor: a fixed-size record, copied as a block. */
struct RackModule
{
    int32_t id = 0;                               // > 0, unique within its patch, below the patch's nextId
    int32_t type = 0;                             // module type 0..32 in catalogue order
    float x = 0.0f;                               // grid column of the left edge
    float y = 0.0f;                               // grid row
    std::array<float, numModuleParams> values {}; // knob k belongs to the type's parameter k; the rest stay 0
    int32_t role = ModuleRole::none;

    // Member-wise; floats compare numerically (0 equals -0, a NaN equals nothing).
    bool operator== (const RackModule&) const = default;
};

/** A cable from one module's output to another's input. */
struct Cable
{
    int32_t fromModule = 0;
    int32_t fromPort = 0; // output index within the source type
    int32_t toModule = 0;
    int32_t toPort = 0;  // input index within the target type
    float amount = 1.0f; // -4..4
    bool muted = false;  // a muted cable stays in the patch and carries nothing
    int32_t front = -1;  // -1 ordinary; 0..5 a dashed cable switched by the wind's LFO DEST

    bool isOrdinary() const noexcept { return front < 0; }

    bool operator== (const Cable&) const = default;
};

/** How far one MORPH group moves one module knob. */
struct MorphLink
{
    int32_t wind = 0;   // 0..3
    int32_t module = 0; // id of a module of that wind's patch
    int32_t param = 0;  // knob 0..11
    int32_t group = 0;  // 0..7
    float range = 0.0f; // -1..1, never 0

    bool operator== (const MorphLink&) const = default;
};

/** One wind: its modules, cables, sample path and the id its next module gets. */
struct Patch
{
    std::vector<RackModule> modules; // at most 32, in order of creation (or of reading)
    std::vector<Cable> cables;       // in order of creation (or of reading)
    juce::String sample;             // full path of the wind's sound file; empty = the built-in sample
    int32_t nextId = 1;              // only grows

    /** Modules, cables and sample in list order; nextId is not compared. */
    bool operator== (const Patch& other) const noexcept;

    /** The first module with this id, or nullptr. */
    const RackModule* findModule (int32_t moduleId) const noexcept;
    RackModule* findModule (int32_t moduleId) noexcept;

    /** The first module holding this role (0..8), or nullptr (also for role -1). */
    const RackModule* findModuleWithRole (int32_t role) const noexcept;
    RackModule* findModuleWithRole (int32_t role) noexcept;
};

/** The whole modular side of a sound: four patches (index = wind) and the morph links of all winds. */
struct Rack
{
    std::array<Patch, numWinds> patches;
    std::vector<MorphLink> morphLinks; // in the order they were set

    /** Winds 0..3, then the morph links in list order; the order of every list counts. */
    bool operator== (const Rack&) const = default;
};

/** Sets, replaces or removes the reach of one MORPH group on one module knob of `rack`.

    Every link with the same wind, module, knob and group is removed (the others keep their order);
    then, when the range (clamped to -1..1) is larger than 0.005 in size, the link is appended at the
    end. A wind outside 0..3, a knob outside 0..11 or a group outside 0..7 changes nothing (such a
    link would later index past the eight groups); a range that is not a finite number counts as 0;
    a link is only added for a module that exists in the wind's patch. Returns true when the rack
    changed. Message thread.
*/
bool setMorphLink (Rack& rack, int wind, int moduleId, int param, int group, float range);

} // namespace vyra::tessarin
