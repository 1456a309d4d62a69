#include "engine/SoundTail.h"

#include "dsp/SampleGuard.h"
#include "dsp/SpaceEffect.h"
#include "dsp/Truncation.h"
#include "engine/EngineMath.h"
#include "engine/LaneState.h"
#include "params/ParamIndex.h"

#include <algorithm>
#include <cmath>

namespace vyra
{

namespace
{
using enginemath::isOn;

/** The fall, in nepers, from a chord's peak (allowed 12 dB over full scale before the output's
    clip) down to the floor. */
const double fallNepers = std::log (4.0) - tailFloorDb / 20.0 * std::log (10.0);

/** Time constants per release time: THE TALVEN's amp envelope falls by 6 in its RELEASE, a
    wind's by 4. */
constexpr double talvenReleasePerTimeConstant = 1.0 / 6.0, windReleasePerTimeConstant = 0.25;

/** A fed-back delay whose loop takes `loopSeconds` and keeps at most `feedback` of what goes
    round: how long until what it was given falls to the floor. Its filters and saturators only
    ever lose more. */
double feedbackSeconds (double loopSeconds, double feedback) noexcept
{
    if (feedback <= 0.0)
        return 0.0;

    if (feedback >= 1.0)
        return longestTailSeconds;

    return loopSeconds * fallNepers / -std::log (feedback);
}

double noteSeconds (float choice, double secondsPerBeat) noexcept
{
    return noteLengthBeats (dsp::choiceIn (choice, 0, 12), 4.0) * secondsPerBeat;
}

/** The longest amp release of the engines that play. */
double releaseSeconds (const float* f) noexcept
{
    double longest = 0.0;

    if (isOn (f[pidx::talvenOn]))
        longest = clampSetting ((double) f[pidx::env2Release], 1.0, 10000.0) * 0.001 * talvenReleasePerTimeConstant * fallNepers;

    for (int w = 0; w < pidx::numWinds; ++w)
        if (isOn (f[pidx::windRow (w, pidx::wind::on)]))
            longest = std::max (longest, clampSetting ((double) f[pidx::windRow (w, pidx::wind::ampRelease)], 1.0, 20000.0)
                                             * 0.001 * windReleasePerTimeConstant * fallNepers);

    return longest;
}

/** TAPS: its three taps read up to 8 seconds back; tap 3 feeds back. */
double tapsSeconds (const float* f, double secondsPerBeat) noexcept
{
    if (! isOn (f[pidx::tapsOn]))
        return 0.0;

    double longestTap = 0.0;
    for (int t = 0; t < 3; ++t)
        longestTap = std::max (longestTap, std::min (noteSeconds (f[pidx::tap1Time + t], secondsPerBeat), 8.0));

    const double loop = std::min (noteSeconds (f[pidx::tap3Time], secondsPerBeat), 8.0);
    return longestTap + feedbackSeconds (loop, clampSetting ((double) f[pidx::tapsFeedback], 0.0, 0.95));
}

/** ECHO: a delay of at most 3.9 seconds fed back; REVERSE reads up to twice its time back. */
double echoSeconds (const float* f, double secondsPerBeat) noexcept
{
    if (! isOn (f[pidx::echoOn]))
        return 0.0;

    constexpr int reverse = 3;
    double loop = std::min (noteSeconds (f[pidx::echoTime], secondsPerBeat), 3.9);
    if (dsp::truncated (f[pidx::echoType]) == reverse)
        loop *= 2.0;

    return loop + feedbackSeconds (loop, clampSetting ((double) f[pidx::echoFeedback], 0.0, 1.05));
}

/** SPACE: its DECAY is the time to fall 60 dB, after the pre-delay and the lines' first pass.
    SHIMMER feeds its tail back an octave up, which keeps it ringing a little longer (a fifth
    longer covers it with room to spare at its longest DECAY). */
double spaceSeconds (const float* f) noexcept
{
    if (! isOn (f[pidx::spaceOn]))
        return 0.0;

    constexpr double firstPass = 0.3, shimmerLonger = 1.2;
    constexpr int shimmer = 4;
    const int type = dsp::choiceIn (f[pidx::spaceType], 0, 5);
    const double decay = clampSetting ((double) f[pidx::spaceDecay], 0.2, (double) spaceLongestDecay (type));
    return firstPass + decay * fallNepers / std::log (1000.0) * (type == shimmer ? shimmerLonger : 1.0);
}
} // namespace

double soundTailSeconds (const float* values, double bpm) noexcept
{
    const double tempo = bpm > 1.0 && std::isfinite (bpm) ? std::max (bpm, 20.0) : 120.0;
    const double secondsPerBeat = 60.0 / tempo;

    // The stages run one after another, each ringing on what the one before left: their tails add up.
    const double total = releaseSeconds (values) + tapsSeconds (values, secondsPerBeat)
                         + echoSeconds (values, secondsPerBeat) + spaceSeconds (values);

    if (! std::isfinite (total))
        return longestTailSeconds;

    return std::clamp (total, shortestTailSeconds, longestTailSeconds);
}

} // namespace vyra
