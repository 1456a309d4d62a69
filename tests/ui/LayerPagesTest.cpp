// The winds' pages in the editor: one control for every wind, macro and MORPH parameter, what
// each page and face shows, OSC MODE's relabelling within a tick, controls following the
// patch's modules, the MORPH section (group keys, EDIT, reach marks, CLEAR), VARIATION keys and
// their menu, a wind's sample (LOAD with fixture files, SNOW), the layer page's painting, and
// right clicks on its keys without a menu of their own (nothing happens).

#include "EditorTestSupport.h"

#include "pad/PadPanelTestRig.h"

#include "params/WindParamTable.h"
#include "rackmodel/ModuleCatalogue.h"
#include "rack/SampleData.h"
#include "rackmodel/StartingPatch.h"
#include "ui/editor/LayerPages.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <map>

using namespace vyra;
using namespace vyra::test;
namespace row = vyra::pidx::wind;

namespace
{
const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

juce::String lastStep (VyraCorvessaProcessor& p)
{
    return historyStepLabel (p.undoManager.getUndoDescription());
}

/** Counts every Content child by its "midiTarget". */
std::map<int, int> targetsOf (juce::Component& content)
{
    std::map<int, int> count;
    for (auto* child : content.getChildren())
        if (const auto* target = child->getProperties().getVarPointer ("midiTarget"))
            ++count[(int) *target];
    return count;
}

/** A mono WAV of `length` samples in `folder`. */
juce::File writeWav (const juce::File& folder, const juce::String& name, int length)
{
    auto file = folder.getChildFile (name);
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), 44100.0, 1, 16, {}, 0));
    juce::AudioBuffer<float> buffer (1, length);
    for (int i = 0; i < length; ++i)
        buffer.setSample (0, i, 0.5f * std::sin (0.3f * (float) i));
    writer->writeFromAudioSampleBuffer (buffer, 0, length);
    return file;
}

class LayerPagesTest : public EditorTest
{
protected:
    corvessa::editor::LayerPages& pages() { return editor->layers; }

    /** The undo history's descriptions, for "no new step" checks. */
    juce::StringArray steps()
    {
        flushParameterChanges();
        return processor.undoManager.getUndoDescriptions();
    }

    void flushParameterChanges() { processor.parameterState.copyState(); }
};
} // namespace

TEST_F (LayerPagesTest, EveryWindMacroAndMorphParameterHasExactlyOneControl)
{
    auto& e = open();
    const auto targets = targetsOf (e.content);
    for (int index = pidx::firstWindRow; index < pidx::numParams; ++index)
    {
        const auto found = targets.find (index);
        EXPECT_TRUE (found != targets.end() && found->second == 1) << index;
    }
    // THE TALVEN's tab row: its on switch and level.
    EXPECT_EQ (targets.at (pidx::talvenOn), 1);
    EXPECT_EQ (targets.at (pidx::talvenLevel), 1);
    // The VARIATION keys answer the MIDI action NEXT VARIATION.
    EXPECT_EQ (targets.at (100005), 8);

    for (const auto& block : pages().windControls)
        EXPECT_EQ (block.controls.size(), 44u);
    EXPECT_EQ (e.morphEdit.knobs.size(), 100u);
    EXPECT_EQ (e.variationKeys.size(), 8u);
    EXPECT_EQ (e.morphEdit.editButton(), &pages().morphEditKey);
}

TEST_F (LayerPagesTest, EachPageAndFaceShowsItsOwnControls)
{
    auto& e = open();
    auto& layers = pages();
    const auto visibleCount = [] (const std::vector<juce::Component*>& list) {
        return (int) std::count_if (list.begin(), list.end(), [] (auto* c) { return c->isVisible(); });
    };

    const struct
    {
        int page;
        bool floor;
    } faces[] = { { -1, false }, { 0, false }, { 2, false }, { 2, true }, { 3, true }, { -1, true } };
    for (const auto& f : faces)
    {
        e.floorShown = f.floor;
        e.selectPage (f.page);
        for (int t = 0; t < 5; ++t)
        {
            const auto& tab = layers.pageTabs[(size_t) t];
            EXPECT_TRUE (tab.tab.isVisible() && tab.onSwitch.isVisible() && tab.level.isVisible());
            EXPECT_EQ (tab.tab.getToggleState(), t == f.page + 1) << f.page << " " << t;
        }
        const bool layer = f.page >= 0;
        EXPECT_EQ (layers.keysStrip.isVisible(), layer);
        EXPECT_EQ (layers.morphEditKey.isVisible(), layer);
        EXPECT_EQ (layers.variationKeys[7].isVisible(), layer);
        EXPECT_EQ (layers.macroKnobs[1].isVisible(), layer);
        EXPECT_EQ (layers.tessarinView.isVisible(), layer && ! f.floor);
        EXPECT_EQ (e.floorViewport.isVisible(), layer && f.floor);
        for (int w = 0; w < 4; ++w)
        {
            // Every control of the block but LOAD and SNOW (OSC MODE is ANALOG).
            const bool shown = layer && ! f.floor && w == f.page;
            EXPECT_EQ (visibleCount (layers.windControls[(size_t) w].controls), shown ? 42 : 0) << f.page << " " << w;
            EXPECT_EQ (layers.windPlaceKnobs[(size_t) w].pan.isVisible(), shown);
        }
        if (layer)
        {
            EXPECT_EQ (layers.frontKey.getToggleState(), ! f.floor);
            EXPECT_EQ (layers.floorKey.getToggleState(), f.floor);
            EXPECT_EQ (layers.tessarinView.selectedWind, f.page);
        }
    }

    // The FRONT key turns the floor back into the front; the EL HIELO key and a crack of THE
    // ICE open the floor with its status text.
    e.selectPage (1);
    layers.frontKey.onClick();
    EXPECT_FALSE (e.floorShown);
    layers.tessarinView.onOpenFloor();
    EXPECT_TRUE (e.floorViewport.isVisible());
    EXPECT_EQ (e.statusText, "EL HIELO  |  SUR  |  RIGHT-CLICK THE FLOOR TO ADD A MODULE, DRAG AN OUTPUT TO AN INPUT");
    layers.pageTabs[0].tab.onClick();
    EXPECT_EQ (e.currentPage, -1);
}

