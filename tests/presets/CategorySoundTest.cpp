// Every factory sound is what its category promises, read off its settings: a PLUCK decays to
// nothing, a PAD swells and lingers, a SEQUENCE moves its lanes, a WINDS sound plays its winds.
#include "params/ModDestinations.h"
#include "presets/FactoryBank.h"
#include "rackmodel/StartingPatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace vyra;
namespace P = vyra::pidx;

namespace
{
using Values = std::array<float, P::numParams>;

// The index goes straight into operator[], which does no range check, so callers must pass a
// parameter index from 0 to numParams - 1.
float v (const FactoryPreset& p, int index) { return p.values[(size_t) index]; }

/** A lane that plays: a destination, an amount, and step values that differ over its length. */
bool laneMoves (const FactoryPreset& p, int lane)
{
    // Switches are stored as floats and count as on from 0.5. Destination 0 means the lane drives
    // nothing. The amount is compared with exactly zero, so a negative amount still counts as
    // playing.
    if (v (p, P::seqOn) < 0.5f || (int) v (p, P::laneRow (lane, P::lane::dest)) == 0
        || v (p, P::laneRow (lane, P::lane::amount)) == 0.0f)
        return false;

    // Steps are numbered from 1 and compared with step 1, so the loop starts at 2. A lane of
    // length 1 skips the loop and can pass only by mutating; differing values beyond the length
    // are not heard and not looked at.
    const int length = (int) v (p, P::laneRow (lane, P::lane::length));
    for (int k = 2; k <= length; ++k)
        if (v (p, P::stepValue (lane, k)) != v (p, P::stepValue (lane, 1)))
            return true;

    return v (p, P::laneRow (lane, P::lane::mutate)) > 0.0f; // or mutates from cycle to cycle
}

bool someLaneMoves (const FactoryPreset& p)
{
    for (int lane = 1; lane <= 4; ++lane)
        if (laneMoves (p, lane))
            return true;
    return false;
}

bool slowlyModulated (const FactoryPreset& p)
{
    // Two ways to pass: ENV 3 on with an attack of at least 1000 ms, or one LFO on at a slow
    // enough rate. The LFO's depth and target are not examined.
    if (v (p, P::env3On) >= 0.5f && v (p, P::env3Attack) >= 1000.0f)
        return true;
    for (int n = 1; n <= 4; ++n)
        if (v (p, P::lfoRow (n, P::lfo::on)) >= 0.5f && v (p, P::lfoRow (n, P::lfo::rate)) >= 7.0f) // a bar or longer
            return true;
    return false;
}

bool monoish (const FactoryPreset& p)
{
    // Together with isPoly this splits the modes 0 to 7 in two: 0, 1 and 7 here, 2 to 6 there. A
    // new mode has to be added to one of them, or the sounds using it fail both.
    const int mode = (int) v (p, P::voiceMode);
    return mode == 0 || mode == 1 || mode == 7; // MONO, LEGATO, UNISON
}

bool isPoly (const FactoryPreset& p)
{
    const int mode = (int) v (p, P::voiceMode);
    return mode >= 2 && mode <= 6;
}

// THE TALVEN's amp envelope is ENV 2.
float ampAttack (const FactoryPreset& p) { return v (p, P::env2Attack); }
float ampDecay (const FactoryPreset& p) { return v (p, P::env2Decay); }
float ampSustain (const FactoryPreset& p) { return v (p, P::env2Sustain); }
float ampRelease (const FactoryPreset& p) { return v (p, P::env2Release); }

using Check = std::function<bool (const FactoryPreset&)>;

// The keys must match the category strings of the bank letter for letter. Comparing a sustain with
// exactly 0 works because it is a stored setting, not a computed one. LEAD asks for mode 0 or 1
// itself instead of calling monoish, so UNISON (7) passes as a BASS but not as a LEAD.
const std::map<juce::String, Check> codeChecks {
    { "BASS", [] (const FactoryPreset& p) { return monoish (p) && v (p, P::cutoff) <= 1200.0f && ampAttack (p) <= 10.0f; } },
    { "SEQUENCE", [] (const FactoryPreset& p) { return someLaneMoves (p) && ampSustain (p) <= 0.5f; } },
    { "EVOLVE", [] (const FactoryPreset& p) { return (someLaneMoves (p) || slowlyModulated (p)) && ampAttack (p) >= 300.0f; } },
    { "DRONE", [] (const FactoryPreset& p) { return ampSustain (p) >= 0.9f && ampAttack (p) >= 300.0f && ampRelease (p) >= 1000.0f; } },
    { "PAD", [] (const FactoryPreset& p) { return isPoly (p) && ampAttack (p) >= 300.0f && ampRelease (p) >= 1000.0f && ampSustain (p) >= 0.7f; } },
    { "LEAD", [] (const FactoryPreset& p) { return (int) v (p, P::voiceMode) <= 1 && ampSustain (p) >= 0.8f && ampAttack (p) <= 100.0f; } },
    { "PERC", [] (const FactoryPreset& p) { return ampSustain (p) == 0.0f && ampAttack (p) <= 5.0f && ampDecay (p) <= 500.0f; } },
    { "TEXTURE", [] (const FactoryPreset& p) { return v (p, P::noise) > 0.0f || someLaneMoves (p); } },
    { "PLUCK", [] (const FactoryPreset& p) { return isPoly (p) && ampSustain (p) == 0.0f && ampAttack (p) <= 5.0f && ampDecay (p) <= 1000.0f; } },
};

// The winds' rows of wind w.
float w (const FactoryPreset& p, int wind, int k) { return v (p, P::windRow (wind, k)); }
bool on (const FactoryPreset& p, int wind) { return w (p, wind, P::wind::on) >= 0.5f; }

// Winds that are off are skipped, so a sound with no wind on would pass without a single check.
// The test below closes that gap by also requiring wind 0 to be on.
bool everyWindOn (const FactoryPreset& p, const std::function<bool (int)>& check)
{
    for (int wind = 0; wind < 4; ++wind)
        if (on (p, wind) && ! check (wind))
            return false;
    return true;
}

int windsOn (const FactoryPreset& p)
{
    int n = 0;
    for (int wind = 0; wind < 4; ++wind)
        n += on (p, wind) ? 1 : 0;
    return n;
}

namespace W = P::wind;
// PAD and DRONE must hold for every wind that is on, because one fast wind would spoil the swell.
// Most other rules read wind 0 alone, which the test requires to be on. BASS accepts either way of
// going down an octave: octave -1 or a pitch of -12 semitones.
const std::map<juce::String, Check> windChecks {
    { "PAD", [] (const FactoryPreset& p) { return everyWindOn (p, [&p] (int x) { return w (p, x, W::voiceMode) == 0.0f && w (p, x, W::ampAttack) >= 300.0f && w (p, x, W::ampRelease) >= 1000.0f; }); } },
    { "BASS", [] (const FactoryPreset& p) { return (w (p, 0, W::octave) <= -1.0f || w (p, 0, W::oscPitch) <= -12.0f) && w (p, 0, W::cutoff) <= 1000.0f; } },
    { "LEAD", [] (const FactoryPreset& p) { return w (p, 0, W::voiceMode) >= 1.0f && w (p, 0, W::ampSustain) >= 0.8f; } },
    { "KEYS", [] (const FactoryPreset& p) { return w (p, 0, W::voiceMode) == 0.0f && w (p, 0, W::ampAttack) <= 5.0f; } },
    { "ARP", [] (const FactoryPreset& p) { return w (p, 0, W::arpOn) >= 0.5f; } },
    { "TEXTURE", [] (const FactoryPreset& p) { return w (p, 0, W::noiseLevel) > 0.0f || (int) w (p, 0, W::oscMode) == 2 || p.rack.patches[0].modules.size() > 9; } },
    { "DRONE", [] (const FactoryPreset& p) { return everyWindOn (p, [&p] (int x) { return w (p, x, W::ampSustain) > 0.0f && w (p, x, W::ampAttack) >= 1000.0f && w (p, x, W::ampRelease) >= 1000.0f; }); } },
    { "PERC", [] (const FactoryPreset& p) { return w (p, 0, W::ampSustain) == 0.0f && w (p, 0, W::ampAttack) <= 5.0f; } },
    { "PATCH", [] (const FactoryPreset& p) { return ! (p.rack.patches[0] == tessarin::makeDefaultPatch()); } },
    { "WINDS", [] (const FactoryPreset& p) { return windsOn (p) >= 2; } },
    { "MORPH", [] (const FactoryPreset& p) { return p.rack.morphLinks.size() >= 2; } },
};
} // namespace

TEST (FactoryBankSounds, EveryEntryIsWhatItsCategorySays)
{
    for (const auto& preset : factoryBank())
    {
        // INIT has no entry in either map, so it has to be skipped before the lookup.
        if (preset.category == "INIT")
            continue;
        // Several categories occur in both maps with different rules, so the origin of the preset
        // picks the map. A BASS may have its cutoff up to 1200 as a code preset, but up to 1000 on
        // the winds.
        const auto& checks = preset.fromRackBank ? windChecks : codeChecks;
        // ASSERT ends the test at an unknown category; otherwise at() on the next line would throw
        // and the message would not name the preset.
        ASSERT_TRUE (checks.count (preset.category)) << preset.name << " " << preset.category;
        EXPECT_TRUE (checks.at (preset.category) (preset)) << preset.name << " (" << preset.category << ")";

        if (preset.fromRackBank)
        {
            EXPECT_EQ (v (preset, P::talvenOn), 0.0f) << preset.name;
            EXPECT_TRUE (on (preset, 0)) << preset.name; // every wind sound plays NORTE
        }
    }
}
