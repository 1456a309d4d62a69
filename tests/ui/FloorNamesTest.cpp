// The port and knob names on EL HIELO as drawn, measured in the floor's own font with the
// interface face loaded first: for every module type (and every MODE of an OSC) each name lies
// inside its own box, the boxes of neighbouring knobs never overlap, names are squeezed no
// further than the floor allows and no two names of a module read the same; and on a painted
// floor no name's ink reaches between two knob names.

#include "FloorTestSupport.h"

#include "rackmodel/ModuleCatalogue.h"
#include "ui/views/floor/FloorNames.h"
#include "ui/views/floor/FloorTexts.h"
#include "ui/views/look/Skin.h"

#include <set>

using namespace vyra::tessarin;
namespace rackfloor = vyra::tessarin::ui::rackfloor;

namespace
{
/** Every type at the floor's top-left corner (with every MODE for an OSC), as the floor draws it. */
std::vector<std::pair<RackModule, float>> everyModule()
{
    std::vector<std::pair<RackModule, float>> modules;
    for (int type = 0; type < ModuleType::count; ++type)
        for (int mode = 0; mode < (type == ModuleType::osc ? 4 : 1); ++mode)
        {
            Patch patch;
            auto module = newModule (patch, type, 0.0f, 0.0f, -1);
            module.values[0] = type == ModuleType::osc ? (float) mode : module.values[0];
            modules.emplace_back (module, (float) mode);
        }
    return modules;
}

juce::String describe (const RackModule& module, float mode)
{
    return rackfloor::catalogueText (moduleCatalogue (module.type).name) + " mode " + juce::String (mode);
}

void expectInsideItsBox (const juce::Font& font, const rackfloor::DrawnName& name, const juce::String& what)
{
    EXPECT_TRUE (name.text.isNotEmpty()) << what;
    EXPECT_FALSE (name.text.containsChar ((juce::juce_wchar) 0x2026)) << what;
    EXPECT_LE (name.scale, 1.0f) << what;
    EXPECT_GE (name.scale, rackfloor::leastNameScale) << what << ": " << name.text;
    EXPECT_LE (font.withHorizontalScale (name.scale).getStringWidthFloat (name.text), name.box.getWidth()) << what << ": " << name.text;
}
} // namespace

TEST (FloorNames, EveryNameOfEveryModuleFitsItsOwnBoxAndNoTwoReadTheSame)
{
    vyra::test::LookScope look (vyra::corvessa::ACERO); // the interface face is loaded
    const auto font = rackfloor::nameFont();

    for (const auto& [module, mode] : everyModule())
    {
        const auto& spec = moduleCatalogue (module.type);
        const auto what = describe (module, mode);

        juce::StringArray knobs;
        for (int k = 0; k < spec.paramCount; ++k)
        {
            const auto name = rackfloor::drawnKnobName (font, module, k, mode);
            expectInsideItsBox (font, name, what + " knob " + juce::String (k));
            knobs.add (name.text);

            // Centred under its knob, no wider than the 34 px a knob's name may take, clear of the next knob's box.
            const auto centre = rackfloor::knobCentre (module, k);
            EXPECT_NEAR (name.box.getCentreX(), centre.x, 0.01f) << what << " knob " << k;
            EXPECT_LE (name.box.getWidth(), 34.0f);
            if (k + 1 < spec.paramCount && rackfloor::knobCentre (module, k + 1).y == centre.y)
            {
                EXPECT_LT (name.box.getRight(), rackfloor::knobNameBox (module, k + 1).getX()) << what << " knob " << k;
            }
        }

        juce::StringArray ports;
        for (int i = 0; i < spec.inputCount; ++i)
        {
            const auto name = rackfloor::drawnInputName (font, module, i);
            expectInsideItsBox (font, name, what + " input " + juce::String (i));
            ports.add (name.text);
        }
        for (int i = 0; i < spec.outputCount; ++i)
        {
            const auto name = rackfloor::drawnOutputName (font, module, i);
            expectInsideItsBox (font, name, what + " output " + juce::String (i));
            ports.add (name.text);
        }

        for (const auto* names : { &knobs, &ports })
        {
            const std::set<juce::String> distinct (names->begin(), names->end());
            EXPECT_EQ ((int) distinct.size(), names->size()) << what << ": " << names->joinIntoString (", ");
        }
    }
}

