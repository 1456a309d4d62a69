/*
 * Renders the pad panel once per state at two scales and counts the images the writer refuses. One
 * processor and its engine serve every state, so setUp() first stages the engine, a panel is then
 * built on it, and a second setUp() moves the axes while ticking that panel. Both timers are
 * stopped, so the panel advances only through the timerCallback() calls made here.
 */
#include "PadSnapshots.h"

#include "pad/PadState.h"
#include "pad/ui/PadPanel.h"
#include "pad/ui/PadSkinStyle.h"
#include "processor/VyraCorvessaProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace vyra::snapshots
{

namespace
{
void moveAxis (pad::Engine& engine, int axis, float value)
{
    // An axis with no parameter assigned is skipped.
    if (auto* p = engine.axisParam[(size_t) axis])
        p->setValueNotifyingHost (value);
}

/** Sets the pad up for one picture: a template, the dot walked along a short arc so that the
    trail shows, then its resting place. */
void setUp (pad::Engine& engine, pad::Panel* panel, const juce::String& state)
{
    const auto& templates = engine.setup.builtInTemplates;
    // Index 8 means the engine must hold at least nine built-in templates.
    engine.applyPadTemplate (templates[state == "corners" ? 8 : 0], false);
    engine.setPadProperty ("on", state != "off");
    engine.setPadProperty ("drive", state == "axes");
    engine.setPadProperty ("shape", 1);
    engine.driveCentreX = 0.45f;
    engine.driveCentreY = 0.5f;
    moveAxis (engine, 2, 0.4f);
    moveAxis (engine, 3, 0.75f);

    // The pass without a panel ends here, before axes 0 and 1 move.
    if (panel == nullptr)
        return;
    for (int i = 0; i < 12; ++i)
    {
        // The arc runs from (0.45, 0.45) at i = 0 to about (0.38, 0.55) at i = 11, one tick per
        // point.
        const float a = 0.25f * (float) i;
        moveAxis (engine, 0, 0.3f + 0.3f * std::cos (a) * 0.5f + 0.02f * (float) i);
        moveAxis (engine, 1, 0.45f + 0.25f * std::sin (a));
        panel->timerCallback();
    }
    moveAxis (engine, 0, state == "corners" ? 0.32f : 0.66f);
    moveAxis (engine, 1, state == "corners" ? 0.7f : 0.72f);
    panel->timerCallback();
}
} // namespace

int writePadSheets (const juce::String& skinName, const ImageWriter& write)
{
    int failures = 0;
    VyraCorvessaProcessor processor;
    auto& engine = *processor.padEngine;
    engine.stopTimer();

    for (const juce::String state : { "axes", "corners", "off" })
    {
        setUp (engine, nullptr, state);
        pad::Panel panel (engine, pad::makePadStyle(), {}, {});
        panel.stopTimer();
        panel.setBounds (0, 0, 700, 300);
        setUp (engine, &panel, state);
        panel.refreshPadPanel();

        for (float scale : { 1.0f, 2.0f })
        {
            const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, scale);
            if (! write (image, "pad-" + skinName + "-" + state + (scale > 1.0f ? "-x2" : "")))
                ++failures;
        }
    }
    return failures;
}

} // namespace vyra::snapshots
