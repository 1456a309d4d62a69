// A drag on EL HIELO while something else moves the undo history under it: an UNDO (the
// keyboard's, which copies the pending parameter changes first) or a preset loaded from MIDI
// arrives between the press and the release. Whatever the drag files afterwards undoes only
// its own change: one UNDO after the release gives back the sound as it was right after the
// interruption (and a drag that changed nothing since files no step and leaves that sound).

#include "FloorTestSupport.h"

using namespace vyra;
using namespace vyra::test;
using namespace vyra::tessarin;

namespace
{
struct Sound
{
    std::array<float, pidx::numParams> values;
    Rack rack;
};

::testing::AssertionResult sameSound (const Sound& a, const Sound& b)
{
    for (int i = 0; i < pidx::numParams; ++i)
        if (std::abs (a.values[(size_t) i] - b.values[(size_t) i]) > 1.0e-5f * std::max (1.0f, std::abs (b.values[(size_t) i])))
            return ::testing::AssertionFailure() << "parameter " << i << ": " << a.values[(size_t) i] << " vs " << b.values[(size_t) i];
    if (! (a.rack == b.rack))
        return ::testing::AssertionFailure() << "the racks differ";
    return ::testing::AssertionSuccess();
}

constexpr int startingFilter = 6, cutoffKnob = 1;

class FloorDragHistory : public FloorTest
{
protected:
    Sound now()
    {
        processor->parameterState.copyState();
        return { processor->presetSteps.currentValues(), processor->rack };
    }

    int addModule (int type, int column)
    {
        view->addMenuResult ({ 0, column, 3 }, type + 1);
        return patch().modules.back().id;
    }
};
} // namespace

TEST_F (FloorDragHistory, AStepFiledAfterAnUndoOrAPresetMidDragHoldsOnlyTheDragsOwnChange)
{
    enum Kind
    {
        move,
        floorKnob,
        reach,
        frontKnob
    };
    const char* const kindNames[] = { "MOVE", "FLOOR KNOB", "REACH", "FRONT'S KNOB" };

    for (const int kind : { move, floorKnob, reach, frontKnob })
        for (const bool preset : { false, true })
            for (const bool dragsOn : { false, true })
            {
                SCOPED_TRACE (testing::Message() << kindNames[kind] << (preset ? " / preset" : " / undo") << (dragsOn ? " / drags on" : ""));
                TearDown();
                SetUp();

                const int mix = addModule (ModuleType::mix, 4);
                addModule (ModuleType::fold, 6);
                ASSERT_EQ (steps(), 2);
                view->morphEditGroup = [kind] { return kind == reach ? 0 : -1; };

                juce::Point<float> from, step;
                switch (kind)
                {
                    case move:
                        from = titlePoint (mix);
                        step = { -150.0f, -110.0f };
                        break;
                    case floorKnob:
                    case reach:
                        from = knobPoint (mix, 0);
                        step = { 0.0f, -30.0f };
                        break;
                    default:
                        from = knobPoint (startingFilter, cutoffKnob);
                        step = { 0.0f, -30.0f };
                        break;
                }

                press (from);
                dragTo (from + step);
                processor->parameterState.copyState();
                if (preset)
                    processor->loadFactoryPreset (120);
                else
                    processor->undoManager.undo();
                const auto afterInterruption = now();
                const int stepsThen = steps();

                if (dragsOn)
                    dragTo (from + step * 2.0f);
                release (from + step * (dragsOn ? 2.0f : 1.0f));

                const int filed = steps() - stepsThen;
                EXPECT_LE (filed, 1) << lastStep();
                if (filed == 1)
                    processor->undoManager.undo();
                EXPECT_TRUE (sameSound (now(), afterInterruption)) << "filed " << filed << ": " << lastStep();
                EXPECT_EQ (gestures.begun, gestures.ended);
            }
}
