/*
 * Paints sheets of strip cases and pictures of the credits page, and hands each image to the
 * caller's writer, adding one to the result for each refusal. For the strip, a case passes through
 * stage(), which loads parameters, shores and heard values into a shared processor, and
 * paintSheet() then draws the strip into that case's cell. Cases therefore run strictly in turn,
 * staged and then painted. The credits pictures share nothing: each builds its own page, ticks it
 * by hand and takes one snapshot.
 */
#include "VaivenSheets.h"

#include "params/ParamIndex.h"
#include "processor/VyraCorvessaProcessor.h"
#include "ui/views/look/Skin.h"
#include "ui/views/thanks/Page.h"
#include "ui/views/vaiven/VaivenStrip.h"

#include <initializer_list>
#include <utility>

namespace vyra::snapshots
{

using namespace corvessa;

namespace
{
// The lists only refer to the arrays behind their braces, so a case is good for the paintSheet()
// call that spells it out and must not be kept beyond it.
struct StripCase
{
    const char* label;
    int width, height;
    std::initializer_list<std::pair<int, float>> settings; // parameter index, plain value
    std::initializer_list<std::pair<int, const char*>> shores;
    // Route cases give the first value alone; pad cases pass 0 for it and then the heard X and Y.
    float heardPosition = 0, heardX = 0, heardY = 0;
};

constexpr int labelHeight = 16;

void setPlain (VyraCorvessaProcessor& p, int index, float value)
{
    // The host-side setter takes 0 to 1, so the plain value goes through the parameter's own range
    // first.
    auto* parameter = p.parameters[(size_t) index];
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Puts the processor into a case: every VAIVÉN row at its default first, then the case's. */
void stage (VyraCorvessaProcessor& p, const StripCase& c)
{
    // Needs the indices from vaivenOn to vaivenPadY to run without a gap. The first pad case, for
    // instance, names no vaivenOn and would otherwise inherit the 1 left by the last route case.
    for (int i = pidx::vaivenOn; i <= pidx::vaivenPadY; ++i)
        p.parameters[(size_t) i]->setValueNotifyingHost (p.parameters[(size_t) i]->getDefaultValue());
    for (const auto& [index, value] : c.settings)
        setPlain (p, index, value);

    // A new set for each case, so names from the case before are not passed on. By the labels slot
    // 1 is B and slot 3 is D; no case names slot 0.
    ShoreSlots shores;
    for (const auto& [slot, name] : c.shores)
        shores[(size_t) slot] = Shore { juce::String::fromUTF8 (name), {} };
    p.setShores (shores);

    // Stored directly because no audio block runs here to produce them. This lets a picture hold
    // knob and heard value apart, as with knobs at 0.3 and heard at 0.7.
    p.vaiven.heardPosition.store (c.heardPosition);
    p.vaiven.heardPadX.store (c.heardX);
    p.vaiven.heardPadY.store (c.heardY);
}

/** The cases laid out in `columns` columns, each under its label, over the raised ground. */
juce::Image paintSheet (VyraCorvessaProcessor& p, std::initializer_list<StripCase> cases, int columns, int scale = 1)
{
    // All cells take the size of the widest and tallest case, plus 12 pixels on each side, 8 above
    // and 12 below. Six pad cases of at most 600 by 132 give cells of 624 by 168.
    int cellW = 0, cellH = 0;
    for (const auto& c : cases)
    {
        cellW = std::max (cellW, c.width + 24);
        cellH = std::max (cellH, c.height + labelHeight + 20);
    }
    // Rounds up so that a part-filled last row still gets its height: 6 cases in 2 columns give 3
    // rows, 4 in 1 give 4.
    const int rows = ((int) cases.size() + columns - 1) / columns;

    // Only the image size is in real pixels. The transform below lets the rest work in design
    // units, and the strip is drawn afresh at the larger scale instead of being enlarged.
    juce::Image image (juce::Image::ARGB, cellW * columns * scale, cellH * rows * scale, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) scale));
    const auto& pal = currentPalette();
    g.fillAll (pal.colour (1));

