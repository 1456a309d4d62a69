// The factory bank: its 151 entries in program order, how each kind of entry is made (INIT,
// code presets, converted wind presets), the voice cap and the trims, the presets the bank's
// description gives in full, and that every entry sounds like its category.
#include "params/ModDestinations.h"
#include "params/ParamTable.h"
#include "presets/FactoryBank.h"
#include "presets/PresetRows.h"
#include "rackmodel/FloorPlaces.h"
#include "rackmodel/StartingPatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

using namespace vyra;
namespace P = vyra::pidx;

namespace
{
struct NameAndCategory
{
    const char* name;
    const char* category;
};

// The position in this list is the program number: INIT is 0, code presets are 1 to 111, converted
// wind presets 112 to 150. Inserting or moving an entry shifts the numbers that tests below use
// directly, such as 10, 26, 27, 117 and 147.
const NameAndCategory programList[] = {
    { "INIT", "INIT" },
    { "Cave Bass", "BASS" },
    { "Undertow", "BASS" },
    { "Basalt", "BASS" },
    { "Sustained Hoover", "BASS" },
    { "Sub Pressure", "BASS" },
    { "Black Rubber", "BASS" },
    { "Tar Pit", "BASS" },
    { "Concrete Floor", "BASS" },
    { "Pressure Line", "BASS" },
    { "Hierro Line", "SEQUENCE" },
    { "Turbine Room", "SEQUENCE" },
    { "Pulse Chamber", "SEQUENCE" },
    { "Rust Ratchet", "SEQUENCE" },
    { "Grid Under Snow", "SEQUENCE" },
    { "Corridor 9", "SEQUENCE" },
    { "Signal Loss", "SEQUENCE" },
    { "Machine Choir", "SEQUENCE" },
    { "Low Orbit", "SEQUENCE" },
    { "Night Freight", "SEQUENCE" },
    { "Furnace Sequence", "SEQUENCE" },
    { "Dead Station", "SEQUENCE" },
    { "La Colada", "EVOLVE" },
    { "Veta Madre", "EVOLVE" },
    { "Slow Crucible", "EVOLVE" },
    { "Escoria", "EVOLVE" },
    { "Tidal Iron", "EVOLVE" },
    { "Monolith Shift", "EVOLVE" },
    { "Ore Drift", "EVOLVE" },
    { "Cave Hum", "DRONE" },
    { "Mercury Floor", "DRONE" },
    { "Fjord Wall", "DRONE" },
    { "Deep Sea Green", "DRONE" },
    { "Shaft", "DRONE" },
    { "Low Generator", "DRONE" },
    { "Ceniza Poly", "PAD" },
    { "Frozen Ladder", "PAD" },
    { "Hollow Snow", "PAD" },
    { "Choir of Rust", "PAD" },
    { "Grey Hall", "PAD" },
    { "Split Horizon", "PAD" },
    { "Poly Cave", "PAD" },
    { "Moving Chords", "PAD" },
    { "Sync Wire", "LEAD" },
    { "Mono Steel", "LEAD" },
    { "Needle", "LEAD" },
    { "Wire in the Snow", "LEAD" },
    { "Iron Kick", "PERC" },
    { "Cave Snare", "PERC" },
    { "Hat Machine", "PERC" },
    { "Mine Rim", "PERC" },
    { "Tom Shaft", "PERC" },
    { "Static Field", "TEXTURE" },
    { "Broken Radio", "TEXTURE" },
    { "Wind in the Shaft", "TEXTURE" },
    { "Ember Swarm", "TEXTURE" },
    { "Steps of Ash", "TEXTURE" },
    { "Two Cables", "BASS" },
    { "Iron Drop", "BASS" },
    { "Plucked Wire", "BASS" },
    { "Gravel", "BASS" },
    { "Fifth Below", "BASS" },
    { "Hollow Tube", "BASS" },
    { "Wet Clay", "BASS" },
    { "Bit Mud", "BASS" },
    { "Throat Lead", "LEAD" },
    { "Ring Lead", "LEAD" },
    { "Glide Choir", "LEAD" },
    { "Bit Whistle", "LEAD" },
    { "Feedback Scream", "LEAD" },
    { "Square Mono", "LEAD" },
    { "Felt Pluck", "PLUCK" },
    { "Wire Pluck", "PLUCK" },
    { "Wood Pluck", "PLUCK" },
    { "Muted Keys", "PLUCK" },
    { "Pluck Echo", "PLUCK" },
    { "Reso Pluck", "PLUCK" },
    { "Poly Stab", "PLUCK" },
    { "Rubber Pluck", "PLUCK" },
    { "Steps Pad", "PAD" },
    { "Ash Pad", "PAD" },
    { "Reso Choir", "PAD" },
    { "Ring Haze", "PAD" },
    { "Pulse Breath", "PAD" },
    { "Feedback Halo", "PAD" },
    { "Thin Air", "PAD" },
    { "Split Field", "PAD" },
    { "Pan Ratchets", "SEQUENCE" },
    { "Arp Under Ice", "SEQUENCE" },
    { "Drunk Walker", "SEQUENCE" },
    { "Gate Pattern", "SEQUENCE" },
    { "Scan Sequence", "SEQUENCE" },
    { "Three Against Four", "SEQUENCE" },
    { "Sync Sequence", "SEQUENCE" },
    { "Lane Chain", "EVOLVE" },
    { "Slow Mutation", "EVOLVE" },
    { "Iron Bloom", "EVOLVE" },
    { "Breathing Wall", "EVOLVE" },
    { "Tide Pool", "EVOLVE" },
    { "Sub Station", "DRONE" },
    { "Ring Drone", "DRONE" },
    { "Bit Drone", "DRONE" },
    { "Feedback Organ", "DRONE" },
    { "Shaker Lanes", "PERC" },
    { "Sub Kick", "PERC" },
    { "Bit Snare", "PERC" },
    { "Clap Shaft", "PERC" },
    { "Low Conga", "PERC" },
    { "Rain on Steel", "TEXTURE" },
    { "Engine Room", "TEXTURE" },
    { "Glitch Steps", "TEXTURE" },
    { "Static Choir", "TEXTURE" },
    { "Nieve Sobre Volcan", "PAD" },
    { "Cuarto Frio", "PAD" },
    { "Ventisca Lenta", "PAD" },
    { "Hielo Negro", "PAD" },
    { "Alba Gris", "PAD" },
    { "Cueva Del Viento", "BASS" },
    { "Subsuelo", "BASS" },
    { "Motor Bajo", "BASS" },
    { "Hoover Bajo", "BASS" },
    { "Pulso Bajo El Hielo", "BASS" },
    { "Linterna", "LEAD" },
    { "Grito Lejano", "LEAD" },
    { "Hilo De Cobre", "LEAD" },
    { "Piano De Escarcha", "KEYS" },
    { "Teclas De Ceniza", "KEYS" },
    { "Organo Hueco", "KEYS" },
    { "Escalera Fria", "ARP" },
    { "Copos", "ARP" },
    { "Molino", "ARP" },
    { "Respiracion", "TEXTURE" },
    { "Estatica Blanca", "TEXTURE" },
    { "Granizo", "TEXTURE" },
    { "Volcan Dormido", "DRONE" },
    { "Zumbido Del Hielo", "DRONE" },
    { "Golpe De Hielo", "PERC" },
    { "Hielo Partido", "PERC" },
    { "Seis Pasos", "PATCH" },
    { "Doblez", "PATCH" },
    { "Voz Del Viento", "PATCH" },
    { "Bits Viejos", "PATCH" },
    { "Rueda", "PATCH" },
    { "Eco Corto", "PATCH" },
    { "Logica", "PATCH" },
    { "Cada Nota Su Viento", "PATCH" },
    { "Dos Vientos", "WINDS" },
    { "Cuatro Vientos", "WINDS" },
    { "Norte Y Sur", "WINDS" },
    { "Mano Que Abre", "MORPH" },
    { "Presion", "MORPH" },
};

// A fresh copy on each call, so a test can overwrite values without touching what another test
// compares with.
std::array<float, P::numParams> defaults()
{
    std::array<float, P::numParams> values {};
    copyParamDefaults (values.data());
    return values;
}

// Throws when the name is missing, so a misspelt or renamed preset fails the test with that name
// as the message. The reference points into the shared bank; nothing is copied.
const FactoryPreset& entry (const char* name)
{
    for (const auto& preset : factoryBank())
        if (preset.name == name)
            return preset;
    throw std::runtime_error (name);
}

// Gives -1 for a missing name, unlike entry, so a caller can test the result. It must do so before
// using it as an index: cast to size_t, -1 becomes a huge number.
int indexOf (const char* name)
{
    const auto& bank = factoryBank();
    for (size_t n = 0; n < bank.size(); ++n)
        if (bank[n].name == name)
            return (int) n;
    return -1;
}

/** Compares every value of `preset` with the defaults and the given changes. */
void expectValues (const FactoryPreset& preset, const std::map<int, float>& changes)
{
    // Goes through every parameter, not just the listed changes, so a preset that also alters
    // something unlisted fails. The tolerance is absolute and takes up rounding in small values
    // such as 7 / 24. From 16 upwards neighbouring floats lie further apart than 1e-6, so times
    // and frequencies in that range must match exactly.
    auto expected = defaults();
    for (const auto& [index, value] : changes)
        expected[(size_t) index] = value;
    for (int i = 0; i < P::numParams; ++i)
        EXPECT_NEAR (preset.values[(size_t) i], expected[(size_t) i], 1.0e-6f) << preset.name << " " << paramTable()[(size_t) i].id;
}

/** The category rules of makeFactoryPreset: lane 1 off, and MONO where the category asks. */
std::map<int, float> laneOneOff (bool mono)
{
    // The amount stays at 0.5; the lane is silent because its destination is 0 and its 32 steps
    // are 0. These are starting values: the tests below write a preset's own settings over them.
    std::map<int, float> changes { { P::lane1Dest, 0.0f }, { P::lane1Amount, 0.5f } };
    for (int k = 1; k <= 32; ++k)
        changes[P::stepValue (1, k)] = 0.0f;
    // Mode 0 is MONO. Without the flag the voice mode is left out of the map, so expectValues
    // holds it to the parameter default.
    if (mono)
        changes[P::voiceMode] = 0.0f;
    return changes;
}

// Writes values[0] to step 1, values[1] to step 2 and so on, and leaves later steps as they were.
// Pitch lanes are given in semitones with scale 24, so 12 is stored as 0.5 and 24 as 1.
void setSteps (std::map<int, float>& changes, int lane, std::vector<float> values, float scale = 1.0f)
{
    for (size_t s = 0; s < values.size(); ++s)
        changes[P::stepValue (lane, (int) s + 1)] = values[s] / scale;
}

int windRow (int w, int k) { return P::windRow (w, k); }
} // namespace

