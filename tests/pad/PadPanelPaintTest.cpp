// The pad panel's drawing, checked at the pixels the drawing rules fix: the ground, frame and
// title, the pad, its grid and the dot, the veil of a pad that is off, where the value line
// goes, the CORNERS labels, the DRIVE figure; and the value texts of the targets.
#include "PadPanelTestRig.h"

using namespace vyra;
using namespace vyra::pad;
using namespace vyra::padtest;
using vyra::test::colourNear;
using vyra::test::over;

namespace
{
const juce::Colour ground (0xff000000);

Style testStyle()
{
    Style s;
    s.background = juce::Colour (0xff202020);
    s.padFill = juce::Colour (0xff000040);
    s.accent = juce::Colour (0xffffff00);
    s.text = juce::Colour (0xff00ffff);
    s.trace = juce::Colour (0xffff00ff);
    s.outline = juce::Colour (0xff00ff00);
    return s;
}

juce::Image paintPanel (Panel& p)
{
    return test::paintImage (700, 300, ground, [&p] (juce::Graphics& g) { p.paint (g); });
}

/** How many pixels of `area` are within `tolerance` of `colour`. */
int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 40)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test::channelDistance (image.getPixelAt (x, y), colour) <= tolerance)
                ++n;
    return n;
}

void placeDot (PanelRig& rig, float x, float y)
{
    rig.setAxis (0, x);
    rig.setAxis (1, y);
}
} // namespace

TEST (PadPanelPaint, GroundFramePadGridAndDotInTheStyleColours)
{
    PanelRig rig (corvessa::ACERO, testStyle());
    const auto s = testStyle();
    placeDot (rig, 0.9f, 0.9f); // the dot at (510.4, 73), out of the way
    const auto ground245 = over (ground, s.background.withAlpha ((juce::uint8) 0xf5));
    const auto grid = over (s.padFill, s.outline.withAlpha ((juce::uint8) 0x80));

    auto image = paintPanel (*rig.panel);
    EXPECT_TRUE (colourNear (image.getPixelAt (5, 150), ground245));
    EXPECT_TRUE (colourNear (image.getPixelAt (0, 150), s.outline, 8));   // the plain frame
    EXPECT_TRUE (colourNear (image.getPixelAt (218, 150), s.outline, 8)); // the pad's outline
    EXPECT_TRUE (colourNear (image.getPixelAt (300, 250), s.padFill));
    EXPECT_TRUE (colourNear (image.getPixelAt (305, 250), grid)); // x = int (226 + 316 / 4)
    EXPECT_TRUE (colourNear (image.getPixelAt (306, 250), s.padFill));
    EXPECT_TRUE (colourNear (image.getPixelAt (300, 222), grid)); // y = int (50 + 3 * 230 / 4)
    EXPECT_TRUE (colourNear (image.getPixelAt (510, 200), over (s.padFill, s.accent.withAlpha ((juce::uint8) 0x2e))));
    EXPECT_TRUE (colourNear (image.getPixelAt (510, 73), s.accent));                                   // the dot at rest
    EXPECT_TRUE (colourNear (test::strongestInk (image, ground245, { 14, 12, 44, 24 }), s.accent, 8)); // "PAD"
    EXPECT_TRUE (colourNear (test::strongestInk (image, ground245, { 64, 12, 300, 24 }), s.text, 8));  // the hint

    // A finger on the pad colours the dot; a pad that is off is veiled, what is under it still drawn.
    rig.engine->dragging = true;
    image = paintPanel (*rig.panel);
    EXPECT_TRUE (colourNear (image.getPixelAt (510, 73), s.trace));
    rig.engine->dragging = false;
    rig.store ("on", false);
    image = paintPanel (*rig.panel);
    const auto veil = s.background.withAlpha ((juce::uint8) 0xb2);
    EXPECT_TRUE (colourNear (image.getPixelAt (300, 250), over (s.padFill, veil)));
    EXPECT_TRUE (colourNear (image.getPixelAt (305, 250), over (grid, veil)));
    EXPECT_TRUE (colourNear (test::strongestInk (image, over (s.padFill, veil), { 300, 150, 180, 30 }), s.text, 8)); // PAD OFF
}

TEST (PadPanelPaint, AChipPainterTakesTheFrameAndTitle)
{
    auto style = testStyle();
    std::vector<std::pair<juce::Rectangle<float>, juce::String>> chips;
    style.chip = [&chips] (juce::Graphics&, juce::Rectangle<float> area, const juce::String& text) { chips.push_back ({ area, text }); };
    style.title = "WXYZ";
    PanelRig rig (corvessa::ACERO, style);

    const auto image = paintPanel (*rig.panel);
    ASSERT_EQ (chips.size(), 1u);
    EXPECT_EQ (chips[0].first, juce::Rectangle<float> (0.0f, 0.0f, 700.0f, 300.0f));
    EXPECT_EQ (chips[0].second, "WXYZ");
    const auto ground245 = over (ground, style.background.withAlpha ((juce::uint8) 0xf5));
    EXPECT_TRUE (colourNear (image.getPixelAt (0, 150), ground245));    // no plain frame
    EXPECT_EQ (countNear (image, { 14, 12, 44, 24 }, style.accent), 0); // no plain title
}