TEST (FloorNames, ShortFormsStayApartFromEveryOtherNameOfTheirModule)
{
    // Whichever font a platform gives, a module may show some names whole and others short:
    // every full name and every short form of one module's knobs (and of its ports) differ.
    for (const auto& [module, mode] : everyModule())
    {
        const auto& spec = moduleCatalogue (module.type);
        std::vector<juce::StringArray> forms (2);
        for (int k = 0; k < spec.paramCount; ++k)
        {
            const auto name = rackfloor::knobName (module, k, mode);
            forms[0].add (name);
            if (const auto shortForm = rackfloor::shortName (module.type, name); shortForm.isNotEmpty())
            {
                EXPECT_LT (shortForm.length(), name.length()) << name;
                forms[0].add (shortForm);
            }
        }
        const auto addPort = [&] (const char* text) {
            const auto name = rackfloor::catalogueText (text);
            forms[1].add (name);
            if (const auto shortForm = rackfloor::shortName (module.type, name); shortForm.isNotEmpty())
                forms[1].add (shortForm);
        };
        for (int i = 0; i < spec.inputCount; ++i)
            addPort (spec.inputs[(size_t) i].name);
        for (int i = 0; i < spec.outputCount; ++i)
            addPort (spec.outputs[(size_t) i].name);

        for (const auto& names : forms)
        {
            const std::set<juce::String> distinct (names.begin(), names.end());
            EXPECT_EQ ((int) distinct.size(), names.size()) << describe (module, mode) << ": " << names.joinIntoString (", ");
        }
    }

    // The names a full floor ran together or cut short.
    EXPECT_EQ (rackfloor::shortName (ModuleType::controls, "MACRO 1"), "MAC 1");
    EXPECT_EQ (rackfloor::shortName (ModuleType::controls, "MACRO 2"), "MAC 2");
    EXPECT_EQ (rackfloor::shortName (ModuleType::env, "SUSTAIN"), "SUST");
    EXPECT_EQ (rackfloor::shortName (ModuleType::comb, "FEEDBACK"), "FDBK");
    EXPECT_EQ (rackfloor::shortName (ModuleType::comb, "MIX"), "");
}

namespace
{
class FloorNamesPaintTest : public vyra::test::FloorTest
{
};
} // namespace

TEST_F (FloorNamesPaintTest, NoNameInkReachesBetweenTwoKnobNamesOnAFullFloor)
{
    vyra::test::LookScope look (vyra::corvessa::ACERO);

    // Every type once, over as many floors as it takes (a floor holds 32 cells).
    int type = 0;
    while (type < ModuleType::count)
    {
        Rack rack = processor->rack;
        auto& floor = rack.patches[0];
        floor = {};
        for (; type < ModuleType::count; ++type)
        {
            const auto cell = rackfloor::findFreeCell (floor, 0, 0, moduleCatalogue (type).width);
            if (! cell)
                break;
            floor.modules.push_back (newModule (floor, type, (float) cell->x, (float) cell->y, -1));
        }
        processor->setRack (rack);
        view->wind = 0;
        view->setSize (rackfloor::floorWidth, rackfloor::floorHeight);
        const auto image = view->createComponentSnapshot (view->getLocalBounds(), true, 1.0f);

        const juce::Colour body (0xff221d1e);
        for (const auto& module : floor.modules)
        {
            const auto& spec = moduleCatalogue (module.type);
            for (int k = 0; k + 1 < spec.paramCount; ++k)
            {
                const auto left = rackfloor::knobNameBox (module, k), right = rackfloor::knobNameBox (module, k + 1);
                if (left.getY() != right.getY())
                    continue;
                // The gap between the two boxes, over the height of the names' letters.
                for (int x = (int) std::ceil (left.getRight()); x < (int) right.getX(); ++x)
                    for (int y = (int) left.getY(); y < (int) left.getBottom(); ++y)
                        EXPECT_TRUE (vyra::test::colourNear (image.getPixelAt (x, y), body, 6))
                            << rackfloor::catalogueText (spec.name) << " between knobs " << k << " and " << k + 1 << " at " << x << "," << y;
            }
        }
    }
}