//==============================================================================
TEST (FactoryBank, ProgramListInOrder)
{
    const auto& bank = factoryBank();
    // Checked with ASSERT before the loop, because the loop uses the bank's positions to index
    // programList. The list therefore has to hold numFactoryPresets rows.
    ASSERT_EQ (bank.size(), (size_t) numFactoryPresets);
    std::set<juce::String> names;
    for (size_t n = 0; n < bank.size(); ++n)
    {
        EXPECT_EQ (bank[n].name, programList[n].name) << n;
        EXPECT_EQ (bank[n].category, programList[n].category) << n;
        // Position 112 is the border: entries below it come from code, entries from it onwards
        // from the rack bank.
        EXPECT_EQ (bank[n].fromRackBank, n >= 112) << n;
        names.insert (bank[n].name);
    }
    EXPECT_EQ (names.size(), bank.size()); // every name looks up one entry

    // Keeps the first appearance of each category, in program order. The wind presets add just
    // KEYS, ARP, PATCH, WINDS and MORPH at the end, since their PAD, BASS, LEAD, TEXTURE, DRONE
    // and PERC entries repeat categories already seen.
    juce::StringArray order;
    for (const auto& preset : bank)
        order.addIfNotAlreadyThere (preset.category);
    EXPECT_EQ (order.joinIntoString (" "), "INIT BASS SEQUENCE EVOLVE DRONE PAD LEAD PERC TEXTURE PLUCK KEYS ARP PATCH WINDS MORPH");
    EXPECT_EQ (&factoryBank(), &bank); // built once, shared
}

