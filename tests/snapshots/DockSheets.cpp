/*
 * Paints sample docks one under another onto a single sheet, each below its label, then hands the
 * sheet and three enlarged cut-outs to a writer callback. A list of cases drives it: one pass over
 * the cases sizes the image, a second builds, stages and paints a fresh dock for each. The
 * cut-outs use fixed sheet coordinates, so they depend on the order, widths and heights of the
 * cases.
 */
#include "DockSheets.h"

#include "ui/tools/DockContents.h"
#include "ui/views/look/Skin.h"

#include <functional>

namespace vyra::snapshots
{

using namespace corvessa;

namespace
{
struct DockCase
{
    const char* label;
    bool reset;
    int width;
    // Runs once the dock has its size; a null stage leaves the dock as it was built.
    std::function<void (ui::RandomDock&)> stage;
};

constexpr int labelHeight = 16;

/** The height a dock of `chips` chips needs at `width`: the editor's 116 px of header, quick
    row and keys plus 30 px a row of chips, at the columns the dock lays out. */
int dockHeight (int chips, int width)
{
    // n columns fit while 78n - 6 is at most width - 32: at 716 that is 690 / 78 = 8. chips must
    // be at least 1, or the upper limit becomes 0 and the next line divides by it.
    const int columns = juce::jlimit (1, chips, (width - 32 + 6) / 78);
    // Rounds the rows up: in 8 columns 17 chips take (17 + 7) / 8 = 3 rows, 206 px in all, and 15
    // chips take 2 rows, 176 px.
    return 116 + 30 * ((chips + columns - 1) / columns);
}

juce::Image paintSheet (const std::vector<DockCase>& cases, int scale)
{
    int sheetW = 0, sheetH = 8;
    for (const auto& c : cases)
    {
        sheetW = std::max (sheetW, c.width + 24);
        // 17 and 15 have to match the docks' real chip counts, since the drawing pass takes its
        // heights from chips.size(); a mismatch would leave the image too short or too tall.
        sheetH += dockHeight (c.reset ? 17 : 15, c.width) + labelHeight + 20;
    }

    juce::Image image (juce::Image::ARGB, sheetW * scale, sheetH * scale, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) scale));
    const auto& pal = currentPalette();
    g.fillAll (pal.colour (0));

    int y = 8;
    for (const auto& c : cases)
    {
        auto dock = c.reset ? ui::makeResetDock() : ui::makeRandomDock();
        const int height = dockHeight ((int) dock->chips.size(), c.width);
        dock->setSize (c.width, height);
        if (c.stage != nullptr)
            c.stage (*dock);

        g.setColour (pal.colour (7));
        g.setFont (juce::Font (12.0f));
        g.drawText (c.label, 12, y, sheetW - 24, labelHeight, juce::Justification::centredLeft);

        // Puts origin and clip back at the end of each turn, because the next label is placed in
        // sheet coordinates.
        juce::Graphics::ScopedSaveState save (g);
        g.setOrigin (12, y + labelHeight);
        g.reduceClipRegion (dock->getLocalBounds());
        dock->paintEntireComponent (g, true);
        y += height + labelHeight + 20;
    }
    return image;
}
} // namespace

int writeDockSheets (const juce::String& skinName, const ImageWriter& write)
{
    // The close-ups rely on this order. Cases start at y 8, then 8 + 176 + 36 = 220, 432 and 644,
    // and each dock sits 16 below its start.
    const std::vector<DockCase> cases {
        { "RANDOM, FRESH: VETAS TICKED, AMOUNT 60 (BOLD), THE HINT", false, 716, nullptr },
        { "RANDOM AFTER A ROLL: THE SOUND AND WINDS TICKED, AMOUNT 85 (WILD), THE NOTE, ORIGINAL", false, 716,
          [] (ui::RandomDock& d) {
              d.applyQuick ({ "OSC", "WAVES", "FILTER", "FEEDBACK", "HEAT", "ENVELOPES", "WINDS" });
              d.amount.setValue (85);
              d.setRollState (true, false);
              d.note = "RANDOM  OSC WAVES FILTER FEEDBACK HEAT ENVELOPES WINDS  (SUR)   (OUT, HOLD, TEMPO, VAIVEN, ON AND KEYS NEVER CHANGE; NO FM, EVER)";
          } },
        { "RANDOM SHOWING THE ORIGINAL: BACK TO RANDOM LIT, AMOUNT 10 (SUBTLE)", false, 716,
          [] (ui::RandomDock& d) {
              d.amount.setValue (10);
              d.setRollState (true, true);
              d.note = "ORIGINAL: WHAT YOU HAD BEFORE YOU ROLLED";
          } },
        { "RESET: 17 CHIPS, ALL BUT THE VETAS, NO SLIDER, THE NOTE", true, 716,
          [] (ui::RandomDock& d) {
              d.applyQuick (d.quicks[1].names);
              d.note = "RESET  OSC WAVES FILTER  (UNDO takes it back)";
          } },
        { "RESET: NOTHING TICKED, THE RESET KEY DISABLED, THE HINT", true, 716, [] (ui::RandomDock& d) { d.applyQuick ({}); } },
        { "RANDOM 539 PX: NO AMOUNT LABEL, QUICK PICKS AT LEAST 56", false, 539, nullptr },
        { "RANDOM 540 PX: THE AMOUNT LABEL, QUICK PICKS AT LEAST 66", false, 540, nullptr },
    };

    int failures = 0;
    failures += write (paintSheet (cases, 1), "dock-" + skinName) ? 0 : 1;

    const auto atThree = paintSheet (cases, 3);
    // Takes design coordinates and triples both position and size to match the sheet painted at 3.
    // The copy gives the cut-out its own pixels, as a clipped image shares the sheet's.
    const auto closeUp = [&atThree] (juce::Rectangle<int> area) { return atThree.getClippedImage (area * 3).createCopy(); };
    // The rolled dock: its quick picks, slider and amount; then its bottom row.
    // (The sheet's second dock stands at y 236, the fourth at y 660.)
    failures += write (closeUp ({ 12, 326, 728, 36 }), "dock-" + skinName + "-quick-x3") ? 0 : 1;
    failures += write (closeUp ({ 12, 370, 728, 36 }), "dock-" + skinName + "-bottom-x3") ? 0 : 1;
    // The top of the RESET dock: its title and three rows of chips.
    failures += write (closeUp ({ 12, 660, 728, 126 }), "dock-" + skinName + "-chips-x3") ? 0 : 1;
    return failures;
}

} // namespace vyra::snapshots
