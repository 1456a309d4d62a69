// The voice kernel: up to eight voices rendered together, with the same sample arithmetic as
// the one-voice loop in CoreVoiceRender.cpp, lane by lane, so a batch gives exactly the
// samples the voices would give one by one. Included by VoiceKernel.cpp (SSE2, four lanes
// and eight as two interleaved halves) and VoiceKernelAvx2.cpp (eight lanes in AVX2 where
// the processor has it); everything here is local to the including file.
//
// How it is laid out: the noise of each voice and the reads of its FEEDBACK lines run first
// as short per-voice loops into chunk-long columns; then the oscillators, wavetables,
// envelopes, the mix, the feedback saturation and the two filter paths run in vectors over
// the batch; the outputs are added into the render buffers in voice order, as the one-voice
// loop adds them. The kernel touches only plain data (VoiceBatch), no library code.
#pragma once

#include "engine/SimdLanes.h"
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
    float v[maxSamples][F::lanes];

    F at (int j) const noexcept { return F::load (v[j]); }
    void put (int j, F x) noexcept { x.store (v[j]); }
};

/** Builds a vector from one value per lane. */
template <typename V, typename Get>
inline V perLane (Get get) noexcept
{
    using T = decltype (get (0));
    alignas (16) T values[V::lanes];

    for (int l = 0; l < V::lanes; ++l)
        values[l] = get (l);

    return V::load (values);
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
    D isSaw, isSawTriangle, isTrianglePulse; // else: pulse-saw blend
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

template <typename F, typename D>
inline F shape (D t, D dt, D invDt, const ShapePlan<D>& plan) noexcept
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
    const float* frameA[F::lanes];
    const float* frameB[F::lanes];
    F frameFraction;

    TableLanes (const VoiceChunk* const* c, int table) noexcept
    {
        for (int l = 0; l < F::lanes; ++l)
        {
            frameA[l] = c[l]->tableFrameA[table];
            frameB[l] = c[l]->tableFrameB[table];
        }

        frameFraction = perLane<F> ([&] (int l) { return c[l]->tableFrameFraction[table]; });
    }

    F read (D phase) const noexcept
    {
        alignas (32) int k[F::lanes];
        const auto frac = simd::tablePositions (phase, k);
        F a0, a1, b0, b1;
        simd::entries (frameA, k, a0, a1);
        simd::entries (frameB, k, b0, b1);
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
};

/** One envelope step of every lane, as voicedsp::advanceEnvelope steps one voice. */
template <typename F, typename D>
inline void advanceEnvelope (EnvLanes<F, D>& e) noexcept
{
    const auto stage = e.stage;
    const auto isAttack = stage == F::set (static_cast<float> (envAttack));
    const auto isDecay = stage == F::set (static_cast<float> (envDecay));
    const auto isSustain = stage == F::set (static_cast<float> (envSustain));
    const auto isRelease = stage == F::set (static_cast<float> (envRelease));
    const auto following = isDecay | isSustain;

    const auto attackD = simd::widenMask (isAttack);
    const auto followingD = simd::widenMask (following);
    const auto releaseD = simd::widenMask (isRelease);
    const auto zero = D::zero();

    const auto target = simd::select (attackD, D::set (1.6), simd::select (followingD, e.sustainD, zero));
    const auto coefficient = simd::select (attackD, e.attack,
                                           simd::select (followingD, e.decay, simd::select (releaseD, e.release, zero)));
    const auto level = simd::toDouble (e.level);
    auto next = simd::toFloat (level + (target - level) * coefficient);
    next = simd::select (isAttack | following | isRelease, next, F::zero()); // idle holds 0

    const auto attackDone = isAttack & (next >= F::set (1.0f));
    const auto decayDone = isDecay & (simd::abs (next - e.sustain) < F::set (0.0001f));
    const auto releaseDone = isRelease & (next < F::set (0.00001f));

    e.level = simd::select (attackDone, F::set (1.0f), simd::select (releaseDone, F::zero(), next));
    e.stage = simd::select (attackDone, F::set (static_cast<float> (envDecay)),
                            simd::select (decayDone, F::set (static_cast<float> (envSustain)),
                                          simd::select (releaseDone, F::set (static_cast<float> (envIdle)), stage)));
}

template <typename F>
inline F runFilter (F z, F* s, bool fourPole, F g, F damping, F ladderK) noexcept
{
    if (! fourPole)
    {
        const auto t = saturate (z);
        const auto bp = (s[8] + g * (t - s[9])) / (F::set (1.0f) + g * (g + damping));
        const auto lp = s[9] + g * bp;
        s[8] = F::set (1.6f) * saturate ((F::set (2.0f) * bp - s[8]) / F::set (1.6f));
        s[9] = F::set (2.0f) * lp - s[9];
        return lp;
    }

    const auto u = z - ladderK * (s[3] - F::set (0.32f) * z);
    const auto t = saturate (u);
    s[0] = s[0] + g * (t - s[4]);
    s[4] = saturate (s[0]);
    s[1] = s[1] + g * (s[4] - s[5]);
    s[5] = saturate (s[1]);
    s[2] = s[2] + g * (s[5] - s[6]);
    s[6] = saturate (s[2]);
    s[3] = s[3] + g * (s[6] - s[7]);
    s[7] = saturate (s[3]);
    return s[3];
}

//==============================================================================
/** Renders up to F::lanes voices for count oversampled samples into the render buffers. */
template <typename F>
void renderLanes (VoiceBatch& batch) noexcept
{
    using D = typename simd::DoubleOf<F>::type;
    constexpr int L = F::lanes;
    constexpr std::size_t arrayLanes = F::lanes;
    using namespace voicedsp;

    const auto voiceCount = batch.voiceCount;
    const auto count = batch.count;
    const auto* chunks = batch.chunks;
    auto* lanes = batch.lanes;
    auto* renderLeft = batch.renderLeft;
    auto* renderRight = batch.renderRight;

    // Lanes past voiceCount compute with the first voice's numbers and write nothing back.
    const VoiceChunk* c[arrayLanes];

    for (int l = 0; l < L; ++l)
        c[l] = &chunks[l < voiceCount ? l : 0];

    const auto& first = *c[0];
    const bool wavesOn = first.wavesOn;
    const bool syncOn = first.syncOn;
    const bool fourPole = first.fourPole;
    const bool feedbackOn = first.feedbackOn;

    // Noise, from each voice's own generator (the voices' chains interleave).
    Columns<F> noise;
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
        for (int j = 0; j < count; ++j)
            for (int l = 0; l < L; ++l)
                noise.v[j][l] = noisy[l] ? nextNoise (seeds[l], noiseStates[l], c[l]->noise) : 0.0f;

        for (int l = 0; l < voiceCount; ++l)
        {
            if (noisy[l])
            {
                lanes[l].seed = seeds[l];
                *lanes[l].noiseState = noiseStates[l];
            }
        }
    }

    // Envelopes: one that a step would leave as it is (a settled sustain, an idle one) stays
    // so for the whole chunk, so only envelopes that move are stepped.
    EnvLanes<F, D> env[3];
    bool envMoves[3] = {};

    for (int e = 0; e < 3; ++e)
    {
        for (int l = 0; l < voiceCount; ++l)
        {
            auto probe = lanes[l].env[e];
            voicedsp::advanceEnvelope (probe, c[l]->attack[e], c[l]->decay[e], c[l]->release[e], c[l]->sustain[e]);
            envMoves[e] = envMoves[e] || probe.stage != lanes[l].env[e].stage || probe.level != lanes[l].env[e].level;
        }

        env[e].level = perLane<F> ([&] (int l) { return l < voiceCount ? lanes[l].env[e].level : 0.0f; });
        env[e].stage = perLane<F> ([&] (int l) { return l < voiceCount ? static_cast<float> (lanes[l].env[e].stage) : 0.0f; });
        env[e].attack = perLane<D> ([&] (int l) { return c[l]->attack[e]; });
        env[e].decay = perLane<D> ([&] (int l) { return c[l]->decay[e]; });
        env[e].release = perLane<D> ([&] (int l) { return c[l]->release[e]; });
        env[e].sustain = perLane<F> ([&] (int l) { return c[l]->sustain[e]; });
        env[e].sustainD = simd::toDouble (env[e].sustain);
    }

    // FEEDBACK: when every comb reaches back further than this chunk, its reads are all of
    // samples written before it, so they are gathered up front and the writes go back after.
    const auto lineLength = batch.lineLength;
    bool combsReachBack = true;

    for (int l = 0; l < voiceCount; ++l)
        combsReachBack = combsReachBack && c[l]->combDelayWhole > count;

    Columns<F> delayedNow[2], delayedNext[2], written[2];
    int readStart[arrayLanes] = {};

    if (feedbackOn)
    {
        for (int l = 0; l < voiceCount; ++l)
        {
            readStart[l] = *lanes[l].feedbackWrite - c[l]->combDelayWhole;

            if (readStart[l] < 0)
                readStart[l] += lineLength;
        }

        if (combsReachBack)
        {
            for (int p = 0; p < 2; ++p)
            {
                for (int l = 0; l < L; ++l)
                {
                    if (l >= voiceCount)
                    {
                        for (int j = 0; j < count; ++j)
                            delayedNow[p].v[j][l] = delayedNext[p].v[j][l] = 0.0f;

                        continue;
                    }

                    const auto* line = lanes[l].feedbackLine[p];
                    auto i0 = readStart[l];

                    if (i0 + count < lineLength)
                    {
                        for (int j = 0; j < count; ++j)
                        {
                            delayedNow[p].v[j][l] = line[i0 + j];
                            delayedNext[p].v[j][l] = line[i0 + j + 1];
                        }

                        continue;
                    }

                    for (int j = 0; j < count; ++j)
                    {
                        const auto i1 = i0 + 1 < lineLength ? i0 + 1 : 0;
                        delayedNow[p].v[j][l] = line[i0];
                        delayedNext[p].v[j][l] = line[i1];
                        i0 = i1;
                    }
                }
            }
        }
    }

    // Oscillator, filter and feedback state into lanes.
    D phase[4], inc[4], invInc[2];

    for (int k = 0; k < 4; ++k)
    {
        phase[k] = perLane<D> ([&] (int l) { return l < voiceCount ? lanes[l].phase[k] : 0.0; });
        inc[k] = perLane<D> ([&] (int l) { return c[l]->increment[k]; });
    }

    for (int k = 0; k < 2; ++k)
        invInc[k] = perLane<D> ([&] (int l) { return c[l]->inverseIncrement[k]; });

    F filter[2][10];
    F feedbackDamp[2];

    for (int p = 0; p < 2; ++p)
    {
        for (int s = 0; s < 10; ++s)
            filter[p][s] = perLane<F> ([&] (int l) { return l < voiceCount ? lanes[l].filterState[p][s] : 0.0f; });

        feedbackDamp[p] = perLane<F> ([&] (int l) { return l < voiceCount ? lanes[l].feedbackDamp[p] : 0.0f; });
    }

    const auto incFloor = simd::max (inc[0], D::set (1.0e-9));
    const auto plan1 = planShape<D> (c, 0);
    const auto plan2 = planShape<D> (c, 1);
    const TableLanes<F, D> tables[2] = { TableLanes<F, D> (c, 0), TableLanes<F, D> (c, 1) };
    const auto ring = perLane<F> ([&] (int l) { return c[l]->ring; });
    const auto ringOn = ring > F::zero();
    const bool anyRing = simd::any (ringOn);

    F level[4];

    for (int k = 0; k < 4; ++k)
        level[k] = perLane<F> ([&] (int l) { return c[l]->level[k]; });

    const auto q = perLane<F> ([&] (int l) { return c[l]->crossMix; });
    const F g[2] = { perLane<F> ([&] (int l) { return c[l]->g[0]; }), perLane<F> ([&] (int l) { return c[l]->g[1]; }) };
    const auto damping = perLane<F> ([&] (int l) { return c[l]->damping; });
    const auto ladderK = perLane<F> ([&] (int l) { return c[l]->ladderFeedback; });
    const auto inputGain = perLane<F> ([&] (int l) { return c[l]->inputGain; });
    const auto outputGain = perLane<F> ([&] (int l) { return c[l]->outputGain; });
    const auto feedbackGain = perLane<F> ([&] (int l) { return c[l]->feedbackGain; });
    const auto dampCoefficient = perLane<F> ([&] (int l) { return c[l]->dampCoefficient; });
    const auto combFraction = perLane<F> ([&] (int l) { return c[l]->combFraction; });
    const auto outLeft = perLane<F> ([&] (int l) { return c[l]->outLeft; });
    const auto outRight = perLane<F> ([&] (int l) { return c[l]->outRight; });
    const auto one = D::set (1.0);

    Columns<F> heardLeft, heardRight;

    for (int j = 0; j < count; ++j)
    {
        // OSC 1, with OSC 2 restarted on its wrap when SYNC is on.
        phase[0] = phase[0] + inc[0];
        const auto wrapped = phase[0] >= one;
        const auto since = (phase[0] - one) / incFloor;
        phase[0] = simd::select (wrapped, phase[0] - one, phase[0]);

        phase[1] = phase[1] + inc[1];

        if (syncOn)
            phase[1] = simd::select (wrapped, since * inc[1], phase[1]);

        phase[1] = simd::select (phase[1] >= one, phase[1] - one, phase[1]);

        const auto o1 = shape<F> (phase[0], inc[0], invInc[0], plan1);
        const auto o2 = shape<F> (phase[1], inc[1], invInc[1], plan2);

        auto w3 = F::zero(), w4 = F::zero();

        if (wavesOn)
        {
            for (int k = 2; k < 4; ++k)
            {
                phase[k] = phase[k] + inc[k];
                phase[k] = simd::select (phase[k] >= one, phase[k] - one, phase[k]);
            }

            w3 = tables[0].read (phase[2]);
            w4 = tables[1].read (phase[3]);

            if (anyRing)
                w3 = simd::select (ringOn, w3 + (F::set (1.4f) * w3 * w4 - w3) * ring, w3);
        }

        const auto n = anyNoise ? noise.at (j) : F::zero();

        for (int e = 0; e < 3; ++e)
            if (envMoves[e])
                advanceEnvelope (env[e]);

        const F z[2] = { level[0] * o1 + q * level[1] * o2 + level[2] * w3 + q * level[3] * w4 + n,
                         q * level[0] * o1 + level[1] * o2 + q * level[2] * w3 + level[3] * w4 + n };
        F y[2];

        for (int p = 0; p < 2; ++p)
        {
            auto input = z[p];

            if (feedbackOn)
            {
                F now, next;

                if (combsReachBack)
                {
                    now = delayedNow[p].at (j);
                    next = delayedNext[p].at (j);
                }
                else
                {
                    alignas (16) float a[arrayLanes] = {}, b[arrayLanes] = {};

                    for (int l = 0; l < voiceCount; ++l)
                    {
                        const auto* line = lanes[l].feedbackLine[p];
                        auto i0 = readStart[l] + j;
                        i0 = i0 >= lineLength ? i0 - lineLength : i0;
                        const auto i1 = i0 + 1 < lineLength ? i0 + 1 : 0;
                        a[l] = line[i0];
                        b[l] = line[i1];
                    }

                    now = F::load (a);
                    next = F::load (b);
                }

                const auto delayed = now + (next - now) * combFraction;
                const auto s = saturate (F::set (1.1f) * delayed);
                feedbackDamp[p] = feedbackDamp[p] + (s - feedbackDamp[p]) * dampCoefficient;
                input = F::set (0.8f) * z[p] + feedbackDamp[p] * feedbackGain;
                written[p].put (j, input);

                if (! combsReachBack)
                {
                    // A short comb may read what this chunk wrote: write it back at once.
                    for (int l = 0; l < voiceCount; ++l)
                    {
                        auto w = *lanes[l].feedbackWrite + j;
                        w = w >= lineLength ? w - lineLength : w;
                        lanes[l].feedbackLine[p][w] = written[p].v[j][l];
                    }
                }
            }

            y[p] = runFilter (input * inputGain, filter[p], fourPole, g[p], damping, ladderK) * outputGain;
        }

        const auto e2 = env[1].level;
        heardLeft.put (j, y[0] * e2 * outLeft);
        heardRight.put (j, y[1] * e2 * outRight);
    }

    // Outputs into the render buffers in voice order.
    for (int j = 0; j < count; ++j)
    {
        auto sumLeft = renderLeft[j];
        auto sumRight = renderRight[j];

        for (int l = 0; l < voiceCount; ++l)
        {
            sumLeft += heardLeft.v[j][l];
            sumRight += heardRight.v[j][l];
        }

        renderLeft[j] = sumLeft;
        renderRight[j] = sumRight;
    }

    // Lanes back into the voices.
    alignas (16) double ph[4][arrayLanes];
    alignas (16) float fs[2][10][arrayLanes], fd[2][arrayLanes], lv[3][arrayLanes], st[3][arrayLanes];

    for (int k = 0; k < 4; ++k)
        phase[k].store (ph[k]);

    for (int e = 0; e < 3; ++e)
    {
        env[e].level.store (lv[e]);
        env[e].stage.store (st[e]);
    }

    for (int p = 0; p < 2; ++p)
    {
        for (int s = 0; s < 10; ++s)
            filter[p][s].store (fs[p][s]);

        feedbackDamp[p].store (fd[p]);
    }

    for (int l = 0; l < voiceCount; ++l)
    {
        auto& voice = lanes[l];

        for (int k = 0; k < 4; ++k)
            voice.phase[k] = ph[k][l];

        for (int e = 0; e < 3; ++e)
            voice.env[e] = { static_cast<int> (st[e][l]), lv[e][l] };

        for (int p = 0; p < 2; ++p)
        {
            for (int s = 0; s < 10; ++s)
                voice.filterState[p][s] = fs[p][s][l];

            voice.feedbackDamp[p] = fd[p][l];

            if (feedbackOn && combsReachBack)
            {
                auto* line = voice.feedbackLine[p];
                auto w = *voice.feedbackWrite;

                if (w + count <= lineLength)
                {
                    for (int j = 0; j < count; ++j)
                        line[w + j] = written[p].v[j][l];
                }
                else
                {
                    for (int j = 0; j < count; ++j)
                    {
                        line[w] = written[p].v[j][l];
                        w = w + 1 < lineLength ? w + 1 : 0;
                    }
                }
            }
        }

        if (feedbackOn)
            *voice.feedbackWrite = (*voice.feedbackWrite + count) % lineLength;
    }
}
} // namespace

} // namespace vyra

#endif
