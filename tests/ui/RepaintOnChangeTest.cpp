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
