// Mixed sequences of the operations that make undo steps (knobs, presets, variations, HOLD,
// shores, resets, rack edits), undone to the start, redone to the end and saved and restored
// into a fresh processor: every step must give back exactly what it changed.
#include "processor/ProcessorFixture.h"

#include "params/ParamTable.h"
#include "presets/FactoryBank.h"
#include "processor/state/ShoreTree.h"
#include "processor/steps/HistoryStepName.h"
#include "processor/steps/ParamSetting.h"
#include "rackmodel/RackTree.h"

using namespace vyra;
namespace P = vyra::pidx;

namespace
{
using Values = std::array<float, P::numParams>;

/** Everything an undo step may change, as a player sees it. */
struct Sound
{
    Values values {};
    tessarin::Rack rack;
    VariationSlots variations;
    int currentVariation = 0;
    ShoreSlots shores;
    HeldPreset held;
};

Sound soundOf (VyraCorvessaProcessor& p)
{
    p.parameterState.copyState();
    return { p.presetSteps.currentValues(), p.rack, p.presetSteps.variations, p.presetSteps.currentVariation, p.shores, p.held };
}

/** The sound as a saved state keeps it: the racks' knobs and reaches are written with six
    decimals, the shores' values to six digits without the performance settings, and the shore
    slot that stands for the knobs is not written at all. */
Sound asSaved (Sound s)
{
    const auto saved = [] (const tessarin::Rack& r) { return tessarin::readRackTree (tessarin::writeRackTree (r)); };
    s.rack = saved (s.rack);
    for (auto& v : s.variations)
        if (v.has_value())
            v->rack = saved (v->rack);
    s.shores = readShoresTree (writeShoresTree (s.shores));
    return s;
}

/** The differences between two sounds, one line each (empty when alike). */
std::string differences (const Sound& a, const Sound& b)
{
    std::string out;
    const auto closeEnough = [] (int i, float x, float y) {
        const auto& row = paramTable()[(size_t) i];
        return std::abs (x - y) <= 1.0e-5f * (row.maximum - row.minimum);
    };

    for (int i = 0; i < P::numParams; ++i)
        if (! closeEnough (i, a.values[(size_t) i], b.values[(size_t) i]))
            out += "param " + paramTable()[(size_t) i].id.toStdString() + " " + std::to_string (a.values[(size_t) i]) + " vs "
                   + std::to_string (b.values[(size_t) i]) + "\n";
    if (! (a.rack == b.rack))
        out += "rack\n";
    if (a.currentVariation != b.currentVariation)
        out += "current variation " + std::to_string (a.currentVariation) + " vs " + std::to_string (b.currentVariation) + "\n";
    for (int k = 0; k < numVariations; ++k)
    {
        const auto& x = a.variations[(size_t) k];
        const auto& y = b.variations[(size_t) k];
        if (x.has_value() != y.has_value())
            out += "variation " + std::to_string (k) + " filled/empty\n";
        else if (x.has_value())
        {
            if (! (x->rack == y->rack))
                out += "variation " + std::to_string (k) + " rack\n";
            for (int i = P::firstWindRow; i < P::numParams; ++i)
                if (! closeEnough (i, x->values[(size_t) i], y->values[(size_t) i]))
                {
                    out += "variation " + std::to_string (k) + " value " + paramTable()[(size_t) i].id.toStdString() + "\n";
                    break;
                }
        }
    }
    for (int k = 0; k < numShores; ++k)
    {
        const auto& x = a.shores[(size_t) k];
        const auto& y = b.shores[(size_t) k];
        if (x.has_value() != y.has_value() || (x.has_value() && x->name != y->name))
            out += "shore " + std::to_string (k) + "\n";
        else if (x.has_value())
            for (int i = 0; i < P::numParams; ++i)
                if (! closeEnough (i, x->values[(size_t) i], y->values[(size_t) i]))
                {
                    out += "shore " + std::to_string (k) + " value " + paramTable()[(size_t) i].id.toStdString() + " "
                           + juce::String (x->values[(size_t) i], 9).toStdString() + " vs " + juce::String (y->values[(size_t) i], 9).toStdString() + "\n";
                    break;
                }
    }
    if (a.held.name != b.held.name || a.held.program != b.held.program)
        out += "held " + a.held.name.toStdString() + "/" + std::to_string (a.held.program) + " vs " + b.held.name.toStdString() + "/"
               + std::to_string (b.held.program) + "\n";
    return out;
}

enum Op
{
    knob,       // one parameter turned as a named step
    preset,     // a factory preset
    variation,  // a variation switch
    hold,       // HOLD on or off
    shore,      // a shore filled or emptied from the shore menu
    reset,      // the RESET dock
    rackStep,   // a discrete floor edit
    rackDrag,   // a knob dragged on the floor
    morphReach, // a MORPH reach dragged
    presetFile, // a user preset file
    program,    // the host's program call
    undo,       // the UNDO key
    redo,       // the REDO key
    reload,     // the host saves the state and restores it into a new instance
    numChoices
};

struct Step
{
    Op op;
    int a = 0, b = 0; // the operation's choices, drawn once so a sequence can be replayed
    float x = 0.0f;
};

const juce::StringArray resetGroups { "VETAS", "OSC", "FILTER", "VOICES", "MIXER", "LFO", "LAYERS", "RACK", "MORPH", "SHORES" };

void perform (VyraCorvessaProcessor& p, const Step& s, const juce::File& file)
{
    switch (s.op)
    {
        case knob:
        {
            auto& parameter = *p.parameters[(size_t) s.a];
            openHistoryStep (p.parameterState, p.undoManager, "KNOB");
            setWithinGesture (parameter, parameter.convertFrom0to1 (s.x));
            break;
        }
        case preset:
            p.loadFactoryPreset (s.a);
            break;
        case variation:
            p.selectVariation (s.a);
            break;
        case hold:
            p.toggleHold();
            break;
        case shore:
        {
            auto slots = p.shores;
            if (s.b % 3 == 0)
                slots[(size_t) s.a].reset();
            else
                slots[(size_t) s.a] = Shore { "S" + juce::String (s.b), p.presetSteps.currentValues() };
            p.changeShores (slots, "SHORE");
            break;
        }
        case reset:
        {
            juce::StringArray groups;
            for (int g = 0; g < resetGroups.size(); ++g)
                if ((s.a >> g) & 1)
                    groups.add (resetGroups[g]);
            p.applyReset (groups, s.b);
            break;
        }
        case rackStep:
        case rackDrag:
        {
            auto r = p.rack;
            auto& patch = r.patches[(size_t) s.a];
            if (patch.modules.empty())
                break;
            auto& module = patch.modules[(size_t) s.b % patch.modules.size()];
            module.values[(size_t) s.b % tessarin::numModuleParams] = s.x;
            if (s.op == rackStep)
            {
                p.applyRackAsStep (r, "FLOOR");
            }
            else
            {
                const auto before = p.rack;
                p.setRackIfChanged (r);
                p.commitRackEdit (before, "MOVE");
            }
            break;
        }
        case morphReach:
        {
            const auto& patch = p.rack.patches[(size_t) s.a];
            if (patch.modules.empty())
                break;
            const auto before = p.rack;
            p.setMorphLink (s.a, patch.modules[(size_t) s.b % patch.modules.size()].id, s.b % 12, s.b % 8, s.x * 2.0f - 1.0f);
            p.commitRackEdit (before, "MORPH");
            break;
        }
        case presetFile:
            p.loadPresetFile (file);
            break;
        case program:
            p.setCurrentProgram (s.a);
            break;
        case undo: // the history's own moves, which check() makes
        case redo:
        case reload:
        case numChoices:
            break;
    }
}

/** The label the step of `s` should carry, taken before it runs; a trailing '*' stands for any
    ending. */
juce::String expectedLabel (VyraCorvessaProcessor& p, const Step& s)
{
    switch (s.op)
    {
        case knob: return "KNOB";
        case preset:
        case program: return "PRESET  " + factoryBank()[(size_t) s.a].name;
        case variation: return "VARIATION " + juce::String (s.a + 1);
        case hold: return p.rawValues[P::hold]->load() < 0.5f ? "HOLD  ON" : "HOLD  OFF";
        case shore: return "SHORE";
        case reset: return "RESET  *";
        case rackStep: return "FLOOR";
        case rackDrag: return "MOVE";
        case morphReach: return "MORPH";
        case presetFile: return "PRESET  Mine";
        case undo:
        case redo:
        case reload:
        case numChoices: break;
    }
    return "*";
}

std::vector<Step> randomSequence (int seed, int length)
{
    juce::Random random (seed);
    std::vector<Step> steps;
    const int presets = (int) factoryBank().size();

    for (int n = 0; n < length; ++n)
    {
        Step s { (Op) random.nextInt (numChoices) };
        s.x = random.nextFloat();
        switch (s.op)
        {
            case knob: s.a = random.nextInt (P::numParams); break;
            case preset:
            case program: s.a = random.nextInt (presets); break;
            case variation: s.a = random.nextInt (numVariations); break;
            case shore:
                s.a = 1 + random.nextInt (numShores - 1);
                s.b = random.nextInt (30);
                break;
            case reset:
                s.a = 1 + random.nextInt ((1 << resetGroups.size()) - 1);
                s.b = random.nextInt (5) - 1;
                break;
            case rackStep:
            case rackDrag:
            case morphReach:
                s.a = random.nextInt (tessarin::numWinds);
                s.b = random.nextInt (1000);
                break;
            case hold:
            case presetFile:
            case undo:
            case redo:
            case reload:
            case numChoices: break;
        }
        steps.push_back (s);
    }
    return steps;
}

class UndoSequenceTest : public ProcessorTest
{
protected:
    /** The history forgets the oldest steps beyond its size; here every step counts. */
    void keepEveryStep() { processor->undoManager.setMaxNumberOfStoredUnits (1 << 30, 10000); }

