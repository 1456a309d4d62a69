// The output chain, once per 16-sample chunk, in place: HIGH PASS, HEAT with ESCORIA and
// BITS, TAPS, THE TALVEN's on switch and level, the winds added, ECHO, SPACE, then WIDTH,
// OUT, a DC blocker and a soft clip. Each stage is a step function over its own state
// (OutputStages.h), called once per chunk in that order; each works out its coefficients
// once per call, and the per-sample loops use multiply-adds (and HEAT's tanh).
//
// Non-finite samples: the voices' sum and the winds' samples are cleaned on the way in, so
// no delay line or filter state takes a NaN from them; should a non-finite value still
// reach the end of the chain (a parameter that is not a number), every state that could
// hold it is cleared, so one bad value never silences the instrument for good.
#include "engine/CoreEngine.h"

#include "dsp/PairMath.h"
#include "dsp/SampleGuard.h"
#include "dsp/SilenceTests.h"
#include "dsp/Shapers.h"
#include "dsp/Truncation.h"
#include "engine/EngineMath.h"
#include "engine/LaneState.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace vyra
{

using dsp::allZero;
using dsp::choiceIn;
using dsp::isPositiveZero;
using dsp::withinTailFloor;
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

//==============================================================================
// The step of each stage, in the order the chain runs them.

/** Delay lines and filters must never take a NaN or an infinity from the voices' sum. */
void cleanInputStep (float* l, float* r, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        l[i] = finiteOrZero (l[i]);
        r[i] = finiteOrZero (r[i]);
    }
}

/** The filter at rest (every state +0) on zeros of either sign: every band stays +0, each
    sample leaves exactly as it came and the states stay +0, so the loop can be left out. */
bool highPassAtRestOnSilence (const HighPassStage& s, const float* l, const float* r, int count) noexcept
{
    return isPositiveZero (s.left[0]) && isPositiveZero (s.left[1]) && isPositiveZero (s.right[0])
           && isPositiveZero (s.right[1]) && allZero (l, count) && allZero (r, count);
}

/** A tail within the floor on silence ends at +0 (flushing denormals stalls these states a few
    1e-37 from zero after a note, which would keep every stage after this one from resting). */
void endHighPassTail (HighPassStage& s, const float* l, const float* r, int count) noexcept
{
    const auto bits = [] (float x) { return std::bit_cast<std::uint32_t> (x); };
    const auto states = bits (s.left[0]) | bits (s.left[1]) | bits (s.right[0]) | bits (s.right[1]);

    if (states != 0 && withinTailFloor (states) && allZero (l, count) && allZero (r, count))
        s.left[0] = s.left[1] = s.right[0] = s.right[1] = 0.0f;
}

void highPassStep (HighPassStage& s, const float* f, float* l, float* r, int count, double rate, bool skipAtRest) noexcept
{
    if (f[pidx::highPass] <= 21.0f)
        return;

    endHighPassTail (s, l, r, count);

    if (skipAtRest && highPassAtRestOnSilence (s, l, r, count))
        return;

    const auto fc = std::min (f[pidx::highPass], 0.45f * static_cast<float> (rate));
    const auto g = s.g.get (fc, rate, [&] { return static_cast<float> (std::tan (pi * fc / rate)); });
    constexpr float k = 1.41f;

    for (int i = 0; i < count; ++i)
    {
        const auto a = runSvf (l[i], s.left, g, k);
        l[i] = l[i] - k * a.bp - a.lp;
        const auto b = runSvf (r[i], s.right, g, k);
        r[i] = r[i] - k * b.bp - b.lp;
    }
}