    ui::VaivenStrip strip (p);
    int i = 0;
    for (const auto& c : cases)
    {
        // With 624 by 168 cells in two columns, the fourth case (i = 3) lands at x = 636, y = 176.
        const int x = (i % columns) * cellW + 12, y = (i / columns) * cellH + 8;
        ++i;
        stage (p, c);

        g.setColour (pal.colour (7));
        g.setFont (juce::Font (12.0f));
        g.drawText (juce::String::fromUTF8 (c.label), x, y, cellW - 24, labelHeight, juce::Justification::centredLeft);

        strip.setBounds (0, 0, c.width, c.height);
        // Restores origin and clip at the end of each pass; setOrigin() is relative, so without
        // this the offsets would add up from case to case.
        juce::Graphics::ScopedSaveState save (g);
        g.setOrigin (x, y + labelHeight);
        g.reduceClipRegion (strip.getLocalBounds()); // as the strip's parent clips it
        strip.paintEntireComponent (g, true);
    }
    return image;
}

/** `area` of a sheet painted at three times the design size. */
juce::Image closeUp (const juce::Image& sheetAtThree, juce::Rectangle<int> area)
{
    // The clipped image still shares the big sheet's pixels; the copy lets that sheet be freed.
    // Position and size are both tripled, so the area is given in design units.
    return sheetAtThree.getClippedImage (area * 3).createCopy();
}
} // namespace

// Each sheet is staged and painted twice, whole at design size and again at three times for one
// crop, which makes four images and a result from 0 to 4.
int writeVaivenSheets (const juce::String& skinName, const ImageWriter& write)
{
    using namespace pidx;
    VyraCorvessaProcessor processor;
    int failures = 0;

    // clang-format off
    const auto routeSheet = [&processor] (int scale) { return paintSheet (processor,
        {
            { "ROUTE 4 SHORES, VAIV\xc3\x89N OFF, B AND D FILLED, FERRY 0.4 (DOT INSIDE THE RING)", 1200, 52,
              { { vaivenRoute, 2 }, { vaivenPos, 0.4f } }, { { 1, "Glass Pad" }, { 3, "Cueva Del Viento" } }, 0.9f },
            { "ROUTE 2 SHORES, VAIV\xc3\x89N ON, B AND C FILLED, KNOBS 0.3, HEARD 0.7", 1200, 52,
              { { vaivenOn, 1 }, { vaivenRoute, 0 }, { vaivenPos, 0.3f } }, { { 1, "Glass Pad" }, { 2, "Low Tide" } }, 0.7f },
            { "ROUTE 8 SHORES, VAIV\xc3\x89N ON, ALL FILLED, LONG NAMES, FERRY AT H", 1200, 52,
              { { vaivenOn, 1 }, { vaivenRoute, 6 }, { vaivenPos, 1 } },
              { { 1, "A very long shore name that cannot fit" }, { 2, "Bells" }, { 3, "Drone" }, { 4, "Pluck" },
                { 5, "Sea" }, { 6, "Ice" }, { 7, "Winds Of The North And South" } }, 1.0f },
            { "NARROW 400 PX, ROUTE 5 SHORES, VAIV\xc3\x89N ON, B FILLED, KNOBS 0.5, HEARD 0.25", 400, 52,
              { { vaivenOn, 1 }, { vaivenRoute, 3 }, { vaivenPos, 0.5f } }, { { 1, "Glass Pad" } }, 0.25f },
        },
        1, scale); };
    // clang-format on
    failures += write (routeSheet (1), "vaiven-" + skinName + "-route") ? 0 : 1;
    // Route cells are 52 + 16 + 20 = 88 high, so y = 92 falls in the second case: its label starts
    // at 96 and its strip covers 112 to 164. The crop keeps the left 480 pixels and must move if
    // the cases or margins change.
    failures += write (closeUp (routeSheet (3), { 0, 92, 480, 76 }), "vaiven-" + skinName + "-route-x3") ? 0 : 1;

    // clang-format off
    const auto padSheet = [&processor] (int scale) { return paintSheet (processor,
        {
            { "PAD, VAIV\xc3\x89N OFF, POINT AT THE CENTRE, B FILLED: FOUR EQUAL GLOWS, NO BARS", 600, 132,
              { { vaivenPad, 1 }, { vaivenPadX, 0.5f }, { vaivenPadY, 0.5f } }, { { 1, "Glass Pad" } } },
            { "PAD, VAIV\xc3\x89N ON, KNOBS (0.3, 0.7), HEARD (0.75, 0.25), B C D FILLED, TIDE SINE", 600, 132,
              { { vaivenOn, 1 }, { vaivenPad, 1 }, { vaivenPadX, 0.3f }, { vaivenPadY, 0.7f }, { vaivenTide, 1 }, { vaivenTideShape, 0 } },
              { { 1, "Glass Pad" }, { 2, "Low Tide" }, { 3, "Drone" } }, 0, 0.75f, 0.25f },
            { "PAD, VAIV\xc3\x89N ON, TIDE RAMP, KNOBS (0.5, 0.5), HEARD (0.2, 0.5), Y MISSING", 600, 132,
              { { vaivenOn, 1 }, { vaivenPad, 1 }, { vaivenPadX, 0.5f }, { vaivenPadY, 0.5f }, { vaivenTide, 1 }, { vaivenTideShape, 1 } },
              { { 1, "Glass Pad" }, { 3, "Drone" } }, 0, 0.2f, 0.5f },
            { "PAD, VAIV\xc3\x89N OFF, TIDE STEP, KNOBS (0.1, 0.9): THE ORBIT IS THE SQUARE", 600, 132,
              { { vaivenPad, 1 }, { vaivenPadX, 0.1f }, { vaivenPadY, 0.9f }, { vaivenTide, 1 }, { vaivenTideShape, 2 } }, {} },
            { "PAD, VAIV\xc3\x89N ON, TIDE HOLD, HEARD AT CORNER Z", 600, 132,
              { { vaivenOn, 1 }, { vaivenPad, 1 }, { vaivenPadX, 0.5f }, { vaivenPadY, 0.5f }, { vaivenTide, 1 }, { vaivenTideShape, 3 } },
              { { 1, "Glass Pad" }, { 2, "Low Tide" }, { 3, "Drone" } }, 0, 1.0f, 1.0f },
            { "PAD ONLY 30 PX HIGH (SIDE 29), VAIV\xc3\x89N ON", 600, 30,
              { { vaivenOn, 1 }, { vaivenPad, 1 }, { vaivenPadX, 0.8f }, { vaivenPadY, 0.2f } }, { { 1, "Glass Pad" } }, 0, 0.8f, 0.2f },
        },
        2, scale); };
    // clang-format on
    failures += write (padSheet (1), "vaiven-" + skinName + "-pad") ? 0 : 1;
    // Takes the second pad case: column two starts at x = 624, its label at y = 8 and its strip at
    // 24.
    failures += write (closeUp (padSheet (3), { 624, 8, 624, 160 }), "vaiven-" + skinName + "-pad-x3") ? 0 : 1;
    return failures;
}

