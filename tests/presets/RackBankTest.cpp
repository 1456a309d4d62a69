// The winds' compact table: its records in order, the structure each record must have (winds,
// modes, effects, patch edits, morph links) and the telling records value by value.
#include "params/WindParamTable.h"
#include "presets/PresetRows.h"
#include "presets/RackBank.h"
#include "rackmodel/ModuleCatalogue.h"
#include "rackmodel/StartingPatch.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace vyra;
using tessarin::Cable;
using tessarin::MorphLink;

namespace
{
// An unknown id marks the test as failed but still returns row 0, so the run goes on and an extra
// mismatch on row 0 may follow. Read the "no wind row" message first.
int windRowById (const char* id)
{
    const auto& rows = windParamTable();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id == id)
            return (int) i;
    ADD_FAILURE() << "no wind row " << id;
    return 0;
}

// The state of a record that writes nothing. expectValues lays the listed changes over it.
std::array<float, numWindParamRows> windDefaults()
{
    std::array<float, numWindParamRows> values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = windParamTable()[i].defaultValue;
    return values;
}

// Returns a reference into the bank, not a copy. An unknown name throws, which ends the calling
// test as a failure instead of comparing against some other record.
const RackBankPreset& record (const char* name)
{
    for (const auto& r : rackBank())
        if (r.name == name)
            return r;
    throw std::runtime_error (name);
}

// Checks every row, not just the listed ones: a row missing from changes must hold its default. A
// record that writes one value too many therefore fails as surely as one that writes a wrong
// value. An empty list asks for the plain defaults.
void expectValues (const RackBankPreset& r, std::initializer_list<std::pair<const char*, float>> changes)
{
    auto expected = windDefaults();
    for (const auto& [id, value] : changes)
        expected[(size_t) windRowById (id)] = value;
    // Compared exactly, without a tolerance, since the values are stored as written and not
    // calculated.
    for (int i = 0; i < numWindParamRows; ++i)
        EXPECT_EQ (r.values[(size_t) i], expected[(size_t) i]) << r.name << " " << windParamTable()[(size_t) i].id;
}

// The winds' rows lie one block after another, each rowsPerWind long, and k is the offset inside a
// block. It does not reach the echo and space rows, which are read by their own numbers.
float row (const RackBankPreset& r, int wind, int k) { return r.values[(size_t) (pidx::rowsPerWind * wind + k)]; }

// Shortens the tables below. Ports count from 0, and the amount is 1 unless a row gives another.
Cable cable (int from, int fromPort, int to, int toPort, float amount = 1.0f)
{
    return { from, fromPort, to, toPort, amount, false, -1 };
}

// What each record must be, as the table of sounds fixes it. Winds in use by letter (N S O P);
// per wind its OSC MODE (A ANALOG, T TABLE, S SAMPLE, F FM) and VOICE (P POLY, M MONO, L LEGATO);
// ARP MODE of NORTE or -1; ECHO TYPE or -1 (off); SPACE TYPE or -1 (off).
struct Summary
{
    // Must match the bank's record at the same position, because the tests pair the two lists by
    // index.
    const char* name;
    const char* category;
    // The position of a letter here also selects the character in modes and voices, so the three
    // strings must have equal length. In NSOP with modes ATSA, the O is third and takes the S.
    const char* winds;
    const char* modes;
    const char* voices;
    // Types count from 0, so 0 is a real type and only a negative number means off.
    int arpMode, echoType, spaceType;
};

// Positions in the effects' type lists. hall and tape are both 0, which is why the checks ask for
// >= 0 and not for a non-zero value.
constexpr int hall = 0, room = 1, plate = 2, cloud = 5, tape = 0, bucket = 2, off = -1;

