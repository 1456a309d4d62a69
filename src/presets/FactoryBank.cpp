/*
 * Builds the list of built-in sounds once and hands out that same list from then on.
 * buildFactoryBank starts with INIT, writes each code row's settings over a fresh record, then
 * runs two passes over what it has so far: capVoices, which needs the final voice mode and unison,
 * and applyLoudnessTrims, which looks the name up in a fixed table. Wind records are filtered by
 * joinsFactoryBank, converted and appended after both passes, so neither pass touches them.
 * Position in the list is the program number, so inserting or moving an entry renumbers those
 * behind it.
 */
#include "presets/FactoryBank.h"

#include "params/ParamTable.h"
#include "presets/PresetRows.h"
#include "rackmodel/StartingPatch.h"

#include <cstring>

namespace vyra
{

int voiceModeVoices (int mode) noexcept
{
    constexpr int voices[] = { 1, 1, 2, 4, 8, 16, 32, 1 }; // MONO .. POLY 32, UNISON
    // The clamp keeps the lookup inside the array: a mode of 9 reads entry 7 and gives 1, a
    // negative one reads entry 0.
    return voices[juce::jlimit (0, 7, mode)];
}

void capVoices (FactoryPreset& preset) noexcept
{
    const int mode = (int) preset.values[pidx::voiceMode];
    const int unison = (int) preset.values[pidx::unison];

    // MONO, LEGATO and UNISON are left alone whatever the unison count is.
    if (mode < 2 || mode == 7)
        return;

    // A unison of 0 or 1 counts once. POLY 32 with unison 2 asks for 2 x 32 = 64 voices, POLY 8
    // with unison 4 for exactly 32, which is still allowed.
    const int demand = (unison >= 2 ? unison : 1) * voiceModeVoices (juce::jmin (mode, 7));

    // Unison 2 at POLY 32 drops to POLY 16, so 2 x 16 = 32; unison 3 at POLY 16 asks for 48 and
    // drops to POLY 8, so 3 x 8 = 24.
    if (demand > 32)
        preset.values[pidx::voiceMode] = unison >= 3 ? 4.0f : 5.0f; // POLY 8 : POLY 16
}

const std::array<LoudnessTrim, 107>& loudnessTrims() noexcept
{
    // The array size must follow the number of rows, here and in the header. A size larger than
    // the rows would leave entries with a null name, which applyLoudnessTrims would then compare
    // with a std::string.
    static constexpr std::array<LoudnessTrim, 107> trims { {
        { "Cave Bass", -0.7f },
        { "Undertow", -10.0f },
        { "Basalt", -5.8f },
        { "Sustained Hoover", 4.9f },
        { "Sub Pressure", 2.2f },
        { "Black Rubber", 2.3f },
        { "Tar Pit", -7.4f },
        { "Concrete Floor", 2.8f },
        { "Pressure Line", -0.6f },
        { "Hierro Line", 2.4f },
        { "Turbine Room", 3.9f },
        { "Pulse Chamber", 4.3f },
        { "Rust Ratchet", -3.7f },
        { "Grid Under Snow", 7.6f },
        { "Corridor 9", 2.5f },
        { "Signal Loss", -1.0f },
        { "Machine Choir", 5.1f },
        { "Low Orbit", 4.5f },
        { "Night Freight", -10.1f },
        { "Furnace Sequence", -4.5f },
        { "Dead Station", 3.7f },
        { "La Colada", 2.9f },
        { "Veta Madre", 7.6f },
        { "Slow Crucible", 4.3f },
        { "Escoria", -5.0f },
        { "Monolith Shift", 0.7f },
        { "Ore Drift", 2.7f },
        { "Mercury Floor", 2.9f },
        { "Fjord Wall", 2.8f },
        { "Deep Sea Green", 12.0f },
        { "Shaft", -4.9f },
        { "Low Generator", -6.9f },
        { "Ceniza Poly", 4.5f },
        { "Frozen Ladder", 1.3f },
        { "Hollow Snow", 7.2f },
        { "Choir of Rust", 10.3f },
        { "Grey Hall", 6.6f },
        { "Split Horizon", 4.3f },
        { "Poly Cave", 4.1f },
        { "Moving Chords", 5.4f },
        { "Sync Wire", -6.7f },
        { "Mono Steel", -2.8f },
        { "Needle", 9.0f },
        { "Wire in the Snow", 2.7f },
        { "Iron Kick", -2.1f },
        { "Cave Snare", 8.0f },
        { "Hat Machine", 12.0f },
        { "Mine Rim", 12.0f },
        { "Tom Shaft", 6.5f },
        { "Static Field", 2.8f },
        { "Broken Radio", -1.2f },
        { "Wind in the Shaft", 12.0f },
        { "Ember Swarm", 6.7f },
        { "Steps of Ash", 0.5f },
        { "Two Cables", 1.9f },
        { "Iron Drop", -3.1f },
        { "Plucked Wire", 6.0f },
        { "Gravel", -7.3f },
        { "Fifth Below", -3.0f },
        { "Hollow Tube", 2.2f },
        { "Wet Clay", 2.7f },
        { "Bit Mud", -8.0f },
        { "Throat Lead", 9.1f },
        { "Glide Choir", 5.9f },
        { "Bit Whistle", 2.4f },
        { "Feedback Scream", -9.0f },
        { "Felt Pluck", 12.0f },
        { "Wire Pluck", 12.0f },
        { "Wood Pluck", 12.0f },
        { "Muted Keys", 12.0f },
        { "Pluck Echo", 12.0f },
        { "Reso Pluck", 12.0f },
        { "Poly Stab", 2.8f },
        { "Rubber Pluck", 11.4f },
        { "Steps Pad", 9.4f },
        { "Ash Pad", 12.0f },
        { "Reso Choir", 12.0f },
        { "Ring Haze", 7.8f },
        { "Pulse Breath", 2.0f },
        { "Feedback Halo", 6.4f },
        { "Thin Air", 8.1f },
        { "Split Field", 3.9f },
        { "Pan Ratchets", 3.9f },
        { "Arp Under Ice", 9.8f },
        { "Drunk Walker", 8.5f },
        { "Gate Pattern", 12.0f },
        { "Scan Sequence", 11.3f },
        { "Three Against Four", -1.4f },
        { "Sync Sequence", 6.1f },
        { "Lane Chain", 3.8f },
        { "Slow Mutation", 10.1f },
        { "Iron Bloom", 4.0f },
        { "Breathing Wall", 5.4f },
        { "Tide Pool", 6.3f },
        { "Sub Station", 5.3f },
        { "Ring Drone", 10.1f },
        { "Bit Drone", -5.5f },
        { "Feedback Organ", 8.2f },
        { "Shaker Lanes", 12.0f },
        { "Sub Kick", 6.8f },
        { "Bit Snare", 2.4f },
        { "Clap Shaft", 12.0f },
        { "Low Conga", 7.8f },
        { "Rain on Steel", 7.1f },
        { "Engine Room", -5.7f },
        { "Glitch Steps", 1.9f },
        { "Static Choir", 12.0f },
    } };
    return trims;
}

void applyLoudnessTrims (FactoryPreset& preset)
{
    const auto name = preset.name.toStdString();

    // The trim replaces the OUT value instead of adding to it. The loop does not stop at a match,
    // so with two rows of the same name the later one counts; a preset without a row keeps its
    // OUT.
    for (const auto& trim : loudnessTrims())
        if (name == trim.name)
            preset.values[pidx::output] = trim.outDb;
}

bool joinsFactoryBank (const RackBankPreset& record)
{
    if (record.category == "INIT" || record.category == "FM")
        return false;

    // Reads the record's own compact layout, where wind w starts at rowsPerWind * w, so this must
    // be asked of the record and not of a converted preset.
    for (int w = 0; w < pidx::numWinds; ++w)
    {
        const float on = record.values[(size_t) (pidx::rowsPerWind * w + pidx::wind::on)];
        const float mode = record.values[(size_t) (pidx::rowsPerWind * w + pidx::wind::oscMode)];

        if (on >= 0.5f && (int) mode == 3) // FM
            return false;
    }

    return true;
}

FactoryPreset convertRackBankPreset (const RackBankPreset& record)
{
    FactoryPreset preset;
    preset.rack = tessarin::resetWindPatches();
    preset.name = record.name == "Cave Bass" ? juce::String ("Cueva Del Viento") : record.name;
    preset.category = record.category;
    copyParamDefaults (preset.values.data());

    const auto& rows = paramTable();

    // i counts the compact table's rows and target is the matching row of the main table; values
    // without a compact row keep the default copied above.
    for (int i = 0; i < numWindParamRows; ++i)
    {
        const int target = windRowParamIndex (i); // 413.. for the winds, the shared rows elsewhere
        const auto& row = rows[(size_t) target];
        // The limits come from the main table, so a value above the row's maximum is stored as
        // that maximum.
        preset.values[(size_t) target] = juce::jlimit (row.minimum, row.maximum, record.values[(size_t) i]);
    }

    // Heard through the winds alone, with lane 1 as every preset but INIT has it.
    preset.values[pidx::talvenOn] = 0.0f;
    // Written after the copied rows, so these settings hold whatever the copy left there.
    preset.values[pidx::lane1Dest] = 0.0f;
    preset.values[pidx::lane1Amount] = 0.5f;

    for (int k = 1; k <= pidx::stepsPerLane; ++k)
        preset.values[(size_t) pidx::stepValue (1, k)] = 0.0f;

    // Replaces the default rack set at the top with the record's own patches and morph links.
    preset.rack = record.rack;
    preset.fromRackBank = true;
    return preset;
}

std::vector<FactoryPreset> buildFactoryBank()
{
    std::vector<FactoryPreset> bank;
    bank.reserve (numFactoryPresets);

    bank.push_back (makeFactoryPreset ("INIT", "INIT"));

    for (const auto& row : codePresetRows())
    {
        // Defaults and category rules go in first, so a row's own settings can override them, for
        // example the MONO a BASS starts with.
        auto preset = makeFactoryPreset (row.name, row.category);
        [[maybe_unused]] const auto problems = writeCodePresetSettings (preset, row.settings);
        jassert (problems.isEmpty()); // the rows are fixed data
        bank.push_back (std::move (preset));
    }

    // Has to wait until the whole row is written, because voice mode and unison are separate
    // settings and the cap depends on both.
    for (auto& preset : bank)
        capVoices (preset);

    for (auto& preset : bank)
        applyLoudnessTrims (preset);

    for (const auto& record : rackBank())
        if (joinsFactoryBank (record))
            bank.push_back (convertRackBankPreset (record));

    // 1 INIT, 111 code presets and 39 wind records make 151; adding or dropping a sound means
    // changing numFactoryPresets too.
    jassert (bank.size() == (size_t) numFactoryPresets);
    return bank;
}

const std::vector<FactoryPreset>& factoryBank()
{
    // Nothing called during the build may ask for factoryBank() itself, since re-entering a
    // static's initialisation is undefined.
    static const std::vector<FactoryPreset> bank = buildFactoryBank();
    return bank;
}

} // namespace vyra
