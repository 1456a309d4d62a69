#include "dsp/SpaceEffect.h"

#include "dsp/PairMath.h"
#include "dsp/SampleGuard.h"
#include "dsp/Shapers.h"
#include "dsp/SilenceTests.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <tuple>

namespace vyra
{

namespace
{
constexpr double twoPi = 2.0 * std::numbers::pi;

struct TypeShape
{
    double sizeBase, sizeRange;
    float diffusion, modDepth, dampScale, maxDecay;
};

constexpr TypeShape typeShapes[6] = {
    { 0.40, 1.80, 0.65f, 6.0f, 1.00f, 30.0f },  // HALL
    { 0.22, 0.55, 0.60f, 2.0f, 1.15f, 2.5f },   // ROOM
    { 0.35, 0.75, 0.78f, 3.0f, 0.35f, 30.0f },  // PLATE
    { 0.18, 0.30, 0.55f, 1.0f, 0.60f, 6.0f },   // SPRING
    { 0.60, 1.55, 0.70f, 8.0f, 0.70f, 30.0f },  // SHIMMER
    { 0.80, 1.40, 0.80f, 28.0f, 0.90f, 30.0f }, // CLOUD
};

constexpr double diffuserMs[SpaceEffect::numDiffusers] = { 4.77, 3.59, 12.73, 9.31 };
constexpr double tankMs[SpaceEffect::numLines] = { 29.7, 37.1, 41.1, 43.7, 53.3, 59.1, 67.9, 73.1 };
constexpr double maxSizeFactor = 2.2;
constexpr float hadamardScale = 0.35355338f; // 1 / sqrt 8
constexpr int zeroWriteRunCap = 1 << 30;     // longer than any line; keeps the count from overflowing

std::uint32_t bitsOf (float x) noexcept
{
    return std::bit_cast<std::uint32_t> (x);
}

void clearState (SpaceEffect& s) noexcept
{
    // Lines not written since they were last cleared are zero still: a reset from rest skips them.
    if (! s.linesSilent)
    {
        std::fill (s.preDelayLine.begin(), s.preDelayLine.end(), 0.0f);

        for (auto& line : s.diffuserLines)
            std::fill (line.begin(), line.end(), 0.0f);

        for (auto& line : s.tankLines)
            std::fill (line.begin(), line.end(), 0.0f);

        std::fill (s.shimmerLine.begin(), s.shimmerLine.end(), 0.0f);
        s.linesSilent = true;
    }

    s.zeroWriteRun = s.quietWriteRun = zeroWriteRunCap;

    s.preDelayWrite = 0;

    s.diffuserWrite.fill (0);
    s.tankWrite.fill (0);
    s.tankDamp.fill (0.0f);
    s.lfoPhase = 0.0;
    s.springPrevIn.fill (0.0f);
    s.springPrevOut.fill (0.0f);
    s.springLow = s.springSlow = 0.0f;
    s.shimmerWrite = 0;
    s.shimmerPhase = 0.0;
    s.lastMid = 0.0f;
    s.shimmerLow = s.shimmerOut = 0.0f;
}

// Linear read of a line of length n at position p (0 <= p < n).
float readLinear (const float* line, int n, double p) noexcept
{
    const int i = (int) p;
    const float t = (float) (p - i);
    const float a = line[i];
    const float b = line[i + 1 == n ? 0 : i + 1];
    return a + (b - a) * t;
}

double wrapBack (double p, int n) noexcept
{
    while (p < 0.0)
        p += n;

    // A position a hair before the start wraps to n itself in rounding: that is the start.
    return p < n ? p : p - n;
}
/** The mono input the loop takes at sample i. */
float monoInput (const float* dryLeft, const float* dryRight, int i) noexcept
{
    const float inL = dryLeft != nullptr ? finiteOrZero (dryLeft[i]) : 0.0f;
    const float inR = dryRight != nullptr ? finiteOrZero (dryRight[i]) : 0.0f;
    return (inL + inR) * 0.5f;
}

/** How long a run of writes must be to have passed through every line, SHIMMER's included. */
int everyLine (const SpaceEffect& s) noexcept
{
    return std::max (s.longestLine, (int) s.shimmerLine.size());
}

/** The or'ed bits of every state the loop carries from one sample to the next: damping, SPRING's
    allpasses and band filters, SHIMMER's filter and the mid it feeds back. */
std::uint32_t stateBits (const SpaceEffect& s) noexcept
{
    std::uint32_t bits = bitsOf (s.springLow) | bitsOf (s.springSlow) | bitsOf (s.shimmerLow) | bitsOf (s.shimmerOut)
                         | bitsOf (s.lastMid);

    for (const float damp : s.tankDamp)
        bits |= bitsOf (damp);

    for (size_t st = 0; st < s.springPrevIn.size(); ++st)
        bits |= bitsOf (s.springPrevIn[st]) | bitsOf (s.springPrevOut[st]);

    return bits;
}

/** The or'ed bits of the mono input the loop would take over the call: 0 only for +0 throughout. */
std::uint32_t inputBits (const float* dryLeft, const float* dryRight, int count) noexcept
{
    std::uint32_t bits = 0;

    for (int i = 0; i < count; ++i)
        bits |= bitsOf (monoInput (dryLeft, dryRight, i));

    return bits;
}

/** A tail died away to rest, on an input that stays +0: every line took +0 for its whole length
    (SHIMMER's too: a type that does not use it leaves it as cleared), and every damping, SPRING
    and SHIMMER state is +0. Then each read is +0, each state and tank sum stays +0, each write
    is +0 (a -0 only where +0 is added to it), and the wet signal is +0: the loop would change
    nothing but its positions, its LFO's and SHIMMER's phases and SIZE's glide. */
bool atRestOnSilence (const SpaceEffect& s, const float* dryLeft, const float* dryRight, int count) noexcept
{
    return s.zeroWriteRun >= everyLine (s) && (stateBits (s) | inputBits (dryLeft, dryRight, count)) == 0;
}

/** The tail has died away below the floor on an input that stays +0: every line took values
    within it for longer than any line (SHIMMER's included) and every state lies within it. Far
    below anything a converter can play, but flushing denormals keeps such a tail from ever
    reaching zero by itself. An input that is not +0 (a stage before that never rests) would only
    fill the lines again. */
bool tailBelowFloor (const SpaceEffect& s, const float* dryLeft, const float* dryRight, int count) noexcept
{
    if (s.linesSilent || s.quietWriteRun < everyLine (s) || inputBits (dryLeft, dryRight, count) != 0)
        return false;

    // Already +0 throughout (the lines took +0 for their length): nothing is left to end.
    const auto states = stateBits (s);
    const bool atRest = states == 0 && s.zeroWriteRun >= everyLine (s);
    return dsp::withinTailFloor (states) && ! atRest;
}

/** Ends a tail below the floor: lines and states to +0, as a reset leaves them, while the
    positions, the LFO, SHIMMER's phase and SIZE's glide run on as if it had played out. */
void endTail (SpaceEffect& s) noexcept
{
    const auto positions = std::tuple (s.preDelayWrite, s.diffuserWrite, s.tankWrite, s.lfoPhase, s.shimmerWrite, s.shimmerPhase);
    clearState (s);
    std::tie (s.preDelayWrite, s.diffuserWrite, s.tankWrite, s.lfoPhase, s.shimmerWrite, s.shimmerPhase) = positions;
}

/** What the loop does at rest on silence: positions, the LFO's and SHIMMER's phases and SIZE's
    glide move on sample by sample as the loop moves them, and the outputs take the loop's level
    x +0. */
void passAtRest (SpaceEffect& s, float* left, float* right, int count, float targetSize, float cSize, double lfoStep, float level,
                 bool shimmer, double shimmerWindow) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        s.sizeSmoothed += (targetSize - s.sizeSmoothed) * cSize;

