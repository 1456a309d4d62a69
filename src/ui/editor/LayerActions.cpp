// What the layer pages' keys do: VARIATION, a wind's sample (LOAD and SNOW), and the VARIATION
// keys' right-click menu. (The MORPH section's keys are MORPH EDIT's: ui/views/morph.)
#include "ui/editor/LayerPages.h"

#include "params/ParamIndex.h"
#include "params/WindParamTable.h"
#include "processor/VyraCorvessaProcessor.h"
#include "processor/steps/HistoryStepName.h"
#include "processor/steps/ParamSetting.h"
#include "rack/SampleData.h"
#include "ui/editor/ProcessorLink.h"

#include <cmath>

namespace vyra::corvessa::editor
{

namespace
{
juce::String windName (int wind) { return vyra::corvessa::ui::TessarinView::windName (wind); }
} // namespace

//==============================================================================
void LayerPages::pickVariation (int variation)
{
    // The index counts from 0 and the text from 1, so index 2 reads "VARIATION 3".
    processor.selectVariation (variation);
    host.showStatus ("VARIATION " + juce::String (variation + 1) + "  |  UNDO TAKES YOU BACK");
}

//==============================================================================
void LayerPages::useSnowSample (int wind)
{
    const int w = juce::jlimit (0, 3, wind);
    // The edit is made on a copy, so the processor still holds the old rack when applyRackAsStep
    // receives the new one.
    auto rack = processor.rack;
    rack.patches[(size_t) w].sample = {};
    processor.applyRackAsStep (rack, windName (w) + "  SAMPLE  THE SNOW");
    host.showStatus ("SAMPLE  |  " + windName (w) + "  |  THE SNOW");
}

// Opens the file dialog and returns at once; loadChosenSample does the work when the answer comes.
// The chooser lives in the host's slot because it has to outlast this call, and assigning a new
// one destroys the one held before.
void LayerPages::chooseLayerSample (int wind)
{
    const int w = juce::jlimit (0, 3, wind);
    auto& chooser = host.fileChooser();
    chooser = std::make_unique<juce::FileChooser> ("A sound for " + windName (w), juce::File::getSpecialLocation (juce::File::userMusicDirectory),
                                                   "*.wav;*.aif;*.aiff;*.flac");
    juce::Component::SafePointer<juce::Component> safe (&host.content()); // gone with the editor
    launchChooser (*chooser, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                   [this, safe, w] (const juce::FileChooser& finished) {
                       // The callback holds a plain `this`, so this test must come before any use
                       // of it.
                       if (safe != nullptr)
                           loadChosenSample (w, finished.getResult());
                   });
}

// Turns the dialog's answer into the wind's sample. The file is read before anything is changed,
// so an unreadable one leaves the cache and the rack as they were.
void LayerPages::loadChosenSample (int wind, const juce::File& chosen)
{
    const auto path = chosen.getFullPathName();
    // A cancelled dialog gives an empty file, which ends here without a message.
    if (path.isEmpty())
        return;

    const int w = juce::jlimit (0, 3, wind);
    auto sample = vyra::tessarin::loadSampleFile (chosen);
    if (sample == nullptr)
    {
        host.showStatus ("SAMPLE  |  THAT FILE IS NOT A SOUND CORVESSA CAN READ");
        return;
    }

    // Stored under the same full path that the patch gets below, and before the rack is compiled
    // or applied. An earlier entry for that path is replaced, so a file edited on disk is taken in
    // anew.
    processor.sampleCache[path] = std::move (sample);
    const auto name = chosen.getFileNameWithoutExtension().toUpperCase();
    auto rack = processor.rack;
    rack.patches[(size_t) w].sample = path;
    // Picking the wind's present file again leaves both racks equal, and then no undo step is
    // made.
    if (rack == processor.rack)
        processor.compileRack(); // the same file read again: play what it holds now
    else
        processor.applyRackAsStep (rack, windName (w) + "  SAMPLE  " + name);
    host.showStatus ("SAMPLE  |  " + windName (w) + "  |  " + name);
}

//==============================================================================
juce::PopupMenu LayerPages::variationMenu (int slot) const
{
    const int k = juce::jlimit (0, 7, slot);
    const auto& steps = processor.presetSteps;
    const int m = steps.currentVariation + 1;
    // Both items are disabled on the key of the variation in use. With variation 3 in use (index
    // 2), key 5 offers "COPY THIS ONE (3) HERE", and "EMPTY" only if slot 5 is filled.
    const bool inUse = k == steps.currentVariation;

    juce::PopupMenu menu;
    menu.addSectionHeader ("VARIATION " + juce::String (k + 1));
    menu.addItem (1, "COPY THIS ONE (" + juce::String (m) + ") HERE", ! inUse);
    menu.addItem (2, "EMPTY", ! inUse && steps.variations[(size_t) k].has_value());
    return menu;
}

void LayerPages::showVariationMenu (int slot)
{
    const int k = juce::jlimit (0, 7, slot);
    juce::Component::SafePointer<juce::Component> safe (&host.content()); // gone with the editor
    variationMenu (k).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&variationKeys[(size_t) k]),
                                     [this, safe, k] (int id) {
                                         if (safe != nullptr)
                                             variationMenuResult (k, id);
                                     });
}

