/*
 * Works out how a port or knob name is drawn: which text, in which box and how far squeezed. The
 * drawn...Name functions take the name from the catalogue or knobName, look up its short form, get
 * a box placed from the port or knob centre, and let fitName choose between the two texts. The
 * DrawnName that results goes to drawName. Measuring and drawing must use the same font, since the
 * scale holds only for the font it was measured with.
 */
#include "ui/views/floor/FloorNames.h"

#include "rackmodel/ModuleCatalogue.h"
#include "ui/views/floor/FloorGeometry.h"
#include "ui/views/floor/FloorTexts.h"

namespace vyra::tessarin::ui::rackfloor
{

namespace
{
/** Short forms, for any module (type -1) or for one type; the type's own entry wins. Each says
    what the name says, and none is another name of the same module (the tests hold that). */
struct ShortForm
{
    int type;
    const char* name;
    const char* shortForm;
};

constexpr ShortForm shortForms[] = {
    // Knobs
    { -1, "ATTACK", "ATK" },
    { -1, "DECAY", "DEC" },
    { -1, "SUSTAIN", "SUST" },
    { -1, "RELEASE", "REL" },
    { -1, "FEEDBACK", "FDBK" },
    { -1, "KEY RESET", "KEYRST" },
    { -1, "POSITION", "POS" },
    { -1, "SYMMETRY", "SYMM" },
    { -1, "THRESHOLD", "THRESH" },
    { -1, "DETUNE", "DTUNE" },
    { -1, "COLOUR", "COL" },
    { -1, "LENGTH", "LEN" },
    { -1, "OFFSET", "OFFS" },
    { -1, "AMOUNT", "AMT" },
    { -1, "DIVIDE", "DIV" },
    { -1, "CUTOFF", "CUT" },
    { -1, "LEVEL", "LVL" },
    { -1, "SWING", "SWG" },
    { -1, "WIDTH", "WID" },
    { -1, "PHASE", "PHS" },
    { -1, "SLIDE", "SLD" },
    { -1, "SCALE", "SCL" },
    { -1, "DRIVE", "DRV" },
    { -1, "START", "STRT" },
    { -1, "DEPTH", "DPTH" },
    // Ports (and knobs of the same name)
    { ModuleType::controls, "MACRO 1", "MAC 1" },
    { ModuleType::controls, "MACRO 2", "MAC 2" },
    { -1, "PITCH", "PTCH" },
    { -1, "SHAPE", "SHP" },
    { -1, "RESET", "RST" },
    { -1, "CLOCK", "CLK" },
    { -1, "WHEEL", "WHL" },
    { -1, "PRESS", "PRS" },
    { -1, "VOWEL", "VOW" },
};

juce::Rectangle<float> noBox() { return {}; }
} // namespace

juce::Font nameFont()
{
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), 10.0f, juce::Font::plain).withExtraKerningFactor (0.04f);
}

// The match is exact, case included. An entry for the type replaces whatever was found before it,
// while a general entry is taken only when nothing was found yet, so the order of the table does
// not decide between the two. "MACRO 1" has a short form only for ModuleType::controls.
juce::String shortName (int type, const juce::String& name)
{
    const char* found = nullptr;
    for (const auto& entry : shortForms)
        if (name == entry.name && (entry.type == type || (entry.type < 0 && found == nullptr)))
            found = entry.shortForm;
    return found != nullptr ? juce::String (found) : juce::String();
}

juce::Rectangle<float> knobNameBox (const RackModule& module, int knob)
{
    const auto centre = knobCentre (module, knob);
    const auto cell = knobCell (centre);
    // A pitch of 28 gives a name 24 px wide, which leaves 4 px between neighbours. The lower limit
    // of 0 keeps a very small pitch from making a negative width.
    const float width = juce::jlimit (0.0f, 34.0f, knobGrid (boxBounds (module).getWidth()).pitch - 4.0f);
    // The top is cut to a whole pixel. For the first row it lies 46 px below the box's top, for
    // the second 84 px, so the second row's names end at 93 of the box's 96 px.
    return { centre.x - width / 2.0f, (float) ((int) (cell.getY() + 22.0f) + 1), width, 9.0f };
}

juce::Rectangle<float> inputNameBox (const RackModule& module, int input)
{
    const auto c = inputCentre (module, input);
    return { c.x + 7.0f, c.y - 5.0f, 20.0f, 10.0f };
}

juce::Rectangle<float> outputNameBox (const RackModule& module, int output)
{
    const auto c = outputCentre (module, output);
    return { c.x - 27.0f, c.y - 5.0f, 20.0f, 10.0f };
}

DrawnName fitName (const juce::Font& font, const juce::String& name, const juce::String& shortForm, juce::Rectangle<float> box)
{
    const auto fitted = [&font, box] (const juce::String& text) {
        const float width = font.getStringWidthFloat (text);
        // A hair under the exact ratio, so rounding never pushes the last letter out of the box
        // (the text is drawn without an ellipsis, which would drop it).
        const float scale = width <= box.getWidth() ? 1.0f : box.getWidth() / width * 0.995f;
        return DrawnName { text, scale, box };
    };

    // In a 20 px box a 30 px name scales to about 0.663 and stays; a 40 px name scales to about
    // 0.498 and gives way to its short form. The least scale is tested on the full name alone: a
    // short form, or a name without one, is returned even when squeezed further.
    auto drawn = fitted (name);
    if (drawn.scale >= leastNameScale || shortForm.isEmpty())
        return drawn;
    return fitted (shortForm);
}

// The short form is looked up by the name shown in this mode, not by the knob's index, so an OSC
// knob whose name changes with the mode gets the short form of its present name.
DrawnName drawnKnobName (const juce::Font& font, const RackModule& module, int knob, float mode)
{
    const auto name = knobName (module, knob, mode);
    return fitName (font, name, shortName (clampModuleType (module.type), name), knobNameBox (module, knob));
}

DrawnName drawnInputName (const juce::Font& font, const RackModule& module, int input)
{
    const auto& spec = moduleCatalogue (module.type);
    // The check must come before the port is read from the spec's list. A port out of range gives
    // empty text at scale 1, so drawName can be called on the result without a special case.
    if (! juce::isPositiveAndBelow (input, spec.inputCount))
        return { {}, 1.0f, noBox() };
    const auto name = catalogueText (spec.inputs[(size_t) input].name);
    return fitName (font, name, shortName (clampModuleType (module.type), name), inputNameBox (module, input));
}

DrawnName drawnOutputName (const juce::Font& font, const RackModule& module, int output)
{
    const auto& spec = moduleCatalogue (module.type);
    if (! juce::isPositiveAndBelow (output, spec.outputCount))
        return { {}, 1.0f, noBox() };
    const auto name = catalogueText (spec.outputs[(size_t) output].name);
    return fitName (font, name, shortName (clampModuleType (module.type), name), outputNameBox (module, output));
}

void drawName (juce::Graphics& g, const juce::Font& font, const DrawnName& name, juce::Justification justification)
{
    g.setFont (font.withHorizontalScale (name.scale));
    g.drawText (name.text, name.box, justification, false);
}

} // namespace vyra::tessarin::ui::rackfloor
