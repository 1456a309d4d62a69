// Values a host sends that no knob can make: a parameter automated to not-a-number passes the
// plug-in formats and the framework's parameters unchecked and lands in the raw values.
#include "processor/ProcessorFixture.h"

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

    std::array<float, numParams> before {};
    for (int i = 0; i < numParams; ++i)
        before[(size_t) i] = processor->heardValues[(size_t) i].load();

    // Every other parameter, so usable values sit beside the broken ones as they would.
    int notANumber = 0;
    for (int i = 0; i < numParams; i += 2)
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

    for (int i = 0; i < numParams; ++i)
        if (std::isnan (plain (i)))
        {
            EXPECT_EQ (processor->heardValues[(size_t) i].load(), before[(size_t) i]) << paramTable()[(size_t) i].id;
        }
}

TEST_F (ProcessorTest, AKnobAutomatedToNotANumberKeepsItsOwnValueUnderAnLfoAndTheCrossing)
{
    // An LFO at +1 (SQUARE, clock standing at 0) lifts CUTOFF by a quarter of its travel, and
    // VAIVÉN half way to a shore whose RESONANCE is 1 lifts RESONANCE by half of it.
    param (pidx::cutoff).setValueNotifyingHost (0.25f);
    setPlain (pidx::resonance, 0.0f);
    setPlain (pidx::lfo1On, 1.0f);
    setPlain (pidx::lfo1Wave, 2.0f);
    setPlain (pidx::lfo1Target, 0.0f);
    setPlain (pidx::lfo1Depth, 0.5f);

    Shore shore;
    for (int i = 0; i < numParams; ++i)
        shore.values[(size_t) i] = plain (i);
    shore.values[pidx::resonance] = 1.0f;
    ShoreSlots shores;
    shores[1] = shore;
    processor->setShores (shores);
    setPlain (pidx::vaivenOn, 1.0f);
    setPlain (pidx::vaivenCrossing, 0.0f);
    setPlain (pidx::vaivenPos, 0.5f);

    play ({}, 64);
    for (const int i : { (int) pidx::cutoff, (int) pidx::resonance })
        param (i).setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

    for (int block = 0; block < 5; ++block)
    {
        play ({}, 64);
        EXPECT_NEAR (param (pidx::cutoff).convertTo0to1 (processor->heardValues[pidx::cutoff].load()), 0.5f, 1e-5) << block;
        EXPECT_NEAR (processor->heardValues[pidx::resonance].load(), 0.5f, 1e-6) << block;
    }
}