// Adding, removing or moving a record in the bank means doing the same here. The group counts in
// the last test depend on the same set of sounds and have to follow.
const Summary summaries[] = {
    { "INIT", "INIT", "N", "A", "P", off, off, hall },
    { "Nieve Sobre Volcan", "PAD", "NS", "AT", "PP", off, off, hall },
    { "Cuarto Frio", "PAD", "N", "T", "P", off, off, room },
    { "Ventisca Lenta", "PAD", "NS", "SA", "PP", off, off, cloud },
    { "Hielo Negro", "PAD", "N", "A", "P", off, off, hall },
    { "Alba Gris", "PAD", "N", "A", "P", off, off, plate },
    { "Cave Bass", "BASS", "N", "A", "M", off, off, off },
    { "Subsuelo", "BASS", "N", "A", "M", off, off, off },
    { "Motor Bajo", "BASS", "N", "A", "L", off, bucket, off },
    { "Hoover Bajo", "BASS", "N", "A", "L", off, off, room },
    { "Pulso Bajo El Hielo", "BASS", "N", "A", "P", off, off, off },
    { "Linterna", "LEAD", "N", "A", "L", off, tape, plate },
    { "Grito Lejano", "LEAD", "N", "T", "L", off, off, plate },
    { "Hilo De Cobre", "LEAD", "N", "A", "M", off, bucket, off },
    { "Piano De Escarcha", "KEYS", "N", "A", "P", off, off, room },
    { "Teclas De Ceniza", "KEYS", "N", "T", "P", off, off, plate },
    { "Organo Hueco", "KEYS", "N", "T", "P", off, off, room },
    { "Escalera Fria", "ARP", "N", "A", "P", 0, tape, hall },
    { "Copos", "ARP", "N", "A", "P", 3, tape, cloud },
    { "Molino", "ARP", "N", "A", "P", 2, bucket, off },
    { "Respiracion", "TEXTURE", "N", "S", "P", off, off, cloud },
    { "Estatica Blanca", "TEXTURE", "N", "A", "P", off, off, hall },
    { "Granizo", "TEXTURE", "N", "A", "P", off, off, cloud },
    { "Volcan Dormido", "DRONE", "NS", "AT", "PP", off, off, hall },
    { "Zumbido Del Hielo", "DRONE", "N", "A", "P", off, off, cloud },
    { "Golpe De Hielo", "PERC", "N", "A", "P", off, off, room },
    { "Hielo Partido", "PERC", "N", "A", "P", off, off, room },
    { "Seis Pasos", "PATCH", "N", "A", "M", off, tape, off },
    { "Doblez", "PATCH", "N", "A", "P", off, off, plate },
    { "Voz Del Viento", "PATCH", "N", "A", "P", off, off, hall },
    { "Bits Viejos", "PATCH", "N", "A", "P", off, bucket, off },
    { "Rueda", "PATCH", "N", "A", "P", off, off, room },
    { "Eco Corto", "PATCH", "N", "A", "P", off, off, plate },
    { "Logica", "PATCH", "N", "A", "P", off, tape, hall },
    { "Cada Nota Su Viento", "PATCH", "N", "A", "P", off, off, room },
    { "Dos Vientos", "WINDS", "NS", "AA", "MP", off, off, hall },
    { "Cuatro Vientos", "WINDS", "NSOP", "ATSA", "PPPP", off, off, cloud },
    { "Norte Y Sur", "WINDS", "NS", "AA", "PP", off, off, hall },
    { "Mano Que Abre", "MORPH", "N", "A", "P", off, off, room },
    { "Presion", "MORPH", "N", "T", "P", off, off, plate },
    { "FM Bajo Seco", "FM", "N", "F", "M", off, off, off },
    { "FM Hierro", "FM", "N", "F", "P", off, off, room },
};

// The patch edits of NORTE: cables removed (every one from one module to another) and appended.
struct PatchEdits
{
    // Looked up by name, so the order of this list is free. A record that is absent must keep the
    // starting cables untouched.
    const char* name;
    int removeFrom, removeTo; // 0: nothing removed
    // In the order the record's edits add them, since the cable lists are compared as sequences.
    std::vector<Cable> appended;
};

