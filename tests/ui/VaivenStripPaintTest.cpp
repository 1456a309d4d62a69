// The VAIVÉN strip's painting in every skin: which route keys are tinted and bright, where the
// ferry's ring and dot stand, how the pad's corner glows and the corner keys' weight bars follow
// the point the audio thread plays.

#include "SharedProcessorTest.h"

#include "params/ParamIndex.h"
#include "ui/views/look/Contrast.h"
#include "ui/views/vaiven/VaivenStrip.h"

#include <cmath>

using vyra::corvessa::ui::VaivenStrip;
using vyra::test::colourNear;
using vyra::test::LookScope;
namespace pidx = vyra::pidx;

namespace
{
class VaivenStripPaintTest : public vyra::test::SharedProcessorTest
{
protected:
    void SetUp() override
    {
        for (int i = pidx::vaivenOn; i <= pidx::vaivenPadY; ++i)
            param (i).setValueNotifyingHost (param (i).getDefaultValue());
        processor->setShores ({});
    }

    static void fillShores (std::initializer_list<int> slots)
    {
        vyra::ShoreSlots shores;
        for (int k : slots)
            shores[(size_t) k] = vyra::Shore { "Shore " + juce::String (k), {} };
        processor->setShores (shores);
    }

    /** The strip painted over the raised ground of the current skin. */
    static juce::Image paint (int width, int height)
    {
        VaivenStrip strip (*processor, {});
        strip.setBounds (0, 0, width, height);
        return vyra::test::paintComponent (strip, vyra::corvessa::currentPalette().colour (1));
    }
};

juce::Colour colour (int n)
{
    return vyra::corvessa::currentPalette().colour (n);
}

juce::Colour dimInk()
{
    const auto mixed = colour (7).withAlpha ((juce::uint8) 0xff).interpolatedWith (colour (1), 0.35f);
    return vyra::corvessa::ensureContrast (mixed, colour (1), 3.0f);
}
} // namespace

TEST_F (VaivenStripPaintTest, RouteKeysOnTheRouteAreTintedAndBrightOthersDim)
{
    for (int skin = 0; skin < 4; ++skin)
    {
        SCOPED_TRACE (skin);
        LookScope look (skin);
        // 800 px: key k spans 2 + 100k .. 98 + 100k; (x, 8) lies left of the letter.
        setPlain (pidx::vaivenRoute, 0.0f); // 2 SHORES
        fillShores ({ 1, 2 });
        const auto tinted = colour (3).overlaidWith (colour (9).withAlpha ((juce::uint8) 0x2e));

        setPlain (pidx::vaivenOn, 1.0f);
        auto image = paint (800, 52);
        EXPECT_TRUE (colourNear (image.getPixelAt (10, 8), tinted));      // A: the knobs, on the route
        EXPECT_TRUE (colourNear (image.getPixelAt (110, 8), tinted));     // B: filled, on the route
        EXPECT_TRUE (colourNear (image.getPixelAt (210, 8), colour (3))); // C: filled, off the route
        EXPECT_TRUE (colourNear (image.getPixelAt (310, 8), colour (3))); // D: missing

        // Letters: bright on the route, dim off it (filled or not).
        EXPECT_TRUE (colourNear (vyra::test::strongestInk (image, tinted, { 130, 2, 40, 14 }), colour (8), 8));
        EXPECT_TRUE (colourNear (vyra::test::strongestInk (image, colour (3), { 230, 2, 40, 14 }), dimInk(), 8));
        EXPECT_TRUE (colourNear (vyra::test::strongestInk (image, colour (3), { 330, 2, 40, 14 }), dimInk(), 8));

        setPlain (pidx::vaivenOn, 0.0f);
        image = paint (800, 52);
        EXPECT_TRUE (colourNear (image.getPixelAt (10, 8), colour (3)));
        EXPECT_TRUE (colourNear (image.getPixelAt (110, 8), colour (3)));
    }
}

