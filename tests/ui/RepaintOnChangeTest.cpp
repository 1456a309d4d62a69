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

TEST (RepaintOnChange, TheMeltRepaintsWhatItsTickChangedAndLittleMoreInSilence)
{
    // THE MELT fed tick by tick as the editor feeds it, painted whole at 85 % after each tick:
    // every pixel that differs from the last paint lies where the tick asked to repaint. In
    // silence (the traces wobble, the time code runs, the glitch nudges a band now and then)
    // that is a few rows and the time code; a sound, its glitch and a hover ask for more.
    VyraCorvessaProcessor processor;
    processor.lastCallbackMs.store (juce::Time::getMillisecondCounter() - 1000u);
    vyra::corvessa::ui::CorvessaView view { processor };
    view.setSize (692, 290);
    const float scale = 0.85f;
    const auto paint = [&view, scale] {
        return vyra::test::paintImage (589, 247, juce::Colours::black, [&] (juce::Graphics& g) {
            g.addTransform (juce::AffineTransform::scale (scale));
            view.paintEntireComponent (g, true);
        });
    };
    const auto meltPixels = [&] {
        const auto melt = view.meltBounds();
        return (float) (melt.getWidth() * melt.getHeight());
    };

    float level = 0.0f;
    const auto tick = [&] {
        for (int k = 0; k < 1024; ++k)
            view.snapshot.scope[k] = level * std::sin (0.05f * (float) k + (float) view.scopeIndex);
        view.snapshot.outputPeak = level;
        std::copy (std::begin (view.snapshot.scope), std::end (view.snapshot.scope), view.scopeFrames[(size_t) view.scopeIndex].begin());
        view.scopeIndex = (view.scopeIndex + 1) % 9;
        view.wobblePhase += 0.04f;
        view.clock += 1.0 / 30.0;
        view.glitch.update (std::clamp (level * 1.4f, 0.0f, 1.0f), 1.0f / 30.0f);
        return view.meltChanges();
    };

    EXPECT_EQ (tick().getBounds(), view.meltBounds()) << "before the first paint";
    auto before = paint();
    struct Phase
    {
        const char* what;
        int ticks;
        float level;
        std::function<void()> make;
        float meanShare; // the largest share of THE MELT the phase's ticks may ask for on average
    };
    const Phase phases[] = {
        { "silence", 60, 0.0f, [] {}, 0.4f },
        { "a sound", 3, 0.5f, [] {}, 1.0f },
        { "it goes on", 20, 0.5f, [] {}, 1.0f },
        { "silence again", 30, 0.0f, [] {}, 1.0f },
        { "the pointer over THE MELT", 1, 0.0f, [&] { view.mouseMove (vyra::test::mouseAt (view, { 300.0f, 50.0f }, { 300.0f, 50.0f }, juce::ModifierKeys())); }, 1.0f },
        { "quiet after the hover", 10, 0.0f, [] {}, 0.4f },
    };
    for (const auto& phase : phases)
    {
        phase.make();
        level = phase.level;
        int asked = 0;
        float share = 0.0f;
        for (int t = 0; t < phase.ticks; ++t)
        {
            const auto area = tick();
            const auto after = paint();
            int changed = 0, outside = 0;
            for (int y = 0; y < after.getHeight(); ++y)
                for (int x = 0; x < after.getWidth(); ++x)
                    if (after.getPixelAt (x, y) != before.getPixelAt (x, y))
                    {
                        ++changed;
                        bool inside = false;
                        for (const auto& r : area)
                            inside = inside || (r.toFloat() * scale).getSmallestIntegerContainer().contains (x, y);
                        outside += inside ? 0 : 1;
                    }
            ASSERT_EQ (outside, 0) << phase.what << ", tick " << t << " of " << changed << " changed";
            float pixels = 0.0f;
            for (const auto& r : area)
                pixels += (float) (r.getWidth() * r.getHeight());
            share += pixels / meltPixels() / (float) phase.ticks;
            asked += area.isEmpty() ? 0 : 1;
            before = after;
        }
        EXPECT_EQ (asked, phase.ticks) << phase.what << ": the time code runs every tick";
        EXPECT_LE (share, phase.meanShare) << phase.what;
    }
}
