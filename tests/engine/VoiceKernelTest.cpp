// The voice kernel, in each build the processor runs (AVX-512, AVX2, SSE2), must give exactly
// the samples of the one-voice reference loop, in every switch combination that changes its
// path, with one to four batches of voices and with chunks whose length is not a multiple of
// the vector width.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace vyra::test
{

// One row of the test table. The rows below fill it by position, so the field order is part of
// their meaning: a tail of 32, 64, 28, 3 reads as notes, blockLength, firstNote and noteStep. A
// new field belongs at the end with a default.
struct KernelCase
{
    const char* name;
    std::vector<std::pair<int, float>> settings;
    int notes;
    int blockLength = 64;
    // The highest key is firstNote + noteStep * (notes - 1) and must stay within MIDI's 127:
    // fullChord reaches 28 + 3 * 31 = 121. The step must not be zero, or the notes would share one
    // key.
    int firstNote = 40;
    int noteStep = 5;
};

class VoiceKernelMatchesReference : public ::testing::TestWithParam<KernelCase>
{
};

TEST_P (VoiceKernelMatchesReference, BitForBit)
{
    const auto& kase = GetParam();
    EngineRig kernel, avx2, sse, reference;
    reference.engine->useVoiceKernel = false;
    avx2.engine->useAvx512Kernel = false;
    sse.engine->useAvx2Kernel = false;

    // Settings go in before the first block and are the same for each rig, so a differing sample
    // can only come from the switches set above.
    for (auto* rig : { &kernel, &avx2, &sse, &reference })
        for (const auto& [index, value] : kase.settings)
            (*rig)[index] = value;

    juce::MidiBuffer midi;

    const auto note = [&] (int n) { return kase.firstNote + kase.noteStep * n; };

    // Note starts are staggered so voices begin at different places in the block, and the modulo
    // keeps them inside it: with 64 samples, note 22 lands at 66 % 64 = 2. Velocities differ too,
    // ending at 60 + 2 * 31 = 122 for the largest chord.
    for (int n = 0; n < kase.notes; ++n)
        midi.addEvent (juce::MidiMessage::noteOn (1, note (n), (juce::uint8) (60 + 2 * n)), (3 * n) % kase.blockLength);

    juce::MidiBuffer release;

    // Only the even-numbered notes are let go, so released and held voices are then rendered side
    // by side. Offset 7 fits even the shortest block, 19 samples.
    for (int n = 0; n < kase.notes; n += 2)
        release.addEvent (juce::MidiMessage::noteOff (1, note (n)), 7);

    const auto length = kase.blockLength;

    for (int block = 0; block < 120; ++block)
    {
        // The conditional yields a temporary buffer, which this reference keeps alive until the
        // end of the iteration.
        const auto& events = block == 0 ? midi : (block == 60 ? release : juce::MidiBuffer());
        const auto& a = kernel.run (events, length);
        const auto& v = avx2.run (events, length);
        const auto& s = sse.run (events, length);
        const auto& b = reference.run (events, length);

        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < length; ++i)
            {
                // Equality is exact, with no tolerance, and a NaN on either side fails as well.
                // The assertion stops the case at the first difference, because later samples
                // would mostly repeat it.
                ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "block " << block << " channel " << ch << " sample " << i;
                ASSERT_EQ (v.getSample (ch, i), b.getSample (ch, i)) << "block " << block << " channel " << ch << " sample " << i;
                ASSERT_EQ (s.getSample (ch, i), b.getSample (ch, i)) << "block " << block << " channel " << ch << " sample " << i;
            }
        }
    }

    // Silent rigs would agree with each other too, so the case must also have produced sound.
    EXPECT_GT (kernel.engine->outputPeak, 0.0f);
}

// The last argument turns each row's name into the test's name, which GoogleTest requires to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P (
    Paths, VoiceKernelMatchesReference,
    // clang-format off
    ::testing::Values (
        KernelCase { "defaults", {}, 5 },
        KernelCase { "everything", { { pidx::fbOn, 1 }, { pidx::wavesOn, 1 }, { pidx::ring, 0.4f }, { pidx::noise, 0.3f },
                                     { pidx::env3On, 1 }, { pidx::sync, 1 }, { pidx::osc2Pitch, 7 } }, 11 },
        KernelCase { "twoPoleShapes", { { pidx::poles, 0 }, { pidx::osc1Wave, 0.5f }, { pidx::osc2Wave, 1.5f },
                                        { pidx::osc2Pw, 0.3f }, { pidx::resonance, 0.9f } }, 6 },
        KernelCase { "blendAndShortComb", { { pidx::osc1Wave, 2.6f }, { pidx::osc2Wave, 3.0f }, { pidx::fbOn, 1 },
                                            { pidx::fbTune, 24 } }, 9 },
        KernelCase { "unisonGroups", { { pidx::voiceMode, 4 }, { pidx::unison, 3 }, { pidx::detune, 1 },
                                       { pidx::env3On, 1 }, { pidx::env3Dest, 30 } }, 7 },
        KernelCase { "highNotesSync", { { pidx::sync, 1 }, { pidx::osc2Pitch, 19 }, { pidx::osc1Wave, 1 }, { pidx::slop, 1 } }, 13 },
        // Four full batches, the filters of all of them stepping together.
        KernelCase { "fullChord", { { pidx::fbOn, 1 }, { pidx::fbAmount, 0.6f }, { pidx::wavesOn, 1 }, { pidx::ring, 0.3f },
                                    { pidx::env3On, 1 }, { pidx::noise, 0.2f } }, 32, 64, 28, 3 },
        KernelCase { "twoPoleChord", { { pidx::poles, 0 }, { pidx::resonance, 0.7f }, { pidx::fbOn, 1 },
                                       { pidx::filterDrive, 0.8f } }, 20, 64, 30, 4 },
        // Chunks of 10 and 6 oversampled samples: the transposes' leftover samples.
        KernelCase { "oddBlocks", { { pidx::fbOn, 1 }, { pidx::wavesOn, 1 }, { pidx::noise, 0.3f } }, 13, 37 },
        KernelCase { "oddBlocksFewVoices", { { pidx::fbOn, 1 }, { pidx::poles, 0 } }, 3, 19 }),
    // clang-format on
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

} // namespace vyra::test