void heatStep (HeatStage& s, const float* f, float* l, float* r, int count, double rate) noexcept
{
    // HEAT fades in and out with its mix, so switching it off does not cut.
    const bool heatOn = isOn (f[pidx::heatOn]);
    const auto target = heatOn ? f[pidx::heat] : 0.0f;

    if (! (target > 0.0f || s.mix > 0.001f))
        return;

    const auto fc = std::min (f[pidx::heatTone], 0.45f * static_cast<float> (rate));
    const auto g = s.toneG.get (fc, rate, [&] { return static_cast<float> (std::tan (pi * fc / rate)); });

    // The mix settles on a value within a few thousand samples and then stays; what follows from
    // it is worked out again only when it moved.
    auto workedOutFor = -1.0f; // the mix the values below hold for; never a mix, so the first sample works them out
    float drive = 1.0f, bias = 0.0f, norm = 1.0f, biasTanh = 0.0f, wet = 0.0f;

    for (int i = 0; i < count; ++i)
    {
        s.mix += (target - s.mix) * 0.01f;

        if (s.mix != workedOutFor)
        {
            workedOutFor = s.mix;
            drive = 1.0f + 36.0f * s.mix * s.mix;
            bias = 0.22f * s.mix;
            norm = 1.0f / (0.65f * std::sqrt (drive) + 0.35f);
            const double biasTwice[2] = { bias, bias };
            double biasTanhs[2];
            dsp::tanhOfTwo (biasTwice, biasTanhs);
            biasTanh = static_cast<float> (biasTanhs[0]);
            wet = std::min (6.0f * s.mix, 1.0f);
        }

        // Both sides' shapes at once, each rounded to float as a float tanh would give it.
        const double driven[2] = { l[i] * drive + bias, r[i] * drive + bias };
        double shaped[2];
        dsp::tanhOfTwo (driven, shaped);
        const auto yl = (static_cast<float> (shaped[0]) - biasTanh) * norm * 1.3f;
        l[i] = l[i] + (runSvf (yl, s.toneLeft, g, 1.0f).lp - l[i]) * wet;
        const auto yr = (static_cast<float> (shaped[1]) - biasTanh) * norm * 1.3f;
        r[i] = r[i] + (runSvf (yr, s.toneRight, g, 1.0f).lp - r[i]) * wet;
    }

    // ESCORIA holds a pair for a while, BITS rounds what it takes; only while HEAT is on.
    const auto escoriaAmount = f[pidx::escoria];
    const auto bitsAmount = f[pidx::bits];

    if (! heatOn || ! (escoriaAmount > 0.0f || bitsAmount > 0.0f))
        return;

    const auto hold = 1.0f + 46.0f * escoriaAmount * escoriaAmount;
    const bool rounding = bitsAmount > 0.0f;
    const auto steps = s.steps.get (bitsAmount, rate, [&] { return std::exp2 (15.0f - 12.0f * bitsAmount); });

    for (int i = 0; i < count; ++i)
    {
        s.escoriaCount += 1.0f;

        if (s.escoriaCount >= hold)
        {
            s.escoriaCount -= hold;
            s.escoriaHeld[0] = rounding ? std::round (l[i] * steps) / steps : l[i];
            s.escoriaHeld[1] = rounding ? std::round (r[i] * steps) / steps : r[i];
        }

        l[i] = s.escoriaHeld[0];
        r[i] = s.escoriaHeld[1];
    }
}

constexpr int tapsZeroWriteRunCap = 1 << 30; // longer than any line; keeps the count from overflowing

/** TAPS's tail died away to rest on silence: both lines took +0 for their whole length, so every
    tap reads +0. The tone filter then stays as it is when its step on +0 rounds to nothing (+0, or
    a value a few 1e-38 from zero where flushing to zero stalls it: the same step worked out here,
    in the same floating-point mode, says so), and each line takes a zero plus its feedback, which
    must come to +0: a feedback of +0, or of -0 on samples that are all +0. Each sample leaves as
    itself plus the taps' +0 products. So the loop would change nothing but the write position. */
bool tapsAtRestOnSilence (const TapsStage& s, float toneCoeff, float feedback, const float* l, const float* r, int count) noexcept
{
    if (s.zeroWriteRun < static_cast<int> (s.lineLeft.size()) || ! allZero (l, count) || ! allZero (r, count))
        return false;

    const float* samples[2] = { l, r };

    for (int c = 0; c < 2; ++c)
    {
        const auto tone = s.toneState[c];

        if (std::bit_cast<std::uint32_t> (tone + (0.0f - tone) * toneCoeff) != std::bit_cast<std::uint32_t> (tone))
            return false;

        const auto fed = dsp::saturate (tone) * feedback;

        if (! isPositiveZero (fed) && ! (fed == 0.0f && dsp::allPositiveZero (samples[c], count)))
            return false;
    }

    return true;
}

