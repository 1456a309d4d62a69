// THE KEYS and the LFO scope on the instrument's own processor: which handle a press takes and
// what it sets, the drag's status texts and its one named undo step, presses that do nothing,
// the bars' look when a layer is off, and the scope's ring and drawing.

#include "EditorTestSupport.h"

#include "params/ParamIndex.h"
#include "processor/VyraCorvessaProcessor.h"
#include "processor/steps/HistoryStepName.h"
#include "ui/views/vaiven/KeysStrip.h"
#include "ui/views/vaiven/LfoScope.h"
#include "ui/views/look/Contrast.h"
#include "ui/views/look/Skin.h"

#include <array>

using vyra::corvessa::ui::KeysStrip;
using vyra::corvessa::ui::LfoScope;
using vyra::test::mouseAt;
using vyra::test::over;
namespace pidx = vyra::pidx;

namespace
{
class KeysStripTest : public ::testing::Test
{
protected:
    KeysStripTest()
    {
        strip.setSize (1124, 68); // its place in the editor: K = 1052 pixels of keyboard
        strip.onStatus = [this] (const juce::String& text) { statuses.add (text); };
    }

    void setPlain (int index, float plain)
    {
        auto* parameter = processor.parameters[(size_t) index];
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    float plain (int index) const { return processor.rawValues[(size_t) index]->load(); }

    void press (float x, float y)
    {
        const juce::Point<float> at (x, y);
        strip.mouseDown (mouseAt (strip, at, at));
    }

    void dragTo (float x, float y, juce::Point<float> from)
    {
        strip.mouseDrag (mouseAt (strip, { x, y }, from));
    }

    VyraCorvessaProcessor processor;
    KeysStrip strip { processor };
    juce::StringArray statuses;
};
} // namespace

TEST_F (KeysStripTest, APressTakesTheNearerHandleAndSetsItAtOnce)
{
    const float K = 1124.0f - 72.0f;
    const float keyWidth = K / 128.0f;
    struct Case
    {
        int row;
        float low, high; // the row's range before the press
        float x;
        bool takesHigh; // KEY HIGH taken
        float expectedKey;
    };
    const Case cases[] = {
        // At x 72 on a 0..127 row: distance 0 to the low handle; the key under it is 0.
        { 1, 0.0f, 127.0f, 72.0f, false, 0.0f },
        // One key wide (60..60): left of the bar's middle KEY LOW, right of it KEY HIGH.
        { 2, 60.0f, 60.0f, 72.0f + 60.3f * keyWidth, false, 60.0f },
        { 2, 60.0f, 60.0f, 72.0f + 60.7f * keyWidth, true, 60.0f },
        // An equal distance takes KEY LOW.
        { 3, 10.0f, 19.0f, 72.0f + 15.0f * keyWidth, false, 15.0f },
        // THE TALVEN's row, far right: KEY HIGH 127.
        { 0, 0.0f, 127.0f, 1123.0f, true, 127.0f },
    };
    for (const auto& c : cases)
    {
        setPlain (KeysStrip::keyLowParam (c.row), c.low);
        setPlain (KeysStrip::keyHighParam (c.row), c.high);
        press (c.x, 10.0f * (float) c.row + 5.0f);
        EXPECT_EQ (strip.dragRow, c.row);
        EXPECT_EQ (strip.dragHigh, c.takesHigh) << c.row << " " << c.x;
        const int taken = c.takesHigh ? KeysStrip::keyHighParam (c.row) : KeysStrip::keyLowParam (c.row);
        EXPECT_EQ (strip.dragParam, taken);
        EXPECT_EQ (plain (taken), c.expectedKey) << c.row << " " << c.x;
        strip.mouseUp (mouseAt (strip, { c.x, 0.0f }, { c.x, 0.0f }));
        EXPECT_EQ (strip.dragRow, -1);
    }
}

TEST_F (KeysStripTest, RowsByHeightAndPressesOutsideTheRowsDoNothing)
{
    const std::pair<float, int> rows[] = { { 0.0f, 0 }, { 10.9f, 0 }, { 11.0f, 1 }, { 20.9f, 1 }, { 41.0f, 4 }, { 50.0f, 4 } };
    for (const auto& [y, row] : rows)
    {
        press (500.0f, y);
        EXPECT_EQ (strip.dragRow, row) << y;
        strip.mouseUp (mouseAt (strip, { 500.0f, y }, { 500.0f, y }));
    }

    const auto before = processor.undoManager.getUndoDescriptions();
    std::array<float, 10> keys {};
    for (int row = 0; row < 5; ++row)
    {
        keys[(size_t) (2 * row)] = plain (KeysStrip::keyLowParam (row));
        keys[(size_t) (2 * row + 1)] = plain (KeysStrip::keyHighParam (row));
    }
    for (const auto& at : { juce::Point<float> (500.0f, 55.0f), juce::Point<float> (71.0f, 5.0f), juce::Point<float> (20.0f, 30.0f) })
    {
        statuses.clear();
        press (at.x, at.y);
        EXPECT_EQ (strip.dragRow, -1);
        dragTo (900.0f, at.y, at);
        EXPECT_TRUE (statuses.isEmpty());
    }
    // A right click moves nothing either.
    for (const auto& at : { juce::Point<float> (500.0f, 15.0f) })
    {
        statuses.clear();
        strip.mouseDown (mouseAt (strip, at, at, juce::ModifierKeys::rightButtonModifier));
        EXPECT_EQ (strip.dragRow, -1);
        dragTo (900.0f, at.y, at);
        EXPECT_TRUE (statuses.isEmpty());
    }
    processor.parameterState.copyState();
    EXPECT_EQ (processor.undoManager.getUndoDescriptions(), before);
    for (int row = 0; row < 5; ++row)
    {
        EXPECT_EQ (plain (KeysStrip::keyLowParam (row)), keys[(size_t) (2 * row)]);
        EXPECT_EQ (plain (KeysStrip::keyHighParam (row)), keys[(size_t) (2 * row + 1)]);
    }
}

TEST_F (KeysStripTest, DraggingNortesHighEndIsOneNamedStepWithItsNoteOnTheStatusLine)
{
    setPlain (pidx::windRow (0, pidx::wind::keyHigh), 72.0f);
    processor.parameterState.copyState();
    const float start = strip.highHandle (1) - 1.0f;
    press (start, 15.0f);
    ASSERT_TRUE (strip.dragHigh);
    for (float x : { 900.0f, 1100.0f, 1200.0f, 5000.0f })
        dragTo (x, 15.0f, { start, 15.0f });
    strip.mouseUp (mouseAt (strip, { 5000.0f, 15.0f }, { start, 15.0f }));
    processor.parameterState.copyState();

    EXPECT_EQ (plain (pidx::windRow (0, pidx::wind::keyHigh)), 127.0f);
    EXPECT_EQ (statuses.strings.getLast(), "NORTE  |  KEY HIGH G8");
    EXPECT_EQ (statuses[0], "NORTE  |  KEY HIGH C4");
    EXPECT_EQ (vyra::historyStepLabel (processor.undoManager.getUndoDescription()), "NORTE  KEY HIGH");

    processor.undoManager.undo();
    EXPECT_EQ (plain (pidx::windRow (0, pidx::wind::keyHigh)), 72.0f);
}

TEST_F (KeysStripTest, AStripWithNoKeyboardSetsKeyZeroAndNotesAreNamedFromCMinusTwo)
{
    strip.setSize (72, 68);
    setPlain (pidx::windRow (3, pidx::wind::keyLow), 40.0f);
    press (72.0f, 45.0f);
    dragTo (300.0f, 45.0f, { 72.0f, 45.0f });
    EXPECT_EQ (plain (pidx::windRow (3, pidx::wind::keyLow)), 0.0f);
    EXPECT_EQ (statuses.strings.getLast(), "PONIENTE  |  KEY LOW C-2");

    const std::pair<int, const char*> names[] = { { 0, "C-2" }, { 60, "C3" }, { 61, "C#3" }, { 127, "G8" } };
    for (const auto& [key, name] : names)
        EXPECT_EQ (KeysStrip::noteName (key), name);
    EXPECT_EQ (KeysStrip::layerName (5), "");
}

TEST_F (KeysStripTest, ALayerThatIsOffKeepsItsBarFaintAndItsLabelDim)
{
    vyra::test::LookScope look (vyra::corvessa::VYRA);
    const auto& pal = vyra::corvessa::currentPalette();
    setPlain (pidx::talvenOn, 1.0f);
    setPlain (pidx::windRow (0, pidx::wind::on), 0.0f);
    const auto ground = pal.colour (1);
    const auto image = vyra::test::paintComponent (strip, ground);

    // The middle of each bar, away from the keyboard's lines.
    const auto bar = pal.colour (9);
    EXPECT_TRUE (vyra::test::colourNear (image.getPixelAt (600, 5), ground.overlaidWith (bar.withAlpha ((juce::uint8) 0xD9))));
    EXPECT_TRUE (vyra::test::colourNear (image.getPixelAt (600, 15), ground.overlaidWith (bar.withAlpha ((juce::uint8) 0x33))));

    // The labels: the on layer's ink contrasts 5:1 with the ground, the off layer's is dimmer.
    const auto onInk = vyra::test::strongestInk (image, ground, { 0, 0, 66, 10 });
    const auto offInk = vyra::test::strongestInk (image, ground, { 0, 10, 66, 10 });
    EXPECT_GE (vyra::corvessa::contrastRatio (onInk, ground), 4.5f);
    EXPECT_LT (vyra::corvessa::contrastRatio (offInk, ground), vyra::corvessa::contrastRatio (onInk, ground));
}

//==============================================================================
TEST (LfoScopeTest, TheRingKeepsTheLast60ValuesOldestFirstAndTakesNoClicks)
{
    VyraCorvessaProcessor processor;
    LfoScope scope (processor, 2);
    bool self = true, children = true;
    scope.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    for (int i = 0; i < 75; ++i)
        scope.push ((float) i);
    EXPECT_EQ (scope.ringHead, 15);
    EXPECT_EQ (scope.ring[(size_t) scope.ringHead], 15.0f);               // the oldest kept
    EXPECT_EQ (scope.ring[(size_t) ((scope.ringHead + 59) % 60)], 74.0f); // the newest

    processor.lfos.lfoValues[2].store (-0.5f);
    scope.pushPublishedValue();
    EXPECT_EQ (scope.ring[15], -0.5f);
    EXPECT_EQ (LfoScope (processor, 9).lfoIndex, 3);
}

TEST (LfoScopeTest, PlusOneReachesTheTopOfThePlotAndAnLfoThatIsOffIsDrawnQuiet)
{
    vyra::test::LookScope look (vyra::corvessa::VYRA);
    const auto& pal = vyra::corvessa::currentPalette();
    VyraCorvessaProcessor processor;
    LfoScope scope (processor, 0);
    scope.setSize (70, 22);
    for (int i = 0; i < 60; ++i)
        scope.push (1.0f);

    const auto paintedWith = [&] (float on) {
        auto* parameter = processor.parameters[(size_t) pidx::lfoBase (1)];
        parameter->setValueNotifyingHost (on);
        return vyra::test::paintComponent (scope, pal.colour (0));
    };

    // Plot 60 x 14 centred at y 11: +1 lies at y 4 all along, drawn in the trace's colour over
    // the panel (the line covers a pixel only partly, so the pixel lies between the two).
    const auto towards = [] (juce::Colour pixel, juce::Colour ground, juce::Colour ink) {
        int best = 1000;
        for (int k = 0; k <= 100; ++k)
            best = std::min (best, vyra::test::channelDistance (pixel, ground.interpolatedWith (ink, (float) k / 100.0f)));
        return best;
    };
    const auto traceAt = [&] (const juce::Image& image, int x) {
        int bestRow = -1, best = -1;
        for (int y = 2; y < 20; ++y)
            if (const int d = vyra::test::channelDistance (image.getPixelAt (x, y), image.getPixelAt (x, 7)); d > best)
            {
                best = d;
                bestRow = y;
            }
        return bestRow;
    };

    const auto lit = paintedWith (1.0f);
    const auto quiet = paintedWith (0.0f);
    for (int x : { 8, 30, 50 })
    {
        const auto ground = lit.getPixelAt (x, 7);
        const auto litInk = over (ground, pal.colour (9).withAlpha ((juce::uint8) 0xE6));
        const auto quietInk = over (ground, pal.colour (7).withAlpha ((juce::uint8) 0x73));
        const int litRow = traceAt (lit, x), quietRow = traceAt (quiet, x);
        EXPECT_TRUE (litRow == 3 || litRow == 4) << x << " " << litRow;
        EXPECT_TRUE (quietRow == 3 || quietRow == 4) << x << " " << quietRow;
        EXPECT_LE (towards (lit.getPixelAt (x, litRow), ground, litInk), 4) << x;
        EXPECT_LE (towards (quiet.getPixelAt (x, quietRow), ground, quietInk), 4) << x;
        EXPECT_GT (towards (lit.getPixelAt (x, litRow), ground, quietInk), 8) << x;
    }
}

TEST_F (KeysStripTest, AHandleDraggedPastTheOtherEndTakesItAlongAndGivesItBackInOneStep)
{
    // NORTE plays one key at the top: its bar is two handles 8 px apart. Pressed on the right
    // half and dragged left, KEY HIGH used to go under KEY LOW, where the bar could not show
    // it and the layer played nothing.
    const int low = pidx::windRow (0, pidx::wind::keyLow), high = pidx::windRow (0, pidx::wind::keyHigh);
    setPlain (low, 127.0f);
    setPlain (high, 127.0f);
    processor.parameterState.copyState();
    processor.undoManager.clearUndoHistory();
    vyra::test::HostGestures gestures (processor);

    const float start = 1121.0f; // the right half of the one-key bar
    press (start, 15.0f);
    ASSERT_TRUE (strip.dragHigh);
    dragTo (strip.keyboardLeft + 120.5f * strip.keyboardWidth() / 128.0f, 15.0f, { start, 15.0f });
    EXPECT_EQ (plain (high), 120.0f);
    EXPECT_EQ (plain (low), 120.0f);
    EXPECT_EQ (statuses.strings.getLast(), "NORTE  |  KEY HIGH C8");

    // Back to the right: KEY LOW returns to where it was at the press.
    dragTo (1123.0f, 15.0f, { start, 15.0f });
    EXPECT_EQ (plain (high), 127.0f);
    EXPECT_EQ (plain (low), 127.0f);
    dragTo (strip.keyboardLeft + 100.5f * strip.keyboardWidth() / 128.0f, 15.0f, { start, 15.0f });
    strip.mouseUp (mouseAt (strip, { 900.0f, 15.0f }, { start, 15.0f }));
    EXPECT_EQ (plain (low), 100.0f);
    EXPECT_EQ (gestures.begun[low], 1);
    EXPECT_EQ (gestures.ended[low], 1);
    EXPECT_EQ (gestures.begun[high], 1);
    EXPECT_EQ (gestures.ended[high], 1);

    // One step, which puts both ends back.
    processor.parameterState.copyState();
    EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), 1);
    EXPECT_EQ (vyra::historyStepLabel (processor.undoManager.getUndoDescription()), "NORTE  KEY HIGH");
    processor.undoManager.undo();
    EXPECT_EQ (plain (low), 127.0f);
    EXPECT_EQ (plain (high), 127.0f);

    // A range stored upside down (by a host, say) is not put in order by a press on it.
    setPlain (low, 90.0f);
    setPlain (high, 40.0f);
    press (strip.highHandle (1), 15.0f);
    dragTo (strip.keyboardLeft + 30.5f * strip.keyboardWidth() / 128.0f, 15.0f, { strip.highHandle (1), 15.0f });
    strip.mouseUp (mouseAt (strip, { 300.0f, 15.0f }, { 300.0f, 15.0f }));
    EXPECT_EQ (plain (low), 90.0f);
}
