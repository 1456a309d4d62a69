// The layer pages' building, page switch, layout and tick.
#include "ui/editor/LayerPages.h"

#include "params/ParamIndex.h"
#include "params/WindParamTable.h"
#include "processor/VyraCorvessaProcessor.h"
#include "rackmodel/ModuleCatalogue.h"
#include "processor/audio/WindsDisplay.h"
#include "ui/editor/ProcessorLink.h"
#include "ui/views/morph/MorphEdit.h"

#include <cmath>

namespace vyra::corvessa::editor
{

namespace
{
using namespace vyra::pidx::wind;

juce::String windName (int wind) { return vyra::corvessa::ui::TessarinView::windName (wind); }

// A parameter is addressed by wind (0..3) and row together. Everything below that reads or binds a
// wind's value goes through this pair, so the same row number serves all four winds.
int windParam (int wind, int row) { return vyra::pidx::windRow (wind, row); }

void setStyle (juce::Component& c, const char* style) { c.getProperties().set ("style", style); }

/** The WAVE box names its eight items by the OSC MODE, so they are made here, not from the
    parameter's (plain number) row. */
void addWaveItems (juce::ComboBox& box, int mode)
{
    // The item ids run 1..8 because 0 means "nothing selected" in a ComboBox. The parameter's
    // value is therefore always the id less one, and relabelOscKnobs counts on the same ids when
    // it renames the items for another mode. The size check keeps a shorter list of names from
    // being read past its end.
    const auto names = vyra::tessarin::oscWaveNames (mode);
    for (int i = 0; i < 8; ++i)
        box.addItem (i < names.size() ? names[i] : juce::String(), i + 1);
}
} // namespace

// Construction only stores the references and sets up the two views. No control is a child of the
// Content or bound to a parameter until build runs.
LayerPages::LayerPages (Host& h, VyraCorvessaProcessor& p)
    : host (h), processor (p), tessarinView (p), keysStrip (p)
{
    // launchAsync returns at once and calls `done` later, so the chooser passed in has to outlive
    // this call. That is why it is kept in the host's fileChooser() and not in a local variable.
    launchChooser = [] (juce::FileChooser& chooser, int flags, std::function<void (const juce::FileChooser&)> done) {
        chooser.launchAsync (flags, std::move (done));
    };
}

LayerPages::~LayerPages()
{
    // The list holds plain pointers to members of the same struct, so clearing it deletes no
    // component.
    for (auto& wind : windControls)
        wind.controls.clear();
}

//==============================================================================
void LayerPages::build()
{
    // The tabs go in first, so that they fall before firstLayerChild and are not listed as layer
    // page children. Built any later, they would be handed to showOnLayerPages with the rest,
    // though THE TALVEN's page needs them too.
    buildTabs();

    auto& content = host.content();
    // Marks where the layer pages' children start. If the Content holds 20 children here, the loop
    // further down lists index 20 and up, so a control added anywhere in between is caught without
    // being named.
    const int firstLayerChild = content.getNumChildComponents();

    for (auto* key : { &frontKey, &floorKey })
    {
        setStyle (*key, "tab");
        // A click must not light the key by itself: pageShown sets both keys from floorShown(), so
        // exactly one of them is lit whatever was clicked.
        key->setClickingTogglesState (false);
        content.addAndMakeVisible (*key);
    }
    frontKey.setTooltip ("FRONT: the wind's panel (Tab: EL HIELO)");
    floorKey.setTooltip ("EL HIELO: the same wind as a patch. The front's knobs are its standard modules' knobs; add modules, "
                         "pull and plug cables (Tab: FRONT)");
    frontKey.onClick = [this] { host.showFloor (false); };
    floorKey.onClick = [this] { host.showFloor (true); };

    // The view has no Host of its own. What it wants from the editor, a status line, the floor or
    // a MIDI menu, it asks for through these callbacks.
    tessarinView.onStatus = [this] (const juce::String& text) { host.showStatus (text); };
    tessarinView.onOpenFloor = [this] { host.showFloor (true); };
    tessarinView.onMidiMenu = [this] (int index, juce::Component* near) { host.showMidiMenu (index, near); };
    host.plugView (ViewSlot::layerFront, tessarinView);

    keysStrip.setTooltip (vyra::corvessa::ui::KeysStrip::tooltipText());
    keysStrip.onStatus = [this] (const juce::String& text) { host.showStatus (text); };
    host.plugView (ViewSlot::keysStrip, keysStrip);

    // All four winds' place knobs are bound once and stay bound. A page switch changes only which
    // of them are visible, and layOut puts the four sets on the same spot.
    for (int w = 0; w < 4; ++w)
    {
        auto& place = windPlaceKnobs[(size_t) w];
        const auto name = windName (w);
        host.attachSlider (place.pan, windParam (w, pan), "PAN", name + " PAN", "text");
        host.attachSlider (place.octave, windParam (w, octave), "OCT", name + " OCTAVE: the whole layer up or down (-3 .. +3)", "text");
        host.attachSlider (place.keyLow, windParam (w, keyLow), "LOW",
                           name + " KEY LOW: the lowest key the wind takes (THE KEYS below shows every layer's)", "text");
        host.attachSlider (place.keyHigh, windParam (w, keyHigh), "HIGH", name + " KEY HIGH: the highest key the wind takes", "text");
        place.pan.getProperties().set ("bipolar", true);
        place.octave.getProperties().set ("bipolar", true);
    }

    for (int w = 0; w < 4; ++w)
        buildWind (w);

    buildShared();

    // Every child added since the tabs belongs to the layer pages (the views plugged above
    // listed themselves already).
    for (int i = firstLayerChild; i < content.getNumChildComponents(); ++i)
        host.showOnLayerPages (*content.getChildComponent (i));

    // The knobs a MORPH group reaches: each wind's OSC, NOISE, FILTER, envelope and LFO knobs,
    // in the order they were bound.
    auto& morphKnobs = host.morphEdit().knobs;
    // Must run after buildWind has filled `rows`. The row range also takes in choices such as OSC
    // MODE, but those are combo boxes, so the cast to Slider gives null and they are passed over.
    // lfoAmount is tested by itself, next to the oscMode..lfoSync range. The place knobs are not
    // in `rows` and so never get here.
    for (int w = 0; w < 4; ++w)
        for (const auto& [control, row] : windControls[(size_t) w].rows)
            if (auto* knob = dynamic_cast<juce::Slider*> (control); knob != nullptr && ((row >= oscMode && row <= lfoSync) || row == lfoAmount))
                morphKnobs.push_back ({ knob, windParam (w, row) });
}

void LayerPages::buildTabs()
{
    // In tab order: THE TALVEN first, then winds 0..3. The loop below indexes this list with the
    // tab number, so the two orders must stay the same.
    static const char* const tooltips[] = {
        "THE TALVEN: CORVESSA's own voice (four oscillators, LAS VETAS). Click: its page. Ctrl+0",
        "NORTE: the north wind. Click: its page (FRONT, EL HIELO). Ctrl+1",
        "SUR: the south wind. Click: its page. Ctrl+2",
        "ORIENTE: the east wind. Click: its page. Ctrl+3",
        "PONIENTE: the west wind. Click: its page. Ctrl+4",
    };
    // Tab k stands for page k - 1: tab 0 is page -1, THE TALVEN's, and tab 3 is page 2, ORIENTE.
    // The same shift appears in pageShown, which lights tab page + 1.
    for (int k = 0; k < 5; ++k)
    {
        auto& row = pageTabs[(size_t) k];
        const auto name = k == 0 ? juce::String ("THE TALVEN") : windName (k - 1);
        row.tab.setButtonText (name);
        setStyle (row.tab, "tab");
        // pageShown lights the tab, so it shows the page really chosen, even when the switch did
        // not come from a click.
        row.tab.setClickingTogglesState (false);
        row.tab.setTooltip (tooltips[k]);
        row.tab.onClick = [this, k] { host.selectPage (k - 1); };
        host.content().addAndMakeVisible (row.tab);

        // THE TALVEN's switch and level are parameters of their own, outside the wind rows. For
        // the others the wind is k - 1, as tab 2 takes the rows of wind 1, SUR.
        const int on = k == 0 ? vyra::pidx::talvenOn : windParam (k - 1, vyra::pidx::wind::on);
        const int level = k == 0 ? vyra::pidx::talvenLevel : windParam (k - 1, vyra::pidx::wind::level);
        host.attachButton (row.onSwitch, on, name + " ON: the layer plays (off keeps every setting" + (k == 0 ? ")" : " and its patch)"), "light");
        host.attachSlider (row.level, level, {}, name + " LEVEL", "text");
        row.level.setSliderStyle (juce::Slider::LinearHorizontal);
    }
}

void LayerPages::buildWind (int w)
{
    auto& b = windControls[(size_t) w];
    // Binding and recording go together. `rows` is what enableByRoles walks and what build picks
    // the MORPH knobs from, so a knob attached to the host without this helper would work but
    // never be greyed out or reached by a group.
    const auto bind = [&] (juce::Slider& knob, int row, const char* label, const juce::String& tooltip) {
        host.attachSlider (knob, windParam (w, row), label, tooltip, "text");
        b.rows.push_back ({ &knob, row });
    };
    // The same pairing for a combo box. Its row is recorded for enabling; the MORPH list leaves it
    // out.
    const auto box = [&] (juce::ComboBox& combo, int row, const juce::String& tooltip) {
        host.attachCombo (combo, windParam (w, row), tooltip);
        b.rows.push_back ({ &combo, row });
    };

    box (b.oscMode, oscMode, "OSC MODE: ANALOG (saw, pulse, triangle, sine, MORPH, x2, SUPER), TABLE (the eight home-made tables), "
                             "SAMPLE (a sound you load, or the built-in snow), FM (two operators; no preset uses it)");
    // WAVE's items depend on OSC MODE's present value, so they are filled from it before the box
    // is bound. Later changes of the mode go through relabelOscKnobs, which renames these items
    // and adds none.
    addWaveItems (b.wave, (int) rawValue (processor, windParam (w, oscMode)));
    box (b.wave, oscWave, "WAVE: in ANALOG the wave, in TABLE the table, in SAMPLE how it loops, in FM the ratio");
    bind (b.pitch, oscPitch, "PITCH", "OSC PITCH: in semitones (-36 .. +36)");
    bind (b.fine, oscFine, "FINE", "OSC FINE: in cents");
    bind (b.shape, oscShape, "SHAPE", "SHAPE: ANALOG the pulse width or the morph (the middle is the plain wave); TABLE the scan; "
                                      "SAMPLE where it starts; FM the modulator's feedback");
    bind (b.detune, oscDetune, "DETUNE", "DETUNE: a second copy, detuned (in FM: the modulator beats against the carrier)");
    bind (b.mod, oscMod, "MOD", "MOD: ANALOG hard SYNC; TABLE WARP; SAMPLE the loop's LENGTH; FM the DEPTH");
    bind (b.level, oscLevel, "LEVEL", "OSC LEVEL: into the filter");
    bind (b.noise, noiseLevel, "NOISE", "NOISE: into the filter with the OSC");
    bind (b.colour, noiseColour, "COLOUR", "NOISE COLOUR: white to dark");
    b.pitch.getProperties().set ("bipolar", true);
    b.fine.getProperties().set ("bipolar", true);

    setStyle (b.load, "pill");
    setStyle (b.snow, "pill");
    b.load.setTooltip ("LOAD: a sound of yours for SAMPLE (WAV, AIFF, FLAC). It is played from middle C. One undo step");
    b.snow.setTooltip ("SNOW: back to the built-in snow (a breathed tone)");
    // LOAD and SNOW set no parameter, so they bypass the binders, are added to the Content by hand
    // and stay out of `rows`. The wind is captured by value because `w` is gone once buildWind
    // returns.
    b.load.onClick = [this, w] { chooseLayerSample (w); };
    b.snow.onClick = [this, w] { useSnowSample (w); };
    host.content().addAndMakeVisible (b.load);
    host.content().addAndMakeVisible (b.snow);

    box (b.filterType, fltType, "FILTER TYPE: LP 12 (open), LP 24 (round), LADDER (driven, it sings by itself near 100 %), BP, HP, NOTCH");
    bind (b.cutoff, cutoff, "CUTOFF", "CUTOFF (the sun in LA TESSARIN)");
    bind (b.res, res, "RES", "RESONANCE: how the filter rings at the cut");
    bind (b.drive, fltDrive, "DRIVE", "DRIVE: pushed into the filter: it saturates before it rings");
    bind (b.env, fltEnv, "ENV", "ENV: how far the FILTER ENV opens it (below 0: closes it), up to eight octaves");
    bind (b.key, fltKey, "KEY", "KEY: the filter follows the keys (100 % = an octave per octave)");
    bind (b.vel, fltVel, "VEL", "VEL: how much how hard you play opens the ENV");
    b.env.getProperties().set ("bipolar", true);

    box (b.voice, voiceMode, "VOICE: POLY (every voice a whole patch), MONO (the newest note; a held key comes back), "
                             "LEGATO (notes over each other slide)");
    bind (b.voices, voices, "VOICES", "VOICES: how many notes at once in POLY (1 .. 16); the oldest is stolen");
    bind (b.unison, unison, "UNISON", "UNISON: 1 .. 4 voices on every note");
    bind (b.spread, uniDetune, "SPREAD", "SPREAD: how far the UNISON voices drift in pitch and across left and right");
    bind (b.glide, glide, "GLIDE", "GLIDE: the pitch slides to each new note (0 .. 2 s)");
    bind (b.bend, bend, "BEND", "BEND: the pitch wheel's reach (0 .. 24 semitones)");

    bind (b.filterA, filterAttack, "A", "FILTER ENV ATTACK");
    bind (b.filterD, filterDecay, "D", "FILTER ENV DECAY");
    bind (b.filterS, filterSustain, "S", "FILTER ENV SUSTAIN");
    bind (b.filterR, filterRelease, "R", "FILTER ENV RELEASE");
    bind (b.ampA, ampAttack, "A", "AMP ENV ATTACK");
    bind (b.ampD, ampDecay, "D", "AMP ENV DECAY");
    bind (b.ampS, ampSustain, "S", "AMP ENV SUSTAIN");
    bind (b.ampR, ampRelease, "R", "AMP ENV RELEASE");
    bind (b.ampVel, ampVel, "VEL", "AMP VEL: how much how hard you play sets how loud");

    box (b.lfoWave, lfoWave, "LFO WAVE: SINE, TRIANGLE, SAW, RAMP, SQUARE, S&H (held), DRIFT (wandered between)");
    box (b.lfoSync, lfoSync, "LFO SYNC: FREE (RATE in Hz) or in time with the song (4 BAR .. 1/32, T = triplet)");
    box (b.lfoDest, lfoDest, "LFO DEST: where it goes: PITCH, CUTOFF, SHAPE, AMP, PAN (in EL HIELO: the dashed cables)");
    bind (b.rate, lfoRate, "RATE", "LFO RATE (FREE)");
    bind (b.amount, lfoAmount, "AMOUNT", "LFO AMOUNT: how far it reaches its DEST");

    // ARP is a button, which neither helper takes, so its attachment and its entry in `rows` are
    // written out here.
    host.attachButton (b.arp, windParam (w, arpOn), "ARP: the wind's keys become a pattern in time with the song (off keeps every setting)", "light");
    b.rows.push_back ({ &b.arp, arpOn });
    box (b.arpMode, arpMode, "ARP MODE: UP, DOWN, UP DOWN, RANDOM, AS PLAYED");
    box (b.arpRate, arpRate, "ARP RATE: 1/4 .. 1/32, T = triplet");
    bind (b.octaves, arpOct, "OCTAVES", "ARP OCTAVES: 1 .. 4");
    bind (b.gate, arpGate, "GATE", "ARP GATE: how long each step sounds");

    // pageShown shows a wind's front by walking this list, so a new control has to be entered here
    // as well as bound. LOAD and SNOW are in it although they belong to SAMPLE only;
    // relabelOscKnobs sets their visibility again afterwards.
    b.controls = { &b.oscMode, &b.wave, &b.pitch, &b.fine, &b.shape, &b.detune, &b.mod, &b.level, &b.noise, &b.colour,
                   &b.load, &b.snow, &b.filterType, &b.cutoff, &b.res, &b.drive, &b.env, &b.key, &b.vel,
                   &b.voice, &b.voices, &b.unison, &b.spread, &b.glide, &b.bend,
                   &b.filterA, &b.filterD, &b.filterS, &b.filterR, &b.ampA, &b.ampD, &b.ampS, &b.ampR, &b.ampVel,
                   &b.lfoWave, &b.lfoSync, &b.lfoDest, &b.rate, &b.amount, &b.arp, &b.arpMode, &b.arpRate, &b.octaves, &b.gate };
    // lastOscMode is still -1 here, so this first call does its full work and gives SHAPE and MOD
    // the captions for the present mode. The knobs must be attached before it.
    relabelOscKnobs (w);
}

void LayerPages::buildShared()
{
    for (int n = 1; n <= 8; ++n)
    {
        // The group number n runs 1..8, as painted on the key and as morphSource takes it, while
        // the arrays count from 0. Group 3 is morphKeys[2] and morphSourceBoxes[2].
        auto& key = morphKeys[(size_t) (n - 1)];
        key.setButtonText (juce::String (n));
        setStyle (key, "light");
        // These keys get no click handler here: they are handed to MorphEdit through useKeys
        // below.
        key.setClickingTogglesState (false);
        key.setTooltip ("MORPH " + juce::String (n) + ": pick this group. With EDIT on, turn any wind knob (here or in EL HIELO) "
                                                      "to set how far its SOURCE moves it");
        host.content().addAndMakeVisible (key);
        host.attachCombo (morphSourceBoxes[(size_t) (n - 1)], vyra::pidx::morphSource (n),
                          "MORPH " + juce::String (n) + " SOURCE: what moves the group (WHEEL, VELOCITY, PRESSURE, EXPRESSION, "
                                                        "MACRO 1, MACRO 2, KEY, SUSTAIN)");
    }

    setStyle (morphEditKey, "light");
    // EDIT is the one key here that toggles itself, since it is an on/off mode. The numbered keys
    // each show a choice among eight.
    morphEditKey.setClickingTogglesState (true);
    morphEditKey.setTooltip ("MORPH EDIT: on = turning a wind's knob sets how far the chosen group moves it (an arc shows the reach), "
                             "off = knobs turn as usual");
    host.content().addAndMakeVisible (morphEditKey);

    setStyle (morphClearKey, "pill");
    morphClearKey.setTooltip ("CLEAR: the chosen group lets go of every knob (one undo step)");
    host.content().addAndMakeVisible (morphClearKey);

    // useKeys takes base class pointers, so the eight keys are gathered as juce::Button. They
    // point at members of this object, which keeps ownership.
    std::array<juce::Button*, 8> groupKeys {};
    for (size_t g = 0; g < groupKeys.size(); ++g)
        groupKeys[g] = &morphKeys[g];
    host.morphEdit().useKeys (groupKeys, morphEditKey, morphClearKey);

    host.attachSlider (macroKnobs[0], vyra::pidx::macro1, "MACRO 1", "MACRO 1: a hand of yours for a MORPH group (MIDI-learn it, automate it)", "text");
    host.attachSlider (macroKnobs[1], vyra::pidx::macro2, "MACRO 2", "MACRO 2: a second hand", "text");

    for (int n = 1; n <= 8; ++n)
    {
        auto& key = variationKeys[(size_t) (n - 1)];
        key.setButtonText (juce::String (n));
        setStyle (key, "light");
        // The lit key is set on each tick from the processor's current variation. A key toggling
        // itself could show a variation that is not the one in use.
        key.setClickingTogglesState (false);
        key.setTooltip ("VARIATION " + juce::String (n) + ": the winds' knobs and patches as another take (the talven stays). "
                                                          "Click: go there (this one is kept); an empty one starts as a copy. Right-click: COPY HERE, EMPTY");
        // The key is labelled 1..8 but the handler takes slot 0..7, so key 1 picks slot 0.
        key.onClick = [this, n] { pickVariation (n - 1); };
        key.getProperties().set ("midiTarget", 100005);
        host.content().addAndMakeVisible (key);
    }
}

//==============================================================================
void LayerPages::pageShown (int page)
{
    // With page 1 (SUR) tab 2 is lit, and with page -1 tab 0. dontSendNotification keeps this from
    // counting as a click, which would select the page again.
    for (int i = 0; i < 5; ++i)
        pageTabs[(size_t) i].tab.setToggleState (i == page + 1, juce::dontSendNotification);
    // THE TALVEN's page has none of the controls below. Returning here also keeps -1 from being
    // used as an index into the winds' arrays.
    if (page < 0)
        return;

    // These are shared by all four winds and shown on the front and the floor alike. The casts
    // give the list one element type, since its members are of different classes.
    for (juce::Component* c : { (juce::Component*) &frontKey, (juce::Component*) &floorKey, (juce::Component*) &keysStrip,
                                (juce::Component*) &morphEditKey, (juce::Component*) &morphClearKey,
                                (juce::Component*) &macroKnobs[0], (juce::Component*) &macroKnobs[1] })
        c->setVisible (true);
    for (auto& key : morphKeys)
        key.setVisible (true);
    for (auto& box : morphSourceBoxes)
        box.setVisible (true);
    for (auto& key : variationKeys)
        key.setVisible (true);

    // From here on only the shown wind's own controls are touched, and only its front has them:
    // with the floor open they are hidden. The other winds' controls are not hidden here.
    const bool front = ! host.floorShown();
    for (auto* knob : windPlaceKnobs[(size_t) page].knobs)
        knob->setVisible (front);
    // This also makes LOAD and SNOW visible, whatever the mode. The relabel at the end of this
    // method puts that right.
    for (auto* control : windControls[(size_t) page].controls)
        control->setVisible (front);
    tessarinView.setVisible (front);

    frontKey.setToggleState (front, juce::dontSendNotification);
    floorKey.setToggleState (! front, juce::dontSendNotification);

    // One view serves all four winds, so it has to be told which one to draw.
    tessarinView.selectedWind = page;
    tessarinView.repaint();

    // relabelOscKnobs returns early when the mode is the one it last saw. Setting -1, which no
    // mode equals, forces a full run. Without it LOAD and SNOW would stay visible after the loop
    // above on a wind that is in ANALOG.
    windControls[(size_t) page].lastOscMode = -1;
    relabelOscKnobs (page);
}

void LayerPages::relabelOscKnobs (int wind)
{
    const int w = juce::jlimit (0, 3, wind);
    auto& b = windControls[(size_t) w];
    // Read on each tick of the front, so the early return below keeps an unchanged mode from
    // renaming items and repainting every time.
    const int mode = (int) rawValue (processor, windParam (w, oscMode));
    if (mode == b.lastOscMode)
        return;
    b.lastOscMode = mode;

    // The items keep their ids and only their texts change, so WAVE's value means the same
    // position in the new list: value 2 is the third wave in one mode and the third table in
    // another.
    const auto names = vyra::tessarin::oscWaveNames (mode);
    for (int i = 1; i <= 8; ++i)
        b.wave.changeItemText (i, i - 1 < names.size() ? names[i - 1] : juce::String());
    host.choiceNamesChanged();
    // The raw value is a float, so it is rounded and not cut off: 2.9999 gives index 3 and id 4.
    // Clamping to 0..7 keeps the id within the eight items.
    const int index = juce::jlimit (0, 7, (int) std::nearbyint (rawValue (processor, windParam (w, oscWave))));
    // Selecting again makes the closed box show the new name. It is done without notification, so
    // that a change of names does not write the WAVE parameter.
    b.wave.setSelectedId (index + 1, juce::dontSendNotification);

    const int clamped = juce::jlimit (0, 3, mode);
    host.setKnobCaption (b.shape, vyra::tessarin::oscShapeKnobName (clamped));
    host.setKnobCaption (b.mod, vyra::tessarin::oscModKnobName (clamped));

    // Mode 2 is SAMPLE. The page and floor tests matter because build runs this for all four
    // winds, and the keys of a wind that is not shown would otherwise appear. The answer is worked
    // out only when the mode changes or lastOscMode is reset, so a page or floor switch has to
    // come through pageShown.
    const bool sample = mode == 2 && host.currentPage() == w && ! host.floorShown();
    b.load.setVisible (sample);
    b.snow.setVisible (sample);

    repaintArea (host.layout().layerFrames[3]);
}

void LayerPages::layOut()
{
    // Every control gets its bounds, hidden or not, so a page switch needs no new layout.
    const auto& l = host.layout();
    for (int t = 0; t < 5; ++t)
    {
        auto& row = pageTabs[(size_t) t];
        row.tab.setBounds (l.tabs[(size_t) t].tab);
        row.onSwitch.setBounds (l.tabs[(size_t) t].onSwitch);
        row.level.setBounds (l.tabs[(size_t) t].level);
    }

    const auto& p = l.layer;
    frontKey.setBounds (p.frontKey);
    floorKey.setBounds (p.floorKey);
    // All four winds use the same rectangles, as only one wind's front is visible at a time.
    // knobs[] runs PAN, OCTAVE, KEY LOW, KEY HIGH, and placeKnobs has to follow that order.
    for (auto& place : windPlaceKnobs)
        for (size_t i = 0; i < 4; ++i)
            place.knobs[i]->setBounds (p.placeKnobs[i]);

    for (auto& b : windControls)
    {
        b.oscMode.setBounds (p.oscMode);
        b.wave.setBounds (p.oscWave);
        b.load.setBounds (p.load);
        b.snow.setBounds (p.snow);
        // Position in this array decides the place: SHAPE is entry 2 and takes oscKnobs[2]. The
        // arrays below work the same way, so reordering one moves knobs on the panel without any
        // compile error.
        juce::Slider* osc[] = { &b.pitch, &b.fine, &b.shape, &b.detune, &b.mod, &b.level, &b.noise, &b.colour };
        for (size_t i = 0; i < 8; ++i)
            osc[i]->setBounds (p.oscKnobs[i]);
        b.filterType.setBounds (p.filterType);
        b.cutoff.setBounds (p.cutoff);
        b.res.setBounds (p.resonance);
        juce::Slider* filter[] = { &b.drive, &b.env, &b.key, &b.vel };
        for (size_t i = 0; i < 4; ++i)
            filter[i]->setBounds (p.filterKnobs[i]);
        b.voice.setBounds (p.voice);
        juce::Slider* voice[] = { &b.voices, &b.unison, &b.spread };
        for (size_t i = 0; i < 3; ++i)
            voice[i]->setBounds (p.voiceKnobs[i]);
        b.glide.setBounds (p.glideBend[0]);
        b.bend.setBounds (p.glideBend[1]);
        juce::Slider* filterEnv[] = { &b.filterA, &b.filterD, &b.filterS, &b.filterR };
        for (size_t i = 0; i < 4; ++i)
            filterEnv[i]->setBounds (p.filterEnvelope[i]);
        // Five entries against the filter envelope's four: the AMP ENV has its VEL knob in the
        // last place.
        juce::Slider* ampEnv[] = { &b.ampA, &b.ampD, &b.ampS, &b.ampR, &b.ampVel };
        for (size_t i = 0; i < 5; ++i)
            ampEnv[i]->setBounds (p.ampEnvelope[i]);
        b.lfoWave.setBounds (p.lfoWave);
        b.lfoSync.setBounds (p.lfoSync);
        b.lfoDest.setBounds (p.lfoDest);
        b.rate.setBounds (p.lfoRate);
        b.amount.setBounds (p.lfoAmount);
        b.arp.setBounds (p.arp);
        b.arpMode.setBounds (p.arpMode);
        b.arpRate.setBounds (p.arpRate);
        b.octaves.setBounds (p.arpOctaves);
        b.gate.setBounds (p.arpGate);
    }

    for (size_t j = 0; j < 8; ++j)
    {
        morphKeys[j].setBounds (p.morphKeys[j]);
        morphSourceBoxes[j].setBounds (p.morphSources[j]);
        variationKeys[j].setBounds (p.variationKeys[j]);
    }
    morphEditKey.setBounds (p.morphEdit);
    morphClearKey.setBounds (p.morphClear);
    macroKnobs[0].setBounds (p.macro1);
    macroKnobs[1].setBounds (p.macro2);
}

//==============================================================================
void LayerPages::layerFrame()
{
    // On THE TALVEN's page the tick does nothing here, and the -1 never reaches the code that
    // indexes by wind.
    const int page = host.currentPage();
    if (page < 0)
        return;

    if (keysStrip.shownChanged())
        keysStrip.repaint();

    // The front's work is skipped while the floor is shown. An OSC MODE changed there is picked up
    // on the way back, because pageShown resets lastOscMode.
    if (! host.floorShown())
    {
        tessarinView.takeTick (host.windsDisplay(), host.highResolutionMs(), shownOnPage (host, tessarinView));
        relabelOscKnobs (page);
        enableByRoles (page);
        // Repainted on every tick of the front, unlike the drawings in repaintChangedDrawings,
        // which wait for a changed value.
        repaintArea (host.layout().layerFrames[2]);
    }
    // Called for the floor too, because the header line is painted on both. It leaves out the
    // front's drawings by itself.
    repaintChangedDrawings (page);

    const int current = currentVariation (processor);
    for (int k = 0; k < 8; ++k)
    {
        auto& key = variationKeys[(size_t) k];
        key.setToggleState (k == current, juce::dontSendNotification);
        // A mark means "holds a take, but is not the one in use". With variation 2 current and
        // slot 5 filled, key 2 is lit, key 5 marked, and an empty slot 0 neither. `marked` is a
        // plain field that repaints nothing when set, so the key is repainted by hand, and only
        // when the mark changes.
        if (const bool marked = k != current && processor.presetSteps.variations[(size_t) k].has_value(); marked != key.marked)
        {
            key.marked = marked;
            key.repaint();
        }
    }
    host.morphEdit().refreshMarks();
}

void LayerPages::repaintChangedDrawings (int wind)
{
    const int w = juce::jlimit (0, 3, wind);
    const auto row = [w] (int r) { return windParam (w, r); };

    // The header line (front and floor): the SAMPLE part comes and goes with OSC MODE, and
    // names a missing file until the file is read. The rest of it follows the rack and the
    // ON switch, whose changes repaint the whole Content.
    const auto& patch = processor.rack.patches[(size_t) w];
    const bool sample = (int) rawValue (processor, row (oscMode)) == 2;
    bool missing = false;
    // With no file named there is nothing to miss, so the flag stays false. A named file counts as
    // missing both when the cache has no entry for it and when the entry is null. Once the cache
    // holds the sound the flag flips, and the header line is repainted on that tick.
    if (sample && patch.sample.isNotEmpty())
    {
        const auto found = processor.sampleCache.find (patch.sample);
        missing = found == processor.sampleCache.end() || found->second == nullptr;
    }
    // A record is refilled in the same order every tick: begin, one add per value, then changed.
    // The wind is part of it, so going from one wind to another counts as a change even if both
    // have the same sample state.
    headerShown.begin();
    headerShown.add ((float) w);
    headerShown.add (sample ? 1.0f : 0.0f);
    headerShown.add (missing ? 1.0f : 0.0f);
    if (headerShown.changed())
        repaintArea (headerLineArea (host.layout()));

    // The floor has none of the drawings below. Their records are left as they were, so a value
    // changed meanwhile shows up as a change on the first tick back on the front.
    if (host.floorShown())
        return;

    // The front's drawings, from what is heard.
    const auto nowMs = host.milliseconds();
    // `shown` is generic because the records differ in size, four places for the filter and LFO
    // and five for an envelope. Each row is read as heard at the same nowMs, so the values of one
    // drawing belong to one moment.
    const auto gather = [&] (auto& shown, std::initializer_list<int> rows) {
        shown.begin();
        for (const int r : rows)
            shown.add (heardValue (processor, row (r), nowMs));
        return shown.changed();
    };
    const auto& layout = host.layout();
    // Each area grown a little, for the panel's outline and the width of the stroke.
    if (gather (filterShown, { fltType, cutoff, res }))
        repaintArea (filterDrawingArea (layout).expanded (2));
    // Each drawing has its own record, so turning CUTOFF repaints the filter's response and leaves
    // the LFO and both envelopes alone.
    if (gather (lfoShown, { lfoWave, lfoAmount, lfoDest }))
        repaintArea (lfoDrawingArea (layout).expanded (2));
    // Record 0 goes with frame 6 and the FILTER ENV rows, record 1 with frame 7 and the AMP ENV
    // rows. A wrong pairing would refresh one envelope when the other moves.
    if (gather (envelopeShown[0], { filterAttack, filterDecay, filterSustain, filterRelease }))
        repaintArea (envelopeDrawingArea (layout.layerFrames[6]).expanded (2));
    if (gather (envelopeShown[1], { ampAttack, ampDecay, ampSustain, ampRelease }))
        repaintArea (envelopeDrawingArea (layout.layerFrames[7]).expanded (2));
}

void LayerPages::enableByRoles (int wind)
{
    // Collects which roles the wind's patch still has a module for. A role outside 0..count - 1 is
    // ignored, which keeps the array index in range.
    const auto& patch = processor.rack.patches[(size_t) juce::jlimit (0, 3, wind)];
    std::array<bool, vyra::tessarin::ModuleRole::count> has {};
    for (const auto& module : patch.modules)
        if (module.role >= 0 && module.role < vyra::tessarin::ModuleRole::count)
            has[(size_t) module.role] = true;

    for (const auto& [control, row] : windControls[(size_t) juce::jlimit (0, 3, wind)].rows)
    {
        // The row picks the role by range, so these tests depend on the order of the wind rows: a
        // row added between fltType and fltVel would count as a filter control. Rows in no range,
        // such as VOICE or the ARP's, keep -1 and are never disabled here.
        int role = -1;
        if (row >= oscMode && row <= oscLevel)
            role = vyra::tessarin::ModuleRole::osc;
        else if (row >= noiseColour && row <= noiseLevel)
            role = vyra::tessarin::ModuleRole::noise;
        else if (row >= fltType && row <= fltVel)
            role = vyra::tessarin::ModuleRole::filter;
        else if (row >= filterAttack && row <= filterRelease)
            role = vyra::tessarin::ModuleRole::filterEnv;
        else if (row >= ampAttack && row <= ampVel)
            role = vyra::tessarin::ModuleRole::ampEnv;
        else if (row >= lfoWave && row <= lfoAmount)
            role = vyra::tessarin::ModuleRole::lfo;
        if (role < 0)
            continue;
        // If the noise module is taken off the floor, NOISE and COLOUR go grey on the next tick of
        // the front, and they come back with the module. Only a control whose state differs is
        // touched.
        if (const bool wanted = has[(size_t) role]; control->isEnabled() != wanted)
            control->setEnabled (wanted);
    }
}

void LayerPages::repaintArea (juce::Rectangle<int> area)
{
    // The area is clipped to the Content: with a width of 1000, an area starting at 990 and 20
    // wide is cut to 10. Areas grown by expanded(2) can reach past the edge in this way.
    auto& content = host.content();
    content.repaint (area.getIntersection (content.getLocalBounds()));
}

} // namespace vyra::corvessa::editor