void tapsStep (TapsStage& s, const float* f, float* l, float* r, int count, double rate, double tempo, bool skipAtRest) noexcept
{
    // While TAPS is off the lines are neither written nor read and keep their content and position.
    if (! isOn (f[pidx::tapsOn]) || s.lineLeft.size() <= 16)
        return;

    const auto n = static_cast<int> (s.lineLeft.size());
    const auto samplesPerBeat = 60.0 / std::max (tempo, 20.0) * rate;
    s.linesSilent = false;

    for (int t = 0; t < 3; ++t)
    {
        auto target = static_cast<float> (noteLengthBeats (choiceIn (f[pidx::tap1Time + t], 0, 12), 4.0) * samplesPerBeat);
        target = target < 16.0f ? 16.0f : std::min (target, static_cast<float> (n - 8));
        s.delay[t] = s.delay[t] == 0.0f ? target : s.delay[t] + (target - s.delay[t]) * 0.05f;
    }

    const float level[3] = { clampSetting (f[pidx::tap1Level], 0.0f, 1.0f), clampSetting (f[pidx::tap2Level], 0.0f, 1.0f),
                             clampSetting (f[pidx::tap3Level], 0.0f, 1.0f) };
    const auto feedback = clampSetting (f[pidx::tapsFeedback], 0.0f, 0.95f);
    const auto toneCoeff = s.toneCoefficient.get (
        f[pidx::tapsTone], rate, [&] { return static_cast<float> (1.0 - std::exp (-2.0 * pi * f[pidx::tapsTone] / rate)); });

    if (skipAtRest && tapsAtRestOnSilence (s, toneCoeff, feedback, l, r, count))
    {
        // The loop's sums, with every tap +0: a -0 sample leaves as +0, as it would.
        for (int i = 0; i < count; ++i)
        {
            l[i] = l[i] + 0.95f * level[0] * 0.0f + 0.35f * level[1] * 0.0f + 0.7f * level[2] * 0.0f;
            r[i] = r[i] + 0.35f * level[0] * 0.0f + 0.95f * level[1] * 0.0f + 0.7f * level[2] * 0.0f;
        }

        s.write += count % n;
        s.write -= s.write >= n ? n : 0;
        s.zeroWriteRun = std::min (s.zeroWriteRun + count, tapsZeroWriteRunCap);
        return;
    }

    auto zeroWriteRun = s.zeroWriteRun;

    for (int i = 0; i < count; ++i)
    {
        const auto w = s.write;
        float tapL[3], tapR[3];

        for (int t = 0; t < 3; ++t)
        {
            auto p = static_cast<double> (w) - s.delay[t];

            while (p < 0.0)
                p += n;

            tapL[t] = tapRead (s.lineLeft, p);
            tapR[t] = tapRead (s.lineRight, p);
        }

        // Feedback from tap 3 alone, through the tone filter and the saturator.
        s.toneState[0] += (tapL[2] - s.toneState[0]) * toneCoeff;
        s.toneState[1] += (tapR[2] - s.toneState[1]) * toneCoeff;
        const auto storedLeft = l[i] + dsp::saturate (s.toneState[0]) * feedback;
        const auto storedRight = r[i] + dsp::saturate (s.toneState[1]) * feedback;
        s.lineLeft[(size_t) w] = storedLeft;
        s.lineRight[(size_t) w] = storedRight;
        const bool storedZeros = (std::bit_cast<std::uint32_t> (storedLeft) | std::bit_cast<std::uint32_t> (storedRight)) == 0;
        zeroWriteRun = storedZeros ? std::min (zeroWriteRun + 1, tapsZeroWriteRunCap) : 0;

        l[i] = l[i] + 0.95f * level[0] * tapL[0] + 0.35f * level[1] * tapL[1] + 0.7f * level[2] * tapL[2];
        r[i] = r[i] + 0.35f * level[0] * tapR[0] + 0.95f * level[1] * tapR[1] + 0.7f * level[2] * tapR[2];
        s.write = w + 1 < n ? w + 1 : 0;
    }

    s.zeroWriteRun = zeroWriteRun;
}

void talvenLevelStep (TalvenLevelStage& s, const float* f, float* l, float* r, int count, bool skipAtRest) noexcept
{
    const auto target = isOn (f[pidx::talvenOn]) ? f[pidx::talvenLevel] : 0.0f;

    if (s.gain < 0.0f)
        s.gain = target;

    // At rest on silence: a gain that its glide no longer moves, with no sign (a zero times it
    // keeps its own sign), leaves every sample as it is, and a peak of +0 stays +0.
    if (skipAtRest && isPositiveZero (s.peak) && s.gain + (target - s.gain) * 0.004f == s.gain && ! std::signbit (s.gain)
        && std::isfinite (s.gain) && allZero (l, count) && allZero (r, count))
        return;

    // The state in locals: stores to the samples could otherwise alias it, and each sample
    // would wait for the last one's store of the gain and the peak.
    auto gain = s.gain, peak = s.peak;

    for (int i = 0; i < count; ++i)
    {
        gain += (target - gain) * 0.004f;
        l[i] *= gain;
        r[i] *= gain;
        peak = std::max ({ std::abs (r[i]), std::abs (l[i]), peak * 0.9995f });
    }

    s.gain = gain;
    s.peak = peak;
}

