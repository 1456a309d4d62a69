// The step keys on the instrument's own processor: which part a point hits, what a click on a
// lane header, the page cell and a step key does, the act menu and its undo step, what the keys
// read (heard or raw), and which keys light, dim and carry the play mark.

#include "UiTestSupport.h"

#include "params/ParamIndex.h"
#include "processor/VyraCorvessaProcessor.h"
#include "ui/views/look/Skin.h"
#include "ui/views/talven/StepKeys.h"

using Keys = vyra::corvessa::ui::StepKeys<VyraCorvessaProcessor>;
using vyra::test::mouseAt;
namespace pidx = vyra::pidx;

namespace
{
const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

struct TestKeys : Keys
{
    using Keys::Keys;
    void showActMenu (int step) override { menus.push_back (step); }
    std::vector<int> menus;
};

class StepKeysTest : public ::testing::Test
{
protected:
    StepKeysTest() { keys.setSize (1124, 54); } // the page's size: key pitch 53.5

    void setPlain (int index, float plain)
    {
        auto* parameter = processor.parameters[(size_t) index];
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    float plain (int index) const
    {
        const auto* parameter = processor.parameters[(size_t) index];
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    void click (juce::Point<float> at, juce::ModifierKeys mods = left)
    {
        keys.mouseDown (mouseAt (keys, at, at, mods));
        keys.mouseUp (mouseAt (keys, at, at, mods));
    }

    /** The middle of step key k. */
    static juce::Point<float> keyCentre (int k) { return { 264.0f + (float) k * 53.5f + 25.0f, 35.0f }; }

    VyraCorvessaProcessor processor;
    TestKeys keys { processor };
};
} // namespace

TEST_F (StepKeysTest, PartsUnderThePointer)
{
    const std::pair<juce::Point<float>, int> cases[] = {
        { { 4.0f, 16.0f }, 0 }, { { 43.9f, 51.9f }, 0 }, { { 44.0f, 30.0f }, -1 }, // the 4 px gap after LANE 1
        { { 48.0f, 30.0f }, 1 },
        { { 170.0f, 30.0f }, 3 },
        { { 180.0f, 30.0f }, -1 },
        { { 186.0f, 30.0f }, 4 },
        { { 241.9f, 30.0f }, 4 },
        { { 250.0f, 30.0f }, -1 },
        { { 264.0f, 30.0f }, 5 },
        { { 313.4f, 30.0f }, 5 },
        { { 314.0f, 30.0f }, -1 }, // key 0 ends at 264 + 49.5
        { { 317.5f, 30.0f }, 6 },
        { { 1040.0f, 30.0f }, 19 },
        { { 1067.0f, 30.0f }, 20 },
        { { 1115.9f, 30.0f }, 20 },
        { { 1116.0f, 30.0f }, -1 },
        { { 300.0f, 15.9f }, -1 },
        { { 300.0f, 52.0f }, -1 }, // above 16, below H - 2
    };
    for (const auto& [point, part] : cases)
        EXPECT_EQ (keys.partAt (point), part) << point.x << ", " << point.y;
}

TEST_F (StepKeysTest, ClicksPickLanesTurnPagesAndToggleSteps)
{
    std::vector<int> chosen;
    keys.onLaneChosen = [&] (int lane) { chosen.push_back (lane); };

    click ({ 100.0f, 30.0f }); // LANE 3
    EXPECT_EQ (keys.selectedLane, 2);
    EXPECT_EQ (chosen, std::vector<int> { 2 });
    EXPECT_EQ (keys.pressedPart, -1);

    // A gap or the strip above the keys does nothing.
    setPlain (pidx::stepAct (3, 1), 0.0f);
    click ({ 314.5f, 30.0f });
    click ({ 290.0f, 10.0f });
    EXPECT_EQ (plain (pidx::stepAct (3, 1)), 0.0f);
    EXPECT_EQ (chosen.size(), 1u);

    // Page 1, key 4 (k = 3) is step 20: SLIDE becomes REST, REST becomes ON.
    click ({ 200.0f, 30.0f });
    EXPECT_EQ (keys.page, 1);
    setPlain (pidx::stepAct (3, 20), 2.0f);
    click (keyCentre (3));
    EXPECT_EQ (plain (pidx::stepAct (3, 20)), 1.0f);
    click (keyCentre (3));
    EXPECT_EQ (plain (pidx::stepAct (3, 20)), 0.0f);
    EXPECT_EQ (plain (pidx::stepAct (3, 4)), 0.0f);
    click ({ 200.0f, 30.0f });
    EXPECT_EQ (keys.page, 0);
}

TEST_F (StepKeysTest, TheActMenuNamesItsStepAfterTheAct)
{
    keys.selectedLane = 1;
    keys.page = 1;
    setPlain (pidx::stepAct (2, 17), 3.0f);
    click (keyCentre (0), right);
    ASSERT_EQ (keys.menus, std::vector<int> { 16 });
    EXPECT_EQ (plain (pidx::stepAct (2, 17)), 3.0f); // nothing until an item is chosen

    const auto menu = keys.buildActMenu (16);
    juce::PopupMenu::MenuItemIterator it (menu);
    ASSERT_TRUE (it.next());
    EXPECT_TRUE (it.getItem().isSectionHeader);
    EXPECT_EQ (it.getItem().text, "LANE 2  STEP 17");
    const char* const texts[] = {
        "ON   the step plays (and with TRIG, strikes the envelopes)",
        "REST   the lane holds where it was; with TRIG, no strike",
        "SLIDE   the step glides into the next one",
        "x2   the step strikes twice inside itself",
        "x3   three strikes",
        "x4   four strikes",
        "MAYBE   the step comes by the lane's CHANCE (the same dice every time the bar comes round)",
        "TIE   the step plays its value but strikes nothing: the note goes on",
    };
    for (int k = 0; k < 8; ++k)
    {
        ASSERT_TRUE (it.next());
        EXPECT_EQ (it.getItem().itemID, k + 1);
        EXPECT_EQ (it.getItem().text, texts[k]);
        EXPECT_EQ (it.getItem().isTicked, k == 3);
    }
    EXPECT_FALSE (it.next());

    auto& undo = processor.undoManager;
    Keys::actMenuResult (&keys, 1, 16, 7);
    EXPECT_EQ (plain (pidx::firstStepActRow + 32 + 16), 6.0f);
    EXPECT_EQ (undo.getUndoDescription(), "VETA 2  STEP 17  MAYBE");
    undo.undo();
    EXPECT_EQ (plain (pidx::stepAct (2, 17)), 3.0f);

    // Dismissed, or the keys gone: nothing.
    Keys::actMenuResult (&keys, 1, 16, 0);
    Keys::actMenuResult (nullptr, 1, 16, 2);
    EXPECT_EQ (plain (pidx::stepAct (2, 17)), 3.0f);
}

TEST_F (StepKeysTest, TheKeysReadTheHeardValuesWhileAudioRuns)
{
    setPlain (pidx::lane1Length, 12.0f);
    processor.heardValues[pidx::lane1Length].store (5.0f);
    processor.lastCallbackMs.store (juce::Time::getMillisecondCounter() - 10u);
    EXPECT_EQ (keys.shownValue (pidx::lane1Length), 5.0f);
    processor.lastCallbackMs.store (juce::Time::getMillisecondCounter() - 400u);
    EXPECT_EQ (keys.shownValue (pidx::lane1Length), 12.0f);
}

TEST_F (StepKeysTest, LampsLightThePlayedStepsInsideTheLength)
{
    vyra::test::LookScope look (vyra::corvessa::ACERO);
    processor.lastCallbackMs.store (juce::Time::getMillisecondCounter() - 1000u);
    setPlain (pidx::lane1Length, 12.0f);
    setPlain (pidx::stepAct (1, 2), 1.0f); // REST
    keys.snapshot.lanesRunning = true;
    keys.snapshot.laneStep[0] = 13; // beyond the length: no play mark

    const auto lamp = [] (const juce::Image& image, int k) {
        const auto c = image.getPixelAt ((int) (264.0f + (float) k * 53.5f + 24.75f), 26);
        return c.getPerceivedBrightness();
    };
    auto image = vyra::test::paintComponent (keys, juce::Colours::black);
    const float lit = lamp (image, 0), rest = lamp (image, 1);
    EXPECT_GT (lit, rest + 0.15f);
    for (int k = 12; k < 16; ++k)
        EXPECT_NEAR (lamp (image, k), rest, 0.03f) << k; // beyond LENGTH 12: unlit, unmarked

    // The play mark brightens its key beyond the lit ones.
    keys.snapshot.laneStep[0] = 5;
    image = vyra::test::paintComponent (keys, juce::Colours::black);
    EXPECT_GT (lamp (image, 5), lamp (image, 4) + 0.05f);

    // Page 1: every key lies beyond the length; the page cell is lit.
    keys.page = 1;
    image = vyra::test::paintComponent (keys, juce::Colours::black);
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR (lamp (image, k), rest, 0.03f) << k;
    const auto pageLamp = image.getPixelAt (186 + 28, 26).getPerceivedBrightness();
    EXPECT_GT (pageLamp, rest + 0.15f);
}
