// Voice rendering at twice the host rate: OSC 1 and OSC 2 (morphing polyBLEP shapes with
// SYNC), WAVE 3 and WAVE 4 on the wavetable bank with RING, NOISE, the FEEDBACK comb, the
// two driven filter paths, the three envelopes, SLOP, unison spread and equal-power pan.
// Everything that needs exp, log or tan is worked out once per chunk; the per-sample loop
// runs on the precomputed coefficients only.
#include "engine/CoreEngine.h"

#include "engine/EngineMath.h"
#include "engine/WavetableBank.h"

#include <algorithm>
#include <cmath>

namespace vyra
{

using enginemath::choiceIn;
using enginemath::isOn;
using enginemath::saturate;
using enginemath::truncated;

namespace
{
    constexpr double twoPi = 6.283185307179586;
    constexpr double pi = 3.141592653589793;

    float noteToHz (float semitones) noexcept
    {
        return 440.0f * std::exp2 ((semitones - 69.0f) / 12.0f);
    }

    /** Phase increment for a frequency, held to 0..0.45 (a value that is not a number gives 0). */
    double phaseIncrement (float hz, double rate) noexcept
    {
        const auto inc = static_cast<double> (hz) / rate;
        return inc > 0.0 ? std::min (inc, 0.45) : 0.0;
    }

    /** The fullest band-limited level whose harmonics stay below 0.45 of the rate. */
    int tableLevel (float hz, double rate) noexcept
    {
        const auto harmonics = 0.45 * rate / std::max (static_cast<double> (hz), 1.0);

        if (harmonics >= 1024.0)
            return 0;

        const auto level = std::ceil (std::log2 (1024.0 / std::max (harmonics, 1.0)));
        return static_cast<int> (std::clamp (level, 0.0, 10.0));
    }

    struct TableRead
    {
        const float* frameA;
        const float* frameB;
        float frameFraction;
    };

    TableRead tableFrames (const WavetableBank& bank, float tableChoice, float scan, int level) noexcept
    {
        const auto table = choiceIn (tableChoice, 0, WavetableBank::numTables - 1);
        const auto position = std::clamp (scan * 7.0f, 0.0f, 7.0f);
        const auto frame = std::min (static_cast<int> (position), 6);
        return { bank.level (table, frame, level), bank.level (table, frame + 1, level),
                 position - static_cast<float> (frame) };
    }

    float readTable (const TableRead& t, double phase) noexcept
    {
        const auto r = phase * 2048.0;
        const auto k = std::clamp (static_cast<int> (r), 0, 2047);
        const auto frac = static_cast<float> (r - k);
        const auto a = t.frameA[k] + (t.frameA[k + 1] - t.frameA[k]) * frac;
        const auto b = t.frameB[k] + (t.frameB[k + 1] - t.frameB[k]) * frac;
        return a + (b - a) * t.frameFraction;
    }

    struct EnvelopeCoefficients
    {
        double attack, decay, release;
        float sustain;
    };

    EnvelopeCoefficients envelopeCoefficients (const float* frame, int attackIndex, double rate) noexcept
    {
        auto coefficient = [rate] (float ms, double timeConstants)
        { return 1.0 - std::exp (-1.0 / (std::max (static_cast<double> (ms), 0.05) * 0.001 / timeConstants * rate)); };

        return { coefficient (frame[attackIndex], 0.98), coefficient (frame[attackIndex + 1], 6.0),
                 coefficient (frame[attackIndex + 3], 6.0), frame[attackIndex + 2] };
    }

    void advanceEnvelope (EnvelopeState& e, const EnvelopeCoefficients& c) noexcept
    {
        switch (e.stage)
        {
            case envAttack:
                e.level = static_cast<float> (e.level + (1.6 - e.level) * c.attack);

                if (e.level >= 1.0f)
                {
                    e.level = 1.0f;
                    e.stage = envDecay;
                }
                break;

            case envDecay:
                e.level = static_cast<float> (e.level + (c.sustain - e.level) * c.decay);

                if (std::abs (e.level - c.sustain) < 0.0001f)
                    e.stage = envSustain;
                break;

            case envSustain:
                e.level = static_cast<float> (e.level + (c.sustain - e.level) * c.decay);
                break;

            case envRelease:
                e.level = static_cast<float> (e.level + (0.0 - e.level) * c.release);

                if (e.level < 0.00001f)
                {
                    e.level = 0.0f;
                    e.stage = envIdle;
                }
                break;

            default:
                e.level = 0.0f;
                break;
        }
    }

    struct PathCoefficients
    {
        bool fourPole;
        float g;
        float k;        // 2-pole damping
        float ladderK;  // ladder feedback
    };

