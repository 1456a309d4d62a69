// The winds' voice allocation reads a compact table of the voices that the engine keeps beside
// the voice records. Driven through long random runs of notes, releases, kills, VOICES, UNISON
// and VOICE changes and renders, every note must land where a pass over the records themselves
// puts it: a table that missed one write would pick another voice sooner or later.

#include "WindsTestRig.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace windstest
{
namespace
{

/** What allocation reads of a voice, taken from its record. */
struct Seen
{
    bool active = false, gate = false, killed = false;
    int wind = 0, note = 0;
    uint64_t age = 0;

    bool operator== (const Seen&) const = default;
};

using Pool = std::array<Seen, WindsEngine::numVoices>;

Pool seen (const WindsEngine& e)
{
    Pool pool;

    for (size_t v = 0; v < pool.size(); ++v)
    {
        const auto& x = e.voices[v];
        pool[v] = { x.active, x.gate, x.killed, x.wind, x.note, x.age };
    }

    return pool;
}

/** The records' own answer: an idle voice while the wind is under its cap, else the oldest of
    the first group that has one: the wind's released voices, its voices, any released voice, any.
    `ways` counts the answers by kind: an idle voice, then the four groups. */
int scanChoice (const Pool& pool, int wind, int cap, std::array<int, 5>& ways)
{
    int own = 0;

    for (const auto& x : pool)
        own += x.active && x.wind == wind ? 1 : 0;

    if (own < cap)
    {
        for (int v = 0; v < (int) pool.size(); ++v)
        {
            if (! pool[(size_t) v].active)
            {
                ++ways[0];
                return v;
            }
        }
    }

    const auto oldestWhere = [&pool] (auto&& qualifies) {
        int found = -1;

        for (int v = 0; v < (int) pool.size(); ++v)
            if (const auto& x = pool[(size_t) v]; x.active && qualifies (x) && (found < 0 || x.age < pool[(size_t) found].age))
                found = v;

        return found;
    };

    const int steals[] = { oldestWhere ([wind] (const Seen& x) { return x.wind == wind && ! x.gate; }),
                           oldestWhere ([wind] (const Seen& x) { return x.wind == wind; }),
                           oldestWhere ([] (const Seen& x) { return ! x.gate; }),
                           oldestWhere ([] (const Seen&) { return true; }) };

    for (size_t group = 0; group < 4; ++group)
    {
        if (steals[group] >= 0)
        {
            ++ways[group + 1];
            return steals[group];
        }
    }

    return 0;
}

struct Model
{
    Pool pool;
    uint64_t counter = 0;
    std::array<int, 5> ways {};

    void start (int v, int wind, int note)
    {
        pool[(size_t) v] = { true, true, false, wind, note, ++counter };
    }

    void kill (int wind)
    {
        for (auto& x : pool)
        {
            if (x.active && x.wind == wind)
            {
                x.gate = false;
                x.killed = true;
            }
        }
    }

    /** A key on wind w as the records say it goes (`first`: no other key of the wind is held). */
    void noteOn (int w, int note, int mode, int stack, int cap, bool first)
    {
        if (mode == VoiceMode::poly)
        {
            for (auto& x : pool)
                if (x.active && x.wind == w && x.note == note && x.gate)
                    x.gate = false;

            for (int k = 0; k < stack; ++k)
                start (scanChoice (pool, w, cap, ways), w, note);

            return;
        }

        std::vector<int> current;

        for (int v = 0; v < (int) pool.size(); ++v)
            if (const auto& x = pool[(size_t) v]; current.size() < 4 && x.active && x.wind == w && ! x.killed)
                current.push_back (v);

        if ((int) current.size() == stack)
        {
            for (const int v : current)
            {
                if (mode == VoiceMode::legato && ! first && pool[(size_t) v].gate)
                    pool[(size_t) v].note = note;
                else
                    start (v, w, note);
            }

            return;
        }

        kill (w);

        for (int k = 0; k < stack; ++k)
        {
            const int v = scanChoice (pool, w, cap, ways);
            pool[(size_t) v].active = false;
            start (v, w, note);
        }
    }
};

std::string describe (const Pool& expected, const Pool& actual)
{
    std::ostringstream out;

    for (size_t v = 0; v < expected.size(); ++v)
    {
        const auto line = [] (const Seen& x) {
            std::ostringstream s;
            s << "active " << x.active << " gate " << x.gate << " killed " << x.killed << " wind " << x.wind << " note "
              << x.note << " age " << x.age;
            return s.str();
        };

        if (! (expected[v] == actual[v]))
            out << "voice " << v << ": expected " << line (expected[v]) << ", found " << line (actual[v]) << "\n";
    }

    return out.str();
}

TEST (WindsAllocation, EveryNoteLandsWhereTheRecordsPutIt)
{
    Rig rig;
    rig.publish (resetWindPatches());

    for (int w = 0; w < numWinds; ++w)
    {
        rig.set (w, wind::on, 1);
        rig.set (w, wind::voices, 16);
        rig.set (w, wind::unison, 2);
    }

    auto& e = *rig.engine;
    rig.render (64);

    std::mt19937 random (20261217);
    const auto pick = [&random] (int count) { return (int) (random() % (uint32_t) count); };
    const auto intRow = [&rig] (int w, int r) { return (int) rig.rows[(size_t) (WindRows::perWind * w + r)]; };
    enum Op : int
    {
        noteOn,
        release,
        rowChange,
        allOff,
        prepare,
        render,
        kill
    };

    // The phases, in turn: how often each step comes (per mille, by Op) and the span of keys.
    struct Phase
    {
        const char* label;
        std::array<int, 6> weights;
        int keys;
    };

    // clang-format off
    const Phase phases[] {
        { "keys played and let go",                   { 500, 250,  40, 20, 10, 180 }, 12 },
        { "keys mostly held, the pool full",          { 600, 100,   0,  0,  0, 300 }, 48 },
        { "VOICE, UNISON and VOICES moved meanwhile", { 450, 200, 200, 30,  0, 120 }, 12 },
    };
    // clang-format on

    Model model;

    for (int op = 0; op < 12000; ++op)
    {
        model.pool = seen (e);
        model.counter = e.voiceCounter;
        const auto& phase = phases[(size_t) (op / 1000 % 3)];

        if (op % 1000 == 0)
        {
            // Each phase starts from POLY stacks of two, sixteen to a wind.
            for (int w = 0; w < numWinds; ++w)
            {
                rig.set (w, wind::voiceMode, VoiceMode::poly);
                rig.set (w, wind::voices, 16);
                rig.set (w, wind::unison, 2);

                if (2 + 8 * VoiceMode::poly != e.winds[(size_t) w].voiceKey)
                    model.kill (w);
            }

            e.prepareWinds();
            ASSERT_TRUE (model.pool == seen (e)) << "op " << op << ": " << phase.label << "\n"
                                                 << describe (model.pool, seen (e));
        }

        int w = pick (numWinds);
        const int note = 36 + pick (phase.keys);
        auto kind = noteOn;

        for (int roll = pick (1000); roll >= phase.weights[(size_t) kind]; kind = Op (kind + 1))
            roll -= phase.weights[(size_t) kind];

        // The quiet wind kills its voices and lets them fade until the others fill the pool, so
        // it asks for a voice with none of its own, from the other winds' released or held ones.
        const int quiet = op / 500 % numWinds;

        if (w == quiet)
        {
            int full = 0, sounding = 0, held = 0;

            for (const auto& x : model.pool)
            {
                full += x.active ? 1 : 0;
                sounding += x.active && x.wind == quiet ? 1 : 0;
                held += x.active && x.wind == quiet && ! x.killed ? 1 : 0;
            }

            if (held > 0)
                kind = kill;
            else if (sounding > 0)
                kind = render;
            else if (full == WindsEngine::numVoices)
                kind = noteOn;
            else
                w = (quiet + 1 + pick (numWinds - 1)) % numWinds;
        }

        std::ostringstream what;

        switch (kind)
        {
            case noteOn:
            {
                // A key on one wind, as MIDI would bring it (its held keys and cap as they stand).
                const int mode = intRow (w, wind::voiceMode);
                const int stack = std::clamp (intRow (w, wind::unison), 1, 4);
                const int cap = std::clamp (intRow (w, wind::voices) * intRow (w, wind::unison), 1, WindsEngine::numVoices);
                const auto& state = e.winds[(size_t) w];
                const bool first = state.heldCount == 0 || (state.heldCount == 1 && state.heldNotes[0] == note);
                what << "note on " << note << " wind " << w << " mode " << mode << " stack " << stack << " cap " << cap;
                model.noteOn (w, note, mode, stack, cap, first);
                e.noteOn (w, note, 0.8f);
                break;
            }

            case release:
            {
                what << "release " << note << " wind " << w;
                e.releaseNote (w, note);
                const auto& state = e.winds[(size_t) w];

                for (auto& x : model.pool)
                {
                    if (! x.active || x.wind != w)
                        continue;

                    if (intRow (w, wind::voiceMode) == VoiceMode::poly)
                        x.gate = x.note == note ? false : x.gate;
                    else if (state.heldCount == 0)
                        x.gate = false;
                    else if (x.gate)
                        x.note = state.heldNotes[(size_t) state.heldCount - 1];
                }
                break;
            }

            case rowChange:
            case kill:
            {
                // VOICES, UNISON or VOICE moved: a new unison or voice mode kills the wind's voices.
                int row = wind::unison, value = intRow (w, wind::unison) % 4 + 1; // a kill: another UNISON

                if (kind == rowChange)
                {
                    switch (pick (3))
                    {
                        case 0:
                            row = wind::voices;
                            value = 4 + pick (13);
                            break;
                        case 1:
                            value = 1 + pick (4);
                            break;
                        default:
                            row = wind::voiceMode;
                            value = pick (3);
                            break;
                    }
                }

                what << "row " << row << " of wind " << w << " to " << value;
                rig.set (w, row, (float) value);

                if (intRow (w, wind::unison) + 8 * intRow (w, wind::voiceMode) != e.winds[(size_t) w].voiceKey)
                    model.kill (w);

                e.prepareWinds();
                break;
            }

            case allOff:
                what << "all notes off";
                e.allNotesOff();

                for (auto& x : model.pool)
                    x.gate = false;
                break;

            case prepare:
                what << "prepare";
                e.prepare (48000.0);

                for (auto& x : model.pool)
                    x.active = x.gate = x.killed = false;
                break;

            case render:
            {
                // The renderer ends and fades voices on its own: the model takes what it left.
                const int samples = 16 * (1 + pick (24));
                what << "render " << samples;
                rig.render (samples);
                model.pool = seen (e);
                break;
            }
        }

        ASSERT_EQ (e.voiceCounter, model.counter) << "op " << op << ": " << what.str();
        ASSERT_TRUE (model.pool == seen (e)) << "op " << op << ": " << what.str() << "\n"
                                             << describe (model.pool, seen (e));
    }

    // The run reached what it is for: every way of finding a voice, many times.
    for (const int taken : model.ways)
        EXPECT_GE (taken, 50);
}

} // namespace
} // namespace windstest
