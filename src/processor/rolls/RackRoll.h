#pragma once
// Rolling the knobs of the modules a user added on a wind's floor (RACK in the RANDOM dock):
// continuous and whole-number knobs move around where they are, choices and switches are
// sometimes picked again. The modules of the front panel (those holding a role), the cables
// and the places of the modules never change.
// A pure function of its arguments and the generator's state; message thread (the roll).

#include "processor/rolls/RandomiseWind.h"
#include "rackmodel/Rack.h"

#include <juce_core/juce_core.h>

namespace vyra::rolls
{

/** Rolls, by `amount` (clamped to 0..1), the knobs of every module without a role in the
    patches of the chosen winds of `rack`: wind `page` (0..3), or from THE TALVEN's page (a
    negative page) every wind whose ON row in `rows` is at least 0.5. One draw per knob, and
    one more for each choice or switch picked again (with chance 0.2 x amount); a continuous
    knob moves by up to 0.5 x amount + 0.08 of its travel. */
void rollRackKnobs (tessarin::Rack& rack, const WindRowValues& rows, int page, float amount, juce::Random& generator);

} // namespace vyra::rolls