TEST (PadPanelPaint, TheValueLineStaysBesideTheDotOnTheSideOfTheMiddle)
{
    PanelRig rig (corvessa::ACERO, testStyle());
    const auto accent = testStyle().accent;
    struct Case
    {
        const char* what;
        float x, y;
        juce::Rectangle<int> line, clear;
    };
    // The dot at (ix + x iw, iy + ih - y ih) with ix 226, iy 50, iw 316, ih 230.
    const Case cases[] = {
        { "right of the middle: to its left", 0.9f, 0.5f, { 510 - 262, 131, 236, 12 }, { 510 + 26, 131, 236, 12 } },
        { "left of the middle: to its right", 0.1f, 0.5f, { 258 + 26, 131, 236, 12 }, { 0, 131, 258 - 26, 12 } },
        { "near the top: held at iy + 14", 0.1f, 0.97f, { 258 + 26, 64, 236, 12 }, { 258 + 26, 43, 236, 20 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        placeDot (rig, c.x, c.y);
        const auto image = paintPanel (*rig.panel);
        EXPECT_GT (countNear (image, c.line, accent), 20);
        EXPECT_EQ (countNear (image, c.clear, accent), 0);
    }
}

TEST (PadPanelPaint, CornersDrawWeightedLinesAndLabels)
{
    auto style = testStyle();
    PanelRig rig (corvessa::ACERO, style);
    rig.engine->applyPadTemplate (rig.engine->setup.builtInTemplates[8], false); // INTO THE MELT
    placeDot (rig, 0.5f, 0.5f);

    // In the middle every weight is 0.25: labels at alpha 0.55, lines 1.5 px at alpha 0.23.
    const auto image = paintPanel (*rig.panel);
    const auto label = over (style.padFill, style.accent.withAlpha (0.55f));
    for (const auto& box : { juce::Rectangle<int> (230, 54, 150, 12), juce::Rectangle<int> (388, 54, 150, 12),
                             juce::Rectangle<int> (230, 264, 150, 12), juce::Rectangle<int> (388, 264, 150, 12) })
    {
        EXPECT_GT (countNear (image, box, label, 8), 3) << box.toString();
        EXPECT_EQ (countNear (image, box, style.accent, 30), 0) << box.toString();
    }

    // On the line to the top left corner, between the grid lines: the trace colour, faint.
    const auto onLine = test::strongestInk (image, style.padFill, { 333, 127, 5, 5 });
    EXPECT_TRUE (colourNear (onLine, over (style.padFill, style.trace.withAlpha (0.6f * 0.25f + 0.08f)), 16)) << onLine.toDisplayString (true);

    // No Z or W ring in CORNERS mode: right of the dot, where the Z ring would run, is the pad.
    EXPECT_TRUE (colourNear (image.getPixelAt (400, 168), style.padFill));
}

TEST (PadPanelPaint, TheDriveFigureIsDriftsCircleAndStaysOnThePad)
{
    PanelRig rig (corvessa::ACERO, testStyle());
    const auto padFill = testStyle().padFill;
    const auto inked = [&padFill] (const juce::Image& image, juce::Rectangle<int> area) {
        return (int) (area.getWidth() * area.getHeight()) - countNear (image, area, padFill, 6);
    };
    rig.store ("drive", true);
    rig.store ("size", 1.0);
    rig.engine->driveCentreX = 0.9f;
    rig.engine->driveCentreY = 0.5f;
    placeDot (rig, 0.8f, 0.2f);

    rig.store ("shape", (int) circle);
    const auto circleImage = paintPanel (*rig.panel);
    rig.store ("shape", (int) drift);
    const auto driftImage = paintPanel (*rig.panel);
    for (int y = 42; y < 288; ++y)
        for (int x = 218; x < 550; ++x)
            ASSERT_EQ (circleImage.getPixelAt (x, y), driftImage.getPixelAt (x, y)) << x << ", " << y;

    // The circle reaches past the right edge; it is flattened against the inner pad's edge
    // (x 542) and draws nothing between it and the pad's outline (its rounded corners left out).
    const juce::Rectangle<int> edge (540, 60, 4, 40), beyond (544, 48, 5, 234);
    EXPECT_GT (inked (circleImage, edge), 40);
    EXPECT_EQ (inked (circleImage, beyond), 0);
    rig.store ("drive", false);
    EXPECT_EQ (inked (paintPanel (*rig.panel), edge), 0);
}

TEST (PadPanelPaint, TargetValueTextsAddTheUnitOnce)
{
    test::StubProcessor processor;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    const std::pair<const char*, const char*> rows[] = {
        { "1.40 kHz", "Hz" },
        { "20", "%" },
        { "20%", "%" },
        { "5 ms", "MS" },
        { "7", "" },
        { "  3  ", " dB " },
    };
    for (size_t i = 0; i < std::size (rows); ++i)
    {
        const juce::String text (rows[i].first);
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID ("p" + juce::String (i), 1), "P", juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f,
            juce::AudioParameterFloatAttributes().withLabel (rows[i].second).withStringFromValueFunction ([text] (float, int) { return text; })));
    }
    juce::AudioProcessorValueTreeState state (processor, nullptr, "T", std::move (layout));
    std::vector<juce::RangedAudioParameter*> targets;
    for (size_t i = 0; i < std::size (rows); ++i)
        targets.push_back (state.getParameter ("p" + juce::String (i)));

    const char* expected[] { "1.40 kHz", "20 %", "20%", "5 ms", "7", "3 dB" };
    for (size_t i = 0; i < std::size (rows); ++i)
        EXPECT_EQ (targetValueText (targets, (int) i, 0.5f), expected[i]) << i;
    EXPECT_EQ (targetValueText (targets, -1, 0.5f), "");
    EXPECT_EQ (targetValueText (targets, (int) targets.size(), 0.5f), "");
}