        if (shimmer)
        {
            s.shimmerPhase += 1.0 / shimmerWindow;
            s.shimmerPhase -= std::floor (s.shimmerPhase);
        }

        s.lfoPhase += lfoStep;
        s.lfoPhase -= std::floor (s.lfoPhase);
        left[i] += level * 0.0f;
        right[i] += level * 0.0f;
    }

    const auto advance = [count] (int& position, int length) {
        position += count % length;
        position -= position >= length ? length : 0;
    };

    advance (s.preDelayWrite, (int) s.preDelayLine.size());

    if (shimmer)
        advance (s.shimmerWrite, (int) s.shimmerLine.size());

    for (int d = 0; d < SpaceEffect::numDiffusers; ++d)
        advance (s.diffuserWrite[(size_t) d], s.diffuserLength[(size_t) d]);

    for (int k = 0; k < SpaceEffect::numLines; ++k)
        advance (s.tankWrite[(size_t) k], (int) s.tankLines[(size_t) k].size());

    s.lastMid = 0.0f;
    s.shimmerOut = 0.0f;
    s.zeroWriteRun = std::min (s.zeroWriteRun + count, zeroWriteRunCap);
    s.quietWriteRun = std::min (s.quietWriteRun + count, zeroWriteRunCap);
}
} // namespace