TEST_F (LayerPagesTest, OscModeRelabelsTheWaveItemsAndKnobsWithinOneTick)
{
    auto& e = open();
    e.selectPage (1);
    auto& block = pages().windControls[1];
    const auto captionOf = [&] (juce::Slider* knob) {
        for (const auto& label : e.bindings.knobLabels)
            if (label.knob == knob)
                return label.label;
        return juce::String();
    };
    EXPECT_EQ (block.wave.getItemText (0), "SAW");
    EXPECT_EQ (captionOf (&block.shape), "SHAPE");

    setPlain (pidx::windRow (1, row::oscWave), 3.0f);
    struct Case
    {
        float mode;
        const char* firstWave;
        const char* shownWave; // the name at WAVE 3
        const char* shape;
        const char* mod;
    };
    const Case cases[] = {
        { 1.0f, "HARMONIC", "NARROW", "SCAN", "WARP" },
        { 2.0f, "LOOP", "PENDULUM", "START", "LENGTH" },
        { 3.0f, "1 : 0.5", "1 : 2", "FEEDBACK", "DEPTH" },
        { 0.0f, "SAW", "SINE", "SHAPE", "SYNC" },
    };
    for (const auto& c : cases)
    {
        setPlain (pidx::windRow (1, row::oscMode), c.mode); // as automation would
        e.timerCallback();
        EXPECT_EQ (block.wave.getItemText (0), c.firstWave) << c.mode;
        EXPECT_EQ (block.wave.getText(), c.shownWave) << c.mode;
        EXPECT_EQ (block.wave.getNumItems(), 8);
        EXPECT_EQ (captionOf (&block.shape), c.shape) << c.mode;
        EXPECT_EQ (captionOf (&block.mod), c.mod) << c.mode;
        EXPECT_EQ (block.load.isVisible(), c.mode == 2.0f);
        EXPECT_EQ (block.snow.isVisible(), c.mode == 2.0f);
    }

    // While audio plays another WAVE than the knob's, the box shows the heard one by its
    // mode's name, tick after tick.
    setPlain (pidx::windRow (1, row::oscMode), 1.0f);
    audioPlayed();
    for (int i = 0; i < pidx::numParams; ++i)
        processor.heardValues[(size_t) i].store (processor.rawValues[(size_t) i]->load());
    processor.heardValues[(size_t) pidx::windRow (1, row::oscWave)].store (5.0f);
    for (int tick = 0; tick < 3; ++tick)
        e.timerCallback();
    EXPECT_EQ (block.wave.getText(), "ASH");
    // The mode changes while the same WAVE is heard: the box names it in the new mode.
    setPlain (pidx::windRow (1, row::oscMode), 2.0f);
    for (int tick = 0; tick < 3; ++tick)
        e.timerCallback();
    EXPECT_EQ (block.wave.getText(), block.wave.getItemText (5));
    EXPECT_NE (block.wave.getText(), "ASH");
    setPlain (pidx::windRow (1, row::oscMode), 1.0f);
    for (int tick = 0; tick < 3; ++tick)
        e.timerCallback();
    EXPECT_EQ (block.wave.getText(), "ASH");
    processor.lastCallbackMs.store (0);
    e.timerCallback();
    EXPECT_EQ (block.wave.getText(), "NARROW");
}

TEST_F (LayerPagesTest, LoadAndSnowShowOnlyOnTheFrontOfAWindInSampleMode)
{
    auto& e = open();
    auto& block = pages().windControls[2];
    setPlain (pidx::windRow (2, row::oscMode), 2.0f);
    const struct
    {
        int page;
        bool floor, shown;
    } faces[] = { { 2, false, true }, { 2, true, false }, { 1, false, false }, { -1, false, false }, { 2, false, true } };
    for (const auto& f : faces)
    {
        e.floorShown = f.floor;
        e.selectPage (f.page);
        e.timerCallback();
        EXPECT_EQ (block.load.isVisible(), f.shown) << f.page << " " << f.floor;
        EXPECT_EQ (block.snow.isVisible(), f.shown) << f.page << " " << f.floor;
    }
}

