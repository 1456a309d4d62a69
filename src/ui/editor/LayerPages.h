#pragma once
// The four winds' pages: the five page tabs every page shows, and the controls of the layer
// pages (each wind's front with its knob block and place knobs, THE KEYS, the MORPH section,
// the MACRO knobs and the VARIATION keys), with what their keys do: variations, a wind's sample
// LOAD and SNOW, the variation menu, and the painting of the tabs and of a layer page's own
// panels. The MORPH keys and the layer knobs a group reaches are handed to the editor's
// MorphEdit, which does what they do.
//
// The editor holds one LayerPages and calls build once while it is made; build binds every
// control through its Host's binders and plugs the layer front and THE KEYS into the view
// slots; the editor then calls the page's parts of its page switch, layout, timer and painting.
// Every change of the rack is one named undo step through the processor's rack operations; a
// variation switch is the processor's own step. Message thread only.

#include "ui/editor/ControlBindings.h"
#include "ui/editor/EditorLayout.h"
#include "ui/editor/LayerControls.h"
#include "ui/editor/PageHost.h"
#include "ui/views/front/TessarinView.h"
#include "ui/views/vaiven/KeysStrip.h"
#include "ui/views/look/Learnable.h"
#include "ui/views/look/NoRightClick.h"
#include "ui/views/look/ShownInputs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class VyraCorvessaProcessor;

namespace vyra
{
struct WindsDisplay;
}

namespace vyra::corvessa::ui
{
class MorphEdit;
}

namespace vyra::corvessa::editor
{

using LearnableKnob = vyra::corvessa::ui::Learnable<juce::Slider>;
using LearnableKey = vyra::corvessa::ui::Learnable<juce::TextButton>;
using PlainKey = vyra::corvessa::ui::PlainKey;

/** One page tab: the tab key, its ON switch and its LEVEL fader. */
struct PageTab
{
    PlainKey tab;
    LearnableKey onSwitch { "ON" };
    LearnableKnob level;
};

/** A wind's PAN, OCTAVE, KEY LOW and KEY HIGH knobs beside its front. */
struct WindPlaceKnobs
{
    LearnableKnob pan, octave, keyLow, keyHigh;
    std::array<juce::Slider*, 4> knobs { &pan, &octave, &keyLow, &keyHigh };
};

/** One wind's knob block. */
struct WindControls
{
    juce::ComboBox oscMode, wave, filterType, voice, lfoWave, lfoSync, lfoDest, arpMode, arpRate;
    MorphKnob pitch, fine, shape, detune, mod, level, noise, colour, cutoff, res, drive, env, key, vel,
        voices, unison, spread, glide, bend, filterA, filterD, filterS, filterR,
        ampA, ampD, ampS, ampR, ampVel, rate, amount, octaves, gate;
    LearnableKey arp { "ARP" };
    PlainKey load { "LOAD" }, snow { "SNOW" };
    int lastOscMode = -1;
    std::vector<juce::Component*> controls; // the 44 controls in their fixed order

    /** Each bound control with its wind row (0..47), for enabling by module role. */
    struct Row
    {
        juce::Component* control = nullptr;
        int row = 0;
    };
    std::vector<Row> rows;
};

class LayerPages
{
public:
    /** What the layer pages ask of the editor, beyond every page's. */
    class Host : public PageHost
    {
    public:
        /** The page shown: -1 THE TALVEN's, 0..3 a wind's; and whether a wind shows its floor. */
        virtual int currentPage() const = 0;
        virtual bool floorShown() const = 0;
        /** Shows page `page` (-1 THE TALVEN's), or the wind's floor or front. */
        virtual void selectPage (int page) = 0;
        virtual void showFloor (bool floor) = 0;

        /** Lists a Content child the page added, to be shown on the layer pages only. */
        virtual void showOnLayerPages (juce::Component& c) = 0;

        /** What the last tick read: the winds' display, THE TALVEN's output peak, the
            warning line. */
        virtual const vyra::WindsDisplay& windsDisplay() const = 0;
        virtual float outputPeak() const = 0;
        virtual const juce::String& warningText() const = 0;

