#pragma once
// The front of a layer page: a landscape in which the four winds blow in from the edges onto
// THE ICE, each ending in a dot, with THE SUN in the sky for the filter of the wind shown. It is
// the winds' performance face: a dot dragged sideways sets that wind's PAN and up its LEVEL,
// THE SUN dragged up opens the shown wind's CUTOFF and sideways sets its RES, a double-click
// anywhere on them toggles HOLD, a click on a crack of THE ICE opens the floor (EL HIELO), and
// a right-click on a dot or THE SUN opens the MIDI menu of the parameter under the mouse.
//
// The gestures go through the shared Touch (one named undo step a drag, opened at its first
// move), so the editor opens no transaction for presses on the view. The editor points it at
// a wind and, every tick while it shows, hands it the winds' display copy and the time.
// Message thread only; parameters are read through their atomics.

#include "processor/audio/WindsDisplay.h"
#include "ui/views/anima/Touch.h"
#include "ui/views/look/GlitchBurst.h"
#include "ui/views/look/TraceCanvas.h"
#include "ui/views/look/ViewColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

class VyraCorvessaProcessor;

namespace vyra::corvessa
{
struct SkinPalette;
}

namespace vyra::corvessa::ui
{

/** The front's colours in a palette: [0] ground (colour 3), [1] ink (colour 8; ROJO a fixed
    light ink), [2] THE SUN's accent (colour 10; ROJO a fixed warm one), [3] colour 9, [4] and
    [5] the tear lines (darker pair on a light ground). */
ViewColours frontColours (const SkinPalette& palette);

/** The bottom-left time code of `seconds`: minutes, seconds and thirtieths, "%02d:%02d:%02d". */
juce::String frontTimeCode (double seconds);

class TessarinView : public juce::Component
{
public:
    explicit TessarinView (VyraCorvessaProcessor& processor);
    ~TessarinView() override;

    /** "NORTE", "SUR", "ORIENTE", "PONIENTE"; empty outside 0..3. */
    static juce::String windName (int wind);

    //==============================================================================
    // Callbacks the editor installs (each may stay empty).
    std::function<void()> onOpenFloor;
    std::function<void (const juce::String&)> onStatus;
    std::function<void (int)> onWindPressed;
    std::function<void (int, juce::Component*)> onMidiMenu;

    VyraCorvessaProcessor& processor;
    vyra::WindsDisplay display; // the editor's last copy of the winds' display data
    int selectedWind = 0;       // the wind of the page shown (written by the editor)
    anima::Touch touch;
    GlitchBurst glitch;
    double lastTick = 0.0; // ms of the editor's last tick; 0 = none yet
    double clock = 0.0;    // seconds of animation while showing
    float tickSeconds = 0.0f;
    TraceCanvas trace;
    std::vector<float> columnLimits;
    struct Segment
    {
        float x0, y0, x1, y1;
    };
    std::vector<Segment> cracks;  // THE ICE's cracks as the last paint drew them
    juce::Point<float> dragStart; // LEVEL and PAN, or THE SUN's CUTOFF position and RES
    int pressedWind = -1;
    bool crackPressed = false;

    /** The milliseconds clock that decides whether heard values are fresh; tests set it. */
    std::function<juce::uint32()> milliseconds = [] { return juce::Time::getMillisecondCounter(); };

    //==============================================================================
    // Geometry (view pixels) and what a point touches.

    /** The shown wind: selectedWind clamped to 0..3. */
    int shownWind() const noexcept;
    /** The inner box (1, 1, W, H). */
    juce::Rectangle<float> innerBox() const noexcept;
    float horizon() const noexcept;
    /** Where wind `w` comes in. */
    juce::Point<float> anchor (int wind) const noexcept;
    juce::Point<float> windDotPosition (int wind) const;
    /** How near a wind's line a press must be to take it: 18 + 22 x LEVEL. */
    float windReach (int wind) const;
    juce::Rectangle<float> sunPosition() const;
    /** 0..3 a wind dot, 4 THE SUN, 5 THE ICE, -1 the sky. */
    int partAt (juce::Point<float> p) const;
    /** The heard value while the audio callback is fresh (under 400 ms old), else the raw value. */
    float shownValue (int index) const;
    float rawValue (int index) const;
    bool windIsOn (int wind) const;

    /** The distance from `p` to the nearest crack segment of the last paint (a huge number
        when there is none). */
    float distanceToCrack (juce::Point<float> p) const;

    //==============================================================================
    // The editor's tick while a layer page shows its front.
    void takeTick (const vyra::WindsDisplay& copy, double nowMs, bool showing);

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    /** The top-left text: "LA TESSARIN", each wind that is on with its level, or the note that
        every wind is still, then HOLD. */
    juce::String topLeftText() const;

    /** "CENTRE", or the percentage with "% L" / "% R". */
    static juce::String panText (float pan);

private:
    void buildZones();
    void nameNextStep (const juce::String& name);
    void holdOnDoubleClick();
    void frontRightClick (juce::RangedAudioParameter* parameter, const juce::MouseEvent& e);
    juce::RangedAudioParameter* parameterAt (int index) const;
    void sendStatus (const juce::String& text);

    // Paint scratch, kept between paints.
    struct Terrain
    {
        std::array<std::array<juce::Point<float>, 40>, 12> points {};
    };
    Terrain terrain;
    juce::Path sunClip, iceBody;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TessarinView)
};

} // namespace vyra::corvessa::ui
