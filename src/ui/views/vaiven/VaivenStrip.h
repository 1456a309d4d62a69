#pragma once
// The editor's view of VAIVÉN, the crossing of the sound between up to eight shores. Two
// layouts, chosen anew at every event and paint by PAD:
// - route mode: eight shore keys A .. H in a row and, below them, the route line along which
//   THE FERRY (VAIVÉN POSITION) is dragged;
// - pad mode: VAIVÉN's square pad, on which THE PUCK (PAD X, PAD Y) is dragged, and the corner
//   keys W, X, Y, Z (shores A .. D) in a column on its right.
// Key A (corner W) always stands for the knobs. Any other key opens the shore menu, whose
// choice fills the shore from the knobs, a factory preset or a user preset file, or empties it,
// each as one named undo step through the processor's shore change. A ferry or puck drag is one
// undo step that the strip names at the press, so the editor opens no transaction of its own
// for presses on the strip.
//
// Message thread only. It reads parameter raw values as atomics, the shores from the
// processor's slots, and what the audio thread plays only through the crossing's published
// values; it has no timer (the editor repaints it every tick).

#include "ui/views/look/ShownInputs.h"
#include "ui/views/params/ChangeGestures.h"
#include "ui/views/vaiven/ShoreOperations.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class VyraCorvessaProcessor;

namespace vyra::corvessa::ui
{

class VaivenStrip : public juce::Component,
                    public juce::SettableTooltipClient
{
public:
    /** A strip on the processor's own shore operations. */
    explicit VaivenStrip (VyraCorvessaProcessor& processor);
    /** A strip on the given shore operations (a test watches them). */
    VaivenStrip (VyraCorvessaProcessor& processor, ShoreOperations operations);
    ~VaivenStrip() override;

    /** Status-line text; empty until the editor sets it. */
    std::function<void (const juce::String&)> onStatus;

    /** The strip's tooltip, which it sets on itself. */
    static juce::String tooltipText();

    void paint (juce::Graphics& g) override;

    /** True when anything the strip shows from outside (VAIVÉN's parameters, what the crossing
        plays, the shores and their names, the skin) differs from the previous call; the
        editor's timer asks once a tick and repaints the strip only then. */
    bool shownChanged();

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    //==============================================================================
    // Geometry, read from the processor at the moment of use.

    /** PAD above 0.5. */
    bool padMode() const;
    /** Key pitch: width / 8. */
    float keyPitch() const noexcept { return (float) getWidth() * 0.125f; }
    /** The shores the ferry visits, A first: 2 .. 8 (ROUTE + 2). */
    int routeLength() const;
    /** The pad square's side: min(132, height) - 1. */
    float padSide() const noexcept;
    /** Route-mode shore key k (0..7). */
    juce::Rectangle<float> routeKey (int k) const noexcept;
    /** Pad-mode corner key k (0..3). */
    juce::Rectangle<float> cornerKey (int k) const noexcept;
    /** VAIVÉN POSITION for a press or drag at x: 0 at key A's centre, 1 at the last route key's. */
    float ferryValue (float x) const;
    /** PAD X and PAD Y for a point on the pad (Y grows upwards), each clamped to 0..1. */
    juce::Point<float> puckValue (juce::Point<float> point) const noexcept;

    /** What a press at a point takes, in the layout PAD selects now. */
    struct Hit
    {
        enum Part : int
        {
            nothing,
            ferry,    // route mode, below the keys
            puck,     // pad mode, on the square or within 4 pixels of it
            knobsKey, // key A (corner W): only a status text
            shoreKey  // keys B .. H (corners X, Y, Z): the shore menu
        };
        Part part = nothing;
        int shore = -1; // the shore of a key

        bool operator== (const Hit&) const = default;
    };

    Hit hitAt (juce::Point<float> point) const;

    bool isFerryDragging() const noexcept { return ferryDragging; }
    bool isPuckDragging() const noexcept { return puckDragging; }

    /** 'A' + k. */
    static juce::String shoreLetter (int k);
    /** "W", "X", "Y", "Z" for k = 0..3. */
    static juce::String cornerName (int k);

    //==============================================================================
    // The shore menu, in two halves so a test builds it and answers it without opening it.

    struct ShoreMenu
    {
        juce::PopupMenu menu;
        juce::Array<juce::File> files; // the user preset files, item 1000 + j is files[j]
    };

    /** The menu of shore `shore` (1..7) as it would open now. */
    ShoreMenu buildShoreMenu (int shore) const;

    /** Carries out the menu's answer `result` for shore `shore`, with the file list the menu
        was built with: at most one undo step, then the status text and a repaint. */
    void applyShoreChoice (int shore, const juce::Array<juce::File>& files, int result);

    /** The menu's result callback: nothing when the strip has gone or the menu was dismissed. */
    static void shoreMenuResult (juce::Component::SafePointer<VaivenStrip> strip, int shore,
                                 const juce::Array<juce::File>& files, int result);

protected:
    /** Builds shore `shore`'s menu and shows it asynchronously under its key; the answer goes
        to shoreMenuResult. (Virtual only so a test sees which menu a press opens: pop-up
        windows need a window manager the test machines lack.) */
    virtual void showShoreMenu (int shore);

private:
    void status (const juce::String& text) const;
    float raw (int index) const;
    void setParameter (int index, float value);
    void beginStep (const juce::String& label);
    void flushParameterChanges();

    void paintRoute (juce::Graphics& g);
    void paintPad (juce::Graphics& g);
    /** A shore's name as the keys show it (upper case), kept until the name changes. */
    const juce::String& shownName (int k);

    VyraCorvessaProcessor& processor;
    ShoreOperations operations;
    bool ferryDragging = false;
    bool puckDragging = false;
    HeldGestures dragGestures; // the puck's two, or the ferry's one

    // Kept between paints so a repaint every tick makes no new names or paths.
    std::array<juce::String, 8> nameSeen, nameShown;
    juce::Path orbit;
    const juce::Font nameFont;
    ShownInputs<24> inputs;
    std::array<juce::String, 8> namesAtTick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VaivenStrip)
};

} // namespace vyra::corvessa::ui
