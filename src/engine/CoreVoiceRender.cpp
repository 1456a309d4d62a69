// Voice rendering at twice the host rate: OSC 1 and OSC 2 (morphing polyBLEP shapes with
// SYNC), WAVE 3 and WAVE 4 on the wavetable bank with RING, NOISE, the FEEDBACK comb, the
// two driven filter paths, the three envelopes, SLOP, unison spread and equal-power pan.
//
// A voice's chunk is set up once (beginVoiceChunk: glide, drift and everything that needs
// exp, log or tan), then its samples run on those numbers. This file holds the set-up and
// the plain one-voice sample loop, which is the reference; the voice kernel renders up to eight
// voices at a time with the same arithmetic and gives the same samples.
#include "engine/CoreEngine.h"

#include "dsp/SampleGuard.h"
#include "dsp/Truncation.h"
#include "dsp/WavetableBank.h"
#include "engine/CoreVoice.h"
#include "engine/EngineMath.h"
#include "engine/VoiceDsp.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace vyra
{

using dsp::choiceIn;
using dsp::truncated;
using enginemath::isOn;

// The sample loop gets the second frame as tableFrameA plus this constant instead of a second
// lookup, so a change of bank layout has to stop the build here; otherwise the voices would blend
// unrelated samples.
static_assert (VoiceChunk::nextFrameDistance
                   == static_cast<std::ptrdiff_t> (WavetableBank::offset (0, 1, 0) - WavetableBank::offset (0, 0, 0)),
               "the voices read a frame's neighbour at a fixed distance in the bank");

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double pi = 3.141592653589793;

// Note 69 gives 440 Hz and 57 gives 220. The result is not limited here: phaseIncrement and the
// comb set-up apply their own limits.
float noteToHz (float semitones) noexcept
{
    return 440.0f * std::exp2 ((semitones - 69.0f) / 12.0f);
}

/** Phase increment for a frequency, held to 0..0.45 (a value that is not a number gives 0). */
double phaseIncrement (float hz, double rate) noexcept
{
    const auto inc = static_cast<double> (hz) / rate;
    // A cap below 1 matters to renderVoiceSamples: a phase under 1 stays under 2 after one step,
    // so subtracting 1 once is enough to wrap it.
    return inc > 0.0 ? std::min (inc, 0.45) : 0.0;
}

// Per-sample coefficient of an exponential approach that passes the given number of time constants
// in ms. For 10 ms, 6 time constants and a rate of 96000, one constant lasts 160 samples and the
// result is about 0.0062; after the 10 ms, e^-6 or 0.25 % of the distance is left. With 0.98 time
// constants about 37.5 % is left. Times under 0.05 ms count as 0.05, which avoids a division by
// zero.
double envelopeCoefficient (float ms, double timeConstants, double rate) noexcept
{
    return 1.0 - std::exp (-1.0 / (std::max (static_cast<double> (ms), 0.05) * 0.001 / timeConstants * rate));
}

// A NaN or an infinity in any term survives the additions, so one test of the sum covers both
// filter paths, the damping states and the noise state. The comb lines are not scanned.
bool soundStateIsFinite (const CoreVoice& voice) noexcept
{
    float sum = voice.feedbackDamp[0] + voice.feedbackDamp[1] + voice.noiseState;

    for (const auto& path : voice.filterState)
        for (const auto s : path)
            sum += s;

    return std::isfinite (sum);
}
} // namespace

int CoreEngine::wavetableLevelFor (float hz, double rate) noexcept
{
    const auto harmonics = 0.45 * rate / std::max (static_cast<double> (hz), 1.0);

    // Written as a negated comparison so that a NaN frequency also returns here and never reaches
    // the bit arithmetic.
    if (! (harmonics < 1024.0))
        return 0;

    // The smallest level L with 2^L >= 1024 / harmonics: level L holds harmonics up to 1024 >> L.
    // needed lies in 1..1024, so its exponent field tells L: 2^e for a power of two, else 2^(e + 1).
    const auto needed = 1024.0 / std::max (harmonics, 1.0);
    // Bits 52 to 62 of a double hold the exponent plus 1023, and the lower 52 bits are zero just
    // for a power of two. So 8.0 gives 3 and 10.4 gives 3 + 1 = 4, with no rounding of a logarithm
    // to push an exact power to the wrong level.
    const auto bits = std::bit_cast<std::uint64_t> (needed);
    const auto exponent = static_cast<int> ((bits >> 52) & 0x7ff) - 1023;
    const auto level = (bits & 0xfffffffffffffull) == 0 ? exponent : exponent + 1;
    return std::clamp (level, 0, 10);
}

