// A seeded run of what a player does on EL HIELO, held against a model of the undo history:
// knobs turned (those the front plays and the floor's own), knobs sent back to their start,
// switches flipped, RESET KNOBS (often right after UNDOs, which leave the front's values a hair
// off where they were), modules added, carried, removed and patched, between bursts of UNDO and
// REDO. After every action the sound (values and rack) is the one the model says, and the
// history holds exactly the model's steps: an action that changes nothing files no step, so
// UNDO never takes back a change nobody made.

#include "FloorTestSupport.h"

#include "params/ParamTable.h"
#include "ui/views/floor/FloorTexts.h"

#include <cmath>
#include <random>
#include <vector>

using namespace vyra;
using namespace vyra::test;
using namespace vyra::tessarin;
namespace rackfloor = vyra::tessarin::ui::rackfloor;

namespace
{
using Values = std::array<float, pidx::numParams>;

struct Sound
{
    Values values;
    Rack rack;
};

juce::Point<float> cellPoint (int column, int row)
{
    return { 144.0f * (float) column + 72.0f, 104.0f * (float) row + 90.0f };
}

/** The first parameter whose plain values differ beyond the float rounding of their 0..1 round
    trip, or -1. */
int firstDifference (const Values& a, const Values& b)
{
    for (int i = 0; i < pidx::numParams; ++i)
        if (std::abs (a[(size_t) i] - b[(size_t) i]) > 1.0e-5f * std::max (1.0f, std::abs (b[(size_t) i])))
            return i;
    return -1;
}

bool sameSound (const Sound& a, const Sound& b)
{
    return firstDifference (a.values, b.values) < 0 && a.rack == b.rack;
}

class FloorSeries : public FloorTest
{
protected:
    Sound now()
    {
        processor->parameterState.copyState();
        return { processor->presetSteps.currentValues(), processor->rack };
    }

    /** A module of wind 0 picked at random; role modules (the front's knobs) twice as often. */
    const RackModule* anyModule (std::mt19937& rng) const
    {
        const auto& modules = patch().modules;
        if (modules.empty())
            return nullptr;
        for (int tries = 0; tries < 2; ++tries)
        {
            const auto& m = modules[rng() % modules.size()];
            if (m.role != ModuleRole::none)
                return &m;
        }
        return &modules[rng() % modules.size()];
    }

    /** A knob of `m` of one of the given kinds, or -1. */
    static int anyKnob (const RackModule& m, std::mt19937& rng, std::initializer_list<int> kinds)
    {
        const auto& spec = moduleCatalogue (m.type);
        std::vector<int> knobs;
        for (int k = 0; k < spec.paramCount; ++k)
            if (std::find (kinds.begin(), kinds.end(), spec.params[(size_t) k].kind) != kinds.end()
                && ! (clampModuleType (m.type) == ModuleType::osc && k == 1))
                knobs.push_back (k);
        return knobs.empty() ? -1 : knobs[rng() % knobs.size()];
    }
};
} // namespace