TEST (FactoryBank, InitIsTheDefaults)
{
    const auto& init = factoryBank()[0];
    EXPECT_EQ (init.name, "INIT");
    EXPECT_EQ (init.category, "INIT");
    EXPECT_EQ (init.rack, tessarin::resetWindPatches());
    EXPECT_FALSE (init.fromRackBank);
    // No changes at all: INIT does not even get the category rules, so lane 1 keeps its default
    // destination and steps.
    expectValues (init, {});
}

TEST (FactoryBank, CodePresetsPlayTheTalvenAlone)
{
    const auto base = defaults();
    for (int n = 1; n <= 111; ++n)
    {
        const auto& preset = factoryBank()[(size_t) n];
        EXPECT_EQ (preset.rack, tessarin::resetWindPatches()) << preset.name;
        // Starts at talvenOn because the rows before it are the ones a code preset may set. From
        // there to the last parameter the values are untouched defaults and can be compared
        // exactly.
        for (int i = P::talvenOn; i < P::numParams; ++i)
            ASSERT_EQ (preset.values[(size_t) i], base[(size_t) i]) << preset.name << " " << i; // THE TALVEN on, winds off
    }
}

TEST (FactoryBank, ConvertedPresetsCarryTheirRecordOnTheWinds)
{
    // Counts the records that joined, not the ones read, so skipped records leave no gap in the
    // program numbers. The skip below goes by category alone, while joinsFactoryBank also turns
    // away a record with a wind on in FM; such a record under another category would shift the
    // positions and show up as a wrong name.
    int n = 112;
    for (const auto& record : rackBank())
    {
        if (record.category == "INIT" || record.category == "FM")
            continue;
        // Has to come before the lookup, which would otherwise run past the end of the bank if
        // more records joined than there are places.
        ASSERT_LT (n, numFactoryPresets);
        const auto& preset = factoryBank()[(size_t) n++];
        // The code preset at position 1 already has the name Cave Bass, and names must be unique
        // for lookups to work, so the record is renamed on joining.
        EXPECT_EQ (preset.name, record.name == "Cave Bass" ? juce::String ("Cueva Del Viento") : record.name);
        EXPECT_EQ (preset.category, record.category);
        EXPECT_EQ (preset.rack, record.rack) << preset.name;

        // Built in layers, and the order matters: parameter defaults first, then the record's
        // compact rows moved to their parameter indices, then the fixed settings, which win over
        // whatever the record holds. Parameters without a compact row keep their default.
        auto expected = defaults();
        for (int i = 0; i < numWindParamRows; ++i)
            expected[(size_t) windRowParamIndex (i)] = record.values[(size_t) i];
        expected[P::talvenOn] = 0.0f;
        for (const auto& [index, value] : laneOneOff (false))
            expected[(size_t) index] = value;
        for (int i = 0; i < P::numParams; ++i)
            ASSERT_EQ (preset.values[(size_t) i], expected[(size_t) i]) << preset.name << " " << paramTable()[(size_t) i].id;
    }
    // Catches the opposite case of the ASSERT in the loop: too few records joining, which would
    // leave places in the bank unchecked.
    EXPECT_EQ (n, numFactoryPresets);
    EXPECT_EQ (indexOf ("Cueva Del Viento"), 117);
    EXPECT_EQ (indexOf ("Cave Bass"), 1);
}

