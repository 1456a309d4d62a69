// Value texts of the real wind, macro and morph rows (parameters 413..614), as
// the host layout's formatters show them, and the sections they are listed in.

#include "params/ValueText.h"

#include <gtest/gtest.h>

namespace vyra
{
namespace
{

TEST (WindValueText, RowsOfTheTable)
{
    using pidx::windRow, pidx::macro1, pidx::macro2;
    using namespace pidx::wind;

    const std::tuple<int, float, const char*> cases[] {
        // times in ms, seconds from 1000 ms on, halves to the even neighbour
        { windRow (0, ampRelease), 2500, "2.50 s" },
        { windRow (0, ampRelease), 1000, "1.00 s" },
        { windRow (0, ampRelease), 999.4f, "999 ms" },
        { windRow (0, ampRelease), 999.6f, "1000 ms" },
        { windRow (1, filterAttack), 12.5f, "12 ms" },
        { windRow (1, filterAttack), 13.5f, "14 ms" },
        { windRow (2, filterDecay), 20000, "20.00 s" },
        { windRow (3, glide), 0, "0 ms" },
        { windRow (3, glide), 250, "250 ms" },
        // pitch and fine tuning, signed
        { windRow (0, oscPitch), 12, "+12.00 st" },
        { windRow (0, oscPitch), -7, "-7.00 st" },
        { windRow (0, oscPitch), 0, "0.00 st" },
        { windRow (2, oscFine), 25, "+25 ct" },
        { windRow (2, oscFine), 0.4f, "+0 ct" },
        { windRow (2, oscFine), -0.6f, "-1 ct" },
        // bipolar rows without a unit, as signed percentages
        { windRow (0, pan), 0.25f, "+25%" },
        { windRow (0, pan), -0.5f, "-50%" },
        { windRow (0, pan), 0, "0%" },
        { windRow (3, fltEnv), 0.004f, "+0%" },
        { windRow (3, fltEnv), -0.004f, "0%" },
        { windRow (3, fltEnv), 1, "+100%" },
        // unipolar rows without a unit, plain percentages
        { windRow (0, level), 0.8f, "80%" },
        { windRow (1, res), 0.5f, "50%" },
        { windRow (2, arpGate), 0.05f, "5%" },
        { macro1, 0.5f, "50%" },
        { macro2, 1, "100%" },
        // frequencies
        { windRow (0, cutoff), 1400, "1.40 kHz" },
        { windRow (0, cutoff), 12345, "12.3 kHz" },
        { windRow (0, cutoff), 9999.9f, "10.00 kHz" },
        { windRow (0, cutoff), 700, "700 Hz" },
        { windRow (0, lfoRate), 2, "2.00 Hz" },
        { windRow (0, lfoRate), 50, "50 Hz" },
    };

    for (const auto& [index, value, text] : cases)
    {
        const auto& row = paramTable()[static_cast<size_t> (index)];
        EXPECT_EQ (formatParameterValue (row, index, value), juce::String (text)) << row.id << " " << value;
        EXPECT_EQ (makeValueFormatter (index) (value, 4), juce::String (text)) << row.id << " " << value;
    }
}

TEST (WindValueText, SectionsAndGroupsOfTheWindRows)
{
    const auto sectionOf = getParameterSectionName ({ 413, 436, 460, 461, 508, 509, 557, 604, 605, 606, 614 });
    const char* sections[] { "NORTE", "NORTE", "NORTE", "SUR", "SUR", "ORIENTE", "PONIENTE", "PONIENTE", "MORPH", "MORPH", "MORPH" };

    for (int n = 0; n < 11; ++n)
        EXPECT_EQ (sectionOf (n), juce::String (sections[n])) << n;

    EXPECT_EQ (sectionOf (11), "");

    for (int i = pidx::firstWindRow; i < numParams; ++i)
        EXPECT_EQ (paramGroupName (i), "LAYERS") << i;
}

} // namespace
} // namespace vyra
