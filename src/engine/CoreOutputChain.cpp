// The output chain, once per 16-sample chunk, in place: HIGH PASS, HEAT with ESCORIA and
// BITS, TAPS, THE TALVEN's on switch and level, the winds added, ECHO, SPACE, then WIDTH,
// OUT, a DC blocker and a soft clip. Coefficients are worked out once per call; the
// per-sample loops use multiply-adds (and HEAT's tanh).
//
// Non-finite samples: the voices' sum and the winds' samples are cleaned on the way in, so
// no delay line or filter state takes a NaN from them; should a non-finite value still
// reach the end of the chain (a parameter that is not a number), every state that could
// hold it is cleared, so one bad value never silences the instrument for good.
#include "engine/CoreEngine.h"

#include "engine/EngineMath.h"
#include "engine/LaneState.h"
#include "engine/SampleGuard.h"

#include <algorithm>
#include <cmath>

namespace vyra
{

using enginemath::choiceIn;
using enginemath::isOn;

namespace
{
constexpr double pi = 3.141592653589793;

/** Two-pole state-variable section; returns band-pass and low-pass and updates its states. */
struct SvfOut
{
    float bp, lp;
};

inline SvfOut runSvf (float x, float* s, float g, float k) noexcept
{
    const auto bp = (s[0] + g * (x - s[1])) / (1.0f + g * (g + k));
    const auto lp = s[1] + g * bp;
    s[0] = 2.0f * bp - s[0];
    s[1] = 2.0f * lp - s[1];
    return { bp, lp };
}

float tapRead (const std::vector<float>& line, double position) noexcept
{
    const auto n = static_cast<int> (line.size());
    const auto i0 = static_cast<int> (position);
    const auto i1 = i0 + 1 < n ? i0 + 1 : 0;
    const auto frac = static_cast<float> (position - i0);
    return line[(size_t) i0] + (line[(size_t) i1] - line[(size_t) i0]) * frac;
}

float softClip (float y) noexcept
{
    const auto magnitude = std::abs (y);

    if (magnitude <= 0.9f)
        return y;

    return std::copysign (0.9f + 0.1f * std::tanh ((magnitude - 0.9f) * 10.0f), y);
}
} // namespace

void CoreEngine::processOutputChain (const float* f, float* left, float* right, int count, double tempo) noexcept
{
    const auto sr = sampleRate;
    const auto srf = static_cast<float> (sr);

    for (int i = 0; i < count; ++i)
    {
        left[i] = finiteOrZero (left[i]);
        right[i] = finiteOrZero (right[i]);
    }

    // HIGH PASS: at 21 Hz and below the stage is skipped and its states stay.
    if (f[pidx::highPass] > 21.0f)
    {
        const auto fc = std::min (f[pidx::highPass], 0.45f * srf);
        const auto g = static_cast<float> (std::tan (pi * fc / sr));
        constexpr float k = 1.41f;

        for (int i = 0; i < count; ++i)
        {
            const auto l = runSvf (left[i], highPassLeft, g, k);
            left[i] = left[i] - k * l.bp - l.lp;
            const auto r = runSvf (right[i], highPassRight, g, k);
            right[i] = right[i] - k * r.bp - r.lp;
        }
    }

    // HEAT fades in and out with heatMix, so switching it off does not cut.
    const bool heatOn = isOn (f[pidx::heatOn]);
    const auto heatTarget = heatOn ? f[pidx::heat] : 0.0f;

    if (heatTarget > 0.0f || heatMix > 0.001f)
    {
        const auto fc = std::min (f[pidx::heatTone], 0.45f * srf);
        const auto g = static_cast<float> (std::tan (pi * fc / sr));

        for (int i = 0; i < count; ++i)
        {
            heatMix += (heatTarget - heatMix) * 0.01f;
            const auto drive = 1.0f + 36.0f * heatMix * heatMix;
            const auto bias = 0.22f * heatMix;
            const auto norm = 1.0f / (0.65f * std::sqrt (drive) + 0.35f);
            const auto biasTanh = std::tanh (bias);
            const auto wet = std::min (6.0f * heatMix, 1.0f);

            const auto yl = (std::tanh (left[i] * drive + bias) - biasTanh) * norm * 1.3f;
            left[i] = left[i] + (runSvf (yl, heatToneLeft, g, 1.0f).lp - left[i]) * wet;
            const auto yr = (std::tanh (right[i] * drive + bias) - biasTanh) * norm * 1.3f;
            right[i] = right[i] + (runSvf (yr, heatToneRight, g, 1.0f).lp - right[i]) * wet;
        }

        const auto escoriaAmount = f[pidx::escoria];
        const auto bitsAmount = f[pidx::bits];

        if (heatOn && (escoriaAmount > 0.0f || bitsAmount > 0.0f))
        {
            const auto hold = 1.0f + 46.0f * escoriaAmount * escoriaAmount;
            const bool rounding = bitsAmount > 0.0f;
            const auto steps = std::exp2 (15.0f - 12.0f * bitsAmount);

            for (int i = 0; i < count; ++i)
            {
                escoriaCount += 1.0f;

                if (escoriaCount >= hold)
                {
                    escoriaCount -= hold;
                    escoriaHeld[0] = rounding ? std::round (left[i] * steps) / steps : left[i];
                    escoriaHeld[1] = rounding ? std::round (right[i] * steps) / steps : right[i];
                }

                left[i] = escoriaHeld[0];
                right[i] = escoriaHeld[1];
            }
        }
    }

    // TAPS: three tempo-locked taps over an 8-second line, fed back from tap 3 through TAPS TONE.
    if (isOn (f[pidx::tapsOn]) && tapsLineLeft.size() > 16)
    {
        const auto n = static_cast<int> (tapsLineLeft.size());
        const auto samplesPerBeat = 60.0 / std::max (tempo, 20.0) * sr;

        for (int t = 0; t < 3; ++t)
        {
            auto target = static_cast<float> (noteLengthBeats (choiceIn (f[pidx::tap1Time + t], 0, 12), 4.0) * samplesPerBeat);
            target = target < 16.0f ? 16.0f : std::min (target, static_cast<float> (n - 8));
            tapDelay[t] = tapDelay[t] == 0.0f ? target : tapDelay[t] + (target - tapDelay[t]) * 0.05f;
        }

        const float level[3] = { clampSetting (f[pidx::tap1Level], 0.0f, 1.0f), clampSetting (f[pidx::tap2Level], 0.0f, 1.0f),
                                 clampSetting (f[pidx::tap3Level], 0.0f, 1.0f) };
        const auto feedback = clampSetting (f[pidx::tapsFeedback], 0.0f, 0.95f);
        const auto toneCoeff = static_cast<float> (1.0 - std::exp (-2.0 * pi * f[pidx::tapsTone] / sr));

        for (int i = 0; i < count; ++i)
        {
            const auto w = tapsWrite;
            float tapL[3], tapR[3];

            for (int t = 0; t < 3; ++t)
            {
                auto p = static_cast<double> (w) - tapDelay[t];

                while (p < 0.0)
                    p += n;

                tapL[t] = tapRead (tapsLineLeft, p);
                tapR[t] = tapRead (tapsLineRight, p);
            }

            tapsToneState[0] += (tapL[2] - tapsToneState[0]) * toneCoeff;
            tapsToneState[1] += (tapR[2] - tapsToneState[1]) * toneCoeff;
            const auto sl = std::clamp (tapsToneState[0], -3.0f, 3.0f);
            const auto sr2 = std::clamp (tapsToneState[1], -3.0f, 3.0f);
            tapsLineLeft[(size_t) w] = left[i] + sl * (27.0f + sl * sl) / (27.0f + 9.0f * sl * sl) * feedback;
            tapsLineRight[(size_t) w] = right[i] + sr2 * (27.0f + sr2 * sr2) / (27.0f + 9.0f * sr2 * sr2) * feedback;

            left[i] = left[i] + 0.95f * level[0] * tapL[0] + 0.35f * level[1] * tapL[1] + 0.7f * level[2] * tapL[2];
            right[i] = right[i] + 0.35f * level[0] * tapR[0] + 0.95f * level[1] * tapR[1] + 0.7f * level[2] * tapR[2];
            tapsWrite = w + 1 < n ? w + 1 : 0;
        }
    }

    // THE TALVEN's on switch and level; its peak is what the editor shows before the winds join.
    const auto levelTarget = isOn (f[pidx::talvenOn]) ? f[pidx::talvenLevel] : 0.0f;

    if (talvenGain < 0.0f)
        talvenGain = levelTarget;

    for (int i = 0; i < count; ++i)
    {
        talvenGain += (levelTarget - talvenGain) * 0.004f;
        left[i] *= talvenGain;
        right[i] *= talvenGain;
        talvenPeak = std::max ({ std::abs (right[i]), std::abs (left[i]), talvenPeak * 0.9995f });
    }

    if (windsLeft != nullptr && windsRight != nullptr)
    {
        for (int i = 0; i < count; ++i)
        {
            left[i] += finiteOrZero (windsLeft[chunkOffset + i]);
            right[i] += finiteOrZero (windsRight[chunkOffset + i]);
        }
    }

    if (isOn (f[pidx::echoOn]))
    {
        std::copy (left, left + count, effectDryLeft.begin());
        std::copy (right, right + count, effectDryRight.begin());

        auto delay = noteLengthBeats (choiceIn (f[pidx::echoTime], 0, 12), 4.0) * 60.0 / std::max (tempo, 20.0) * sr;
        delay = delay < 32.0 ? 32.0 : std::min (delay, 3.9 * sr);

        EchoSettings settings;
        settings.delay = delay;
        settings.feedback = f[pidx::echoFeedback];
        settings.tone = 4500.0f;
        settings.wobble = 0.25f;
        settings.monoInput = false;
        settings.level = f[pidx::echoLevel];
        settings.type = enginemath::truncated (f[pidx::echoType]);
        echoProcess (echo, effectDryLeft.data(), effectDryRight.data(), left, right, count, settings);
    }

    if (isOn (f[pidx::spaceOn]))
    {
        std::copy (left, left + count, effectDryLeft.begin());
        std::copy (right, right + count, effectDryRight.begin());

        SpaceSettings settings;
        settings.size = f[pidx::spaceSize];
        settings.decaySeconds = f[pidx::spaceDecay];
        settings.damping = 0.45f;
        settings.preDelayMs = 18.0f;
        settings.level = f[pidx::spaceLevel];
        settings.type = enginemath::truncated (f[pidx::spaceType]);
        spaceProcess (space, effectDryLeft.data(), effectDryRight.data(), left, right, count, settings);
    }

    // WIDTH, OUT, DC blocker and soft clip.
    const auto outDb = f[pidx::output];
    const auto outTarget = outDb <= -100.0f ? 0.0f : std::pow (10.0f, outDb / 20.0f);
    const auto width = f[pidx::width];
    bool sawNonFinite = false;

    for (int i = 0; i < count; ++i)
    {
        outGain += (outTarget - outGain) * 0.002f;
        const auto mid = (left[i] + right[i]) / 2.0f;
        const auto side = (left[i] - right[i]) / 2.0f * width;
        const float x[2] = { (mid + side) * outGain, (mid - side) * outGain };
        float y[2];

        for (int c = 0; c < 2; ++c)
        {
            y[c] = x[c] - dcBlockIn[c] + 0.9995f * dcBlockOut[c];

            if (std::isfinite (y[c]))
            {
                dcBlockIn[c] = x[c];
                dcBlockOut[c] = y[c];
                y[c] = softClip (y[c]);
            }
            else
            {
                // The blocker would keep the NaN for good: start it afresh instead.
                dcBlockIn[c] = 0.0f;
                dcBlockOut[c] = 0.0f;
                y[c] = 0.0f;
                sawNonFinite = true;
            }
        }

        left[i] = y[0];
        right[i] = y[1];
    }

    if (sawNonFinite || ! std::isfinite (outGain) || ! std::isfinite (talvenGain) || ! std::isfinite (heatMix))
        clearChainAfterNonFinite();
}

void CoreEngine::clearChainAfterNonFinite() noexcept
{
    for (auto* state : { highPassLeft, highPassRight, heatToneLeft, heatToneRight, dcBlockIn, dcBlockOut,
                         escoriaHeld, tapsToneState })
        state[0] = state[1] = 0.0f;

    std::fill (tapsLineLeft.begin(), tapsLineLeft.end(), 0.0f);
    std::fill (tapsLineRight.begin(), tapsLineRight.end(), 0.0f);

    for (auto& d : tapDelay)
        if (! std::isfinite (d))
            d = 0.0f;

    echoReset (echo);
    spaceReset (space);

    if (! std::isfinite (outGain))
        outGain = 1.0f;

    if (! std::isfinite (talvenGain))
        talvenGain = -1.0f;

    if (! std::isfinite (heatMix))
        heatMix = 0.0f;

    if (! std::isfinite (escoriaCount))
        escoriaCount = 0.0f;
}

} // namespace vyra