TEST_F (LayerPagesTest, TheFrontsControlsFollowTheModulesOfThePatch)
{
    auto& e = open();
    e.selectPage (0);
    auto& block = pages().windControls[0];
    auto rack = processor.rack;
    auto& modules = rack.patches[0].modules;
    modules.erase (std::remove_if (modules.begin(), modules.end(), [] (const auto& m) { return m.role == tessarin::ModuleRole::filter || m.role == tessarin::ModuleRole::lfo; }),
                   modules.end());
    rack.patches[0].cables.clear();
    processor.setRack (rack);
    e.timerCallback();

    for (auto* c : { (juce::Component*) &block.filterType, (juce::Component*) &block.cutoff, (juce::Component*) &block.vel,
                     (juce::Component*) &block.lfoWave, (juce::Component*) &block.lfoDest, (juce::Component*) &block.amount })
        EXPECT_FALSE (c->isEnabled());
    for (auto* c : { (juce::Component*) &block.oscMode, (juce::Component*) &block.noise, (juce::Component*) &block.filterA,
                     (juce::Component*) &block.ampVel, (juce::Component*) &block.voices, (juce::Component*) &block.arp })
        EXPECT_TRUE (c->isEnabled());

    processor.setRack (tessarin::resetWindPatches());
    e.timerCallback();
    EXPECT_TRUE (block.cutoff.isEnabled());
    EXPECT_TRUE (block.lfoDest.isEnabled());
}

TEST_F (LayerPagesTest, MorphEditMarksTheEditedGroupsReachesAndLetsGoWhenItEnds)
{
    auto& e = open();
    e.selectPage (0);
    auto& layers = pages();
    auto& north = layers.windControls[0];
    auto& south = layers.windControls[1];

    auto rack = processor.rack;
    const auto* filter = rack.patches[0].findModuleWithRole (tessarin::ModuleRole::filter);
    const auto* osc = rack.patches[1].findModuleWithRole (tessarin::ModuleRole::osc);
    tessarin::setMorphLink (rack, 0, filter->id, 1, 2, 0.5f);         // NORTE CUTOFF, group 3
    tessarin::setMorphLink (rack, 1, osc->id, 4, 2, 0.0009f * 10.0f); // SUR SHAPE, group 3, 0.009
    rack.morphLinks.push_back ({ 1, osc->id, 3, 4, 0.0008f });        // SUR DETUNE, group 5, too small to mark
    const auto* southFilter = rack.patches[1].findModuleWithRole (tessarin::ModuleRole::filter);
    tessarin::setMorphLink (rack, 1, southFilter->id, 2, 4, 0.7f); // SUR RES, group 5: its module goes below
    auto& southModules = rack.patches[1].modules;
    southModules.erase (std::remove_if (southModules.begin(), southModules.end(),
                                        [] (const auto& m) { return m.role == tessarin::ModuleRole::filter; }),
                        southModules.end());
    processor.setRack (rack);

    setPlain (pidx::morphSource (3), 4.0f);
    layers.morphKeys[2].onClick();
    EXPECT_EQ (e.morphEdit.group, 2);
    e.timerCallback();
    EXPECT_FALSE (north.cutoff.getProperties().contains ("morph")); // EDIT is off
    EXPECT_TRUE (layers.morphKeys[2].getToggleState());
    EXPECT_TRUE (layers.morphKeys[4].getToggleState()); // a reach of 0.0008 still lights its group
    EXPECT_FALSE (layers.morphKeys[0].getToggleState());

    layers.morphEditKey.setToggleState (true, juce::sendNotification);
    EXPECT_TRUE (e.morphEdit.on);
    EXPECT_EQ (e.statusText, "MORPH 3  |  EDIT  |  TURN A KNOB: HOW FAR MACRO 1 TAKES IT");
    bool clicks = true, childClicks = true;
    north.cutoff.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks);
    EXPECT_DOUBLE_EQ ((double) north.cutoff.getProperties()["morph"], 0.5);
    EXPECT_NEAR ((double) south.shape.getProperties()["morph"], 0.009, 1.0e-6);
    EXPECT_FALSE (south.detune.getProperties().contains ("morph"));

    // Group 5: the marks move, the keys' lit states stay.
    layers.morphKeys[4].onClick();
    EXPECT_FALSE (north.cutoff.getProperties().contains ("morph"));
    EXPECT_FALSE (south.detune.getProperties().contains ("morph")); // 0.0008: no mark
    EXPECT_FALSE (south.res.getProperties().contains ("morph"));    // no FILTER module in SUR
    EXPECT_TRUE (layers.morphKeys[2].getToggleState());
    EXPECT_TRUE (layers.morphKeys[4].getToggleState());

    // Leaving for THE TALVEN turns EDIT off through its own handler.
    layers.morphKeys[2].onClick();
    e.selectPage (-1);
    EXPECT_FALSE (e.morphEdit.on);
    EXPECT_FALSE (layers.morphEditKey.getToggleState());
    EXPECT_EQ (e.statusText, "MORPH  |  EDIT OFF  |  THE KNOBS TURN AS USUAL");
    EXPECT_FALSE (north.cutoff.getProperties().contains ("morph"));
    bool self = false, children = false;
    north.cutoff.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self && children);
}

TEST_F (LayerPagesTest, ClearLetsTheGroupGoInEveryWindAsOneStep)
{
    auto& e = open();
    e.selectPage (3);
    auto rack = processor.rack;
    for (int w = 0; w < 4; ++w)
    {
        const auto* osc = rack.patches[(size_t) w].findModuleWithRole (tessarin::ModuleRole::osc);
        tessarin::setMorphLink (rack, w, osc->id, 2, 1, 0.3f);  // group 2 everywhere
        tessarin::setMorphLink (rack, w, osc->id, 3, 6, -0.2f); // group 7
    }
    processor.setRack (rack);
    const auto before = processor.rack.morphLinks;

    pages().morphKeys[1].onClick();
    pages().morphClearKey.onClick();
    EXPECT_EQ (lastStep (processor), "MORPH 2  CLEAR");
    EXPECT_EQ (e.statusText, "MORPH 2  |  CLEAR  |  UNDO BRINGS IT BACK");
    EXPECT_EQ (processor.rack.morphLinks.size(), 4u);
    for (const auto& link : processor.rack.morphLinks)
        EXPECT_EQ (link.group, 6);

    // The group reaches nothing now: the same status, no step.
    const auto history = steps();
    e.showHint ({});
    pages().morphClearKey.onClick();
    EXPECT_EQ (steps(), history);
    EXPECT_EQ (e.statusText, "MORPH 2  |  CLEAR  |  UNDO BRINGS IT BACK");

    processor.undoManager.undo();
    EXPECT_EQ (processor.rack.morphLinks, before);
}