    int undoSteps()
    {
        processor->parameterState.copyState();
        return processor->undoManager.getUndoDescriptions().size();
    }

    /** Runs `sequence`, holding every step it made to the sound before and after it: an UNDO
        must give back the one, a REDO the other, whatever was undone or redone in between; a
        state saved at a RELOAD must come back whole in a fresh processor, which plays on from
        there. Gives the first difference found, empty when none. */
    std::string check (const std::vector<Step>& sequence)
    {
        struct Made
        {
            size_t step;
            Sound before, after;
            juce::String label;
        };
        keepEveryStep();
        std::vector<Made> made;
        size_t position = 0; // made[0 .. position) are done, the rest can be redone
        const auto at = [] (size_t n) { return "operation " + std::to_string (n); };

        for (size_t n = 0; n < sequence.size(); ++n)
        {
            const auto& s = sequence[n];

            if (s.op == undo || s.op == redo)
            {
                if (s.op == undo && position > 0)
                {
                    if (const auto l = historyStepLabel (processor->undoManager.getUndoDescription()); l != made[position - 1].label)
                        return at (n) + ": UNDO would take back " + l.toStdString() + ", not " + made[position - 1].label.toStdString();
                    if (! processor->undoManager.undo())
                        return at (n) + ": undo failed";
                    --position;
                    if (const auto d = differences (soundOf (*processor), made[position].before); ! d.empty())
                        return at (n) + ": undo of operation " + std::to_string (made[position].step) + ":\n" + d;
                }
                else if (s.op == redo && position < made.size())
                {
                    if (const auto l = historyStepLabel (processor->undoManager.getRedoDescription()); l != made[position].label)
                        return at (n) + ": REDO would bring back " + l.toStdString() + ", not " + made[position].label.toStdString();
                    if (! processor->undoManager.redo())
                        return at (n) + ": redo failed";
                    if (const auto d = differences (soundOf (*processor), made[position].after); ! d.empty())
                        return at (n) + ": redo of operation " + std::to_string (made[position].step) + ":\n" + d;
                    ++position;
                }
                if (processor->undoManager.canUndo() != (position > 0) || processor->undoManager.canRedo() != (position < made.size()))
                    return at (n) + ": the history lost a step";
                continue;
            }

            if (s.op == reload)
            {
                juce::MemoryBlock saved;
                processor->getStateInformation (saved);
                auto fresh = std::make_unique<VyraCorvessaProcessor>();
                fresh->setStateInformation (saved.getData(), (int) saved.getSize());
                if (const auto d = differences (asSaved (soundOf (*fresh)), asSaved (soundOf (*processor))); ! d.empty())
                    return at (n) + ": restored state differs:\n" + d;
                processor = std::move (fresh);
                keepEveryStep();
                made.clear();
                position = 0;
                continue;
            }

            const auto before = soundOf (*processor);
            const auto expected = expectedLabel (*processor, s);
            const int count = undoSteps();
            perform (*processor, s, presetFile);
            const auto after = soundOf (*processor);
            const int added = undoSteps() - count;

            if (added == 1)
            {
                const auto label = historyStepLabel (processor->undoManager.getUndoDescription());
                if (expected.endsWithChar ('*') ? ! label.startsWith (expected.dropLastCharacters (1)) : label != expected)
                    return at (n) + " named its step " + label.toStdString() + ", not " + expected.toStdString();
                made.resize (position);
                made.push_back ({ n, before, after, label });
                ++position;
            }
            else if (added != 0)
                return at (n) + " made " + std::to_string (added) + " steps";
            else if (const auto d = differences (after, before); ! d.empty())
                return at (n) + " changed the sound without a step:\n" + d;
        }

        while (position > 0)
        {
            if (! processor->undoManager.undo())
                return "undo failed";
            if (const auto d = differences (soundOf (*processor), made[--position].before); ! d.empty())
                return "undo of operation " + std::to_string (made[position].step) + ":\n" + d;
        }
        if (processor->undoManager.canUndo())
            return "steps left to undo";

        for (; position < made.size(); ++position)
        {
            if (! processor->undoManager.redo())
                return "redo failed";
            if (const auto d = differences (soundOf (*processor), made[position].after); ! d.empty())
                return "redo of operation " + std::to_string (made[position].step) + ":\n" + d;
        }
        if (processor->undoManager.canRedo())
            return "steps left to redo";

        return {};
    }

    /** A user preset of a sound of its own, for the preset-file loads. */
    void writePresetFile()
    {
        VyraCorvessaProcessor other;
        other.loadFactoryPreset (20);
        auto r = other.rack;
        if (! r.patches[1].modules.empty())
            r.patches[1].modules[0].values[2] = 0.25f;
        other.setRack (r);
        if (auto xml = other.buildStateTree().createXml())
            xml->writeTo (presetFile);
        ASSERT_TRUE (VyraCorvessaProcessor::readPresetValues (presetFile).has_value());
    }

    juce::File presetFile = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Mine.vyra");
};
} // namespace

TEST_F (UndoSequenceTest, RandomSequencesUndoAndRedoWhole)
{
    for (int seed = 1; seed <= 6; ++seed)
    {
        SetUp();
        writePresetFile();
        const auto result = check (randomSequence (seed, 30));
        EXPECT_TRUE (result.empty()) << "seed " << seed << ": " << result;
    }
}
