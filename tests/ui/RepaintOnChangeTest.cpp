// What the editor's tick asks of THE TALVEN view, the step keys and the VAIVÉN strip before it
// repaints them: each reports a change exactly when something it shows from outside itself has
// changed since the last tick, and only then.
#include "UiTestSupport.h"

#include "params/ParamIndex.h"
#include "processor/VyraCorvessaProcessor.h"
#include "ui/views/talven/CorvessaView.h"
#include "ui/views/talven/StepKeys.h"
#include "ui/views/vaiven/VaivenStrip.h"

namespace pidx = vyra::pidx;

TEST (RepaintOnChange, EachViewReportsWhatItShowsChangingAndNothingElse)
{
    VyraCorvessaProcessor processor;
    processor.lastCallbackMs.store (juce::Time::getMillisecondCounter() - 1000u); // no audio: the knobs are shown
    vyra::corvessa::ui::CorvessaView view { processor };
    vyra::corvessa::ui::StepKeys<VyraCorvessaProcessor> keys { processor };
    vyra::corvessa::ui::VaivenStrip strip { processor };
    const auto setPlain = [&processor] (int index, float plain) {
        auto* parameter = processor.parameters[(size_t) index];
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    };
    // Each tick asks all three, as the editor does; the expected answers per view.
    const auto tick = [&] (bool lanes, bool stepKeys, bool vaiven, const char* what) {
        EXPECT_EQ (view.lanesChanged(), lanes) << what;
        EXPECT_EQ (keys.shownChanged(), stepKeys) << what;
        EXPECT_EQ (strip.shownChanged(), vaiven) << what;
    };

    tick (true, true, true, "the first tick");
    tick (false, false, false, "nothing changed");

    setPlain (pidx::firstStepValueRow + 32 + 4, 0.9f); // lane 2, step 5: the lanes show it, the keys show lane 1
    tick (true, false, false, "a step value of lane 2");
    setPlain (pidx::firstStepActRow + 2, 2.0f); // lane 1, step 3 becomes SLIDE
    tick (true, true, false, "an act of lane 1");

    view.snapshot.lanesRunning = keys.snapshot.lanesRunning = true;
    view.snapshot.laneStep[0] = keys.snapshot.laneStep[0] = 5;
    tick (true, true, false, "the playhead");
    view.snapshot.laneMutation[3][31] = 0.2f;
    tick (true, false, false, "the drift of lane 4");
    keys.page = 1;
    tick (false, true, false, "the keys' page");

    setPlain (pidx::vaivenPos, 0.5f);
    tick (false, false, true, "VAIVÉN POSITION");
    processor.shores[2] = vyra::Shore { "Drone", {} };
    tick (false, false, true, "a shore filled");
    processor.shores[2]->name = "Drone 2";
    tick (false, false, true, "the shore renamed");

    const vyra::test::SkinScope skin ((vyra::corvessa::currentSkin + 1) % 4);
    tick (true, true, true, "the skin");
    tick (false, false, false, "nothing changed again");
}

TEST (RepaintOnChange, TheLanesRepaintInsideTheFrameUnlessTheKeyColumnChanges)
{
    // Each change is painted before and after: every pixel that differs lies in the area the
    // view asks to repaint, and that area leaves the frame's side rims out unless the key
    // column changed.
    VyraCorvessaProcessor processor;
    processor.lastCallbackMs.store (juce::Time::getMillisecondCounter() - 1000u);
    vyra::corvessa::ui::CorvessaView view { processor };
    view.setSize (680, 470);
    const auto setPlain = [&processor] (int index, float plain) {
        auto* parameter = processor.parameters[(size_t) index];
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    };
    setPlain (pidx::laneRow (1, pidx::lane::dest), 3.0f);
    setPlain (pidx::seqOn, 1.0f);
    view.lanesChanged();
    auto before = vyra::test::paintComponent (view, juce::Colours::black);

    const auto inside = view.getLocalBounds().reduced (4, 0);
    struct Change
    {
        const char* what;
        std::function<void()> make;
        bool whole;
    };
    const Change changes[] = {
        { "the playhead", [&] { view.snapshot.lanesRunning = true; view.snapshot.laneStep[0] = 3; }, false },
        { "the first step", [&] { setPlain (pidx::firstStepValueRow, 0.95f); }, false },
        { "the last step's act", [&] { setPlain (pidx::firstStepActRow + 31, 2.0f); }, false },
        { "the length", [&] { setPlain (pidx::laneRow (1, pidx::lane::length), 5.0f); }, false },
        { "the output dot", [&] { view.snapshot.laneValue[0] = 0.9f; }, false },
        { "lane 2's destination", [&] { setPlain (pidx::laneRow (2, pidx::lane::dest), 5.0f); }, true },
        { "the selected lane", [&] { view.selectedLane = 2; }, true },
        { "SEQ", [&] { setPlain (pidx::seqOn, 0.0f); }, true },
    };
    for (const auto& change : changes)
    {
        change.make();
        ASSERT_TRUE (view.lanesChanged()) << change.what;
        const auto area = view.laneRepaintArea();
        EXPECT_EQ (area, change.whole ? view.getLocalBounds() : inside) << change.what;
        const auto after = vyra::test::paintComponent (view, juce::Colours::black);
        int changed = 0, outside = 0;
        for (int y = 0; y < after.getHeight(); ++y)
            for (int x = 0; x < after.getWidth(); ++x)
                if (after.getPixelAt (x, y) != before.getPixelAt (x, y))
                {
                    ++changed;
                    outside += area.contains (x, y) ? 0 : 1;
                }
        EXPECT_GT (changed, 0) << change.what;
        EXPECT_EQ (outside, 0) << change.what;
        before = after;
    }
}