TEST_F (VaivenStripPaintTest, TheFerrysDotIsWhatIsHeardAndItsRingWhatTheKnobsSay)
{
    for (int skin = 0; skin < 4; ++skin)
    {
        SCOPED_TRACE (skin);
        LookScope look (skin);
        // 800 px, 2 SHORES: the line runs from x 50 to x 150 at y 43.
        setPlain (pidx::vaivenOn, 0.0f);
        setPlain (pidx::vaivenRoute, 0.0f);
        setPlain (pidx::vaivenPos, 0.5f);
        processor->vaiven.heardPosition.store (1.0f);
        const auto route = colour (6).brighter (0.3f);

        // VAIVÉN off: the dot sits inside the ring at the knob's place, in muted ink.
        auto image = paint (800, 52);
        EXPECT_TRUE (colourNear (image.getPixelAt (100, 43), colour (7)));
        EXPECT_TRUE (colourNear (image.getPixelAt (75, 43), route, 40)); // the line between A's stop and the ring

        // VAIVÉN on: the dot goes where the audio thread plays, in the accent; the ring stays.
        setPlain (pidx::vaivenOn, 1.0f);
        image = paint (800, 52);
        EXPECT_TRUE (colourNear (image.getPixelAt (149, 43), colour (9)));
        EXPECT_FALSE (colourNear (image.getPixelAt (100, 43), colour (9), 40));
        EXPECT_TRUE (colourNear (vyra::test::strongestInk (image, colour (1), { 93, 36, 15, 15 }), colour (7), 40));
    }
}

TEST_F (VaivenStripPaintTest, CornerGlowsAndWeightBarsFollowTheHeardPoint)
{
    for (int skin = 0; skin < 4; ++skin)
    {
        SCOPED_TRACE (skin);
        LookScope look (skin);
        setPlain (pidx::vaivenPad, 1.0f);
        fillShores ({ 1 });
        const auto ground = colour (3).darker (0.4f);
        // 600 x 132: side 131, corner W at (0.5, 131.5); the pixel at (20, 125), clear of the
        // label, the grid and the outline, lies 20.9 px from W and beyond the glow radius (78.6)
        // of every other corner.
        const juce::Point<int> nearW (20, 125);
        const float fall = 1.0f - std::hypot (20.0f, 6.0f) / (0.6f * 131.0f);

        // VAIVÉN off, the knobs at the centre: each corner glows at 0.25 x 0.4; no bars.
        setPlain (pidx::vaivenPadX, 0.5f);
        setPlain (pidx::vaivenPadY, 0.5f);
        auto image = paint (600, 132);
        EXPECT_TRUE (colourNear (image.getPixelAt (nearW.x, nearW.y),
                                 ground.overlaidWith (colour (9).withAlpha (14.0f / 255.0f * fall)), 4));
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE (colourNear (image.getPixelAt (182, 21 * k + 9), colour (3))) << k;

        // VAIVÉN on: the audio thread's point counts, not the knobs'. At corner X (1, 0) W has
        // no weight and X all of it.
        setPlain (pidx::vaivenOn, 1.0f);
        processor->vaiven.heardPadX.store (1.0f);
        processor->vaiven.heardPadY.store (0.0f);
        image = paint (600, 132);
        EXPECT_TRUE (colourNear (image.getPixelAt (nearW.x, nearW.y), ground));
        // Corner key W: the bar's least length (8 % of 438 px) at alpha 0.1; key X: full, 0.45;
        // key Y (shore C missing): none.
        const auto bar = [&] (float alpha) { return colour (3).overlaidWith (colour (9).withAlpha ((juce::uint8) juce::roundToInt (alpha * 255.0f))); };
        EXPECT_TRUE (colourNear (image.getPixelAt (182, 9), bar (0.1f)));
        EXPECT_TRUE (colourNear (image.getPixelAt (590, 9), colour (3)));
        EXPECT_TRUE (colourNear (image.getPixelAt (590, 21 + 9), bar (0.45f)));
        EXPECT_TRUE (colourNear (image.getPixelAt (590, 42 + 9), colour (3)));

        // At corner W the glow there is strong: weight 1 at alpha 0.55.
        processor->vaiven.heardPadX.store (0.0f);
        image = paint (600, 132);
        EXPECT_TRUE (colourNear (image.getPixelAt (nearW.x, nearW.y),
                                 ground.overlaidWith (colour (9).withAlpha (140.0f / 255.0f * fall)), 6));

        setPlain (pidx::vaivenOn, 0.0f);
        setPlain (pidx::vaivenPad, 0.0f);
    }
}
