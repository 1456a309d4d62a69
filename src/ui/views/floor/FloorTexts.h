#pragma once
// The words EL HIELO shows: module titles, knob names, a knob's value with its unit, the names
// of winds and roles, the rule by which a new module takes over a section of its wind's front,
// and the colours of port kinds and module families. Pure functions; message thread.

#include "rackmodel/Rack.h"

#include <juce_graphics/juce_graphics.h>

namespace vyra::tessarin::ui::rackfloor
{

/** A catalogue text (8-bit, Latin-1) as a string; null gives an empty text. */
juce::String catalogueText (const char* bytes);

/** The box title: the type's catalogue name, or "AMP ENV" / "FILTER ENV" for a module holding
    that role. */
juce::String moduleTitle (const RackModule& module);

/** A knob's name. `mode` is the OSC's MODE as the knob shows it (its knob 0), which renames
    knobs 4 and 6 of an OSC; other types ignore it. */
juce::String knobName (const RackModule& module, int knob, float mode);

/** The value text of knob `knob` of a module of `type` showing `value`; `mode` as for knobName
    (an OSC's WAVE reads as the MODE's wave names). */
juce::String knobValueText (int type, int knob, float value, float mode);

/** "NORTE", "SUR", "ORIENTE", "PONIENTE"; empty for anything else. */
juce::String windName (int wind);

/** The role's name, the role clamped to 0..8. */
juce::String roleName (int role);

/** The role a new module of `type` takes in `patch`: its type's role when no module holds it
    (an ENV takes AMP ENV, else FILTER ENV), else -1. */
int freeRoleFor (int type, const Patch& patch) noexcept;

/** The colour of a port kind (0 audio, 1 pitch, 2 control, anything else gate). */
juce::Colour portKindColour (int kind) noexcept;

/** The colour of a family's title bar (0..4; anything else the inputs and outputs' colour). */
juce::Colour familyColour (int family) noexcept;

} // namespace vyra::tessarin::ui::rackfloor
