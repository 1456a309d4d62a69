// EL HIELO's painting, as facts at points: the title bar's family colour, knob arcs from their
// start, output discs lit by the display data, dashed front cables lit by LFO DEST, muted
// cables faint, and the help strip at the bottom of what a viewport shows.

#include "FloorTestSupport.h"

#include "params/ParamIndex.h"
#include "ui/views/floor/FloorTexts.h"
#include "ui/views/look/Skin.h"

using namespace vyra;
using namespace vyra::test;
using tessarin::ModuleType;

namespace
{
class FloorPaint : public FloorTest
{
protected:
    juce::Image paint() { return paintComponent (*view, juce::Colours::magenta); }

    static juce::Colour body() { return juce::Colour (0xff221d1e); }

    /** Wind 0 as a LFO at (0, 2) and a VCA at (3, 0) joined by one cable, made as given. */
    void twoModules (tessarin::Cable cable)
    {
        auto r = rack();
        auto& p = r.patches[0];
        p.modules.clear();
        p.cables.clear();
        p.modules.push_back (tessarin::newModule (p, ModuleType::lfo, 0.0f, 2.0f, -1));
        p.modules.push_back (tessarin::newModule (p, ModuleType::vca, 3.0f, 0.0f, -1));
        cable.fromModule = p.modules[0].id;
        cable.toModule = p.modules[1].id;
        p.cables.push_back (cable);
        processor->setRack (r);
    }

    /** The strongest ink of the cable's middle stretch, between the two boxes. */
    juce::Colour cableInk()
    {
        const auto ground = corvessa::currentPalette().floorGround;
        return strongestInk (paint(), ground, { 200, 150, 160, 110 });
    }