float spaceLongestDecay (int type) noexcept
{
    return typeShapes[std::clamp (type, 0, 5)].maxDecay;
}

void spacePrepare (SpaceEffect& s, double sampleRate)
{
    const double sr = sampleRate > 0.0 ? sampleRate : 44100.0;
    s.sampleRate = sr;

    for (int i = 0; i < SpaceEffect::numDiffusers; ++i)
    {
        s.diffuserLength[(size_t) i] = std::max ((int) std::lround (sr * diffuserMs[i] / 1000.0), 1);
        s.diffuserLines[(size_t) i].assign ((size_t) s.diffuserLength[(size_t) i], 0.0f);
    }

    for (int k = 0; k < SpaceEffect::numLines; ++k)
        s.tankLines[(size_t) k].assign ((size_t) std::floor (sr * tankMs[k] * maxSizeFactor / 1000.0) + 64, 0.0f);

    s.preDelayLine.assign ((size_t) std::floor (0.26 * sr) + 8, 0.0f);
    s.shimmerLine.assign ((size_t) std::floor (0.1 * sr) + 8, 0.0f);
    s.longestLine = (int) s.preDelayLine.size();

    for (const auto& line : s.diffuserLines)
        s.longestLine = std::max (s.longestLine, (int) line.size());

    for (const auto& line : s.tankLines)
        s.longestLine = std::max (s.longestLine, (int) line.size());

    s.linesSilent = true;
    clearState (s);
}

void spaceReset (SpaceEffect& s) noexcept
{
    clearState (s);
}

