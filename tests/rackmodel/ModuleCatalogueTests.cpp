// The module catalogue checked type by type against the published module reference: names, ports,
// knobs, ranges, defaults, centres, kinds, choices, units and widths, what saved sounds and the
// floor depend on; the help lines held to their form; then the look-ups, the knob-travel conversions, the OSC mode names and new-module defaults.

#include "rackmodel/ModuleCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace vyra::tessarin
{
namespace
{

// clang-format off
enum { audio = 0, pitch = 1, control = 2, gate = 3 };
// These numbers are written out here, not taken from the catalogue's own constants, so renumbering
// a kind in the catalogue fails the comparison instead of changing both sides together. The enums
// are unscoped, which lets them compare directly with the plain ints in the specs.
enum { continuous = 0, choice = 1, toggle = 2, wholeNumber = 3 };
// The order matters beyond the table rows: the same numbers index the family names, so 0 must read
// SOURCES and 5 must read IN / OUT in the FamilyNames test.
enum { sources = 0, modulation = 1, filters = 2, shapers = 3, logic = 4, inOut = 5 };

// A port is identified by its position in the list, as cables refer to ports by number. Swapping
// two entries is therefore a failure even if both names still exist.
struct PortCase { const char* name; int kind; };
// clang-format on

struct ParamCase
{
    const char* name;
    // A centre of 0 means a linear knob. Any other centre is the value found at half travel: ENV
    // ATTACK runs from 0.5 to 20000 with centre 300, so position 0.5 gives 300. These four are
    // compared exactly, so write the same float literals as the catalogue.
    float minimum, maximum, defaultValue, centre;
    int kind;
    const char* unit;
    // Names are separated by a bar, and the list is empty unless the kind is choice. The maximum
    // must be the number of names less one: LFO WAVE has seven names and a maximum of 6.
    const char* choices;
};

struct TypeCase
{
    // Used both as the argument to the look-up and as the position in the catalogue table, so the
    // order of the rows here has no effect on the checks. Keep the indices distinct, as the size
    // check only counts rows.
    int index;
    const char* name;
    int family;
    int width;
    // At most four entries each, because a spec has four slots for inputs and four for outputs.
    // The sizes of these lists are the expected counts.
    std::vector<PortCase> inputs, outputs;
    // At most twelve entries, the number of knob slots in a spec. The position is the knob index
    // that the conversion functions take, so order matters as much as content.
    std::vector<ParamCase> params;
};

// The table is built on the first call and lives until the program ends, so callers may hold
// references into it. A new type needs a row here, and also new numbers in the size checks and in
// the totals further down.
const std::vector<TypeCase>& expectedTypes()
{
    // clang-format off
    static const std::vector<TypeCase> types {
    { 0, "OSC", sources, 2,
      { { "PITCH", pitch }, { "MOD", audio }, { "SYNC", gate }, { "SHAPE", control } },
      { { "OUT", audio } },
      {
          { "MODE", 0.0f, 3.0f, 0.0f, 0.0f, choice, "", "ANALOG|TABLE|SAMPLE|FM" },
          { "WAVE", 0.0f, 7.0f, 0.0f, 0.0f, wholeNumber, "", "" },
          { "PITCH", -36.0f, 36.0f, 0.0f, 0.0f, continuous, "st", "" },
          { "FINE", -100.0f, 100.0f, 0.0f, 0.0f, continuous, "ct", "" },
          { "SHAPE", 0.0f, 1.0f, 0.5f, 0.0f, continuous, "", "" },
          { "DETUNE", 0.0f, 1.0f, 0.0f, 0.0f, continuous, "", "" },
          { "MOD", 0.0f, 1.0f, 0.0f, 0.0f, continuous, "", "" },
          { "LEVEL", 0.0f, 1.0f, 0.8f, 0.0f, continuous, "", "" },
      } },
    { 1, "NOISE", sources, 1,
      {  },
      { { "OUT", audio } },
      {
          { "COLOUR", 0.0f, 1.0f, 0.3f, 0.0f, continuous, "", "" },
          { "LEVEL", 0.0f, 1.0f, 0.0f, 0.0f, continuous, "", "" },
      } },
    { 2, "SINE", sources, 1,
      { { "PITCH", pitch }, { "PM", audio } },
      { { "OUT", audio } },
      {
          { "PITCH", -48.0f, 48.0f, 0.0f, 0.0f, continuous, "st", "" },
          { "FINE", -100.0f, 100.0f, 0.0f, 0.0f, continuous, "ct", "" },
          { "KEY", 0.0f, 1.0f, 1.0f, 0.0f, toggle, "", "" },
          { "PM", 0.0f, 1.0f, 0.5f, 0.0f, continuous, "", "" },
          { "LEVEL", 0.0f, 1.0f, 0.8f, 0.0f, continuous, "", "" },
      } },
    { 3, "KEYBOARD", inOut, 1,
      {  },
      { { "PITCH", pitch }, { "VEL", control }, { "GATE", gate }, { "PRESS", control } },
      {} },
    { 4, "CONTROLS", inOut, 1,
      {  },
      { { "WHEEL", control }, { "EXPR", control }, { "MACRO 1", control }, { "MACRO 2", control } },
      {} },
    { 5, "CONSTANT", inOut, 1,
      {  },
      { { "OUT", control } },
      {
          { "VALUE", -1.0f, 1.0f, 0.5f, 0.0f, continuous, "", "" },
      } },
    { 6, "ENV", modulation, 1,
      { { "GATE", gate } },
      { { "ENV", control } },
      {
          { "ATTACK", 0.5f, 20000.0f, 2.0f, 300.0f, continuous, "ms", "" },
          { "DECAY", 1.0f, 20000.0f, 400.0f, 600.0f, continuous, "ms", "" },
          { "SUSTAIN", 0.0f, 1.0f, 0.7f, 0.0f, continuous, "", "" },
          { "RELEASE", 1.0f, 20000.0f, 300.0f, 700.0f, continuous, "ms", "" },
          { "VEL", 0.0f, 1.0f, 0.3f, 0.0f, continuous, "", "" },
      } },
    { 7, "AD", modulation, 1,
      { { "TRIG", gate } },
      { { "ENV", control }, { "END", gate } },
      {
          { "ATTACK", 0.5f, 20000.0f, 5.0f, 300.0f, continuous, "ms", "" },
          { "DECAY", 1.0f, 20000.0f, 300.0f, 600.0f, continuous, "ms", "" },
          { "LOOP", 0.0f, 1.0f, 0.0f, 0.0f, toggle, "", "" },
          { "VEL", 0.0f, 1.0f, 0.0f, 0.0f, continuous, "", "" },
      } },
    { 8, "LFO", modulation, 1,
      { { "RATE", pitch }, { "RESET", gate } },
      { { "OUT", control }, { "UNI", control } },
      {
          { "WAVE", 0.0f, 6.0f, 0.0f, 0.0f, choice, "", "SINE|TRIANGLE|SAW|RAMP|SQUARE|S&H|DRIFT" },
          { "RATE", 0.02f, 50.0f, 2.0f, 2.0f, continuous, "Hz", "" },
          { "SYNC", 0.0f, 11.0f, 0.0f, 0.0f, choice, "", "FREE|4 BAR|2 BAR|1 BAR|1/2|1/4|1/8|1/16|1/32|1/4T|1/8T|1/16T" },
          { "AMOUNT", 0.0f, 1.0f, 0.0f, 0.0f, continuous, "", "" },
          { "KEY RESET", 0.0f, 1.0f, 0.0f, 0.0f, toggle, "", "" },
          { "PHASE", 0.0f, 1.0f, 0.0f, 0.0f, continuous, "", "" },
      } },
    { 9, "RANDOM", modulation, 1,
      {  },
      { { "OUT", control } },
      {
          { "MODE", 0.0f, 2.0f, 0.0f, 0.0f, choice, "", "NOTE|DRIFT|STEP" },
          { "RATE", 0.05f, 40.0f, 1.0f, 2.0f, continuous, "Hz", "" },
          { "AMOUNT", 0.0f, 1.0f, 1.0f, 0.0f, continuous, "", "" },
      } },
    { 10, "S&H", modulation, 1,
      { { "IN", control }, { "TRIG", gate } },
      { { "OUT", control } },
      {} },
    { 11, "SLEW", modulation, 1,
      { { "IN", control } },
      { { "OUT", control } },
      {
          { "RISE", 0.0f, 5000.0f, 50.0f, 300.0f, continuous, "ms", "" },
          { "FALL", 0.0f, 5000.0f, 50.0f, 300.0f, continuous, "ms", "" },
      } },
    { 12, "CLOCK", logic, 1,
      {  },
      { { "GATE", gate } },
      {
          { "RATE", 0.0f, 9.0f, 4.0f, 0.0f, choice, "", "1 BAR|1/2|1/4|1/8|1/16|1/32|1/4T|1/8T|1/16T|1/32T" },
          { "WIDTH", 0.05f, 0.95f, 0.5f, 0.0f, continuous, "", "" },
          { "SWING", 0.0f, 0.75f, 0.0f, 0.0f, continuous, "", "" },
      } },
    { 13, "STEPS", modulation, 2,
      { { "CLOCK", gate }, { "RESET", gate } },
      { { "OUT", control }, { "GATE", gate } },
      {
          { "1", -1.0f, 1.0f, 0.0f, 0.0f, continuous, "", "" },
          { "2", -1.0f, 1.0f, 0.0f, 0.0f, continuous, "", "" },
          { "3", -1.0f, 1.0f, 0.0f, 0.0f, continuous, "", "" },
          { "4", -1.0f, 1.0f, 0.0f, 0.0f, continuous, "", "" },
          { "5", -1.0f, 1.0f, 0.0f, 0.0f, continuous, "", "" },
          { "6", -1.0f, 1.0f, 0.0f, 0.0f, continuous, "", "" },
          { "7", -1.0f, 1.0f, 0.0f, 0.0f, continuous, "", "" },
          { "8", -1.0f, 1.0f, 0.0f, 0.0f, continuous, "", "" },
          { "LENGTH", 1.0f, 8.0f, 8.0f, 0.0f, wholeNumber, "", "" },
          { "RATE", 0.0f, 9.0f, 4.0f, 0.0f, choice, "", "1 BAR|1/2|1/4|1/8|1/16|1/32|1/4T|1/8T|1/16T|1/32T" },
          { "SLIDE", 0.0f, 1.0f, 0.0f, 0.0f, continuous, "", "" },
      } },
    { 14, "FILTER", filters, 2,
      { { "IN", audio }, { "CUTOFF", pitch }, { "ENV", control } },
      { { "OUT", audio } },
      {
          { "TYPE", 0.0f, 5.0f, 1.0f, 0.0f, choice, "", "LP 12|LP 24|LADDER|BP|HP|NOTCH" },
          { "CUTOFF", 20.0f, 20000.0f, 2400.0f, 900.0f, continuous, "Hz", "" },
          { "RES", 0.0f, 1.0f, 0.2f, 0.0f, continuous, "", "" },
          { "DRIVE", 0.0f, 1.0f, 0.0f, 0.0f, continuous, "", "" },
          { "ENV", -1.0f, 1.0f, 0.3f, 0.0f, continuous, "", "" },
          { "KEY", 0.0f, 1.0f, 0.5f, 0.0f, continuous, "", "" },
          { "VEL", 0.0f, 1.0f, 0.2f, 0.0f, continuous, "", "" },
      } },
    { 15, "COMB", filters, 1,
      { { "IN", audio }, { "PITCH", pitch } },
      { { "OUT", audio } },
      {
          { "TUNE", -24.0f, 24.0f, 0.0f, 0.0f, continuous, "st", "" },
          { "FEEDBACK", -0.98f, 0.98f, 0.7f, 0.0f, continuous, "", "" },
          { "DAMP", 0.0f, 1.0f, 0.3f, 0.0f, continuous, "", "" },
          { "MIX", 0.0f, 1.0f, 0.5f, 0.0f, continuous, "", "" },
      } },
    { 16, "VOWEL", filters, 1,
      { { "IN", audio }, { "VOWEL", control } },
      { { "OUT", audio } },
      {
          { "VOWEL", 0.0f, 1.0f, 0.0f, 0.0f, continuous, "", "" },
          { "RES", 0.0f, 1.0f, 0.6f, 0.0f, continuous, "", "" },
          { "MIX", 0.0f, 1.0f, 1.0f, 0.0f, continuous, "", "" },
      } },
    { 17, "VCA", shapers, 1,
      { { "IN", audio }, { "CTRL", control }, { "AM", control } },
      { { "OUT", audio } },
      {
          { "GAIN", 0.0f, 2.0f, 1.0f, 0.0f, continuous, "", "" },
          { "CURVE", 0.0f, 1.0f, 0.0f, 0.0f, choice, "", "LINEAR|EXP" },
      } },
    { 18, "MIX", shapers, 1,
      { { "1", audio }, { "2", audio }, { "3", audio }, { "4", audio } },
      { { "OUT", audio } },
      {
          { "1", 0.0f, 1.0f, 1.0f, 0.0f, continuous, "", "" },
          { "2", 0.0f, 1.0f, 1.0f, 0.0f, continuous, "", "" },
          { "3", 0.0f, 1.0f, 1.0f, 0.0f, continuous, "", "" },
          { "4", 0.0f, 1.0f, 1.0f, 0.0f, continuous, "", "" },
      } },
    { 19, "XFADE", shapers, 1,
      { { "A", audio }, { "B", audio }, { "CV", control } },
      { { "OUT", audio } },
      {
          { "POSITION", 0.0f, 1.0f, 0.5f, 0.0f, continuous, "", "" },
      } },
    { 20, "RING", shapers, 1,
      { { "A", audio }, { "B", audio } },
      { { "OUT", audio } },
      {
          { "MIX", 0.0f, 1.0f, 1.0f, 0.0f, continuous, "", "" },
      } },
    { 21, "FOLD", shapers, 1,
      { { "IN", audio }, { "FOLD", control } },
      { { "OUT", audio } },
      {
          { "FOLD", 1.0f, 10.0f, 2.0f, 3.0f, continuous, "x", "" },
          { "SYMMETRY", -1.0f, 1.0f, 0.0f, 0.0f, continuous, "", "" },
          { "MIX", 0.0f, 1.0f, 1.0f, 0.0f, continuous, "", "" },
      } },
    { 22, "DRIVE", shapers, 1,
      { { "IN", audio } },
      { { "OUT", audio } },
      {
          { "DRIVE", 0.0f, 1.0f, 0.4f, 0.0f, continuous, "", "" },
          { "TYPE", 0.0f, 3.0f, 0.0f, 0.0f, choice, "", "SOFT|HARD|TUBE|FUZZ" },
          { "TONE", 200.0f, 20000.0f, 9000.0f, 3000.0f, continuous, "Hz", "" },
          { "LEVEL", 0.0f, 1.5f, 1.0f, 0.0f, continuous, "", "" },
      } },
    { 23, "BITS", shapers, 1,
      { { "IN", audio } },
      { { "OUT", audio } },
      {
          { "BITS", 1.0f, 16.0f, 8.0f, 0.0f, continuous, "", "" },
          { "RATE", 1.0f, 64.0f, 1.0f, 8.0f, continuous, "x", "" },
          { "MIX", 0.0f, 1.0f, 1.0f, 0.0f, continuous, "", "" },
      } },
    { 24, "SCALE", logic, 1,
      { { "IN", control } },
      { { "OUT", control } },
      {
          { "SCALE", -2.0f, 2.0f, 1.0f, 0.0f, continuous, "", "" },
          { "OFFSET", -1.0f, 1.0f, 0.0f, 0.0f, continuous, "", "" },
      } },
    { 25, "MATH", logic, 1,
      { { "A", control }, { "B", control } },
      { { "OUT", control } },
      {
          { "MODE", 0.0f, 5.0f, 0.0f, 0.0f, choice, "", "A+B|A-B|AxB|MIN|MAX|DIFF" },
      } },
    { 26, "QUANTIZE", logic, 1,
      { { "IN", pitch } },
      { { "OUT", pitch } },
      {
          { "SCALE", 0.0f, 7.0f, 2.0f, 0.0f, choice, "", "CHROMATIC|MAJOR|MINOR|DORIAN|PHRYGIAN|PENTATONIC|FIFTHS|OCTAVES" },
      } },
    { 27, "COMPARE", logic, 1,
      { { "A", control }, { "B", control } },
      { { "GATE", gate }, { "NOT", gate } },
      {
          { "THRESHOLD", -1.0f, 1.0f, 0.0f, 0.0f, continuous, "", "" },
      } },
    { 28, "LOGIC", logic, 1,
      { { "A", gate }, { "B", gate } },
      { { "OUT", gate } },
      {
          { "MODE", 0.0f, 4.0f, 0.0f, 0.0f, choice, "", "AND|OR|XOR|NAND|NOT A" },
      } },
    { 29, "DIVIDE", logic, 1,
      { { "IN", gate }, { "RESET", gate } },
      { { "OUT", gate } },
      {
          { "DIVIDE", 1.0f, 16.0f, 2.0f, 0.0f, wholeNumber, "", "" },
      } },
    { 30, "FOLLOW", modulation, 1,
      { { "IN", audio } },
      { { "OUT", control } },
      {
          { "ATTACK", 0.1f, 500.0f, 5.0f, 30.0f, continuous, "ms", "" },
          { "RELEASE", 1.0f, 3000.0f, 120.0f, 200.0f, continuous, "ms", "" },
          { "GAIN", 0.0f, 4.0f, 1.0f, 0.0f, continuous, "", "" },
      } },
    { 31, "DELAY", filters, 1,
      { { "IN", audio }, { "TIME", control } },
      { { "OUT", audio } },
      {
          { "TIME", 0.1f, 80.0f, 8.0f, 10.0f, continuous, "ms", "" },
          { "FEEDBACK", -0.95f, 0.95f, 0.3f, 0.0f, continuous, "", "" },
          { "TONE", 200.0f, 20000.0f, 8000.0f, 3000.0f, continuous, "Hz", "" },
          { "MIX", 0.0f, 1.0f, 0.5f, 0.0f, continuous, "", "" },
      } },
    { 32, "OUT", inOut, 1,
      { { "L", audio }, { "R", audio }, { "PAN", control } },
      {  },
      {
          { "LEVEL", 0.0f, 1.5f, 1.0f, 0.0f, continuous, "", "" },
          { "PAN", -1.0f, 1.0f, 0.0f, 0.0f, continuous, "", "" },
      } },
    };
    // clang-format on
    return types;
}

// Turns a C string into one that is compared by content, not by address. A null pointer becomes a
// visible marker, because building a std::string from null is undefined, and the marker also keeps
// null distinct from an empty string.
std::string str (const char* s) { return s == nullptr ? std::string ("<null>") : std::string (s); }

//==============================================================================
TEST (ModuleCatalogue, EveryTypeMatchesTheReference)
{
    // Held by reference, not copied, because the loop compares addresses of entries in this table.
    const auto& table = moduleCatalogueTable();
    // Fatal on a mismatch, since the loop goes on to index the table with the expected indices and
    // a shorter table would be read out of bounds.
    ASSERT_EQ (table.size(), 33u);
    ASSERT_EQ (expectedTypes().size(), 33u);

    for (const auto& t : expectedTypes())
    {
        SCOPED_TRACE (t.name);
        const auto& spec = moduleCatalogue (t.index);
        // Comparing addresses shows that the look-up hands out the table's own entry. Equal
        // contents in a copy would not pass.
        EXPECT_EQ (&spec, &table[(size_t) t.index]);

        EXPECT_EQ (str (spec.name), t.name);
        EXPECT_EQ (spec.family, t.family);
        EXPECT_EQ (spec.width, t.width);
        // The three counts are fatal: a wrong count shifts or drops slots, and every slot
        // comparison after it would only repeat the same error. A failure here ends the whole
        // test, so later types are not checked in that run.
        ASSERT_EQ (spec.inputCount, (int) t.inputs.size());
        ASSERT_EQ (spec.outputCount, (int) t.outputs.size());
        ASSERT_EQ (spec.paramCount, (int) t.params.size());

        // Walks all four slots, not just the used ones, so leftovers in spare slots are caught. A
        // spare slot must have an empty name, not a null one, and the kind audio. NOISE has no
        // inputs, so all four of its input slots are held to that.
        const auto checkPorts = [] (const std::array<PortSpec, 4>& slots, const std::vector<PortCase>& expected) {
            for (size_t i = 0; i < 4; ++i)
            {
                SCOPED_TRACE ("port slot " + std::to_string (i));
                const auto name = i < expected.size() ? std::string (expected[i].name) : std::string();
                const auto kind = i < expected.size() ? expected[i].kind : (int) audio;
                EXPECT_EQ (str (slots[i].name), name);
                EXPECT_EQ (slots[i].kind, kind);
            }
        };

        checkPorts (spec.inputs, t.inputs);
        checkPorts (spec.outputs, t.outputs);

        // Covers the spare slots as well, because knob indices past a type's count can still reach
        // them. STEPS uses eleven of the twelve, so even the fullest type has one spare slot to
        // check.
        for (size_t k = 0; k < 12; ++k)
        {
            SCOPED_TRACE ("param slot " + std::to_string (k));
            const auto& p = spec.params[k];
            // What an unused slot must hold: a nameless, linear, continuous knob from 0 to 1 with
            // default 0. Conversions on an out-of-count knob rely on this, as they then pass the
            // value straight through.
            const ParamCase spare { "", 0.0f, 1.0f, 0.0f, 0.0f, continuous, "", "" };
            // Both branches are const objects of the same type, so the reference binds to one of
            // them without a copy. It stays valid through this iteration, which is as long as the
            // spare lives.
            const auto& e = k < t.params.size() ? t.params[k] : spare;

            EXPECT_EQ (str (p.name), e.name);
            EXPECT_EQ (p.minimum, e.minimum);
            EXPECT_EQ (p.maximum, e.maximum);
            EXPECT_EQ (p.defaultValue, e.defaultValue);
            EXPECT_EQ (p.centre, e.centre);
            EXPECT_EQ (p.kind, e.kind);
            EXPECT_EQ (str (p.unit), e.unit);
            EXPECT_EQ (str (p.choices), e.choices);
            // Help text is pinned only for spare slots, where it must be empty. For real knobs the
            // wording is free, and its form is checked in the next test.
            if (k >= t.params.size())
            {
                EXPECT_EQ (str (p.help), "");
            }
        }
    }
}

// The help lines are what the floor's hint bar shows: no saved sound depends on their words, so
// they are held to their form rather than to their text. Each type has one of its own, each a
// single line that the bar shows whole; a knob's may be empty (its name says enough).
TEST (ModuleCatalogue, HelpLinesAreSingleLinesOfTheirOwn)
{
    // Expects a non-empty string, because front and back are undefined on an empty one; both
    // callers rule that out first. It rejects line breaks and tabs, a space at either end, a
    // closing full stop and double spaces.
    const auto wellFormed = [] (const std::string& text) {
        return text.find_first_of ("\n\r\t") == std::string::npos && text.front() != ' ' && text.back() != ' '
               && text.back() != '.' && text.find ("  ") == std::string::npos;
    };
    std::vector<std::string> typeLines;

    for (int type = 0; type < ModuleType::count; ++type)
    {
        const auto& spec = moduleCatalogue (type);
        SCOPED_TRACE (str (spec.name));
        // Must come before the string is built from the pointer, as a null there would be
        // undefined behaviour. The emptiness check that follows protects the form check in the
        // same way.
        ASSERT_NE (spec.help, nullptr);
        const std::string help (spec.help);
        ASSERT_FALSE (help.empty());
        EXPECT_TRUE (wellFormed (help)) << help;
        // Compares with the types already seen, so each pair is looked at once. The line is added
        // to the list only afterwards; adding it first would make every line match itself.
        EXPECT_EQ (std::count (typeLines.begin(), typeLines.end(), help), 0) << "a help line copied from another type";
        typeLines.push_back (help);

        for (int k = 0; k < spec.paramCount; ++k)
        {
            const auto* paramHelp = spec.params[(size_t) k].help;
            ASSERT_NE (paramHelp, nullptr) << spec.params[(size_t) k].name;

            // An empty help line is allowed for a knob, so it is skipped here, which also meets
            // the form check's need for at least one character.
            if (*paramHelp != '\0')
            {
                EXPECT_TRUE (wellFormed (paramHelp)) << paramHelp;
            }
        }
    }
}

// Checks the catalogue against its own rules instead of the expected rows: ranges that are not
// empty, defaults inside them, and choice lists that agree with the maximum. The fixed totals then
// catch a knob or port added or removed without notice.
TEST (ModuleCatalogue, TotalsAndShapeOfTheTable)
{
    int params = 0, inputs = 0, outputs = 0, mostParams = 0;

    for (int type = 0; type < ModuleType::count; ++type)
    {
        const auto& spec = moduleCatalogue (type);
        params += spec.paramCount;
        inputs += spec.inputCount;
        outputs += spec.outputCount;
        mostParams = std::max (mostParams, spec.paramCount);

        for (int k = 0; k < spec.paramCount; ++k)
        {
            SCOPED_TRACE (std::string (spec.name) + " " + spec.params[(size_t) k].name);
            const auto& p = spec.params[(size_t) k];
            EXPECT_LT (p.minimum, p.maximum);
            EXPECT_GE (p.defaultValue, p.minimum);
            EXPECT_LE (p.defaultValue, p.maximum);

            const auto choices = moduleParamChoices (type, k);

            if (p.kind == ModuleParamKind::choice)
            {
                // The knob value is the index of the choice, so the last index must equal the
                // maximum: VCA CURVE has two names and a maximum of 1. A choice knob with no names
                // would need a maximum of -1 and so fails.
                EXPECT_EQ (p.maximum, (float) (choices.size() - 1));
            }
            else
            {
                EXPECT_TRUE (choices.isEmpty());
            }
        }
    }

    EXPECT_EQ (params, 98);
    EXPECT_EQ (inputs, 54);
    EXPECT_EQ (outputs, 42);
    // Eleven of the twelve slots are taken, so a type may grow to one knob more than this before
    // the fixed arrays are full.
    EXPECT_EQ (mostParams, 11);
    EXPECT_EQ (moduleCatalogue (ModuleType::steps).paramCount, 11);

    for (auto type : { ModuleType::sampleHold, ModuleType::keyboard, ModuleType::controls })
        EXPECT_EQ (moduleCatalogue (type).paramCount, 0);

    for (int type = 0; type < ModuleType::count; ++type)
        EXPECT_EQ (moduleCatalogue (type).width,
                   (type == ModuleType::osc || type == ModuleType::steps || type == ModuleType::filter) ? 2 : 1);
}

// Out-of-range requests give the nearest valid entry instead of failing. Type -3 lands on type 0,
// and type 40 lands on 32, the last one.
TEST (ModuleCatalogue, TypesAndKnobIndicesAreClamped)
{
    EXPECT_EQ (str (moduleCatalogue (-3).name), "OSC");
    EXPECT_EQ (str (moduleCatalogue (40).name), "OUT");
    // The extreme integers are tried because arithmetic on the index before clamping could
    // overflow, which small out-of-range values would not show.
    EXPECT_EQ (str (moduleCatalogue (std::numeric_limits<int>::min()).name), "OSC");
    EXPECT_EQ (str (moduleCatalogue (std::numeric_limits<int>::max()).name), "OUT");

    EXPECT_EQ (&moduleParamSpec (ModuleType::lfo, -5), &moduleCatalogue (ModuleType::lfo).params[0]);
    // The knob index is clamped to the twelve slots, not to the type's own count. LFO has six
    // knobs, yet index 99 gives slot 11, a spare, and not its last real knob.
    EXPECT_EQ (&moduleParamSpec (ModuleType::lfo, 99), &moduleCatalogue (ModuleType::lfo).params[11]);

    // A knob past the type's count reads a spare slot: 0..1, continuous, no skew.
    EXPECT_EQ (moduleParamFromNormalised (ModuleType::noise, 5, 0.25f), 0.25f);
    EXPECT_EQ (moduleParamToNormalised (ModuleType::noise, 5, 0.25f), 0.25f);
    EXPECT_TRUE (moduleParamChoices (ModuleType::noise, 5).isEmpty());
}

TEST (ModuleCatalogue, FamilyNames)
{
    const char* expected[] = { "SOURCES", "MODULATION", "FILTERS", "SHAPERS", "LOGIC", "IN / OUT" };

    for (int f = 0; f < 6; ++f)
        EXPECT_EQ (moduleFamilyName (f), expected[f]);

    // Family numbers are not clamped, unlike type numbers: anything outside 0 to 5 gives an empty
    // name.
    EXPECT_TRUE (moduleFamilyName (-1).isEmpty());
    EXPECT_TRUE (moduleFamilyName (6).isEmpty());
}

TEST (ModuleCatalogue, ChoiceNames)
{
    EXPECT_EQ (moduleParamChoices (ModuleType::lfo, 2),
               juce::StringArray ({ "FREE", "4 BAR", "2 BAR", "1 BAR", "1/2", "1/4", "1/8", "1/16", "1/32", "1/4T", "1/8T", "1/16T" }));
    EXPECT_EQ (moduleParamChoices (ModuleType::vca, 1), juce::StringArray ({ "LINEAR", "EXP" }));
    EXPECT_TRUE (moduleParamChoices (ModuleType::lfo, 1).isEmpty());

    // The default of a choice knob is an index stored as a float, and defaults are whole numbers,
    // so the cast loses nothing. FILTER's default of 1 picks the second name. Inserting a name
    // earlier in a list would shift what the default means.
    EXPECT_EQ (moduleParamChoices (ModuleType::filter, 0)[(int) moduleCatalogue (ModuleType::filter).params[0].defaultValue], "LP 24");
    EXPECT_EQ (moduleParamChoices (ModuleType::clock, 0)[(int) moduleCatalogue (ModuleType::clock).params[0].defaultValue], "1/16");
    EXPECT_EQ (moduleParamChoices (ModuleType::quantize, 0)[(int) moduleCatalogue (ModuleType::quantize).params[0].defaultValue], "MINOR");
}

TEST (ModuleCatalogue, MakeChoiceParamSpecCountsTheChoices)
{
    ParamSpec p;
    // Unit and help are filled in beforehand so that the checks below prove the call resets them
    // and does not just leave blank fields blank.
    p.unit = "Hz";
    p.help = "old";
    makeChoiceParamSpec (p, "T", "A|B|C", 2.0f);
    EXPECT_EQ (p.minimum, 0.0f);
    EXPECT_EQ (p.maximum, 2.0f);
    EXPECT_EQ (p.defaultValue, 2.0f);
    EXPECT_EQ (p.kind, ModuleParamKind::choice);
    EXPECT_EQ (str (p.unit), "");
    EXPECT_EQ (str (p.help), "");

    // With no names at all the maximum must stop at 0 and not become -1. The spec is reused, so
    // the 2 left by the previous call must also be overwritten.
    makeChoiceParamSpec (p, "T", "", 0.0f);
    EXPECT_EQ (p.maximum, 0.0f);
}

//==============================================================================
struct ConversionCase
{
    int type, param;
    // The meaning depends on the test: a knob value when converting to a position, and a position
    // when converting back.
    float in;
    float expected;
    // A tolerance of 0 asks for the exact float. It is used at range ends and for linear or
    // rounded results, while skewed values get some room for rounding error.
    float tolerance;
};

TEST (ModuleCatalogue, ToNormalised)
{
    // The linear rows can be worked by hand. OSC PITCH at 18 is (18 + 36) / 72 = 0.75, FILTER TYPE
    // at 3 is 3 / 5 = 0.6, and STEPS LENGTH at 8 is (8 - 1) / 7 = 1.
    const ConversionCase cases[] = {
        { ModuleType::env, 0, 300.0f, 0.5f, 1.0e-6f }, // the centre sits mid-travel
        { ModuleType::env, 0, 0.5f, 0.0f, 0.0f },
        { ModuleType::env, 0, 20000.0f, 1.0f, 0.0f },
        { ModuleType::env, 0, 30000.0f, 1.0f, 0.0f }, // clamped to the range
        { ModuleType::env, 0, -5.0f, 0.0f, 0.0f },
        { ModuleType::osc, 2, 18.0f, 0.75f, 0.0f }, // centre at the exact middle: linear
        { ModuleType::filter, 1, 900.0f, 0.5f, 1.0e-6f },
        { ModuleType::lfo, 1, 2.0f, 0.5f, 1.0e-6f },
        { ModuleType::filter, 0, 3.0f, 0.6f, 1.0e-6f }, // choices are linear
        { ModuleType::steps, 8, 8.0f, 1.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (moduleCatalogue (c.type).name) + " " + std::to_string (c.param) + " " + std::to_string (c.in));
        EXPECT_NEAR (moduleParamToNormalised (c.type, c.param, c.in), c.expected, c.tolerance);
    }

    // Not-a-number must come out as the start of the travel, and the opposite conversion must give
    // the knob's minimum, so a bad value does not spread through either one.
    EXPECT_EQ (moduleParamToNormalised (ModuleType::env, 0, std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST (ModuleCatalogue, FromNormalised)
{
    // Knobs that are not continuous are rounded after scaling: FILTER TYPE at 0.35 is 0.35 x 5 =
    // 1.75, giving 2, and STEPS LENGTH at 0.5 is 1 + 0.5 x 7 = 4.5, giving 5. BITS at 0.5 is 1 +
    // 0.5 x 15 and stays at 8.5.
    const ConversionCase cases[] = {
        { ModuleType::env, 0, 0.5f, 300.0f, 0.01f },
        { ModuleType::env, 0, 0.0f, 0.5f, 0.0f },
        { ModuleType::env, 0, 1.0f, 20000.0f, 0.01f },
        { ModuleType::env, 0, 7.0f, 20000.0f, 0.01f }, // position clamped
        { ModuleType::env, 0, -1.0f, 0.5f, 0.0f },
        { ModuleType::filter, 0, 0.35f, 2.0f, 0.0f }, // 1.75 rounds to LADDER
        { ModuleType::sine, 2, 0.49f, 0.0f, 0.0f },   // switch
        { ModuleType::sine, 2, 0.5f, 1.0f, 0.0f },
        { ModuleType::steps, 8, 0.5f, 5.0f, 0.0f }, // 4.5 rounds away from zero
        { ModuleType::osc, 2, 0.75f, 18.0f, 0.0f },
        { ModuleType::bits, 0, 0.5f, 8.5f, 1.0e-5f }, // BITS is continuous: not rounded
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (moduleCatalogue (c.type).name) + " " + std::to_string (c.param) + " " + std::to_string (c.in));
        EXPECT_NEAR (moduleParamFromNormalised (c.type, c.param, c.in), c.expected, c.tolerance);
    }

    EXPECT_EQ (moduleParamFromNormalised (ModuleType::env, 0, std::numeric_limits<float>::quiet_NaN()), 0.5f);
}

TEST (ModuleCatalogue, SkewFollowsTheCentreAndConversionsInvertEachOther)
{
    for (int type = 0; type < ModuleType::count; ++type)
    {
        const auto& spec = moduleCatalogue (type);

        for (int k = 0; k < spec.paramCount; ++k)
        {
            const auto& p = spec.params[(size_t) k];
            SCOPED_TRACE (std::string (spec.name) + " " + p.name);

            if (p.centre != 0.0f)
            {
                // A centre set exactly in the middle of its range would need no skew and fail
                // here, so such a knob must use 0 for its centre instead.
                EXPECT_NE (moduleParamSkew (type, k), 1.0f);
                EXPECT_NEAR (moduleParamToNormalised (type, k, p.centre), 0.5f, 1.0e-5f);
            }
            else
            {
                EXPECT_EQ (moduleParamSkew (type, k), 1.0f);
            }

            // Rounding cannot be undone, so only continuous knobs make the round trip. STEPS
            // LENGTH at position 0.5 becomes 5, which converts back to 4 / 7, about 0.57.
            if (p.kind != ModuleParamKind::continuous)
                continue;

            // An eighth is exact in binary, so the sum picks up no error and the loop does reach
            // 1.0, testing both ends and seven positions between them.
            for (float pos = 0.0f; pos <= 1.0f; pos += 0.125f)
                EXPECT_NEAR (moduleParamToNormalised (type, k, moduleParamFromNormalised (type, k, pos)), pos, 1.0e-4f);
        }
    }

    // SLEW starts at 0 ms and is still skewed.
    EXPECT_NE (moduleParamSkew (ModuleType::slew, 0), 1.0f);
}

//==============================================================================
TEST (ModuleCatalogue, OscModeNames)
{
    // Each list has eight names, one for every value of the OSC WAVE knob, which runs from 0 to 7.
    const juce::StringArray analog { "SAW", "PULSE", "TRIANGLE", "SINE", "MORPH", "SAW x2", "SQUARE x2", "SUPER" };
    const juce::StringArray table { "HARMONIC", "HOLLOW", "THROAT", "NARROW", "UNDERTONE", "ASH", "RESO", "STEPS" };
    // There are only four playing modes for samples, so the names repeat: WAVE 4 to 7 read the
    // same as 0 to 3, and every knob position still has a name.
    const juce::StringArray sample { "LOOP", "ONE SHOT", "REVERSE", "PENDULUM", "LOOP", "ONE SHOT", "REVERSE", "PENDULUM" };
    const juce::StringArray fm { "1 : 0.5", "1 : 1", "1 : 1.5", "1 : 2", "1 : 3", "1 : 4", "1 : 7", "1 : 9" };

    // Modes outside 0 to 3 are clamped, so -1 reads as the first mode and 9 as the last. The two
    // knob-name functions below follow the same rule.
    EXPECT_EQ (oscWaveNames (-1), analog);
    EXPECT_EQ (oscWaveNames (0), analog);
    EXPECT_EQ (oscWaveNames (1), table);
    EXPECT_EQ (oscWaveNames (2), sample);
    EXPECT_EQ (oscWaveNames (3), fm);
    EXPECT_EQ (oscWaveNames (9), fm);

    const char* shape[] = { "SHAPE", "SCAN", "START", "FEEDBACK" };
    const char* mod[] = { "SYNC", "WARP", "LENGTH", "DEPTH" };

    for (int mode = 0; mode < 4; ++mode)
    {
        EXPECT_EQ (oscShapeKnobName (mode), shape[mode]);
        EXPECT_EQ (oscModKnobName (mode), mod[mode]);
    }

    EXPECT_EQ (oscShapeKnobName (-4), "SHAPE");
    EXPECT_EQ (oscModKnobName (12), "DEPTH");
}

//==============================================================================
TEST (ModuleCatalogue, NewModuleTakesTheDefaultsAndTheNextId)
{
    Patch patch;
    patch.nextId = 7;

    const auto filter = newModule (patch, ModuleType::filter, 3.0f, 1.0f, ModuleRole::filter);
    EXPECT_EQ (filter.id, 7);
    EXPECT_EQ (patch.nextId, 8);
    EXPECT_EQ (filter.type, ModuleType::filter);
    EXPECT_EQ (filter.x, 3.0f);
    EXPECT_EQ (filter.y, 1.0f);
    EXPECT_EQ (filter.role, ModuleRole::filter);
    // Seven FILTER defaults followed by zeros for the five unused slots. The extra parentheses are
    // needed because the preprocessor would otherwise split the macro's arguments at the commas.
    EXPECT_EQ (filter.values, (std::array<float, 12> { 1.0f, 2400.0f, 0.2f, 0.0f, 0.3f, 0.5f, 0.2f, 0, 0, 0, 0, 0 }));
    EXPECT_TRUE (patch.modules.empty()); // the caller adds it

    const auto keyboard = newModule (patch, ModuleType::keyboard, 0.0f, 0.0f, ModuleRole::none);
    EXPECT_EQ (keyboard.id, 8);
    EXPECT_EQ (keyboard.values, (std::array<float, 12> {}));

    const auto sine = newModule (patch, ModuleType::sine, 0.0f, 0.0f, ModuleRole::none);
    EXPECT_EQ (sine.values[2], 1.0f); // KEY on

    // The type is kept as given; its values come from the clamped type.
    const auto odd = newModule (patch, 40, 0.0f, 0.0f, ModuleRole::none);
    // An unknown type number survives in the module, while its knob values come from OUT, where 40
    // is clamped to. Code that reads the type later must therefore not assume it is in range.
    EXPECT_EQ (odd.type, 40);
    EXPECT_EQ (odd.values[0], 1.0f); // OUT LEVEL
}

// Ids count up from nextId until the largest allowed one has been given out; after that, gaps are
// reused. The modules are added to the patch each time because the search for a free id looks at
// the ids already in it.
TEST (ModuleCatalogue, NewModuleNeverOverflowsTheIds)
{
    Patch patch;
    patch.nextId = maxModuleId;
    patch.modules.push_back (newModule (patch, ModuleType::vca, 0, 0, -1));
    EXPECT_EQ (patch.modules.back().id, maxModuleId);
    // The largest id is itself usable. One past it marks the counter as used up, and the counter
    // then stays there.
    EXPECT_EQ (patch.nextId, maxModuleId + 1);

    // Ids have run out: the lowest free id is used and nextId stays where it is.
    patch.modules.push_back (newModule (patch, ModuleType::vca, 0, 0, -1));
    EXPECT_EQ (patch.modules.back().id, 1);
    patch.modules.push_back (newModule (patch, ModuleType::vca, 0, 0, -1));
    // Id 1 was taken by the module just added, so the search moves on to 2. Had that module not
    // been added, 1 would be given out twice.
    EXPECT_EQ (patch.modules.back().id, 2);
    EXPECT_EQ (patch.nextId, maxModuleId + 1);

    Patch wrapped;
    // Adding one to the largest int32_t would be signed overflow, which is undefined. The counter
    // must be left alone, and as this patch is empty the lowest free id is 1.
    wrapped.nextId = std::numeric_limits<int32_t>::max();
    EXPECT_EQ (newModule (wrapped, ModuleType::vca, 0, 0, -1).id, 1);
    EXPECT_EQ (wrapped.nextId, std::numeric_limits<int32_t>::max());
}

} // namespace
} // namespace vyra::tessarin