TEST (FactoryBank, ConversionRules)
{
    // Which records join, by category and by a wind that is on playing FM.
    auto pad = makeRackBankPreset ("X", "PAD");
    EXPECT_TRUE (joinsFactoryBank (pad));
    EXPECT_FALSE (joinsFactoryBank (makeRackBankPreset ("X", "INIT")));
    EXPECT_FALSE (joinsFactoryBank (makeRackBankPreset ("X", "FM")));

    // Record values use the compact wind table, where each wind takes a block of rowsPerWind rows.
    // SUR is the second wind, so its row k lies at rowsPerWind + k; this is not the parameter
    // index that windRow gives.
    const auto sur = [] (int k) { return (size_t) (P::rowsPerWind + k); };
    auto fmOff = pad;
    // The oscillator mode alone does not bar a record; it counts only together with the wind's
    // switch. The copies below keep this FM setting and change just the switch.
    fmOff.values[sur (P::wind::oscMode)] = 3.0f; // SUR in FM, but SUR is off
    EXPECT_TRUE (joinsFactoryBank (fmOff));
    auto fmOn = fmOff;
    fmOn.values[sur (P::wind::on)] = 0.5f; // on from 0.5
    EXPECT_FALSE (joinsFactoryBank (fmOn));
    auto fmUnknown = fmOff;
    // Comparisons such as >= with a NaN are false, so a switch holding one does not reach the 0.5
    // threshold and the wind counts as off.
    fmUnknown.values[sur (P::wind::on)] = std::nanf (""); // not a number: not looked at
    EXPECT_TRUE (joinsFactoryBank (fmUnknown));

    // Values beyond a row's range arrive clamped; the fixed settings come last.
    auto wild = makeRackBankPreset ("Cave Bass", "BASS");
    // Each of these lies outside its row's range on a different side or row: the cutoff must come
    // back as the table's maximum, octave -9 as -3, and tempo 9999 as 240. Index 203 is a compact
    // row, while the result is read at P::tempo.
    wild.values[(size_t) P::wind::cutoff] = 1.0e6f;
    wild.values[(size_t) P::wind::octave] = -9.0f;
    wild.values[203] = 9999.0f; // TEMPO
    const auto converted = convertRackBankPreset (wild);
    EXPECT_EQ (converted.name, "Cueva Del Viento");
    EXPECT_TRUE (converted.fromRackBank);
    EXPECT_EQ (converted.values[(size_t) windRow (0, P::wind::cutoff)], paramTable()[(size_t) windRow (0, P::wind::cutoff)].maximum);
    EXPECT_EQ (converted.values[(size_t) windRow (0, P::wind::octave)], -3.0f);
    EXPECT_EQ (converted.values[P::tempo], 240.0f);
    EXPECT_EQ (converted.values[P::talvenOn], 0.0f);
    // A parameter the record cannot carry must come from the parameter defaults.
    EXPECT_EQ (converted.values[P::spread], defaults()[P::spread]); // no compact row
    // The four wind-table defaults that differ from the parameter defaults come along.
    EXPECT_EQ (converted.values[P::windBase (0)], 1.0f);
    // Nothing above set these on the record, so they show that its own starting values are
    // converted too, not just what a preset changes. That is why the Cueva Del Viento test below
    // has to list decay 3 and level 0.2 as differences.
    EXPECT_EQ (converted.values[P::spaceOn], 1.0f);
    EXPECT_EQ (converted.values[P::spaceDecay], 3.0f);
    EXPECT_EQ (converted.values[P::spaceLevel], 0.2f);
}

