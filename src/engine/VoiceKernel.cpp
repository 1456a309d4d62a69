// Four voices at a time: the same sample arithmetic as the one-voice loop in
// CoreVoiceRender.cpp, lane by lane, so a batch gives exactly the samples the voices would
// give one by one.
//
// How it is laid out: what each voice computes on its own (its envelopes, its wavetable
// reads with RING, its noise, and the reads of its FEEDBACK lines) runs first as short
// per-voice loops into chunk-long columns; the oscillators, the mix, the feedback
// saturation and the two filter paths then run in SSE2 vectors over the four voices; the
// outputs are added into the render buffers in voice order, as the one-voice loop adds them.
#include "engine/CoreEngine.h"

#include "engine/SimdLanes.h"
#include "engine/VoiceDsp.h"

#include <algorithm>
#include <cmath>

namespace vyra
{

#if VYRA_HAVE_SSE2

namespace
{
    using simd::D4;
    using simd::F4;

    constexpr int kernelLanes = 4;
    constexpr int maxSamples = 2 * CoreEngine::chunkLength;

    /** A chunk-long column per lane: sample j of lane l at [j][l], so one load gives four voices. */
    struct alignas (16) Columns
    {
        float v[maxSamples][kernelLanes];

        F4 at (int j) const noexcept { return { _mm_load_ps (v[j]) }; }
        void put (int j, F4 x) noexcept { _mm_store_ps (v[j], x.v); }
    };

    inline F4 saturate4 (F4 v) noexcept
    {
        const auto c = F4 { _mm_max_ps (_mm_min_ps (v.v, _mm_set1_ps (3.0f)), _mm_set1_ps (-3.0f)) };
        const auto c2 = c * c;
        return c * (c2 + F4::set (27.0f)) / (F4::set (9.0f) * c2 + F4::set (27.0f));
    }

    inline D4 blep4 (D4 t, D4 dt, D4 invDt) noexcept
    {
        const auto one = D4::set (1.0);
        const auto early = t < dt;
        const auto late = t > one - dt;

        if (! simd::any (early) && ! simd::any (late))
            return D4::set (0.0);

        const auto z1 = t * invDt;
        const auto b1 = D4::set (2.0) * z1 - z1 * z1 - one;
        const auto z2 = (t - one) * invDt;
        const auto b2 = z2 * z2 + D4::set (2.0) * z2 + one;
        return simd::select (early, b1, simd::select (late, b2, D4::set (0.0)));
    }

    /** Which shape formula each lane's WAVE position takes, and its blend weight. */
    struct ShapePlan
    {
        D4 isSaw, isSawTriangle, isTrianglePulse; // else: pulse-saw blend
        D4 weight;
        D4 width;
        bool needSaw, needTriangle, needPulse;
    };

    ShapePlan planShape (const VoiceChunk* const* c, int osc) noexcept
    {
        alignas (16) double shapeCase[kernelLanes], weight[kernelLanes], width[kernelLanes];
        ShapePlan plan {};

        for (int l = 0; l < kernelLanes; ++l)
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
                weight[l] = static_cast<double> (std::min (w - 2.0f, 1.0f));
                plan.needSaw = plan.needPulse = true;
            }
        }

