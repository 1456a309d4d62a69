// Every row of THE TALVEN's input frame set to NaN, +infinity or -infinity while a chord starts,
// then given back its value: the output stays finite throughout, the sound recovers (about as
// loud as a run that never saw the bad value, once the patch has had a tenth of a second to
// settle), and the eight-voice kernel and the one-voice loop give the same samples while the
// value is bad and just after.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vyra::test
{
namespace
{

constexpr int block = 64;
constexpr int badBlocks = 40;      // 53 ms at 48 kHz: the lanes below finish a cycle in 31 ms
constexpr int settleBlocks = 75;   // 0.1 s
constexpr int measuredBlocks = 38; // 50 ms
constexpr int comparedBlocks = badBlocks + 20;
const PlayInfo fastClock { false, false, 240.0, 0.0, 4 };

/** A patch where most rows are heard: both filter paths, FEEDBACK, WAVES with RING, ENV 3,
    SLOP, and LAS VETAS with a fast CUTOFF lane (one step sliding) and a fast PITCH lane (one
    step repeating), both mutating, with swing. */
void setScene (EngineRig& rig)
{
    using namespace pidx;
    // clang-format off
    rig.set ({ { seqOn, 1.0f }, { fbOn, 1.0f }, { fbAmount, 0.3f }, { wavesOn, 1.0f }, { ring, 0.3f }, { noise, 0.1f },
               { env3On, 1.0f }, { slop, 0.6f }, { detune, 0.3f } });
    // clang-format on

    const struct
    {
        int destination;
        float amount;
        float steps[2];
    } lanes[] = { { 18, 0.6f, { 0.2f, 0.8f } },    // CUTOFF
                  { 1, 0.25f, { 0.5f, 0.75f } } }; // PITCH

    for (int l = 0; l < 2; ++l)
    {
        const int n = l + 1;
        // clang-format off
        rig.set ({ { laneRow (n, lane::dest), (float) lanes[l].destination }, { laneRow (n, lane::amount), lanes[l].amount },
                   { laneRow (n, lane::length), 2.0f }, { laneRow (n, lane::rate), 0.0f }, { laneRow (n, lane::mutate), 0.5f },
                   { stepValue (n, 1), lanes[l].steps[0] }, { stepValue (n, 2), lanes[l].steps[1] } });
        // clang-format on
    }

    rig.set ({ { stepAct (1, 2), 2.0f }, { stepAct (2, 1), 4.0f }, { swing, 0.3f } }); // SLIDE, REPEAT 3
}

struct Played
{
    std::vector<float> samples; // left then right, block by block
    double measuredSquares = 0.0;
    bool finite = true;
};

/** Plays the chord into the bad value (row < 0: no bad value), gives the row its value back,
    strikes the chord again when asked, and measures the last 50 ms; `blocks` cuts the run short. */
Played play (int row, float bad, bool kernel, bool strikeAgain, int blocks = badBlocks + settleBlocks + measuredBlocks)
{
    EngineRig rig;
    setScene (rig);
    rig.engine->useVoiceKernel = kernel;

    juce::MidiBuffer chord;
    for (const int note : { 45, 57, 60, 64 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

    Played played;
    const auto keep = [&] (const juce::AudioBuffer<float>& out, bool measured) {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
            {
                const float x = out.getSample (ch, i);
                played.samples.push_back (x);
                played.finite = played.finite && std::isfinite (x);
                if (measured)
                    played.measuredSquares += (double) x * x;
            }
    };

    const float good = row >= 0 ? rig[row] : 0.0f;
    if (row >= 0)
        rig[row] = bad;

    for (int b = 0; b < badBlocks; ++b)
        keep (rig.run (b == 0 ? chord : juce::MidiBuffer(), block, fastClock), false);

    if (row >= 0)
        rig[row] = good;

    for (int b = 0; b < blocks - badBlocks; ++b)
        keep (rig.run (b == 0 && strikeAgain ? chord : juce::MidiBuffer(), block, fastClock), b >= settleBlocks);

    return played;
}

// The rows in slices, so the slices run side by side.
class NonFiniteInput : public ::testing::TestWithParam<int>
{
public:
    static constexpr int rowsPerSlice = 64;
};

TEST_P (NonFiniteInput, RowsRecoverAndBothVoicePathsAgree)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();

    // VOICES and UNISON let everything sounding go when they change (and a bad value reads as a
    // change): after those two the chord is struck again.
    const auto releasesOnChange = [] (int row) { return row == pidx::voiceMode || row == pidx::unison; };
    const Played reference[2] = { play (-1, 0.0f, true, false), play (-1, 0.0f, true, true) };
    ASSERT_GT (reference[0].measuredSquares, 1.0);

    const int first = GetParam();
    const int end = std::min (first + rowsPerSlice, (int) pidx::numParams);
    int failures = 0;

    for (int row = first; row < end && failures < 12; ++row)
    {
        for (const float bad : { nan, inf, -inf })
        {
            const bool again = releasesOnChange (row);
            const auto vector = play (row, bad, true, again);
            const auto single = play (row, bad, false, again, comparedBlocks);
            const double ratio = vector.measuredSquares / reference[again ? 1 : 0].measuredSquares;
            const bool agree = std::equal (single.samples.begin(), single.samples.end(), vector.samples.begin());
            const bool ok = vector.finite && single.finite && ratio > 0.25 && ratio < 4.0 && agree;

            if (! ok)
            {
                ++failures;
                ADD_FAILURE() << "row " << row << " (" << paramTable()[(size_t) row].id << ") set to " << bad
                              << ": finite " << vector.finite << "/" << single.finite << ", power after recovery "
                              << ratio << " of the undisturbed run, paths agree " << agree;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Rows, NonFiniteInput, ::testing::Range (0, (int) pidx::numParams, NonFiniteInput::rowsPerSlice),
                          [] (const auto& slice) { return "From" + std::to_string (slice.param); });

} // namespace
} // namespace vyra::test