//==============================================================================
TEST (FactoryBank, PresetsGivenInFull)
{
    // 10 "Hierro Line"
    auto hierro = laneOneOff (true);
    // insert_or_assign is needed throughout these tests: laneOneOff has already put the lane 1
    // keys and, here, the voice mode into the map, and a plain insert would silently keep those
    // older values.
    hierro.insert_or_assign (P::trig, 1.0f);
    for (const auto& [i, v] : std::map<int, float> {
             // clang-format off
             { P::lane1Dest, 1.0f }, { P::lane1Amount, 1.0f }, { P::lane2Dest, 18.0f }, { P::lane2Amount, 0.35f },
             { P::lane2Length, 7.0f }, { P::lane3Dest, 19.0f }, { P::lane3Amount, 0.3f }, { P::lane3Length, 5.0f },
             { P::osc2Pitch, -12.0f }, { P::osc2Wave, 2.0f }, { P::cutoff, 300.0f }, { P::resonance, 0.55f },
             { P::filterDrive, 0.55f }, { P::envAmount, 0.55f }, { P::env1Attack, 1.0f }, { P::env1Decay, 180.0f },
             { P::env1Sustain, 0.0f }, { P::env1Release, 120.0f }, { P::env2Attack, 1.0f }, { P::env2Decay, 230.0f },
             { P::env2Sustain, 0.0f }, { P::env2Release, 120.0f }, { P::output, 2.4f } })
        // clang-format on
        hierro.insert_or_assign (i, v);
    // Semitones over 24, so the third step is 12 / 24 = 0.5 and the tenth 15 / 24 = 0.625. Steps
    // 17 to 32 keep the zeros from laneOneOff.
    setSteps (hierro, 1, { 0, 0, 12, 0, 7, 0, 3, 0, 0, 15, 0, 10, 0, 7, 12, 3 }, 24.0f);
    // Lanes 2 and 3 carry plain values, so no scale is given. The 7 and 5 values match the lane
    // lengths set above, and the steps behind them must still be at their defaults.
    setSteps (hierro, 2, { 0, 0.3f, 0.6f, 0.2f, 0.9f, 0.4f, 0.1f });
    setSteps (hierro, 3, { 0, 0.5f, 0.2f, 0.8f, 0.3f });
    // One character per step, starting with step 1: s is stored as 2, the digit 2 as 3, r as 1 and
    // a dot as 0. The s at position 4 therefore puts 2 on step 5, and the digit at position 8 puts
    // 3 on step 9.
    const char* acts = "....s...2...r..s";
    for (int k = 0; k < 16; ++k)
        hierro[P::stepAct (1, k + 1)] = acts[k] == 's' ? 2.0f : acts[k] == '2' ? 3.0f
                                                            : acts[k] == 'r'   ? 1.0f
                                                                               : 0.0f;
    EXPECT_EQ (indexOf ("Hierro Line"), 10);
    expectValues (entry ("Hierro Line"), hierro);
    EXPECT_EQ (entry ("Hierro Line").rack, tessarin::resetWindPatches());

    // 27 "Monolith Shift": POLY 32 with UNISON 2, lowered to POLY 16 by the voice cap
    auto monolith = laneOneOff (false);
    for (const auto& [i, v] : std::map<int, float> {
             // clang-format off
             { P::lane1Dest, 3.0f }, { P::lane1Amount, 1.0f }, { P::lane1Length, 5.0f }, { P::lane1Rate, 12.0f },
             { P::osc2Pitch, -12.0f }, { P::cutoff, 450.0f }, { P::resonance, 0.45f }, { P::filterDrive, 0.6f },
             { P::envAmount, 0.1f }, { P::fbOn, 1.0f }, { P::fbAmount, 0.3f }, { P::fbDamp, 0.85f },
             { P::env2Attack, 600.0f }, { P::env2Decay, 2000.0f }, { P::env2Sustain, 1.0f }, { P::env2Release, 2500.0f },
             { P::voiceMode, 5.0f }, { P::unison, 2.0f }, { P::detune, 0.3f }, { P::spaceOn, 1.0f }, { P::spaceSize, 0.8f },
             { P::spaceDecay, 10.0f }, { P::output, 0.7f },
             { P::lfo1On, 1.0f }, { P::lfo1Wave, 6.0f }, { P::lfo1Rate, 9.0f }, { P::lfo1Target, 0.0f }, { P::lfo1Depth, 0.35f },
             { P::lfo2On, 1.0f }, { P::lfo2Wave, 6.0f }, { P::lfo2Rate, 10.0f }, { P::lfo2Target, 15.0f }, { P::lfo2Depth, 0.4f },
             { P::lfo3On, 1.0f }, { P::lfo3Wave, 6.0f }, { P::lfo3Rate, 8.0f }, { P::lfo3Target, 4.0f }, { P::lfo3Depth, 0.5f } })
        // clang-format on
        monolith.insert_or_assign (i, v);
    // The lane is 5 steps long but has three values; steps 4 and 5 stay at the 0 from laneOneOff.
    // The 7 becomes 7 / 24, about 0.2917.
    setSteps (monolith, 1, { 0, 0, 7 }, 24.0f);
    EXPECT_EQ (indexOf ("Monolith Shift"), 27);
    expectValues (entry ("Monolith Shift"), monolith);

    // 117 "Cueva Del Viento", converted from "Cave Bass"
    auto cueva = laneOneOff (false);
    // Shortens the table below: each row there is a setting of wind 0, NORTE, turned into its
    // parameter index.
    const auto n1 = [] (int k) { return windRow (0, k); };
    using namespace P::wind;
    for (const auto& [i, v] : std::map<int, float> {
             // clang-format off
             { P::spaceDecay, 3.0f }, { P::spaceLevel, 0.2f }, { P::talvenOn, 0.0f }, { n1 (on), 1.0f }, { n1 (level), 0.85f },
             { n1 (octave), -1.0f }, { n1 (voiceMode), 1.0f }, { n1 (voices), 1.0f }, { n1 (uniDetune), 0.2f },
             { n1 (glide), 40.0f }, { n1 (oscDetune), 0.15f }, { n1 (fltType), 2.0f }, { n1 (cutoff), 180.0f },
             { n1 (res), 0.35f }, { n1 (fltDrive), 0.5f }, { n1 (fltEnv), 0.45f }, { n1 (fltKey), 0.3f },
             { n1 (filterDecay), 260.0f }, { n1 (filterSustain), 0.15f }, { n1 (filterRelease), 220.0f },
             { n1 (ampAttack), 2.0f }, { n1 (ampDecay), 500.0f }, { n1 (ampSustain), 0.85f }, { n1 (ampRelease), 180.0f },
             { n1 (ampVel), 0.3f }, { n1 (lfoRate), 5.0f }, { n1 (lfoDest), 0.0f } })
        // clang-format on
        cueva.insert_or_assign (i, v);
    // Taken by position and then checked by name, so this also fails if the conversion puts the
    // preset at another program number.
    const auto& cuevaEntry = factoryBank()[117];
    EXPECT_EQ (cuevaEntry.name, "Cueva Del Viento");
    EXPECT_EQ (cuevaEntry.category, "BASS");
    expectValues (cuevaEntry, cueva);
    // The expected rack is the reset one plus a single link, so a changed module or a second link
    // in the entry fails the comparison.
    auto cuevaRack = tessarin::resetWindPatches();
    cuevaRack.morphLinks.push_back ({ 0, 6, 4, 1, 0.2f });
    EXPECT_EQ (cuevaEntry.rack, cuevaRack);

    // 147 "Cuatro Vientos"
    auto cuatro = laneOneOff (false);
    const auto w = [] (int wind, int k) { return windRow (wind, k); };
    // Grouped by wind from 0 to 3: NORTE, SUR, ORIENTE, PONIENTE. A setting not listed for one
    // wind must be at its default there, even where another wind sets it: the octave appears for
    // wind 3 alone.
    for (const auto& [i, v] : std::map<int, float> {
             // clang-format off
             { P::spaceOn, 1.0f }, { P::spaceType, 5.0f }, { P::spaceSize, 0.9f }, { P::spaceDecay, 8.0f }, { P::spaceLevel, 0.35f },
             { P::talvenOn, 0.0f },
             { w (0, on), 1.0f }, { w (0, level), 0.55f }, { w (0, pan), -0.3f }, { w (0, oscWave), 7.0f }, { w (0, oscShape), 0.6f },
             { w (0, cutoff), 1000.0f }, { w (0, fltEnv), 0.2f }, { w (0, ampAttack), 700.0f }, { w (0, ampDecay), 1500.0f },
             { w (0, ampSustain), 0.9f }, { w (0, ampRelease), 2500.0f }, { w (0, ampVel), 0.1f }, { w (0, lfoWave), 6.0f },
             { w (0, lfoRate), 0.12f }, { w (0, lfoDest), 2.0f }, { w (0, lfoAmount), 0.2f },
             { w (1, on), 1.0f }, { w (1, level), 0.5f }, { w (1, pan), 0.3f }, { w (1, oscMode), 1.0f }, { w (1, oscWave), 2.0f },
             { w (1, oscShape), 0.4f }, { w (1, oscDetune), 0.2f }, { w (1, fltType), 0.0f }, { w (1, cutoff), 1400.0f },
             { w (1, res), 0.15f }, { w (1, ampAttack), 900.0f }, { w (1, ampDecay), 1500.0f }, { w (1, ampSustain), 0.9f },
             { w (1, ampRelease), 2500.0f }, { w (1, ampVel), 0.1f }, { w (1, lfoRate), 0.08f }, { w (1, lfoDest), 3.0f },
             { w (1, lfoAmount), 0.5f },
             { w (2, on), 1.0f }, { w (2, level), 0.6f }, { w (2, oscMode), 2.0f }, { w (2, oscShape), 0.0f }, { w (2, oscDetune), 0.2f },
             { w (2, cutoff), 3000.0f }, { w (2, res), 0.1f }, { w (2, ampAttack), 1200.0f }, { w (2, ampDecay), 1500.0f },
             { w (2, ampSustain), 0.9f }, { w (2, ampRelease), 3000.0f }, { w (2, ampVel), 0.0f }, { w (2, lfoWave), 1.0f },
             { w (2, lfoRate), 0.1f }, { w (2, lfoDest), 5.0f }, { w (2, lfoAmount), 0.6f },
             { w (3, on), 1.0f }, { w (3, level), 0.6f }, { w (3, octave), -1.0f }, { w (3, oscWave), 3.0f }, { w (3, oscShape), 0.6f },
             { w (3, cutoff), 500.0f }, { w (3, res), 0.1f }, { w (3, ampAttack), 1500.0f }, { w (3, ampDecay), 1500.0f },
             { w (3, ampSustain), 1.0f }, { w (3, ampRelease), 3000.0f }, { w (3, ampVel), 0.0f }, { w (3, lfoRate), 5.0f },
             { w (3, lfoDest), 0.0f } })
        // clang-format on
        cuatro.insert_or_assign (i, v);
    const auto& cuatroEntry = factoryBank()[147];
    EXPECT_EQ (cuatroEntry.name, "Cuatro Vientos");
    EXPECT_EQ (cuatroEntry.category, "WINDS");
    expectValues (cuatroEntry, cuatro);
    auto cuatroRack = tessarin::resetWindPatches();
    cuatroRack.patches[2].modules[8].values[0] = 0.0f; // OUT 9 LEVEL of ORIENTE and PONIENTE
    cuatroRack.patches[3].modules[8].values[0] = 0.0f;
    // Assigning replaces the whole link list, where the rack above had one link appended. The
    // entry must hold these four links, one for each wind.
    cuatroRack.morphLinks = { { 0, 9, 0, 0, -0.6f }, { 1, 9, 0, 0, -0.6f }, { 2, 9, 0, 0, 0.75f }, { 3, 9, 0, 0, 0.75f } };
    EXPECT_EQ (cuatroEntry.rack, cuatroRack);
}

