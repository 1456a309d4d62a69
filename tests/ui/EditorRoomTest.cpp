// The room on screen: which size the editor opens at on each display, how large the corner and
// the host may make it, and that the stored choice outlives a display too small for it.

#include "EditorTestSupport.h"

#include "pad/PadPanelTestRig.h"

#include "ui/editor/EditorRoom.h"

using namespace vyra;
using namespace vyra::corvessa::editor;
using namespace vyra::test;

namespace
{
EditorRoom roomOf (juce::Rectangle<int> workArea, juce::BorderSize<int> frame, float scale = 1.0f)
{
    return { workArea, frame, scale };
}
} // namespace

TEST (EditorRoom, TheEditorOpensAtTheStoredSizeOrTheLargestOfTheSevenThatFits)
{
    const auto standalone = standaloneWindowFrame(); // 8 wider, 34 higher
    const auto host = hostWindowFrame();             // 48 higher
    const struct
    {
        const char* display;
        EditorRoom room;
        float stored, opens;
    } cases[] = {
        { "1920 x 1080: 100 % is 1158 high with its window", roomOf ({ 0, 0, 1920, 1080 }, standalone), 1.75f, 0.85f },
        { "1920 x 1080 under a panel", roomOf ({ 0, 27, 1920, 1053 }, standalone), 1.0f, 0.85f },
        { "1280 x 1024", roomOf ({ 0, 0, 1280, 1024 }, standalone), 1.15f, 0.85f },
        { "2560 x 1440", roomOf ({ 0, 0, 2560, 1440 }, standalone), 1.75f, 1.15f },
        { "3840 x 2160 holds every size", roomOf ({ 0, 0, 3840, 2160 }, standalone), 1.75f, 1.75f },
        { "a second display right of the first", roomOf ({ 1920, 0, 2560, 1440 }, standalone), 1.5f, 1.15f },
        { "1080 x 1920 upright: the width decides", roomOf ({ 0, 0, 1080, 1920 }, standalone), 1.75f, 0.85f },
        { "1366 x 768: not even 70 % fits", roomOf ({ 0, 0, 1366, 768 }, standalone), 0.85f, 0.7f },
        { "a stored size that fits is kept", roomOf ({ 0, 0, 1920, 1080 }, standalone), 0.7f, 0.7f },
        { "a hand-written size that fits is kept", roomOf ({ 0, 0, 2560, 1440 }, standalone), 1.2f, 1.2f },
        { "exactly the room 100 % needs", roomOf ({ 0, 0, 1208, 1158 }, standalone), 1.0f, 1.0f },
        { "one pixel narrower", roomOf ({ 0, 0, 1207, 1158 }, standalone), 1.0f, 0.85f },
        { "one pixel lower", roomOf ({ 0, 0, 1208, 1157 }, standalone), 1.0f, 0.85f },
        { "in a host, 1920 x 1200", roomOf ({ 0, 0, 1920, 1200 }, host), 1.0f, 1.0f },
        { "in a host, 2560 x 1440", roomOf ({ 0, 0, 2560, 1440 }, host), 1.3f, 1.15f },
        { "a host that doubles its plug-ins, 3840 x 2160", roomOf ({ 0, 0, 3840, 2160 }, host, 2.0f), 1.0f, 0.85f },
        { "no display known", EditorRoom {}, 1.75f, 1.75f },
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (openingScale (c.stored, c.room), c.opens) << c.display;
        // What it opens at fits, unless nothing does.
        if (c.opens > 0.7f)
        {
            EXPECT_TRUE (sizeFits (editorSizeForScale (c.opens), c.room)) << c.display;
        }
    }
}

