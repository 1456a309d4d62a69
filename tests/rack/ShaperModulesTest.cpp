// The shapers in tiny patches: each one's transfer for fixed inputs, and BITS' held samples.

#include "StaticTransferCase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vyra::tessarin
{
namespace
{
using testing::ModulePatchRig;
using testing::StaticTransferCase;
using T = ModuleType;

// clang-format off
const StaticTransferCase shaperCases[] = {
    { "VCA with nothing in CTRL and AM passes IN x GAIN", T::vca, { { 0, 1.5f } }, { { 0, 0.5f } }, 0.75f },
    { "VCA EXP squares its CTRL", T::vca, { { 1, 1.0f } }, { { 0, 0.8f }, { 1, 0.5f } }, 0.2f },
    { "VCA with an AM of -1.5 is closed", T::vca, {}, { { 0, 0.5f }, { 2, -0.75f, 2.0f } }, 0.0f },
    { "VCA with an AM of +1 doubles", T::vca, {}, { { 0, 0.5f }, { 2, 1.0f } }, 1.0f },

    { "MIX weighs its four inputs", T::mix, { { 0, 1.0f }, { 1, 0.5f }, { 2, 0.0f }, { 3, 0.2f } },
      { { 0, 0.5f }, { 1, -0.25f }, { 2, 0.1f }, { 3, 1.0f } }, 0.575f },

    { "XFADE at 0.5 is the average of A and B", T::xfade, { { 0, 0.5f } }, { { 0, 1.0f }, { 1, -0.5f } }, 0.25f },
    { "XFADE's CV moves it all the way to B", T::xfade, { { 0, 0.5f } }, { { 0, 1.0f }, { 1, -0.5f }, { 2, 0.75f } }, -0.5f },
    { "XFADE's position is held to A", T::xfade, { { 0, 0.5f } }, { { 0, 1.0f }, { 1, -0.5f }, { 2, -1.0f } }, 1.0f },

    { "RING with nothing in B passes A", T::ring, { { 0, 0.3f } }, { { 0, 0.5f } }, 0.5f },
    { "RING multiplies A and B", T::ring, { { 0, 1.0f } }, { { 0, 0.5f }, { 1, -0.5f } }, -0.35f },
    { "RING's MIX blends A with the product", T::ring, { { 0, 0.5f } }, { { 0, 0.5f }, { 1, -0.5f } }, 0.075f },

    { "FOLD 1 is sin (x pi / 2)", T::fold, { { 0, 1.0f }, { 1, 0.0f }, { 2, 1.0f } }, { { 0, 0.5f } }, 0.70710678f },
    { "FOLD 3 folds a full-scale input back", T::fold, { { 0, 3.0f }, { 1, 0.0f }, { 2, 1.0f } }, { { 0, 1.0f } }, -1.0f },
    { "FOLD's input scales the fold", T::fold, { { 0, 2.0f }, { 1, 0.0f }, { 2, 1.0f } }, { { 0, 0.25f }, { 1, 1.0f } }, 1.0f },
    { "FOLD's SYMMETRY shifts the fold", T::fold, { { 0, 2.0f }, { 1, 1.0f }, { 2, 1.0f } }, {}, 0.70710678f },
    { "FOLD's MIX blends the dry input", T::fold, { { 0, 1.0f }, { 1, 0.0f }, { 2, 0.5f } }, { { 0, 0.5f } }, 0.60355339f },

    { "DRIVE TUBE at DRIVE 0 gives 0 for silence", T::drive, { { 0, 0.0f }, { 1, 2.0f } }, {}, 0.0f },
    { "DRIVE TUBE is lopsided tanh", T::drive, { { 0, 0.0f }, { 1, 2.0f }, { 3, 1.5f } }, { { 0, 0.5f } }, 0.58534544f },
    { "DRIVE HARD at DRIVE 1 clips 21 times the input, at 1/1.5", T::drive, { { 0, 1.0f }, { 1, 1.0f }, { 3, 1.0f } }, { { 0, 0.1f } }, 1.0f / 1.5f },
    { "DRIVE SOFT is tanh", T::drive, { { 0, 0.5f }, { 1, 0.0f }, { 3, 1.0f } }, { { 0, 0.2f } }, 0.66692369f },
    { "DRIVE FUZZ keeps the sign", T::drive, { { 0, 0.0f }, { 1, 3.0f }, { 3, 1.0f } }, { { 0, -0.5f } }, -0.77686984f },

    { "BITS 1 rounds 0.4 to 0", T::bits, { { 0, 1.0f }, { 1, 1.0f }, { 2, 1.0f } }, { { 0, 0.4f } }, 0.0f },
    { "BITS 1 rounds 0.6 to 1", T::bits, { { 0, 1.0f }, { 1, 1.0f }, { 2, 1.0f } }, { { 0, 0.6f } }, 1.0f },
    { "BITS 1 rounds halves away from zero", T::bits, { { 0, 1.0f }, { 1, 1.0f }, { 2, 1.0f } }, { { 0, -0.5f } }, -1.0f },
    { "BITS 8 rounds to steps of 1/128", T::bits, { { 0, 8.0f }, { 1, 1.0f }, { 2, 1.0f } }, { { 0, 0.3f } }, 38.0f / 128.0f },
    { "BITS' MIX blends the dry input", T::bits, { { 0, 8.0f }, { 1, 1.0f }, { 2, 0.5f } }, { { 0, 0.3f } }, 0.5f * (0.3f + 38.0f / 128.0f) },
};
// clang-format on

TEST (ShaperModules, TransfersForFixedInputs)
{
    // Each row gets a rig of its own, so no state carries over from one module to the next. Only
    // the output after the last of the 256 samples is compared, to within 1e-5, and a row that
    // misses does not stop the rows after it. For example, BITS 8 with 0.3 in gives 0.3 x 128 =
    // 38.4, rounded to 38, so 38/128 is expected.
    for (const auto& c : shaperCases)
        testing::checkStaticTransfer (c);
}

// The table above feeds constants, and a held constant looks the same as a fresh one, so the hold
// needs an input that moves.
TEST (ShaperModules, BitsHoldsEachValueForRateSamples)
{
    ModulePatchRig rig;
    // Knob 2 at 0 turns KEY off, so the pitch does not depend on the key that play() presses.
    const auto sine = rig.add (T::sine, { { 0, 24.0f }, { 2, 0.0f }, { 4, 1.0f } });
    // At 16 bits the steps are 1/32768, fine enough that rounding hardly shows. Knob 1 is the
    // number of samples each value is held, and MIX at 1 keeps the moving dry input out of the
    // output.
    const auto bits = rig.add (T::bits, { { 0, 16.0f }, { 1, 4.0f }, { 2, 1.0f } });
    rig.connect (sine, 0, bits, 0);
    rig.compile();
    // No tick may come between this and the loop, or i would be out of step with BITS' counter.
    rig.play();

    float held = 0.0f;
    for (int i = 0; i < 400; ++i)
    {
        rig.tick();

        // Values are taken at i = 3, 7, 11 and so on, 100 times in the 400 samples.
        if (i % 4 == 3) // the counter reaches 4 on every fourth sample
        {
            // Rounding moves a value by at most 1/65536, about 1.5e-5, well inside the tolerance.
            // Both outputs are from the same tick, so a cable that delayed the sine by a sample
            // would show here.
            EXPECT_NEAR (rig.out (bits), rig.out (sine), 1.0e-4f) << i;
            held = rig.out (bits);
        }

        // The comparison is exact because a held value must not drift at all. It tells most on the
        // three samples between takes, as held was set from this same output on the fourth.
        ASSERT_EQ (rig.out (bits), held) << i; // 0 until the first value is taken
    }
}

} // namespace
} // namespace vyra::tessarin