// In Granizo the direct path from 6 to 8 is replaced: 6 goes through the VCA 12 and the comb 13 to
// reach 8, while the clock 10 fires the envelope 11, which opens the VCA at its port 1. Cada Nota
// Su Viento only adds cables and leaves the old ones in place.
const PatchEdits patchEdits[] = {
    { "Granizo", 6, 8, { cable (6, 0, 12, 0), cable (10, 0, 11, 0), cable (11, 0, 12, 1), cable (12, 0, 13, 0), cable (13, 0, 8, 0) } },
    { "Zumbido Del Hielo", 6, 8, { cable (6, 0, 10, 0), cable (10, 0, 8, 0) } },
    { "Hielo Partido", 6, 8, { cable (6, 0, 11, 0), cable (10, 0, 11, 1), cable (11, 0, 12, 0), cable (12, 0, 8, 0) } },
    { "Seis Pasos", 1, 3, { cable (10, 0, 12, 0, 1.2f), cable (1, 0, 12, 1), cable (12, 0, 11, 0), cable (11, 0, 3, 0), cable (10, 1, 5, 0) } },
    { "Doblez", 3, 6, { cable (3, 0, 10, 0), cable (10, 0, 6, 0), cable (2, 0, 10, 1, 0.8f) } },
    { "Voz Del Viento", 6, 8, { cable (6, 0, 10, 0), cable (10, 0, 8, 0), cable (2, 1, 10, 1) } },
    { "Bits Viejos", 6, 8, { cable (6, 0, 10, 0), cable (10, 0, 8, 0) } },
    { "Rueda", 3, 6, { cable (3, 0, 11, 0), cable (10, 0, 11, 1), cable (11, 0, 6, 0) } },
    { "Eco Corto", 6, 8, { cable (6, 0, 10, 0), cable (10, 0, 8, 0), cable (2, 0, 10, 1, 0.6f) } },
    { "Logica", 8, 9, { cable (8, 0, 14, 0), cable (10, 0, 12, 0), cable (11, 0, 12, 1), cable (12, 0, 13, 0), cable (13, 0, 14, 1), cable (14, 0, 9, 0) } },
    { "Cada Nota Su Viento", 0, 0, { cable (10, 0, 6, 1, 1.5f), cable (10, 0, 9, 2, 0.7f) } },
};

// The modules the records add to NORTE, with the knobs they set (the others keep their defaults).
struct AddedModule
{
    const char* name;
    // Ids go on from the nine of the starting patch, so a record's first added module is 10. x and
    // y are its place in the rack, converted to float for the comparison.
    int id, type, x, y;
    // Knob index to value, with indexes counted from 0 as in the module catalogue.
    std::map<int, float> knobs;
};

using T = tessarin::ModuleType;
// Rows of one record must stay in the order of its edits, because they are appended one by one and
// the module lists are compared in order. The five of Logica run from 10 to 14. An empty knob list
// asks for the catalogue defaults throughout.
const AddedModule addedModules[] = {
    { "Granizo", 10, T::clock, 1, 2, { { 0, 4.0f }, { 1, 0.2f } } },
    { "Granizo", 11, T::ad, 2, 2, { { 0, 0.5f }, { 1, 60.0f } } },
    { "Granizo", 12, T::vca, 3, 2, {} },
    { "Granizo", 13, T::comb, 4, 2, { { 1, 0.9f }, { 2, 0.4f }, { 3, 0.85f } } },
    { "Zumbido Del Hielo", 10, T::comb, 4, 2, { { 0, 7.0f }, { 1, 0.85f }, { 2, 0.6f }, { 3, 0.5f } } },
    { "Hielo Partido", 10, T::ad, 1, 2, { { 0, 0.5f }, { 1, 20.0f } } },
    { "Hielo Partido", 11, T::vca, 2, 2, {} },
    { "Hielo Partido", 12, T::comb, 4, 2, { { 1, 0.97f }, { 2, 0.35f }, { 3, 1.0f } } },
    // clang-format off
    { "Seis Pasos", 10, T::steps, 0, 2, { { 0, 0.0f }, { 1, 0.25f }, { 2, 0.58f }, { 3, 0.25f }, { 4, 0.83f }, { 5, 0.5f },
                                          { 6, 0.0f }, { 7, 0.25f }, { 8, 6.0f }, { 9, 4.0f } } },
    // clang-format on
    { "Seis Pasos", 11, T::quantize, 2, 2, { { 0, 2.0f } } },
    { "Seis Pasos", 12, T::math, 2, 3, {} },
    { "Doblez", 10, T::fold, 2, 2, { { 0, 3.0f }, { 1, 0.1f } } },
    { "Voz Del Viento", 10, T::vowel, 4, 2, { { 1, 0.7f } } },
    { "Bits Viejos", 10, T::bits, 4, 2, { { 0, 6.0f }, { 1, 6.0f }, { 2, 0.8f } } },
    { "Rueda", 10, T::sine, 1, 2, { { 0, 7.0f } } },
    { "Rueda", 11, T::ring, 2, 2, { { 0, 0.6f } } },
    { "Eco Corto", 10, T::delay, 4, 2, { { 0, 6.0f }, { 1, 0.55f }, { 3, 0.5f } } },
    { "Logica", 10, T::clock, 1, 2, { { 0, 4.0f }, { 1, 0.5f } } },
    { "Logica", 11, T::clock, 1, 3, { { 0, 8.0f }, { 1, 0.5f } } },
    { "Logica", 12, T::logic, 2, 2, { { 0, 2.0f } } },
    { "Logica", 13, T::ad, 3, 2, { { 0, 2.0f }, { 1, 180.0f } } },
    { "Logica", 14, T::vca, 5, 2, {} },
    { "Cada Nota Su Viento", 10, T::random, 1, 2, { { 0, 0.0f } } },
};

