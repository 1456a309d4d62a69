/*
 * Supplies the words and colours of the floor: titles, knob names and values, wind and role names,
 * and the colours of port kinds and module families. It also picks the role a new module can take.
 * Values pass through knobValueText, which chooses a format by the parameter's kind and leaves
 * plain numbers to floatText, where the unit decides. The OSC's MODE is passed in by the caller,
 * because it changes some of that module's knob names and its list of waves. Catalogue text is
 * converted in catalogueText alone.
 */
#include "ui/views/floor/FloorTexts.h"

#include "params/ParamTable.h"
#include "rackmodel/ModuleCatalogue.h"

#include <cmath>

namespace vyra::tessarin::ui::rackfloor
{

namespace
{
/** The nearest whole number, halves to the even neighbour; a value that is no number reads 0
    (a host may have written one into a bound row), and a huge one stops at the int's range. */
int nearestWhole (double v) noexcept
{
    // Infinities read 0 here too; only finite values reach the limits below. The test has to come
    // first, as converting NaN to int is undefined.
    if (! std::isfinite (v))
        return 0;
    return (int) juce::jlimit (-2.0e9, 2.0e9, std::nearbyint (v));
}

/** The OSC's MODE as its knobs read it: the value truncated to a whole number. */
int oscMode (float mode) noexcept
{
    // Truncation differs from the rounding in nearestWhole: a mode of 1.9 is 1 here, where
    // nearestWhole would give 2. The limits come before the cast so that it stays within int.
    return std::isfinite (mode) ? (int) juce::jlimit (-1.0e6f, 1.0e6f, mode) : 0;
}

juce::String fixed (double v, int decimals)
{
    return juce::String (v, decimals);
}

juce::String floatText (const ParamSpec& spec, float value)
{
    const double v = value;
    const int r = nearestWhole (v);
    const auto unit = catalogueText (spec.unit);

    // The limits are tested on the value before rounding: 1234 shows "1.23 kHz", 440.4 shows "440
    // Hz" and 5 shows "5.00 Hz".
    if (unit == "Hz")
    {
        if (v >= 1000.0)
            return fixed (v / 1000.0, 2) + " kHz";
        if (v < 10.0)
            return fixed (v, 2) + " Hz";
        return juce::String (r) + " Hz";
    }

    if (unit == "ms")
    {
        if (v >= 1000.0)
            return fixed (v / 1000.0, 2) + " s";
        if (v < 10.0)
            return fixed (v, 1) + " ms";
        return juce::String (r) + " ms";
    }

    if (unit == "st")
    {
        // A value within 0.01 of a whole number drops its decimals: 7.005 shows "+7 st", 7.02
        // shows "+7.02 st". Only the plus is added by hand, since a negative number brings its own
        // sign.
        const bool whole = std::abs (v - std::nearbyint (v)) <= 0.01;
        return juce::String (v > 0.0 ? "+" : "") + (whole ? juce::String (r) : fixed (v, 2)) + " st";
    }

    if (unit == "ct")
        return juce::String (v > 0.0 ? "+" : "") + juce::String (r) + " ct";

    if (unit == "x")
        return "x " + fixed (v, 1);

    // Reached only by units not handled above. A maximum of 2 or less reads as a share of 1, so
    // 0.5 shows "50%", or "+50%" when the range also goes below zero; larger ranges show two
    // decimals.
    if (spec.maximum <= 2.0f)
        return juce::String (spec.minimum < 0.0f && v > 0.0 ? "+" : "") + juce::String (nearestWhole (100.0 * v)) + "%";

    return fixed (v, 2);
}

juce::String pick (const juce::StringArray& names, float value)
{
    // Without this the upper limit below would be -1. With names present, the rounded value is
    // held to the list: 7.2 among five names picks the last.
    if (names.isEmpty())
        return {};
    return names[juce::jlimit (0, names.size() - 1, nearestWhole (value))];
}
} // namespace

juce::String catalogueText (const char* bytes)
{
    return unitFromBytes (bytes);
}

juce::String moduleTitle (const RackModule& module)
{
    // The role goes before the type, so two envelopes of the same type can be told apart by their
    // titles.
    if (module.role == ModuleRole::ampEnv)
        return "AMP ENV";
    if (module.role == ModuleRole::filterEnv)
        return "FILTER ENV";
    return catalogueText (moduleCatalogue (module.type).name);
}

juce::String knobName (const RackModule& module, int knob, float mode)
{
    if (clampModuleType (module.type) == ModuleType::osc)
    {
        if (knob == 4)
            return oscShapeKnobName (oscMode (mode));
        if (knob == 6)
            return oscModKnobName (oscMode (mode));
    }
    return catalogueText (moduleParamSpec (module.type, clampModuleParam (knob)).name);
}

juce::String knobValueText (int type, int knob, float value, float mode)
{
    type = clampModuleType (type);
    knob = clampModuleParam (knob);

    // This knob's choices depend on the mode, so it is settled before the catalogue's fixed
    // choices are asked. Type and knob are clamped first, so the comparison sees the same values
    // as the lookup below.
    if (type == ModuleType::osc && knob == 1)
        return pick (oscWaveNames (oscMode (mode)), value);

    const auto& spec = moduleParamSpec (type, knob);
    switch (spec.kind)
    {
        case ModuleParamKind::choice: return pick (moduleParamChoices (type, knob), value);
        case ModuleParamKind::wholeNumber: return juce::String (nearestWhole (value));
        case ModuleParamKind::toggle: return value >= 0.5f ? "ON" : "OFF";
        default: return floatText (spec, value);
    }
}

juce::String windName (int wind)
{
    static const char* const names[] = { "NORTE", "SUR", "ORIENTE", "PONIENTE" };
    // The table has one entry per wind and the check uses numWinds, so the two must change
    // together.
    return juce::isPositiveAndBelow (wind, numWinds) ? juce::String (names[wind]) : juce::String();
}

juce::String roleName (int role)
{
    // An index out of range gives the first or last role's name, where windName gives an empty
    // text.
    return moduleRoleName (juce::jlimit (0, ModuleRole::count - 1, role));
}

// A role is offered only while no module in the patch holds it. With both envelope roles free, the
// first ENV gets ampEnv, the next filterEnv and a third none; if the amp envelope is removed, the
// next one added gets ampEnv again.
int freeRoleFor (int type, const Patch& patch) noexcept
{
    const auto freeRole = [&patch] (int role) { return patch.findModuleWithRole (role) == nullptr ? role : ModuleRole::none; };

    switch (type)
    {
        case ModuleType::osc: return freeRole (ModuleRole::osc);
        case ModuleType::noise: return freeRole (ModuleRole::noise);
        case ModuleType::keyboard: return freeRole (ModuleRole::keyboard);
        case ModuleType::lfo: return freeRole (ModuleRole::lfo);
        case ModuleType::filter: return freeRole (ModuleRole::filter);
        case ModuleType::vca: return freeRole (ModuleRole::vca);
        case ModuleType::out: return freeRole (ModuleRole::out);
        case ModuleType::env:
            if (const int amp = freeRole (ModuleRole::ampEnv); amp != ModuleRole::none)
                return amp;
            return freeRole (ModuleRole::filterEnv);
        default: return ModuleRole::none;
    }
}

juce::Colour portKindColour (int kind) noexcept
{
    switch (kind)
    {
        case PortKind::audio: return juce::Colour (0xffe8443a);
        case PortKind::pitch: return juce::Colour (0xff8fd0ff);
        case PortKind::control: return juce::Colour (0xff6fa6e0);
        // A kind without a case of its own, an unknown number included, takes this colour, so a
        // new kind needs a case to look different. familyColour works the same way.
        default: return juce::Colour (0xffeec25a);
    }
}

juce::Colour familyColour (int family) noexcept
{
    switch (family)
    {
        case ModuleFamily::sources: return juce::Colour (0xffe2463c);
        case ModuleFamily::modulation: return juce::Colour (0xffe8a43a);
        case ModuleFamily::filters: return juce::Colour (0xff7fc4dc);
        case ModuleFamily::shapers: return juce::Colour (0xffa6d18e);
        case ModuleFamily::logic: return juce::Colour (0xffb79be0);
        default: return juce::Colour (0xffe8e4de);
    }
}

} // namespace vyra::tessarin::ui::rackfloor
