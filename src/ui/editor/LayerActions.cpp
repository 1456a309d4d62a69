// What the layer pages' keys do: VARIATION, the MORPH section (group keys, EDIT, CLEAR and the
// reach marks), a wind's sample (LOAD and SNOW), and the VARIATION keys' right-click menu.
#include "ui/editor/LayerPages.h"

#include "params/ParamIndex.h"
#include "params/WindParamTable.h"
#include "processor/HistoryStepName.h"
#include "processor/ParamSetting.h"
#include "processor/VyraCorvessaProcessor.h"
#include "rack/SampleData.h"
#include "ui/editor/ProcessorLink.h"

#include <cmath>

namespace vyra::corvessa::editor
{

namespace
{
juce::String windName (int wind) { return vyra::corvessa::ui::TessarinView::windName (wind); }
} // namespace

juce::String morphSourceName (int source)
{
    static const char* const names[] = { "WHEEL", "VELOCITY", "PRESSURE", "EXPRESSION", "MACRO 1", "MACRO 2", "KEY", "SUSTAIN" };
    return source >= 0 && source < 8 ? juce::String (names[source]) : juce::String();
}

//==============================================================================
void LayerPages::pickVariation (int variation)
{
    processor.selectVariation (variation);
    host.showStatus ("VARIATION " + juce::String (variation + 1) + "  |  UNDO TAKES YOU BACK");
}

void LayerPages::pickMorphGroup (int group)
{
    host.morphEdit().group = juce::jlimit (0, 7, group);
    refreshMorphRings();
    repaintArea (host.layout().layerFrames[10]);
    host.repaintFloor();
}

void LayerPages::toggleMorphEdit()
{
    const auto morph = host.morphEdit();
    morph.on = morphEditKey.getToggleState();
    for (const auto& [knob, index] : morph.knobs)
        knob->setInterceptsMouseClicks (! morph.on, ! morph.on);
    refreshMorphRings();
    host.repaintFloor();

    if (morph.on)
    {
        const auto source = (int) rawValue (processor, vyra::pidx::morphSource (morph.group + 1));
        host.showStatus ("MORPH " + juce::String (morph.group + 1) + "  |  EDIT  |  TURN A KNOB: HOW FAR "
                         + morphSourceName (source) + " TAKES IT");
    }
    else
    {
        host.showStatus ("MORPH  |  EDIT OFF  |  THE KNOBS TURN AS USUAL");
    }
}

void LayerPages::clearMorphGroup()
{
    const int group = host.morphEdit().group;
    const int n = group + 1;
    auto rack = processor.rack;
    auto& links = rack.morphLinks;
    links.erase (std::remove_if (links.begin(), links.end(), [g = group] (const auto& link) { return link.group == g; }),
                 links.end());
    processor.applyRackAsStep (rack, "MORPH " + juce::String (n) + "  CLEAR");
    host.showStatus ("MORPH " + juce::String (n) + "  |  CLEAR  |  UNDO BRINGS IT BACK");
}

void LayerPages::refreshMorphRings()
{
    static const juce::Identifier morphId ("morph");
    const auto& rack = processor.rack;
    const auto morph = host.morphEdit();

    for (const auto& [knob, p] : morph.knobs)
    {
        bool has = false;
        float reach = 0.0f;
        if (morph.on && p >= vyra::pidx::firstWindRow && p < vyra::pidx::macro1)
        {
            const int w = (p - vyra::pidx::firstWindRow) / vyra::pidx::rowsPerWind;
            const int r = (p - vyra::pidx::firstWindRow) - vyra::pidx::rowsPerWind * w;
            const auto binding = vyra::windKnobBinding (r);
            if (binding.role >= 0)
            {
                if (const auto* module = rack.patches[(size_t) w].findModuleWithRole (binding.role))
                {
                    float range = 0.0f;
                    for (const auto& link : rack.morphLinks)
                        if (link.wind == w && link.module == module->id && link.param == binding.param && link.group == morph.group)
                        {
                            range = link.range;
                            break;
                        }
                    has = std::abs (range) > 0.001f;
                    reach = range;
                }
            }
        }

        auto& props = knob->getProperties();
        const auto* present = props.getVarPointer (morphId);
        if (present == nullptr && ! has)
            continue;
        if (present != nullptr && has && std::abs ((float) (double) *present - reach) <= 0.001f)
            continue;
        if (has)
            props.set (morphId, (double) reach);
        else
            props.remove (morphId);
        knob->repaint();
    }

    for (int g = 0; g < 8; ++g)
    {
        const bool reaches = std::any_of (rack.morphLinks.begin(), rack.morphLinks.end(), [g] (const auto& link) { return link.group == g; });
        morphKeys[(size_t) g].setToggleState (reaches, juce::dontSendNotification);
    }
}

//==============================================================================
void LayerPages::useSnowSample (int wind)
{
    const int w = juce::jlimit (0, 3, wind);
    auto rack = processor.rack;
    rack.patches[(size_t) w].sample = {};
    processor.applyRackAsStep (rack, windName (w) + "  SAMPLE  THE SNOW");
    host.showStatus ("SAMPLE  |  " + windName (w) + "  |  THE SNOW");
}

void LayerPages::chooseLayerSample (int wind)
{
    const int w = juce::jlimit (0, 3, wind);
    auto& chooser = host.fileChooser();
    chooser = std::make_unique<juce::FileChooser> ("A sound for " + windName (w), juce::File::getSpecialLocation (juce::File::userMusicDirectory),
                                                   "*.wav;*.aif;*.aiff;*.flac");
    juce::Component::SafePointer<juce::Component> safe (&host.content()); // gone with the editor
    launchChooser (*chooser, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                   [this, safe, w] (const juce::FileChooser& chooser) {
                       if (safe != nullptr)
                           loadChosenSample (w, chooser.getResult());
                   });
}

void LayerPages::loadChosenSample (int wind, const juce::File& chosen)
{
    const auto path = chosen.getFullPathName();
    if (path.isEmpty())
        return;

    const int w = juce::jlimit (0, 3, wind);
    auto sample = vyra::tessarin::loadSampleFile (chosen);
    if (sample == nullptr)
    {
        host.showStatus ("SAMPLE  |  THAT FILE IS NOT A SOUND CORVESSA CAN READ");
        return;
    }

    processor.sampleCache[path] = std::move (sample);
    const auto name = chosen.getFileNameWithoutExtension().toUpperCase();
    auto rack = processor.rack;
    rack.patches[(size_t) w].sample = path;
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

void LayerPages::variationMenuResult (int slot, int id)
{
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
            newSlots[(size_t) k] = vyra::Variation { steps.currentValues(), processor.rack };
            const auto m = juce::String (current + 1);
            flushParameterChanges (processor);
            processor.undoManager.beginNewTransaction (vyra::makeHistoryStepName ("VARIATION " + m + "  >  " + n));
            steps.variations = std::move (newSlots);
            steps.currentVariation = current;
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
            steps.currentVariation = current;
            steps.addVariationsStep (oldSlots, current);
            host.showStatus ("VARIATION " + n + "  |  EMPTY");
        }
    }
    repaintArea (host.layout().layerFrames[12]);
}

} // namespace vyra::corvessa::editor
