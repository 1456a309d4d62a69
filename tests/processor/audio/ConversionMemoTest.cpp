// VAIVÉN keeps the last conversion of each parameter's value: it must give exactly what the
// conversion gives, and convert again as soon as the value differs in any bit.

#include "processor/audio/ConversionMemo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vyra
{
namespace
{
TEST (ConversionMemo, ConvertsAgainExactlyWhenTheValueChanges)
{
    ConversionMemo memo;
    int calls = 0;
    const auto convert = [&calls] (int index, float value) {
        ++calls;
        return std::signbit (value) ? -1.0f : value * 2.0f + (float) index;
    };

    struct Step
    {
        int index;
        float value;
        bool converts;
    };

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Step> steps {
        { 3, 0.0f, true },  // never seen: even a value whose bits are all zero
        { 3, 0.0f, false }, // the same value
        { 4, 0.0f, true },  // another parameter keeps its own
        { 3, -0.0f, true }, // equal as a number, not in its bits
        { 3, 0.25f, true },
        { 3, std::nextafter (0.25f, 1.0f), true }, // one ulp up
        { 3, std::nextafter (0.25f, 1.0f), false },
        { 3, nan, true }, // not equal to itself, but the same bits
        { 3, nan, false },
        { 4, 0.0f, false },                  // parameter 4 still remembers
        { pidx::numParams - 1, 1.0f, true }, // the last parameter
        { pidx::numParams - 1, 1.0f, false },
    };

    for (size_t s = 0; s < steps.size(); ++s)
    {
        SCOPED_TRACE (s);
        const auto& step = steps[s];
        const int before = calls;
        const float expected = std::signbit (step.value) ? -1.0f : step.value * 2.0f + (float) step.index;
        const float got = memo (step.index, step.value, convert);

        EXPECT_EQ (calls - before, step.converts ? 1 : 0);

        if (std::isnan (expected))
            EXPECT_TRUE (std::isnan (got));
        else
            EXPECT_EQ (got, expected);
    }
}
} // namespace
} // namespace vyra
