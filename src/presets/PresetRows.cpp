// The readers of the factory rows. They run once per process while the bank is built; what
// they cannot read comes back as text so the tests can hold every row to the language.
#include "presets/PresetRows.h"

#include "params/ModDestinations.h"
#include "params/ParamTable.h"
#include "rackmodel/ModuleCatalogue.h"

#include <charconv>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vyra
{

namespace
{

using Text = std::string_view;

// Returns a narrower view of the same characters and copies nothing, so the row text must outlive
// the pieces cut from it.
Text trim (Text t)
{
    while (! t.empty() && (t.front() == ' ' || t.front() == '\n' || t.front() == '\t'))
        t.remove_prefix (1);
    while (! t.empty() && (t.back() == ' ' || t.back() == '\n' || t.back() == '\t'))
        t.remove_suffix (1);
    return t;
}

/** The trimmed, non-empty pieces of `t` between separators. */
std::vector<Text> split (Text t, char separator)
{
    std::vector<Text> pieces;

    while (true)
    {
        // After the last separator find gives npos, and substr (0, npos) then takes the whole rest
        // as the final piece.
        const auto at = t.find (separator);
        const auto piece = trim (t.substr (0, at));

        // Dropping empty pieces lets a row end in a separator or hold two in a row. It also means
        // "1,,2" yields two values, not three, so callers that need a fixed number check the
        // count.
        if (! piece.empty())
            pieces.push_back (piece);

        if (at == Text::npos)
            return pieces;

        t.remove_prefix (at + 1);
    }
}

std::vector<Text> words (Text t)
{
    // Only a space separates words. A line break between two words needs a space beside it, or
    // both stay one word.
    return split (t, ' ');
}

juce::String toString (Text t)
{
    // A view has no terminating zero, so its length is passed along.
    return juce::String::fromUTF8 (t.data(), (int) t.size());
}

bool readNumber (Text t, float& out)
{
    t = trim (t);

    // std::from_chars does not accept a leading plus sign, so it is removed first.
    if (! t.empty() && t.front() == '+')
        t.remove_prefix (1);

    if (t.empty())
        return false;

    // The text must be used up to its end, so "12x" is refused. In that case out has already
    // received 12, so a caller must not use it after a false result; readValue therefore reads
    // into a local first.
    const auto result = std::from_chars (t.data(), t.data() + t.size(), out);
    return result.ec == std::errc() && result.ptr == t.data() + t.size();
}

bool readWhole (Text t, int& out)
{
    float value = 0.0f;

    // Compares the number with its truncated self: "3.0" passes as 3, "2.5" is refused.
    if (! readNumber (t, value) || value != (float) (int) value)
        return false;

    out = (int) value;
    return true;
}

/** A row's value: a number, or a choice by its name. Checks the row's range. */
bool readValue (const ParamInfo& row, Text text, float& out)
{
    text = trim (text);
    float value = 0.0f;

    // Numbers are tried before names, so a choice whose name is itself a number is taken as an
    // index: "2" means the choice at index 2, even if another choice is called "2".
    if (! readNumber (text, value))
    {
        const int index = row.choices.indexOf (toString (text));

        if (index < 0)
            return false;

        value = (float) index;
    }

    // Written as a negated test so that a NaN, which std::from_chars can read, fails it too. An
    // index found by name goes through the same check.
    if (! (value >= row.minimum && value <= row.maximum))
        return false;

    // Reached only by a valid value, so after a failure the target keeps what it held before,
    // usually the default.
    out = value;
    return true;
}

const std::unordered_map<std::string, int>& mainIndexById()
{
    static const std::unordered_map<std::string, int> byId = [] {
        std::unordered_map<std::string, int> map;
        const auto& rows = paramTable();

        // emplace keeps the first entry, so if two rows shared an id the lower index would be
        // found.
        for (size_t i = 0; i < rows.size(); ++i)
            map.emplace (rows[i].id.toStdString(), (int) i);

        return map;
    }();

    return byId;
}

/** The lane number 1..4 that follows `prefix` in `key`, or 0. */
int laneAfter (Text key, Text prefix)
{
    // The key must be exactly one character longer than the prefix: "steps3" gives 3, while
    // "steps12", "steps0" and "steps5" give 0 and fall through to the caller's next test.
    if (key.size() != prefix.size() + 1 || key.substr (0, prefix.size()) != prefix)
        return 0;

    const int n = key.back() - '0';
    return n >= 1 && n <= 4 ? n : 0;
}

//==============================================================================
void writeEnvelope (FactoryPreset& preset, int firstRow, Text list, juce::StringArray& problems, Text item)
{
    const auto parts = split (list, ',');
    const auto& rows = paramTable();

    // A wrong count writes nothing, since it would be unclear which value belongs to which row.
    if (parts.size() != 4)
    {
        problems.add ("four values expected: " + toString (item));
        return;
    }

    // The four values go to consecutive rows from firstRow on. Each is checked alone, so a bad one
    // is reported and keeps its old value while the others are written.
    for (int k = 0; k < 4; ++k)
        if (! readValue (rows[(size_t) (firstRow + k)], parts[(size_t) k], preset.values[(size_t) (firstRow + k)]))
            problems.add ("bad value: " + toString (item));
}

// Shared by "steps" (scale 1, top 1) and "semis" (scale 24, top 24). The limit applies to the
// number as written and the division comes after it, so 12 semitones are stored as 12 / 24 = 0.5.
void writeSteps (FactoryPreset& preset, int lane, Text list, float scale, float top, juce::StringArray& problems, Text item)
{
    const auto values = words (list);

    if (values.empty() || values.size() > (size_t) pidx::stepsPerLane)
        problems.add ("1 to 32 steps expected: " + toString (item));

    // A list that is too long is reported but its first 32 steps are still written; with a short
    // list the remaining steps keep their values. Steps are numbered from 1 in the parameter
    // index, hence s + 1.
    for (size_t s = 0; s < values.size() && s < (size_t) pidx::stepsPerLane; ++s)
    {
        float v = 0.0f;

        if (! readNumber (values[s], v) || v < 0.0f || v > top)
            problems.add ("bad step: " + toString (item));
        else
            preset.values[(size_t) pidx::stepValue (lane, (int) s + 1)] = v / scale;
    }
}

void writeActs (FactoryPreset& preset, int lane, Text pattern, juce::StringArray& problems, Text item)
{
    if (pattern.empty() || pattern.size() > (size_t) pidx::stepsPerLane)
        problems.add ("1 to 32 acts expected: " + toString (item));

    // One character is one step, with no separators, so a space inside the pattern takes up a step
    // and is reported as unknown.
    for (size_t s = 0; s < pattern.size() && s < (size_t) pidx::stepsPerLane; ++s)
    {
        const char c = pattern[s];

        // Code 0 stands for both "." and any unknown character, so "." has to be let through by
        // name. An unknown act is reported and stored as 0, ON.
        if (c != '.' && stepActCode (c) == 0)
            problems.add ("unknown act: " + toString (item));

        preset.values[(size_t) pidx::stepAct (lane, (int) s + 1)] = (float) stepActCode (c);
    }
}

void writeLfo (FactoryPreset& preset, int n, Text list, juce::StringArray& problems, Text item)
{
    const auto parts = split (list, ',');
    const auto& rows = paramTable();
    float wave = 0.0f, rate = 0.0f, depth = 0.0f;

    // All four parts are checked before anything is written, so a bad item leaves the LFO
    // untouched. The target is looked up here because setPresetLfo would quietly use position 0
    // for an unknown name.
    if (parts.size() != 4
        || ! readValue (rows[(size_t) pidx::lfoRow (n, pidx::lfo::wave)], parts[0], wave)
        || ! readValue (rows[(size_t) pidx::lfoRow (n, pidx::lfo::rate)], parts[1], rate)
        || findLfoTarget (toString (parts[2])) < 0
        || ! readNumber (parts[3], depth) || depth < -1.0f || depth > 1.0f)
    {
        problems.add ("bad LFO: " + toString (item));
        return;
    }

    // setPresetLfo compares C strings and the view has no terminating zero, so the name is copied.
    const auto target = std::string (parts[2]);
    // Rows number the LFOs 1 to 4, as does lfoRow above, while setPresetLfo counts from 0.
    setPresetLfo (preset, n - 1, (int) wave, (int) rate, target.c_str(), depth);
}

//==============================================================================
// The winds' rows, by group.
int windOf (char letter)
{
    switch (letter)
    {
        case 'N': return 0;
        case 'S': return 1;
        case 'O': return 2;
        case 'P': return 3;
        default: return -1;
    }
}

struct WindGroup
{
    const char* name;
    std::vector<int> rows; // rows within the wind, in the order their values are written
};

const std::vector<WindGroup>& windGroups()
{
    using namespace pidx::wind;
    // The order inside each list is the order in which the preset rows write their values, so
    // moving an entry changes the meaning of existing rows. oscFine must stay last in "osc",
    // because only values at the end can be left out.
    static const std::vector<WindGroup> groups {
        { "head", { level, pan, octave } },
        { "keys", { keyLow, keyHigh } },
        { "voice", { voiceMode, voices, unison, uniDetune, glide } },
        { "osc", { oscMode, oscWave, oscPitch, oscShape, oscDetune, oscMod, oscFine } },
        { "level", { oscLevel, noiseColour, noiseLevel } },
        { "filter", { fltType, cutoff, res, fltDrive, fltEnv, fltKey } },
        { "fenv", { filterAttack, filterDecay, filterSustain, filterRelease } },
        { "amp", { ampAttack, ampDecay, ampSustain, ampRelease, ampVel } },
        { "lfo", { lfoWave, lfoRate, lfoSync, lfoDest, lfoAmount } },
        { "arp", { arpOn, arpMode, arpRate, arpOct, arpGate } },
    };
    return groups;
}

bool writeWindRows (RackBankPreset& record, const std::vector<int>& rows, Text list, size_t optional)
{
    const auto parts = split (list, ',');
    const auto& table = windParamTable();

    // Accepts between rows.size() - optional and rows.size() values: "osc" has 7 rows and 1
    // optional, so 6 or 7. The sum is used because subtracting unsigned sizes could wrap around.
    if (parts.size() > rows.size() || parts.size() + optional < rows.size())
        return false;

    bool ok = true;

    for (size_t k = 0; k < parts.size(); ++k)
        ok = readValue (table[(size_t) rows[k]], parts[k], record.values[(size_t) rows[k]]) && ok;

    return ok;
}

// The groups list rows as they stand in wind 0; adding rowsPerWind * w moves them to wind w.
std::vector<int> offsetRows (const std::vector<int>& rows, int offset)
{
    std::vector<int> shifted;

    for (const int r : rows)
        shifted.push_back (r + offset);

    return shifted;
}

//==============================================================================
// Patch edits.
int moduleTypeNamed (Text name)
{
    // The comparison is exact, so the case of the name counts.
    for (int type = 0; type < tessarin::ModuleType::count; ++type)
        if (name == tessarin::moduleCatalogue (type).name)
            return type;

    return -1;
}

int knobNamed (int type, Text name)
{
    // Knob names are looked up within one module type, so the same name can mean different
    // positions in different types.
    const auto& spec = tessarin::moduleCatalogue (type);

    for (int k = 0; k < spec.paramCount; ++k)
        if (name == spec.params[(size_t) k].name)
            return k;

    return -1;
}

/** "module.port" */
bool readPort (Text t, int& module, int& port)
{
    const auto dot = t.find ('.');
    // Cut at the first dot: "3.1" is module 3, port 1. Without a dot, or with a part that is not a
    // whole number, the read fails.
    return dot != Text::npos && readWhole (t.substr (0, dot), module) && readWhole (t.substr (dot + 1), port);
}

bool applyEdit (tessarin::Rack& rack, const std::vector<Text>& w)
{
    // Each edit starts with a verb and a one-letter wind, as in "cut N 1 2"; both are needed
    // before the patch can be chosen.
    if (w.size() < 2 || w[1].size() != 1 || windOf (w[1][0]) < 0)
        return false;

    auto& patch = rack.patches[(size_t) windOf (w[1][0])];
    const auto& verb = w[0];

    if (verb == "add" && w.size() == 6)
    {
        int id = 0, x = 0, y = 0;
        const int type = moduleTypeNamed (w[3]);

        // The id is written out in the edit so that later edits can refer to it, and it must equal
        // the patch's next id. Removing or reordering an "add" is therefore caught here instead of
        // quietly giving modules other numbers.
        if (! readWhole (w[2], id) || id != patch.nextId || type < 0 || ! readWhole (w[4], x) || ! readWhole (w[5], y))
            return false;

        patch.modules.push_back (tessarin::newModule (patch, type, (float) x, (float) y, tessarin::ModuleRole::none));
        return true;
    }

    if (verb == "set" && w.size() >= 4)
    {
        int id = 0;
        auto* module = readWhole (w[2], id) ? patch.findModule (id) : nullptr;

        if (module == nullptr)
            return false;

        // Takes one or more knob=value words and stores each as it is read. If a later one is bad,
        // the edit is reported as failed but the knobs before it stay changed.
        for (size_t k = 3; k < w.size(); ++k)
        {
            const auto eq = w[k].find ('=');
            const int knob = eq == Text::npos ? -1 : knobNamed (module->type, w[k].substr (0, eq));
            float value = 0.0f;

            if (knob < 0 || ! readNumber (w[k].substr (eq + 1), value))
                return false;

            // Each knob has its own range, and a value outside it is refused, not clamped.
            const auto& spec = tessarin::moduleParamSpec (module->type, knob);

            if (value < spec.minimum || value > spec.maximum)
                return false;

            module->values[(size_t) knob] = value;
        }

        return true;
    }

    if (verb == "cut" && w.size() == 4)
    {
        int from = 0, to = 0;

        if (! readWhole (w[2], from) || ! readWhole (w[3], to))
            return false;

        // Removes each cable from the first module to the second, whichever ports it uses, and
        // leaves those in the opposite direction. Finding none still counts as success.
        std::erase_if (patch.cables, [from, to] (const tessarin::Cable& c) { return c.fromModule == from && c.toModule == to; });
        return true;
    }

    if (verb == "cable" && (w.size() == 4 || w.size() == 5))
    {
        tessarin::Cable cable;
        // Used when the fifth word is left out.
        float amount = 1.0f;

        if (! readPort (w[2], cable.fromModule, cable.fromPort) || ! readPort (w[3], cable.toModule, cable.toPort)
            || (w.size() == 5 && ! readNumber (w[4], amount)))
            return false;

        const auto* from = patch.findModule (cable.fromModule);
        const auto* to = patch.findModule (cable.toModule);

        // Both modules must exist already, so their "add" has to come earlier. The first port is
        // counted among the source's outputs, the second among the target's inputs.
        if (from == nullptr || to == nullptr
            || cable.fromPort >= tessarin::moduleCatalogue (from->type).outputCount
            || cable.toPort >= tessarin::moduleCatalogue (to->type).inputCount)
            return false;

        cable.amount = amount;
        patch.cables.push_back (cable);
        return true;
    }

    if (verb == "morph" && w.size() == 6)
    {
        int id = 0, n = 0;
        float range = 0.0f;
        const auto* module = readWhole (w[2], id) ? patch.findModule (id) : nullptr;
        const int knob = module != nullptr ? knobNamed (module->type, w[3]) : -1;

        if (knob < 0 || ! readWhole (w[4], n) || n < 1 || n > tessarin::numMorphGroups
            || ! readNumber (w[5], range) || range < -1.0f || range > 1.0f)
            return false;

        // Links belong to the rack and not to one patch, so the wind is stored with them. Morph
        // groups are written from 1 and stored from 0: group 2 becomes 1.
        rack.morphLinks.push_back ({ windOf (w[1][0]), id, knob, n - 1, range });
        return true;
    }

    // An unknown verb ends here, and so does a known one with the wrong number of words.
    return false;
}

} // namespace

//==============================================================================
int stepActCode (char c) noexcept
{
    // The result is a position in the act choices and not the digit itself: '2' gives 3. Since
    // unknown characters also give 0, a caller that has to tell them from "." must check for
    // itself, as writeActs does.
    switch (c)
    {
        case 'r': return 1; // REST
        case 's': return 2; // SLIDE
        case '2': return 3; // x2
        case '3': return 4; // x3
        case '4': return 5; // x4
        case '?': return 6; // MAYBE
        case 't': return 7; // TIE
        default: return 0;  // ON, "." and every other character
    }
}

juce::StringArray writeCodePresetSettings (FactoryPreset& preset, const char* settings)
{
    juce::StringArray problems;
    const auto& rows = paramTable();
    const auto& byId = mainIndexById();

    // Items are applied from left to right, so a later one overwrites an earlier one for the same
    // parameter. A bad item is reported and the rest still run.
    for (const auto item : split (settings != nullptr ? settings : "", ';'))
    {
        const auto eq = item.find ('=');

        if (eq == Text::npos)
        {
            problems.add ("no value: " + toString (item));
            continue;
        }

        const auto key = trim (item.substr (0, eq));
        const auto value = trim (item.substr (eq + 1));

        // The short forms are tried before the parameter ids, so an id spelled like one of them
        // could not be reached from a row.
        if (key == "env1" || key == "env2" || key == "env3")
        {
            const int first[] = { pidx::env1Attack, pidx::env2Attack, pidx::env3Attack };
            // The last character picks the envelope: "env2" gives '2' - '1' = 1, the second entry
            // of first.
            writeEnvelope (preset, first[key.back() - '1'], value, problems, item);
        }
        else if (const int lane = laneAfter (key, "steps"); lane > 0)
            writeSteps (preset, lane, value, 1.0f, 1.0f, problems, item);
        else if (const int pitchLane = laneAfter (key, "semis"); pitchLane > 0)
            writeSteps (preset, pitchLane, value, 24.0f, 24.0f, problems, item);
        else if (const int actLane = laneAfter (key, "acts"); actLane > 0)
            writeActs (preset, actLane, value, problems, item);
        else if (const int lfo = laneAfter (key, "lfo"); lfo > 0)
            writeLfo (preset, lfo, value, problems, item);
        else if (const auto found = byId.find (std::string (key)); found != byId.end())
        {
            // A refused value leaves the parameter as it was.
            if (! readValue (rows[(size_t) found->second], value, preset.values[(size_t) found->second]))
                problems.add ("bad value: " + toString (item));
        }
        else
            problems.add ("unknown setting: " + toString (item));
    }

    return problems;
}

juce::StringArray writeRackBankValues (RackBankPreset& record, const char* values)
{
    juce::StringArray problems;
    const auto& table = windParamTable();

    for (const auto item : split (values != nullptr ? values : "", ';'))
    {
        const auto eq = item.find ('=');
        // Without "=" the whole item becomes the key and the list stays empty; the first branch
        // below then refuses it.
        const auto key = trim (item.substr (0, eq));
        const auto list = eq == Text::npos ? Text() : trim (item.substr (eq + 1));
        bool ok = true;

        if (eq == Text::npos)
            ok = false;
        else if (key == "echo")
        {
            // Needs exactly four values. Row 204 is set to 1 next even if one of them was refused.
            ok = writeWindRows (record, { 205, 206, 207, 208 }, list, 0);
            record.values[204] = 1.0f;
        }
        else if (key == "space" && list == "off")
            record.values[209] = 0.0f;
        else if (key == "space")
        {
            // "space=off" is handled by the branch before this one; here "off" would count as a
            // list of one value and be refused.
            ok = writeWindRows (record, { 210, 211, 212, 213 }, list, 0);
            record.values[209] = 1.0f;
        }
        else if (key == "hold")
            ok = readValue (table[202], list, record.values[202]);
        else if (key.size() > 2 && key[1] == '.' && windOf (key[0]) >= 0)
        {
            const int w = windOf (key[0]);
            const int offset = pidx::rowsPerWind * w;
            const auto group = key.substr (2);
            // Stays false unless a group of that name is found, so an unknown group is reported.
            ok = false;

            for (const auto& g : windGroups())
            {
                if (group == g.name)
                {
                    // OSC FINE is the one row a group may leave out.
                    ok = writeWindRows (record, offsetRows (g.rows, offset), list, group == "osc" ? 1 : 0);

                    // Writing the head of winds 1 to 3 also switches that wind on. For wind 0 the
                    // on row is left as the record has it.
                    if (group == "head" && w > 0)
                        record.values[(size_t) (offset + pidx::wind::on)] = 1.0f;
                }
            }
        }
        else
            ok = false;

        if (! ok)
            problems.add ("bad group: " + toString (item));
    }

    return problems;
}

juce::StringArray editRackBankPatches (tessarin::Rack& rack, const char* edits)
{
    juce::StringArray problems;

    // Edits work on the same rack in the order written, so modules must be added before they are
    // set or wired. A failed edit is reported and the next ones still run.
    for (const auto item : split (edits != nullptr ? edits : "", ';'))
        if (! applyEdit (rack, words (item)))
            problems.add ("bad edit: " + toString (item));

    return problems;
}

} // namespace vyra