TEST_F (LayerPagesTest, VariationKeysSwitchTakesAndARightClickOnlyOpensTheirMenu)
{
    auto& e = open();
    e.selectPage (0);
    auto& key = pages().variationKeys[2];

    key.onClick();
    EXPECT_EQ (processor.presetSteps.currentVariation, 2);
    EXPECT_EQ (lastStep (processor), "VARIATION 3");
    EXPECT_EQ (e.statusText, "VARIATION 3  |  UNDO TAKES YOU BACK");
    e.timerCallback();
    EXPECT_TRUE (key.getToggleState());
    EXPECT_FALSE (pages().variationKeys[0].getToggleState());
    EXPECT_TRUE (pages().variationKeys[0].marked); // slot 1 now keeps the take that was left
    EXPECT_FALSE (key.marked);

    const auto history = steps();
    e.showHint ({});
    key.onClick(); // the variation in use: no step, the status all the same
    EXPECT_EQ (steps(), history);
    EXPECT_EQ (e.statusText, "VARIATION 3  |  UNDO TAKES YOU BACK");

    // A right-click on key 5: its menu, and no switch on the release.
    int menuSlot = -1;
    e.tools.showVariationMenu = [&] (int slot) { menuSlot = slot; };
    juce::Component& fifth = pages().variationKeys[4];
    const juce::Point<float> at (20.0f, 10.0f);
    const auto press = mouseAt (fifth, at, at, rightButton);
    fifth.mouseDown (press);
    e.mouseDown (press);
    fifth.mouseUp (mouseAt (fifth, at, at, rightButton));
    e.mouseUp (mouseAt (fifth, at, at, rightButton));
    EXPECT_EQ (menuSlot, 4);
    EXPECT_EQ (processor.presetSteps.currentVariation, 2);

    // So the menu's COPY HERE, chosen next, really copies the take in use into slot 5.
    ASSERT_TRUE (pages().variationMenu (menuSlot).containsAnyActiveItems());
    pages().variationMenuResult (menuSlot, 1);
    EXPECT_TRUE (processor.presetSteps.variations[4].has_value());
    EXPECT_EQ (lastStep (processor), "VARIATION 3  >  5");
}

TEST_F (LayerPagesTest, TheVariationMenuCopiesAndEmptiesAndSaysWhyWhenItCannot)
{
    auto& e = open();
    e.selectPage (0);
    auto& layers = pages();
    auto& steps = processor.presetSteps;
    processor.selectVariation (2); // variation 3 in use, slot 1 filled
    const auto rowsOf = [] (const juce::PopupMenu& menu) {
        juce::StringArray rows;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            rows.add (item.text + (item.isSectionHeader ? " [header]" : "") + " " + juce::String (item.itemID) + (item.isEnabled ? "" : " off"));
        }
        return rows;
    };
    EXPECT_EQ (rowsOf (layers.variationMenu (4)), juce::StringArray ({ "VARIATION 5 [header] 0", "COPY THIS ONE (3) HERE 1", "EMPTY 2 off" }));
    EXPECT_EQ (rowsOf (layers.variationMenu (0)), juce::StringArray ({ "VARIATION 1 [header] 0", "COPY THIS ONE (3) HERE 1", "EMPTY 2" }));
    EXPECT_EQ (rowsOf (layers.variationMenu (2)), juce::StringArray ({ "VARIATION 3 [header] 0", "COPY THIS ONE (3) HERE 1 off", "EMPTY 2 off" }));

    // COPY: the sound as it is now, including what the slot in use has not stored yet.
    setPlain (pidx::windRow (0, row::cutoff), 1234.0f);
    flushParameterChanges();
    layers.variationMenuResult (4, 1);
    EXPECT_EQ (lastStep (processor), "VARIATION 3  >  5");
    EXPECT_EQ (e.statusText, "VARIATION 3  >  5");
    ASSERT_TRUE (steps.variations[4].has_value());
    EXPECT_NEAR (steps.variations[4]->values[(size_t) pidx::windRow (0, row::cutoff)], 1234.0f, 0.5f);
    EXPECT_EQ (steps.variations[4]->rack, processor.rack);
    EXPECT_EQ (steps.currentVariation, 2);
    processor.undoManager.undo();
    EXPECT_FALSE (steps.variations[4].has_value());
    processor.undoManager.redo();
    EXPECT_TRUE (steps.variations[4].has_value());

    // The variation in use changed while the menu was open: nothing copied, nothing emptied,
    // and the status says why.
    const struct
    {
        int slot, id;
        const char* status;
    } refused[] = {
        { 2, 1, "VARIATION 3 IS THE ONE IN USE  |  NOTHING COPIED" },
        { 2, 2, "VARIATION 3 IS THE ONE IN USE  |  IT STAYS" },
        { 7, 2, "VARIATION 8 IS EMPTY ALREADY" },
    };
    for (const auto& r : refused)
    {
        const auto history = this->steps();
        const auto slots = steps.variations;
        layers.variationMenuResult (r.slot, r.id);
        EXPECT_EQ (this->steps(), history) << r.status;
        EXPECT_EQ (e.statusText, r.status);
        for (size_t k = 0; k < 8; ++k)
            EXPECT_EQ (steps.variations[k].has_value(), slots[k].has_value());
    }
    const auto history = this->steps();
    e.showHint ("KEPT");
    layers.variationMenuResult (4, 0); // dismissed
    EXPECT_EQ (e.statusText, "KEPT");
    EXPECT_EQ (this->steps(), history);

    // EMPTY slot 5, then slot 1: each its own step; choosing 5 again starts it as a copy.
    layers.variationMenuResult (4, 2);
    EXPECT_EQ (lastStep (processor), "VARIATION 5  EMPTY");
    EXPECT_EQ (e.statusText, "VARIATION 5  |  EMPTY");
    EXPECT_FALSE (steps.variations[4].has_value());
    e.timerCallback();
    EXPECT_FALSE (layers.variationKeys[4].marked);
    EXPECT_TRUE (layers.variationKeys[0].marked);
    processor.selectVariation (4);
    EXPECT_NEAR (processor.rawValues[(size_t) pidx::windRow (0, row::cutoff)]->load(), 1234.0f, 0.5f);
}

