/*
 * Gives every host parameter a random value, saves the state, restores it into a second processor
 * and compares the two parameter by parameter.
 */
#include "ProcessorFixture.h"

#include "params/ParamTable.h"

using namespace vyra;

TEST_F (ProcessorTest, RandomHostValuesComeBackInAFreshInstance)
{
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    juce::Random random (3);
    for (auto* parameter : processor->getParameters())
        parameter->setValueNotifyingHost (random.nextFloat());

    juce::MemoryBlock block;
    processor->getStateInformation (block);
    VyraCorvessaProcessor other;
    other.setStateInformation (block.getData(), (int) block.getSize());

    const auto& ours = processor->getParameters();
    const auto& theirs = other.getParameters();
    for (int n = 0; n < ours.size(); ++n)
    {
        auto* a = dynamic_cast<juce::RangedAudioParameter*> (ours[n]);
        auto* b = dynamic_cast<juce::RangedAudioParameter*> (theirs[n]);
        const auto pa = processor->parameterState.getRawParameterValue (a->getParameterID())->load();
        const auto pb = other.parameterState.getRawParameterValue (b->getParameterID())->load();
        EXPECT_NEAR (pb, pa, 1.0e-5f * std::max (1.0f, std::abs (pa))) << n << " " << a->getParameterID()
            << " norm " << a->getValue() << " vs " << b->getValue();
        // Only float parameters must also agree in their 0 to 1 value. A switch can hold 0.7 as
        // the host set it, yet its plain value is 1 and comes back as 1.0.
        if (dynamic_cast<juce::AudioParameterFloat*> (a) != nullptr)
            EXPECT_NEAR (b->getValue(), a->getValue(), 1.0e-6f) << "N " << n << " " << a->getParameterID() << " plain " << pa << " vs " << pb;
    }
}