float CoreEngine::polyBlepShape (double t, double dt, float w, float pw) noexcept
{
    return voicedsp::polyBlepShape (t, dt, voicedsp::inverseIncrement (dt), w, pw);
}

VoiceChunk CoreEngine::beginVoiceChunk (CoreVoice& voice, const float* f, const float* pitchOffsets, float ampGain,
                                        float panOffset, int count) noexcept
{
    VoiceChunk c;
    beginVoiceChunk (voice, c, f, pitchOffsets, ampGain, panOffset, count);
    return c;
}

// Call this once per chunk and before the samples run: it moves the voice's glide and drift on, so
// a second call would advance them twice, and it reads ENV 1 where the last chunk left it. count
// is in samples at the oversampled rate.
void CoreEngine::beginVoiceChunk (CoreVoice& voice, VoiceChunk& c, const float* f, const float* pitchOffsets,
                                  float ampGain, float panOffset, int count) noexcept
{
    // Every field of c is written below.
    const auto R = oversampledRate;
    const auto Rf = static_cast<float> (R);
    auto& memo = voice.setUpMemo;

    // The kept filter coefficients, comb delay and table levels all depend on the rate, so a new
    // rate drops the whole memo. The NaN defaults then fail their comparisons and force fresh
    // values.
    if (memo.rate != R)
        memo = {};

    memo.rate = R;

    c.wavesOn = isOn (f[pidx::wavesOn]);
    c.syncOn = isOn (f[pidx::sync]);
    c.fourPole = choiceIn (f[pidx::poles], 0, 1) == 1;
    // With a line of 8 samples or fewer the comb stays off, so the sample loop does not index a
    // line that has not been sized.
    c.feedbackOn = isOn (f[pidx::fbOn]) && voice.feedbackLine[0].size() > 8;
    voice.feedbackLinesSilent = false; // whichever way the chunk renders, it may write the lines

    // Unison position: -1 for the first voice of a group to +1 for the last.
    const auto groupSize = voice.unisonCount;
    const auto half = static_cast<float> (groupSize - 1) / 2.0f;
    // Four voices have half = 1.5 and get -1, -1/3, 1/3 and 1. A single voice has half = 0, so it
    // takes the centre without dividing.
    c.spread = groupSize >= 2 ? (static_cast<float> (voice.unisonIndex) - half) / half : 0.0f;

    // Glide covers about 95 % of the way in the GLIDE time.
    const auto glideMs = f[pidx::glide];

    // The step depends on count, so the glide's course does not depend on how the time is cut into
    // chunks. With GLIDE at 100 ms and a rate of 96000, a chunk of 64 samples covers 1 -
    // exp(-0.02), about 2 % of what is left. Below 0.5 ms, or for a NaN, the pitch jumps to the
    // note.
    if (glideMs >= 0.5f)
        voice.pitch = static_cast<float> (voice.pitch + (voice.note - voice.pitch) * (1.0 - std::exp (-3.0 * count / (glideMs * 0.001 * R))));
    else
        voice.pitch = static_cast<float> (voice.note);

    // Drift is timed in chunks, not samples: new targets within 0.14 of zero are drawn on each
    // 97th chunk. The draws come from the same generator as the voice's noise, so changing their
    // number or order changes the noise that follows.
    if (++voice.driftCounter > 96)
    {
        voice.driftCounter = 0;

        for (auto& target : voice.driftTarget)
            target = (2.0f * voice.random.nextFloat() - 1.0f) * 0.14f;
    }

    // Moving 2 % of the way per chunk keeps the pitch from stepping when targets change; about 86
    // % of the distance is covered before the next draw.
    for (int k = 0; k < 4; ++k)
        voice.drift[k] += (voice.driftTarget[k] - voice.drift[k]) * 0.02f;

    const auto slop = f[pidx::slop];
    const auto detune = f[pidx::detune];
    // This is the part of the pitch that the oscillators and the comb share. DETUNE at 1 puts the
    // outermost unison voices 0.32 semitones either side of the note.
    const auto basePitch = voice.pitch + pitchBend * static_cast<float> (truncated (f[pidx::bend]))
                           + detune * c.spread * 0.32f + slop * 0.06f * voice.pitchOffset;

    // The index order OSC 1, OSC 2, WAVE 3, WAVE 4 also holds for increment, phase and level.
    // Drift and pitchOffsets are added here and not to basePitch, so the comb does not follow
    // them; the two waves take 0.3 of the drift.
    c.pitch[0] = basePitch + static_cast<float> (truncated (f[pidx::osc1Pitch])) + f[pidx::osc1Fine] + slop * voice.drift[0] + pitchOffsets[0];
    c.pitch[1] = basePitch + static_cast<float> (truncated (f[pidx::osc2Pitch])) + f[pidx::osc2Fine] + slop * voice.drift[1] + pitchOffsets[1];
    c.pitch[2] = basePitch + static_cast<float> (truncated (f[pidx::wave3Pitch])) + f[pidx::wave3Fine] + 0.3f * slop * voice.drift[2] + pitchOffsets[2];
    c.pitch[3] = basePitch + static_cast<float> (truncated (f[pidx::wave4Pitch])) + f[pidx::wave4Fine] + 0.3f * slop * voice.drift[3] + pitchOffsets[3];

    for (int k = 0; k < 4; ++k)
    {
        c.hz[k] = noteToHz (c.pitch[k]);
        c.increment[k] = phaseIncrement (c.hz[k], R);
    }

    // Just the two polyBLEP oscillators need an inverse; WAVE 3 and WAVE 4 are read from tables.
    c.inverseIncrement[0] = voicedsp::inverseIncrement (c.increment[0]);
    c.inverseIncrement[1] = voicedsp::inverseIncrement (c.increment[1]);

    // Wavetables: the fullest level that does not alias, two neighbouring frames by SCAN.
    const auto& bank = wavetableBank();
    const int tableParam[2] = { pidx::wave3Table, pidx::wave4Table };
    const int scanParam[2] = { pidx::wave3Scan, pidx::wave4Scan };

    for (int w = 0; w < 2; ++w)
    {
        const auto hz = c.hz[2 + w];

        // Unset bounds are NaN and fail both comparisons, as does a NaN frequency, so those cases
        // go on to the full calculation.
        if (hz >= memo.levelLowHz[w] && hz <= memo.levelHighHz[w])
        {
            c.tableLevel[w] = memo.tableLevel[w];
        }
        else
        {
            c.tableLevel[w] = wavetableLevelFor (hz, R);

            // The span grows only while the level stays the same. The test of its bounds rejects
            // an unset span: tableLevel starts at 0, so a first result of 0 would match it, and
            // min and max would then keep the NaN bounds for good.
            if (c.tableLevel[w] == memo.tableLevel[w] && memo.levelLowHz[w] <= memo.levelHighHz[w] && ! std::isnan (hz))
            {
                memo.levelLowHz[w] = std::min (memo.levelLowHz[w], hz);
                memo.levelHighHz[w] = std::max (memo.levelHighHz[w], hz);
            }
            else
            {
                memo.tableLevel[w] = c.tableLevel[w];
                memo.levelLowHz[w] = memo.levelHighHz[w] = std::isnan (hz) ? VoiceSetUpMemo::unset : hz;
            }
        }

        const auto table = choiceIn (f[tableParam[w]], 0, WavetableBank::numTables - 1);
        const auto position = std::clamp (f[scanParam[w]] * 7.0f, 0.0f, 7.0f);
        // SCAN at 0.5 gives position 3.5, so frame 3 with fraction 0.5. SCAN at 1 gives frame 6
        // with fraction 1 instead of frame 7, because the sample loop also reads the frame after
        // this one.
        const auto frame = std::min (static_cast<int> (position), 6);
        c.tableFrameA[w] = bank.level (table, frame, c.tableLevel[w]);
        c.tableFrameFraction[w] = position - static_cast<float> (frame);
    }

    c.level[0] = f[pidx::osc1Level];
    c.level[1] = f[pidx::osc2Level];
    c.level[2] = c.wavesOn ? f[pidx::wave3Level] : 0.0f;
    c.level[3] = c.wavesOn ? f[pidx::wave4Level] : 0.0f;
    c.ring = c.wavesOn ? f[pidx::ring] : 0.0f;
    c.noise = f[pidx::noise];
    c.wave[0] = f[pidx::osc1Wave];
    c.wave[1] = f[pidx::osc2Wave];
    c.pulseWidth[0] = f[pidx::osc1Pw];
    c.pulseWidth[1] = f[pidx::osc2Pw];

    // Envelope times are the same for every voice of a chunk: their coefficients are kept
    // until a time or the rate changes.
    const int envFirst[3] = { pidx::env1Attack, pidx::env2Attack, pidx::env3Attack };
    auto& cache = envelopeCache;
    // The times lie at offsets 0, 1 and 3 from an envelope's attack; offset 2 is the sustain
    // level, which needs no coefficient. A NaN time never equals its stored copy, so it is worked
    // out again for each voice.
    bool cacheHolds = cache.rate == R;

    for (int e = 0; e < 3 && cacheHolds; ++e)
        for (int t = 0; t < 3; ++t)
            cacheHolds = cacheHolds && cache.times[e][t] == f[envFirst[e] + (t == 2 ? 3 : t)];

    if (! cacheHolds)
    {
        cache.rate = R;

        for (int e = 0; e < 3; ++e)
        {
            cache.times[e][0] = f[envFirst[e]];
            cache.times[e][1] = f[envFirst[e] + 1];
            cache.times[e][2] = f[envFirst[e] + 3];
            cache.attack[e] = envelopeCoefficient (f[envFirst[e]], 0.98, R);
            cache.decay[e] = envelopeCoefficient (f[envFirst[e] + 1], 6.0, R);
            cache.release[e] = envelopeCoefficient (f[envFirst[e] + 3], 6.0, R);
        }
    }

    for (int e = 0; e < 3; ++e)
    {
        c.attack[e] = cache.attack[e];
        c.decay[e] = cache.decay[e];
        c.sustain[e] = f[envFirst[e] + 2];
        c.release[e] = cache.release[e];
    }

    // At a VELOCITY setting of 0.5, a note played at 0.8 gets 1 - 0.2 * 0.5 = 0.9. The same gain
    // also scales how far ENV 1 opens the filter.
    c.velocityGain = 1.0f - (1.0f - voice.velocity) * f[pidx::velocity];

    // Filter: cutoff in octaves, with ENV 1 sampled at the chunk's start; SPLIT moves the paths apart.
    if (f[pidx::cutoff] != cutoffCache.hz)
        cutoffCache = { f[pidx::cutoff], std::log2 (std::max (f[pidx::cutoff], 20.0f)) };

    // ENV 1 at full level with an amount of 0.5 adds 3.5 octaves, and full key tracking adds one
    // octave at note 72. Tracking follows the target note, not the gliding pitch.
    const auto cutoffOctaves = cutoffCache.octaves
                               + f[pidx::envAmount] * 7.0f * voice.env[0].level * c.velocityGain
                               + static_cast<float> (voice.note - 60) / 12.0f * f[pidx::keyTrack]
                               + 0.08f * slop * voice.cutoffOffset;
    const auto splitHalf = f[pidx::split] / 2.0f;

    if (cutoffOctaves != memo.cutoffOctaves || splitHalf != memo.splitHalf || c.fourPole != memo.fourPole)
    {
        memo.cutoffOctaves = cutoffOctaves;
        memo.splitHalf = splitHalf;
        memo.fourPole = c.fourPole;
        memo.cutoffHz[0] = std::exp2 (cutoffOctaves - splitHalf);
        memo.cutoffHz[1] = std::exp2 (cutoffOctaves + splitHalf);

        for (int p = 0; p < 2; ++p)
        {
            // The limits apply to the coefficient while cutoffHz keeps the unlimited value. The
            // tangent has its own lower limit of 0.24 of the rate, which keeps its argument near
            // 0.75 at most, well short of the pole at pi / 2.
            const auto fc = std::clamp (memo.cutoffHz[p], 20.0f, 0.3f * Rf);
            memo.g[p] = c.fourPole ? static_cast<float> (1.0 - std::exp (-twoPi * fc / R))
                                   : static_cast<float> (std::tan (pi * std::min (fc, 0.24f * Rf) / R));
        }
    }

    for (int p = 0; p < 2; ++p)
    {
        c.cutoffHz[p] = memo.cutoffHz[p];
        c.g[p] = memo.g[p];
    }

    const auto resonance = f[pidx::resonance];
    // Over a resonance of 0 to 1 the damping falls from 2 to 0.06, so it does not reach zero.
    c.damping = 2.0f - 1.94f * resonance;
    c.ladderFeedback = 4.16f * resonance;

    const auto drive = f[pidx::filterDrive];
    const auto driveTerm = 1.0f + 5.0f * drive * drive;
    c.inputGain = 0.55f * driveTerm;

    if (drive != memo.drive || resonance != memo.resonance || c.fourPole != memo.gainFourPole)
    {
        memo.drive = drive;
        memo.resonance = resonance;
        memo.gainFourPole = c.fourPole;
        // Makes up for part of the drive into the filter. At full drive driveTerm is 6 and the
        // input gain 3.3, while the two-pole output gain falls to about 0.61; with no drive it is
        // 1.
        memo.outputGain = (c.fourPole ? 1.0f + 0.9f * resonance : 1.0f) / (0.55f + 0.45f * std::sqrt (driveTerm));
    }

    c.outputGain = memo.outputGain;

    // FEEDBACK: a comb tuned to the voice's pitch plus FB TUNE.
    const auto lineLength = static_cast<double> (voice.feedbackLine[0].size());
    const auto combPitch = basePitch + static_cast<float> (truncated (f[pidx::fbTune]));

    // The line length is part of the key because it limits the delay: after a resize at the same
    // pitch, the old delay could reach past the line.
    if (combPitch != memo.combPitch || static_cast<int> (voice.feedbackLine[0].size()) != memo.combLineLength)
    {
        memo.combPitch = combPitch;
        memo.combLineLength = static_cast<int> (voice.feedbackLine[0].size());
        memo.combHz = noteToHz (combPitch);
        const auto combHz = std::clamp (memo.combHz, 16.0f, 0.25f * Rf);
        // At 440 Hz and a rate of 96000 the delay is 218.18, stored as 219 whole samples back and
        // 0.82 forward. The minimum of 2 keeps both interpolation points on samples already
        // written; the maximum keeps the read index within one wrap of the line.
        memo.combDelay = std::clamp (R / combHz, 2.0, std::max (lineLength - 4.0, 2.0));
        memo.combDelayWhole = static_cast<int> (std::ceil (memo.combDelay));
        memo.combFraction = static_cast<float> (memo.combDelayWhole - memo.combDelay);
    }

    c.combDelay = memo.combDelay;
    c.combDelayWhole = memo.combDelayWhole;
    c.combFraction = memo.combFraction;
    c.feedbackGain = 0.97f * f[pidx::fbAmount];
    c.dampCoefficient = 1.0f - 0.92f * f[pidx::fbDamp];

    // The clamp keeps both square roots below from seeing a negative number. The two gains'
    // squares add up to 1, and the factor 1.4142 further down brings the centre position to about
    // 1 per side.
    c.pan = std::clamp (panOffset + 0.85f * detune * c.spread, -1.0f, 1.0f);

    if (c.pan != memo.pan)
    {
        memo.pan = c.pan;
        memo.gainLeft = std::sqrt ((1.0f - c.pan) / 2.0f);
        memo.gainRight = std::sqrt ((1.0f + c.pan) / 2.0f);
    }

    const auto gainLeft = memo.gainLeft;
    const auto gainRight = memo.gainRight;

    const auto mode = choiceIn (f[pidx::voiceMode], 0, 7);
    const auto groupForGain = static_cast<float> (std::max (groupSize, 1));
    // Dividing by the root of the group size keeps the power of a unison stack about level: four
    // voices each play at half gain.
    c.voiceGain = ampGain * (mode >= 2 && mode <= 6 ? 0.5f : 1.0f) * 0.5f / std::sqrt (groupForGain);
    c.crossMix = 1.0f - 0.75f * clampSetting (f[pidx::spread], 0.0f, 1.0f); // a NaN reads 0
    c.outLeft = c.velocityGain * c.voiceGain * gainLeft * 1.4142f;
    c.outRight = c.velocityGain * c.voiceGain * gainRight * 1.4142f;
}

