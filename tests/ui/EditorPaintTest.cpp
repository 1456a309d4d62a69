// Pixel facts of the content's painting: ACERO's rusted edges and no edges elsewhere, the
// title's glow, texts that draw nothing when empty, captions only under visible knobs, the
// standalone's clock caption and VETA REC's ring.

#include "EditorTestSupport.h"

#include "ui/editor/ContentPainter.h"
#include "ui/editor/EditorLayout.h"
#include "ui/views/look/Contrast.h"

using namespace vyra;
using namespace vyra::corvessa;
using namespace vyra::corvessa::editor;
using namespace vyra::test;

namespace
{
// The picture has the design's own size, so the pixel positions in these tests are design
// coordinates. A caller that passes its own ground must compare against that same colour
// afterwards, or the whole picture counts as painted.
juce::Image paintContentPart (const std::function<void (juce::Graphics&)>& painter, juce::Colour ground = juce::Colours::white)
{
    return paintImage (designWidth, designHeight, ground, painter);
}

// Right and bottom edges are exclusive: an area of x 20 and width 1160 reads columns 20 to 1179.
// There is no tolerance, so even a faint anti-aliased edge counts as ink. An empty area reads no
// pixel and returns true.
bool untouched (const juce::Image& image, juce::Rectangle<int> area, juce::Colour ground)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (channelDistance (image.getPixelAt (x, y), ground) > 0)
                return false;
    return true;
}

// The title width is fixed at 150 so that the positions do not hang on a measured font; the inputs
// not set here keep their defaults.
EditorLayout designLayout (bool pad = false)
{
    LayoutInputs in;
    in.titleWidth = 150;
    in.pad = pad;
    return computeLayout (in);
}
} // namespace

TEST (ContentPainting, OnlyAceroHasRustedEdges)
{
    for (int skin : { VYRA, NOCHE, ACERO, ROJO })
    {
        // The look is set before the palette is read and lasts for this pass only; the painter is
        // new for each skin too, so nothing carries over from the one before.
        LookScope look (skin);
        ContentPainter painter;
        const auto& pal = currentPalette();
        const auto image = paintContentPart ([&] (juce::Graphics& g) { painter.paintEdgeStrips (g, pal); });
        if (skin != ACERO)
        {
            EXPECT_TRUE (untouched (image, { 0, 0, designWidth, designHeight }, juce::Colours::white)) << skin;
            continue;
        }
        // The dark lines inside the strips, and rust (red over green over blue) in both strips.
        EXPECT_TRUE (colourNear (image.getPixelAt (17, 300), over (juce::Colours::white, juce::Colour (0x8c000000))));
        // The right strip mirrors the left one: 1199 - 17 = 1182. Black at alpha 0x8c (140 of 255)
        // over white leaves a grey of about 115.
        EXPECT_TRUE (colourNear (image.getPixelAt (1182, 300), over (juce::Colours::white, juce::Colour (0x8c000000))));
        for (int x : { 3, 1196 })
        {
            // White and grey have equal channels and so never count; red must also stay below 0x70
            // (112), which keeps out bright oranges.
            int rusty = 0;
            // With a height of 1124 this takes 31 samples, y 0 to 1110, and more than 20 must be
            // rust, so single dark or grey spots are allowed.
            for (int y = 0; y < designHeight; y += 37)
                if (const auto c = image.getPixelAt (x, y); c.getRed() > c.getGreen() && c.getGreen() > c.getBlue() && c.getRed() < 0x70)
                    ++rusty;
            EXPECT_GT (rusty, 20) << x;
        }
        // Columns 0 to 19 and 1180 to 1199 belong to the strips; nothing may spill into what lies
        // between.
        EXPECT_TRUE (untouched (image, { 20, 0, 1160, designHeight }, juce::Colours::white));
    }
}

TEST (ContentPainting, TheTitleWarmsWithTheGlow)
{
    LookScope look (VYRA);
    ContentPainter painter;
    const auto& pal = currentPalette();
    // The title is painted on the palette's own ground, and the ink search below needs the same
    // colour to tell letters from background.
    const auto ground = pal.colour (0);
    const juce::Rectangle<int> corvessa (110, 12, 200, 32);
    for (float glow : { 0.0f, 1.0f })
    {
        const auto image = paintContentPart ([&] (juce::Graphics& g) { painter.paintTitle (g, pal, glow); }, ground);
        // The glow goes at most half way to the warm colour: glow 0 leaves palette colour 8 as it
        // is, glow 1 gives the even mix of both.
        const auto expected = pal.colour (8).interpolatedWith (juce::Colour (0xffd86a3c), 0.5f * glow);
        // Anti-aliased letter edges are blends with the ground, so the strongest ink stands for
        // the text colour, with 6 steps of tolerance.
        EXPECT_TRUE (colourNear (strongestInk (image, ground, corvessa), expected, 6)) << glow;
    }
}

