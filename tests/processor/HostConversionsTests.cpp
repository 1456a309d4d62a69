// The conversions the audio thread uses give exactly what each host parameter gives, for
// every row, at values inside, between the steps of, on the halves of and beyond its range.

#include "params/HostConversions.h"
#include "processor/HostLayout.h"
#include "params/ParamTable.h"

#include <gtest/gtest.h>

#include "common/StubProcessor.h"

#include <cmath>

namespace vyra
{
namespace
{
class ConversionProcessor final : public vyra::test::StubProcessor
{
public:
    ConversionProcessor() : state (*this, nullptr, "VYRA_CORVESSA", createHostParameterLayout()) {}

    juce::AudioProcessorValueTreeState state;
};

// Same value, or both not-a-number.
bool same (float a, float b)
{
    return a == b || (std::isnan (a) && std::isnan (b));
}
} // namespace

TEST (HostConversions, MatchEveryHostParameterExactly)
{
    ConversionProcessor processor;
    const auto& conversions = hostConversions();
    const auto& table = paramTable();
    int compared = 0;

    for (int i = 0; i < numParams; ++i)
    {
        const auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[i]);
        ASSERT_NE (parameter, nullptr);
        const auto& row = table[(size_t) i];
        const float span = row.maximum - row.minimum;

        for (int k = -20; k <= 220; ++k)
        {
            const float plain = row.minimum + span * (float) k / 200.0f;
            for (const float v : { plain, std::floor (plain) + 0.5f, -std::floor (plain) - 0.5f })
            {
                ASSERT_TRUE (same (conversions.toNormalised (i, v), parameter->convertTo0to1 (v))) << row.id << " at " << v;
                ++compared;
            }

            const float normalised = (float) k / 200.0f;
            for (const float n : { normalised, normalised + 0.0013f })
            {
                ASSERT_TRUE (same (conversions.fromNormalised (i, n), parameter->convertFrom0to1 (n))) << row.id << " at " << n;
                ++compared;
            }
        }
    }
    EXPECT_GT (compared, numParams * 1000);
}
} // namespace vyra
