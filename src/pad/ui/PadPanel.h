#pragma once
// The panel that plays and edits the XYZW pad by hand: the pad itself (touch it to move X and Y,
// Alt-drag Z, Shift-drag W, the wheel for Z and W), the four target keys with their menus and,
// in CORNERS mode, the corner direction keys, the ON / AXES-CORNERS / HOLD / RESET row,
// TEMPLATES and RANDOM, the DRIVE column and CLOSE. It keeps no pad state of its own beyond the
// touch in progress and the dot's trail: everything it shows it reads from the engine's "PAD"
// readers and the axis parameters whenever it refreshes or paints.
//
// Message thread only: construction, layout, the 33 ms timer, painting, mouse, keys and menus.
// Its files: PadPanel.cpp (construction, layout, refresh, timer, touch), PadPanelPaint.cpp,
// PadPanelKeys.cpp, PadPanelTargetMenu.cpp and PadPanelTemplates.cpp.

#include "pad/PadEngine.h"
#include "pad/PadTemplate.h"
#include "pad/ui/PadPanelStyle.h"
#include "ui/views/look/Learnable.h"
#include "ui/views/look/NoRightClick.h"
#include "ui/views/params/ChangeGestures.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

namespace vyra::pad
{

/** The text of a target's value for the value line: its parameter's value text (12 characters)
    and, unless the text already ends with it (any case), a space and its unit; empty when
    `target` is not a position of `targetParams`. */
juce::String targetValueText (const std::vector<juce::RangedAudioParameter*>& targetParams, int target, float value);

/** The names of the six DRIVE rates and shapes (the index clamped to 0..5). */
const char* driveRateName (int index);
const char* driveShapeName (int index);

class Panel : public juce::Component,
              public juce::Timer
{
public:
    using MidiMenu = std::function<void (std::vector<int> axes, const juce::String& title, juce::Component* target)>;
    using Status = std::function<void (const juce::String&)>;

    static constexpr int timerIntervalMs = 33;

    /** One remembered dot position: normalised X and Y, and its age from 0 (new) to 1 (gone). */
    struct TrailPoint
    {
        float x = 0.0f, y = 0.0f, age = 1.0f;
    };

    /** The ids of the templates menu. Each range is closed, and the ranges never meet, however
        many templates the user keeps (a list longer than a range shows only its first part). */
    struct TemplateIds
    {
        static constexpr int builtInFirst = 1, builtInLast = 999;
        static constexpr int save = 3000;
        static constexpr int applyFirst = 1 << 28, deleteFirst = 2 << 28, rangeSize = 1 << 28;
    };

    static constexpr int midiLearnId = 90000, nothingId = 90001;

    /** The hint line above the pad: the applied template's name, then how to touch it. */
    static juce::String hintLine (const juce::String& templateName);

    /** The panel over `engine` (which outlives it), with its look and the editor's MIDI learn
        menu and status line. Starts its own timer; the owner sets the bounds and onClose. */
    Panel (Engine& engine, Style style, MidiMenu midiMenu, Status status);
    /** Ends a touch that is still down (the panel may go while a finger is on the pad, when a
        skin change rebuilds it or a dock replaces it), as a release would. */
    ~Panel() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void timerCallback() override;

    /** Sets every key's text, toggle state and tooltip from "PAD", lays out again when the
        mode changed, and repaints. */
    void refreshPadPanel();

    //==============================================================================
    // The keys' actions (each key's onClick), public so that the editor's and the panel's
    // tests can drive them without a mouse.
    void togglePadOn();
    void toggleCornersMode();
    void togglePadHold();
    void toggleCornerDirection (int corner);
    void resetPad();
    void randomPadTargets();
    void toggleDrive();
    void closePadPanel();
    void chooseDriveShape();
    void chooseDriveRate();
    void setDriveSize();
    /** The DRIVE shape and rate choices' writes (index clamped to 0..5). */
    void setDriveShape (int index);
    void setDriveRate (int index);

    /** The pop-up of named choices that the shape and rate keys open at themselves. */
    void showChoice (juce::Button& key, const juce::String& title, int current, int count,
                     const char* (*names) (int), std::function<void (int)> onChoose);
    static juce::PopupMenu buildChoiceMenu (const juce::String& title, int current, int count, const char* (*names) (int) );
    static void choiceMenuResult (juce::Component::SafePointer<Panel> panel, const std::function<void (int)>& onChoose, int id);

    //==============================================================================
    // The target keys' menu.
    void showTargetMenu (int index);
    juce::PopupMenu buildTargetMenu (int index) const;
    static void targetMenuResult (juce::Component::SafePointer<Panel> panel, int index, int id);

    //==============================================================================
    // The templates menu and the "SAVE THE PAD" prompt.
    void showTemplates();
    /** The menu over these user templates (the file is read by showTemplates). */
    juce::PopupMenu buildTemplatesMenu (const std::vector<PadTemplate>& userTemplates) const;
    static void templateMenuResult (juce::Component::SafePointer<Panel> panel,
                                    const std::vector<PadTemplate>& userTemplates, int id);
    void askTemplateName();
    /** The prompt's answer: `result` 1 is SAVE, `typedName` the text of its field. */
    static void saveTemplateAs (juce::Component::SafePointer<Panel> panel, int result, const juce::String& typedName);

    //==============================================================================
    std::function<void()> onClose;
    /** Called when a press on the pad starts a touch, before the touch moves an axis: the
        framework tells the panel of a press before the editor, whose undo step for the press
        must already be open when the first axis moves. */
    std::function<void()> onPressStarts;

    Engine& engine;
    const Style style;
    const MidiMenu midiMenu;
    const Status status;

    std::array<vyra::corvessa::ui::PlainKey, 4> targetKeys;
    std::array<vyra::corvessa::ui::PlainKey, 4> directionKeys;
    vyra::corvessa::ui::PlainKey onKey, modeKey, holdKey, resetKey, templatesKey, randomKey, closeKey, driveKey, shapeKey, rateKey;
    vyra::corvessa::ui::Learnable<juce::Slider> sizeSlider; // jumps to the click: opens the press's step first

    juce::Rectangle<int> padArea;
    juce::Random random;

    int touchAxis = -1; // -1 X and Y, 2 Z, 3 W
    int pressY = 0;
    int seenChangeCount = -1;
    float pressValue = 0.0f;
    vyra::corvessa::ui::HeldGestures axisGestures; // the four axes' gestures, held from press to release
    bool shownCorners = false;

    std::array<TrailPoint, 32> trail {};
    int trailNext = 0;
    juce::Point<float> lastDot { -1.0f, -1.0f };

private:
    float axisValue (int axis) const;
    void setAxis (int axis, float value);
    /** X and Y from a position on the pad (each 0..1; the middle when the pad has no inside). */
    juce::Point<float> padValueAt (juce::Point<float> position) const;
    /** The release of a touch: gestures closed, DRIVE carried on or the dot sprung back. */
    void endTouch();
    const juce::String& targetName (int target) const;

    void drawAxisArc (juce::Graphics& g, float value, float start, float extent, const juce::String& letter,
                      juce::Point<float> dot);

    // What paint keeps between frames so that a repaint of the pad rebuilds only what changed:
    // the fonts, the targets' names, the texts made from them and the paths.
    template <typename Key>
    struct KeptText
    {
        Key key {};
        bool made = false;
        juce::String text;
    };

    juce::Font titleFont, hintFont, labelFont;
    std::vector<juce::String> targetNames; // by target position: name (40 characters) upper-cased
    KeptText<juce::String> hintText;
    KeptText<int> sizeText;
    std::array<KeptText<int>, 2> axisLabels;
    std::array<KeptText<int>, 4> cornerLabels;
    KeptText<std::array<int, 4>> valueLine; // the two targets and their values' bits
    juce::Path drivePath, arcPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panel)
};

} // namespace vyra::pad