/** The winds join THE TALVEN after its level stage, cleaned like the voices' sum. */
void addWindsStep (const float* windsLeft, const float* windsRight, float* l, float* r, int count) noexcept
{
    if (windsLeft == nullptr || windsRight == nullptr)
        return;

    for (int i = 0; i < count; ++i)
    {
        l[i] += finiteOrZero (windsLeft[i]);
        r[i] += finiteOrZero (windsRight[i]);
    }
}

void echoStep (EchoStage& s, const float* f, float* l, float* r, int count, double rate, double tempo) noexcept
{
    if (! isOn (f[pidx::echoOn]))
        return;

    std::copy (l, l + count, s.dryLeft.begin());
    std::copy (r, r + count, s.dryRight.begin());

    auto delay = noteLengthBeats (choiceIn (f[pidx::echoTime], 0, 12), 4.0) * 60.0 / std::max (tempo, 20.0) * rate;
    delay = delay < 32.0 ? 32.0 : std::min (delay, 3.9 * rate);

    EchoSettings settings;
    settings.delay = delay;
    settings.feedback = f[pidx::echoFeedback];
    settings.tone = 4500.0f;
    settings.wobble = 0.25f;
    settings.monoInput = false;
    settings.level = f[pidx::echoLevel];
    settings.type = dsp::truncated (f[pidx::echoType]);
    echoProcess (s.effect, s.dryLeft.data(), s.dryRight.data(), l, r, count, settings);
}

void spaceStep (SpaceStage& s, const float* f, float* l, float* r, int count, bool skipAtRest) noexcept
{
    if (! isOn (f[pidx::spaceOn]))
        return;

    std::copy (l, l + count, s.dryLeft.begin());
    std::copy (r, r + count, s.dryRight.begin());

    SpaceSettings settings;
    settings.size = f[pidx::spaceSize];
    settings.decaySeconds = f[pidx::spaceDecay];
    settings.damping = 0.45f;
    settings.preDelayMs = 18.0f;
    settings.level = f[pidx::spaceLevel];
    settings.type = dsp::truncated (f[pidx::spaceType]);
    settings.skipAtRest = skipAtRest;
    spaceProcess (s.effect, s.dryLeft.data(), s.dryRight.data(), l, r, count, settings);
}

/** OUT at rest on silence: with a gain its glide no longer moves and a finite WIDTH, every
    sample reaches the blockers as a zero; a blocker whose last output is +0 and last input a zero
    then puts out +0 (x - x' is a zero, and adding 0.9995 * +0 makes it +0), which the clip
    passes. So the chunk leaves as +0, the blockers' outputs stay +0 and their inputs take the
    last sample's zeros, worked out as the loop works them out. Returns false when it does not
    apply, having changed nothing. */
bool outAtRestOnSilence (OutStage& s, float target, float width, float* l, float* r, int count) noexcept
{
    const auto gain = s.gain;

    if (count <= 0 || ! (gain + (target - gain) * 0.002f == gain) || ! std::isfinite (gain) || ! std::isfinite (width))
        return false;

    for (const auto& blocker : s.dcBlock)
        if (! isPositiveZero (blocker.out) || blocker.in != 0.0f)
            return false;

    if (! allZero (l, count) || ! allZero (r, count))
        return false;

    const auto last = count - 1;
    const auto mid = (l[last] + r[last]) / 2.0f;
    const auto side = (l[last] - r[last]) / 2.0f * width;
    s.dcBlock[0].in = (mid + side) * gain;
    s.dcBlock[1].in = (mid - side) * gain;
    std::fill (l, l + count, 0.0f);
    std::fill (r, r + count, 0.0f);
    return true;
}