// The morph links every record carries, in order: wind, module, knob, group, range.
const std::map<juce::String, std::vector<MorphLink>> morphLinks {
    { "Nieve Sobre Volcan", { { 0, 6, 1, 0, 0.3f } } },
    { "Cave Bass", { { 0, 6, 4, 1, 0.2f } } },
    { "Linterna", { { 0, 3, 6, 0, 0.4f } } },
    { "Grito Lejano", { { 0, 3, 4, 0, 0.45f } } },
    { "Doblez", { { 0, 10, 0, 0, 0.4f } } },
    { "Voz Del Viento", { { 0, 10, 0, 0, 0.8f } } },
    { "Bits Viejos", { { 0, 10, 1, 4, 0.5f } } },
    { "Rueda", { { 0, 10, 0, 0, 0.2f } } },
    { "Cuatro Vientos", { { 0, 9, 0, 0, -0.6f }, { 1, 9, 0, 0, -0.6f }, { 2, 9, 0, 0, 0.75f }, { 3, 9, 0, 0, 0.75f } } },
    { "Mano Que Abre", { { 0, 6, 1, 0, 0.55f }, { 0, 6, 2, 0, 0.25f }, { 0, 6, 4, 1, 0.4f }, { 0, 3, 4, 4, 0.45f } } },
    { "Presion", { { 0, 6, 1, 2, 0.4f }, { 0, 2, 3, 2, 0.06f }, { 0, 3, 4, 0, 0.6f } } },
};
} // namespace

// Fixes the pairing by position that the next test relies on when it reads summaries[n] for record
// n.
TEST (RackBank, RecordsInTableOrder)
{
    const auto& records = rackBank();
    // Has to stop the test on a mismatch: the loop uses one index for both lists and would
    // otherwise run past the end of summaries.
    ASSERT_EQ (records.size(), std::size (summaries));
    for (size_t n = 0; n < records.size(); ++n)
    {
        EXPECT_EQ (records[n].name, summaries[n].name) << n;
        EXPECT_EQ (records[n].category, summaries[n].category) << n;
    }
}

// Checks the shape of each sound through a few telling rows. The exact values of all rows are left
// to the value by value test, which covers only some records.
TEST (RackBank, EachRecordPlaysTheWindsModesAndEffectsOfItsSound)
{
    for (size_t n = 0; n < rackBank().size(); ++n)
    {
        const auto& r = rackBank()[n];
        const auto& s = summaries[n];
        const juce::String winds (s.winds);

        // Goes through all four winds, not just those in use, so that a wind switched on by
        // mistake is noticed.
        for (int w = 0; w < pidx::numWinds; ++w)
        {
            // Takes the letter of wind w and finds its place in the summary, or -1 if the wind is
            // not in use. For NS, wind 1 gives 1 and wind 2 gives -1. An unused wind is only
            // required to be off; its other rows are not looked at.
            const int used = winds.indexOfChar ("NSOP"[w]);
            EXPECT_EQ (row (r, w, pidx::wind::on), used >= 0 ? 1.0f : 0.0f) << r.name << " wind " << w;
            if (used < 0)
                continue;

            // The position of the letter in ATSF is the stored number, so T is 1 and F is 3. The
            // voice letters in PML work the same way: P is 0, M is 1 and L is 2. Reordering either
            // string would change the expected values.
            EXPECT_EQ (row (r, w, pidx::wind::oscMode), (float) juce::String ("ATSF").indexOfChar (s.modes[used])) << r.name;
            EXPECT_EQ (row (r, w, pidx::wind::voiceMode), (float) juce::String ("PML").indexOfChar (s.voices[used])) << r.name;
            // The one record that divides the keyboard: NORTE takes keys 0 to 59 and SUR 60 to
            // 127, with no gap and no overlap. Everywhere else a wind in use spans the full 0 to
            // 127.
            const bool split = r.name == "Dos Vientos";
            EXPECT_EQ (row (r, w, pidx::wind::keyLow), split && w == 1 ? 60.0f : 0.0f) << r.name;
            EXPECT_EQ (row (r, w, pidx::wind::keyHigh), split && w == 0 ? 59.0f : 127.0f) << r.name;
            // Only NORTE may run an arpeggio. The mode is compared just for records that have one,
            // so a leftover mode elsewhere does not matter.
            EXPECT_EQ (row (r, w, pidx::wind::arpOn), s.arpMode >= 0 && w == 0 ? 1.0f : 0.0f) << r.name;
            if (s.arpMode >= 0)
            {
                EXPECT_EQ (row (r, w, pidx::wind::arpMode), (float) s.arpMode) << r.name;
            }
        }

        // The effects follow a fixed numbering in the wind table: 204 is the echo switch and 205
        // its type, 209 the space switch and 210 its type. Inserting a row before them shifts
        // these numbers. The type is checked only when the effect is on.
        EXPECT_EQ (r.values[204], s.echoType >= 0 ? 1.0f : 0.0f) << r.name;
        if (s.echoType >= 0)
        {
            EXPECT_EQ (r.values[205], (float) s.echoType) << r.name;
        }
        EXPECT_EQ (r.values[209], s.spaceType >= 0 ? 1.0f : 0.0f) << r.name;
        if (s.spaceType >= 0)
        {
            EXPECT_EQ (r.values[210], (float) s.spaceType) << r.name;
        }

        // A record without an entry must have no links at all, so a stray link fails too. The
        // order of the links counts, as it does for cables.
        const auto links = morphLinks.count (r.name) ? morphLinks.at (r.name) : std::vector<MorphLink> {};
        EXPECT_EQ (r.rack.morphLinks, links) << r.name;

        for (const auto& patch : r.rack.patches)
            EXPECT_TRUE (patch.sample.isEmpty()) << r.name; // SAMPLE winds play the built-in sample
    }
}

