// The voice kernel: up to eight voices rendered together, with the same sample arithmetic as
// the one-voice loop in CoreVoiceRender.cpp, lane by lane, so a batch gives exactly the
// samples the voices would give one by one. Included by VoiceKernel.cpp (SSE2, four lanes
// and eight as two interleaved halves) and VoiceKernelAvx2.cpp (eight lanes in AVX2 where
// the processor has it); everything here is local to the including file.
//
// How it is laid out: per batch of voices, the noise of each voice and the reads of its
// FEEDBACK lines run first as short per-voice loops into chunk-long columns, and the
// wavetables over the chunk into two more; then the oscillators, envelopes, the mix and the
// feedback comb run in vectors over the batch into a column per filter path. The filter paths
// of all batches then run together, step by step, so that their long dependency chains
// overlap; last, the outputs are added into the render buffers in voice order, as the one-voice
// loop adds them. The kernel touches only plain data (VoiceGroup), no library code.
#pragma once

#include "dsp/SimdLanes.h"
#include "engine/VoiceChunk.h"
#include "engine/VoiceDsp.h"

#include <cstddef>
#include <cstdint>

#if VYRA_HAVE_SSE2

namespace vyra
{

namespace
{
constexpr int maxSamples = 32; // one chunk of 16 host samples at twice the rate

/** A chunk-long column per lane: sample j of lane l at [j][l], so one load gives every voice. */
template <typename F>
struct alignas (16) Columns
{
    float v[maxSamples + 1][F::lanes]; // one row spare: a comb's reads need count + 1

    F at (int j) const noexcept { return F::load (v[j]); }
    void put (int j, F x) noexcept { x.store (v[j]); }
};

/** Builds a vector from one value per lane. */
template <typename V, typename Get>
inline V perLane (Get get) noexcept
{
    return V::gather (get);
}

/** out[j * stride + l] = rows[l][j] for j < count and every lane. */
template <typename F>
inline void rowsToColumns (const float* const* rows, int count, float* out, int stride) noexcept
{
    constexpr int block = simd::transposeSamples<F>;
    const auto whole = count - count % block;

    for (int j = 0; j < whole; j += block)
        simd::toColumns (F {}, rows, j, out + j * stride, stride);

    for (int j = whole; j < count; ++j)
        for (int l = 0; l < F::lanes; ++l)
            out[j * stride + l] = rows[l][j];
}

/** rows[l][j] = in[j * stride + l] for j < count and every lane. */
template <typename F>
inline void columnsToRows (const float* in, int stride, int count, float* const* rows) noexcept
{
    constexpr int block = simd::transposeSamples<F>;
    const auto whole = count - count % block;

    for (int j = 0; j < whole; j += block)
        simd::toRows (F {}, in + j * stride, stride, rows, j);

    for (int j = whole; j < count; ++j)
        for (int l = 0; l < F::lanes; ++l)
            rows[l][j] = in[j * stride + l];
}

template <typename F>
inline F saturate (F v) noexcept
{
    const auto c = simd::max (simd::min (v, F::set (3.0f)), F::set (-3.0f));
    const auto c2 = c * c;
    return c * (c2 + F::set (27.0f)) / (F::set (9.0f) * c2 + F::set (27.0f));
}

template <typename D>
inline D blep (D t, D dt, D invDt) noexcept
{
    const auto one = D::set (1.0);
    const auto early = t < dt;
    const auto late = t > one - dt;

    if (! simd::any (early | late))
        return D::zero();

    const auto z1 = t * invDt;
    const auto b1 = D::set (2.0) * z1 - z1 * z1 - one;
    const auto z2 = (t - one) * invDt;
    const auto b2 = z2 * z2 + D::set (2.0) * z2 + one;
    return simd::select (early, b1, simd::select (late, b2, D::zero()));
}

/** Which shape formula each lane's WAVE position takes, and its blend weight. */
template <typename D>
struct ShapePlan
{
    decltype (D {} < D {}) isSaw, isSawTriangle, isTrianglePulse; // else: pulse-saw blend
    D weight;
    D width;
    bool needSaw = false, needTriangle = false, needPulse = false;
};

template <typename D>
ShapePlan<D> planShape (const VoiceChunk* const* c, int osc) noexcept
{
    alignas (16) double shapeCase[D::lanes], weight[D::lanes], width[D::lanes];
    ShapePlan<D> plan {};

    for (int l = 0; l < D::lanes; ++l)
    {
        const auto w = c[l]->wave[osc];
        width[l] = static_cast<double> (c[l]->pulseWidth[osc]);

        if (w <= 0.001f)
        {
            shapeCase[l] = 0.0;
            weight[l] = 0.0;
            plan.needSaw = true;
        }
        else if (w < 1.0f)
        {
            shapeCase[l] = 1.0;
            weight[l] = static_cast<double> (w);
            plan.needSaw = plan.needTriangle = true;
        }
        else if (w < 2.0f)
        {
            shapeCase[l] = 2.0;
            weight[l] = static_cast<double> (w - 1.0f);
            plan.needTriangle = plan.needPulse = true;
        }
        else
        {
            shapeCase[l] = 3.0;
            weight[l] = static_cast<double> (voicedsp::smaller (w - 2.0f, 1.0f));
            plan.needSaw = plan.needPulse = true;
        }
    }

    const auto cases = D::load (shapeCase);
    plan.isSaw = cases == D::set (0.0);
    plan.isSawTriangle = cases == D::set (1.0);
    plan.isTrianglePulse = cases == D::set (2.0);
    plan.weight = D::load (weight);
    plan.width = D::load (width);
    return plan;
}

// Always inlined: called as a function, its eight-lane arguments went through the stack and
// their reloads waited on the stores, each sample, twice.
template <typename F, typename D>
[[gnu::always_inline]] inline F shape (D t, D dt, D invDt, const ShapePlan<D>& plan) noexcept
{
    const auto one = D::set (1.0);
    const auto zero = D::zero();
    const auto bt = blep (t, dt, invDt);
    const auto saw = plan.needSaw ? (D::set (2.0) * t - one) - bt : zero;

    if (! plan.needTriangle && ! plan.needPulse)
        return simd::toFloat (saw);

    const auto triangle = plan.needTriangle ? D::set (4.0) * simd::abs (t - D::set (0.5)) - one : zero;
    auto pulse = zero;

    if (plan.needPulse)
    {
        auto t2 = t - plan.width;
        t2 = simd::select (t2 < zero, t2 + one, t2);
        const auto sign = simd::select (t < plan.width, one, D::set (-1.0));
        pulse = ((sign + bt) - blep (t2, dt, invDt)) - (D::set (2.0) * plan.width - one);
    }

    const auto w = plan.weight;
    const auto sawTriangle = saw + (triangle - saw) * w;
    const auto trianglePulse = triangle + (pulse - triangle) * w;
    const auto pulseSaw = pulse + (D::set (0.62) * (saw + pulse) - pulse) * w;

    return simd::toFloat (simd::select (plan.isSaw, saw,
                                        simd::select (plan.isSawTriangle, sawTriangle,
                                                      simd::select (plan.isTrianglePulse, trianglePulse, pulseSaw))));
}

//==============================================================================
// Wavetable reads: entry k and k + 1 of each lane's frame come in one 64-bit load.

template <typename F, typename D>
struct TableLanes
{
    const float* frameA[F::lanes]; // frame B lies VoiceChunk::nextFrameDistance on from each
    F frameFraction;

