/*
 * Precomputes one range per parameter-table row, then converts between plain and 0..1 values by
 * row index alone. The constructor settles how each kind snaps; both conversions then branch only
 * on wholeSteps.
 */
#include "params/HostConversions.h"

#include "params/ParamTable.h"

namespace vyra
{

HostConversions::HostConversions()
{
    const auto& table = paramTable();

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& info = table[i];
        auto& row = rows[i];

        switch (info.kind)
        {
            case ParamKind::Int:
                // No step is given to the range: wholeSteps makes the conversions round instead.
                // The inner cast drops any fraction from the bounds.
                row.range = juce::NormalisableRange<float> ((float) (int) info.minimum, (float) (int) info.maximum);
                row.wholeSteps = true;
                break;

            case ParamKind::Choice:
                // Choices count from 0, so nine entries give 0..8.
                row.range = juce::NormalisableRange<float> (0.0f, (float) info.choices.size() - 1.0f);
                row.wholeSteps = true;
                break;

            case ParamKind::Toggle:
                // Here the range's own step of 1 does the snapping, so wholeSteps stays false.
                row.range = juce::NormalisableRange<float> (0.0f, 1.0f, 1.0f);
                break;

            case ParamKind::Float:
            default:
                row.range = makeParamRange (info);
                break;
        }
    }
}

// The whole-number and choice parameters snap with the framework's roundToInt (nearest,
// halves to even) and map linearly, each step clamped as theirs is.
float HostConversions::toNormalised (int index, float plain) const noexcept
{
    const auto& row = rows[(size_t) index];
    const auto& r = row.range;

    if (! row.wholeSteps)
        return r.convertTo0to1 (r.snapToLegalValue (plain));

    // On a 0..8 row, 2.6 rounds to 3 and returns 3 / 8 = 0.375; 11 is clamped to 8 first and
    // returns 1.
    const auto snapped = (float) juce::roundToInt (juce::jlimit (r.start, r.end, plain));
    return juce::jlimit (0.0f, 1.0f, juce::jlimit (0.0f, 1.0f, (snapped - r.start) / (r.end - r.start)));
}

float HostConversions::fromNormalised (int index, float normalised) const noexcept
{
    const auto& row = rows[(size_t) index];
    const auto& r = row.range;
    const auto proportion = juce::jlimit (0.0f, 1.0f, normalised);

    if (! row.wholeSteps)
        return r.snapToLegalValue (r.convertFrom0to1 (proportion));

    // On a 0..8 row, 0.4 gives 3.2, which rounds to 3.
    const auto plain = juce::jlimit (r.start, r.end, proportion * (r.end - r.start) + r.start);
    return (float) juce::roundToInt (juce::jlimit (r.start, r.end, plain));
}

const HostConversions& hostConversions()
{
    static const HostConversions conversions;
    return conversions;
}

} // namespace vyra
