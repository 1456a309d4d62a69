/*
 * Paints three panels side by side, each over an undo history made up for it, and writes the sheet
 * at scales 1 and 2. A case's fill function puts named steps that change nothing into a new
 * UndoManager and may undo some of them; the panel then shows that manager's state. A step's label
 * and time travel together in its transaction name.
 */
#include "HistorySheets.h"

#include "processor/steps/HistoryStepName.h"
#include "ui/tools/HistoryPanel.h"
#include "ui/views/look/Skin.h"

#include <functional>

namespace vyra::snapshots
{

using namespace corvessa;

namespace
{
// Both calls must report success: UndoManager does not keep an action whose perform fails, and
// clears the whole history when an undo fails.
struct Nothing : juce::UndoableAction
{
    bool perform() override { return true; }
    bool undo() override { return true; }
};

// Steps a minute apart from a fixed moment, so every sheet shows the same times.
juce::String timedName (const juce::String& label, int minute)
{
    // The time is milliseconds as decimal text: minute 2 gives 1700000120000. An empty label
    // leaves a name that begins with the separator.
    return label + juce::String::charToString (historyStepSeparator) + juce::String (1700000000000LL + 60000LL * minute);
}

struct HistoryCase
{
    const char* label;
    std::function<void (juce::UndoManager&)> fill;
};

constexpr int panelW = 320, panelH = 400, labelHeight = 16, gap = 24;

juce::Image paintSheet (const std::vector<HistoryCase>& cases, int scale)
{
    const int sheetW = (int) cases.size() * (panelW + gap) + gap, sheetH = panelH + labelHeight + 2 * gap;
    juce::Image image (juce::Image::ARGB, sheetW * scale, sheetH * scale, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) scale));
    const auto& pal = currentPalette();
    g.fillAll (pal.colour (0));

    int x = gap;
    for (const auto& c : cases)
    {
        // At least 50 transactions are kept, so none of the 17 steps in the longest case is
        // dropped. Declared before the panel so that it outlives it.
        juce::UndoManager history (30000, 50);
        c.fill (history);
        ui::HistoryPanel panel (history);
        panel.setSize (panelW, panelH);
        // UndoManager announces changes through the message loop, which does not run between these
        // lines, so the panel is refreshed by hand.
        panel.refreshHistory();

        g.setColour (pal.colour (7));
        g.setFont (juce::Font (12.0f));
        g.drawText (c.label, x, gap / 2, panelW, labelHeight, juce::Justification::centredLeft);

        juce::Graphics::ScopedSaveState save (g);
        g.setOrigin (x, gap / 2 + labelHeight + 4);
        g.reduceClipRegion (panel.getLocalBounds());
        panel.paintEntireComponent (g, true);
        x += panelW + gap;
    }
    return image;
}
} // namespace

int writeHistorySheets (const juce::String& skinName, const ImageWriter& write)
{
    auto add = [] (juce::UndoManager& h, const juce::String& name) {
        // Without a new transaction the actions would gather in one, and a single undo would take
        // them all back. The manager owns the action passed to perform.
        h.beginNewTransaction (name);
        h.perform (new Nothing());
    };

    const std::vector<HistoryCase> cases {
        { "TWO TO REDO, NOW, OLDER, OPENED", [add] (juce::UndoManager& h) {
             const char* labels[] = { "PRESET  Ceniza Poly", "KNOB  CUTOFF", "SWITCH  HOLD ON", "VARIATION 2", "RANDOM  OSC WAVES",
                                      "SEND CUTOFF TO LANE 1", "SHORE B  Dark Pad", "KNOB  RESONANCE" };
             for (int i = 0; i < 8; ++i)
                 add (h, timedName (labels[i], i));
             h.undo();
             h.undo();
         } },
        { "AN EMPTY HISTORY", [] (juce::UndoManager&) {} },
        { "LONG, UNNAMED, UNTIMED; SCROLLED TO NOW", [add] (juce::UndoManager& h) {
             for (int i = 0; i < 14; ++i)
                 add (h, timedName ("KNOB  STEP " + juce::String (i + 1), i));
             add (h, timedName ("PRESET  A NAME FAR TOO LONG FOR ONE ROW OF THE PANEL", 20));
             add (h, timedName ({}, 21));
             add (h, "A STEP WITHOUT A TIME");
             // Takes back the three odd steps and STEP 14 down to STEP 6, so STEP 5 is the newest
             // one still done.
             for (int i = 0; i < 12; ++i)
                 h.undo();
         } },
    };

    int failures = 0;
    for (const int scale : { 1, 2 })
        if (! write (paintSheet (cases, scale), "history-" + skinName + (scale > 1 ? "-x2" : "")))
            ++failures;
    return failures;
}

} // namespace vyra::snapshots
