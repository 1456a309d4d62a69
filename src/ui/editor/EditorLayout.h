#pragma once
// Where everything of the editor sits, in design pixels of the 1200 x 1124 content. The layout
// is a pure function of a few inputs (the title's width in the skin's font, VAIVÉN's PAD, which
// panels are open): computeLayout fills one record with the bounds of every control, view and
// panel of every page, and the editor's layoutContent hands each rectangle to the component
// that exists for it. A page built later reads its controls' bounds from the same record.
// Any thread (pure); titleWidth measures text and so wants the look's typeface installed.

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace vyra::corvessa::editor
{

using Rect = juce::Rectangle<int>;

inline constexpr int designWidth = 1200;
inline constexpr int designHeight = 1124;

/** What the layout depends on besides constants. */
struct LayoutInputs
{
    int titleWidth = 0;      // see titleWidth()
    bool pad = false;        // VAIVÉN's PAD raw value above 0.5
    int randomDockChips = 0; // chips of the open RANDOM dock, 0 while it is closed
    int resetDockChips = 0;  // chips of the open RESET dock, 0 while it is closed
    bool historyOpen = false;
    bool padPanelOpen = false;
};

/** The top bar. `iconKeys` in their order on the bar: RANDOM, UNDO, REDO, HISTORY, RESET, the
    pad key and the MIDI key. */
struct TopBarBounds
{
    Rect nameSpot, previousKey, presetKey, nextKey, saveKey;
    std::array<Rect, 7> iconKeys {};
    Rect viewKey;
};

/** THE TALVEN page's controls. Knob arrays run in the order the page binds them. A rectangle
    left empty means the control is hidden in this layout (VAIVÉN's pad switch decides). */
struct TalvenBounds
{
    Rect corvessaView;
    // The lane row (the same for all four lanes) and the sequencer row.
    Rect laneDest, laneAmount, laneLength, laneRate, laneDirection, laneMutate, laneChance;
    Rect recKey, hold, seq, trig, scale, keyReset, swing;
    // OSC: PITCH, FINE, WAVE, PW, LEVEL per oscillator.
    std::array<Rect, 5> osc1 {}, osc2 {};
    Rect sync, slop, noise;
    // WAVES: PITCH, FINE, SCAN, LEVEL per voice.
    Rect wave3Table, wave4Table;
    std::array<Rect, 4> wave3 {}, wave4 {};
    Rect wavesSwitch, ring;
    // FILTER
    Rect cutoff, resonance, drive, envAmount, keyTrack, poles, split, highPass, velocity;
    // FEEDBACK, HEAT (HEAT, ESCORIA, BITS, TONE)
    Rect feedbackSwitch, fbTune, fbAmount, fbDamp;
    Rect heatSwitch;
    std::array<Rect, 4> heat {};
    // ENVELOPES: [envelope][ATTACK, DECAY, SUSTAIN, RELEASE]
    std::array<std::array<Rect, 4>, 3> envelopes {};
    Rect env3Switch, env3Dest, env3Amount;
    // VOICES: UNISON, DETUNE, GLIDE, BEND, WHEEL AMOUNT
    Rect voicesBox, wheelDest;
    std::array<Rect, 5> voiceKnobs {};
    Rect tempo;
    // TAPS
    Rect tapsSwitch;
    std::array<Rect, 3> tapTime {}, tapLevel {};
    Rect tapsFeedback, tapsTone;
    // ECHO and SPACE
    Rect echoSwitch, echoType, echoTime, echoFeedback, echoLevel;
    Rect spaceSwitch, spaceType, spaceSize, spaceDecay, spaceLevel;
    // THE MIXER
    Rect spread, width, out, mixLock;
    // VAIVÉN
    Rect vaivenSwitch, route, padSwitch, keepKey, strip, position, crossing, tide, tideRate, tideShape, padX, padY;
    // The four LFOs and the step keys.
    struct Lfo
    {
        Rect onSwitch, wave, rate, target, scope, depth;
    };
    std::array<Lfo, 4> lfos {};
    Rect stepKeys;
};

/** One page tab: the tab key, its ON switch and its LEVEL fader. */
struct TabBounds
{
    Rect tab, onSwitch, level;
};

/** The layer pages (every wind's controls share these bounds). */
struct LayerBounds
{
    Rect frontKey, floorKey, front, floorViewport;
    std::array<Rect, 4> placeKnobs {}; // PAN, OCTAVE, KEY LOW, KEY HIGH
    Rect oscMode, oscWave, load, snow;
    std::array<Rect, 8> oscKnobs {}; // PITCH, FINE, SHAPE, DETUNE, MOD, LEVEL, NOISE, COLOUR
    Rect filterType, cutoff, resonance;
    std::array<Rect, 4> filterKnobs {}; // DRIVE, ENV, KEY, VEL
    Rect voice;
    std::array<Rect, 3> voiceKnobs {};     // VOICES, UNISON, SPREAD
    std::array<Rect, 2> glideBend {};      // GLIDE, BEND
    std::array<Rect, 4> filterEnvelope {}; // A, D, S, R
    std::array<Rect, 5> ampEnvelope {};    // A, D, S, R, VEL
    Rect lfoWave, lfoSync, lfoDest, lfoRate, lfoAmount;
    Rect arp, arpMode, arpRate, arpOctaves, arpGate;
    std::array<Rect, 8> morphKeys {}, morphSources {};
    Rect morphEdit, morphClear, macro1, macro2, keysStrip;
    std::array<Rect, 8> variationKeys {};
};

/** The panels; each rectangle is empty while its panel is closed. */
struct PanelBounds
{
    Rect randomDock, resetDock, history, padPanel;
};

struct EditorLayout
{
    TopBarBounds topBar;
    std::array<Rect, 14> talvenFrames {};
    std::array<Rect, 5> tabFrames {};
    Rect tabStrip;
    std::array<Rect, 13> layerFrames {};
    TalvenBounds talven;
    std::array<TabBounds, 5> tabs {};
    LayerBounds layer;
    PanelBounds panels;
    bool padLaidOut = false;
};

/** The whole layout for the given inputs. */
EditorLayout computeLayout (const LayoutInputs& inputs);

/** The title's width: the integer part of (width of "VYRA" + 0.45 x the font's height + width
    of "CORVESSA") in `titleFont` (the skin's font of size 24). */
int titleWidth (const juce::Font& titleFont);

/** A dock with `chips` chips (at least one): its bottom stays at y 1100 and it grows upwards
    by 30 px per row of eight chips. */
Rect dockBounds (int chips);

/** The floor view's size inside its viewport: the viewport's width and its height, at least
    434. */
Rect floorViewSize (Rect viewport);

} // namespace vyra::corvessa::editor
