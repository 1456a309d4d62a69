// One LFO's ring of values and its trace.
#include "ui/views/vaiven/LfoScope.h"

#include "params/ParamIndex.h"
#include "processor/VyraCorvessaProcessor.h"
#include "ui/views/look/LookAndFeel.h"
#include "ui/views/look/Skin.h"
#include "ui/views/params/Heard.h"

#include <algorithm>

namespace vyra::corvessa::ui
{

LfoScope::LfoScope (VyraCorvessaProcessor& p, int index)
    : processor (&p), lfoIndex (juce::jlimit (0, pidx::numLfos - 1, index))
{
    setInterceptsMouseClicks (false, false);
    // juce::Path stores three floats for a move or a line (a marker, x and y), so 60 points take
    // 180 and the other 8 are spare.
    trace.preallocateSpace (3 * ringSize + 8);
}

LfoScope::~LfoScope() = default;

bool LfoScope::lfoOn() const
{
    // lfoBase is given the LFO's number counted from 1, while lfoIndex counts from 0.
    return rawValue (*processor, pidx::lfoBase (lfoIndex + 1)) > 0.5f;
}

void LfoScope::push (float value)
{
    // The trace shows the ring oldest first: a ring of equal values looks the same however far
    // it has turned.
    const bool flat = std::all_of (ring.begin(), ring.end(), [value] (float v) { return v == value; });
    // `flat` was taken before this write: after a change to a steady value the 60th equal push
    // still repaints, since it overwrites the last old value, and the 61st is the first to be
    // skipped.
    ring[(size_t) ringHead] = value;
    ringHead = (ringHead + 1) % ringSize;
    const int on = lfoOn() ? 1 : 0;
    if (flat && on == shownOn)
        return;
    shownOn = on;
    repaint();
}

void LfoScope::pushPublishedValue()
{
    push (processor->lfos.lfoValues[(size_t) lfoIndex].load (std::memory_order_relaxed));
}

void LfoScope::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    drawPanelFrame (g, { 1.0f, 1.0f, std::max (w - 2.0f, 0.0f), std::max (h - 2.0f, 0.0f) }, false);

    const auto& pal = currentPalette();
    const float c = std::max (w - 10.0f, 0.0f);
    const float d = std::max (h - 8.0f, 0.0f);
    const float e = d / 2.0f + 4.0f;
    if (c > 0.0f)
    {
        g.setColour (pal.colour (6));
        g.fillRect (5.0f, (float) juce::roundToInt (e), c, 1.0f);
    }

    const bool on = lfoOn();
    const auto colour = on ? pal.colour (9).withAlpha ((juce::uint8) 0xE6) : pal.colour (7).withAlpha ((juce::uint8) 0x73);

    trace.clear();
    for (int i = 0; i < ringSize; ++i)
    {
        // With 59 gaps the 60 points reach from 5 to 5 + c. At height 68, d is 60 and e is 34, so
        // a value of 1 lands at y = 4 and -1 at y = 64.
        const juce::Point<float> point (5.0f + (float) i * c / 59.0f, e - (d / 2.0f) * ring[(size_t) ((ringHead + i) % ringSize)]);
        if (i == 0)
            trace.startNewSubPath (point);
        else
            trace.lineTo (point);
    }
    g.setColour (colour);
    g.strokePath (trace, juce::PathStrokeType (1.2f));

    // The slot just before the head; adding ringSize first keeps the remainder from going negative
    // (head 0 gives slot 59).
    const float newest = ring[(size_t) ((ringHead + ringSize - 1) % ringSize)];
    g.fillEllipse (5.0f + c - 2.0f, e - (d / 2.0f) * newest - 2.0f, 4.0f, 4.0f);
}

} // namespace vyra::corvessa::ui