    void setPlain (int index, float value)
    {
        auto* p = processor->parameters[(size_t) index];
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    LookScope look { corvessa::ACERO };
};
} // namespace

TEST_F (FloorPaint, GroundTitleBarsAndHelpStrip)
{
    for (int skin = 0; skin < 4; ++skin)
    {
        SkinScope scope (skin);
        const auto& palette = corvessa::currentPalette();
        const auto image = paint();

        // The OSC's title bar, right of its title: the sources' red over the box.
        const auto box = tessarin::ui::rackfloor::boxBounds (module (3));
        EXPECT_TRUE (colourNear (image.getPixelAt ((int) box.getCentreX() + 40, (int) box.getY() + 3),
                                 over (body(), juce::Colour (0xffe2463c).withAlpha ((juce::uint8) 0xe6))))
            << skin;

        // The help strip's right end (beyond its text's inset), the ground brightened by 0.06.
        const auto g = palette.floorGround;
        const auto up = [] (juce::uint8 c) { return (juce::uint8) juce::roundToInt (255.0f - (255.0f - c) / 1.06f); };
        EXPECT_TRUE (colourNear (image.getPixelAt (1149, 431), juce::Colour (up (g.getRed()), up (g.getGreen()), up (g.getBlue())))) << skin;
        EXPECT_TRUE (colourNear (image.getPixelAt (1149, 414), g, 16)) << skin; // just above it: the floor (a speck at most)
    }
}

TEST_F (FloorPaint, TheHelpStripFollowsTheViewportsVisibleArea)
{
    auto r = rack();
    r.patches[0] = {};
    processor->setRack (r);

    juce::Viewport viewport;
    viewport.setViewedComponent (view.get(), false);
    viewport.setBounds (0, 0, 600, 200);
    viewport.setViewPosition (100, 60);
    const auto visible = viewport.getViewArea();

    const auto ground = corvessa::currentPalette().floorGround;
    const auto image = paint();
    const auto stripInk = image.getPixelAt (visible.getRight() - 4, visible.getBottom() - 9);
    EXPECT_GT (channelDistance (stripInk, ground), 8); // the strip, brighter
    EXPECT_TRUE (colourNear (image.getPixelAt (visible.getRight() - 4, visible.getBottom() - 30), ground, 16));
    EXPECT_TRUE (colourNear (image.getPixelAt (1149, 431), ground, 16)); // not at the floor's bottom
    viewport.setViewedComponent (nullptr, false);
}

TEST_F (FloorPaint, KnobArcsStartAtTwelveForBipolarKnobs)
{
    // OUT PAN (-1..1) is bipolar: at 0 its arc is empty; at 0.5 it runs from twelve o'clock
    // clockwise in the family colour. The point at 2.2 pi lies on that arc.
    const auto centre = knobPoint (9, 1);
    const float angle = 2.2f * juce::MathConstants<float>::pi;
    const juce::Point<int> onArc ((int) std::floor (centre.x + 11.0f * std::sin (angle)),
                                  (int) std::floor (centre.y - 11.0f * std::cos (angle)));
    const auto track = over (body(), juce::Colour (0xff3e3536));
    const auto lit = over (body(), juce::Colour (0xffe8e4de));

    auto r = rack();
    r.patches[0].findModule (9)->values[1] = 0.0f;
    processor->setRack (r);
    const auto atZero = paint().getPixelAt (onArc.x, onArc.y);

    r.patches[0].findModule (9)->values[1] = 0.5f;
    processor->setRack (r);
    const auto atHalf = paint().getPixelAt (onArc.x, onArc.y);

    EXPECT_LT (channelDistance (atZero, track), channelDistance (atZero, lit));
    EXPECT_LT (channelDistance (atHalf, lit), channelDistance (atHalf, track));
}

TEST_F (FloorPaint, OutputDiscsBrightenWithTheirModulesLevel)
{
    twoModules ({ 0, 1, 0, 0, 1.0f, false, -1 }); // from the LFO's second output: its first is free
    const int lfoId = patch().modules[0].id;
    const auto disc = outPoint (lfoId, 0).toInt();
    const auto control = juce::Colour (0xff6fa6e0); // the LFO's OUT is a control output

    EXPECT_TRUE (colourNear (paint().getPixelAt (disc.x, disc.y), over (body(), control.withAlpha ((juce::uint8) 64))));

    view->display.stepCounts[0] = 2;
    view->display.moduleIds[0][0] = patch().modules[1].id;
    view->display.moduleIds[0][1] = lfoId;
    view->display.stepOutputs[0][1] = -2.0f; // a level's size counts, up to 1
    EXPECT_TRUE (colourNear (paint().getPixelAt (disc.x, disc.y), control));

    view->display.stepOutputs[0][1] = 0.2f;
    EXPECT_TRUE (colourNear (paint().getPixelAt (disc.x, disc.y),
                             over (body(), control.withAlpha ((juce::uint8) juce::roundToInt (255.0f * 0.4f)))));
}

TEST_F (FloorPaint, CablesByKindMutingAndTheFrontsLfo)
{
    const auto control = juce::Colour (0xff6fa6e0);
    const auto ground = corvessa::currentPalette().floorGround;
    const int base = pidx::firstWindRow;

    // An ordinary cable in its source's kind colour over its shadow, faint when muted.
    twoModules ({ 0, 0, 0, 1, 1.0f, false, -1 });
    EXPECT_TRUE (colourNear (cableInk(), control, 12));
    twoModules ({ 0, 0, 0, 1, 1.0f, true, -1 });
    EXPECT_TRUE (colourNear (cableInk(), over (over (ground, juce::Colours::black.withAlpha ((juce::uint8) 0x59)), control.withAlpha ((juce::uint8) 0x40)), 12));

    // A dashed front cable (1.2 px) lights only while LFO DEST is its number and LFO AMOUNT is
    // above 0: alpha 0xd9 against 0x29.
    twoModules ({ 0, 0, 0, 1, 1.0f, false, 2 });
    const struct
    {
        float dest, amount;
        bool lit;
    } cases[] = { { 2.0f, 0.5f, true }, { 2.0f, 0.0f, false }, { 3.0f, 0.5f, false } };
    for (const auto& c : cases)
    {
        setPlain (base + pidx::wind::lfoDest, c.dest);
        setPlain (base + pidx::wind::lfoAmount, c.amount);
        const int ink = channelDistance (cableInk(), ground);
        if (c.lit)
            EXPECT_GT (ink, 120) << c.dest << " " << c.amount;
        else
            EXPECT_LT (ink, 45) << c.dest << " " << c.amount;
    }
}