    TableLanes (const VoiceChunk* const* c, int table) noexcept
    {
        for (int l = 0; l < F::lanes; ++l)
            frameA[l] = c[l]->tableFrameA[table];

        frameFraction = perLane<F> ([&] (int l) { return c[l]->tableFrameFraction[table]; });
    }

    F read (D phase) const noexcept
    {
        alignas (32) int k[F::lanes];
        const auto frac = simd::tablePositions (phase, k);
        F a0, a1, b0, b1;
        simd::entries (frameA, k, a0, a1);
        simd::entries (frameA, k, b0, b1, VoiceChunk::nextFrameDistance);
        const auto a = a0 + (a1 - a0) * frac;
        const auto b = b0 + (b1 - b0) * frac;
        return a + (b - a) * frameFraction;
    }
};

//==============================================================================
template <typename F, typename D>
struct EnvLanes
{
    D attack, decay, release, sustainD;
    F sustain;
    F level, stage;

    // Worked out from the stages (plan), again whenever a lane changes stage: each lane's
    // target and coefficient, the lanes that are not idle, and which stage ends to look for.
    D target, coefficient;
    F live, isAttack, isDecay, isRelease;
    bool anyAttack, anyDecay, anyRelease;
};

template <typename F, typename D>
inline void planEnvelope (EnvLanes<F, D>& e) noexcept
{
    e.isAttack = e.stage == F::set (static_cast<float> (envAttack));
    e.isDecay = e.stage == F::set (static_cast<float> (envDecay));
    e.isRelease = e.stage == F::set (static_cast<float> (envRelease));
    const auto following = e.isDecay | (e.stage == F::set (static_cast<float> (envSustain)));
    e.live = e.isAttack | following | e.isRelease;
    e.anyAttack = simd::any (e.isAttack);
    e.anyDecay = simd::any (e.isDecay);
    e.anyRelease = simd::any (e.isRelease);

    const auto attackD = simd::widenMask (e.isAttack);
    const auto followingD = simd::widenMask (following);
    const auto releaseD = simd::widenMask (e.isRelease);
    const auto zero = D::zero();
    e.target = simd::select (attackD, D::set (1.6), simd::select (followingD, e.sustainD, zero));
    e.coefficient = simd::select (attackD, e.attack, simd::select (followingD, e.decay, simd::select (releaseD, e.release, zero)));
}

/** One envelope step of every lane, as voicedsp::advanceEnvelope steps one voice: attack
        rises towards 1.6 and turns to decay at 1; decay and sustain follow SUSTAIN, decay turning
        to sustain once within 0.0001 of it; release falls towards 0 and turns idle below 0.00001;
        idle holds 0. */
template <typename F, typename D>
inline void advanceEnvelope (EnvLanes<F, D>& e) noexcept
{
    const auto level = simd::toDouble (e.level);
    const auto next = simd::select (e.live, simd::toFloat (level + (e.target - level) * e.coefficient), F::zero());

    auto attackDone = F::zero(), decayDone = F::zero(), releaseDone = F::zero();

    if (e.anyAttack)
        attackDone = e.isAttack & (next >= F::set (1.0f));

    if (e.anyDecay)
        decayDone = e.isDecay & (simd::abs (next - e.sustain) < F::set (0.0001f));

    if (e.anyRelease)
        releaseDone = e.isRelease & (next < F::set (0.00001f));

    if (! simd::any (attackDone | decayDone | releaseDone))
    {
        e.level = next;
        return;
    }

    e.level = simd::select (attackDone, F::set (1.0f), simd::select (releaseDone, F::zero(), next));
    e.stage = simd::select (attackDone, F::set (static_cast<float> (envDecay)),
                            simd::select (decayDone, F::set (static_cast<float> (envSustain)),
                                          simd::select (releaseDone, F::set (static_cast<float> (envIdle)), e.stage)));
    planEnvelope (e);
}

//==============================================================================
/** One filter path of one batch through a chunk: its ten states, its coefficients and the
        column that holds its input and then its output. */
template <typename F>
struct PathLanes
{
    F s[10];
    F g, damping, ladderK, outputGain;
    F svfDenominator; ///< 1 + g (g + k) of the 2-pole form
    float (*column)[VoiceBatch::maxVoices];
};

/** What a batch leaves for the filter and mix stages after its sources have run. */
template <typename F>
struct BatchPaths
{
    PathLanes<F> path[2];
    F outLeft, outRight;
};

//==============================================================================
// A batch's sources run as passes over the chunk, in this order: the lanes' chunks, the noise,
// the envelopes, the FEEDBACK comb's reads, the voices' state into lanes, WAVE 3 and WAVE 4, then
// the sample pass (oscillators, envelopes, the mix of the two path inputs and the comb), and last
// the filter states for the filter stage and everything back into the voices and the lines. Each
// pass is inlined into renderSources, so the sample pass keeps its values in registers as one
// function would.

/** What the sample pass reads of the chunks, in lanes: the oscillators' increments and shapes,
        the wavetables with RING, the four levels with the cross mix, and the comb's settings. */
template <typename F, typename D>
struct SourceSettings
{
    explicit SourceSettings (const VoiceChunk* const* c) noexcept
        : plan1 (planShape<D> (c, 0)), plan2 (planShape<D> (c, 1)), tables { TableLanes<F, D> (c, 0), TableLanes<F, D> (c, 1) }
    {
        for (int k = 0; k < 4; ++k)
            inc[k] = perLane<D> ([&] (int l) { return c[l]->increment[k]; });

        for (int k = 0; k < 2; ++k)
            invInc[k] = perLane<D> ([&] (int l) { return c[l]->inverseIncrement[k]; });

        incFloor = simd::max (inc[0], D::set (1.0e-9));
        ring = perLane<F> ([&] (int l) { return c[l]->ring; });
        ringOn = ring > F::zero();
        anyRing = simd::any (ringOn);

        for (int k = 0; k < 4; ++k)
            level[k] = perLane<F> ([&] (int l) { return c[l]->level[k]; });

        q = perLane<F> ([&] (int l) { return c[l]->crossMix; });
        inputGain = perLane<F> ([&] (int l) { return c[l]->inputGain; });
        feedbackGain = perLane<F> ([&] (int l) { return c[l]->feedbackGain; });
        dampCoefficient = perLane<F> ([&] (int l) { return c[l]->dampCoefficient; });
        combFraction = perLane<F> ([&] (int l) { return c[l]->combFraction; });
    }