        /** The caption painted under `knob`. */
        virtual void setKnobCaption (juce::Slider& knob, const juce::String& caption) = 0;
        /** A box's items were renamed: the heard marks look the names up again. */
        virtual void choiceNamesChanged() = 0;
        /** Repaints the floor view (EL HIELO), when there is one. */
        virtual void repaintFloor() = 0;
        /** The editor's one file chooser (shared with SAVE). */
        virtual std::unique_ptr<juce::FileChooser>& fileChooser() = 0;
        /** MORPH EDIT: build hands it the MORPH keys and the layer knobs a group reaches; the
            tick refreshes its marks; the painting reads its group and mode. */
        virtual vyra::corvessa::ui::MorphEdit& morphEdit() = 0;
    };

    LayerPages (Host& host, VyraCorvessaProcessor& processor);
    ~LayerPages();

    /** Builds, binds and plugs every control of the page tabs and the layer pages. Called
        once, while the editor is built. */
    void build();

    //==============================================================================
    // Page switching (called through the editor's hooks).
    void pageShown (int page);
    void relabelOscKnobs (int wind);
    void layOut();
    void layerFrame();

    //==============================================================================
    // The keys' handlers.
    void pickVariation (int variation);
    void chooseLayerSample (int wind);
    /** The LOAD dialog's result: `chosen` is empty when it was cancelled. */
    void loadChosenSample (int wind, const juce::File& chosen);
    void useSnowSample (int wind);

    /** The variation menu of slot `slot` (0..7), built but not shown. */
    juce::PopupMenu variationMenu (int slot) const;
    void showVariationMenu (int slot);
    void variationMenuResult (int slot, int id);

    /** The tabs and, on a layer page, the layer's own painting. */
    void paintLayerInfo (juce::Graphics& g);

    /** Launches a file chooser; the real one opens the system dialog asynchronously, tests put
        their own in. */
    std::function<void (juce::FileChooser& chooser, int flags, std::function<void (const juce::FileChooser&)> done)> launchChooser;

    //==============================================================================
    Host& host;
    VyraCorvessaProcessor& processor;

    std::array<PageTab, 5> pageTabs;
    PlainKey frontKey { "FRONT" }, floorKey { "EL HIELO" };
    vyra::corvessa::ui::TessarinView tessarinView;
    vyra::corvessa::ui::KeysStrip keysStrip;
    std::array<WindPlaceKnobs, 4> windPlaceKnobs;
    std::array<WindControls, 4> windControls;
    std::array<PlainKey, 8> morphKeys;
    std::array<juce::ComboBox, 8> morphSourceBoxes;
    PlainKey morphEditKey { "EDIT" }, morphClearKey { "CLEAR" };
    std::array<LearnableKnob, 2> macroKnobs;
    std::array<VariationKey, 8> variationKeys;

private:
    void buildTabs();
    void buildWind (int wind);
    void buildShared();
    void enableByRoles (int wind);
    void repaintArea (juce::Rectangle<int> area);
    void paintEnvelope (juce::Graphics& g, juce::Rectangle<int> frame, int wind, const std::array<int, 4>& rows, bool active);
    /** Repaints the header line and each of the front's drawings whose values changed since the
        last tick: they are painted on the Content, which no control's repaint reaches there. */
    void repaintChangedDrawings (int wind);

    juce::Path scratch; // the painters' path, refilled on each use

    // What the header line and the front's drawings were last painted from (see repaintChangedDrawings).
    vyra::corvessa::ui::ShownInputs<4> headerShown, filterShown, lfoShown;
    std::array<vyra::corvessa::ui::ShownInputs<5>, 2> envelopeShown;
};

/** Where a layer page paints on the Content: the header line, and on the front the filter's
    response, the LFO's wave and an envelope inside its section frame. */
juce::Rectangle<int> headerLineArea (const EditorLayout& layout);
juce::Rectangle<int> filterDrawingArea (const EditorLayout& layout);
juce::Rectangle<int> lfoDrawingArea (const EditorLayout& layout);
juce::Rectangle<int> envelopeDrawingArea (juce::Rectangle<int> frame);

/** A layer page's header line for wind `wind`: its name, whether it is off, its sample in
    SAMPLE mode (and whether the file is missing), and how many modules its floor holds. */
juce::String layerHeaderText (const VyraCorvessaProcessor& processor, int wind);

} // namespace vyra::corvessa::editor
