#include "FloorSnapshots.h"

#include "params/ParamIndex.h"
#include "processor/VyraCorvessaProcessor.h"
#include "rackmodel/ModuleCatalogue.h"
#include "ui/views/floor/FloorGeometry.h"
#include "ui/views/floor/RackView.h"

namespace vyra::snapshots
{

namespace
{
using namespace vyra::tessarin;

/** The starting patch with the free cells filled by other types, wired in a chain, with a
    muted cable, odd amounts and MORPH 1 reaching three knobs. */
Rack denseRack (const Rack& start)
{
    Rack rack = start;
    auto& patch = rack.patches[0];
    const int types[] = { ModuleType::sine, ModuleType::steps, ModuleType::ad, ModuleType::random, ModuleType::comb,
                          ModuleType::vowel, ModuleType::mix, ModuleType::fold, ModuleType::drive, ModuleType::bits,
                          ModuleType::clock, ModuleType::math, ModuleType::quantize, ModuleType::compare, ModuleType::logic,
                          ModuleType::delay, ModuleType::slew, ModuleType::sampleHold, ModuleType::xfade, ModuleType::ring,
                          ModuleType::follow, ModuleType::constant, ModuleType::scale };
    int previous = 8; // the VCA
    for (const int type : types)
    {
        const auto cell = ui::rackfloor::findFreeCell (patch, 0, 0, moduleCatalogue (type).width);
        if (! cell || (int) patch.modules.size() >= maxModulesPerPatch)
            continue;
        auto module = newModule (patch, type, (float) cell->x, (float) cell->y, -1);
        module.values[0] = moduleParamFromNormalised (type, 0, 0.3f + 0.05f * (float) (module.id % 9));
        patch.modules.push_back (module);

        const auto& from = moduleCatalogue (patch.findModule (previous)->type);
        if (from.outputCount > 0 && moduleCatalogue (type).inputCount > 0)
            patch.cables.push_back ({ previous, (int) (module.id % from.outputCount), module.id, 0,
                                      module.id % 4 == 0 ? 0.3f : 1.0f, module.id % 5 == 0, -1 });
        previous = module.id;
    }
    patch.cables[2].muted = true;

    rack.morphLinks.push_back ({ 0, 6, 1, 0, 0.4f });   // FILTER CUTOFF
    rack.morphLinks.push_back ({ 0, 8, 0, 0, -0.35f }); // VCA GAIN
    rack.morphLinks.push_back ({ 0, 10, 3, 0, 0.6f });  // SINE PM
    return rack;
}

/** The module types from `first` on, in catalogue order, as many as one floor holds. */
Patch typeFloor (int first)
{
    Patch patch;
    for (int type = first; type < ModuleType::count; ++type)
    {
        const auto cell = ui::rackfloor::findFreeCell (patch, 0, 0, moduleCatalogue (type).width);
        if (! cell)
            break;
        patch.modules.push_back (newModule (patch, type, (float) cell->x, (float) cell->y, -1));
    }
    return patch;
}

/** How many types, from the first, fill one floor. */
int typesOnAFullFloor()
{
    return (int) typeFloor (0).modules.size();
}
} // namespace

int writeFloorSnapshots (const juce::String& skinName, const ImageWriter& write)
{
    int failures = 0;
    const auto save = [&] (const juce::Image& image, const char* what) {
        if (! write (image, "floor-" + skinName + "-" + what))
            ++failures;
    };

    VyraCorvessaProcessor processor;
    {
        ui::RackView floor (processor);
        save (floor.createComponentSnapshot (floor.getLocalBounds(), true, 1.0f), "default");
    }

    processor.setRack (denseRack (processor.rack));
    const int base = pidx::firstWindRow;
    for (const auto& [index, value] : { std::pair { base + pidx::wind::lfoDest, 1.0f }, std::pair { base + pidx::wind::lfoAmount, 0.5f } })
        processor.parameters[(size_t) index]->setValueNotifyingHost (processor.parameters[(size_t) index]->convertTo0to1 (value));

    ui::RackView floor (processor);
    floor.morphEditGroup = [] { return 0; };

    // Lit outputs: every module of the patch with a level between 0 and 1.
    const auto& patch = processor.rack.patches[0];
    floor.display.stepCounts[0] = (int) patch.modules.size();
    for (size_t i = 0; i < patch.modules.size(); ++i)
    {
        floor.display.moduleIds[0][i] = patch.modules[i].id;
        floor.display.stepOutputs[0][i] = (float) (i % 5) / 4.0f;
    }

    // A hovered knob (its hint in the strip) and a cable pulled from the OSC's output.
    const auto now = juce::Time::getCurrentTime();
    const auto event = [&] (juce::Point<float> p, juce::Point<float> down, juce::ModifierKeys mods) {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &floor, &floor, now, down, now, 1, p != down);
    };
    floor.mouseMove (event (ui::rackfloor::knobCentre (*patch.findModule (6), 1), {}, {}));
    const auto from = ui::rackfloor::outputCentre (*patch.findModule (3), 0);
    const juce::Point<float> to (760.0f, 330.0f);
    floor.mouseDown (event (from, from, juce::ModifierKeys::leftButtonModifier));
    floor.mouseDrag (event (to, from, juce::ModifierKeys::leftButtonModifier));

    save (floor.createComponentSnapshot (floor.getLocalBounds(), true, 1.0f), "dense");
    save (floor.createComponentSnapshot ({ 0, 0, 436, 212 }, true, 3.0f), "dense-x3");
    floor.mouseUp (event (to, from, juce::ModifierKeys::leftButtonModifier));

    // Every type once, in catalogue order, over two full floors (a floor holds 32 cells): every
    // port and knob name as the floor draws it.
    for (const auto& [first, what] : { std::pair { 0, "types-a" }, std::pair { typesOnAFullFloor(), "types-b" } })
    {
        Rack rack = processor.rack;
        rack.patches[0] = typeFloor (first);
        processor.setRack (rack);
        floor.mouseMove (event ({ 2.0f, 430.0f }, {}, {}));
        save (floor.createComponentSnapshot (floor.getLocalBounds(), true, 1.0f), what);
        save (floor.createComponentSnapshot ({ 0, 0, 436, 212 }, true, 3.0f), (juce::String (what) + "-x3").toRawUTF8());
    }
    return failures;
}

} // namespace vyra::snapshots
