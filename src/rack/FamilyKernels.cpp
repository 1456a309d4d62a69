/*
 * Turns small integers from a module's settings into what a kernel needs: a length in beats from a
 * fixed table, or the kernel function for a module type. The three look-ups share no state and
 * need no order of calls.
 */
#include "rack/FamilyKernels.h"

#include "rackmodel/ModuleCatalogue.h"

namespace vyra::tessarin
{

double songStepBeats (int rateChoice) noexcept
{
    // Entries 6 to 9 are triplets, two thirds of entries 2 to 5 (0.5 beats gives 1/3), so lengths
    // do not fall steadily with the index.
    static constexpr double beats[10] = { 4.0, 2.0, 1.0, 0.5, 0.25, 0.125, 2.0 / 3.0, 1.0 / 3.0, 1.0 / 6.0, 1.0 / 12.0 };
    return beats[rateChoice < 0 ? 0 : (rateChoice > 9 ? 9 : rateChoice)];
}

double lfoSyncBeats (int syncChoice) noexcept
{
    static constexpr double beats[11] = { 16.0, 8.0, 4.0, 2.0, 1.0, 0.5, 0.25, 0.125, 2.0 / 3.0, 1.0 / 3.0, 1.0 / 6.0 };
    // Choices count from 1, so the index is one less: choice 6 reads entry 5, 0.5 beats. Choice 0
    // reads 16 beats, like choice 1.
    return beats[syncChoice < 1 ? 0 : (syncChoice > 11 ? 10 : syncChoice - 1)];
}

ModuleKernel familyModuleKernel (int type) noexcept
{
    switch (type)
    {
        case ModuleType::ad: return adModule;
        case ModuleType::lfo: return lfoModule;
        case ModuleType::random: return randomModule;
        case ModuleType::sampleHold: return sampleHoldModule;
        case ModuleType::slew: return slewModule;
        case ModuleType::clock: return clockModule;
        case ModuleType::steps: return stepsModule;
        case ModuleType::comb: return combModule;
        case ModuleType::vowel: return vowelModule;
        case ModuleType::mix: return mixModule;
        case ModuleType::xfade: return xfadeModule;
        case ModuleType::ring: return ringModule;
        case ModuleType::fold: return foldModule;
        case ModuleType::drive: return driveModule;
        case ModuleType::bits: return bitsModule;
        case ModuleType::scale: return scaleModule;
        case ModuleType::math: return mathModule;
        case ModuleType::quantize: return quantizeModule;
        case ModuleType::compare: return compareModule;
        case ModuleType::logic: return logicModule;
        case ModuleType::divide: return divideModule;
        case ModuleType::follow: return followModule;
        case ModuleType::delay: return delayModule;
        // Callers must test for null before calling through the result.
        default: return nullptr;
    }
}

} // namespace vyra::tessarin
