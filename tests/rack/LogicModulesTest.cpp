// The logic and utility modules in tiny patches: SCALE, MATH, QUANTIZE and COMPARE for fixed
// inputs, LOGIC's truth tables, CLOCK's gates with width and swing, and DIVIDE's counting.

#include "StaticTransferCase.h"

#include "rack/ModuleKernels.h"

#include <gtest/gtest.h>

#include <vector>

namespace vyra::tessarin
{
namespace
{
using testing::ModulePatchRig;
using testing::StaticTransferCase;
using T = ModuleType;

// clang-format off
namespace clk { enum { rate, width, swing }; }
// clang-format on

const StaticTransferCase logicCases[] = {
    { "SCALE: IN x SCALE + OFFSET", T::scale, { { 0, -2.0f }, { 1, 0.25f } }, { { 0, 0.5f } }, -0.75f },

    { "MATH A+B", T::math, { { 0, 0.0f } }, { { 0, 0.5f }, { 1, -0.25f } }, 0.25f },
    { "MATH A-B", T::math, { { 0, 1.0f } }, { { 0, 0.5f }, { 1, -0.25f } }, 0.75f },
    { "MATH AxB", T::math, { { 0, 2.0f } }, { { 0, 0.5f }, { 1, -0.25f } }, -0.125f },
    { "MATH MIN", T::math, { { 0, 3.0f } }, { { 0, 0.5f }, { 1, -0.25f } }, -0.25f },
    { "MATH MAX", T::math, { { 0, 4.0f } }, { { 0, 0.5f }, { 1, -0.25f } }, 0.5f },
    { "MATH DIFF", T::math, { { 0, 5.0f } }, { { 0, 0.5f }, { 1, -0.25f } }, 0.75f },

    { "QUANTIZE MAJOR: C sharp goes down to C", T::quantize, { { 0, 1.0f } }, { { 0, 1.0f / 12.0f } }, 0.0f },
    { "QUANTIZE MAJOR: 1.5 semitones goes to D", T::quantize, { { 0, 1.0f } }, { { 0, 1.5f / 12.0f } }, 2.0f / 12.0f },
    { "QUANTIZE MAJOR: 11.6 semitones goes to the next C", T::quantize, { { 0, 1.0f } }, { { 0, 11.6f / 12.0f } }, 1.0f },
    { "QUANTIZE MAJOR: B below middle C stays", T::quantize, { { 0, 1.0f } }, { { 0, -1.0f / 12.0f } }, -1.0f / 12.0f },
    { "QUANTIZE MINOR: between two degrees goes to the lower", T::quantize, { { 0, 2.0f } }, { { 0, 4.0f / 12.0f } }, 3.0f / 12.0f },
    { "QUANTIZE OCTAVES: a fifth up goes to the octave", T::quantize, { { 0, 7.0f } }, { { 0, 7.0f / 12.0f } }, 1.0f },
    { "QUANTIZE with nothing patched gives 0", T::quantize, { { 0, 4.0f } }, {}, 0.0f },

    { "COMPARE with nothing in B: A above THRESHOLD", T::compare, { { 0, 0.0f } }, { { 0, 0.3f } }, 1.0f },
    { "COMPARE's NOT", T::compare, { { 0, 0.0f } }, { { 0, 0.3f } }, 0.0f, 1 },
    { "COMPARE below THRESHOLD", T::compare, { { 0, -0.5f } }, { { 0, -0.75f } }, 0.0f },
    { "COMPARE with B patched ignores THRESHOLD", T::compare, { { 0, -1.0f } }, { { 0, 0.3f }, { 1, 0.5f } }, 0.0f },
    { "COMPARE is strict", T::compare, {}, { { 0, 0.5f }, { 1, 0.5f } }, 0.0f },
};

TEST (LogicModules, TransfersForFixedInputs)
{
    for (const auto& c : logicCases)
        testing::checkStaticTransfer (c);
}

TEST (LogicModules, LogicTruthTables)
{
    const char* names[] = { "AND", "OR", "XOR", "NAND", "NOT A" };
    // Rows: B A = 00, 01, 10, 11 (A is the low bit).
    const float table[5][4] = { { 0, 0, 0, 1 }, { 0, 1, 1, 1 }, { 0, 1, 1, 0 }, { 1, 1, 1, 0 }, { 1, 0, 1, 0 } };

    for (int mode = 0; mode < 5; ++mode)
    {
        for (int bits = 0; bits < 4; ++bits)
        {
            StaticTransferCase c { names[mode], T::logic, { { 0, (float) mode } }, {}, table[mode][bits] };

            // A port without links is low; 0.5 is not above 0.5.
            c.inputs.push_back ({ 0, (bits & 1) != 0 ? 0.75f : 0.5f });
            if ((bits & 2) != 0)
                c.inputs.push_back ({ 1, 1.0f });

            testing::checkStaticTransfer (c, 16);
        }
    }
}

/** The samples at which a gate output rises and falls during `samples` samples. */
struct Edges
{
    std::vector<int> rises, falls;
};

Edges gateEdges (ModulePatchRig& rig, int32_t module, int samples)
{
    Edges edges;
    float previous = 0.0f;

    for (int i = 0; i < samples; ++i)
    {
        rig.tick();
        const float now = rig.out (module);
        EXPECT_TRUE (now == 0.0f || now == 1.0f);

        if (now > previous) edges.rises.push_back (i);
        if (now < previous) edges.falls.push_back (i);
        previous = now;
    }

    return edges;
}

TEST (LogicModules, ClockGatesWithWidthAndSwing)
{
    // At 120 bpm and 48 kHz a beat is 24000 samples.
    struct Row
    {
        float swing;
        std::vector<int> rises, falls;
    };
    const Row rows[] = {
        { 0.0f, { 0, 24000 }, { 12000, 36000 } }, // high for the first half of every beat
        { 0.5f, { 0, 30000 }, { 9000, 39000 } },  // odd beats a quarter late, every gate 0.375 of a beat
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.swing);
        ModulePatchRig rig;
        const auto clock = rig.add (T::clock, { { clk::rate, 2.0f }, { clk::width, 0.5f }, { clk::swing, row.swing } });
        rig.compile();
        rig.play();
        const auto edges = gateEdges (rig, clock, 47000);

        ASSERT_EQ (edges.rises.size(), row.rises.size());
        ASSERT_EQ (edges.falls.size(), row.falls.size());
        for (size_t i = 0; i < row.rises.size(); ++i)
        {
            EXPECT_NEAR (edges.rises[i], row.rises[i], 1);
            EXPECT_NEAR (edges.falls[i], row.falls[i], 1);
        }
    }
}

TEST (LogicModules, ClockRatesFollowTheSong)
{
    // RATE choices 1 BAR .. 1/32T in beats; the gate rises once per period.
    for (int rate = 0; rate < 10; ++rate)
    {
        SCOPED_TRACE (rate);
        ModulePatchRig rig;
        rig.setTempo (240.0); // a beat is 12000 samples
        const auto clock = rig.add (T::clock, { { clk::rate, (float) rate } });
        rig.compile();
        rig.play();
        const auto edges = gateEdges (rig, clock, 96000);
        const double period = songStepBeats (rate) * 12000.0;
        EXPECT_NEAR ((double) edges.rises.size(), std::ceil (96000.0 / period), 1.0);
        ASSERT_GE (edges.rises.size(), 2u);
        EXPECT_NEAR (edges.rises[1] - edges.rises[0], period, 1.0);
    }
}

TEST (LogicModules, DividePassesEveryNthGateAndRestartsOnReset)
{
    // IN: a 1/16 clock (a gate every 6000 samples); RESET: a 1/4 clock (rises every 24000 samples,
    // high for half a beat). DIVIDE 3 passes gates 1, 4, 7 ... ; the reset at gate 5 makes it pass,
    // and the reset still held high at gate 6 does not count again.
    const struct
    {
        bool reset;
        std::vector<int> passing;
    } rows[] = {
        { false, { 1, 4, 7 } },
        { true, { 1, 4, 5, 8 } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.reset);
        ModulePatchRig rig;
        const auto gates = rig.add (T::clock, { { clk::rate, 4.0f } });
        const auto reset = rig.add (T::clock, { { clk::rate, 2.0f } });
        const auto divide = rig.add (T::divide, { { 0, 3.0f } });
        rig.connect (gates, 0, divide, 0);
        if (row.reset)
            rig.connect (reset, 0, divide, 1);
        rig.compile();
        rig.play();

        std::vector<int> passing;
        for (int gate = 1; gate <= 8; ++gate)
        {
            rig.run (100);
            const bool start = rig.out (divide) == 1.0f;
            rig.run (2800);
            const bool end = rig.out (divide) == 1.0f;
            EXPECT_EQ (start, end) << "gate " << gate << " passes whole or not at all";
            if (start)
                passing.push_back (gate);
            rig.run (3100);
            EXPECT_EQ (rig.out (divide), 0.0f);
        }

        EXPECT_EQ (passing, row.passing);
    }
}

TEST (LogicModules, QuantizeScalesAreTheEightLists)
{
    const auto& scales = quantizeScales();
    const int counts[] = { 12, 7, 7, 7, 7, 5, 2, 1 };

    for (int s = 0; s < 8; ++s)
    {
        EXPECT_EQ (scales[(size_t) s].count, counts[s]);
        EXPECT_EQ (scales[(size_t) s].degrees[0], 0);

        // Every degree of every scale maps to itself, in every octave.
        for (int i = 0; i < scales[(size_t) s].count; ++i)
            for (int octave = -3; octave <= 3; ++octave)
            {
                const float pitch = (float) octave + (float) scales[(size_t) s].degrees[(size_t) i] / 12.0f;
                EXPECT_NEAR (quantizePitch (pitch, s), pitch, 1.0e-6f);
            }
    }

    EXPECT_EQ (quantizePitch (1.0f / 12.0f, -3), 1.0f / 12.0f); // below 0 reads CHROMATIC
    EXPECT_EQ (quantizePitch (5.0f / 12.0f, 42), 0.0f);         // above 7 reads OCTAVES
}

} // namespace
} // namespace vyra::tessarin
