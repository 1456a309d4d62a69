// The factory preset record: the category rules stamped on the defaults, the LFO setter and
// the Latin-1 names.
#include "params/ParamTable.h"
#include "presets/FactoryPreset.h"
#include "rackmodel/StartingPatch.h"

#include <gtest/gtest.h>

using namespace vyra;

namespace
{
// Baseline for the comparisons below. copyParamDefaults fills it through a bare pointer, so the
// array must hold numParams floats.
std::array<float, pidx::numParams> defaults()
{
    std::array<float, pidx::numParams> values {};
    copyParamDefaults (values.data());
    return values;
}

// Both ends are inclusive and steps count from 1. The test holds only while lane one's 32 step
// values sit in one unbroken run.
bool isLaneOneStep (int i) { return i >= pidx::stepValue (1, 1) && i <= pidx::stepValue (1, 32); }
} // namespace

TEST (FactoryPreset, CategoryRulesOverTheDefaults)
{
    const struct
    {
        const char* category;
        bool mono, laneOneOff;
    } cases[] = {
        { "INIT", false, false },
        { "SEQUENCE", true, true },
        { "BASS", true, true },
        { "LEAD", true, true },
        { "PERC", true, true },
        { "PAD", false, true },
        { "PLUCK", false, true },
        { "bass", false, true },  // compared exactly: letter case counts
        { "BASS ", false, true }, // and so does a trailing blank
        { "", false, true },
        { nullptr, false, true },
    };
    // Taken from the parameter table rather than typed in, so a changed default moves the
    // expectation with it.
    const auto base = defaults();

    for (const auto& c : cases)
    {
        // The label keeps the null row apart from the empty one in a failure message.
        const auto what = juce::String (c.category == nullptr ? "(null)" : c.category);
        const auto preset = makeFactoryPreset ("X", c.category);
        EXPECT_EQ (preset.category, c.category == nullptr ? "" : c.category);
        EXPECT_EQ (preset.rack, tessarin::resetWindPatches()) << what;
        EXPECT_FALSE (preset.fromRackBank) << what;
        EXPECT_EQ (preset.values[pidx::voiceMode], c.mono ? 0.0f : 6.0f) << what; // MONO or the default POLY 32

        // Walks the whole table, so a category rule that touched any further parameter would fail
        // here. INIT must match the defaults throughout.
        for (int i = 0; i < pidx::numParams; ++i)
        {
            // Already checked above, and in the mono categories it may differ from the default.
            if (i == pidx::voiceMode)
                continue;
            float expected = base[(size_t) i];
            // For PAD the lane ends with destination 0, amount 0.5 and 32 steps at 0.
            if (c.laneOneOff && i == pidx::lane1Dest)
                expected = 0.0f;
            else if (c.laneOneOff && i == pidx::lane1Amount)
                expected = 0.5f;
            else if (c.laneOneOff && isLaneOneStep (i))
                expected = 0.0f;
            ASSERT_EQ (preset.values[(size_t) i], expected) << what << " parameter " << i;
        }
    }
}

TEST (FactoryPreset, NamesAreLatinOneBytes)
{
    EXPECT_EQ (makeFactoryPreset ("Cave Bass", "BASS").name, "Cave Bass");
    EXPECT_EQ (makeFactoryPreset (nullptr, "BASS").name, "");
    EXPECT_EQ (makeFactoryPreset ("", "BASS").name, "");

    // The literal is split because C is a hex digit: written in one piece, the escape would run on
    // past c9 and swallow it.
    const auto accented = makeFactoryPreset ("\xc9"
                                             "CHO",
                                             "PAD")
                              .name;
    // Two bytes for the accented letter and three for CHO. Byte 0xC9 becomes the UTF-8 pair C3 89.
    // The assertion comes first because the next lines index into those bytes.
    ASSERT_EQ (accented.getNumBytesAsUTF8(), 5u);
    EXPECT_EQ ((unsigned char) accented.toRawUTF8()[0], 0xC3);
    EXPECT_EQ ((unsigned char) accented.toRawUTF8()[1], 0x89);
    // substring counts characters, not bytes, so 1 skips the whole accented letter.
    EXPECT_EQ (accented.substring (1), "CHO");
}

TEST (FactoryPreset, SetPresetLfoWritesOneLfo)
{
    const struct
    {
        int n, wave, rate;
        const char* target;
        float depth;
        int expectedTarget;
    } cases[] = {
        { 0, 0, 7, "RING", 0.35f, 13 },
        { 3, 6, 11, "WIDTH", -1.0f, 30 },
        { 1, 2, 0, "NO SUCH TARGET", 0.5f, 0 }, // still on, aimed at CUTOFF
        { 2, 5, 3, "ring", 0.2f, 0 },           // names compare exactly
        { 2, 5, 3, nullptr, 0.2f, 0 },
    };

    for (const auto& c : cases)
    {
        auto preset = makeFactoryPreset ("X", "PAD");
        // A copy taken before the setter runs, to prove afterwards that nothing else moved.
        const auto before = preset.values;
        auto& same = setPresetLfo (preset, c.n, c.wave, c.rate, c.target, c.depth);
        // The setter hands back the preset it was given, so calls can be chained.
        EXPECT_EQ (&same, &preset);

        // The setter counts LFOs from 0 and lfoBase from 1, so n = 3 lands on lfoBase (4).
        const int base = pidx::lfoBase (c.n + 1);
        EXPECT_EQ (preset.values[(size_t) base + pidx::lfo::on], 1.0f);
        EXPECT_EQ (preset.values[(size_t) base + pidx::lfo::wave], (float) c.wave);
        EXPECT_EQ (preset.values[(size_t) base + pidx::lfo::rate], (float) c.rate);
        EXPECT_EQ (preset.values[(size_t) base + pidx::lfo::target], (float) c.expectedTarget) << c.n;
        EXPECT_EQ (preset.values[(size_t) base + pidx::lfo::depth], c.depth);

        // Rows from base up to, but not including, base + lfoStride belong to this LFO. All others
        // must be as before.
        for (int i = 0; i < pidx::numParams; ++i)
        {
            if (i < base || i >= base + pidx::lfoStride)
            {
                ASSERT_EQ (preset.values[(size_t) i], before[(size_t) i]) << i;
            }
        }
    }
}