TEST_F (LayerPagesTest, LoadReadsAFileIntoAWindAndSnowTakesItBack)
{
    auto& e = open();
    e.selectPage (2);
    auto& layers = pages();
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vyra-winds-samples");
    folder.createDirectory();
    const auto good = writeWav (folder, "breath Loop.WAV", 16);
    const auto short15 = writeWav (folder, "short.wav", 15);
    const auto text = folder.getChildFile ("notes.wav");
    text.replaceWithText ("not a sound at all");

    // LOAD opens the chooser through the launcher, kept in the editor's one chooser slot.
    int launched = 0, launchedFlags = 0;
    std::function<void (const juce::FileChooser&)> done;
    layers.launchChooser = [&] (juce::FileChooser& chooser, int flags, std::function<void (const juce::FileChooser&)> callback) {
        ++launched;
        launchedFlags = flags;
        done = std::move (callback);
        EXPECT_EQ (&chooser, e.presetChooser.get());
    };
    layers.windControls[2].load.onClick();
    EXPECT_EQ (launched, 1);
    EXPECT_EQ (launchedFlags, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);
    EXPECT_TRUE (done != nullptr);

    // Cancelled: nothing at all.
    e.showHint ("BEFORE");
    auto history = steps();
    layers.loadChosenSample (2, {});
    EXPECT_EQ (e.statusText, "BEFORE");
    EXPECT_EQ (steps(), history);

    // Files that hold no usable sound: the status says so; rack and cache stay.
    for (const auto& bad : { short15, text, folder.getChildFile ("missing.wav") })
    {
        history = steps();
        const auto rack = processor.rack;
        layers.loadChosenSample (2, bad);
        EXPECT_EQ (e.statusText, "SAMPLE  |  THAT FILE IS NOT A SOUND CORVESSA CAN READ") << bad.getFileName();
        EXPECT_EQ (steps(), history);
        EXPECT_EQ (processor.rack, rack);
        EXPECT_EQ (processor.sampleCache.count (bad.getFullPathName()), 0u);
    }

    // Sixteen samples are enough: one step named by the file's stem in upper case.
    layers.loadChosenSample (2, good);
    EXPECT_EQ (processor.rack.patches[2].sample, good.getFullPathName());
    ASSERT_EQ (processor.sampleCache.count (good.getFullPathName()), 1u);
    const auto first = processor.sampleCache[good.getFullPathName()];
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->samples.size(), 16u);
    EXPECT_EQ (lastStep (processor), "ORIENTE  SAMPLE  BREATH LOOP");
    EXPECT_EQ (e.statusText, "SAMPLE  |  ORIENTE  |  BREATH LOOP");
    EXPECT_EQ (corvessa::editor::layerHeaderText (processor, 2).contains ("(MISSING"), false);

    // The same file again: read anew, no second step.
    history = steps();
    layers.loadChosenSample (2, good);
    EXPECT_EQ (steps(), history);
    EXPECT_NE (processor.sampleCache[good.getFullPathName()], first);
    EXPECT_EQ (e.statusText, "SAMPLE  |  ORIENTE  |  BREATH LOOP");

    layers.windControls[2].snow.onClick();
    EXPECT_TRUE (processor.rack.patches[2].sample.isEmpty());
    EXPECT_EQ (lastStep (processor), "ORIENTE  SAMPLE  THE SNOW");
    EXPECT_EQ (e.statusText, "SAMPLE  |  ORIENTE  |  THE SNOW");
    history = steps();
    layers.windControls[2].snow.onClick();
    EXPECT_EQ (steps(), history);

    processor.undoManager.undo();
    EXPECT_EQ (processor.rack.patches[2].sample, good.getFullPathName());
    folder.deleteRecursively();
}