TEST (FactoryBank, PresetsTheListSingsOut)
{
    // Position 26 is fixed here as well as the name. OUT is 0 because this preset has no loudness
    // trim.
    const auto& tidal = factoryBank()[26];
    EXPECT_EQ (tidal.name, "Tidal Iron");
    EXPECT_EQ (tidal.category, "EVOLVE");
    EXPECT_EQ (tidal.values[P::output], 0.0f);
    for (int k = 1; k <= 32; ++k)
        EXPECT_EQ (tidal.values[(size_t) P::stepAct (3, k)], k <= 24 ? 2.0f : 0.0f) << k; // 24 SLIDE, then ON

    // Both are leads, so both start from MONO. A preset's own settings are written after the
    // category rules, which is how Square Mono ends up on LEGATO.
    EXPECT_EQ (entry ("Ring Lead").values[P::voiceMode], 0.0f);   // MONO from its category
    EXPECT_EQ (entry ("Square Mono").values[P::voiceMode], 1.0f); // LEGATO
    EXPECT_EQ (entry ("Ring Lead").values[P::output], 0.0f);
    EXPECT_EQ (entry ("Square Mono").values[P::output], 0.0f);
}

//==============================================================================
TEST (FactoryBank, VoiceCap)
{
    // The rule is voices times unison, at most 32, lowering the mode until it fits. Mode 6 with
    // unison 3 asks for 32 x 3 = 96, mode 5 for 16 x 3 = 48, so it ends on mode 4. With unison 2,
    // mode 5 gives 16 x 2 = 32 and the lowering stops there. A unison of 0 counts as 1.
    const struct
    {
        int mode, unison, expected;
    } cases[] = {
        { 6, 1, 6 }, { 6, 0, 6 }, // 32 voices: stays
        { 6, 2, 5 },
        { 6, 3, 4 },
        { 6, 4, 4 },
        { 5, 2, 5 }, // exactly 32: stays
        { 5, 3, 4 },
        { 5, 4, 4 },
        { 4, 4, 4 },
        { 3, 4, 3 },
        { 0, 4, 0 },
        { 1, 4, 1 },
        { 7, 4, 7 }, // MONO, LEGATO and UNISON are left alone
    };
    for (const auto& c : cases)
    {
        // Name and category do not matter here, since the two values the cap depends on are
        // written directly.
        auto preset = makeFactoryPreset ("X", "PAD");
        preset.values[P::voiceMode] = (float) c.mode;
        preset.values[P::unison] = (float) c.unison;
        capVoices (preset);
        EXPECT_EQ (preset.values[P::voiceMode], (float) c.expected) << c.mode << " x " << c.unison;
    }

    // Exactly three code presets ask for more than 32 voices.
    juce::StringArray changed;
    // The presets are rebuilt from their rows because those in factoryBank have already been
    // capped and no longer show what they asked for. The steps must keep this order: category
    // rules, then settings, then the cap; capping earlier would look at a mode and unison the
    // settings still replace.
    for (const auto& row : codePresetRows())
    {
        auto preset = makeFactoryPreset (row.name, row.category);
        writeCodePresetSettings (preset, row.settings);
        const auto before = preset.values[P::voiceMode];
        capVoices (preset);
        if (preset.values[P::voiceMode] != before)
            changed.add (preset.name);
    }
    // The names come out in the order of the rows, so the comparison covers the order as well as
    // the count.
    EXPECT_EQ (changed.joinIntoString (", "), "Monolith Shift, Fjord Wall, Poly Stab");
    EXPECT_EQ (entry ("Monolith Shift").values[P::voiceMode], 5.0f);
    EXPECT_EQ (entry ("Fjord Wall").values[P::voiceMode], 4.0f);
    EXPECT_EQ (entry ("Poly Stab").values[P::voiceMode], 5.0f);

    // Looks at the finished bank, converted presets included, and not at capVoices by itself, so
    // it would also notice an entry that was built without the cap.
    for (const auto& preset : factoryBank())
    {
        const int mode = (int) preset.values[P::voiceMode];
        if (mode >= 2 && mode <= 6)
        {
            // A stored unison of 0 would make the product 0 and let a preset through unchecked, so
            // it is raised to 1.
            EXPECT_LE (voiceModeVoices (mode) * std::max (1, (int) preset.values[P::unison]), 32) << preset.name;
        }
    }
}

