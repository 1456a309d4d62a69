#include "dsp/EchoEffect.h"

#include "dsp/SampleGuard.h"
#include "dsp/Shapers.h"
#include "dsp/SilenceTests.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace vyra
{

namespace
{
constexpr double twoPi = 2.0 * std::numbers::pi;
constexpr int quietRunCap = 1 << 30; // longer than any line; keeps the count from overflowing

/** Zeroes both lines unless nothing was written to them since they were last zeroed: clearing
    4 seconds of line is the largest cost of a reset or a change of type. */
void clearLines (EchoEffect& echo) noexcept
{
    echo.quietWriteRun = quietRunCap;

    if (echo.linesSilent)
        return;

    std::fill (echo.lineLeft.begin(), echo.lineLeft.end(), 0.0f);
    std::fill (echo.lineRight.begin(), echo.lineRight.end(), 0.0f);
    echo.linesSilent = true;
}

void clearState (EchoEffect& echo) noexcept
{
    echo.writePosition = 0;
    echo.smoothedDelay = 0.0;
    echo.wobblePhase[0] = echo.wobblePhase[1] = 0.0;

    for (int c = 0; c < 2; ++c)
        echo.toneState[c] = echo.highPassState[c] = echo.toneState2[c] = 0.0f;

    echo.reversePhase = 0.0;
}

// 4-point Catmull-Rom reads of the two lines of length n at position p (0 <= p < n): the
// position is worked out once for both.
void readCatmullRom (const float* lineL, const float* lineR, int n, double p, float& left, float& right) noexcept
{
    const int i = (int) p;
    const float t = (float) (p - i);
    const int im1 = i == 0 ? n - 1 : i - 1;
    const int i1 = i + 1 >= n ? i + 1 - n : i + 1;
    const int i2 = i + 2 >= n ? i + 2 - n : i + 2;

    const auto read = [&] (const float* line) {
        const float ym1 = line[im1], y0 = line[i], y1 = line[i1], y2 = line[i2];
        return y0 + t * (0.5f * (y1 - ym1) + t * ((ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2) + t * (0.5f * (y2 - ym1) + 1.5f * (y0 - y1))));
    };

    left = read (lineL);
    right = read (lineR);
}

/** The effect is at rest on this call's silence: the lines hold nothing above the tail floor
    (they took values within it for their whole length), every filter state lies within it and
    both inputs are zeros. States within the floor are then ended at +0. From there each read is
    +0 (a line holding only +0; within the floor, what is left is below anything audible), so
    every state, write and wet sample stays +0, whatever the wobble, the glide or the type. */
bool restsOnSilence (EchoEffect& echo, const float* dryLeft, const float* dryRight, int count) noexcept
{
    if (echo.quietWriteRun < (int) echo.lineLeft.size())
        return false;

    if ((dryLeft != nullptr && ! dsp::allZero (dryLeft, count)) || (dryRight != nullptr && ! dsp::allZero (dryRight, count)))
        return false;

    std::uint32_t bits = 0;

    for (int c = 0; c < 2; ++c)
        bits |= std::bit_cast<std::uint32_t> (echo.toneState[c]) | std::bit_cast<std::uint32_t> (echo.highPassState[c])
                | std::bit_cast<std::uint32_t> (echo.toneState2[c]);

    if (! dsp::withinTailFloor (bits))
        return false;

    for (int c = 0; c < 2; ++c)
        echo.toneState[c] = echo.highPassState[c] = echo.toneState2[c] = 0.0f;

    return true;
}

// Position d samples behind the write position, wrapped into the line.
double behind (int writePosition, double d, int n) noexcept
{
    double p = writePosition - d;

    while (p < 0.0)
        p += n;

    // A position a hair before the start wraps to n itself in rounding: that is the start.
    return p < n ? p : p - n;
}
} // namespace

void echoPrepare (EchoEffect& echo, double sampleRate)
{
    echo.rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    const auto length = (size_t) (4.0 * echo.rate) + 16;
    echo.lineLeft.assign (length, 0.0f);
    echo.lineRight.assign (length, 0.0f);
    echo.linesSilent = true;
    echo.quietWriteRun = quietRunCap;
    clearState (echo);
}

void echoReset (EchoEffect& echo) noexcept
{
    clearLines (echo);
    clearState (echo);
}

void echoProcess (EchoEffect& echo,
                  const float* dryLeft,
                  const float* dryRight,
                  float* left,
                  float* right,
                  int count,
                  const EchoSettings& settings) noexcept
{
    if (echo.lineLeft.empty() || echo.lineRight.size() != echo.lineLeft.size())
        return;

    const int type = std::clamp (settings.type, 0, 3);

    if (type != echo.lastType)
    {
        // A new character starts from silence: the old echoes vanish at once.
        echo.lastType = type;
        clearLines (echo);
        clearState (echo);
    }

    const int n = (int) echo.lineLeft.size();
    const double rate = echo.rate;
    const bool isReverse = type == EchoEffect::reverse;
    const bool isBucket = type == EchoEffect::bucket;
    const bool isDigital = type == EchoEffect::digital;

    const double maxDelay = isReverse ? 0.5 * n - 8.0 : n - 8.0;
    const double target = clampSetting (settings.delay, 1.0, maxDelay);

    if (echo.smoothedDelay <= 0.0)
        echo.smoothedDelay = target;

    auto& kept = echo.coefficients;

    if (kept.smoothingRate != rate || kept.smoothingDigital != isDigital || kept.smoothingRate == 0.0)
    {
        kept.smoothingRate = rate;
        kept.smoothingDigital = isDigital;
        kept.smoothing = 1.0 - std::exp (-1.0 / ((isDigital ? 0.01 : 0.12) * rate));
    }

    const double smoothing = kept.smoothing;

    float toneHz = clampSetting (settings.tone, 200.0f, 16000.0f);

    if (isBucket)
        toneHz = std::min (toneHz, 3000.0f);

    const float a = kept.tone.get (toneHz, rate, [&] { return (float) (1.0 - std::exp (-twoPi * toneHz / rate)); });
    const double highPassHz = isDigital ? 30.0 : (isBucket ? 140.0 : 90.0);
    const float b = kept.highPass.get ((float) highPassHz, rate,
                                       [&] { return (float) (1.0 - std::exp (-twoPi * highPassHz / rate)); });

    const double wobble = clampSetting (settings.wobble, 0.0f, 1.0f);
    const double wobbleDepth = isDigital ? 0.0 : (isBucket ? 0.35 * wobble : wobble);
    const double slowStep = (isBucket ? 0.9 : 0.55) / rate;
    const double fastStep = 6.3 / rate;
    const double slowSwing = 0.0035 * rate * wobbleDepth;
    const double fastSwing = 0.0006 * rate * wobbleDepth;

    const float feedback = clampSetting (settings.feedback, 0.0f, 1.05f);
    const float drive = isBucket ? 1.8f : 1.1f;
    const bool hardClip = isDigital && feedback <= 1.0f;
    const float level = std::isfinite (settings.level) ? settings.level : 0.0f;

    if (restsOnSilence (echo, dryLeft, dryRight, count))
    {
        // What the loop does at rest: the glide, the reverse grains' phase and the wobble move
        // on sample by sample as there, the outputs take level x +0 and the write position the
        // call's length.
        for (int i = 0; i < count; ++i)
        {
            echo.smoothedDelay += (target - echo.smoothedDelay) * smoothing;

            if (isReverse)
            {
                const double next = echo.reversePhase + 1.0 / std::max (echo.smoothedDelay, 64.0);
                echo.reversePhase = next - std::floor (next);
            }

            echo.wobblePhase[0] += slowStep;
            echo.wobblePhase[0] -= std::floor (echo.wobblePhase[0]);
            echo.wobblePhase[1] += fastStep;
            echo.wobblePhase[1] -= std::floor (echo.wobblePhase[1]);
            left[i] += 0.0f * level;
            right[i] += 0.0f * level;
        }

        echo.writePosition += count % n;
        echo.writePosition -= echo.writePosition >= n ? n : 0;
        return;
    }

    echo.linesSilent = false;
    float* lineL = echo.lineLeft.data();
    float* lineR = echo.lineRight.data();
    int quietWriteRun = echo.quietWriteRun;

    for (int i = 0; i < count; ++i)
    {
        echo.smoothedDelay += (target - echo.smoothedDelay) * smoothing;

        float yL, yR;

        if (isReverse)
        {
            // Two grains half a cycle apart; each one's delay grows from 1 to 2C + 1 samples over C
            // samples, so it plays the past backwards at normal speed. The triangles add up to 1.
            const double c = std::max (echo.smoothedDelay, 64.0);
            const double p1 = echo.reversePhase - std::floor (echo.reversePhase);
            const double p2Raw = echo.reversePhase + 0.5;
            const double p2 = p2Raw - std::floor (p2Raw);
            const float g1 = (float) (1.0 - std::abs (2.0 * p1 - 1.0));
            const float g2 = (float) (1.0 - std::abs (2.0 * p2 - 1.0));
            const double pos1 = behind (echo.writePosition, std::clamp (2.0 * p1 * c + 1.0, 1.0, (double) (n - 8)), n);
            const double pos2 = behind (echo.writePosition, std::clamp (2.0 * p2 * c + 1.0, 1.0, (double) (n - 8)), n);

            float l1, r1, l2, r2;
            readCatmullRom (lineL, lineR, n, pos1, l1, r1);
            readCatmullRom (lineL, lineR, n, pos2, l2, r2);
            yL = g1 * l1 + g2 * l2;
            yR = g1 * r1 + g2 * r2;

            const double next = echo.reversePhase + 1.0 / c;
            echo.reversePhase = next - std::floor (next);
        }
        else
        {
            double d = echo.smoothedDelay;

            if (wobbleDepth > 0.0)
                d += slowSwing * std::sin (twoPi * echo.wobblePhase[0]) + fastSwing * std::sin (twoPi * echo.wobblePhase[1]);

            const double pos = behind (echo.writePosition, std::clamp (d, 1.0, (double) (n - 8)), n);
            readCatmullRom (lineL, lineR, n, pos, yL, yR);
        }

        echo.wobblePhase[0] += slowStep;
        echo.wobblePhase[0] -= std::floor (echo.wobblePhase[0]);
        echo.wobblePhase[1] += fastStep;
        echo.wobblePhase[1] -= std::floor (echo.wobblePhase[1]);

        // Feedback path: tone low-pass (two poles for BUCKET), high-pass, then the limiter.
        float z[2];
        float fb[2];
        const float y[2] = { yL, yR };

        for (int c = 0; c < 2; ++c)
        {
            echo.toneState[c] += (y[c] - echo.toneState[c]) * a;
            float v = echo.toneState[c];

            if (isBucket)
            {
                echo.toneState2[c] += (v - echo.toneState2[c]) * a;
                v = echo.toneState2[c];
            }

            echo.highPassState[c] += (v - echo.highPassState[c]) * b;
            z[c] = v - echo.highPassState[c];
            fb[c] = hardClip ? std::clamp (feedback * z[c], -2.0f, 2.0f) : dsp::saturate (feedback * z[c] * drive) / drive;
        }

        const float inL = dryLeft != nullptr ? finiteOrZero (dryLeft[i]) : 0.0f;
        const float inR = dryRight != nullptr ? finiteOrZero (dryRight[i]) : 0.0f;

        const float writeL = settings.monoInput ? (inL + inR) * 0.5f + fb[1] : inL + fb[0];
        const float writeR = settings.monoInput ? fb[0] : inR + fb[1];
        lineL[echo.writePosition] = writeL;
        lineR[echo.writePosition] = writeR;
        quietWriteRun = dsp::withinTailFloor (std::bit_cast<std::uint32_t> (writeL) | std::bit_cast<std::uint32_t> (writeR))
                            ? std::min (quietWriteRun + 1, quietRunCap)
                            : 0;

        if (++echo.writePosition == n)
            echo.writePosition = 0;

        const float wetL = isBucket ? z[0] : yL;
        const float wetR = isBucket ? z[1] : yR;
        left[i] += wetL * level;
        right[i] += wetR * level;
    }

    echo.quietWriteRun = quietWriteRun;
}

} // namespace vyra