// Carries out the menu's choice on slot `slot`. Copying and emptying follow the same order: keep
// the old slots, edit a copy, flush, open a named transaction, put the new slots in place, then
// add the step with the old ones.
void LayerPages::variationMenuResult (int slot, int id)
{
    // A menu dismissed without a choice answers 0 and stops here.
    if (id != 1 && id != 2)
        return;

    auto& steps = processor.presetSteps;
    const int k = juce::jlimit (0, 7, slot);
    const auto n = juce::String (k + 1);
    const int current = juce::jlimit (0, 7, steps.currentVariation);

    // The variation in use can change while the menu is open (a MIDI action, undo): the
    // choice is checked again, and the status says what happened.
    if (id == 1)
    {
        if (k == current)
        {
            host.showStatus ("VARIATION " + n + " IS THE ONE IN USE  |  NOTHING COPIED");
        }
        else
        {
            const auto oldSlots = steps.variations;
            auto newSlots = oldSlots;
            // The slot receives the current parameter values together with the whole rack. A take
            // already in it is overwritten without a question; `oldSlots` keeps it for the undo
            // step.
            newSlots[(size_t) k] = vyra::Variation { steps.currentValues(), processor.rack };
            const auto m = juce::String (current + 1);
            // Called before the new transaction opens, so that anything it adds to the undo
            // history stays out of this step.
            flushParameterChanges (processor);
            processor.undoManager.beginNewTransaction (vyra::makeHistoryStepName ("VARIATION " + m + "  >  " + n));
            steps.variations = std::move (newSlots);
            steps.currentVariation = current;
            // Added after the slots have changed, so the old slots must be handed over: `steps` no
            // longer has them.
            steps.addVariationsStep (oldSlots, current);
            host.showStatus ("VARIATION " + m + "  >  " + n);
        }
    }
    else
    {
        if (k == current)
        {
            host.showStatus ("VARIATION " + n + " IS THE ONE IN USE  |  IT STAYS");
        }
        else if (! steps.variations[(size_t) k].has_value())
        {
            // Reached when the slot was emptied while the menu was open; no transaction is opened,
            // so the history gains no step without effect.
            host.showStatus ("VARIATION " + n + " IS EMPTY ALREADY");
        }
        else
        {
            const auto oldSlots = steps.variations;
            auto newSlots = oldSlots;
            newSlots[(size_t) k].reset();
            flushParameterChanges (processor);
            processor.undoManager.beginNewTransaction (vyra::makeHistoryStepName ("VARIATION " + n + "  EMPTY"));
            steps.variations = std::move (newSlots);
            // Emptying another slot does not move the selection; this writes back the index read
            // above, held to 0..7.
            steps.currentVariation = current;
            steps.addVariationsStep (oldSlots, current);
            host.showStatus ("VARIATION " + n + "  |  EMPTY");
        }
    }
    // Runs for refused choices too, where it merely paints the same state again.
    repaintArea (host.layout().layerFrames[12]);
}

} // namespace vyra::corvessa::editor