    float runFilter (float z, float* s, const PathCoefficients& c) noexcept
    {
        if (! c.fourPole)
        {
            const auto t = saturate (z);
            const auto bp = (s[8] + c.g * (t - s[9])) / (1.0f + c.g * (c.g + c.k));
            const auto lp = s[9] + c.g * bp;
            s[8] = 1.6f * saturate ((2.0f * bp - s[8]) / 1.6f);
            s[9] = 2.0f * lp - s[9];
            return lp;
        }

        const auto u = z - c.ladderK * (s[3] - 0.32f * z);
        const auto t = saturate (u);
        s[0] += c.g * (t - s[4]);
        s[4] = saturate (s[0]);
        s[1] += c.g * (s[4] - s[5]);
        s[5] = saturate (s[1]);
        s[2] += c.g * (s[5] - s[6]);
        s[6] = saturate (s[2]);
        s[3] += c.g * (s[6] - s[7]);
        s[7] = saturate (s[3]);
        return s[3];
    }

    double blepCorrection (double t, double dt) noexcept
    {
        if (t < dt)
        {
            const auto z = t / dt;
            return 2.0 * z - z * z - 1.0;
        }

        if (t > 1.0 - dt)
        {
            const auto z = (t - 1.0) / dt;
            return z * z + 2.0 * z + 1.0;
        }

        return 0.0;
    }