TEST_F (LayerPagesTest, TheHeaderLineSaysWhatTheWindIsAndPlays)
{
    open();
    setPlain (pidx::windRow (1, row::on), 0.0f);
    EXPECT_EQ (corvessa::editor::layerHeaderText (processor, 1), "SUR (OFF: IT KEEPS EVERY SETTING)   |   9 MODULES IN EL HIELO");

    setPlain (pidx::windRow (1, row::on), 1.0f);
    setPlain (pidx::windRow (1, row::oscMode), 2.0f);
    EXPECT_EQ (corvessa::editor::layerHeaderText (processor, 1), "SUR   |   SAMPLE  SNOW (BUILT IN)   |   9 MODULES IN EL HIELO");

    auto rack = processor.rack;
    rack.patches[1].sample = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("gone/Wind take.flac").getFullPathName();
    rack.patches[1].modules.resize (1);
    rack.patches[1].cables.clear();
    processor.setRack (rack);
    EXPECT_EQ (corvessa::editor::layerHeaderText (processor, 1),
               "SUR   |   SAMPLE  WIND TAKE.FLAC (MISSING: THE SNOW PLAYS)   |   1 MODULES IN EL HIELO");
}

TEST_F (LayerPagesTest, TheLayerPagesPaintTheirTabsNotesAndMarks)
{
    storeEditorSetting ("skin", 0);
    auto& e = open();
    e.setSize (1200, 1124);
    const auto& pal = corvessa::currentPalette();
    const auto paintContent = [&] { return paintComponent (e.content, pal.colour (0)); };

    // The shown tab carries its ring.
    e.selectPage (0);
    const auto onNorte = paintContent();
    e.selectPage (1);
    const auto onSur = paintContent();
    const auto norteTab = e.layout.tabFrames[1];
    const juce::Point<int> ring (norteTab.getX() + 1, norteTab.getCentreY());
    EXPECT_GT (channelDistance (onNorte.getPixelAt (ring.x, ring.y), onSur.getPixelAt (ring.x, ring.y)), 40);

    // A patch without a FILTER: the note at the bottom of the FILTER panel.
    auto rack = processor.rack;
    auto& modules = rack.patches[1].modules;
    modules.erase (std::remove_if (modules.begin(), modules.end(), [] (const auto& m) { return m.role == tessarin::ModuleRole::filter; }),
                   modules.end());
    processor.setRack (rack);
    const auto noFilter = paintContent();
    const auto L4 = e.layout.layerFrames[4];
    const juce::Rectangle<int> note (L4.getX() + 12, L4.getBottom() - 20, 200, 14);
    const auto warning = pal.colour (11);
    const auto inkOf = [&] (const juce::Image& image) { return strongestInk (image, image.getPixelAt (note.getRight() + 40, note.getY()), note); };
    EXPECT_LT (channelDistance (inkOf (noFilter), warning), 40);
    EXPECT_GT (channelDistance (inkOf (onSur), warning), 40);

    // A filled slot that is not in use: a dot in its key's top right corner, over the key.
    processor.presetSteps.variations[5] = Variation { processor.presetSteps.currentValues(), processor.rack };
    e.timerCallback();
    auto& key = pages().variationKeys[5];
    ASSERT_TRUE (key.marked);
    const auto keyImage = paintComponent (key, pal.colour (0));
    EXPECT_LT (channelDistance (keyImage.getPixelAt (key.getWidth() - 8, 7), pal.colour (10)), 30);
    key.marked = false;
    EXPECT_GT (channelDistance (paintComponent (key, pal.colour (0)).getPixelAt (key.getWidth() - 8, 7), pal.colour (10)), 60);
}

namespace
{
/** Stands in for the Content's image cache: collects every area a repaint request of the
    Content or of one of its children reaches, and paints nothing. */
struct RepaintRecorder : juce::CachedComponentImage
{
    juce::RectangleList<int> areas;
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        areas.add ({ 0, 0, corvessa::editor::designWidth, corvessa::editor::designHeight });
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        return true;
    }
    void releaseResources() override {}
};
} // namespace

TEST_F (LayerPagesTest, TheFrontsDrawingsAndHeaderFollowTheirValuesWithinOneTick)
{
    // The filter response, the LFO wave, the two envelopes and the header line are painted on
    // the Content from the shown wind's values: a change of one, by the host or by what is
    // heard, reaches its drawing by the next tick; a tick with nothing changed leaves them.
    auto& e = open();
    e.selectPage (1);
    const auto& L = e.layout.layerFrames;
    const juce::Rectangle<int> filter (L[4].getX() + 178, L[4].getY() + 98, L[4].getWidth() - 192, 50);
    const juce::Rectangle<int> lfo (L[8].getX() + 14, L[8].getY() + 62, 120, 86);
    const juce::Rectangle<int> filterEnv (L[6].getX() + 14, L[6].getY() + 104, L[6].getWidth() - 28, 52);
    const juce::Rectangle<int> ampEnv (L[7].getX() + 14, L[7].getY() + 104, L[7].getWidth() - 28, 52);
    const juce::Rectangle<int> header (228, L[0].getY() + 2, 620, 22);
    const juce::Rectangle<int> drawings[] = { filter, lfo, filterEnv, ampEnv, header };

    auto* recorder = new RepaintRecorder();
    e.content.setCachedComponentImage (recorder);
    const auto tickReaching = [&] {
        recorder->areas.clear();
        e.timerCallback();
        std::vector<bool> reached;
        for (const auto& area : drawings)
            reached.push_back (recorder->areas.intersectsRectangle (area));
        return reached;
    };
    tickReaching();
    EXPECT_EQ (tickReaching(), std::vector<bool> (5, false)) << "nothing changed";

    const struct
    {
        const char* what;
        int row;
        float plain;
        bool heard; // the value heard while audio plays, the knob staying where it is
        int drawing;
    } cases[] = {
        { "CUTOFF", row::cutoff, 300.0f, false, 0 },
        { "FILTER TYPE", row::fltType, 4.0f, false, 0 },
        { "RESONANCE heard", row::res, 0.8f, true, 0 },
        { "LFO WAVE", row::lfoWave, 5.0f, false, 1 },
        { "LFO AMOUNT heard", row::lfoAmount, 0.3f, true, 1 },
        { "FILTER SUSTAIN", row::filterSustain, 0.2f, false, 2 },
        { "AMP ATTACK heard", row::ampAttack, 900.0f, true, 3 },
        { "OSC MODE", row::oscMode, 2.0f, false, 4 },
    };
    for (const auto& c : cases)
    {
        const int index = pidx::windRow (1, c.row);
        if (c.heard)
        {
            audioPlayed();
            for (int i = 0; i < pidx::numParams; ++i)
                processor.heardValues[(size_t) i].store (plain (i));
            tickReaching();
            processor.heardValues[(size_t) index].store (c.plain);
        }
        else
        {
            processor.lastCallbackMs.store (nowMs - 5000u);
            tickReaching();
            setPlain (index, c.plain);
        }
        const auto reached = tickReaching();
        for (int d = 0; d < 5; ++d)
            EXPECT_EQ (reached[(size_t) d], d == c.drawing) << c.what << ", drawing " << d;
        EXPECT_EQ (tickReaching(), std::vector<bool> (5, false)) << c.what << ", then nothing changed";
    }

    // The header follows OSC MODE on the floor too.
    e.showFloor (true);
    tickReaching();
    setPlain (pidx::windRow (1, row::oscMode), 0.0f);
    EXPECT_TRUE (tickReaching()[4]);
    e.content.setCachedComponentImage (nullptr);
}