TEST (ContentPainting, EmptyTextsDrawNothing)
{
    LookScope look (ACERO);
    ContentPainter painter;
    const auto& pal = currentPalette();
    const auto layout = designLayout();
    const juce::Rectangle<int> status (240, 48, 720, 15), warning (174, 120, 552, 14);

    // Both empty texts go onto one picture; each area is then checked on its own.
    const auto empty = paintContentPart ([&] (juce::Graphics& g) {
        painter.paintStatus (g, pal, {});
        painter.paintWarning (g, pal, layout, {});
    });
    EXPECT_TRUE (untouched (empty, status, juce::Colours::white));
    EXPECT_TRUE (untouched (empty, warning, juce::Colours::white));

    // The counterpart with real texts proves that the two areas are where the lines land; without
    // it, the empty check could pass by looking in the wrong place.
    const auto written = paintContentPart ([&] (juce::Graphics& g) {
        painter.paintStatus (g, pal, "MIDI  |  HOLD  |  THE NOTES STAY");
        painter.paintWarning (g, pal, layout, "OUT IS ALL THE WAY DOWN");
    });
    EXPECT_FALSE (untouched (written, status, juce::Colours::white));
    EXPECT_FALSE (untouched (written, warning, juce::Colours::white));
    // The warning is set to the right of its strip.
    EXPECT_TRUE (untouched (written, { 174, 120, 250, 14 }, juce::Colours::white));
}

TEST (ContentPainting, CaptionsOnlyUnderVisibleKnobs)
{
    LookScope look (NOCHE);
    ContentPainter painter;
    // The sliders have no parent and no window, so only their own visible flag tells them apart. A
    // JUCE component starts invisible, which is why the first one is switched on.
    juce::Slider shown, hidden;
    shown.setBounds (100, 100, 34, 34);
    hidden.setBounds (300, 100, 34, 34);
    shown.setVisible (true);
    hidden.setVisible (false);
    const std::vector<KnobLabel> labels { { &shown, "CUTOFF" }, { &hidden, "RES" } };
    const auto image = paintContentPart ([&] (juce::Graphics& g) { painter.paintKnobCaptions (g, currentPalette(), labels); });
    // The area is centred under the knob: the knob's middle is 100 + 17 = 117 and the area runs
    // from 82 to 152, starting one pixel below the knob's bottom edge at 134. The hidden knob's
    // area is the same, 200 further right.
    EXPECT_FALSE (untouched (image, { 82, 135, 70, 15 }, juce::Colours::white));
    EXPECT_TRUE (untouched (image, { 282, 135, 70, 15 }, juce::Colours::white));
    EXPECT_GE (contrastRatio (ContentPainter::captionInk (currentPalette()), currentPalette().colour (1)), 5.0f);
}

TEST (ContentPainting, TheClockCaptionAndTheRecRingFollowTheirState)
{
    LookScope look (ACERO);
    ContentPainter painter;
    const auto layout = designLayout();
    const auto& t = layout.talven;
    const juce::Rectangle<int> clockCaption (t.tempo.getRight() + 6, t.tempo.getY() + 8, 110, 12);
    // Three pixels outside the key's left edge at mid height, where the ring passes and the key
    // itself does not reach.
    const juce::Point<int> ringLeft (t.recKey.getX() - 3, t.recKey.getCentreY());

    for (bool on : { false, true })
    {
        TalvenPaintState state;
        // Every parameter reads 0 here, so the marks can be painted without a processor.
        state.raw = [] (int) { return 0.0f; };
        state.standalone = on;
        // Lanes count from 0 and -1 means that none records.
        state.recLane = on ? 2 : -1;
        const auto image = paintContentPart ([&] (juce::Graphics& g) { painter.paintTalvenMarks (g, currentPalette(), layout, state); });
        EXPECT_EQ (untouched (image, clockCaption, juce::Colours::white), ! on);
        // Alpha 0xcc is 0.8, so the ring over white comes to about red 224, green 136, blue 99.
        // The wide tolerance of 40 leaves room for anti-aliasing; without a ring the pixel must be
        // exactly white.
        if (on)
            EXPECT_TRUE (colourNear (image.getPixelAt (ringLeft.x, ringLeft.y), over (juce::Colours::white, juce::Colour (0xccd86a3c)), 40));
        else
            EXPECT_TRUE (colourNear (image.getPixelAt (ringLeft.x, ringLeft.y), juce::Colours::white, 0));
    }
}