// Rebuilds each rack from the starting patch plus the tables above, then compares it whole with
// the bank's. A cable or module too many, too few or out of order fails.
TEST (RackBank, PatchEditsAsTheTableGivesThem)
{
    // Every wind starts from this same patch. It is never changed: each record edits copies of its
    // parts.
    const auto start = tessarin::makeDefaultPatch();

    for (const auto& r : rackBank())
    {
        // Stays null for records that are not in the table, and then the starting cables are
        // expected as they are.
        const PatchEdits* edits = nullptr;
        for (const auto& e : patchEdits)
            if (r.name == e.name)
                edits = &e;

        // NORTE's cables: the starting ones that remain, in order, then the appended ones.
        auto expectedCables = start.cables;
        if (edits != nullptr)
        {
            // Removes every cable between the two modules, whatever its ports. The remaining ones
            // keep their order and the new ones go behind them, which is the order the comparison
            // needs.
            std::erase_if (expectedCables, [edits] (const Cable& c) { return c.fromModule == edits->removeFrom && c.toModule == edits->removeTo; });
            expectedCables.insert (expectedCables.end(), edits->appended.begin(), edits->appended.end());
        }
        EXPECT_EQ (r.rack.patches[0].cables, expectedCables) << r.name;

        // NORTE's modules: the starting ones, then the added ones with the knobs they set.
        auto expectedModules = start.modules;
        // Starting modules sit in id order from 1, so module 8 is at index 7. This is a knob set
        // on a module already there, which the table of added modules cannot express.
        if (r.name == "Hielo Partido")
            expectedModules[7].values[0] = 2.0f; // VCA 8 GAIN
        for (const auto& added : addedModules)
        {
            if (r.name != added.name)
                continue;
            tessarin::RackModule m;
            m.id = added.id;
            m.type = added.type;
            m.x = (float) added.x;
            m.y = (float) added.y;
            // Modules added by a record carry no role, so an edit that gave them one would fail
            // the comparison.
            m.role = tessarin::ModuleRole::none;
            const auto& spec = tessarin::moduleCatalogue (added.type);
            // A knob named in the row wins and the others take the catalogue default. For comb 13
            // of Granizo, knob 0 keeps its default while knobs 1 to 3 become 0.9, 0.4 and 0.85.
            // Only the first paramCount places are filled; the rest stay as a new RackModule has
            // them.
            for (int k = 0; k < spec.paramCount; ++k)
                m.values[(size_t) k] = added.knobs.count (k) ? added.knobs.at (k) : spec.params[(size_t) k].defaultValue;
            expectedModules.push_back (m);
        }
        EXPECT_EQ (r.rack.patches[0].modules, expectedModules) << r.name;
        // The next free id moves up by one for each module added: four in Granizo give 14, five in
        // Logica give 15.
        EXPECT_EQ (r.rack.patches[0].nextId, 10 + (int) (expectedModules.size() - start.modules.size())) << r.name;

        // Only NORTE gains modules or cables; only Cuatro Vientos touches ORIENTE and PONIENTE.
        for (int w = 1; w < 4; ++w)
        {
            auto expected = start;
            // Both winds start with their output level at 0. The morph links of this record give
            // that same knob a range of 0.75 on these two and -0.6 on NORTE and SUR. Module 9 is
            // at index 8.
            if (r.name == "Cuatro Vientos" && w >= 2)
                expected.modules[8].values[0] = 0.0f; // OUT 9 LEVEL
            EXPECT_EQ (r.rack.patches[(size_t) w], expected) << r.name << " wind " << w;
            EXPECT_EQ (r.rack.patches[(size_t) w].nextId, 10) << r.name;
        }
    }

    // Plain numbers beside the calculated ones above, so that a slip in the tables cannot hide.
    // The 14 cables are the starting 12 plus two appended, with none removed.
    EXPECT_EQ (record ("Logica").rack.patches[0].nextId, 15);
    EXPECT_EQ (record ("Granizo").rack.patches[0].nextId, 14);
    EXPECT_EQ (record ("Cada Nota Su Viento").rack.patches[0].cables.size(), 14u);
}

