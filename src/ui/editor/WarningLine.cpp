// The warning rules in the order they are tried.
#include "ui/editor/WarningLine.h"

#include "ui/editor/EditorText.h"

#include "params/ModDestinations.h"
#include "params/ParamIndex.h"
#include "params/ParamTable.h"
#include "params/ValueText.h"

#include <algorithm>
#include <cmath>

namespace vyra::corvessa::editor
{

namespace
{
// The section switch of an LFO target's group, or -1 when the group has none to be off.
int groupSwitch (const juce::String& group)
{
    // Groups are matched by their exact text, so a group renamed elsewhere falls through to -1 and
    // its LFO rule goes quiet.
    if (group == "WAVES") return pidx::wavesOn;
    if (group == "FEEDBACK") return pidx::fbOn;
    if (group == "HEAT") return pidx::heatOn;
    if (group == "TAPS") return pidx::tapsOn;
    if (group == "ECHO") return pidx::echoOn;
    if (group == "SPACE") return pidx::spaceOn;
    return -1;
}
} // namespace

juce::String warningText (const WarningInputs& in)
{
    const auto raw = [&in] (int index) { return in.raw (index); };
    const auto on = [&raw] (int index) { return raw (index) >= 0.5f; };

    // Returning at once makes the order a priority: with no notes counted and hold at 0, this text
    // wins even when the output is also below -23.
    if (in.talvenNoteOns <= 0 && in.windNoteOns <= 0 && raw (pidx::hold) < 0.5f)
        return "NO NOTES YET  |  PLAY ONE, OR DOUBLE-CLICK THE MELT (HOLD)";

    const auto down = [&raw] (int index) { return raw (index) <= 0.01f; };
    // A level of 0.01 or less counts as down. Waves 3 and 4 matter just while their switch is on:
    // with wavesOn at 1 and wave3Level at 0.2 the rule stays silent, though the first three levels
    // are 0.
    if (down (pidx::osc1Level) && down (pidx::osc2Level) && down (pidx::noise)
        && (raw (pidx::wavesOn) <= 0.5f || (down (pidx::wave3Level) && down (pidx::wave4Level))))
        return "EVERY OSCILLATOR LEVEL IS DOWN  |  NOTHING GOES INTO THE FILTER";

    if (raw (pidx::output) < -23.0f)
        return "OUT IS ALL THE WAY DOWN";

    if (raw (pidx::seqOn) < 0.5f && (int) raw (pidx::trig) != 0)
        return "TRIG IS ON BUT SEQ IS OFF  |  NOTHING STRIKES";

    if (in.recLane >= 0)
    {
        // The clamp keeps a stray selection within the four lanes. laneRow is given a number
        // counted from 1, so selectedLane 0 asks for lane 1.
        const int lane = std::clamp (in.selectedLane, 0, 3);
        if ((int) raw (pidx::laneRow (lane + 1, pidx::lane::dest)) <= 0)
            return "REC  |  THIS LANE GOES NOWHERE";
    }

    if (raw (pidx::vaivenOn) > 0.5f && ! in.anyShoreSet)
        return vaivenWord() + " ON, NO SHORES YET  |  CLICK B TO TAKE A PRESET";

    for (int n = 1; n <= pidx::numLfos; ++n)
    {
        if (! on (pidx::lfoRow (n, pidx::lfo::on)))
            continue;
        const int row = std::clamp ((int) raw (pidx::lfoRow (n, pidx::lfo::target)), 0, numLfoTargets - 1);
        const int target = lfoTarget (row).parameter;
        const auto group = paramGroupName (target);
        const int groupOn = groupSwitch (group);
        // The test for -1 comes first, or raw would be asked for a negative index. A group without
        // a switch, or with its switch on, sends the loop to the next LFO.
        if (groupOn >= 0 && raw (groupOn) < 0.5f)
            return "LFO " + juce::String (n) + " MOVES "
                   + paramTable()[(size_t) std::clamp (target, 0, numParams - 1)].name.toUpperCase()
                   + "  |  " + group + " IS OFF, SO NOTHING IS HEARD";
    }

    return {};
}

} // namespace vyra::corvessa::editor
