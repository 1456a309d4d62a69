/*
 * Tests the bus in place on short left and right buffers: DC blocking, soft clipping, replacement
 * of non-finite samples, the scope ring and the peak. Samples go in through process, and the tests
 * read back both the buffers and the bus's own fields, some of which they set beforehand to reach
 * a given state. Two tests go on to fillWindsDisplay, which copies the newest part of the ring
 * into a display. Another runs two buses side by side to show that skipping idle work changes no
 * bit of the result.
 */
#include "processor/audio/WindsBus.h"
#include "processor/audio/WindsDisplay.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using vyra::WindsBus;

namespace
{
struct Run
{
    std::vector<float> left, right;
};

// Takes its buffers by value because process overwrites them, so a caller's input survives. The
// length comes from left alone: right must be at least as long.
Run through (WindsBus& bus, std::vector<float> left, std::vector<float> right)
{
    bus.process (left.data(), right.data(), (int) left.size());
    return { left, right };
}

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinite = std::numeric_limits<float>::infinity();
} // namespace

TEST (WindsBus, BlocksDcAndClipsSoftly)
{
    // clang-format off
    const struct
    {
        const char* what;
        // The blocker gives in - last in + 0.9995 * last out. From rest, 0.5, 0.5 gives 0.5, then
        // 0.5 - 0.5 + 0.49975. Above 0.9 the clip bends: 2 becomes 0.9 + 0.1 * tanh ((2 - 0.9) /
        // 0.1). A bad left sample clears both sides before the right one of that moment is taken,
        // so the right side gives 0.5 again at index 1 and 0.49975 at index 2.
        std::vector<float> left, right, expectedLeft, expectedRight;
    } cases[] = {
        { "quiet samples pass the first sample unchanged", { 0.5f, 0.5f }, { -0.25f, 0.0f }, { 0.5f, 0.9995f * 0.5f }, { -0.25f, 0.25f - 0.9995f * 0.25f } },
        { "a first sample of 2 stays just under 1", { 2.0f }, { -2.0f }, { 0.9f + 0.1f * std::tanh (11.0f) }, { -(0.9f + 0.1f * std::tanh (11.0f)) } },
        { "a sample that is not a number leaves as 0", { 0.5f, notANumber, 0.25f }, { 0.5f, 0.5f, 0.5f }, { 0.5f, 0.0f, 0.25f }, { 0.5f, 0.5f, 0.9995f * 0.5f } },
        { "an infinite sample leaves as 0 and clears the blocker", { 0.5f, infinite, 0.25f }, { 0.0f, 0.0f, 0.0f }, { 0.5f, 0.0f, 0.25f }, { 0.0f, 0.0f, 0.0f } },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        WindsBus bus;
        const auto out = through (bus, c.left, c.right);
        for (size_t i = 0; i < c.left.size(); ++i)
        {
            EXPECT_FLOAT_EQ (out.left[i], c.expectedLeft[i]) << c.what << ", left " << i;
            EXPECT_FLOAT_EQ (out.right[i], c.expectedRight[i]) << c.what << ", right " << i;
        }
        // The blocker feeds its last output back, so a non-finite value left here would spoil the
        // samples after it.
        for (float s : { bus.dcBlock[0].in, bus.dcBlock[1].in, bus.dcBlock[0].out, bus.dcBlock[1].out })
            EXPECT_TRUE (std::isfinite (s)) << c.what;
    }
}

TEST (WindsBus, ASteadyOffsetSettlesToNothingAndTheClipHoldsWithinOne)
{
    WindsBus bus;
    std::vector<float> left (48000, 0.3f), right (48000, 40.0f);
    bus.process (left.data(), right.data(), (int) left.size());
    EXPECT_LT (std::abs (left.back()), 1.0e-3f);
    EXPECT_LT (std::abs (right.back()), 1.0e-3f);
    // Equality is allowed: for 40 the clip's tanh (391) rounds to 1 in float.
    for (float s : right)
        ASSERT_LE (s, 1.0f);
}

TEST (WindsBus, KeepsAScopeAndAPeakOfBothSides)
{
    WindsBus bus;
    bus.scopeWrite = WindsBus::scopeLength - 1; // the ring wraps
    auto out = through (bus, { 0.2f, 0.0f }, { 0.0f, -0.6f });
    // Slots scopeLength - 1 and 0 were written; the index names the next slot to write, which in a
    // full ring holds the oldest sample.
    EXPECT_EQ (bus.scopeWrite, 1);
    EXPECT_FLOAT_EQ (bus.scope[WindsBus::scopeLength - 1], 0.5f * (out.left[0] + out.right[0]));
    EXPECT_FLOAT_EQ (bus.scope[0], 0.5f * (out.left[1] + out.right[1]));
    EXPECT_FLOAT_EQ (bus.peak, std::abs (out.right[1])); // a wind panned right shows too

    bus.reset();
    EXPECT_EQ (bus.peak, 0.0f);
    EXPECT_EQ (bus.scope[0], 0.0f);
    // Reset empties the ring but leaves the write index where it was.
    EXPECT_EQ (bus.scopeWrite, 1);
}