    bool voiceStateIsFinite (const CoreVoice& voice) noexcept
    {
        float sum = voice.feedbackDamp[0] + voice.feedbackDamp[1] + voice.noiseState;

        for (const auto& path : voice.filterState)
            for (const auto s : path)
                sum += s;

        for (const auto& e : voice.env)
            sum += e.level;

        return std::isfinite (sum);
    }
}

float CoreEngine::polyBlepShape (double t, double dt, float w, float pw) noexcept
{
    const auto saw = [&] { return (2.0 * t - 1.0) - blepCorrection (t, dt); };
    const auto triangle = [&] { return 4.0 * std::abs (t - 0.5) - 1.0; };
    const auto pulse = [&]
    {
        auto t2 = t - pw;

        if (t2 < 0.0)
            t2 += 1.0;

        return (t < pw ? 1.0 : -1.0) + blepCorrection (t, dt) - blepCorrection (t2, dt) - (2.0 * pw - 1.0);
    };

    if (w <= 0.001f)
        return static_cast<float> (saw());

    if (w < 1.0f)
    {
        const auto s = saw();
        return static_cast<float> (s + (triangle() - s) * w);
    }

    if (w < 2.0f)
    {
        const auto tr = triangle();
        return static_cast<float> (tr + (pulse() - tr) * (w - 1.0f));
    }

    const auto p = pulse();
    return static_cast<float> (p + (0.62 * (saw() + p) - p) * std::min (w - 2.0f, 1.0f));
}

void CoreEngine::renderVoice (CoreVoice& voice, const float* f, const float* pitchOffsets, float ampGain, float pan,
                              int count) noexcept
{
    const auto R = oversampledRate;
    const auto Rf = static_cast<float> (R);
    const auto& bank = wavetableBank();

    // Unison position: -1 for the first voice of a group to +1 for the last.
    const auto groupSize = voice.unisonCount;
    const auto half = static_cast<float> (groupSize - 1) / 2.0f;
    const auto spread = groupSize >= 2 ? (static_cast<float> (voice.unisonIndex) - half) / half : 0.0f;
    const auto sizeForGain = static_cast<float> (std::max (groupSize, 1));

    // Glide covers about 95 % of the way in the GLIDE time.
    const auto glideMs = f[pidx::glide];

    if (glideMs >= 0.5f)
        voice.pitch = static_cast<float> (voice.pitch + (voice.note - voice.pitch)
                                                            * (1.0 - std::exp (-3.0 * count / (glideMs * 0.001 * R))));
    else
        voice.pitch = static_cast<float> (voice.note);

    if (++voice.driftCounter > 96)
    {
        voice.driftCounter = 0;

        for (auto& target : voice.driftTarget)
            target = (2.0f * voice.random.nextFloat() - 1.0f) * 0.14f;
    }

    for (int k = 0; k < 4; ++k)
        voice.drift[k] += (voice.driftTarget[k] - voice.drift[k]) * 0.02f;

    const auto slop = f[pidx::slop];
    const auto detune = f[pidx::detune];
    const auto basePitch = voice.pitch + pitchBend * static_cast<float> (truncated (f[pidx::bend]))
                         + detune * spread * 0.32f + slop * 0.06f * voice.pitchOffset;

    const float oscPitch[4] = {
        basePitch + static_cast<float> (truncated (f[pidx::osc1Pitch])) + f[pidx::osc1Fine] + slop * voice.drift[0] + pitchOffsets[0],
        basePitch + static_cast<float> (truncated (f[pidx::osc2Pitch])) + f[pidx::osc2Fine] + slop * voice.drift[1] + pitchOffsets[1],
        basePitch + static_cast<float> (truncated (f[pidx::wave3Pitch])) + f[pidx::wave3Fine] + 0.3f * slop * voice.drift[2] + pitchOffsets[2],
        basePitch + static_cast<float> (truncated (f[pidx::wave4Pitch])) + f[pidx::wave4Fine] + 0.3f * slop * voice.drift[3] + pitchOffsets[3],
    };

    float hz[4];
    double inc[4];

    for (int k = 0; k < 4; ++k)
    {
        hz[k] = noteToHz (oscPitch[k]);
        inc[k] = phaseIncrement (hz[k], R);
    }

    const bool wavesOn = isOn (f[pidx::wavesOn]);
    const auto table3 = tableFrames (bank, f[pidx::wave3Table], f[pidx::wave3Scan], tableLevel (hz[2], R));
    const auto table4 = tableFrames (bank, f[pidx::wave4Table], f[pidx::wave4Scan], tableLevel (hz[3], R));

    const auto level1 = f[pidx::osc1Level];
    const auto level2 = f[pidx::osc2Level];
    const auto level3 = wavesOn ? f[pidx::wave3Level] : 0.0f;
    const auto level4 = wavesOn ? f[pidx::wave4Level] : 0.0f;
    const auto ringAmount = wavesOn ? f[pidx::ring] : 0.0f;
    const auto noiseAmount = f[pidx::noise];
    const bool syncOn = isOn (f[pidx::sync]);
    const auto wave1 = f[pidx::osc1Wave], pw1 = f[pidx::osc1Pw];
    const auto wave2 = f[pidx::osc2Wave], pw2 = f[pidx::osc2Pw];

    const EnvelopeCoefficients envCoeffs[3] = { envelopeCoefficients (f, pidx::env1Attack, R),
                                                envelopeCoefficients (f, pidx::env2Attack, R),
                                                envelopeCoefficients (f, pidx::env3Attack, R) };

    const auto velocityGain = 1.0f - (1.0f - voice.velocity) * f[pidx::velocity];

    // Filter: cutoff in octaves, sampled with ENV 1 at the chunk's start; SPLIT moves the paths apart.
    const auto cutoffOctaves = std::log2 (std::max (f[pidx::cutoff], 20.0f))
                             + f[pidx::envAmount] * 7.0f * voice.env[0].level * velocityGain
                             + static_cast<float> (voice.note - 60) / 12.0f * f[pidx::keyTrack]
                             + 0.08f * slop * voice.cutoffOffset;
    const auto splitHalf = f[pidx::split] / 2.0f;
    const float pathHz[2] = { std::exp2 (cutoffOctaves - splitHalf), std::exp2 (cutoffOctaves + splitHalf) };

    const bool fourPole = choiceIn (f[pidx::poles], 0, 1) == 1;
    const auto resonance = f[pidx::resonance];
    PathCoefficients path[2];

    for (int p = 0; p < 2; ++p)
    {
        const auto fc = std::clamp (pathHz[p], 20.0f, 0.3f * Rf);
        path[p].fourPole = fourPole;
        path[p].g = fourPole ? static_cast<float> (1.0 - std::exp (-twoPi * fc / R))
                             : static_cast<float> (std::tan (pi * std::min (fc, 0.24f * Rf) / R));
        path[p].k = 2.0f - 1.94f * resonance;
        path[p].ladderK = 4.16f * resonance;
    }

    const auto drive = f[pidx::filterDrive];
    const auto driveTerm = 1.0f + 5.0f * drive * drive;
    const auto inputGain = 0.55f * driveTerm;
    const auto outputGain = (fourPole ? 1.0f + 0.9f * resonance : 1.0f) / (0.55f + 0.45f * std::sqrt (driveTerm));

    // FEEDBACK: a comb tuned to the voice's pitch plus FB TUNE.
    const bool feedbackOn = isOn (f[pidx::fbOn]);
    const auto lineLength = static_cast<int> (voice.feedbackLine[0].size());
    const auto combHz = std::clamp (noteToHz (basePitch + static_cast<float> (truncated (f[pidx::fbTune]))), 16.0f, 0.25f * Rf);
    const auto combDelay = std::clamp (R / combHz, 2.0, static_cast<double> (lineLength - 4));
    const auto feedbackGain = 0.97f * f[pidx::fbAmount];
    const auto dampCoeff = 1.0f - 0.92f * f[pidx::fbDamp];

    const auto p = std::clamp (pan + 0.85f * detune * spread, -1.0f, 1.0f);
    const auto gainLeft = std::sqrt ((1.0f - p) / 2.0f);
    const auto gainRight = std::sqrt ((1.0f + p) / 2.0f);

    const auto mode = choiceIn (f[pidx::voiceMode], 0, 7);
    const auto voiceGain = ampGain * (mode >= 2 && mode <= 6 ? 0.5f : 1.0f) * 0.5f / std::sqrt (sizeForGain);
    const auto q = 1.0f - 0.75f * f[pidx::spread];

    const auto outLeft = velocityGain * voiceGain * gainLeft * 1.4142f;
    const auto outRight = velocityGain * voiceGain * gainRight * 1.4142f;

    const bool canFeedBack = feedbackOn && lineLength > 8;

    for (int j = 0; j < count; ++j)
    {
        // OSC 1, with OSC 2 restarted on its wrap when SYNC is on.
        auto& ph = voice.phase;
        ph[0] += inc[0];
        bool wrapped = false;
        double since = 0.0;

        if (ph[0] >= 1.0)
        {
            since = (ph[0] - 1.0) / std::max (inc[0], 1.0e-9);
            ph[0] -= 1.0;
            wrapped = true;
        }

        ph[1] += inc[1];

        if (syncOn && wrapped)
            ph[1] = since * inc[1];

        if (ph[1] >= 1.0)
            ph[1] -= std::floor (ph[1]);

        const auto o1 = polyBlepShape (ph[0], inc[0], wave1, pw1);
        const auto o2 = polyBlepShape (ph[1], inc[1], wave2, pw2);

        float w3 = 0.0f, w4 = 0.0f;

        if (wavesOn)
        {
            for (int k = 2; k < 4; ++k)
            {
                ph[k] += inc[k];

                if (ph[k] >= 1.0)
                    ph[k] -= 1.0;
            }

            w3 = readTable (table3, ph[2]);
            w4 = readTable (table4, ph[3]);
        }

        if (ringAmount > 0.0f)
            w3 = w3 + (1.4f * w3 * w4 - w3) * ringAmount;

        float noise = 0.0f;

        if (noiseAmount > 0.0f)
        {
            const auto u = voice.random.nextFloat();
            voice.noiseState += ((2.0f * u - 1.0f) - voice.noiseState) * 0.35f;
            noise = voice.noiseState * noiseAmount * 1.4f;
        }

        for (int e = 0; e < 3; ++e)
            advanceEnvelope (voice.env[e], envCoeffs[e]);

        float z[2] = { level1 * o1 + q * level2 * o2 + level3 * w3 + q * level4 * w4 + noise,
                       q * level1 * o1 + level2 * o2 + q * level3 * w3 + level4 * w4 + noise };
        float y[2];

        for (int pth = 0; pth < 2; ++pth)
        {
            auto in = z[pth];

            if (canFeedBack)
            {
                auto& line = voice.feedbackLine[pth];
                auto readPos = voice.feedbackWrite - combDelay;

                if (readPos < 0.0)
                    readPos += lineLength;

                const auto i0 = static_cast<int> (readPos);
                const auto i1 = i0 + 1 < lineLength ? i0 + 1 : 0;
                const auto frac = static_cast<float> (readPos - i0);
                const auto delayed = line[(size_t) i0] + (line[(size_t) i1] - line[(size_t) i0]) * frac;
                const auto s = saturate (1.1f * delayed);
                voice.feedbackDamp[pth] += (s - voice.feedbackDamp[pth]) * dampCoeff;
                in = 0.8f * in + voice.feedbackDamp[pth] * feedbackGain;
                line[(size_t) voice.feedbackWrite] = in;
            }

            y[pth] = runFilter (in * inputGain, voice.filterState[pth], path[pth]) * outputGain;
        }

        if (canFeedBack)
            voice.feedbackWrite = voice.feedbackWrite + 1 < lineLength ? voice.feedbackWrite + 1 : 0;

        const auto e2 = voice.env[1].level;
        renderLeft[(size_t) j] += y[0] * e2 * outLeft;
        renderRight[(size_t) j] += y[1] * e2 * outRight;
    }

    // A non-finite parameter must not leave the voice humming NaN forever: start its sound afresh.
    if (! voiceStateIsFinite (voice))
    {
        clearVoiceSoundState (voice);
        voice.noiseState = 0.0f;
    }

    if (! voice.gate && voice.env[1].stage == envIdle)
        voice.active = false;
}

} // namespace vyra
