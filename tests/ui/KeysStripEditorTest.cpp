// THE KEYS inside the editor, driven through the window as the system drives it: a drag that
// starts on any pixel of either handle of any layer's bar, whatever the range (a one-key bar
// at the top of the keyboard included), moves that handle to the key under the pointer, takes
// the other end along when it passes it, says so on the status line and leaves a range the
// bar shows and the layer plays.

#include "EditorTestSupport.h"

#include "pad/PadPanelTestRig.h"

#include "ui/views/vaiven/KeysStrip.h"

#include <cmath>

using namespace vyra;
using namespace vyra::test;
using vyra::corvessa::ui::KeysStrip;

namespace
{
KeysStrip* findStrip (juce::Component& c)
{
    for (auto* child : c.getChildren())
    {
        if (auto* strip = dynamic_cast<KeysStrip*> (child))
            return strip;
        if (auto* found = findStrip (*child))
            return found;
    }
    return nullptr;
}
} // namespace

TEST_F (EditorTest, ADragFromEveryPixelOfEitherHandleMovesThatHandle)
{
    padtest::ignoreXErrors();
    auto& e = open();
    e.addToDesktop (0);
    e.setVisible (true);
    auto* peer = e.getPeer();
    ASSERT_NE (peer, nullptr);
    e.selectPage (0);
    auto* strip = findStrip (e);
    ASSERT_NE (strip, nullptr);
    ASSERT_TRUE (strip->isShowing());
    const juce::ModifierKeys held (juce::ModifierKeys::leftButtonModifier), none;

    const std::pair<float, float> ranges[] = { { 0, 127 }, { 127, 127 }, { 126, 127 }, { 0, 0 }, { 60, 60 }, { 60, 61 }, { 10, 120 } };
    int drags = 0;
    for (int row = 0; row < 5; ++row)
        for (const auto& [low, high] : ranges)
            for (const bool takeHigh : { false, true })
            {
                const int lowParam = KeysStrip::keyLowParam (row), highParam = KeysStrip::keyHighParam (row);
                setPlain (lowParam, low);
                setPlain (highParam, high);
                const float xLow = strip->lowHandle (row), xHigh = strip->highHandle (row);
                const float end = takeHigh ? xHigh : xLow;

                // The handle's pixels: those within 4 px of its end that a press gives to it.
                for (float x = std::floor (end) - 4.0f; x <= std::floor (end) + 4.0f; x += 1.0f)
                {
                    if (x < KeysStrip::keyboardLeft || x >= (float) strip->getWidth() - 1.0f
                        || (std::abs (x - xLow) > std::abs (x - xHigh)) != takeHigh)
                        continue;

                    for (const float dx : { -40.0f, -9.0f, 9.0f, 40.0f })
                    {
                        setPlain (lowParam, low);
                        setPlain (highParam, high);
                        const float y = 10.0f * (float) row + 5.0f;
                        const auto at = [&] (float stripX) { return e.getLocalPoint (strip, juce::Point<float> (stripX, y)); };
                        e.statusText = {};
                        pointerThroughPeer (*peer, at (x), none);
                        pointerThroughPeer (*peer, at (x), held);
                        for (int step = 1; step <= 4; ++step)
                            pointerThroughPeer (*peer, at (x + dx * (float) step / 4.0f), held);
                        pointerThroughPeer (*peer, at (x + dx), none);
                        ++drags;

                        const auto where = "row " + juce::String (row) + ", range " + juce::String (low) + ".." + juce::String (high)
                                           + (takeHigh ? ", KEY HIGH" : ", KEY LOW") + " from x " + juce::String (x) + " by " + juce::String (dx);
                        const float key = (float) strip->keyAt (x + dx);
                        const float nowLow = plain (lowParam), nowHigh = plain (highParam);
                        EXPECT_EQ (takeHigh ? nowHigh : nowLow, key) << where;
                        // The other end stays, unless the handle went past it: then it is where the handle is.
                        EXPECT_EQ (takeHigh ? nowLow : nowHigh, takeHigh ? std::min (low, key) : std::max (high, key)) << where;
                        EXPECT_LE (nowLow, nowHigh) << where;
                        EXPECT_EQ (e.statusText, KeysStrip::layerName (row) + (takeHigh ? "  |  KEY HIGH " : "  |  KEY LOW ")
                                                     + KeysStrip::noteName ((int) key))
                            << where;
                    }
                }
            }
    EXPECT_GT (drags, 1000);
    e.removeFromDesktop();
}
