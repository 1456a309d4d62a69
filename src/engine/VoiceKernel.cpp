// Renders a chunk's voices with the voice kernel (VoiceLanes.h), in batches of eight lanes in
// AVX-512 or AVX2 where the processor has it, else SSE2 (eight as two interleaved halves, or
// four), else the one-voice loop. Audio thread.
#include "engine/CoreEngine.h"

#include "engine/VoiceLanes.h"

#include <algorithm>

namespace vyra
{

#if VYRA_HAVE_SSE2
void renderVoiceLanesAvx2 (VoiceGroup& group) noexcept;   // VoiceKernelAvx2.cpp
void renderVoiceLanesAvx512 (VoiceGroup& group) noexcept; // VoiceKernelAvx512.cpp
#endif

bool CoreEngine::processorHasAvx2() noexcept
{
#if VYRA_HAVE_SSE2 && VYRA_BUILD_AVX2_KERNEL
    return juce::SystemStats::hasAVX() && juce::SystemStats::hasAVX2();
#else
    return false;
#endif
}

bool CoreEngine::processorHasAvx512() noexcept
{
#if VYRA_HAVE_SSE2 && VYRA_BUILD_AVX512_KERNEL
    return processorHasAvx2() && juce::SystemStats::hasAVX512F() && juce::SystemStats::hasAVX512DQ();
#else
    return false;
#endif
}

void CoreEngine::renderVoiceGroup (CoreVoice* const* voicesToRender, const VoiceChunk* chunks, int voiceCount,
                                   int count) noexcept
{
    constexpr int maxVoices = VoiceBatch::maxVoices * VoiceKernelScratch::maxBatches;
    voiceCount = std::min (voiceCount, maxVoices);
    count = std::min (count, 2 * chunkLength);

    if (voiceCount <= 0)
        return;

#if VYRA_HAVE_SSE2
    VoiceGroup group {};
    group.scratch = &kernelScratch;
    const auto lineLength = static_cast<int> (voicesToRender[0]->feedbackLine[0].size());

    for (int first = 0; first < voiceCount; first += VoiceBatch::maxVoices)
    {
        auto& batch = group.batches[group.batchCount++];
        batch.chunks = chunks + first;
        batch.voiceCount = std::min (VoiceBatch::maxVoices, voiceCount - first);
        batch.count = count;
        batch.lineLength = lineLength;
        batch.renderLeft = renderLeft.data();
        batch.renderRight = renderRight.data();

        for (int l = 0; l < batch.voiceCount; ++l)
        {
            auto& voice = *voicesToRender[first + l];
            batch.lanes[l] = { voice.phase, voice.env, voice.filterState, voice.feedbackDamp, { voice.feedbackLine[0].data(), voice.feedbackLine[1].data() }, &voice.feedbackWrite, &voice.noiseState, voice.random.getSeed() };
        }
    }

    // Four voices or fewer fit one four-lane vector; more go eight to a batch.
    if (voiceCount > 4 && useAvx2Kernel && useAvx512Kernel)
        renderVoiceLanesAvx512 (group);
    else if (voiceCount > 4 && useAvx2Kernel)
        renderVoiceLanesAvx2 (group);
    else if (voiceCount > 4)
        renderLanes<simd::Pair<simd::F4>> (group);
    else
        renderLanes<simd::F4> (group);

    for (int i = 0; i < voiceCount; ++i)
        voicesToRender[i]->random = juce::Random (group.batches[i / VoiceBatch::maxVoices].lanes[i % VoiceBatch::maxVoices].seed);
#else
    for (int i = 0; i < voiceCount; ++i)
        renderVoiceSamples (*voicesToRender[i], chunks[i], count);
#endif
}

} // namespace vyra