        const auto cases = D4::load (shapeCase);
        plan.isSaw = cases == D4::set (0.0);
        plan.isSawTriangle = cases == D4::set (1.0);
        plan.isTrianglePulse = cases == D4::set (2.0);
        plan.weight = D4::load (weight);
        plan.width = D4::load (width);
        return plan;
    }

    inline F4 shape4 (D4 t, D4 dt, D4 invDt, const ShapePlan& plan) noexcept
    {
        const auto one = D4::set (1.0);
        const auto zero = D4::set (0.0);
        const auto bt = blep4 (t, dt, invDt);
        const auto saw = plan.needSaw ? (D4::set (2.0) * t - one) - bt : zero;

        if (! plan.needTriangle && ! plan.needPulse)
            return simd::toFloat (saw);

        const auto triangle = plan.needTriangle ? D4::set (4.0) * simd::abs (t - D4::set (0.5)) - one : zero;
        auto pulse = zero;

        if (plan.needPulse)
        {
            auto t2 = t - plan.width;
            t2 = simd::select (t2 < zero, t2 + one, t2);
            const auto sign = simd::select (t < plan.width, one, D4::set (-1.0));
            pulse = ((sign + bt) - blep4 (t2, dt, invDt)) - (D4::set (2.0) * plan.width - one);
        }

        const auto w = plan.weight;
        const auto sawTriangle = saw + (triangle - saw) * w;
        const auto trianglePulse = triangle + (pulse - triangle) * w;
        const auto pulseSaw = pulse + (D4::set (0.62) * (saw + pulse) - pulse) * w;

        return simd::toFloat (simd::select (plan.isSaw, saw,
                                            simd::select (plan.isSawTriangle, sawTriangle,
                                                          simd::select (plan.isTrianglePulse, trianglePulse, pulseSaw))));
    }

    template <typename Get>
    inline F4 lanesOf (const VoiceChunk* const* c, Get get) noexcept
    {
        return { _mm_setr_ps (get (*c[0]), get (*c[1]), get (*c[2]), get (*c[3])) };
    }

    template <typename Get>
    inline D4 lanesOfD (const VoiceChunk* const* c, Get get) noexcept
    {
        return { _mm_setr_pd (get (*c[0]), get (*c[1])), _mm_setr_pd (get (*c[2]), get (*c[3])) };
    }

    struct FilterLanes
    {
        F4 s[10];
    };

    inline F4 runFilter4 (F4 z, FilterLanes& f, bool fourPole, F4 g, F4 damping, F4 ladderK) noexcept
    {
        auto* s = f.s;

        if (! fourPole)
        {
            const auto t = saturate4 (z);
            const auto bp = (s[8] + g * (t - s[9])) / (F4::set (1.0f) + g * (g + damping));
            const auto lp = s[9] + g * bp;
            s[8] = F4::set (1.6f) * saturate4 ((F4::set (2.0f) * bp - s[8]) / F4::set (1.6f));
            s[9] = F4::set (2.0f) * lp - s[9];
            return lp;
        }

        const auto u = z - ladderK * (s[3] - F4::set (0.32f) * z);
        const auto t = saturate4 (u);
        s[0] = s[0] + g * (t - s[4]);
        s[4] = saturate4 (s[0]);
        s[1] = s[1] + g * (s[4] - s[5]);
        s[5] = saturate4 (s[1]);
        s[2] = s[2] + g * (s[5] - s[6]);
        s[6] = saturate4 (s[2]);
        s[3] = s[3] + g * (s[6] - s[7]);
        s[7] = saturate4 (s[3]);
        return s[3];
    }

    constexpr VoiceChunk silentChunk {};
}