TEST (WindsBus, TheDisplayTakesTheLast1024SamplesOldestFirstWhereverTheRingStands)
{
    WindsBus bus;
    for (int i = 0; i < WindsBus::scopeLength; ++i)
        bus.scope[(size_t) i] = (float) i; // each sample names its place in the ring
    vyra::tessarin::WindsEngine winds;
    vyra::WindsDisplay display;

    // These positions surround the wrap: at 0 the window ends with the ring's last slot, at 1 to
    // 1023 it crosses the end, and from 1024 on it is one piece again. At 100 it ends at slot 99.
    for (const int write : { 0, 1, 100, vyra::WindsDisplay::scopeLength - 1, vyra::WindsDisplay::scopeLength, 3000, WindsBus::scopeLength - 1 })
    {
        bus.scopeWrite = write;
        vyra::fillWindsDisplay (display, winds, bus, 120.0);
        // Adding the ring's length keeps the left side of % from going negative, which would give
        // a negative slot.
        for (int i = 0; i < vyra::WindsDisplay::scopeLength; ++i)
            ASSERT_EQ (display.scope[(size_t) i], (float) ((write - vyra::WindsDisplay::scopeLength + i + WindsBus::scopeLength) % WindsBus::scopeLength))
                << "written up to " << write << ", sample " << i;
    }
}

TEST (WindsBus, TheSilentPathLeavesWhatTheFullLoopLeaves)
{
    // Both buses start from the same state, at rest or a hair away from it, take a silent
    // sub-block and then a sounding one: the one that may take the silent path and the one that
    // may not must give the same samples, states and scope, bit for bit.
    struct Case
    {
        const char* name;
        void (*prepare) (WindsBus&);
        // -0 equals 0 in a comparison but differs in its bits, so a shortcut that loses the sign
        // shows up.
        float silence = 0.0f;
    };

    // Most cases disturb one part of the rest state. A last input of 1.0e-4, for instance, makes
    // the first silent sample leave as -1.0e-4, so that block is not silent at the output.
    const Case cases[] = {
        { "at rest", [] (WindsBus&) {} },
        { "at rest, -0 in", [] (WindsBus&) {}, -0.0f },
        { "last input -0", [] (WindsBus& b) { b.dcBlock[0].in = -0.0f; } },
        { "last input not zero", [] (WindsBus& b) { b.dcBlock[1].in = 1.0e-4f; } },
        { "last output not zero", [] (WindsBus& b) { b.dcBlock[0].out = 1.0e-4f; } },
        { "last output -0", [] (WindsBus& b) { b.dcBlock[1].out = -0.0f; } },
        { "peak still falling", [] (WindsBus& b) { b.peak = 1.0e-4f; } },
        { "scope not yet silent", [] (WindsBus& b) { b.scope.fill (0.25f); b.scopeZeroRun = 0; } },
        { "scope silent but for its oldest", [] (WindsBus& b) { b.scope[(size_t) b.scopeWrite] = 0.25f; b.scopeZeroRun = WindsBus::scopeLength - 1; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        WindsBus skipping, working;
        working.skipIdleWork = false;
        std::vector<float> heard[2];
        std::array<vyra::dsp::DcBlocker, 2> restStates[2];

        for (auto* bus : { &skipping, &working })
        {
            bus->reset();
            bus->scopeWrite = 4000; // the ring wraps within the sub-blocks
            // Must follow reset, which would wipe the prepared state, and the setting of
            // scopeWrite, which the last case uses to find the oldest slot.
            c.prepare (*bus);
            auto silent = through (*bus, std::vector<float> (64, c.silence), std::vector<float> (64, c.silence));
            restStates[bus == &skipping ? 0 : 1] = bus->dcBlock; // what the silence left, before the sound
            auto loud = through (*bus, std::vector<float> (64, 0.5f), std::vector<float> (64, -0.25f));
            auto& h = heard[bus == &skipping ? 0 : 1];
            for (auto* part : { &silent.left, &silent.right, &loud.left, &loud.right })
                h.insert (h.end(), part->begin(), part->end());
        }

        // Compares bytes, since == would let 0 and -0 pass as the same.
        EXPECT_EQ (0, std::memcmp (heard[0].data(), heard[1].data(), sizeof (float) * heard[0].size()));
        EXPECT_EQ (0, std::memcmp (&restStates[0], &restStates[1], sizeof (restStates[0])));
        EXPECT_EQ (0, std::memcmp (&skipping.dcBlock, &working.dcBlock, sizeof (skipping.dcBlock)));
        EXPECT_EQ (0, std::memcmp (&skipping.peak, &working.peak, sizeof (float)));
        EXPECT_EQ (0, std::memcmp (skipping.scope.data(), working.scope.data(), sizeof (skipping.scope)));
        EXPECT_EQ (skipping.scopeWrite, working.scopeWrite);
    }
}

TEST (WindsBus, TheDisplayTakesASilentScopeOverAnOlderWindow)
{
    // The display skips copying a silent scope only over a window it knows to be silent too.
    WindsBus bus;
    bus.reset();
    vyra::tessarin::WindsEngine winds;
    vyra::WindsDisplay display;
    display.scope.fill (0.5f); // a window from before the silence

    vyra::fillWindsDisplay (display, winds, bus, 120.0);
    for (const float sample : display.scope)
        ASSERT_EQ (0.0f, sample);

    // The newest sample sits one slot behind the write index; adding scopeLength - 1 steps back
    // without going below 0.
    bus.scope[(size_t) ((bus.scopeWrite + WindsBus::scopeLength - 1) % WindsBus::scopeLength)] = 0.75f; // the full loop's last sample
    // Writing to the ring directly bypasses process, so the run of zeros has to be ended by hand.
    bus.scopeZeroRun = 0;
    vyra::fillWindsDisplay (display, winds, bus, 120.0);
    EXPECT_EQ (0.75f, display.scope.back());
}