TEST (FactoryBank, LoudnessTrims)
{
    // Every trim names exactly one code preset, and the trim is its OUT.
    for (const auto& trim : loudnessTrims())
    {
        const int n = indexOf (trim.name);
        EXPECT_TRUE (n >= 1 && n <= 111) << trim.name;
        // The EXPECT above reports a missing name but does not stop, so this guard keeps -1 from
        // being used as an index.
        if (n >= 1)
        {
            EXPECT_EQ (factoryBank()[(size_t) n].values[P::output], trim.outDb) << trim.name;
        }
    }

    // The loop above went from trims to presets; this goes the other way and finds presets without
    // a trim. Using names is enough because the bank's names are unique.
    std::set<juce::String> trimmed;
    for (const auto& trim : loudnessTrims())
        trimmed.insert (trim.name);
    juce::StringArray untrimmed;
    // Starts at 0 so that INIT is included, and ends with the last code preset. The list is
    // therefore in program order, as the expected string is. A new code preset without a trim
    // appears here.
    for (int n = 0; n <= 111; ++n)
        if (trimmed.count (factoryBank()[(size_t) n].name) == 0)
            untrimmed.add (factoryBank()[(size_t) n].name);
    EXPECT_EQ (untrimmed.joinIntoString (", "), "INIT, Tidal Iron, Cave Hum, Ring Lead, Square Mono");
    for (const auto& name : untrimmed)
        EXPECT_EQ (entry (name.toRawUTF8()).values[P::output], 0.0f) << name;

    // Exact comparison is right even for -10.1, which a float cannot hold exactly: the same
    // literal rounds to the same float, and a trim is stored without arithmetic.
    EXPECT_EQ (entry ("Deep Sea Green").values[P::output], 12.0f);
    EXPECT_EQ (entry ("Night Freight").values[P::output], -10.1f);
    for (int n = 112; n < numFactoryPresets; ++n)
        EXPECT_EQ (factoryBank()[(size_t) n].values[P::output], 0.0f) << n; // the trims never reach them

    // A trim matches a name exactly.
    auto lookalike = makeFactoryPreset ("cave bass", "BASS");
    // Cave Bass with capitals has a trim, as it is not in the untrimmed list above. A comparison
    // that ignored case would give that trim to this preset.
    applyLoudnessTrims (lookalike);
    EXPECT_EQ (lookalike.values[P::output], 0.0f);
}