// Four records checked on every row: the untouched start, a bass, a patched sequence and the one
// that uses all four winds. The lists also name rows whose value may equal the default.
TEST (RackBank, TellingRecordsValueByValue)
{
    const auto& init = record ("INIT");
    // INIT writes nothing, so NORTE and the space are on by default. That is why Cave Bass has to
    // list spaceOn as 0, and why NORTE never appears with an l1On entry.
    expectValues (init, {});
    EXPECT_EQ (init.rack, tessarin::resetWindPatches());

    // clang-format off
    expectValues (record ("Cave Bass"), {
        { "l1Level", 0.85f }, { "l1Pan", 0.0f }, { "l1Octave", -1.0f }, { "l1VoiceMode", 1.0f }, { "l1Voices", 1.0f },
        { "l1Unison", 1.0f }, { "l1UniDetune", 0.2f }, { "l1Glide", 40.0f }, { "l1OscMode", 0.0f }, { "l1OscWave", 0.0f },
        { "l1OscPitch", 0.0f }, { "l1OscShape", 0.5f }, { "l1OscDetune", 0.15f }, { "l1OscMod", 0.0f }, { "l1FltType", 2.0f },
        { "l1Cutoff", 180.0f }, { "l1Res", 0.35f }, { "l1FltDrive", 0.5f }, { "l1FltEnv", 0.45f }, { "l1FltKey", 0.3f },
        { "l1FA", 2.0f }, { "l1FD", 260.0f }, { "l1FS", 0.15f }, { "l1FR", 220.0f }, { "l1AA", 2.0f }, { "l1AD", 500.0f },
        { "l1AS", 0.85f }, { "l1AR", 180.0f }, { "l1AVel", 0.3f }, { "l1LfoWave", 0.0f }, { "l1LfoRate", 5.0f },
        { "l1LfoSync", 0.0f }, { "l1LfoDest", 0.0f }, { "l1LfoAmount", 0.0f }, { "spaceOn", 0.0f } });

    // Level, pan and octave of NORTE are not listed, so they must be at their defaults, unlike in
    // Cave Bass. The echo type 0 is a tape echo that is switched on, as the summary table has it.
    expectValues (record ("Seis Pasos"), {
        { "l1VoiceMode", 1.0f }, { "l1Voices", 1.0f }, { "l1Unison", 1.0f }, { "l1UniDetune", 0.0f }, { "l1Glide", 30.0f },
        { "l1OscMode", 0.0f }, { "l1OscWave", 0.0f }, { "l1OscPitch", 0.0f }, { "l1OscShape", 0.5f }, { "l1OscDetune", 0.1f },
        { "l1OscMod", 0.0f }, { "l1FltType", 2.0f }, { "l1Cutoff", 600.0f }, { "l1Res", 0.4f }, { "l1FltDrive", 0.3f },
        { "l1FltEnv", 0.5f }, { "l1FltKey", 0.4f }, { "l1FA", 1.0f }, { "l1FD", 180.0f }, { "l1FS", 0.1f }, { "l1FR", 150.0f },
        { "l1AA", 2.0f }, { "l1AD", 400.0f }, { "l1AS", 0.8f }, { "l1AR", 300.0f }, { "l1AVel", 0.4f }, { "l1LfoWave", 0.0f },
        { "l1LfoRate", 5.0f }, { "l1LfoSync", 0.0f }, { "l1LfoDest", 0.0f }, { "l1LfoAmount", 0.0f }, { "echoOn", 1.0f },
        { "echoType", 0.0f }, { "echoTime", 8.0f }, { "echoFeedback", 0.35f }, { "echoLevel", 0.2f }, { "spaceOn", 0.0f } });

    // The three further winds each list their On row as 1, while NORTE does not need to. No voice
    // or filter envelope rows are listed, so these keep their defaults in all four winds. The
    // OscMode values 0, 1, 2, 0 are the ATSA of the summary table.
    expectValues (record ("Cuatro Vientos"), {
        { "l1Level", 0.55f }, { "l1Pan", -0.3f }, { "l1Octave", 0.0f }, { "l1OscMode", 0.0f }, { "l1OscWave", 7.0f },
        { "l1OscPitch", 0.0f }, { "l1OscShape", 0.6f }, { "l1OscDetune", 0.0f }, { "l1OscMod", 0.0f }, { "l1FltType", 1.0f },
        { "l1Cutoff", 1000.0f }, { "l1Res", 0.2f }, { "l1FltDrive", 0.0f }, { "l1FltEnv", 0.2f }, { "l1FltKey", 0.5f },
        { "l1AA", 700.0f }, { "l1AD", 1500.0f }, { "l1AS", 0.9f }, { "l1AR", 2500.0f }, { "l1AVel", 0.1f }, { "l1LfoWave", 6.0f },
        { "l1LfoRate", 0.12f }, { "l1LfoSync", 0.0f }, { "l1LfoDest", 2.0f }, { "l1LfoAmount", 0.2f },
        { "l2On", 1.0f }, { "l2Level", 0.5f }, { "l2Pan", 0.3f }, { "l2Octave", 0.0f }, { "l2OscMode", 1.0f }, { "l2OscWave", 2.0f },
        { "l2OscPitch", 0.0f }, { "l2OscShape", 0.4f }, { "l2OscDetune", 0.2f }, { "l2OscMod", 0.0f }, { "l2FltType", 0.0f },
        { "l2Cutoff", 1400.0f }, { "l2Res", 0.15f }, { "l2FltDrive", 0.0f }, { "l2FltEnv", 0.3f }, { "l2FltKey", 0.5f },
        { "l2AA", 900.0f }, { "l2AD", 1500.0f }, { "l2AS", 0.9f }, { "l2AR", 2500.0f }, { "l2AVel", 0.1f }, { "l2LfoWave", 0.0f },
        { "l2LfoRate", 0.08f }, { "l2LfoSync", 0.0f }, { "l2LfoDest", 3.0f }, { "l2LfoAmount", 0.5f },
        { "l3On", 1.0f }, { "l3Level", 0.6f }, { "l3Pan", 0.0f }, { "l3Octave", 0.0f }, { "l3OscMode", 2.0f }, { "l3OscWave", 0.0f },
        { "l3OscPitch", 0.0f }, { "l3OscShape", 0.0f }, { "l3OscDetune", 0.2f }, { "l3OscMod", 0.0f }, { "l3FltType", 1.0f },
        { "l3Cutoff", 3000.0f }, { "l3Res", 0.1f }, { "l3FltDrive", 0.0f }, { "l3FltEnv", 0.3f }, { "l3FltKey", 0.5f },
        { "l3AA", 1200.0f }, { "l3AD", 1500.0f }, { "l3AS", 0.9f }, { "l3AR", 3000.0f }, { "l3AVel", 0.0f }, { "l3LfoWave", 1.0f },
        { "l3LfoRate", 0.1f }, { "l3LfoSync", 0.0f }, { "l3LfoDest", 5.0f }, { "l3LfoAmount", 0.6f },
        { "l4On", 1.0f }, { "l4Level", 0.6f }, { "l4Pan", 0.0f }, { "l4Octave", -1.0f }, { "l4OscMode", 0.0f }, { "l4OscWave", 3.0f },
        { "l4OscPitch", 0.0f }, { "l4OscShape", 0.6f }, { "l4OscDetune", 0.0f }, { "l4OscMod", 0.0f }, { "l4FltType", 1.0f },
        { "l4Cutoff", 500.0f }, { "l4Res", 0.1f }, { "l4FltDrive", 0.0f }, { "l4FltEnv", 0.3f }, { "l4FltKey", 0.5f },
        { "l4AA", 1500.0f }, { "l4AD", 1500.0f }, { "l4AS", 1.0f }, { "l4AR", 3000.0f }, { "l4AVel", 0.0f }, { "l4LfoWave", 0.0f },
        { "l4LfoRate", 5.0f }, { "l4LfoSync", 0.0f }, { "l4LfoDest", 0.0f }, { "l4LfoAmount", 0.0f },
        { "spaceOn", 1.0f }, { "spaceType", 5.0f }, { "spaceSize", 0.9f }, { "spaceDecay", 8.0f }, { "spaceLevel", 0.35f } });
    // clang-format on
}