void spaceProcess (SpaceEffect& s,
                   const float* dryLeft,
                   const float* dryRight,
                   float* left,
                   float* right,
                   int count,
                   const SpaceSettings& settings) noexcept
{
    if (s.preDelayLine.empty() || s.shimmerLine.empty() || s.tankLines[0].empty())
        return;

    const int type = std::clamp (settings.type, 0, 5);

    if (type != s.lastType)
    {
        // A new type starts from silence: the running tail stops at once.
        s.lastType = type;
        clearState (s);
    }

    if (tailBelowFloor (s, dryLeft, dryRight, count))
        endTail (s);

    s.linesSilent = false;

    const TypeShape& shape = typeShapes[type];
    const double sr = s.sampleRate;

    auto& kept = s.coefficients;
    const float cSize = kept.size.get (0.0f, sr, [sr] { return (float) (1.0 - std::exp (-twoPi * 2.0 / sr)); });
    const float targetSize = clampSetting (settings.size, 0.0f, 1.0f);
    const float t60 = clampSetting (settings.decaySeconds, 0.2f, shape.maxDecay);
    const float dampAmount = clampSetting (settings.damping, 0.0f, 1.0f) * shape.dampScale;
    const float damp = 1.0f - 0.85f * std::min (dampAmount, 1.0f);
    const float c4200 = kept.spring4200.get (0.0f, sr, [sr] { return (float) (1.0 - std::exp (-twoPi * 4200.0 / sr)); });
    const float c180 = kept.spring180.get (0.0f, sr, [sr] { return (float) (1.0 - std::exp (-twoPi * 180.0 / sr)); });
    const float c300 = kept.shimmer300.get (0.0f, sr, [sr] { return (float) (1.0 - std::exp (-twoPi * 300.0 / sr)); });
    const int preDelayLength = (int) s.preDelayLine.size();
    const int preDelay = std::min ((int) std::floor (clampSetting (settings.preDelayMs, 0.0f, 250.0f) * sr / 1000.0),
                                   preDelayLength - 2);
    const double shimmerWindow = 0.045 * sr;
    const double lfoStep = (type == SpaceEffect::cloud ? 0.17 : 0.31) / sr;
    const float g = shape.diffusion;
    const float level = std::isfinite (settings.level) ? settings.level : 0.0f;

    if (settings.skipAtRest && atRestOnSilence (s, dryLeft, dryRight, count))
    {
        passAtRest (s, left, right, count, targetSize, cSize, lfoStep, level, type == SpaceEffect::shimmer, shimmerWindow);
        return;
    }

    // A line of d samples loses 60 dB over t60 seconds: its gain is 10^(-3 d / (t60 sr)), taken as
    // exp (decayRate d). It is recomputed only when d moves: every sample for the modulated lines and
    // while SIZE glides, once a call for the others (with its pair's neighbour, see dsp/PairMath.h).
    const double decayRate = -3.0 * std::numbers::ln10 / ((double) t60 * sr);
    double gainDelay[SpaceEffect::numLines];
    float gain[SpaceEffect::numLines];
    std::fill (std::begin (gainDelay), std::end (gainDelay), -1.0);
    const int shimmerLength = (int) s.shimmerLine.size();

    // The tank's lines, positions and damping states, held locally through the call.
    double lineMs[SpaceEffect::numLines];
    double maxDelay[SpaceEffect::numLines];
    int lineLength[SpaceEffect::numLines];
    float* tankLines[SpaceEffect::numLines];
    int tankWrite[SpaceEffect::numLines];
    float tankDamp[SpaceEffect::numLines];
    float modulation[SpaceEffect::numLines] = {};
    float cloudDepth[SpaceEffect::numLines];

    for (int k = 0; k < SpaceEffect::numLines; ++k)
    {
        lineMs[k] = tankMs[k] * sr / 1000.0;
        lineLength[k] = (int) s.tankLines[(size_t) k].size();
        maxDelay[k] = (double) (lineLength[k] - 4);
        tankLines[k] = s.tankLines[(size_t) k].data();
        tankWrite[k] = s.tankWrite[(size_t) k];
        tankDamp[k] = s.tankDamp[(size_t) k];
        cloudDepth[k] = (0.6f + 0.08f * (float) k) * shape.modDepth;
    }

    int zeroWriteRun = s.zeroWriteRun;
    int quietWriteRun = s.quietWriteRun;

    for (int i = 0; i < count; ++i)
    {
        s.sizeSmoothed += (targetSize - s.sizeSmoothed) * cSize;
        const double factor = std::min (shape.sizeBase + shape.sizeRange * s.sizeSmoothed, maxSizeFactor);

        float x = monoInput (dryLeft, dryRight, i);
        std::uint32_t written = 0; // the bits of every value a line takes in this sample, or'ed

        if (type == SpaceEffect::spring)
        {
            // Twelve first-order allpasses in series: the dispersive chirp of a spring.
            for (int st = 0; st < SpaceEffect::numSpringStages; ++st)
            {
                const float y = 0.62f * s.springPrevOut[(size_t) st] - 0.62f * x + s.springPrevIn[(size_t) st];
                s.springPrevIn[(size_t) st] = x;
                s.springPrevOut[(size_t) st] = y;
                x = y;
            }
        }

        if (type == SpaceEffect::shimmer)
        {
            // Two crossfaded read heads moving at twice the write speed: the tail an octave up,
            // fed back into the input.
            s.shimmerLine[(size_t) s.shimmerWrite] = s.lastMid;
            written |= bitsOf (s.lastMid);
            float sum = 0.0f;

            for (double offset : { 0.0, 0.5 })
            {
                const double raw = s.shimmerPhase + offset;
                const double phi = raw - std::floor (raw);
                const double p = wrapBack (s.shimmerWrite - ((1.0 - phi) * shimmerWindow + 2.0), shimmerLength);
                sum += (float) (1.0 - std::abs (2.0 * phi - 1.0)) * readLinear (s.shimmerLine.data(), shimmerLength, p);
            }

            if (++s.shimmerWrite == shimmerLength)
                s.shimmerWrite = 0;

            s.shimmerPhase += 1.0 / shimmerWindow;
            s.shimmerPhase -= std::floor (s.shimmerPhase);

            s.shimmerLow += (sum - s.shimmerLow) * c300;
            s.shimmerOut = sum - s.shimmerLow;
            x += dsp::saturate (2.0f * s.shimmerOut);
        }
        else
        {
            s.shimmerOut = 0.0f;
        }

        s.preDelayLine[(size_t) s.preDelayWrite] = x;
        written |= bitsOf (x);
        const int preRead = s.preDelayWrite - preDelay;
        x = s.preDelayLine[(size_t) (preRead < 0 ? preRead + preDelayLength : preRead)];

        if (++s.preDelayWrite == preDelayLength)
            s.preDelayWrite = 0;

        for (int d = 0; d < SpaceEffect::numDiffusers; ++d)
        {
            auto& line = s.diffuserLines[(size_t) d];
            int& pos = s.diffuserWrite[(size_t) d];
            const float y = line[(size_t) pos] - g * x;
            const float stored = x + g * y;
            line[(size_t) pos] = stored;
            written |= bitsOf (stored);

            if (++pos == s.diffuserLength[(size_t) d])
                pos = 0;

            x = y;
        }

        const double lfoArguments[2] = { twoPi * s.lfoPhase, twoPi * 1.53 * s.lfoPhase + 1.1 };
        double lfo[2];
        dsp::sinOfTwo (lfoArguments, lfo);
        const auto m1 = (float) lfo[0];
        const auto m2 = (float) lfo[1];
        s.lfoPhase += lfoStep;
        s.lfoPhase -= std::floor (s.lfoPhase);

        if (type == SpaceEffect::cloud)
        {
            for (int k = 0; k < SpaceEffect::numLines; ++k)
                modulation[k] = cloudDepth[k] * ((k & 1) != 0 ? m1 : m2);
        }
        else
        {
            modulation[0] = shape.modDepth * m1;
            modulation[5] = shape.modDepth * m2;
        }

        double lineDelay[SpaceEffect::numLines];

        for (int k = 0; k < SpaceEffect::numLines; ++k)
        {
            const auto d = lineMs[k] * factor + modulation[k];
            lineDelay[k] = d < 2.0 ? 2.0 : std::min (d, maxDelay[k]);
        }

        // The gains of lines whose delay moved, two lines at a time.
        for (int k = 0; k < SpaceEffect::numLines; k += 2)
        {
            if (lineDelay[k] == gainDelay[k] && lineDelay[k + 1] == gainDelay[k + 1])
                continue;

            const double exponent[2] = { decayRate * lineDelay[k], decayRate * lineDelay[k + 1] };
            double lineGain[2];
            dsp::expOfTwo (exponent, lineGain);

            for (int half = 0; half < 2; ++half)
            {
                gainDelay[k + half] = lineDelay[k + half];
                gain[k + half] = (float) lineGain[half];
            }
        }

        float a[SpaceEffect::numLines];

        for (int k = 0; k < SpaceEffect::numLines; ++k)
        {
            // d lies inside the line, so one wrap brings the read position into it.
            auto p = tankWrite[k] - lineDelay[k];
            p = p < 0.0 ? p + lineLength[k] : p;
            p = p < lineLength[k] ? p : p - lineLength[k]; // a hair before the start rounds to the end

            const float r = readLinear (tankLines[k], lineLength[k], p);
            tankDamp[k] += (r - tankDamp[k]) * damp;
            a[k] = tankDamp[k] * gain[k];
        }

        // 8 x 8 Hadamard matrix (Sylvester order) as three stages of sums and differences.
        float h[SpaceEffect::numLines], h2[SpaceEffect::numLines];

        for (int j = 0; j < 8; j += 2)
        {
            h[j] = a[j] + a[j + 1];
            h[j + 1] = a[j] - a[j + 1];
        }

        for (int j : { 0, 1, 4, 5 })
        {
            h2[j] = h[j] + h[j + 2];
            h2[j + 2] = h[j] - h[j + 2];
        }

        for (int j = 0; j < 4; ++j)
        {
            h[j] = h2[j] + h2[j + 4];
            h[j + 4] = h2[j] - h2[j + 4];
        }

        const float injected = 0.35f * x;

        for (int k = 0; k < SpaceEffect::numLines; ++k)
        {
            const float stored = hadamardScale * h[k] + ((k & 1) == 0 ? injected : -injected);
            tankLines[k][tankWrite[k]] = stored;
            written |= bitsOf (stored);

            if (++tankWrite[k] == lineLength[k])
                tankWrite[k] = 0;
        }

        float wetL = 0.3f * (a[0] + a[2] + a[4] + a[6]);
        float wetR = 0.3f * (a[1] + a[3] + a[5] + a[7]);
        const float mid = (wetL + wetR) * 0.5f;

        if (type == SpaceEffect::spring)
        {
            // Only the spring's band (about 180 Hz .. 4.2 kHz) keeps its mid; the side stays wide.
            const float side = (wetL - wetR) * 0.5f;
            s.springLow += (mid - s.springLow) * c4200;
            s.springSlow += (s.springLow - s.springSlow) * c180;
            const float band = 1.4f * (s.springLow - s.springSlow);
            wetL = band + side * 0.5f;
            wetR = band - side * 0.5f;
            s.lastMid = band;
        }
        else
        {
            s.lastMid = mid;

            if (type == SpaceEffect::shimmer)
            {
                wetL += 0.7f * s.shimmerOut;
                wetR += 0.7f * s.shimmerOut;
            }
        }

        left[i] += level * wetL;
        right[i] += level * wetR;
        zeroWriteRun = written == 0 ? std::min (zeroWriteRun + 1, zeroWriteRunCap) : 0;
        // The or'ed bits of the writes, within the floor, hold each write within it (a tail gets
        // there a little later than its largest value does, at no cost per write).
        quietWriteRun = dsp::withinTailFloor (written) ? std::min (quietWriteRun + 1, zeroWriteRunCap) : 0;
    }

    s.zeroWriteRun = zeroWriteRun;
    s.quietWriteRun = quietWriteRun;

    for (int k = 0; k < SpaceEffect::numLines; ++k)
    {
        s.tankWrite[(size_t) k] = tankWrite[k];
        s.tankDamp[(size_t) k] = tankDamp[k];
    }
}

} // namespace vyra