TEST (FactoryBank, LaneDataKeepsToTheBanksConventions)
{
    // Pitch lanes use these semitones and no others; act patterns are 16 or 24 steps long.
    std::set<int> semitones;
    for (const auto& row : codePresetRows())
    {
        // A row's settings are key=value items separated by semicolons. The spaces around key and
        // value are trimmed below, and an empty item yields an empty key that matches neither
        // test.
        for (const auto& item : juce::StringArray::fromTokens (row.settings, ";", ""))
        {
            const auto key = item.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto value = item.fromFirstOccurrenceOf ("=", false, false).trim();
            if (key.startsWith ("semis"))
            {
                for (const auto& s : juce::StringArray::fromTokens (value, " ", ""))
                    semitones.insert (s.getIntValue());

                // ... and only on a lane whose destination is a pitch.
                auto preset = makeFactoryPreset (row.name, row.category);
                // The whole row is applied before the destination is read, because the lane's
                // destination may stand in a later item than its semitones, or not be given at all
                // and come from the defaults.
                writeCodePresetSettings (preset, row.settings);
                // The key ends in the lane number, so the last character is the lane; this relies
                // on lane numbers having one digit.
                const int lane = key.getLastCharacters (1).getIntValue();
                const auto dest = laneDestination ((int) preset.values[(size_t) P::laneRow (lane, P::lane::dest)]);
                EXPECT_TRUE (isPitchDestination (dest.kind)) << row.name << " lane " << lane;
            }
            if (key.startsWith ("acts"))
            {
                // One character stands for one step, so the length of the trimmed text is the
                // length of the pattern.
                EXPECT_TRUE (value.length() == 16 || value.length() == 24) << row.name;
            }
        }
    }
    // Compares whole sets, so it fails both ways: when a row brings in a new semitone such as 4,
    // and when the last use of a listed one disappears.
    EXPECT_EQ (semitones, (std::set<int> { 0, 1, 2, 3, 5, 7, 8, 10, 12, 13, 15, 17, 19, 22, 24 }));
}

TEST (FactoryBank, EveryRackLiesOnTheFloor)
{
    // Reading a stored rack moves a module that lies off the floor; a factory sound saved in a
    // project or preset must come back exactly as it was.
    for (const auto& preset : factoryBank())
        for (const auto& patch : preset.rack.patches)
            for (const auto& m : patch.modules)
                EXPECT_TRUE (tessarin::liesOnFloor (m)) << preset.name << " module " << m.id << " at " << m.x << ", " << m.y;
}