int writeCreditsSheets (const juce::String& skinName, const ImageWriter& write)
{
    int failures = 0;
    auto shoot = [&] (int w, int h, int ticks, std::function<void (thanks::Page&)> before, const juce::String& part) {
        juce::Component over;
        over.setSize (w, h);
        // Declared after the component it is shown over, so it is destroyed first.
        thanks::Page page;
        page.showOver (over);
        // Ticks stand in for elapsed time: at 30 to the second, 200 are a little under seven
        // seconds.
        for (int i = 0; i < ticks; ++i)
            page.timerCallback();
        // Runs after the last tick, so the snapshot shows the page just as the hook leaves it.
        if (before != nullptr)
            before (page);
        const auto image = page.createComponentSnapshot (page.getLocalBounds(), true, 1.0f);
        failures += write (image, "credits-" + skinName + "-" + part) ? 0 : 1;
    };

    // Fully faded in on the editor's design size; the glow then stands left of centre.
    shoot (1200, 1124, 200, nullptr, "full");
    // One second in: the first lines are in, the later ones still fading, no footer yet.
    shoot (1200, 1124, 30, nullptr, "fading");
    // A name under the pointer.
    shoot (
        1200, 1124, 200, [] (thanks::Page& page) {
            // Stops at the first item styled as a name and aims at the middle of its box. If there
            // were none, the picture would be written without a hover.
            for (const auto& item : page.getItems())
                if (item.style == thanks::Page::Style::name)
                {
                    const juce::Point<float> at (item.x + item.width / 2.0f, item.y + item.height / 2.0f);
                    // The handler is called directly with a made-up event whose position is in the
                    // page's own coordinates, so the real pointer plays no part.
                    page.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0, 0, 0, 0, 0,
                                                      &page, &page, juce::Time(), at, juce::Time(), 0, false));
                    break;
                }
        },
        "hover");
    // Small pages: shrunk to base 11, scrolling, then scrolled to the end.
    shoot (640, 420, 200, nullptr, "small");
    shoot (
        640, 420, 200, [] (thanks::Page& page) {
            // Keys also go straight to the handler, so the page needs no keyboard focus.
            for (int i = 0; i < 10; ++i)
                page.keyPressed (juce::KeyPress (juce::KeyPress::pageDownKey));
        },
        "small-end");
    return failures;
}

} // namespace vyra::snapshots