// Adds to renderLeft and renderRight from index 0, so voices mix by being rendered in turn. It
// needs the chunk just set up for this voice, and finishVoiceChunk afterwards.
void CoreEngine::renderVoiceSamples (CoreVoice& voice, const VoiceChunk& c, int count) noexcept
{
    using namespace voicedsp;
    const auto lineLength = static_cast<int> (voice.feedbackLine[0].size());
    auto& ph = voice.phase;
    const auto q = c.crossMix;
    std::int64_t seed = voice.random.getSeed();

    for (int j = 0; j < count; ++j)
    {
        // OSC 1, with OSC 2 restarted on its wrap when SYNC is on.
        ph[0] += c.increment[0];
        bool wrapped = false;
        double since = 0.0;

        if (ph[0] >= 1.0)
        {
            // The part of a sample that has passed since the wrap: with an increment of 0.01 and a
            // phase of 1.004 it is 0.4. An OSC 2 increment of 0.03 then restarts at 0.012, which
            // places the sync between samples rather than on the sample grid.
            since = (ph[0] - 1.0) / std::max (c.increment[0], 1.0e-9);
            ph[0] -= 1.0;
            wrapped = true;
        }

        ph[1] += c.increment[1];

        if (c.syncOn && wrapped)
            ph[1] = since * c.increment[1];

        if (ph[1] >= 1.0)
            ph[1] -= std::floor (ph[1]);

        const auto o1 = voicedsp::polyBlepShape (ph[0], c.increment[0], c.inverseIncrement[0], c.wave[0], c.pulseWidth[0]);
        const auto o2 = voicedsp::polyBlepShape (ph[1], c.increment[1], c.inverseIncrement[1], c.wave[1], c.pulseWidth[1]);

        float w3 = 0.0f, w4 = 0.0f;

        // With the waves off their phases stand still, and they go on from there when switched on
        // again.
        if (c.wavesOn)
        {
            for (int k = 2; k < 4; ++k)
            {
                ph[k] += c.increment[k];

                if (ph[k] >= 1.0)
                    ph[k] -= 1.0;
            }

            constexpr auto next = VoiceChunk::nextFrameDistance;
            w3 = readTable (c.tableFrameA[0], c.tableFrameA[0] + next, c.tableFrameFraction[0], ph[2]);
            w4 = readTable (c.tableFrameA[1], c.tableFrameA[1] + next, c.tableFrameFraction[1], ph[3]);
        }

        // RING fades WAVE 3 towards its product with WAVE 4. WAVE 4 itself is unchanged and still
        // enters the mix at its own level.
        if (c.ring > 0.0f)
            w3 = w3 + (1.4f * w3 * w4 - w3) * c.ring;

        // With NOISE at zero nothing is drawn, so the seed stays where it was for the next drift
        // targets.
        const auto noise = c.noise > 0.0f ? nextNoise (seed, voice.noiseState, c.noise) : 0.0f;

        for (int e = 0; e < 3; ++e)
            advanceEnvelope (voice.env[e], c.attack[e], c.decay[e], c.release[e], c.sustain[e]);

        // Path 0 favours OSC 1 and WAVE 3, path 1 OSC 2 and WAVE 4. At q = 0.25 the other pair
        // comes in at a quarter; at q = 1 both paths get the same signal.
        const float z[2] = { c.level[0] * o1 + q * c.level[1] * o2 + c.level[2] * w3 + q * c.level[3] * w4 + noise,
                             q * c.level[0] * o1 + c.level[1] * o2 + q * c.level[2] * w3 + c.level[3] * w4 + noise };
        float y[2];

        if (c.feedbackOn)
        {
            // The comb reads combDelay samples back: combDelayWhole back plus combFraction forward.
            auto i0 = voice.feedbackWrite - c.combDelayWhole;

            // One addition is enough because the delay is shorter than the line. For example,
            // write position 3 and a delay of 219 in a line of 4096 give -216, which becomes 3880.
            if (i0 < 0)
                i0 += lineLength;

            const auto i1 = i0 + 1 < lineLength ? i0 + 1 : 0;
            const auto frac = c.combFraction;

            for (int p = 0; p < 2; ++p)
            {
                auto& line = voice.feedbackLine[p];
                const auto delayed = line[(size_t) i0] + (line[(size_t) i1] - line[(size_t) i0]) * frac;
                const auto s = saturate (1.1f * delayed);
                voice.feedbackDamp[p] += (s - voice.feedbackDamp[p]) * c.dampCoefficient;
                // The filter gets the same value that is stored in the line, so it follows the
                // comb and is not inside its loop.
                const auto in = 0.8f * z[p] + voice.feedbackDamp[p] * c.feedbackGain;
                line[(size_t) voice.feedbackWrite] = in;
                y[p] = runFilter (in * c.inputGain, voice.filterState[p], c, p) * c.outputGain;
            }

            // Both lines share this index, so it moves on after both paths have been written.
            voice.feedbackWrite = voice.feedbackWrite + 1 < lineLength ? voice.feedbackWrite + 1 : 0;
        }
        else
        {
            for (int p = 0; p < 2; ++p)
                y[p] = runFilter (z[p] * c.inputGain, voice.filterState[p], c, p) * c.outputGain;
        }

        const auto e2 = voice.env[1].level;
        // Path 0 feeds the left side and path 1 the right, so SPLIT and SPREAD also widen the
        // stereo image. ENV 2 is the amplitude envelope.
        renderLeft[(size_t) j] += y[0] * e2 * c.outLeft;
        renderRight[(size_t) j] += y[1] * e2 * c.outRight;
    }

    // The noise ran on a local copy of the seed; without this the next chunk would repeat the same
    // noise.
    voice.random = juce::Random (seed);
}

