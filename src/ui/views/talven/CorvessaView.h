#pragma once
// THE TALVEN's large view on its page. Its upper part is THE MELT, a pad on which the player
// drags the filter (sideways CUTOFF, up and down RESONANCE; a double-click toggles HOLD, a
// right-click opens the MIDI menu), showing THE TALVEN's output as glowing scope traces. Below
// lie the four LAS VETAS lanes: the player draws a lane's 32 step values, picks each step's kind
// from a menu, drags the lane's length and picks the lane whose settings the editor shows; the
// lanes show what is played (heard values, the playhead, the drift the engine adds).
//
// Message thread only. It reads parameters through their raw atomics and the processor's heard
// values, and the engine only through the snapshot copy and scope ring the editor's timer writes
// into it; it changes parameters inside change gestures and names undo steps through the
// processor's undo history. It has no timer: the editor feeds it every tick and repaints what
// the tick changed (meltChanges, laneRepaintArea).

#include "engine/EngineSnapshot.h"
#include "ui/views/anima/Touch.h"
#include "ui/views/look/GlitchBurst.h"
#include "ui/views/params/ChangeGestures.h"
#include "ui/views/look/ShownInputs.h"
#include "ui/views/look/TraceCanvas.h"
#include "ui/views/look/ViewColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

class VyraCorvessaProcessor;

namespace vyra::corvessa::ui
{

/** Where everything of the view lies for a size (floats of its integer width and height). */
struct CorvessaGeometry
{
    float width = 0.0f, height = 0.0f;
    float meltW = 0.0f, meltH = 0.0f;  // THE MELT at (2, 2)
    float y0 = 0.0f, pitch = 0.0f;     // the lanes' top and the distance between lanes
    float laneH = 0.0f, valueH = 0.0f; // a lane's band and its value area
    float stepsW = 0.0f, col = 0.0f;   // the 32 step columns from x 32

    static CorvessaGeometry of (float width, float height) noexcept;

    juce::Rectangle<float> melt() const noexcept { return { 2.0f, 2.0f, meltW, meltH }; }
    bool inMelt (juce::Point<float> p) const noexcept
    {
        return p.x >= 2.0f && p.y >= 2.0f && p.x < 2.0f + meltW && p.y < 2.0f + meltH;
    }
    float laneTop (int lane) const noexcept { return y0 + (float) lane * pitch; }
    float valueBottom (int lane) const noexcept { return laneTop (lane) + valueH; }
    float stepX (int step) const noexcept { return 32.0f + (float) step * col; }
    /** Everything the lanes paint: their bands, and the length brackets' strokes and the
        output dots, which stand up to 2.5 px above the top lane. Clear of THE MELT. */
    juce::Rectangle<float> lanesReach() const noexcept { return { 0.0f, y0 - 4.0f, width, std::max (height - y0 + 4.0f, 0.0f) }; }
};

class CorvessaView : public juce::Component
{
public:
    /** The view's parts, as partAt returns them. */
    enum Part : int
    {
        none = 0,
        meltPart = 1,
        laneKey = 2,
        stepValues = 3,
        stepKinds = 4,
        lengthHandle = 5
    };

    explicit CorvessaView (VyraCorvessaProcessor& processor);
    ~CorvessaView() override;

    //==============================================================================
    // Installed by the editor.
    std::function<void (int lane)> onSelectLane;
    std::function<juce::String()> readoutText;
    std::function<void (int parameterIndex, juce::Component*)> onMidiMenu;

    VyraCorvessaProcessor& processor;

    // Written by the editor's timer every tick.
    EngineSnapshot snapshot;
    std::array<std::array<float, 1024>, 9> scopeFrames {};
    int scopeIndex = 0;
    float wobblePhase = 0.0f;

    int selectedLane = 0;
    int hoverPart = none, hoverLane = -1, hoverStep = -1;
    bool laneDrag = false;
    int lastStep = -1;
    float meltStartCutoff = 0.0f;
    float meltStartResonance = 0.0f;
    HeldGestures laneGestures; // the lanes' drag: the gestures it holds open
    juce::String hint;

    vyra::anima::Touch touch;
    GlitchBurst glitch;
    double lastTick = 0.0; // ms
    double clock = 0.0;    // seconds the view has been showing
    float tickSeconds = 0.0f;
    TraceCanvas trace;
    bool meltPressed = false;

    /** Called at a left press before the view changes anything, so that whoever opens an undo
        step for presses (the editor) opens it ahead of the press's own change. */
    std::function<void()> onPressStarts;

    //==============================================================================
    CorvessaGeometry geometry() const noexcept;

    /** Selects a lane (clamped to 0..3), tells onSelectLane and repaints. */
    void setSelectedLane (int lane);

    /** The part under a point, with its lane and step (-1 where none). */
    int partAt (juce::Point<float> point, int& lane, int& step) const;

    /** The hover hint of a part of a lane. */
    static juce::String partHint (int part, int lane);

    /** Sets parameter `index` to a plain value, opening its change gesture on the first touch
        of the current lane gesture. */
    void touchParameter (int index, float plainValue);

    /** Ends the change gestures the current lane gesture opened. */
    void endLaneGestures();