void CoreEngine::renderVoiceBatch (CoreVoice* const* batch, const VoiceChunk* chunks, int voiceCount, int count) noexcept
{
    using namespace voicedsp;
    count = std::min (count, maxSamples);

    // Lanes past voiceCount render a silent stand-in and write nothing back.
    const VoiceChunk* c[kernelLanes];

    for (int l = 0; l < kernelLanes; ++l)
        c[l] = l < voiceCount ? &chunks[l] : &silentChunk;

    const auto& first = *c[0];
    const bool wavesOn = first.wavesOn;
    const bool syncOn = first.syncOn;
    const bool fourPole = first.fourPole;
    const bool feedbackOn = first.feedbackOn;

    // Per-voice columns: envelopes (ENV 2 is the one heard), wavetables with RING, noise.
    Columns envelope2, table3, table4, noise;

    for (int l = 0; l < kernelLanes; ++l)
    {
        if (l >= voiceCount)
        {
            for (int j = 0; j < count; ++j)
                envelope2.v[j][l] = table3.v[j][l] = table4.v[j][l] = noise.v[j][l] = 0.0f;

            continue;
        }

        auto& voice = *batch[l];
        const auto& k = *c[l];

        for (int j = 0; j < count; ++j)
        {
            for (int e = 0; e < 3; ++e)
                advanceEnvelope (voice.env[e], k.attack[e], k.decay[e], k.release[e], k.sustain[e]);

            envelope2.v[j][l] = voice.env[1].level;
        }

        if (wavesOn)
        {
            auto& ph = voice.phase;

            for (int j = 0; j < count; ++j)
            {
                for (int t = 2; t < 4; ++t)
                {
                    ph[t] += k.increment[t];

                    if (ph[t] >= 1.0)
                        ph[t] -= 1.0;
                }

                auto w3 = readTable (k.tableFrameA[0], k.tableFrameB[0], k.tableFrameFraction[0], ph[2]);
                const auto w4 = readTable (k.tableFrameA[1], k.tableFrameB[1], k.tableFrameFraction[1], ph[3]);

                if (k.ring > 0.0f)
                    w3 = w3 + (1.4f * w3 * w4 - w3) * k.ring;

                table3.v[j][l] = w3;
                table4.v[j][l] = w4;
            }
        }

        if (k.noise > 0.0f)
        {
            auto seed = voice.random.getSeed();

            for (int j = 0; j < count; ++j)
                noise.v[j][l] = nextNoise (seed, voice.noiseState, k.noise);

            voice.random = juce::Random (seed);
        }
        else
        {
            for (int j = 0; j < count; ++j)
                noise.v[j][l] = 0.0f;
        }
    }

    // FEEDBACK: when every comb reaches back further than this chunk, its reads are all of
    // samples written before it, so they are gathered up front and the writes go back after.
    const auto lineLength = feedbackOn ? static_cast<int> (batch[0]->feedbackLine[0].size()) : 0;
    bool combsReachBack = true;

    for (int l = 0; l < voiceCount; ++l)
        combsReachBack = combsReachBack && c[l]->combDelayWhole > count;

    Columns delayedNow[2], delayedNext[2], written[2];
    int readStart[kernelLanes] = {};

    if (feedbackOn)
    {
        for (int l = 0; l < voiceCount; ++l)
        {
            readStart[l] = batch[l]->feedbackWrite - c[l]->combDelayWhole;

            if (readStart[l] < 0)
                readStart[l] += lineLength;
        }

        if (combsReachBack)
        {
            for (int p = 0; p < 2; ++p)
            {
                for (int l = 0; l < kernelLanes; ++l)
                {
                    if (l >= voiceCount)
                    {
                        for (int j = 0; j < count; ++j)
                            delayedNow[p].v[j][l] = delayedNext[p].v[j][l] = 0.0f;

                        continue;
                    }

                    const auto* line = batch[l]->feedbackLine[p].data();
                    auto i0 = readStart[l];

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
    auto voiceOr = [&] (int l, auto get, auto fallback) { return l < voiceCount ? get (*batch[l]) : fallback; };

    D4 phase[2], inc[2], invInc[2];

    for (int k = 0; k < 2; ++k)
    {
        phase[k] = { _mm_setr_pd (voiceOr (0, [k] (const CoreVoice& v) { return v.phase[k]; }, 0.0),
                                  voiceOr (1, [k] (const CoreVoice& v) { return v.phase[k]; }, 0.0)),
                     _mm_setr_pd (voiceOr (2, [k] (const CoreVoice& v) { return v.phase[k]; }, 0.0),
                                  voiceOr (3, [k] (const CoreVoice& v) { return v.phase[k]; }, 0.0)) };
        inc[k] = lanesOfD (c, [k] (const VoiceChunk& x) { return x.increment[k]; });
        invInc[k] = lanesOfD (c, [k] (const VoiceChunk& x) { return x.inverseIncrement[k]; });
    }

    FilterLanes filter[2];
    F4 feedbackDamp[2];

    for (int p = 0; p < 2; ++p)
    {
        for (int s = 0; s < 10; ++s)
        {
            auto get = [p, s] (const CoreVoice& v) { return v.filterState[p][s]; };
            filter[p].s[s] = { _mm_setr_ps (voiceOr (0, get, 0.0f), voiceOr (1, get, 0.0f), voiceOr (2, get, 0.0f),
                                            voiceOr (3, get, 0.0f)) };
        }

        auto get = [p] (const CoreVoice& v) { return v.feedbackDamp[p]; };
        feedbackDamp[p] = { _mm_setr_ps (voiceOr (0, get, 0.0f), voiceOr (1, get, 0.0f), voiceOr (2, get, 0.0f),
                                        voiceOr (3, get, 0.0f)) };
    }

    const auto incFloor = simd::max (inc[0], D4::set (1.0e-9));
    const auto plan1 = planShape (c, 0);
    const auto plan2 = planShape (c, 1);

    F4 level[4];

    for (int k = 0; k < 4; ++k)
        level[k] = lanesOf (c, [k] (const VoiceChunk& x) { return x.level[k]; });

    const auto q = lanesOf (c, [] (const VoiceChunk& x) { return x.crossMix; });
    const F4 g[2] = { lanesOf (c, [] (const VoiceChunk& x) { return x.g[0]; }),
                      lanesOf (c, [] (const VoiceChunk& x) { return x.g[1]; }) };
    const auto damping = lanesOf (c, [] (const VoiceChunk& x) { return x.damping; });
    const auto ladderK = lanesOf (c, [] (const VoiceChunk& x) { return x.ladderFeedback; });
    const auto inputGain = lanesOf (c, [] (const VoiceChunk& x) { return x.inputGain; });
    const auto outputGain = lanesOf (c, [] (const VoiceChunk& x) { return x.outputGain; });
    const auto feedbackGain = lanesOf (c, [] (const VoiceChunk& x) { return x.feedbackGain; });
    const auto dampCoefficient = lanesOf (c, [] (const VoiceChunk& x) { return x.dampCoefficient; });
    const auto combFraction = lanesOf (c, [] (const VoiceChunk& x) { return x.combFraction; });
    const auto outLeft = lanesOf (c, [] (const VoiceChunk& x) { return x.outLeft; });
    const auto outRight = lanesOf (c, [] (const VoiceChunk& x) { return x.outRight; });
    const auto one = D4::set (1.0);

    Columns heardLeft, heardRight;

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

        const auto o1 = shape4 (phase[0], inc[0], invInc[0], plan1);
        const auto o2 = shape4 (phase[1], inc[1], invInc[1], plan2);
        const auto w3 = table3.at (j);
        const auto w4 = table4.at (j);
        const auto n = noise.at (j);

        const F4 z[2] = { level[0] * o1 + q * level[1] * o2 + level[2] * w3 + q * level[3] * w4 + n,
                          q * level[0] * o1 + level[1] * o2 + q * level[2] * w3 + level[3] * w4 + n };
        F4 y[2];

        for (int p = 0; p < 2; ++p)
        {
            auto input = z[p];

            if (feedbackOn)
            {
                F4 now, next;

                if (combsReachBack)
                {
                    now = delayedNow[p].at (j);
                    next = delayedNext[p].at (j);
                }
                else
                {
                    alignas (16) float a[kernelLanes] = {}, b[kernelLanes] = {};

                    for (int l = 0; l < voiceCount; ++l)
                    {
                        const auto* line = batch[l]->feedbackLine[p].data();
                        auto i0 = readStart[l] + j;
                        i0 = i0 >= lineLength ? i0 - lineLength : i0;
                        const auto i1 = i0 + 1 < lineLength ? i0 + 1 : 0;
                        a[l] = line[i0];
                        b[l] = line[i1];
                    }

                    now = F4::load (a);
                    next = F4::load (b);
                }

                const auto delayed = now + (next - now) * combFraction;
                const auto s = saturate4 (F4::set (1.1f) * delayed);
                feedbackDamp[p] = feedbackDamp[p] + (s - feedbackDamp[p]) * dampCoefficient;
                input = F4::set (0.8f) * z[p] + feedbackDamp[p] * feedbackGain;
                written[p].put (j, input);

                if (! combsReachBack)
                {
                    // A short comb may read what this chunk wrote: write it back at once.
                    for (int l = 0; l < voiceCount; ++l)
                    {
                        auto w = batch[l]->feedbackWrite + j;
                        w = w >= lineLength ? w - lineLength : w;
                        batch[l]->feedbackLine[p][(size_t) w] = written[p].v[j][l];
                    }
                }
            }

            y[p] = runFilter4 (input * inputGain, filter[p], fourPole, g[p], damping, ladderK) * outputGain;
        }

        const auto e2 = envelope2.at (j);
        heardLeft.put (j, y[0] * e2 * outLeft);
        heardRight.put (j, y[1] * e2 * outRight);
    }

    // Outputs into the render buffers in voice order.
    for (int j = 0; j < count; ++j)
    {
        auto sumLeft = renderLeft[(size_t) j];
        auto sumRight = renderRight[(size_t) j];

        for (int l = 0; l < voiceCount; ++l)
        {
            sumLeft += heardLeft.v[j][l];
            sumRight += heardRight.v[j][l];
        }

        renderLeft[(size_t) j] = sumLeft;
        renderRight[(size_t) j] = sumRight;
    }

    // Lanes back into the voices.
    alignas (16) double ph[2][kernelLanes];
    alignas (16) float fs[2][10][kernelLanes], fd[2][kernelLanes];

    for (int k = 0; k < 2; ++k)
        phase[k].store (ph[k]);

    for (int p = 0; p < 2; ++p)
    {
        for (int s = 0; s < 10; ++s)
            filter[p].s[s].store (fs[p][s]);

        feedbackDamp[p].store (fd[p]);
    }

    for (int l = 0; l < voiceCount; ++l)
    {
        auto& voice = *batch[l];
        voice.phase[0] = ph[0][l];
        voice.phase[1] = ph[1][l];

        for (int p = 0; p < 2; ++p)
        {
            for (int s = 0; s < 10; ++s)
                voice.filterState[p][s] = fs[p][s][l];

            voice.feedbackDamp[p] = fd[p][l];

            if (feedbackOn && combsReachBack)
            {
                auto* line = voice.feedbackLine[p].data();
                auto w = voice.feedbackWrite;

                for (int j = 0; j < count; ++j)
                {
                    line[w] = written[p].v[j][l];
                    w = w + 1 < lineLength ? w + 1 : 0;
                }
            }
        }

        if (feedbackOn)
            voice.feedbackWrite = (voice.feedbackWrite + count) % lineLength;
    }
}

#else

void CoreEngine::renderVoiceBatch (CoreVoice* const* batch, const VoiceChunk* chunks, int voiceCount, int count) noexcept
{
    for (int l = 0; l < voiceCount; ++l)
        renderVoiceSamples (*batch[l], chunks[l], count);
}

#endif

} // namespace vyra