void CoreEngine::finishVoiceChunk (CoreVoice& voice) noexcept
{
    // A parameter that is not a number must not leave the voice holding NaN for good: its
    // filters and comb start afresh, and an envelope that lost its level starts again.
    if (! soundStateIsFinite (voice))
    {
        for (auto& path : voice.filterState)
            std::fill (std::begin (path), std::end (path), 0.0f);

        // The lines must be cleared along with the filters, or a NaN stored in them would come
        // back after one delay.
        for (auto& line : voice.feedbackLine)
            std::fill (line.begin(), line.end(), 0.0f);

        voice.feedbackDamp[0] = voice.feedbackDamp[1] = 0.0f;
        voice.noiseState = 0.0f;
    }

    // This comes before the test below, so that a released voice whose ENV 2 was lost goes idle
    // and is freed in the same chunk.
    for (auto& e : voice.env)
        if (! std::isfinite (e.level))
            e = { voice.gate ? envAttack : envIdle, 0.0f };

    // ENV 2 alone decides, since it scales the output; ENV 1 and ENV 3 may still be running. A
    // gated voice stays active even when it has decayed to silence.
    if (! voice.gate && voice.env[1].stage == envIdle)
        voice.active = false;
}

void CoreEngine::renderVoice (CoreVoice& voice, const float* frame, const float* pitchOffsets, float ampGain, float pan,
                              int count) noexcept
{
    const auto chunk = beginVoiceChunk (voice, frame, pitchOffsets, ampGain, pan, count);
    renderVoiceSamples (voice, chunk, count);
    finishVoiceChunk (voice);
}

} // namespace vyra