// Works on the text of the rows, not on the finished records. A value that was left out and one
// that was written equal to its default give the same record, so only the text can show whether a
// group was written.
TEST (RackBank, EachRecordWritesWholeGroupsAndOnlyThese)
{
    // Which groups of rows each record writes, counted over the table.
    std::map<juce::String, int> groupCount;
    // Counted apart because groupCount adds all winds together, and it does not look at how many
    // values an item has.
    int northHeads = 0, oscFine = 0;

    for (const auto& r : rackBankRows())
    {
        // One set of group names for each wind letter, started afresh for every record.
        std::map<char, std::set<juce::String>> groupsOfWind;
        for (const auto& item : juce::StringArray::fromTokens (r.values, ";", ""))
        {
            const auto key = item.upToFirstOccurrenceOf ("=", false, false).trim();
            // A semicolon at the end of a row, or two in succession, leaves a blank item that is
            // not a group.
            if (key.isEmpty())
                continue;
            // Drops the wind letter, so N.osc and S.osc both count as osc. The test for a dot is
            // needed because fromFirstOccurrenceOf gives an empty string when there is none, and
            // echo or space would lose their names.
            ++groupCount[key.contains (".") ? key.fromFirstOccurrenceOf (".", false, false) : key];
            // The character before the dot is the wind letter. Effects have no dot and belong to
            // no wind, so they stay out of the check below.
            if (key.contains ("."))
                groupsOfWind[key[0]].insert (key.fromFirstOccurrenceOf (".", false, false));
            if (key == "N.head")
                ++northHeads;
            // An osc item normally has six values: mode, wave, pitch, shape, detune and mod. This
            // counts those with a seventh.
            if (key.endsWith (".osc") && juce::StringArray::fromTokens (item.fromFirstOccurrenceOf ("=", false, false), ",", "").size() == 7)
                ++oscFine;
        }

        // Every wind in use writes its oscillator, filter, amp envelope and LFO; a wind beyond
        // NORTE is switched on by its head.
        for (const auto& [wind, groups] : groupsOfWind)
        {
            // A wind that wrote only some of these groups would play the rest from defaults, which
            // the readers do not report as a problem. INIT has no groups, so the loop passes over
            // it.
            for (const auto* needed : { "osc", "filter", "amp", "lfo" })
                EXPECT_TRUE (groups.count (needed)) << r.name << " " << wind << " " << needed;
            if (wind != 'N')
            {
                EXPECT_TRUE (groups.count ("head")) << r.name << " " << wind;
            }
        }
    }

    // 41 records after INIT use NORTE, five of them add SUR, and Cuatro Vientos adds three winds:
    // 41 + 5 + 3 = 49.
    EXPECT_EQ (groupCount["osc"], 49); // the winds in use after INIT
    EXPECT_EQ (groupCount["voice"], 23);
    EXPECT_EQ (groupCount["fenv"], 23);
    EXPECT_EQ (groupCount["level"], 4);
    EXPECT_EQ (groupCount["keys"], 2); // one record, both its winds
    EXPECT_EQ (groupCount["arp"], 3);
    // Only the records that use the echo write it, as it is off by default. The nine match the
    // summary rows with an echo type.
    EXPECT_EQ (groupCount["echo"], 9);
    // The space is on by default, so a dry record must write the group to switch it off. Every
    // record after INIT therefore has one.
    EXPECT_EQ (groupCount["space"], 41); // 32 on, 9 off (counted in the summary test)
    EXPECT_EQ (groupCount["hold"], 1);
    // NORTE is on without a head, so only the records that change something in that group write
    // one.
    EXPECT_EQ (northHeads, 11);
    EXPECT_EQ (oscFine, 1);
}
