// THE KEYS: rows, handles, the drag and the painting.
#include "ui/views/vaiven/KeysStrip.h"

#include "params/ParamIndex.h"
#include "processor/VyraCorvessaProcessor.h"
#include "processor/steps/ParamSetting.h"
#include "ui/views/params/Heard.h"
#include "ui/views/look/Contrast.h"
#include "ui/views/look/Skin.h"

#include <algorithm>
#include <cmath>

namespace vyra::corvessa::ui
{

namespace
{
constexpr int numRows = 5;

// Lets the parameter lookups and the pointer code take any row number without leaving the five
// rows.
int clampRow (int row) { return juce::jlimit (0, numRows - 1, row); }

bool isBlackKey (int n)
{
    // Key 0 is a C, so the remainder is the semitone above C: 61 gives 1, C sharp.
    switch (n % 12)
    {
        case 1:
        case 3:
        case 6:
        case 8:
        case 10: return true;
        default: return false;
    }
}
} // namespace

KeysStrip::KeysStrip (VyraCorvessaProcessor& p) : processor (p) {}

KeysStrip::~KeysStrip()
{
    // A strip closed in the middle of a drag must not leave the host inside a gesture.
    gestures.endAll();
}

juce::String KeysStrip::tooltipText()
{
    return "THE KEYS: where each layer plays. Drag the end of a bar: that layer's KEY LOW or KEY HIGH "
           "(one layer low, another high: a split)";
}

juce::String KeysStrip::layerName (int row)
{
    static const char* const names[] = { "TALVEN", "NORTE", "SUR", "ORIENTE", "PONIENTE" };
    return row >= 0 && row < numRows ? juce::String (names[row]) : juce::String();
}

int KeysStrip::onParam (int row)
{
    const int r = clampRow (row);
    // Row 0 has parameters of its own; rows 1..4 become wind numbers 0..3.
    return r == 0 ? pidx::talvenOn : pidx::windRow (r - 1, pidx::wind::on);
}

int KeysStrip::keyLowParam (int row)
{
    const int r = clampRow (row);
    return r == 0 ? pidx::talvenKeyLow : pidx::windRow (r - 1, pidx::wind::keyLow);
}

int KeysStrip::keyHighParam (int row)
{
    const int r = clampRow (row);
    return r == 0 ? pidx::talvenKeyHigh : pidx::windRow (r - 1, pidx::wind::keyHigh);
}

float KeysStrip::raw (int index) const
{
    return rawValue (processor, index);
}

float KeysStrip::keyboardWidth() const noexcept
{
    return std::max ((float) getWidth() - keyboardLeft, 0.0f);
}

float KeysStrip::lowHandle (int row) const
{
    return keyboardLeft + keyboardWidth() * raw (keyLowParam (row)) / 128.0f;
}

float KeysStrip::highHandle (int row) const
{
    // The + 1 reaches the key's right edge. On a keyboard 256 wide, a range of 60..60 runs from 72
    // + 120 = 192 to 72 + 122 = 194, one key wide.
    return keyboardLeft + keyboardWidth() * (raw (keyHighParam (row)) + 1.0f) / 128.0f;
}

bool KeysStrip::shownChanged()
{
    // The skin and three values for each of five rows make 16, the size given to ShownInputs in
    // the header. Keep the two in step when adding a value.
    inputs.begin();
    inputs.add ((float) currentSkin);
    for (int row = 0; row < numRows; ++row)
    {
        inputs.add (raw (onParam (row)));
        inputs.add (raw (keyLowParam (row)));
        inputs.add (raw (keyHighParam (row)));
    }
    return inputs.changed();
}

int KeysStrip::keyAt (float x) const noexcept
{
    const float k = keyboardWidth();
    // Avoids dividing by zero on a strip no wider than its labels.
    if (k <= 0.0f)
        return 0;
    const float key = std::floor ((x - keyboardLeft) / k * 128.0f);
    // Limited while still a float, so a pointer dragged far outside gives the end key and the cast
    // below stays in range.
    if (key <= 0.0f)
        return 0;
    if (key >= 128.0f)
        return 127;
    return (int) key;
}

juce::String KeysStrip::noteName (int key)
{
    return juce::MidiMessage::getMidiNoteName (juce::jlimit (0, 127, key), true, true, 3);
}

//==============================================================================
void KeysStrip::mouseDown (const juce::MouseEvent& e)
{
    // Cleared first, so a press turned away below leaves mouseDrag() with nothing to move.
    dragRow = -1;
    const auto p = e.position;
    // A right click never moves a control (the editor keeps that button for its menus).
    if (e.mods.isRightButtonDown() || p.y > 50.0f || p.x < keyboardLeft)
        return;

    // Rows are 10 pixels high: y = 37 gives 3.6, row 3. The clamp covers the edges.
    const int row = clampRow ((int) ((p.y - 1.0f) / 10.0f));
    const float xLow = lowHandle (row), xHigh = highHandle (row);
    // The nearer handle is taken; at equal distance it is KEY LOW.
    dragHigh = std::abs (p.x - xLow) > std::abs (p.x - xHigh);
    dragParam = dragHigh ? keyHighParam (row) : keyLowParam (row);
    otherParam = dragHigh ? keyLowParam (row) : keyHighParam (row);
    otherAtPress = raw (otherParam);
    // A range already reversed at the press is not pushed: then only the dragged end moves.
    pushesOther = raw (keyLowParam (row)) <= raw (keyHighParam (row));
    dragRow = row;

    // Opened before the gesture and the first change, so that both ends' changes fall within this
    // one named step.
    openHistoryStep (processor.parameterState, processor.undoManager,
                     layerName (row) + (dragHigh ? "  KEY HIGH" : "  KEY LOW"));
    gestures.begin (processor.parameters[(size_t) dragParam]);
    // The press itself already moves the handle to the key under the pointer.
    mouseDrag (e);
}

void KeysStrip::mouseDrag (const juce::MouseEvent& e)
{
    if (dragRow < 0)
        return;

    const int key = keyAt (e.position.x);
    gestures.set (processor.parameters[(size_t) dragParam], (float) key);

    // A one-key bar is two handles a few pixels apart: pressed on its right half and dragged
    // left, KEY HIGH went below KEY LOW, where the bar cannot show it and the layer plays no
    // key at all. The other end goes along while the handle is past it, and back when not.
    if (pushesOther)
    {
        // Worked out from the key at the press, not the present one. With 60..60 and KEY HIGH
        // dragged to 55, KEY LOW becomes 55; back at 58 it is 58, and at 70 it rests at 60 again.
        const float other = dragHigh ? std::min (otherAtPress, (float) key) : std::max (otherAtPress, (float) key);
        auto* pushed = processor.parameters[(size_t) otherParam];
        // The other end gets no gesture until it has to move, so a plain drag touches one
        // parameter. Once held, it is set on each move until the release.
        if (other != raw (otherParam) || gestures.holds (pushed))
            gestures.set (pushed, other);
    }
    if (onStatus)
        onStatus (layerName (dragRow) + (dragHigh ? "  |  KEY HIGH " : "  |  KEY LOW ") + noteName (key));
    repaint();
}

void KeysStrip::mouseUp (const juce::MouseEvent&)
{
    // Ends one gesture or two, depending on whether the other end was pushed along.
    gestures.endAll();
    dragRow = -1;
}

//==============================================================================
void KeysStrip::paint (juce::Graphics& g)
{
    const auto& pal = currentPalette();
    const float h = (float) getHeight();
    const float k = keyboardWidth();
    const float keyWidth = k / 128.0f;

    g.setColour (pal.colour (8).withAlpha ((juce::uint8) 0xD9));
    g.fillRect (keyboardLeft, h - 17.0f, k, 16.0f);

    const auto black = pal.colour (3);
    const auto cLine = pal.colour (3).withAlpha ((juce::uint8) 0x99);
    for (int n = 0; n < 128; ++n)
    {
        // Computed from n each time rather than by adding keyWidth, so rounding errors do not
        // build up across 128 keys.
        const float x = keyboardLeft + (float) n * k / 128.0f;
        if (isBlackKey (n))
        {
            g.setColour (black);
            g.fillRect (x, h - 17.0f, keyWidth, 10.0f);
        }
        else if (n % 12 == 0 && h - 1.0f > h - 17.0f)
        {
            g.setColour (cLine);
            // Rounded to a whole pixel so that the one-pixel line at each C stays sharp.
            g.fillRect ((float) juce::roundToInt (x), h - 17.0f, 1.0f, 16.0f);
        }
    }

    g.setFont (juce::Font (10.0f).withExtraKerningFactor (0.04f));
    const auto ground = pal.colour (1);
    const auto onInk = ensureContrast (pal.colour (7), ground, 5.0f);
    // Labels of layers that are off move 35% towards the ground colour, but are brought back to a
    // contrast of 3 if that makes them too faint.
    auto dimInk = pal.colour (7).withAlpha (1.0f).interpolatedWith (ground, 0.35f);
    if (contrastRatio (dimInk, ground) < 3.0f)
        dimInk = ensureContrast (dimInk, ground, 3.0f);
    const auto bar = pal.colour (9);

    for (int row = 0; row < numRows; ++row)
    {
        const bool on = raw (onParam (row)) >= 0.5f;
        const float y = 10.0f * (float) row;
        g.setColour (on ? onInk : dimInk);
        g.drawText (layerName (row), juce::Rectangle<float> (0.0f, y, 66.0f, 11.0f), juce::Justification::centredRight, true);

        const float xLow = lowHandle (row), xHigh = highHandle (row);
        g.setColour (bar.withAlpha ((juce::uint8) (on ? 0xD9 : 0x33)));
        // At least 2 pixels wide, so a narrow range stays visible; a reversed range, whose width
        // is negative, shows as a stub at KEY LOW.
        g.fillRoundedRectangle (xLow, y + 2.0f, std::max (xHigh - xLow, 2.0f), 6.0f, 2.0f);
    }
}

} // namespace vyra::corvessa::ui