    /** What the view shows of a parameter: the heard value while audio runs (the processor's
        last audio callback at most 399 ms ago), else the raw one. */
    float shownValue (int index) const { return shownValue (index, audioIsLive()); }
    bool audioIsLive() const;

    /** THE MELT grown to whole pixels: the part of the view that moves every tick. */
    juce::Rectangle<int> meltBounds() const noexcept;
    /** THE MELT's part of the editor's tick, after it fed the view: makes the traces' frame at
        the pixel scale of the last paint and returns what of THE MELT now shows differently:
        the traces' pixels that came out changed, the corner labels whose texts changed (where
        they were and where they go), or the whole of THE MELT while the glitch tears, before
        the first paint and when the traces' size changed. The paint then draws the frame made
        here. */
    juce::RectangleList<int> meltChanges();
    /** The whole pixels inside THE MELT, which the view fills opaquely before drawing on it:
        whatever lies under them is never seen, so painters below may leave them out. */
    juce::Rectangle<int> meltInterior() const noexcept;
    /** The whole pixels the view's paint covers opaquely: inside its frame when the skin's
        frame fill is opaque (the frame's rounded corners left out), else THE MELT's. */
    juce::Rectangle<int> opaqueInterior() const noexcept;
    /** True when anything the lanes show (parameters as shown, the snapshot's lane fields, the
        selected lane, the skin) differs from the previous call; the editor's timer asks once a
        tick and repaints the lanes only then. */
    bool lanesChanged();
    /** What to repaint when lanesChanged reported a change: the whole view when the key column
        at its left edge changed with it, else all but the frame's left and right rims, which
        nothing else the lanes draw reaches. */
    juce::Rectangle<int> laneRepaintArea() const noexcept;

    //==============================================================================
    // The step-kind menu, built and answered apart so a test needs no pop-up.
    juce::PopupMenu buildActMenu (int lane, int step) const;
    /** Carries out item `result` of the menu of (lane, step): one named undo step. */
    void applyActChoice (int lane, int step, int result);
    /** The menu's result callback: nothing when the view has gone or the menu was dismissed. */
    static void actMenuResult (juce::Component::SafePointer<CorvessaView> view, int lane, int step, int result);

    /** The colours the drawing aids take, in the current skin. */
    static ViewColours viewColours();

    /** THE MELT's top-left line: the readout, the sounding voices and HOLD. */
    juce::String meltReadout() const;
    /** The running time as minutes, seconds and thirtieths ("%02d:%02d:%02d"). */
    static juce::String timeCode (double seconds);
    /** A lane's caption: where it goes, AMOUNT, RATE and LENGTH (or how to send it somewhere). */
    juce::String laneCaption (int lane, bool live) const;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

protected:
    /** Shows the step-kind menu of (lane, step) asynchronously; its answer goes to
        actMenuResult. Virtual only so a test sees which menu a press opens. */
    virtual void showActMenu (int lane, int step);

private:
    void buildMelt();
    void dragLane (const juce::MouseEvent& e);
    float rawValue (int index) const;
    juce::RangedAudioParameter* parameter (int index) const;
    void nameNextStep (const juce::String& name);
    float shownValue (int index, bool live) const;

    /** What the traces' frame is made from, to tell whether the canvas holds the current one. */
    struct TraceKey
    {
        std::array<float, 9> values {};
        std::array<juce::uint32, 4> colours {};
        int scopeIndex = 0, glitchTick = 0;
        bool operator== (const TraceKey& other) const noexcept;
    };
    /** One corner label of THE MELT as the paint would draw it now: its text (with a mark of
        its font where a corner has two) and everything it may paint. */
    struct MeltLabel
    {
        juce::String text;
        juce::Rectangle<float> reach;
    };

    TraceKey traceKey (float scale) const;
    bool tracesCurrent (float scale) const;
    /** Makes the traces' frame into the canvas at `scale` and converts it into its image. */
    void traceMelt (float scale);
    std::array<MeltLabel, 4> meltLabels (const CorvessaGeometry& geo) const;
    void paintMelt (juce::Graphics& g, const CorvessaGeometry& geo, const ViewColours& colours);
    void paintMeltTexts (juce::Graphics& g, const CorvessaGeometry& geo, const ViewColours& colours);
    void paintLanes (juce::Graphics& g, const CorvessaGeometry& geo, bool live);

    juce::Font fontA, fontB, captionFont;
    juce::Font laneNumberFont;
    int laneFontSkin = -1;
    ShownInputs<448> laneInputs;
    ShownInputs<8> keyColumnInputs;
    bool keyColumnMoved = true;
    juce::Path bracket;

    TraceKey traced;
    bool hasTraced = false;
    std::array<std::array<float, 1024>, 9> tracedFrames {};
    float paintedScale = 0.0f; // the last paint's pixel scale, 0 before the first
    bool paintedOnDevice = false;
    std::array<juce::String, 4> shownTexts;            // the corner texts as the last tick asked to show them
    std::array<juce::Rectangle<int>, 4> shownReach {}; // and where they paint
    bool textsKnown = false, tearsShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvessaView)
};

} // namespace vyra::corvessa::ui