TEST_F (LayerPagesTest, AKnobTheEditedGroupReachesShowsAnArcOfItsReach)
{
    storeEditorSetting ("skin", 1);
    open();
    auto& knob = pages().windControls[0].cutoff;
    knob.setSize (56, 56);
    const auto& pal = corvessa::currentPalette();
    knob.setValue (knob.getMinimum());
    const auto plainKnob = paintComponent (knob, pal.colour (0));
    knob.getProperties().set ("morph", 1.0);
    const auto reached = paintComponent (knob, pal.colour (0));

    // The arc runs from the value (the start) all the way round: at the top of the knob.
    const auto top = juce::Point<int> (28, 1);
    EXPECT_GT (channelDistance (reached.getPixelAt (top.x, top.y), plainKnob.getPixelAt (top.x, top.y)), 40);
    EXPECT_LT (channelDistance (reached.getPixelAt (top.x, top.y), pal.colour (10)), channelDistance (plainKnob.getPixelAt (top.x, top.y), pal.colour (10)));
}

TEST_F (LayerPagesTest, TheLfoScopesSitInTheirColumnsAndTakeOneValueATick)
{
    auto& e = open();
    auto& scopes = e.lfoScopes.scopes;
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (scopes[(size_t) k].getBounds(), e.layout.talven.lfos[(size_t) k].scope);
        EXPECT_EQ (scopes[(size_t) k].getBounds().getWidth(), 70);
        EXPECT_EQ (scopes[(size_t) k].lfoIndex, k);
    }
    EXPECT_EQ (scopes[0].getBounds().getPosition(), juce::Point<int> (190, 984));

    // Fed on every page, LFO off or on; shown with THE TALVEN page only.
    processor.lfos.lfoValues[1].store (0.7f);
    const int head = scopes[1].ringHead;
    e.selectPage (2);
    e.timerCallback();
    EXPECT_FLOAT_EQ (scopes[1].ring[(size_t) head], 0.7f);
    EXPECT_EQ (scopes[1].ringHead, (head + 1) % 60);
    EXPECT_FALSE (scopes[1].isVisible());
    e.selectPage (-1);
    EXPECT_TRUE (scopes[1].isVisible());
}

TEST_F (LayerPagesTest, TheKeysRepaintWhenARangeMovesElsewhere)
{
    // THE KEYS shows the ranges of every layer, which also move by the front's KEY knobs, an
    // undo, MIDI learn or the host. On a real window: a probe over the strip counts the paints
    // that reach it.
    struct Probe : juce::Component
    {
        void paint (juce::Graphics&) override { ++paints; }
        int paints = 0;
    };

    padtest::ignoreXErrors();
    auto& e = open();
    e.addToDesktop (0);
    e.setVisible (true);
    e.selectPage (0);
    auto& strip = pages().keysStrip;
    ASSERT_TRUE (strip.isShowing());
    Probe probe;
    probe.setInterceptsMouseClicks (false, false);
    strip.addAndMakeVisible (probe);
    probe.setBounds (strip.getLocalBounds());

    // One tick, then the loop runs until the strip is painted or long enough to say it is not
    // (a loaded machine can take a while to paint).
    const auto paintsAfterATick = [&] (int ms) {
        probe.paints = 0;
        e.timerCallback();
        padtest::pumpMessagesUntil ([&] { return probe.paints > 0; }, ms);
        return probe.paints;
    };
    // The window's first paints come in over a few turns of the loop, on a loaded machine a
    // few hundred milliseconds apart: it has settled once 600 ms pass without one.
    for (int settle = 0; settle < 20 && paintsAfterATick (600) > 0; ++settle)
        ;
    ASSERT_EQ (paintsAfterATick (150), 0) << "nothing changed: no paint";

    for (const auto& [index, value] : { std::pair { pidx::windRow (1, row::keyLow), 36.0f },
                                        std::pair { pidx::windRow (3, row::keyHigh), 90.0f },
                                        std::pair { (int) pidx::talvenKeyHigh, 70.0f },
                                        std::pair { pidx::windRow (2, row::on), 1.0f - plain (pidx::windRow (2, row::on)) } })
    {
        setPlain (index, value);
        EXPECT_GT (paintsAfterATick (1000), 0) << "parameter " << index;
        EXPECT_EQ (paintsAfterATick (150), 0) << "parameter " << index << ", a tick later";
    }

    strip.removeChildComponent (&probe);
}

