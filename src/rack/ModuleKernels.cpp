/*
 * Maps a module type's number to the functions that compute it, and a rate or sync choice to a
 * length in beats. The kernel table is built at compile time, so a look-up is a range check and an
 * array read. STEPS and LFO divide by the beat lengths, so the tables hold no zero and
 * out-of-range choices are clamped.
 */
#include "rack/ModuleKernels.h"

#include "rackmodel/ModuleCatalogue.h"

namespace vyra::tessarin
{

namespace
{
/** Every type's kernel, indexed by type. */
constexpr auto kernelTable = [] {
    // The braces null each entry first, so a type with no line below reads as null; entries go by
    // type index, so the order of the lines does not matter.
    std::array<ModuleKernel, ModuleType::count> k {};

    k[ModuleType::osc] = oscModule;
    k[ModuleType::noise] = noiseModule;
    k[ModuleType::sine] = sineModule;

    k[ModuleType::env] = envModule;
    k[ModuleType::ad] = adModule;
    k[ModuleType::lfo] = lfoModule;
    k[ModuleType::random] = randomModule;
    k[ModuleType::sampleHold] = sampleHoldModule;
    k[ModuleType::slew] = slewModule;
    k[ModuleType::steps] = stepsModule;
    k[ModuleType::follow] = followModule;

    k[ModuleType::filter] = filterModule;
    k[ModuleType::comb] = combModule;
    k[ModuleType::vowel] = vowelModule;
    k[ModuleType::delay] = delayModule;

    k[ModuleType::vca] = vcaModule;
    k[ModuleType::mix] = mixModule;
    k[ModuleType::xfade] = xfadeModule;
    k[ModuleType::ring] = ringModule;
    k[ModuleType::fold] = foldModule;
    k[ModuleType::drive] = driveModule;
    k[ModuleType::bits] = bitsModule;

    k[ModuleType::clock] = clockModule;
    k[ModuleType::scale] = scaleModule;
    k[ModuleType::math] = mathModule;
    k[ModuleType::quantize] = quantizeModule;
    k[ModuleType::compare] = compareModule;
    k[ModuleType::logic] = logicModule;
    k[ModuleType::divide] = divideModule;

    k[ModuleType::keyboard] = keyboardModule;
    k[ModuleType::controls] = controlsModule;
    k[ModuleType::constant] = constantModule;
    k[ModuleType::out] = outModule;
    return k;
}();

// Every type has its kernel: tests/rack checks it, since a static_assert would not compile under
// GCC's UndefinedBehaviorSanitizer (which makes function-pointer tests non-constant). A type left
// out builds and its steps stay idle (RackCompiler).
} // namespace

ModuleKernel moduleKernelFor (int type) noexcept
{
    return type >= 0 && type < ModuleType::count ? kernelTable[(size_t) type] : nullptr;
}

LoopStart loopStartFor (int type) noexcept
{
    switch (type)
    {
        case ModuleType::osc: return oscLoopStart;
        case ModuleType::filter: return filterLoopStart;
        default: return nullptr;
    }
}

double songStepBeats (int rateChoice) noexcept
{
    static constexpr double beats[10] = { 4.0, 2.0, 1.0, 0.5, 0.25, 0.125, 2.0 / 3.0, 1.0 / 3.0, 1.0 / 6.0, 1.0 / 12.0 };
    // Choice 3 gives 0.5 beats, so stepsModule puts beat 2.5 at cycle 5; choice 12 is read as 9.
    return beats[rateChoice < 0 ? 0 : (rateChoice > 9 ? 9 : rateChoice)];
}

double lfoSyncBeats (int syncChoice) noexcept
{
    static constexpr double beats[11] = { 16.0, 8.0, 4.0, 2.0, 1.0, 0.5, 0.25, 0.125, 2.0 / 3.0, 1.0 / 3.0, 1.0 / 6.0 };
    // Choices count from 1, as lfoModule runs free below that: 5 reads index 4, one beat, and 12
    // reads index 10.
    return beats[syncChoice < 1 ? 0 : (syncChoice > 11 ? 10 : syncChoice - 1)];
}

} // namespace vyra::tessarin
