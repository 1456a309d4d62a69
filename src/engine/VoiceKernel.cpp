// Renders a batch of voices with the voice kernel (VoiceLanes.h): eight lanes in AVX2 where
// the processor has it, else SSE2 (eight as two interleaved halves, or four), else the
// one-voice loop. Audio thread.
#include "engine/CoreEngine.h"

#include "engine/VoiceLanes.h"

#include <algorithm>

namespace vyra
{

#if VYRA_HAVE_SSE2
void renderVoiceLanesAvx2 (VoiceBatch& batch) noexcept; // VoiceKernelAvx2.cpp
#endif

bool CoreEngine::processorHasAvx2() noexcept
{
#if VYRA_HAVE_SSE2 && VYRA_BUILD_AVX2_KERNEL
    return juce::SystemStats::hasAVX() && juce::SystemStats::hasAVX2();
#else
    return false;
#endif
}

void CoreEngine::renderVoiceBatch (CoreVoice* const* voicesInBatch, const VoiceChunk* chunks, int voiceCount,
                                   int count) noexcept
{
    voiceCount = std::min (voiceCount, VoiceBatch::maxVoices);
    count = std::min (count, 2 * chunkLength);

    if (voiceCount <= 0)
        return;

#if VYRA_HAVE_SSE2
    VoiceBatch batch {};
    batch.chunks = chunks;
    batch.voiceCount = voiceCount;
    batch.count = count;
    batch.lineLength = static_cast<int> (voicesInBatch[0]->feedbackLine[0].size());
    batch.renderLeft = renderLeft.data();
    batch.renderRight = renderRight.data();

    for (int l = 0; l < voiceCount; ++l)
    {
        auto& voice = *voicesInBatch[l];
        batch.lanes[l] = {
            voice.phase,
            voice.env,
            voice.filterState,
            voice.feedbackDamp,
            { voice.feedbackLine[0].data(), voice.feedbackLine[1].data() },
            &voice.feedbackWrite,
            &voice.noiseState,
            voice.random.getSeed(),
        };
    }

    if (voiceCount > 4 && useAvx2Kernel)
        renderVoiceLanesAvx2 (batch);
    else if (voiceCount > 4)
        renderLanes<simd::Pair<simd::F4>> (batch);
    else
        renderLanes<simd::F4> (batch);

    for (int l = 0; l < voiceCount; ++l)
        voicesInBatch[l]->random = juce::Random (batch.lanes[l].seed);
#else
    for (int l = 0; l < voiceCount; ++l)
        renderVoiceSamples (*voicesInBatch[l], chunks[l], count);
#endif
}

} // namespace vyra
