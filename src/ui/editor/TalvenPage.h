#pragma once
// THE TALVEN page of the editor: its view (THE MELT and the LAS VETAS lanes), its step keys,
// one control for nearly every THE TALVEN parameter (LAS VETAS, OSC, WAVES, FILTER, FEEDBACK,
// HEAT, ENVELOPES, VOICES, TEMPO, TAPS, ECHO, SPACE, THE MIXER, VAIVÉN with KEEP, the four
// LFOs), and the module menus of its thirteen sections.
//
// The editor holds one as a member and calls build once in its constructor: build binds every
// control through its Host's binders (in the order the page is made), plugs the views into
// their slots and installs the views' callbacks; the editor then calls the page's parts of its
// layout, lane selection and timer. The controls of ECHO, SPACE, THE MIXER and VAIVÉN are
// shared by every page; the rest show only on this page. Message thread only.

#include "engine/EngineSnapshot.h"
#include "ui/editor/ControlBindings.h"
#include "ui/editor/FrameClock.h"
#include "ui/editor/ModuleMenus.h"
#include "ui/editor/PageHost.h"
#include "ui/views/look/Learnable.h"
#include "ui/views/look/NoRightClick.h"
#include "ui/views/talven/CorvessaView.h"
#include "ui/views/talven/StepKeys.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class VyraCorvessaProcessor;

namespace vyra::corvessa::editor
{

class TalvenPage
{
public:
    using Knob = vyra::corvessa::ui::Learnable<juce::Slider>;
    using Switch = vyra::corvessa::ui::Learnable<juce::TextButton>;
    using Box = juce::ComboBox;

    /** What THE TALVEN page asks of the editor, beyond every page's. */
    class Host : public PageHost
    {
    public:
        /** Shows lane `lane`'s controls (0..3) and marks it in the views. */
        virtual void selectLane (int lane) = 0;
        /** For a control that changes its parameter in its own press: opens the press's undo
            step ahead of that change. */
        virtual void beginPressStep() = 0;
        /** Lists a Content child the page made, to be shown on this page only; with `lane`
            0..3, only while that lane is selected too (-1: every lane). */
        virtual void showOnTalvenPage (juce::Component& c, int lane) = 0;
        /** The bindings, for their OSC and WAVE builders. */
        virtual ControlBindings& controlBindings() = 0;
        /** Brings the VAIVÉN strip in front of the controls made so far (it lies above them). */
        virtual void raiseVaivenStrip() = 0;
    };

    TalvenPage (VyraCorvessaProcessor& processor, Host& host);

    /** Binds, plugs and installs everything (once, from the editor's constructor). */
    void build();

    /** The page's part of layoutContent: every control at its rectangle, VAIVÉN's PAD layout,
        TEMPO enabled only in the standalone program. */
    void place (const EditorLayout& layout);

    /** The page's part of selectLane: the lane marked in THE MELT and the step keys. */
    void laneShown (int lane);

    /** The page's part of the timer tick: the view's clock ticks (it runs while the view
        shows), and the tick's engine snapshot, scope frame and clock go into the views. */
    void frame (const vyra::EngineSnapshot& snapshot);

    /** The line in THE MELT's top-left corner: voice mode, UNISON, CUTOFF, RES and POLES as
        heard. Asked for by every tick and paint of THE MELT, so the last line is kept with the
        five values it was made from. */
    juce::String filterReadoutText() const;

    /** KEEP: the blend VAIVÉN plays becomes the knobs, as one undo step. */
    void keepVaivenBlend();

    //==============================================================================
    VyraCorvessaProcessor& processor;
    Host& host;

    vyra::corvessa::ui::CorvessaView corvessaView;
    vyra::corvessa::ui::StepKeys<VyraCorvessaProcessor> stepKeys;

    // LAS VETAS: one set per lane, and the sequencer row.
    struct LaneSet
    {
        Box dest, rate, direction;
        Knob amount, length, mutate, chance;
    };
    std::array<LaneSet, 4> lanes;
    Switch seq { "SEQ" }, keyReset { "KEY RESET" }, hold { "HOLD" };
    Box trig, scale;
    Knob swing;

    // OSC, WAVES, FILTER.
    std::array<Knob, 5> osc1, osc2; // PITCH, FINE, WAVE, PW, LEVEL
    Switch sync { "SYNC" };
    Knob slop, noise;
    Switch waves { "WAVES" };
    Box wave3Table, wave4Table;
    std::array<Knob, 4> wave3, wave4; // PITCH, FINE, SCAN, LEVEL
    Knob ring;
    Knob cutoff, resonance, drive, envAmount, keyTrack, split, highPass, velocity;
    Box poles;

    // FEEDBACK, HEAT, ENVELOPES, VOICES, TEMPO.
    Switch feedback { "FEEDBACK" };
    Knob fbTune, fbAmount, fbDamp;
    Switch heat { "HEAT" };
    std::array<Knob, 4> heatKnobs; // HEAT, ESCORIA, BITS, TONE
    std::array<std::array<Knob, 4>, 3> envelopes;
    Switch env3 { "ENV 3" };
    Box env3Dest;
    Knob env3Amount;
    Box voiceMode, wheelDest;
    std::array<Knob, 5> voiceKnobs; // UNISON, DETUNE, GLIDE, BEND, WHEEL
    Knob tempo;

    // TAPS, ECHO, SPACE, THE MIXER.
    Switch taps { "TAPS" };
    std::array<Box, 3> tapTimes;
    std::array<Knob, 3> tapLevels;
    Knob tapsFeedback, tapsTone;
    Switch echo { "ECHO" }, space { "SPACE" };
    Box echoType, echoTime, spaceType;
    Knob echoFeedback, echoLevel, spaceSize, spaceDecay, spaceLevel;
    Knob spread, width, out;
    Switch mixLock { "LOCK" };

    // VAIVÉN.
    Switch vaiven, tide { "TIDE" }, pad { "PAD" };
    Box route, crossing, tideRate, tideShape;
    Knob padX, padY, position;
    vyra::corvessa::ui::PlainKey keepKey { "KEEP" };

    // The four LFOs.
    struct LfoSet
    {
        Switch on;
        Box wave, rate, target;
        Knob depth;
    };
    std::array<LfoSet, 4> lfos;

    ModuleMenus moduleMenus;

private:
    void buildLanes();
    void buildSound();
    void buildEffects();
    void buildVaiven();
    void buildLfos();

    FrameClock meltClock; // THE MELT's animation clock

    mutable std::array<float, 5> readoutValues {};
    mutable juce::String readoutLine;
    mutable bool readoutMade = false;
};

} // namespace vyra::corvessa::editor
