#pragma once
// THE KEYS: where on the keyboard each of the five sound sources plays (THE TALVEN and the four
// winds), one bar per source over a 128-key mini keyboard. Dragging either end of a bar sets
// that source's KEY LOW or KEY HIGH as one named undo step, which the strip opens itself at
// the press (so the editor opens none for presses here). A handle dragged past the other end
// takes that end along, so the bar follows the pointer and the layer keeps a range it plays.
// No timer: the editor repaints it.
// Message thread only; parameter values are read through their atomics.

#include "ui/views/look/ShownInputs.h"
#include "ui/views/params/ChangeGestures.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class VyraCorvessaProcessor;

namespace vyra::corvessa::ui
{

class KeysStrip : public juce::Component,
                  public juce::SettableTooltipClient
{
public:
    explicit KeysStrip (VyraCorvessaProcessor& processor);
    ~KeysStrip() override;

    /** The tooltip the editor gives the strip. */
    static juce::String tooltipText();

    /** Status-line text; empty until the editor sets it. */
    std::function<void (const juce::String&)> onStatus;

    VyraCorvessaProcessor& processor;
    int dragRow = -1;  // 0 THE TALVEN, 1..4 the winds; -1 while no handle is dragged
    int dragParam = 0; // the KEY LOW or KEY HIGH parameter the drag sets
    bool dragHigh = false;
    int otherParam = 0;        // the other end of the dragged bar
    float otherAtPress = 0.0f; // that end's key at the press, where it returns when the drag comes back
    bool pushesOther = false;  // the range was in order at the press: the other end is taken along

    //==============================================================================
    // Rows and geometry (strip pixels).

    /** Left of this x stand the row labels. */
    static constexpr float keyboardLeft = 72.0f;

    /** "TALVEN", "NORTE", "SUR", "ORIENTE", "PONIENTE" for rows 0..4, else empty. */
    static juce::String layerName (int row);
    /** The on switch, KEY LOW and KEY HIGH parameters of row 0..4 (clamped). */
    static int onParam (int row);
    static int keyLowParam (int row);
    static int keyHighParam (int row);

    /** The keyboard's width: the strip's width less the labels, never below 0. */
    float keyboardWidth() const noexcept;
    /** The left edge of key KEY LOW and the right edge of key KEY HIGH of a row. */
    float lowHandle (int row) const;
    float highHandle (int row) const;
    /** The key under x, 0..127. */
    int keyAt (float x) const noexcept;

    /** "C3" for 60, "C-2" for 0, "G8" for 127. */
    static juce::String noteName (int key);

    /** True when anything the strip shows from outside (each layer's on switch and key range,
        the skin) differs from the previous call. The ranges also move by the front's KEY
        knobs, an undo, MIDI or the host, so the editor's tick asks once a tick and repaints
        the strip then. */
    bool shownChanged();

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    float raw (int index) const;

    ShownInputs<16> inputs;
    HeldGestures gestures; // the drag's: the dragged end's, and the other's once it moved

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeysStrip)
};

} // namespace vyra::corvessa::ui