TEST_F (FloorSeries, FloorGesturesUndosAndRedosFileExactlyTheStepsThatChangeSomething)
{
    for (int run = 0; run < 6; ++run)
    {
        std::mt19937 rng ((unsigned) (run * 7919 + 3));
        view.reset();
        processor = std::make_unique<VyraCorvessaProcessor>();
        view = std::make_unique<RackView> (*processor);
        view->onStatus = [this] (const juce::String& text) { statuses.add (text); };
        view->openMenu = [this] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)> result) {
            menus.push_back ({ menu, std::move (result) });
        };
        settle();

        std::vector<Sound> history { now() };
        size_t at = 0;
        juce::String actions;

        for (int action = 0; action < 60 && ! HasFailure(); ++action)
        {
            const auto pick = rng() % 20;
            const auto* module = anyModule (rng);

            if (pick < 4 || module == nullptr)
            {
                for (int n = 1 + (int) (rng() % 4); n > 0; --n)
                {
                    ASSERT_EQ (processor->undoManager.undo(), at > 0) << "run " << run << ": " << actions;
                    if (at > 0)
                        --at;
                    actions << "UNDO, ";
                }
            }
            else if (pick < 6)
            {
                for (int n = 1 + (int) (rng() % 3); n > 0; --n)
                {
                    ASSERT_EQ (processor->undoManager.redo(), at + 1 < history.size()) << "run " << run << ": " << actions;
                    if (at + 1 < history.size())
                        ++at;
                    actions << "REDO, ";
                }
            }
            else
            {
                const auto m = *module;
                const auto title = rackfloor::moduleTitle (m);
                if (pick < 10)
                {
                    view->moduleBoxMenuResult ({ 0, m.id }, 2);
                    actions << "RESET KNOBS " << title << ", ";
                }
                else if (pick < 13)
                {
                    if (const int k = anyKnob (m, rng, { ModuleParamKind::continuous, ModuleParamKind::wholeNumber }); k >= 0)
                    {
                        const auto from = knobPoint (m.id, k);
                        const float dy = (float) ((int) (rng() % 241) - 120);
                        drag (from, from + juce::Point<float> (0.0f, dy), 3);
                        actions << "TURN " << title << " " << k << " " << dy << ", ";
                    }
                }
                else if (pick < 15)
                {
                    if (const int k = anyKnob (m, rng, { ModuleParamKind::continuous, ModuleParamKind::wholeNumber }); k >= 0)
                    {
                        doubleClick (knobPoint (m.id, k));
                        actions << "START " << title << " " << k << ", ";
                    }
                }
                else if (pick < 16)
                {
                    if (const int k = anyKnob (m, rng, { ModuleParamKind::toggle }); k >= 0)
                    {
                        click (knobPoint (m.id, k));
                        actions << "FLIP " << title << " " << k << ", ";
                    }
                }
                else if (pick < 17)
                {
                    const int type = (int) (rng() % (unsigned) ModuleType::count);
                    view->addMenuResult ({ 0, (int) (rng() % 8), (int) (rng() % 4) }, type + 1);
                    actions << "ADD " << moduleCatalogue (type).name << ", ";
                }
                else if (pick < 18)
                {
                    drag (titlePoint (m.id), cellPoint ((int) (rng() % 8), (int) (rng() % 4)));
                    actions << "MOVE " << title << ", ";
                }
                else if (pick < 19)
                {
                    const auto* to = anyModule (rng);
                    const int outs = moduleCatalogue (m.type).outputCount, ins = moduleCatalogue (to->type).inputCount;
                    if (outs > 0 && ins > 0)
                    {
                        drag (outPoint (m.id, (int) (rng() % (unsigned) outs)), inPoint (to->id, (int) (rng() % (unsigned) ins)));
                        actions << "CABLE " << title << " > " << rackfloor::moduleTitle (*to) << ", ";
                    }
                }
                else if (patch().modules.size() > 3)
                {
                    view->moduleBoxMenuResult ({ 0, m.id }, 3);
                    actions << "REMOVE " << title << ", ";
                }

                // The model: a step exactly when the sound changed.
                const auto sound = now();
                if (! sameSound (sound, history[at]))
                {
                    history.resize (at + 1);
                    history.push_back (sound);
                    ++at;
                }
            }

            const auto sound = now();
            const int differs = firstDifference (sound.values, history[at].values);
            EXPECT_LT (differs, 0) << "run " << run << ": " << (differs >= 0 ? paramTable()[(size_t) differs].name : juce::String()) << " after "
                                   << actions;
            EXPECT_TRUE (sound.rack == history[at].rack) << "run " << run << ": the racks differ after " << actions;
            ASSERT_EQ (steps(), (int) at) << "run " << run << ": newest step " << lastStep() << " after " << actions;
            ASSERT_EQ (processor->undoManager.canRedo(), at + 1 < history.size()) << "run " << run << ": " << actions;
        }
    }
}