TEST (EditorRoom, TheCornerAndTheHostReachNoFurtherThanTheRoom)
{
    const auto standalone = standaloneWindowFrame();
    const struct
    {
        const char* display;
        EditorRoom room;
        juce::Point<int> largest;
    } cases[] = {
        { "no display known", EditorRoom {}, { 2100, 1967 } },
        { "3840 x 2160: the editor's own limit", roomOf ({ 0, 0, 3840, 2160 }, standalone), { 2100, 1967 } },
        { "1920 x 1080: 1046 high at the design's ratio", roomOf ({ 0, 0, 1920, 1080 }, standalone), { 1116, 1046 } },
        { "exactly 100 %", roomOf ({ 0, 0, 1208, 1158 }, standalone), { 1200, 1124 } },
        { "1080 x 1920 upright", roomOf ({ 0, 0, 1080, 1920 }, standalone), { 1072, 1004 } },
        { "1366 x 768: the smallest size", roomOf ({ 0, 0, 1366, 768 }, standalone), { 840, 787 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (largestEditorSize (c.room), c.largest) << c.display;
}

TEST_F (EditorTest, AStoredSizeThatDoesNotFitOpensSmallerAndStaysStored)
{
    storeEditorSetting ("scale", 1.75);
    room = roomOf ({ 0, 0, 1920, 1080 }, standaloneWindowFrame());
    auto& e = open();
    EXPECT_EQ (e.getWidth(), 1020);
    EXPECT_EQ (e.getHeight(), 955);

    // Neither the corner nor the host takes it past the room.
    auto* rules = e.getConstrainer();
    ASSERT_NE (rules, nullptr);
    EXPECT_EQ (rules->getMaximumWidth(), 1116);
    EXPECT_EQ (rules->getMaximumHeight(), 1046);
    auto dragged = juce::Rectangle<int> (0, 0, 2100, 1967);
    rules->checkBounds (dragged, e.getBounds(), { 0, 0, 4000, 4000 }, false, false, true, true);
    EXPECT_TRUE (sizeFits ({ dragged.getWidth(), dragged.getHeight() }, room)) << dragged.toString();
    EXPECT_GE (dragged.getWidth(), 1100);

    // A size the room does not hold is not taken from the menu either.
    e.viewMenuResult (16);
    EXPECT_EQ (e.getWidth(), 1020);
    EXPECT_EQ (e.settings->getValue ("scale"), "1.75");
    editor.reset();
    EXPECT_EQ (juce::PropertiesFile (editorSettingsOptions()).getValue ("scale"), "1.75");

    // On a larger display the stored size comes back; on a small one the editor opens at 70 %.
    room = roomOf ({ 0, 0, 3840, 2160 }, standaloneWindowFrame());
    EXPECT_EQ (open().getBounds().getBottomRight(), juce::Point<int> (2100, 1967));
    editor.reset();
    room = roomOf ({ 0, 0, 1366, 768 }, standaloneWindowFrame());
    EXPECT_EQ (open().getBounds().getBottomRight(), juce::Point<int> (840, 787));
}

TEST_F (EditorTest, InAWindowTheRoomIsMeasuredAgainOnceTheEditorShows)
{
    padtest::ignoreXErrors();
    // Before it shows, the editor foresees a smaller room than the display it then shows on (a
    // window placed on a second, larger display): the stored size comes back once it shows.
    const auto small = roomOf ({ 0, 0, 1280, 1024 }, standaloneWindowFrame());
    const auto large = roomOf ({ 0, 0, 3840, 2160 }, standaloneWindowFrame());
    roomMeasure() = [&] (const juce::Component& measured, bool) { return measured.isShowing() ? large : small; };
    storeEditorSetting ("scale", 1.3);

    struct Case
    {
        const char* what;
        std::function<void (VyraCorvessaEditor&)> beforeShowing;
        int width;
    };
    const Case cases[] = {
        { "opened size untouched: the stored one again", [] (VyraCorvessaEditor&) {}, 1560 },
        { "a host's size that fits stays", [] (VyraCorvessaEditor& e) { e.setSize (1100, 1030); }, 1100 },
    };
    for (const auto& c : cases)
    {
        auto& e = open();
        ASSERT_EQ (e.getWidth(), 1020) << c.what;
        c.beforeShowing (e);
        juce::DocumentWindow window ("VYRA CORVESSA", juce::Colours::black, juce::DocumentWindow::closeButton);
        window.setContentNonOwned (&e, true);
        window.setVisible (true);
        EXPECT_EQ (e.getWidth(), c.width) << c.what;
        window.clearContentComponent();
        editor.reset();
    }

    // A size set by a host that the room does not hold steps down to the largest that fits.
    roomMeasure() = [&] (const juce::Component& measured, bool) { return measured.isShowing() ? small : large; };
    auto& e = open();
    ASSERT_EQ (e.getWidth(), 1560);
    e.setSize (1800, 1686);
    juce::DocumentWindow window ("VYRA CORVESSA", juce::Colours::black, juce::DocumentWindow::closeButton);
    window.setContentNonOwned (&e, true);
    window.setVisible (true);
    EXPECT_EQ (e.getWidth(), 1020);
    window.clearContentComponent();
}
