// Values a host sends that no knob can make: a parameter automated to not-a-number passes the
// plug-in formats and the framework's parameters unchecked and lands in the raw values.
#include "ProcessorFixture.h"

#include "params/ParamTable.h"

#include <array>
#include <cmath>
#include <limits>

using namespace vyra;

TEST_F (ProcessorTest, ParametersAutomatedToNotANumberKeepTheirLastValue)
{
    for (int w = 0; w < 4; ++w)
        setPlain (pidx::windRow (w, pidx::wind::on), 1.0f);

    juce::MidiBuffer chord;
    for (int note : { 48, 60, 67 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, 0.9f), 0);
    play (chord, 512);

    std::array<float, kNumParams> before {};
    for (int i = 0; i < kNumParams; ++i)
        before[(size_t) i] = processor->heardValues[(size_t) i].load();

    // Every other parameter, so usable values sit beside the broken ones as they would.
    int notANumber = 0;
    for (int i = 0; i < kNumParams; i += 2)
    {
        param (i).setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
        notANumber += std::isnan (plain (i)) ? 1 : 0;
    }
    ASSERT_GT (notANumber, 0);

    for (int block = 0; block < 10; ++block)
    {
        const auto out = play ({}, 512);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (out.getSample (ch, i))) << "block " << block;
    }

    for (int i = 0; i < kNumParams; ++i)
        if (std::isnan (plain (i)))
            EXPECT_EQ (processor->heardValues[(size_t) i].load(), before[(size_t) i]) << paramTable()[(size_t) i].id;
}
