// A seeded run of what a player does around the RANDOM and RESET docks, held against a model
// of the undo history: rolls of any ticks, amount and page (with modules of the player's own on
// the floors and a chord held throughout), the ORIGINAL key (often right after an UNDO), UNDO,
// REDO, RESETs of THE TALVEN's groups and knob turns, some by a host that leaves a switch
// between 0 and 1. After every action the sound (values, rack, preset name and program) is the
// one the model says, the ORIGINAL is kept exactly when it should be, UNDO and REDO are offered
// exactly when the model has a step for them, a RESET claims a change exactly when it makes
// one, a rolled floor keeps its modules, cables and places with every knob in range, and the
// output stays finite and bounded. At the end the saved state comes back as the sound showing.

#include "params/ParamTable.h"
#include "params/ValueText.h"
#include "processor/VyraCorvessaProcessor.h"
#include "processor/rolls/RollSteps.h"
#include "rackmodel/ModuleCatalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

namespace rolls = vyra::rolls;
namespace pidx = vyra::pidx;
using Values = std::array<float, pidx::numParams>;
using namespace vyra::tessarin;

namespace
{
const juce::StringArray chips { "VETAS", "OSC", "WAVES", "FILTER", "FEEDBACK", "HEAT", "ENVELOPES", "VOICES",
                                "TAPS", "ECHO", "SPACE", "MIXER", "LFO", "WINDS", "RACK" };
const int chord[] = { 48, 55, 60, 64 };

struct Sound
{
    Values values;
    Rack rack;
    juce::String name;
    int program = 0;
};

/** The first parameter whose plain values differ beyond the float rounding of their 0..1
    round trip, or -1. */
int firstDifference (const Values& a, const Values& b)
{
    for (int i = 0; i < pidx::numParams; ++i)
        if (std::abs (a[(size_t) i] - b[(size_t) i]) > 1.0e-5f * std::max (1.0f, std::abs (b[(size_t) i])))
            return i;
    return -1;
}

::testing::AssertionResult sameSound (const Sound& a, const Sound& b)
{
    if (const int i = firstDifference (a.values, b.values); i >= 0)
        return ::testing::AssertionFailure() << vyra::paramTable()[(size_t) i].name << " " << a.values[(size_t) i] << " vs " << b.values[(size_t) i];
    if (! (a.rack == b.rack))
        return ::testing::AssertionFailure() << "the racks differ";
    if (a.name != b.name || a.program != b.program)
        return ::testing::AssertionFailure() << a.name << " " << a.program << " vs " << b.name << " " << b.program;
    return ::testing::AssertionSuccess();
}

/** The same modules (ids, types, places, roles, the front's knobs), cables, samples and morph
    links, and every knob of the player's modules within its range. */
::testing::AssertionResult floorsKept (const Rack& now, const Rack& before)
{
    if (now.morphLinks != before.morphLinks)
        return ::testing::AssertionFailure() << "morph links";
    for (int w = 0; w < numWinds; ++w)
    {
        const auto& p = now.patches[(size_t) w];
        const auto& q = before.patches[(size_t) w];
        if (p.cables != q.cables || p.sample != q.sample || p.nextId != q.nextId || p.modules.size() != q.modules.size())
            return ::testing::AssertionFailure() << "wind " << w << ": cables, sample or modules";
        for (size_t m = 0; m < p.modules.size(); ++m)
        {
            const auto& a = p.modules[m];
            const auto& b = q.modules[m];
            if (a.id != b.id || a.type != b.type || a.x != b.x || a.y != b.y || a.role != b.role || (a.role != ModuleRole::none && a.values != b.values))
                return ::testing::AssertionFailure() << "wind " << w << " module " << a.id;
            const auto& type = moduleCatalogue (a.type);
            for (int k = 0; k < type.paramCount; ++k)
            {
                const auto& spec = type.params[(size_t) k];
                const float v = a.values[(size_t) k];
                if (! (v >= spec.minimum && v <= spec.maximum) || (spec.kind != ModuleParamKind::continuous && v != std::round (v)))
                    return ::testing::AssertionFailure() << type.name << " " << spec.name << " = " << v;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

struct Player
{
    explicit Player (int run) : rng ((unsigned) run)
    {
        p.roll.generator.setSeed (run * 7919 + 1);
        p.prepareToPlay (48000.0, 256);
        for (int w = 0; w < numWinds; ++w)
            setPlain (pidx::windRow (w, pidx::wind::on), rng() % 2 != 0 ? 1.0f : 0.0f);
        p.held = { "MY SOUND", 7 };
        addFloors();
        settle();
        for (const int note : chord)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    }

    void setPlain (int i, float v) { p.parameters[(size_t) i]->setValueNotifyingHost (p.parameters[(size_t) i]->convertTo0to1 (v)); }

    void settle()
    {
        p.parameterState.copyState();
        p.undoManager.clearUndoHistory();
    }

    Sound now()
    {
        p.parameterState.copyState();
        return { p.presetSteps.currentValues(), p.rack, p.held.name, p.held.program };
    }

    /** Up to three modules of any type on each floor, fed from a module there and feeding the
        filter's input or cutoff, or the amplifier's input or level. */
    void addFloors()
    {
        auto rack = p.rack;
        for (auto& patch : rack.patches)
            for (int k = (int) (rng() % 4); k > 0; --k)
            {
                const int type = (int) (rng() % (unsigned) ModuleType::count);
                const auto& spec = moduleCatalogue (type);
                // A copy: the push_back below may move the modules elsewhere.
                const auto from = patch.modules[rng() % patch.modules.size()];
                const auto module = newModule (patch, type, (float) k, 3.0f, ModuleRole::none);
                patch.modules.push_back (module);
                if (spec.inputCount > 0 && moduleCatalogue (from.type).outputCount > 0)
                    patch.cables.push_back ({ from.id, 0, module.id, (int) (rng() % (unsigned) spec.inputCount), 1.0f, false, -1 });
                if (spec.outputCount > 0)
                    patch.cables.push_back ({ module.id, 0, patch.findModuleWithRole (rng() % 2 != 0 ? ModuleRole::filter : ModuleRole::vca)->id,
                                              (int) (rng() % 2), 1.0f, false, -1 });
            }
        p.setRack (rack);
    }

    /** The peak of a few blocks, or infinity when a sample was not a number. */
    float play()
    {
        float peak = 0.0f;
        for (int b = 0; b < 2; ++b)
        {
            buffer.clear();
            p.processBlock (buffer, midi);
            midi.clear();
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    peak = std::isfinite (buffer.getSample (ch, i)) ? std::max (peak, std::abs (buffer.getSample (ch, i)))
                                                                    : std::numeric_limits<float>::infinity();
        }
        return peak;
    }

    VyraCorvessaProcessor p;
    std::mt19937 rng;
    juce::AudioBuffer<float> buffer { 2, 256 };
    juce::MidiBuffer midi;
};
} // namespace

//==============================================================================
TEST (RollSeries, RollsSwapsResetsUndosAndRedosKeepEverySoundTheModelSays)
{
    for (int run = 0; run < 24; ++run)
    {
        Player player (run);
        auto& p = player.p;
        auto& rng = player.rng;

        // The model: the sounds along the undo history, the one showing, and the roll memory.
        std::vector<Sound> history { player.now() };
        size_t at = 0;
        std::optional<Sound> original;
        Sound lastRoll;
        bool showingOriginal = false;
        const auto step = [&] (const Sound& s) {
            if (sameSound (s, history[at]))
                return; // nothing changed: no step, REDO kept
            history.resize (at + 1);
            history.push_back (s);
            ++at;
        };

        juce::String actions;
        bool justUndone = false;
        for (int action = 0; action < 40 && ! ::testing::Test::HasFailure(); ++action)
        {
            // After an UNDO the player often asks for the ORIGINAL to compare.
            const auto pick = justUndone && rng() % 2 == 0 ? 8u : rng() % 20;
            justUndone = false;
            if (pick < 7)
            {
                juce::StringArray names;
                for (const auto& chip : chips)
                    if (rng() % 3 == 0)
                        names.add (chip);
                if (names.isEmpty())
                    names.add (chips[(int) (rng() % 15)]);
                const float amount = (float) (rng() % 101) / 100.0f;
                const int page = (int) (rng() % 5) - 1;

                const auto before = player.now();
                if (! original.has_value() || showingOriginal)
                    original = before;
                rolls::rollRandom (p, names, amount, page);
                lastRoll = player.now();
                showingOriginal = false;
                step (lastRoll);
                actions << "ROLL " << names.joinIntoString ("+") << " " << amount << " " << page << ", ";
                EXPECT_TRUE (floorsKept (p.rack, before.rack)) << actions;
            }
            else if (pick < 11)
            {
                if (original.has_value())
                {
                    if (! showingOriginal)
                        lastRoll = player.now();
                    step (showingOriginal ? lastRoll : *original);
                    showingOriginal = ! showingOriginal;
                }
                rolls::toggleOriginal (p);
                actions << (showingOriginal ? "ORIGINAL, " : "BACK TO RANDOM, ");
            }
            else if (pick < 13)
            {
                EXPECT_EQ (p.undoManager.undo(), at > 0) << actions;
                if (at > 0)
                    --at;
                justUndone = true;
                actions << "UNDO, ";
            }
            else if (pick < 15)
            {
                EXPECT_EQ (p.undoManager.redo(), at + 1 < history.size()) << actions;
                if (at + 1 < history.size())
                    ++at;
                actions << "REDO, ";
            }
            else if (pick < 17)
            {
                // RESET of some of THE TALVEN's groups: each goes back to its defaults (HOLD
                // stays), as one step, or no step and no claim when nothing moves.
                juce::StringArray groups;
                for (int g = 0; g < 13; ++g)
                    if (rng() % 4 == 0)
                        groups.add (chips[g]);
                auto reset = history[at];
                for (int i = 0; i < pidx::numParams; ++i)
                    if (i != pidx::hold && groups.contains (vyra::paramGroupName (i)))
                        reset.values[(size_t) i] = vyra::paramTable()[(size_t) i].defaultValue;
                const bool moves = ! sameSound (reset, history[at]);
                const auto note = rolls::resetTicked (p, groups, -1);
                step (reset);
                actions << "RESET " << groups.joinIntoString ("+") << ", ";
                if (! groups.isEmpty())
                {
                    EXPECT_EQ (note == "NOTHING TO RESET", ! moves) << note << ": " << actions;
                }
            }
            else
            {
                // A knob turned to anywhere in 0..1, as one step: a switch may stay between.
                const int i = (int) (rng() % (unsigned) pidx::numParams);
                p.parameterState.copyState();
                p.undoManager.beginNewTransaction ("TURN");
                p.parameters[(size_t) i]->setValueNotifyingHost ((float) (rng() % 1001) / 1000.0f);
                step (player.now());
                actions << "TURN " << vyra::paramTable()[(size_t) i].name << ", ";
            }

            if (rng() % 8 == 0)
                for (const int note : chord)
                {
                    player.midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
                    player.midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 90), 1);
                }

            EXPECT_TRUE (sameSound (player.now(), history[at])) << "run " << run << ": " << actions;
            EXPECT_EQ (p.roll.keptValues.has_value(), original.has_value()) << "run " << run << ": " << actions;
            EXPECT_EQ (p.roll.keptShowing, showingOriginal) << "run " << run << ": " << actions;
            EXPECT_LE (player.play(), 1.5f) << "run " << run << ": " << actions;
        }

        // The host saves the sound and gives it to another instance.
        juce::MemoryBlock state;
        p.getStateInformation (state);
        VyraCorvessaProcessor other;
        other.setStateInformation (state.getData(), (int) state.getSize());
        const auto showing = player.now();
        EXPECT_LT (firstDifference (other.presetSteps.currentValues(), showing.values), 0) << "run " << run;
        EXPECT_EQ (other.held.name, showing.name);
        for (int w = 0; w < numWinds; ++w)
        {
            const auto& a = other.rack.patches[(size_t) w].modules;
            const auto& b = showing.rack.patches[(size_t) w].modules;
            ASSERT_EQ (a.size(), b.size());
            for (size_t m = 0; m < a.size(); ++m)
                for (int k = 0; k < numModuleParams; ++k) // knobs are stored with six decimals
                    EXPECT_NEAR (a[m].values[(size_t) k], b[m].values[(size_t) k], 1.0e-6f * std::max (1.0f, std::abs (b[m].values[(size_t) k])))
                        << "run " << run << " wind " << w;
        }
    }
}
