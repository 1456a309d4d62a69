// The editor's tooltip window: its pointer poll rests once a poll has settled (no tip due, none
// to hide, no button held) and wakes for the pointer's events inside the editor and for a tip
// that changes under a still pointer, while tips still come, change and go as before. The
// pointer moves through a real window, as the display would move it; in the editor, its tick
// wakes the poll.

#include "EditorTestSupport.h"

#include "pad/PadPanelTestRig.h"
#include "ui/editor/RestingTooltip.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vyra::corvessa::editor;

namespace
{
/** The window's tip for a component, whether or not this test process has the focus. */
struct TestTooltip : RestingTooltip
{
    using RestingTooltip::RestingTooltip;
    juce::String getTipFor (juce::Component& c) override
    {
        auto* client = dynamic_cast<juce::TooltipClient*> (&c);
        return client != nullptr && ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() ? client->getTooltip() : juce::String();
    }
};

struct Key : juce::Component, juce::SettableTooltipClient
{
};

/** A window with one key that has a tip and one that has none. */
struct Panel : juce::Component
{
    Panel()
    {
        tipped.setTooltip ("TIPPED");
        addAndMakeVisible (tipped);
        addAndMakeVisible (plain);
        addAndMakeVisible (tooltip);
        tipped.setBounds (10, 10, 80, 30);
        plain.setBounds (10, 60, 80, 30);
        setBounds (100, 100, 200, 200);
        addToDesktop (0);
        setVisible (true);
    }
    ~Panel() override { removeFromDesktop(); }

    void pointer (juce::Point<float> at, juce::ModifierKeys buttons = {})
    {
        juce::ModifierKeys::currentModifiers = buttons;
        getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons, juce::MouseInputSource::defaultPressure,
                                     juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    }

    Key tipped, plain;
    TestTooltip tooltip { *this, 0 };
};
} // namespace

TEST (RestingTooltip, PollsOnlyUntilWhatItShowsSettles)
{
    vyra::padtest::ignoreXErrors();
    auto panel = std::make_unique<Panel>();
    auto& tooltip = panel->tooltip;
    ASSERT_TRUE (tooltip.polling()) << "a new window looks once";
    const juce::Point<float> outside { 300.0f, 300.0f }, onTipped { 30.0f, 20.0f }, onPlain { 30.0f, 70.0f };
    const auto held = [] { return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(); };
    /** Polls as the timer would until the poll rests (a held button keeps it going: one poll). */
    const auto pollUntilRest = [&] {
        for (int polls = 0; polls < 20 && tooltip.polling(); ++polls)
        {
            juce::Thread::sleep (20); // past the tip's delay
            tooltip.pollOnce();
            if (held())
                return true;
        }
        return ! tooltip.polling();
    };
    panel->pointer (outside);
    ASSERT_TRUE (pollUntilRest());

    // What each step does, whether the resting poll wakes for it, and whether a tip shows once
    // the polls that follow have settled.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool wakes, tipShows;
    };
    const Step steps[] = {
        { "onto the key with a tip", [&] { panel->pointer (onTipped); }, true, true },
        { "its tip rewritten under the still pointer", [&] { panel->tipped.setTooltip ("REWRITTEN"); tooltip.lookAgain(); }, true, true },
        { "a tick with nothing changed", [&] { tooltip.lookAgain(); }, false, true },
        { "a press on it", [&] { panel->pointer (onTipped, juce::ModifierKeys::leftButtonModifier); }, true, false },
        { "the release", [&] { panel->pointer (onTipped); }, true, true },
        { "onto the key without a tip", [&] { panel->pointer (onPlain); }, true, false },
        { "that key given a tip", [&] { panel->plain.setTooltip ("NEW"); tooltip.lookAgain(); }, true, true },
        { "the pointer out of the window", [&] { panel->pointer (outside); }, true, false },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.act();
        EXPECT_EQ (tooltip.polling(), step.wakes);
        ASSERT_TRUE (pollUntilRest()) << "the poll settles";
        EXPECT_EQ (tooltip.isVisible(), step.tipShows);
        EXPECT_EQ (tooltip.polling(), held()) << "it rests unless a button is held";
    }
    panel.reset();
    juce::ModifierKeys::currentModifiers = {};
}

using vyra::test::EditorTest;

TEST_F (EditorTest, TheEditorsTickWakesItsRestingTooltipWhenTheTipUnderTheStillPointerChanges)
{
    vyra::padtest::ignoreXErrors();
    auto& e = open();
    e.setTopLeftPosition (0, 0);
    e.addToDesktop (0);
    e.setVisible (true);
    vyra::test::pumpMessages (50);
    e.getPeer()->grabFocus(); // tips show only for the process in front
    ASSERT_TRUE (juce::Process::isForegroundProcess());
    auto& tooltip = e.tooltipWindow;
    const auto key = e.getLocalArea (&e.saveKey, e.saveKey.getLocalBounds()).getCentre().toFloat();
    e.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, key, {}, juce::MouseInputSource::defaultPressure,
                                   juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    ASSERT_EQ (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(), &e.saveKey);
    for (int polls = 0; polls < 20 && tooltip.polling(); ++polls)
        tooltip.pollOnce();
    ASSERT_FALSE (tooltip.polling());

    e.timerCallback();
    EXPECT_FALSE (tooltip.polling()) << "nothing changed under the pointer";
    e.saveKey.setTooltip ("SAVE: another tip");
    e.timerCallback();
    EXPECT_TRUE (tooltip.polling());
    e.removeFromDesktop();
}