TEST_F (LayerPagesTest, WithEditOnAPressOnAWindKnobIsAReachDragOfOneNamedRackStep)
{
    auto& e = open();
    e.selectPage (0);
    e.timerCallback();
    auto& layers = pages();
    auto& cutoff = layers.windControls[0].cutoff;
    const int index = pidx::windRow (0, row::cutoff);
    layers.morphEditKey.setToggleState (true, juce::sendNotification);

    // The knob lets the press through to the Content, whose handler draws the reach.
    const auto centre = cutoff.getBounds().getCentre();
    EXPECT_EQ (e.content.getComponentAt (centre), &e.content);
    const auto history = steps();
    const juce::Point<float> down = centre.toFloat(), to = down - juce::Point<float> (0.0f, 40.0f);
    e.mouseDown (mouseAt (e.content, down, down));
    e.mouseDrag (mouseAt (e.content, to, down));
    EXPECT_EQ (e.statusText, "MORPH 1  |  NORTE CUTOFF  |  REACH +25% OF THE KNOB");
    EXPECT_NEAR ((double) cutoff.getProperties()["morph"], 0.25, 1.0e-6);
    e.mouseUp (mouseAt (e.content, to, down));
    EXPECT_EQ (steps().size(), history.size() + 1);
    EXPECT_EQ (lastStep (processor), "MORPH 1  NORTE CUTOFF");
    EXPECT_NEAR (processor.morphRangeForHostParam (index, 0), 0.25f, 1.0e-6f);
    e.timerCallback();
    EXPECT_TRUE (layers.morphKeys[0].getToggleState());

    // EDIT off: the knob takes its own presses again.
    layers.morphEditKey.setToggleState (false, juce::sendNotification);
    EXPECT_EQ (e.content.getComponentAt (centre), &cutoff);
}

TEST_F (LayerPagesTest, ARightClickOnAKeyWithoutAMenuChangesNothingWhereALeftClickActs)
{
    auto& e = open();
    auto& layers = pages();
    constexpr int wind = 2;
    setPlain (pidx::windRow (wind, row::oscMode), 2.0f); // SAMPLE: LOAD and SNOW show

    auto rack = processor.rack;
    rack.patches[(size_t) wind].sample = "/nowhere/breath.wav";
    const auto* osc = rack.patches[(size_t) wind].findModuleWithRole (tessarin::ModuleRole::osc);
    tessarin::setMorphLink (rack, wind, osc->id, 1, 1, 0.4f); // MORPH 2, the group CLEAR clears
    const auto startRack = rack;

    int launched = 0;
    layers.launchChooser = [&] (juce::FileChooser&, int, std::function<void (const juce::FileChooser&)>) { ++launched; };

    // Everything a layer page's keys can change, in one line.
    const auto state = [&] {
        juce::String s;
        s << "page " << e.currentPage << (e.floorShown ? " floor" : " front") << " group " << e.morphEdit.group
          << (e.morphEdit.on ? " edit" : "") << (layers.morphEditKey.getToggleState() ? " lit" : "") << " links "
          << (int) processor.rack.morphLinks.size() << " sample " << processor.rack.patches[(size_t) wind].sample
          << " choosers " << launched;
        return s;
    };

    const struct
    {
        const char* what;
        juce::Button& key;
        bool floor; // the page starts on the floor
    } keys[] = {
        { "THE TALVEN tab", layers.pageTabs[0].tab, false },
        { "NORTE tab", layers.pageTabs[1].tab, false },
        { "FRONT", layers.frontKey, true },
        { "EL HIELO", layers.floorKey, false },
        { "MORPH 4", layers.morphKeys[3], false },
        { "EDIT", layers.morphEditKey, false },
        { "CLEAR", layers.morphClearKey, false },
        { "LOAD", layers.windControls[wind].load, false },
        { "SNOW", layers.windControls[wind].snow, false },
    };

    const auto click = [&e] (juce::Component& key, juce::ModifierKeys mods) { clickInEditor (e, key, mods); };

    for (const auto& k : keys)
    {
        SCOPED_TRACE (k.what);
        processor.setRack (startRack);
        e.morphEdit.group = 1;
        e.morphEdit.on = false;
        layers.morphEditKey.setToggleState (false, juce::dontSendNotification);
        e.floorShown = k.floor;
        e.selectPage (wind);
        e.timerCallback();
        for (const juce::Component* c = &k.key; c != &e; c = c->getParentComponent())
            ASSERT_TRUE (c != nullptr && c->isVisible()); // shown, so a player could click it
        const auto before = state();
        const auto history = steps();
        const bool lit = k.key.getToggleState();

        click (k.key, rightButton);
        EXPECT_EQ (state(), before);
        EXPECT_EQ (steps(), history);
        EXPECT_EQ (k.key.getToggleState(), lit);

        click (k.key, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        EXPECT_NE (state(), before);
    }
}