/** Returns false when a sample was not finite (it left as 0 and its blocker started afresh). */
bool outStep (OutStage& s, const float* f, float* l, float* r, int count, bool skipAtRest) noexcept
{
    // OUT's gain is worked out again only when its setting moved (it rarely does).
    const auto outDb = f[pidx::output];

    if (! s.targetKnown || std::bit_cast<std::uint32_t> (outDb) != s.targetDbBits)
    {
        s.targetDbBits = std::bit_cast<std::uint32_t> (outDb);
        s.target = outDb <= -100.0f ? 0.0f : std::pow (10.0f, outDb / 20.0f);
        s.targetKnown = true;
    }

    const auto target = s.target;
    const auto width = f[pidx::width];

    if (skipAtRest && outAtRestOnSilence (s, target, width, l, r, count))
        return true;

    bool allFinite = true;

    // The state in locals, as in the level stage.
    auto gain = s.gain;
    dsp::DcBlocker blockers[2] = { s.dcBlock[0], s.dcBlock[1] };

    for (int i = 0; i < count; ++i)
    {
        gain += (target - gain) * 0.002f;
        const auto mid = (l[i] + r[i]) / 2.0f;
        const auto side = (l[i] - r[i]) / 2.0f * width;
        float y[2] = { (mid + side) * gain, (mid - side) * gain };

        for (int c = 0; c < 2; ++c)
        {
            if (blockers[c].process (y[c]))
                y[c] = dsp::softClip (y[c]);
            else
                allFinite = false;
        }

        l[i] = y[0];
        r[i] = y[1];
    }

    s.gain = gain;
    s.dcBlock[0] = blockers[0];
    s.dcBlock[1] = blockers[1];
    return allFinite;
}
} // namespace

//==============================================================================
void CoreEngine::processOutputChain (const float* f, float* left, float* right, int count, double tempo) noexcept
{
    cleanInputStep (left, right, count);
    highPassStep (highPass, f, left, right, count, sampleRate, skipIdleWork);
    heatStep (heat, f, left, right, count, sampleRate);
    tapsStep (taps, f, left, right, count, sampleRate, tempo, skipIdleWork);
    talvenLevelStep (talven, f, left, right, count, skipIdleWork);
    addWindsStep (windsLeft != nullptr ? windsLeft + chunkOffset : nullptr,
                  windsRight != nullptr ? windsRight + chunkOffset : nullptr, left, right, count);
    echoStep (echo, f, left, right, count, sampleRate, tempo);
    spaceStep (space, f, left, right, count, skipIdleWork);

    const bool outFinite = outStep (out, f, left, right, count, skipIdleWork);

    if (! outFinite || ! std::isfinite (out.gain) || ! std::isfinite (talven.gain) || ! std::isfinite (heat.mix))
        clearChainAfterNonFinite();
}

void CoreEngine::clearChainAfterNonFinite() noexcept
{
    highPass.reset();
    heat.recover();
    taps.recover();
    echoReset (echo.effect);
    spaceReset (space.effect);
    out.reset();

    if (! std::isfinite (out.gain))
        out.gain = 1.0f;

    if (! std::isfinite (talven.gain))
        talven.gain = -1.0f;
}

//==============================================================================
void HighPassStage::reset() noexcept
{
    left[0] = left[1] = right[0] = right[1] = 0.0f;
}

void HeatStage::reset() noexcept
{
    toneLeft[0] = toneLeft[1] = toneRight[0] = toneRight[1] = 0.0f;
}

void HeatStage::recover() noexcept
{
    reset();
    escoriaHeld[0] = escoriaHeld[1] = 0.0f;

    if (! std::isfinite (mix))
        mix = 0.0f;

    if (! std::isfinite (escoriaCount))
        escoriaCount = 0.0f;
}

void TapsStage::prepare (double rate)
{
    const auto length = static_cast<std::size_t> (rate * 8.0) + 8;
    lineLeft.assign (length, 0.0f);
    lineRight.assign (length, 0.0f);
    linesSilent = true;
    zeroWriteRun = tapsZeroWriteRunCap;
}

void TapsStage::reset() noexcept
{
    // Lines not written since they were cleared are zero still: an engine reset from rest (the
    // partner's start) skips clearing 3 MB at 48 kHz.
    if (! linesSilent)
    {
        std::fill (lineLeft.begin(), lineLeft.end(), 0.0f);
        std::fill (lineRight.begin(), lineRight.end(), 0.0f);
        linesSilent = true;
    }

    write = 0;
    toneState[0] = toneState[1] = 0.0f;
    zeroWriteRun = tapsZeroWriteRunCap;
}

void TapsStage::recover() noexcept
{
    std::fill (lineLeft.begin(), lineLeft.end(), 0.0f);
    std::fill (lineRight.begin(), lineRight.end(), 0.0f);
    toneState[0] = toneState[1] = 0.0f;
    zeroWriteRun = tapsZeroWriteRunCap;

    for (auto& d : delay)
        if (! std::isfinite (d))
            d = 0.0f;
}

void OutStage::reset() noexcept
{
    for (auto& blocker : dcBlock)
        blocker.reset();
}

} // namespace vyra
