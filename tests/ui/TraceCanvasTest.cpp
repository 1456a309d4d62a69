// The drawing aids of the live trace views: the trace canvas (its size and scale, the
// anti-aliased segments it adds, the column limit, the rows it clears and rewrites, the three
// ways it turns light into pixels), the glitch (its jumps, decay, bands and tears, its hash)
// and the label plates in an area's corners.

#include "UiTestSupport.h"

#include "ui/views/look/Contrast.h"
#include "ui/views/look/GlitchBurst.h"
#include "ui/views/look/LabelPlate.h"
#include "ui/views/look/TraceCanvas.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using vyra::corvessa::ui::GlitchBurst;
using vyra::corvessa::ui::TraceCanvas;
using vyra::corvessa::ui::ViewColours;

namespace
{
/** Opens a canvas frame over `area` in a paint whose transform scales by `scale`. */
float beginAt (TraceCanvas& canvas, juce::Rectangle<float> area, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, 16, 16, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    return canvas.begin (g.getInternalContext(), area);
}

/** Converts the frame into the canvas's image, drawn nowhere that matters. */
void drawInto (TraceCanvas& canvas, juce::Colour tint = juce::Colours::white, bool monochrome = false, bool light = false)
{
    juce::Image target (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (target);
    canvas.draw (g, tint, monochrome, light);
}

const ViewColours colours { juce::Colour (0xff101418), juce::Colour (0xffe0e0e0), juce::Colour (0xffd86a3c),
                            juce::Colour (0xff3c9c8c), juce::Colour (0xffff3a4a), juce::Colour (0xff3ae6ff) };
} // namespace

TEST (TraceCanvas, TheCanvasTakesThePaintsPixelScaleWithinAHalfToTwo)
{
    struct Case
    {
        float scale;
        juce::Rectangle<float> area;
        float expectedScale;
        int width, height;
        bool onDevice;
    };
    const Case cases[] = {
        { 3.0f, { 0.0f, 0.0f, 100.0f, 40.0f }, 2.0f, 200, 80, false },
        { 0.5f, { 0.0f, 0.0f, 100.0f, 40.0f }, 0.5f, 50, 20, true },
        { 0.25f, { 0.0f, 0.0f, 100.0f, 40.0f }, 0.5f, 50, 20, false },
        { 0.85f, { 2.0f, 2.0f, 996.0f, 400.0f }, 0.85f, 847, 340, true },
        { 1.5f, { 2.0f, 2.0f, 10.2f, 10.0f }, 1.5f, 15, 15, true },
        { 1.0f, { 0.0f, 0.0f, 0.3f, 0.3f }, 1.0f, 1, 1, true },
    };
    for (const auto& c : cases)
    {
        TraceCanvas canvas;
        EXPECT_FLOAT_EQ (beginAt (canvas, c.area, c.scale), c.expectedScale) << c.scale;
        EXPECT_EQ (canvas.getWidth(), c.width) << c.scale;
        EXPECT_EQ (canvas.getHeight(), c.height) << c.scale;
        EXPECT_EQ (canvas.getImage().getWidth(), c.width);
        EXPECT_EQ (canvas.onDevicePixels(), c.onDevice) << c.scale;

        // On the device the image's corner is the pixel nearest the area's; else it is stretched
        // over the area.
        const auto corner = juce::Point<float>().transformedBy (canvas.imageTransform());
        const auto far = juce::Point<float> ((float) c.width, (float) c.height).transformedBy (canvas.imageTransform());
        EXPECT_NEAR (corner.x, c.area.getX(), c.onDevice ? 0.5f / c.scale : 1.0e-4f) << c.scale;
        EXPECT_NEAR (corner.y, c.area.getY(), c.onDevice ? 0.5f / c.scale : 1.0e-4f) << c.scale;
        if (c.onDevice)
            EXPECT_NEAR (far.x - corner.x, (float) c.width / c.scale, 1.0e-3f) << c.scale;
        else
            EXPECT_NEAR (far.x, c.area.getRight(), 1.0e-4f) << c.scale;

        // Below a scale of 1 a trace gives as much light per view pixel as at 1.
        canvas.line (0.0f, 0.0f, (float) c.width - 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
        EXPECT_FLOAT_EQ (canvas.accumulated (0, 0, 3), std::min (1.0f, c.expectedScale)) << c.scale;
    }
}

TEST (TraceCanvas, SegmentsAddAntiAliasedLightWhereTheyPass)
{
    TraceCanvas canvas;
    beginAt (canvas, { 0.0f, 0.0f, 40.0f, 40.0f });

    // A dot between two columns adds nothing; one on a column splits between two rows.
    canvas.line (3.5f, 7.0f, 3.5f, 7.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ (canvas.lastTouchedRow(), -1);
    canvas.line (3.0f, 5.25f, 3.0f, 5.25f, 1.0f, 0.5f, 0.25f, 1.0f);
    EXPECT_NEAR (canvas.accumulated (3, 5, 0), 0.75f, 1.0e-6f);
    EXPECT_NEAR (canvas.accumulated (3, 6, 0), 0.25f, 1.0e-6f);
    EXPECT_NEAR (canvas.accumulated (3, 5, 1), 0.375f, 1.0e-6f);

    // A horizontal segment fills its row only, with the full colour, once per column.
    canvas.line (2.0f, 10.0f, 8.0f, 10.0f, 0.5f, 0.5f, 0.5f, 0.5f);
    for (int x = 2; x <= 8; ++x)
    {
        EXPECT_FLOAT_EQ (canvas.accumulated (x, 10, 3), 0.5f) << x;
        EXPECT_FLOAT_EQ (canvas.accumulated (x, 11, 3), 0.0f) << x;
        EXPECT_FLOAT_EQ (canvas.accumulated (x, 9, 3), 0.0f) << x;
    }
    EXPECT_FLOAT_EQ (canvas.accumulated (1, 10, 3), 0.0f);
    EXPECT_FLOAT_EQ (canvas.accumulated (9, 10, 3), 0.0f);

    // A 45 degree segment adds about 1.414 of the colour per column, over two rows.
    canvas.line (20.0f, 20.5f, 30.0f, 30.5f, 1.0f, 1.0f, 1.0f, 1.0f);
    for (int x = 21; x < 30; ++x)
    {
        float column = 0.0f;
        for (int y = 18; y < 34; ++y)
            column += canvas.accumulated (x, y, 3);
        EXPECT_NEAR (column, std::sqrt (2.0f), 1.0e-5f) << x;
    }

    // Overlapping traces add up; nothing is clamped.
    canvas.line (2.0f, 10.0f, 8.0f, 10.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ (canvas.accumulated (5, 10, 3), 1.5f);
}

TEST (TraceCanvas, OnlyPointsInsideTheCanvasAndAboveTheColumnLimitAreAdded)
{
    TraceCanvas canvas;
    beginAt (canvas, { 0.0f, 0.0f, 30.0f, 30.0f });
    std::vector<float> limits (30, 1000.0f);
    limits[4] = 20.0f;
    canvas.columnLimit = limits.data();

    canvas.line (4.0f, 5.0f, 4.0f, 28.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_GT (canvas.accumulated (4, 19, 3), 0.9f);
    for (int y = 20; y < 30; ++y)
        EXPECT_EQ (canvas.accumulated (4, y, 3), 0.0f) << y;

    // Far outside, NaN or infinite: no pixel, no crash.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    canvas.columnLimit = nullptr;
    const int before = canvas.lastTouchedRow();
    canvas.line (-1.0e9f, -5.0f, -1.0e8f, 1.0e9f, 1, 1, 1, 1);
    canvas.line (1.0e9f, 5.0f, 2.0e9f, 5.0f, 1, 1, 1, 1);
    canvas.line (nan, 5.0f, 10.0f, 5.0f, 1, 1, 1, 1);
    canvas.line (0.0f, inf, 10.0f, 5.0f, 1, 1, 1, 1);
    EXPECT_EQ (canvas.lastTouchedRow(), before);
}

TEST (TraceCanvas, EachFrameClearsWhatTheLastOneWrote)
{
    TraceCanvas canvas;
    beginAt (canvas, { 0.0f, 0.0f, 40.0f, 100.0f });
    canvas.line (2.0f, 10.0f, 30.0f, 10.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    drawInto (canvas);
    EXPECT_EQ (canvas.firstWrittenRow(), 10);
    EXPECT_GT (canvas.getImage().getPixelAt (5, 10).getAlpha(), 200);

    // A frame without lines: a wholly transparent image and an empty buffer.
    beginAt (canvas, { 0.0f, 0.0f, 40.0f, 100.0f });
    EXPECT_EQ (canvas.accumulated (5, 10, 3), 0.0f);
    drawInto (canvas);
    EXPECT_EQ (canvas.lastWrittenRow(), -1);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (canvas.getImage().getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;

    // With the glow, one touched row rewrites the twelve rows either side of it.
    canvas.glowStrength = 0.45f;
    beginAt (canvas, { 0.0f, 0.0f, 40.0f, 100.0f });
    canvas.line (10.0f, 50.0f, 10.2f, 50.5f, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ (canvas.firstTouchedRow(), 50);
    EXPECT_EQ (canvas.lastTouchedRow(), 50);
    drawInto (canvas);
    EXPECT_EQ (canvas.firstWrittenRow(), 38);
    EXPECT_EQ (canvas.lastWrittenRow(), 62);
    EXPECT_GT (canvas.getImage().getPixelAt (10, 45).getAlpha(), 0); // the glow around the trace
    EXPECT_EQ (canvas.getImage().getPixelAt (10, 30).getAlpha(), 0);
}

TEST (TraceCanvas, DrawingOnlyWhereTheImageShowsLeavesEveryPixelAsAWholeDraw)
{
    // The canvas draws its image only over the tiles that show; over a textured ground, on the
    // device's pixels (0.85, 1.25) and resampled (2.5), the result must be exactly the image drawn
    // whole where the canvas puts it. Frames move the traces, flatten them (rows go dark) and
    // bring them back, with the glow off and on.
    for (const float scale : { 0.85f, 1.25f, 2.5f })
        for (const float glow : { 0.0f, 0.45f })
        {
            TraceCanvas canvas;
            for (int frame = 0; frame < 4; ++frame)
            {
                const juce::Rectangle<float> area (38.0f, 144.0f, 660.0f, 170.0f);
                juce::Image drawn (juce::Image::ARGB, 1000, 480, true), whole (juce::Image::ARGB, 1000, 480, true);
                juce::Graphics g (drawn), reference (whole);
                for (auto* target : { &g, &reference })
                {
                    target->setGradientFill (juce::ColourGradient (juce::Colours::darkblue, 0, 0, juce::Colours::orange, 1000, 480, false));
                    target->fillAll();
                    target->addTransform (juce::AffineTransform::scale (scale));
                }
                canvas.glowStrength = glow;
                const float s = canvas.begin (g.getInternalContext(), area);
                const float swing = frame == 2 ? 0.0f : 60.0f;
                for (int trace = 0; trace < 3; ++trace)
                    for (int k = 0; k < 160; ++k)
                    {
                        const auto y = [&] (int at) { return 85.0f + swing * std::sin (0.05f * (float) at + (float) (trace + frame)); };
                        canvas.line (4.0f * (float) k * s, y (k) * s, 4.0f * (float) (k + 1) * s, y (k + 1) * s, 0.3f, 0.5f, 0.4f, 0.6f);
                    }
                canvas.draw (g, juce::Colours::white, false, false);
                EXPECT_EQ (canvas.onDevicePixels(), scale < 2.0f);
                if (canvas.onDevicePixels())
                    reference.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
                reference.drawImageTransformed (canvas.getImage(), canvas.imageTransform());
                int differing = 0;
                for (int y = 0; y < drawn.getHeight(); ++y)
                    for (int x = 0; x < drawn.getWidth(); ++x)
                        differing += drawn.getPixelAt (x, y) != whole.getPixelAt (x, y) ? 1 : 0;
                EXPECT_EQ (differing, 0) << "scale " << scale << ", glow " << glow << ", frame " << frame;
            }
        }
}

TEST (TraceCanvas, ALevelLineInPiecesAddsWhatItAddsWholeUnlessAJointLiesOnAColumn)
{
    // THE MELT draws a silent trace's level pieces as one line: that adds the same light, bit
    // for bit, as long as no joint lies on a whole column, where both pieces add.
    struct Case
    {
        const char* what;
        std::vector<float> joints; // the pieces' ends, from the first start to the last end
        int doubledColumn;         // the column the pieces add to twice, or -1
    };
    const Case cases[] = {
        { "joints between columns", { 3.3f, 10.7f, 20.2f, 41.9f }, -1 },
        { "one piece", { 3.3f, 41.9f }, -1 },
        { "a joint on column 12", { 3.3f, 12.0f, 41.9f }, 12 },
    };
    for (const auto& c : cases)
        for (const float y : { 20.0f, 20.37f })
        {
            TraceCanvas pieces, whole;
            beginAt (pieces, { 0.0f, 0.0f, 50.0f, 40.0f });
            beginAt (whole, { 0.0f, 0.0f, 50.0f, 40.0f });
            for (size_t k = 1; k < c.joints.size(); ++k)
                pieces.line (c.joints[k - 1], y, c.joints[k], y, 0.2f, 0.3f, 0.1f, 0.4f);
            whole.line (c.joints.front(), y, c.joints.back(), y, 0.2f, 0.3f, 0.1f, 0.4f);
            for (int row = 0; row < 40; ++row)
                for (int column = 0; column < 50; ++column)
                    for (int channel = 0; channel < 4; ++channel)
                    {
                        const float expected = whole.accumulated (column, row, channel) * (column == c.doubledColumn ? 2.0f : 1.0f);
                        ASSERT_EQ (pieces.accumulated (column, row, channel), expected) << c.what << ", y " << y << ", " << column << ", " << row;
                    }
        }
}

TEST (TraceCanvas, ALevelLineLightsItsTwoRowsInEveryColumnItCrossesAndTheNextFrameClearsThem)
{
    // A level line takes a way of its own through the canvas: each column it crosses gets the
    // row under it (1 - f) and the next row f of the colour, rows outside the canvas nothing;
    // the rows it touched are noted, and the next frame clears every tile it lit.
    const struct
    {
        const char* what;
        float y;
        int firstRow, lastRow; // touched, -1 for none
    } cases[] = {
        { "on a row", 20.0f, 20, 21 },
        { "between rows", 20.37f, 20, 21 },
        { "half above the canvas", -0.5f, 0, 0 },
        { "on the row above the canvas", -1.0f, 0, 0 },
        { "in the last row", 39.25f, 39, 39 },
        { "below the canvas", 40.0f, -1, -1 },
    };
    const float colour[4] = { 0.2f, 0.3f, 0.1f, 0.4f };
    for (const auto& c : cases)
    {
        TraceCanvas canvas;
        beginAt (canvas, { 0.0f, 0.0f, 50.0f, 40.0f });
        canvas.line (41.9f, c.y, 3.3f, c.y, colour[0], colour[1], colour[2], colour[3]); // drawn right to left
        EXPECT_EQ (canvas.firstTouchedRow(), c.firstRow < 0 ? 40 : c.firstRow) << c.what;
        EXPECT_EQ (canvas.lastTouchedRow(), c.lastRow) << c.what;

        const float row = std::floor (c.y), f = c.y - row;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 50; ++x)
                for (int channel = 0; channel < 4; ++channel)
                {
                    const bool crossed = x >= 4 && x <= 41;
                    const float weight = ! crossed ? 0.0f : (float) y == row      ? 1.0f - f
                                                        : (float) y == row + 1.0f ? f
                                                                                  : 0.0f;
                    ASSERT_EQ (canvas.accumulated (x, y, channel), weight * colour[channel]) << c.what << ", " << x << ", " << y;
                }

        beginAt (canvas, { 0.0f, 0.0f, 50.0f, 40.0f });
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 50; ++x)
                ASSERT_EQ (canvas.accumulated (x, y, 3), 0.0f) << c.what << ", cleared " << x << ", " << y;
    }
}

TEST (TraceCanvas, AFrameMadeAheadNamesThePixelsItChanged)
{
    // Frames made outside a paint at 0.85: each convert names, by row of tiles, where the image
    // came out different, and nowhere else; the same frame again changes nothing, and every
    // frame's image is what a fresh canvas makes of it (the image is rewritten only where it
    // differs). With the glow on, a trace that moves changes its glow's rows as well.
    struct Frame
    {
        const char* what;
        float y;     // the trace's row, or below 0 for none
        float light; // its strength
    };
    const Frame frames[] = {
        { "a first trace", 40.0f, 1.0f },
        { "the same again", 40.0f, 1.0f },
        { "a hair lower", 40.3f, 1.0f },
        { "far lower", 70.0f, 1.0f },
        { "dimmer", 70.0f, 0.5f },
        { "none", -1.0f, 0.0f },
        { "none again", -1.0f, 0.0f },
        { "back", 20.0f, 1.0f },
    };
    for (const float glow : { 0.0f, 0.45f })
    {
        TraceCanvas canvas;
        juce::Image last;
        for (const auto& frame : frames)
        {
            canvas.glowStrength = glow;
            const float s = canvas.begin (0.85f, { 2.0f, 2.0f, 200.0f, 100.0f });
            if (frame.y >= 0.0f)
                canvas.line (10.0f * s, frame.y * s, 150.0f * s, frame.y * s, 0.5f * frame.light, 0.5f * frame.light, 0.5f * frame.light,
                             frame.light);
            canvas.convert (juce::Colours::white, false, false);
            EXPECT_FALSE (canvas.onDevicePixels());
            const auto image = canvas.getImage().createCopy();

            TraceCanvas fresh;
            fresh.glowStrength = glow;
            fresh.begin (0.85f, { 2.0f, 2.0f, 200.0f, 100.0f });
            if (frame.y >= 0.0f)
                fresh.line (10.0f * s, frame.y * s, 150.0f * s, frame.y * s, 0.5f * frame.light, 0.5f * frame.light, 0.5f * frame.light,
                            frame.light);
            fresh.convert (juce::Colours::white, false, false);
            int differing = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    differing += image.getPixelAt (x, y) == fresh.getImage().getPixelAt (x, y) ? 0 : 1;
            EXPECT_EQ (differing, 0) << frame.what << ", glow " << glow;
            int changed = 0, unnamed = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    const auto was = last.isValid() ? last.getPixelAt (x, y) : juce::Colour();
                    if (image.getPixelAt (x, y) == was)
                        continue;
                    ++changed;
                    bool named = false;
                    for (const auto& r : canvas.changedPixels())
                        named = named || r.contains (x, y);
                    unnamed += named ? 0 : 1;
                }
            EXPECT_EQ (unnamed, 0) << frame.what << ", glow " << glow;
            EXPECT_EQ (changed == 0, canvas.changedPixels().empty()) << frame.what << ", glow " << glow;
            for (const auto& r : canvas.changedPixels())
                EXPECT_LE (r.getHeight(), 16) << frame.what << ": one row of tiles each";
            last = image;
        }
    }
}

TEST (TraceCanvas, EveryPixelShowsItsOwnLightFrameAfterFrame)
{
    // Without the glow a pixel on a dark ground is its own light as bytes (its brightest channel
    // its alpha), whatever way the light came in (a level line, a shallow or a steep slope),
    // however much of its row holds the same light, and whatever the frames before lit. Each
    // frame here lights other rows and columns, and leaves some of the last frame's dark.
    struct Line
    {
        float x0, y0, x1, y1;
    };
    const std::vector<std::vector<Line>> frames {
        { { 1.0f, 20.0f, 98.0f, 20.0f }, { 5.0f, 10.0f, 90.0f, 40.0f }, { 33.3f, 2.0f, 35.1f, 57.0f } },
        { { 1.0f, 20.0f, 98.0f, 20.0f }, { 5.0f, 40.0f, 90.0f, 10.0f } },
        { { 17.5f, 21.6f, 70.2f, 21.6f }, { 50.0f, 0.5f, 51.0f, 30.0f }, { 0.0f, 45.0f, 99.0f, 45.0f } },
        {},
        { { 3.0f, 8.25f, 96.0f, 8.25f }, { 3.0f, 8.25f, 96.0f, 8.25f }, { 60.0f, 1.0f, 64.0f, 58.0f } },
    };
    const auto toByte = [] (float v) { return (juce::uint8) std::clamp ((int) (v * 255.0f), 0, 255); };
    TraceCanvas canvas;
    for (size_t f = 0; f < frames.size(); ++f)
    {
        canvas.begin (1.0f, { 0.0f, 0.0f, 100.0f, 60.0f });
        for (const auto& l : frames[f])
            canvas.line (l.x0, l.y0, l.x1, l.y1, 0.3f, 0.45f, 0.2f, 0.5f);
        canvas.convert (juce::Colours::white, false, false);
        juce::Image::BitmapData pixels (const_cast<juce::Image&> (canvas.getImage()), juce::Image::BitmapData::readOnly);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x)
            {
                const float r = std::min (1.0f, canvas.accumulated (x, y, 0)), g = std::min (1.0f, canvas.accumulated (x, y, 1));
                const float b = std::min (1.0f, canvas.accumulated (x, y, 2)), v = std::max ({ r, g, b });
                const bool dark = canvas.accumulated (x, y, 3) <= 0.002f || v <= 0.002f;
                const auto expected = dark ? juce::PixelARGB (0, 0, 0, 0) : juce::PixelARGB (toByte (v), toByte (r), toByte (g), toByte (b));
                const auto* p = reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, y));
                ASSERT_EQ (p->getNativeARGB(), expected.getNativeARGB()) << "frame " << f << ", " << x << ", " << y;
            }
    }

    // With the glow, a pixel of a level line near a brighter trace glows more than one far off,
    // though both hold the same light; far off, the line's pixels come out alike.
    canvas.glowStrength = 0.45f;
    canvas.begin (1.0f, { 0.0f, 0.0f, 100.0f, 60.0f });
    canvas.line (1.0f, 20.0f, 98.0f, 20.0f, 0.1f, 0.1f, 0.1f, 0.2f);
    canvas.line (48.0f, 24.0f, 48.5f, 40.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    canvas.convert (juce::Colours::white, false, false);
    ASSERT_EQ (canvas.accumulated (48, 20, 3), canvas.accumulated (10, 20, 3));
    const auto& image = canvas.getImage();
    EXPECT_GT (image.getPixelAt (48, 20).getAlpha(), image.getPixelAt (10, 20).getAlpha());
    EXPECT_EQ (image.getPixelAt (12, 20), image.getPixelAt (10, 20));
    EXPECT_EQ (image.getPixelAt (88, 20), image.getPixelAt (10, 20));
}

TEST (TraceCanvas, LightBecomesPixelsAsTheGroundAndModeAsk)
{
    // One pixel of premultiplied (0.5, 0.25, 0, alpha 0.5) light, no glow.
    struct Case
    {
        const char* name;
        bool monochrome, light;
        juce::PixelARGB expected; // premultiplied bytes
    };
    const Case cases[] = {
        // Dark ground: the light itself, its alpha its brightest channel.
        { "dark", false, false, juce::PixelARGB (127, 127, 63, 0) },
        // Dark ground, monochrome: the tint scaled by that brightness.
        { "dark mono", true, false, juce::PixelARGB (127, 25, 51, 76) },
        // Light ground, monochrome: the tint at the light's coverage.
        { "light mono", true, true, juce::PixelARGB (127, 25, 51, 76) },
        // Light ground: the average colour at its coverage.
        { "light", false, true, juce::PixelARGB (127, 127, 63, 0) },
    };
    const auto tint = juce::Colour (0xff336699);
    for (const auto& c : cases)
    {
        TraceCanvas canvas;
        beginAt (canvas, { 0.0f, 0.0f, 8.0f, 8.0f });
        canvas.line (3.0f, 4.0f, 3.0f, 4.0f, 0.5f, 0.25f, 0.0f, 0.5f);
        drawInto (canvas, tint, c.monochrome, c.light);
        juce::Image::BitmapData pixels (const_cast<juce::Image&> (canvas.getImage()), juce::Image::BitmapData::readOnly);
        const auto* p = reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (3, 4));
        EXPECT_EQ (p->getAlpha(), c.expected.getAlpha()) << c.name;
        EXPECT_EQ (p->getRed(), c.expected.getRed()) << c.name;
        EXPECT_EQ (p->getGreen(), c.expected.getGreen()) << c.name;
        EXPECT_EQ (p->getBlue(), c.expected.getBlue()) << c.name;
    }
}

//==============================================================================
TEST (GlitchBurst, AJumpFlashesAndTheFlashDecays)
{
    GlitchBurst glitch;
    glitch.amount = 0.35f;
    glitch.update (0.0f, 0.0f);
    EXPECT_EQ (glitch.tick, 1);
    EXPECT_EQ (glitch.flash, 0.0f);

    // THE TALVEN view's amount flashes to 0.56, so its glitch never reaches the tears' 0.6.
    glitch.update (1.0f, 0.01f);
    EXPECT_NEAR (glitch.flash, 0.56f - 0.025f, 1.0e-5f);
    // No measured step: 1/30 s.
    glitch.flash = 0.5f;
    glitch.smoothed = 1.0f;
    glitch.update (0.0f, 0.0f);
    EXPECT_NEAR (glitch.flash, 0.5f - 2.5f / 30.0f, 1.0e-5f);
    // Steps are capped at 0.2 s.
    glitch.flash = 0.6f;
    glitch.update (0.0f, 5.0f);
    EXPECT_NEAR (glitch.flash, 0.1f, 1.0e-5f);

    // The layer front's 0.4 flashes to 0.64: above 0.6 after the decay only for short steps.
    for (const auto& [dt, above] : { std::pair { 0.015f, true }, std::pair { 0.017f, false } })
    {
        GlitchBurst front;
        front.amount = 0.4f;
        front.update (1.0f, dt);
        EXPECT_EQ (front.flash > 0.6f, above) << dt;
    }

    // A level that follows itself is no jump; a NaN level changes nothing.
    GlitchBurst steady;
    steady.amount = 0.35f;
    steady.smoothed = 0.5f;
    steady.update (0.5f, 0.033f);
    EXPECT_EQ (steady.flash, 0.0f);
    steady.update (std::numeric_limits<float>::quiet_NaN(), 0.033f);
    EXPECT_EQ (steady.flash, 0.0f);
    EXPECT_FLOAT_EQ (steady.smoothed, 0.5f);
}

TEST (GlitchBurst, TheHashAndTheBands)
{
    // h(1): 1 * 0x4BF19F61 = 0x4BF19F61; (0xF19F61 ^ 0x4BF1) = 0xF1D490, over 2^24 - 1.
    EXPECT_FLOAT_EQ (vyra::corvessa::ui::glitchHash (1u), (float) 0xF1D490 / 16777215.0f);
    EXPECT_EQ (vyra::corvessa::ui::glitchHash (0u), 0.0f);

    // A band is displaced or not for two ticks at a time, by a new amount every tick.
    GlitchBurst glitch;
    glitch.amount = 0.35f;
    glitch.flash = 1.0f;
    int displacedPairs = 0, changedAmounts = 0;
    for (int pair = 0; pair < 40; ++pair)
    {
        glitch.tick = 2 * pair;
        const float first = glitch.rowShift (30.0f, 100.0f);
        glitch.tick = 2 * pair + 1;
        const float second = glitch.rowShift (30.0f, 100.0f);
        EXPECT_EQ (first == 0.0f, second == 0.0f) << pair;
        if (first != 0.0f)
        {
            ++displacedPairs;
            changedAmounts += first != second ? 1 : 0;
            EXPECT_LE (std::abs (first), 50.0f * (0.35f * 0.08f + 1.0f) + 6.0f + 0.001f);
        }
    }
    EXPECT_GT (displacedPairs, 0);
    EXPECT_EQ (changedAmounts, displacedPairs);

    // Quiet: bands move only rarely; points beyond the area fall in its edge bands.
    glitch.flash = 0.0f;
    glitch.tick = 3;
    EXPECT_EQ (glitch.rowShift (-50.0f, 100.0f), glitch.rowShift (0.0f, 100.0f));
    EXPECT_EQ (glitch.rowShift (500.0f, 100.0f), glitch.rowShift (99.9f, 100.0f));
}

TEST (GlitchBurst, TearsOnlyWhileTheFlashIsStrong)
{
    const auto tears = [] (float amount, float flash) {
        GlitchBurst glitch;
        glitch.amount = amount;
        glitch.flash = flash;
        glitch.tick = 7;
        const auto image = vyra::test::paintImage (60, 40, juce::Colours::black,
                                                   [&] (juce::Graphics& g) { glitch.draw (g, { 60.0f, 40.0f }, colours); });
        int lit = 0;
        for (int y = 0; y < 40; ++y)
            lit += image.getPixelAt (30, y) != juce::Colours::black ? 1 : 0;
        // rowShift works whatever the amount.
        EXPECT_TRUE (std::isfinite (glitch.rowShift (10.0f, 40.0f)));
        return lit;
    };
    EXPECT_GT (tears (0.4f, 0.9f), 0);
    EXPECT_EQ (tears (0.4f, 0.6f), 0);
    EXPECT_EQ (tears (0.02f, 1.0f), 0);
}

//==============================================================================
TEST (LabelPlate, PlatesSitWhereTheirEdgesSayAndEmptyTextsDrawNothing)
{
    vyra::test::LookScope look (vyra::corvessa::ACERO);
    const auto font = juce::Font (juce::Font::getDefaultMonospacedFontName(), 10.0f, juce::Font::plain);
    juce::Rectangle<float> left, right, none;
    const auto image = vyra::test::paintImage (300, 80, juce::Colours::white, [&] (juce::Graphics& g) {
        left = vyra::corvessa::ui::drawLabelPlate (g, "CUTOFF", 20.0f, 30.0f, font, colours, false, false, true);
        right = vyra::corvessa::ui::drawLabelPlate (g, "RESONANCE", 280.0f, 60.0f, font, colours, true, true, true);
        none = vyra::corvessa::ui::drawLabelPlate (g, {}, 100.0f, 60.0f, font, colours, false, false, true);
    });

    const float w = font.withHeight (10.0f).getStringWidthFloat ("CUTOFF");
    EXPECT_FLOAT_EQ (left.getX(), 16.0f);
    EXPECT_FLOAT_EQ (left.getY(), 21.0f);
    EXPECT_FLOAT_EQ (left.getWidth(), w + 8.0f);
    EXPECT_FLOAT_EQ (left.getHeight(), 13.0f);
    EXPECT_FLOAT_EQ (right.getRight(), 284.0f);
    EXPECT_TRUE (none.isEmpty());

    // The plate is the ground at 0.75; the text's ink keeps its contrast on it.
    EXPECT_TRUE (vyra::test::colourNear (image.getPixelAt (17, 22), juce::Colours::white.overlaidWith (colours[0].withAlpha ((juce::uint8) 0xBF))));
    const auto plate = image.getPixelAt (17, 22);
    const auto ink = vyra::test::strongestInk (image, plate, left.toNearestInt());
    EXPECT_GE (vyra::corvessa::contrastRatio (ink, plate), 4.0f);
    EXPECT_EQ (image.getPixelAt (110, 55), juce::Colours::white);
}

TEST (LabelPlate, TheBottomRightCornerFallsBackToTheQuietText)
{
    vyra::test::LookScope look (vyra::corvessa::ACERO);
    const auto font1 = juce::Font (10.0f), font2 = juce::Font (14.0f);
    const auto inkAt = [&] (const juce::String& elseText, const juce::String& main) {
        const auto image = vyra::test::paintImage (300, 100, juce::Colours::black, [&] (juce::Graphics& g) {
            vyra::corvessa::ui::drawCornerLabels (g, { 0.0f, 0.0f, 300.0f, 100.0f }, colours, font1, font2, {}, {}, elseText, main);
        });
        int marked = 0;
        for (int y = 70; y < 96; ++y)
            for (int x = 150; x < 292; ++x)
                marked += image.getPixelAt (x, y) != juce::Colours::black ? 1 : 0;
        return marked;
    };
    EXPECT_EQ (inkAt ({}, {}), 0);
    const int quiet = inkAt ("HINT", {});
    const int loud = inkAt ("HINT", "CUTOFF  2400 Hz");
    EXPECT_GT (quiet, 0);
    EXPECT_GT (loud, quiet);
}
