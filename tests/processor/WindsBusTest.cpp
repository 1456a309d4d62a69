/*
 * Runs short stereo blocks through a WindsBus to check its DC blocker, soft clip, scope ring and
 * peak, then the copy of the ring that a display gets. The bus carries its blocker, ring position
 * and peak from one call to the next, so each test makes its own. Expected values follow the
 * blocker's step: input, minus last input, plus 0.9995 times last output.
 */
#include "processor/WindsBus.h"
#include "processor/WindsDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using vyra::WindsBus;

namespace
{
struct Run
{
    std::vector<float> left, right;
};

// Takes copies, as the bus writes over its input. Right must be at least as long as left, which
// gives the length.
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
        // A left sample that is not a number clears both sides: the right 0.5 at index 1 leaves as
        // 0.5 again, like a first sample, not as 0.9995 * 0.5. The clip bends above 0.9, so 2
        // gives 0.9 + 0.1 * tanh ((2 - 0.9) / 0.1).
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
    // 1 itself is allowed: for 40 the tanh rounds to 1 in float, so the first sample is 0.9 + 0.1.
    for (float s : right)
        ASSERT_LE (s, 1.0f);
}

TEST (WindsBus, KeepsAScopeAndAPeakOfBothSides)
{
    WindsBus bus;
    bus.scopeWrite = WindsBus::scopeLength - 1; // the ring wraps
    auto out = through (bus, { 0.2f, 0.0f }, { 0.0f, -0.6f });
    EXPECT_EQ (bus.scopeWrite, 1);
    EXPECT_FLOAT_EQ (bus.scope[WindsBus::scopeLength - 1], 0.5f * (out.left[0] + out.right[0]));
    EXPECT_FLOAT_EQ (bus.scope[0], 0.5f * (out.left[1] + out.right[1]));
    EXPECT_FLOAT_EQ (bus.peak, std::abs (out.right[1])); // a wind panned right shows too

    bus.reset();
    EXPECT_EQ (bus.peak, 0.0f);
    EXPECT_EQ (bus.scope[0], 0.0f);
    // The ring's place survives a reset; its contents and the peak do not.
    EXPECT_EQ (bus.scopeWrite, 1);
}

TEST (WindsBus, TheDisplayTakesTheLast1024SamplesOldestFirstWhereverTheRingStands)
{
    WindsBus bus;
    for (int i = 0; i < WindsBus::scopeLength; ++i)
        bus.scope[(size_t) i] = (float) i; // each sample names its place in the ring
    vyra::tessarin::WindsEngine winds;
    vyra::WindsDisplay display;

    for (const int write : { 0, 1, 100, vyra::WindsDisplay::scopeLength - 1, vyra::WindsDisplay::scopeLength, 3000, WindsBus::scopeLength - 1 })
    {
        bus.scopeWrite = write;
        vyra::fillWindsDisplay (display, winds, bus, 120.0);
        // With write at 100 the copy starts 924 places before the ring's end and finishes at place
        // 99. Adding scopeLength keeps the remainder from going negative.
        for (int i = 0; i < vyra::WindsDisplay::scopeLength; ++i)
            ASSERT_EQ (display.scope[(size_t) i], (float) ((write - vyra::WindsDisplay::scopeLength + i + WindsBus::scopeLength) % WindsBus::scopeLength))
                << "written up to " << write << ", sample " << i;
    }
}