    D inc[4], invInc[2], incFloor;
    ShapePlan<D> plan1, plan2;
    TableLanes<F, D> tables[2];
    F ring, ringOn;
    bool anyRing;
    F level[4], q, inputGain;
    F feedbackGain, dampCoefficient, combFraction;
};

/** FEEDBACK's lines through a chunk: where each lane reads, the reads gathered up front when every
        comb reaches back further than the chunk, and the comb's inputs (what the lines take). */
template <typename F>
struct CombLanes
{
    bool reachBack = true;
    int readStart[F::lanes] = {};
    Columns<F> lineReads[2], written[2];
};

/** The lanes' chunks: lanes past voiceCount compute with the first voice's numbers and write
        nothing back. */
template <typename F>
[[gnu::always_inline]] inline void laneChunks (const VoiceBatch& batch, const VoiceChunk* (&c)[F::lanes]) noexcept
{
    for (int l = 0; l < F::lanes; ++l)
        c[l] = &batch.chunks[l < batch.voiceCount ? l : 0];
}

/** Noise, from each voice's own generator (the voices' chains interleave), into columns; false,
        with the columns untouched, when no voice has noise. */
template <typename F>
[[gnu::always_inline]] inline bool renderNoise (VoiceBatch& batch, const VoiceChunk* const* c, Columns<F>& noise) noexcept
{
    constexpr std::size_t arrayLanes = F::lanes;
    const auto voiceCount = batch.voiceCount;
    auto* lanes = batch.lanes;
    bool anyNoise = false;
    bool noisy[arrayLanes] = {};
    std::int64_t seeds[arrayLanes] = {};
    float noiseStates[arrayLanes] = {};

    for (int l = 0; l < voiceCount; ++l)
    {
        noisy[l] = c[l]->noise > 0.0f;
        anyNoise = anyNoise || noisy[l];
        seeds[l] = lanes[l].seed;
        noiseStates[l] = *lanes[l].noiseState;
    }

    if (anyNoise)
    {
        for (int j = 0; j < batch.count; ++j)
            for (int l = 0; l < F::lanes; ++l)
                noise.v[j][l] = noisy[l] ? voicedsp::nextNoise (seeds[l], noiseStates[l], c[l]->noise) : 0.0f;

        for (int l = 0; l < voiceCount; ++l)
        {
            if (noisy[l])
            {
                lanes[l].seed = seeds[l];
                *lanes[l].noiseState = noiseStates[l];
            }
        }
    }

    return anyNoise;
}

/** The three envelopes into lanes, and which of them move: one that a step would leave as it is
        (a settled sustain, an idle one) stays so for the whole chunk, so only those are stepped. */
template <typename F, typename D>
[[gnu::always_inline]] inline void loadEnvelopes (const VoiceBatch& batch, const VoiceChunk* const* c,
                                                  EnvLanes<F, D> (&env)[3], bool (&envMoves)[3]) noexcept
{
    const auto voiceCount = batch.voiceCount;
    const auto* lanes = batch.lanes;

    for (int e = 0; e < 3; ++e)
    {
        env[e].level = perLane<F> ([&] (int l) { return l < voiceCount ? lanes[l].env[e].level : 0.0f; });
        env[e].stage = perLane<F> ([&] (int l) { return l < voiceCount ? static_cast<float> (lanes[l].env[e].stage) : 0.0f; });
        env[e].attack = perLane<D> ([&] (int l) { return c[l]->attack[e]; });
        env[e].decay = perLane<D> ([&] (int l) { return c[l]->decay[e]; });
        env[e].release = perLane<D> ([&] (int l) { return c[l]->release[e]; });
        env[e].sustain = perLane<F> ([&] (int l) { return c[l]->sustain[e]; });
        env[e].sustainD = simd::toDouble (env[e].sustain);
        planEnvelope (env[e]);

        auto probe = env[e];
        advanceEnvelope (probe);
        envMoves[e] = simd::any ((probe.level != env[e].level) | (probe.stage != env[e].stage));
    }
}

/** FEEDBACK's read positions; when every comb reaches back further than this chunk, its reads are
        all of samples written before it, so they are gathered into columns up front (and the
        writes go back after, see writeCombLines). */
template <typename F>
[[gnu::always_inline]] inline void gatherCombReads (const VoiceBatch& batch, const VoiceChunk* const* c, CombLanes<F>& comb) noexcept
{
    constexpr int L = F::lanes;
    constexpr std::size_t arrayLanes = F::lanes;
    const auto voiceCount = batch.voiceCount;
    const auto count = batch.count;
    const auto lineLength = batch.lineLength;
    const auto* lanes = batch.lanes;

    for (int l = 0; l < voiceCount; ++l)
        comb.reachBack = comb.reachBack && c[l]->combDelayWhole > count;

    for (int l = 0; l < voiceCount; ++l)
    {
        comb.readStart[l] = *lanes[l].feedbackWrite - c[l]->combDelayWhole;

        if (comb.readStart[l] < 0)
            comb.readStart[l] += lineLength;
    }

    if (! comb.reachBack)
        return;

    // Each lane's count + 1 samples from its read position, turned into columns: a lane whose
    // read wraps round the line's end is copied out straight first.
    float wrapped[arrayLanes][maxSamples + 1];

    for (int p = 0; p < 2; ++p)
    {
        const float* now[arrayLanes];

        for (int l = 0; l < L; ++l)
        {
            if (l >= voiceCount)
            {
                now[l] = now[0]; // lanes past the voices read what the first reads
                continue;
            }

            const auto* line = lanes[l].feedbackLine[p];
            auto i0 = comb.readStart[l];

            if (i0 + count < lineLength)
            {
                now[l] = line + i0;
                continue;
            }

            for (int j = 0; j <= count; ++j)
            {
                wrapped[l][j] = line[i0];
                i0 = i0 + 1 < lineLength ? i0 + 1 : 0;
            }

            now[l] = wrapped[l];
        }

        // Sample j is interpolated between rows j and j + 1.
        rowsToColumns<F> (now, count + 1, comb.lineReads[p].v[0], L);
    }
}

/** The voices' oscillator phases and FEEDBACK damping states into lanes. */
template <typename F, typename D>
[[gnu::always_inline]] inline void loadVoiceState (const VoiceBatch& batch, D (&phase)[4], F (&feedbackDamp)[2]) noexcept
{
    const auto voiceCount = batch.voiceCount;
    const auto* lanes = batch.lanes;

    for (int k = 0; k < 4; ++k)
        phase[k] = perLane<D> ([&] (int l) { return l < voiceCount ? lanes[l].phase[k] : 0.0; });

    for (int p = 0; p < 2; ++p)
        feedbackDamp[p] = perLane<F> ([&] (int l) { return l < voiceCount ? lanes[l].feedbackDamp[p] : 0.0f; });
}

/** WAVE 3 and WAVE 4 (with RING) over the chunk into columns, in a pass of their own: their phases
        depend on nothing else, and the frames of a batch's voices together far outgrow the
        first-level cache, so their reads, in a loop that does little else, overlap many samples
        deep. */
template <typename F, typename D>
[[gnu::always_inline]] inline void renderWaves (const SourceSettings<F, D>& k, int count, D (&phase)[4], Columns<F> (&waves)[2]) noexcept
{
    const auto one = D::set (1.0);

    for (int j = 0; j < count; ++j)
    {
        for (int w = 2; w < 4; ++w)
        {
            phase[w] = phase[w] + k.inc[w];
            phase[w] = simd::select (phase[w] >= one, phase[w] - one, phase[w]);
        }

        auto w3 = k.tables[0].read (phase[2]);
        const auto w4 = k.tables[1].read (phase[3]);

        if (k.anyRing)
            w3 = simd::select (k.ringOn, w3 + (F::set (1.4f) * w3 * w4 - w3) * k.ring, w3);

        waves[0].put (j, w3);
        waves[1].put (j, w4);
    }
}

/** FEEDBACK's comb on path p at sample j: the line's delayed sample, saturated and damped, mixed
        with the path's input z; the result is both the path's input and what the line takes. */
template <typename F, typename D>
[[gnu::always_inline]] inline F combSample (VoiceBatch& batch, const SourceSettings<F, D>& k, CombLanes<F>& comb,
                                            F& feedbackDamp, int p, int j, F z) noexcept
{
    constexpr std::size_t arrayLanes = F::lanes;
    const auto voiceCount = batch.voiceCount;
    const auto lineLength = batch.lineLength;
    auto* lanes = batch.lanes;
    F now, next;

    if (comb.reachBack)
    {
        now = comb.lineReads[p].at (j);
        next = comb.lineReads[p].at (j + 1);
    }
    else
    {
        alignas (16) float a[arrayLanes] = {}, b[arrayLanes] = {};

        for (int l = 0; l < voiceCount; ++l)
        {
            const auto* line = lanes[l].feedbackLine[p];
            auto i0 = comb.readStart[l] + j;
            i0 = i0 >= lineLength ? i0 - lineLength : i0;
            const auto i1 = i0 + 1 < lineLength ? i0 + 1 : 0;
            a[l] = line[i0];
            b[l] = line[i1];
        }

        now = F::load (a);
        next = F::load (b);
    }

    const auto delayed = now + (next - now) * k.combFraction;
    const auto s = saturate (F::set (1.1f) * delayed);
    feedbackDamp = feedbackDamp + (s - feedbackDamp) * k.dampCoefficient;
    const auto input = F::set (0.8f) * z + feedbackDamp * k.feedbackGain;
    comb.written[p].put (j, input);

    if (! comb.reachBack)
    {
        // A short comb may read what this chunk wrote: write it back at once.
        for (int l = 0; l < voiceCount; ++l)
        {
            auto w = *lanes[l].feedbackWrite + j;
            w = w >= lineLength ? w - lineLength : w;
            lanes[l].feedbackLine[p][w] = comb.written[p].v[j][l];
        }
    }

    return input;
}

/** The sample pass: OSC 1 and OSC 2 (SYNC restarting OSC 2 on OSC 1's wrap), the envelopes that
        move, the mix of both path inputs from the oscillators, the waves and the noise, and the
        comb; each path's drive-scaled input and ENV 2 go to the columns. */
template <typename F, typename D>
[[gnu::always_inline]] inline void renderPathInputs (VoiceBatch& batch, const VoiceChunk& first, const SourceSettings<F, D>& k,
                                                     D (&phase)[4], EnvLanes<F, D> (&env)[3], const bool (&envMoves)[3],
                                                     bool anyNoise, const Columns<F>& noise, const Columns<F> (&waves)[2],
                                                     CombLanes<F>& comb, F (&feedbackDamp)[2],
                                                     float (*const pathColumn[2])[VoiceBatch::maxVoices],
                                                     float (*ampColumn)[VoiceBatch::maxVoices]) noexcept
{
    const bool wavesOn = first.wavesOn;
    const bool syncOn = first.syncOn;
    const bool feedbackOn = first.feedbackOn;
    const auto one = D::set (1.0);
    const auto& level = k.level;
    const auto q = k.q;

    for (int j = 0; j < batch.count; ++j)
    {
        phase[0] = phase[0] + k.inc[0];
        const auto wrapped = phase[0] >= one;
        const auto since = (phase[0] - one) / k.incFloor;
        phase[0] = simd::select (wrapped, phase[0] - one, phase[0]);

        phase[1] = phase[1] + k.inc[1];

        if (syncOn)
            phase[1] = simd::select (wrapped, since * k.inc[1], phase[1]);

        phase[1] = simd::select (phase[1] >= one, phase[1] - one, phase[1]);

        const auto o1 = shape<F> (phase[0], k.inc[0], k.invInc[0], k.plan1);
        const auto o2 = shape<F> (phase[1], k.inc[1], k.invInc[1], k.plan2);

        const auto w3 = wavesOn ? waves[0].at (j) : F::zero();
        const auto w4 = wavesOn ? waves[1].at (j) : F::zero();

        const auto n = anyNoise ? noise.at (j) : F::zero();

        for (int e = 0; e < 3; ++e)
            if (envMoves[e])
                advanceEnvelope (env[e]);

        const F z[2] = { level[0] * o1 + q * level[1] * o2 + level[2] * w3 + q * level[3] * w4 + n,
                         q * level[0] * o1 + level[1] * o2 + q * level[2] * w3 + level[3] * w4 + n };

        for (int p = 0; p < 2; ++p)
        {
            const auto input = feedbackOn ? combSample (batch, k, comb, feedbackDamp[p], p, j, z[p]) : z[p];
            (input * k.inputGain).store (pathColumn[p][j]);
        }

        env[1].level.store (ampColumn[j]);
    }
}

/** The batch's filter states (each voice's twenty in a row, turned into columns) and coefficients
        for the filter stage. */
template <typename F>
[[gnu::always_inline]] inline void loadFilterPaths (const VoiceBatch& batch, const VoiceChunk* const* c,
                                                    float (*const pathColumn[2])[VoiceBatch::maxVoices], BatchPaths<F>& out) noexcept
{
    constexpr int L = F::lanes;
    constexpr std::size_t arrayLanes = F::lanes;
    constexpr int stateCount = 2 * 10;
    const float noState[stateCount] = {};
    const float* stateRows[arrayLanes];
    alignas (32) float states[stateCount][arrayLanes];

    for (int l = 0; l < L; ++l)
        stateRows[l] = l < batch.voiceCount ? batch.lanes[l].filterState[0] : noState;

    rowsToColumns<F> (stateRows, stateCount, states[0], L);

    for (int p = 0; p < 2; ++p)
    {
        auto& path = out.path[p];

        for (int s = 0; s < 10; ++s)
            path.s[s] = F::load (states[10 * p + s]);

        path.g = perLane<F> ([&] (int l) { return c[l]->g[p]; });
        path.damping = perLane<F> ([&] (int l) { return c[l]->damping; });
        path.ladderK = perLane<F> ([&] (int l) { return c[l]->ladderFeedback; });
        path.outputGain = perLane<F> ([&] (int l) { return c[l]->outputGain; });
        path.svfDenominator = F::set (1.0f) + path.g * (path.g + path.damping);
        path.column = pathColumn[p];
    }

    out.outLeft = perLane<F> ([&] (int l) { return c[l]->outLeft; });
    out.outRight = perLane<F> ([&] (int l) { return c[l]->outRight; });
}

/** The lanes back into the voices: phases, envelopes and FEEDBACK damping states. */
template <typename F, typename D>
[[gnu::always_inline]] inline void storeVoiceState (VoiceBatch& batch, const D (&phase)[4], const EnvLanes<F, D> (&env)[3],
                                                    const F (&feedbackDamp)[2]) noexcept
{
    constexpr std::size_t arrayLanes = F::lanes;
    alignas (16) double ph[4][arrayLanes];
    alignas (16) float fd[2][arrayLanes], lv[3][arrayLanes], st[3][arrayLanes];

    for (int k = 0; k < 4; ++k)
        phase[k].store (ph[k]);

    for (int e = 0; e < 3; ++e)
    {
        env[e].level.store (lv[e]);
        env[e].stage.store (st[e]);
    }

    for (int p = 0; p < 2; ++p)
        feedbackDamp[p].store (fd[p]);

    for (int l = 0; l < batch.voiceCount; ++l)
    {
        auto& voice = batch.lanes[l];

        for (int k = 0; k < 4; ++k)
            voice.phase[k] = ph[k][l];

        for (int e = 0; e < 3; ++e)
            voice.env[e] = { static_cast<int> (st[e][l]), lv[e][l] };

        for (int p = 0; p < 2; ++p)
            voice.feedbackDamp[p] = fd[p][l];
    }
}

/** The chunk's comb inputs back into the lines, as rows, where the combs reached back (the
        others were written sample by sample); a lane whose writes wrap round the line's end, and
        every lane past the voices, goes through a spare row. */
template <typename F>
[[gnu::always_inline]] inline void writeCombLines (VoiceBatch& batch, const CombLanes<F>& comb) noexcept
{
    constexpr int L = F::lanes;
    constexpr std::size_t arrayLanes = F::lanes;
    const auto voiceCount = batch.voiceCount;
    const auto count = batch.count;
    const auto lineLength = batch.lineLength;
    auto* lanes = batch.lanes;
    float spare[arrayLanes][maxSamples];

    for (int p = 0; p < 2; ++p)
    {
        float* rows[arrayLanes];

        for (int l = 0; l < L; ++l)
            rows[l] = l < voiceCount && *lanes[l].feedbackWrite + count <= lineLength
                          ? lanes[l].feedbackLine[p] + *lanes[l].feedbackWrite
                          : spare[l];

        columnsToRows<F> (comb.written[p].v[0], L, count, rows);

        for (int l = 0; l < voiceCount; ++l)
        {
            if (rows[l] != spare[l])
                continue;

            auto* line = lanes[l].feedbackLine[p];
            auto w = *lanes[l].feedbackWrite;

            for (int j = 0; j < count; ++j)
            {
                line[w] = spare[l][j];
                w = w + 1 < lineLength ? w + 1 : 0;
            }
        }
    }
}

/** Each FEEDBACK line's write position past the chunk. */
[[gnu::always_inline]] inline void advanceCombWrites (VoiceBatch& batch) noexcept
{
    const auto count = batch.count;
    const auto lineLength = batch.lineLength;
    auto* lanes = batch.lanes;

    for (int l = 0; l < batch.voiceCount; ++l)
    {
        const auto w = (*lanes[l].feedbackWrite + count) % lineLength;
        *lanes[l].feedbackWrite = w;

        // The next chunk writes here: a line is touched once a chunk, too seldom for the
        // processor to see a stream, so its next stretch is asked for now.
        if (w + count <= lineLength)
        {
            for (int p = 0; p < 2; ++p)
            {
                for (int j = 0; j < count; j += 16)
                    simd::prefetch (lanes[l].feedbackLine[p] + w + j);

                simd::prefetch (lanes[l].feedbackLine[p] + w + count - 1);
            }
        }
    }
}

/** Everything of a batch up to the filters: noise, oscillators, wavetables with RING, the
        envelopes, the mix of the two path inputs and the FEEDBACK comb (which feeds on its own
        input, not on the filter). Leaves each path's drive-scaled filter input and ENV 2 in the
        columns, and the batch's filter states and coefficients in out. */
template <typename F>
void renderSources (VoiceBatch& batch, float (*const pathColumn[2])[VoiceBatch::maxVoices],
                    float (*ampColumn)[VoiceBatch::maxVoices], BatchPaths<F>& out) noexcept
{
    using D = typename simd::DoubleOf<F>::type;

    const VoiceChunk* c[F::lanes];
    laneChunks<F> (batch, c);
    const auto& first = *c[0];

    Columns<F> noise;
    const bool anyNoise = renderNoise<F> (batch, c, noise);

    EnvLanes<F, D> env[3];
    bool envMoves[3] = {};
    loadEnvelopes (batch, c, env, envMoves);

    CombLanes<F> comb;

    if (first.feedbackOn)
        gatherCombReads (batch, c, comb);

    D phase[4];
    F feedbackDamp[2];
    loadVoiceState (batch, phase, feedbackDamp);
    const SourceSettings<F, D> settings (c);

    Columns<F> waves[2];

    if (first.wavesOn)
        renderWaves (settings, batch.count, phase, waves);

    renderPathInputs (batch, first, settings, phase, env, envMoves, anyNoise, noise, waves, comb, feedbackDamp, pathColumn,
                      ampColumn);
    loadFilterPaths (batch, c, pathColumn, out);
    storeVoiceState (batch, phase, env, feedbackDamp);

    if (first.feedbackOn && comb.reachBack)
        writeCombLines (batch, comb);

    if (first.feedbackOn)
        advanceCombWrites (batch);
}

//==============================================================================
/** Every path of every batch through its filter, sample by sample. Each filter is one long
        chain of dependent steps per sample; the paths are independent, so each step is taken for
        all paths before the next, and the chains of different voices overlap in the processor.
        The arithmetic per path is runFilter's, operation for operation. */
template <typename F>
void runFilters (PathLanes<F>* const* paths, int pathCount, int count, bool fourPole) noexcept
{
    const auto sat = [] (F v) { return saturate (v); };

    if (! fourPole)
    {
        F bandPass[2 * VoiceKernelScratch::maxBatches];

        for (int j = 0; j < count; ++j)
        {
            for (int i = 0; i < pathCount; ++i)
            {
                auto& a = *paths[i];
                auto* s = a.s;
                const auto t = sat (F::load (a.column[j]));
                const auto bp = (s[8] + a.g * (t - s[9])) / a.svfDenominator;
                const auto lp = s[9] + a.g * bp;
                s[9] = F::set (2.0f) * lp - s[9];
                (lp * a.outputGain).store (a.column[j]);
                bandPass[i] = bp;
            }

            for (int i = 0; i < pathCount; ++i)
            {
                auto* s = paths[i]->s;
                s[8] = F::set (1.6f) * sat ((F::set (2.0f) * bandPass[i] - s[8]) / F::set (1.6f));
            }
        }

        return;
    }

    for (int j = 0; j < count; ++j)
    {
        for (int i = 0; i < pathCount; ++i)
        {
            auto& a = *paths[i];
            auto* s = a.s;
            const auto z = F::load (a.column[j]);
            const auto u = z - a.ladderK * (s[3] - F::set (0.32f) * z);
            s[0] = s[0] + a.g * (sat (u) - s[4]);
        }

        for (int i = 0; i < pathCount; ++i)
        {
            auto& a = *paths[i];
            auto* s = a.s;
            s[4] = sat (s[0]);
            s[1] = s[1] + a.g * (s[4] - s[5]);
        }

        for (int i = 0; i < pathCount; ++i)
        {
            auto& a = *paths[i];
            auto* s = a.s;
            s[5] = sat (s[1]);
            s[2] = s[2] + a.g * (s[5] - s[6]);
        }

        for (int i = 0; i < pathCount; ++i)
        {
            auto& a = *paths[i];
            auto* s = a.s;
            s[6] = sat (s[2]);
            s[3] = s[3] + a.g * (s[6] - s[7]);
        }

        for (int i = 0; i < pathCount; ++i)
        {
            auto& a = *paths[i];
            auto* s = a.s;
            s[7] = sat (s[3]);
            (s[3] * a.outputGain).store (a.column[j]);
        }
    }
}

//==============================================================================
/** Renders every batch of a group: sources batch by batch, the filters of all batches
        together, then each voice's output, scaled by ENV 2, velocity, gain and pan, added into
        the render buffers in voice order as the one-voice loop adds it. */
template <typename F>
void renderLanes (VoiceGroup& group) noexcept
{
    constexpr int maxBatches = VoiceKernelScratch::maxBatches;
    auto& scratch = *group.scratch;
    const auto batchCount = group.batchCount < maxBatches ? group.batchCount : maxBatches;

    if (batchCount <= 0)
        return;

    BatchPaths<F> batches[maxBatches];
    PathLanes<F>* paths[2 * maxBatches];

    for (int b = 0; b < batchCount; ++b)
    {
        float (*const columns[2])[VoiceBatch::maxVoices] = { scratch.path[b][0], scratch.path[b][1] };
        renderSources<F> (group.batches[b], columns, scratch.ampEnvelope[b], batches[b]);
        paths[2 * b] = &batches[b].path[0];
        paths[2 * b + 1] = &batches[b].path[1];
    }

    const auto count = group.batches[0].count;
    runFilters<F> (paths, 2 * batchCount, count, group.batches[0].chunks[0].fourPole);

    for (int b = 0; b < batchCount; ++b)
    {
        auto& batch = group.batches[b];
        const auto& paths2 = batches[b];
        Columns<F> heard[2];

        for (int j = 0; j < count; ++j)
        {
            const auto e2 = F::load (scratch.ampEnvelope[b][j]);
            heard[0].put (j, F::load (paths2.path[0].column[j]) * e2 * paths2.outLeft);
            heard[1].put (j, F::load (paths2.path[1].column[j]) * e2 * paths2.outRight);
        }

        // Each voice's samples as a row, added voice after voice (the one-voice loop's order).
        float rowStore[2][F::lanes][maxSamples];

        for (int c = 0; c < 2; ++c)
        {
            float* channelRows[F::lanes];

            for (int l = 0; l < F::lanes; ++l)
                channelRows[l] = rowStore[c][l];

            columnsToRows<F> (heard[c].v[0], F::lanes, count, channelRows);
            auto* render = c == 0 ? batch.renderLeft : batch.renderRight;

            for (int l = 0; l < batch.voiceCount; ++l)
                for (int j = 0; j < count; ++j)
                    render[j] += rowStore[c][l][j];
        }

        // Filter states back into the voices (lanes past the voices into a spare row).
        alignas (32) float states[2 * 10][F::lanes];
        float spare[2 * 10];
        float* stateRows[F::lanes];

        for (int p = 0; p < 2; ++p)
            for (int s = 0; s < 10; ++s)
                paths2.path[p].s[s].store (states[10 * p + s]);

        for (int l = 0; l < F::lanes; ++l)
            stateRows[l] = l < batch.voiceCount ? batch.lanes[l].filterState[0] : spare;

        columnsToRows<F> (states[0], F::lanes, 2 * 10, stateRows);
    }
}
} // namespace

} // namespace vyra

#endif
