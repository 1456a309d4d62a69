// The rack compiler (play order, links, delay slots, morph bindings, samples) and the program
// hand-over between the message thread and the audio thread.

#include "WindsTestRig.h"

#include "rack/ModuleKernels.h"

#include <gtest/gtest.h>

namespace windstest
{
namespace
{

// Reads the first stepCount steps and nothing beyond them, so a module the compiler ignored shows
// up as a missing id.
std::vector<int32_t> playOrder (const LayerProgram& layer)
{
    std::vector<int32_t> ids;

    for (int k = 0; k < layer.stepCount; ++k)
        ids.push_back (layer.steps[(size_t) k].moduleId);

    return ids;
}

// Compiles a lone patch as wind 0, with no rack or sample cache around it; morph links that name
// another wind are therefore dropped.
LayerProgram compiled (const Patch& patch, const std::vector<MorphLink>& morphs = {})
{
    LayerProgram layer;
    compileLayer (patch, morphs, 0, layer);
    return layer;
}

TEST (RackCompiler, StartingPatch)
{
    SampleCache cache;
    const auto program = compileRackProgram (resetWindPatches(), cache);
    ASSERT_NE (program, nullptr);

    for (const auto& layer : program->layers)
    {
        // The starting patch already plays in list order, so in the checks below step k holds
        // module k + 1: steps[2] is module 3.
        EXPECT_EQ (playOrder (layer), (std::vector<int32_t> { 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
        EXPECT_EQ (layer.outStep, 8);
        EXPECT_TRUE (layer.hasEnvelope);
        // Compared by address: the layer has to share the one built-in sample, not hold an equal
        // copy.
        EXPECT_EQ (layer.sample.get(), snowSample().get());
        EXPECT_TRUE (layer.morphBindings.empty());
        EXPECT_EQ (layer.links.size(), 12u);

        // OSC (position 2): PITCH from the keyboard and the dashed LFO cable 1, SHAPE from dashed cable 3.
        const auto& osc = layer.steps[2];
        EXPECT_EQ (osc.type, ModuleType::osc);
        EXPECT_EQ (osc.role, ModuleRole::osc);
        // The links into one port lie next to each other from firstLink[port] on, so the second of
        // these two is at firstLink[0] + 1.
        ASSERT_EQ (osc.linkCount[0], 2);
        const auto& k0 = layer.links[(size_t) osc.firstLink[0]];
        const auto& k1 = layer.links[(size_t) osc.firstLink[0] + 1];
        EXPECT_EQ (k0.sourceStep, 0);
        // -1 marks a solid cable; from 0 up, front is the number of the dashed cable.
        EXPECT_EQ (k0.front, -1);
        EXPECT_EQ (k1.sourceStep, 1);
        EXPECT_EQ (k1.front, 1);
        // One solid link is enough to make a port cable-fed, even with a dashed link beside it.
        EXPECT_TRUE (osc.cableFed[0]);
        EXPECT_EQ (osc.linkCount[1], 0);
        EXPECT_EQ (osc.linkCount[3], 1);
        EXPECT_FALSE (osc.cableFed[3]); // dashed only

        // FILTER (position 5): IN from OSC and NOISE, CUTOFF dashed, ENV from the filter envelope.
        const auto& filter = layer.steps[5];
        EXPECT_EQ (filter.linkCount[0], 2);
        EXPECT_EQ (filter.linkCount[1], 1);
        EXPECT_EQ (filter.linkCount[2], 1);
        // Step 4 is module 5, which plays before FILTER at step 5, so this link reads a source
        // that has already run.
        EXPECT_EQ (layer.links[(size_t) filter.firstLink[2]].sourceStep, 4);
        EXPECT_TRUE (filter.cableFed[0] && filter.cableFed[2] && ! filter.cableFed[1]);

        // Links are grouped by step in play order.
        for (int k = 1; k < layer.stepCount; ++k)
            EXPECT_GE (layer.steps[(size_t) k].firstLink[0], layer.steps[(size_t) k - 1].firstLink[0]);

        for (int k = 0; k < layer.stepCount; ++k)
            EXPECT_EQ (layer.steps[(size_t) k].kernel, moduleKernelFor (layer.steps[(size_t) k].type));
    }
}

TEST (RackCompiler, EveryModuleTypeHasItsKernelAndNoOtherIndexHasOne)
{
    for (int type = 0; type < ModuleType::count; ++type)
        EXPECT_NE (moduleKernelFor (type), nullptr) << "type " << type;
    // One below the range, one past its end and one far outside: each must give null, because a
    // module of unknown type still becomes a step and keeps whatever the lookup returned.
    for (const int outside : { -1, (int) ModuleType::count, 1 << 30 })
        EXPECT_EQ (moduleKernelFor (outside), nullptr) << outside;
}

// A module waits for the modules that feed it, and when all that remain are waiting, the lowest is
// taken. In "behind a cycle", 1 plays first as nothing feeds it; 2 and 3 then wait for each other,
// so 2 goes, which frees 3, and 3 frees 4.
TEST (RackCompiler, PlayOrderCases)
{
    struct Case
    {
        const char* label;
        std::vector<int> types;                                   // module ids are 1.. in list order
        std::vector<std::tuple<int, int, int, int, bool>> cables; // from id, port, to id, port, muted
        std::vector<int32_t> order;
    };

    // clang-format off
    const std::vector<Case> cases {
        { "three unconnected play in list order", { 5, 5, 5 }, {}, { 1, 2, 3 } },
        { "a cable from B to A plays B first", { 5, 17 }, { { 2, 0, 1, 0, false } }, { 2, 1 } },
        { "a cycle plays the lowest first", { 17, 17 }, { { 1, 0, 2, 0, false }, { 2, 0, 1, 0, false } }, { 1, 2 } },
        { "a muted cable still orders", { 17, 5 }, { { 2, 0, 1, 0, true } }, { 2, 1 } },
        { "a cable from a missing port still orders", { 17, 5 }, { { 2, 3, 1, 0, false } }, { 2, 1 } },
        { "a cable to a missing module orders nothing", { 17, 5 }, { { 2, 0, 9, 0, false } }, { 1, 2 } },
        { "a self cable adds no edge", { 17, 5 }, { { 1, 0, 1, 0, false }, { 2, 0, 1, 1, false } }, { 2, 1 } },
        { "behind a cycle", { 5, 17, 17, 32 }, { { 2, 0, 3, 0, false }, { 3, 0, 2, 0, false }, { 1, 0, 2, 1, false }, { 3, 0, 4, 0, false } }, { 1, 2, 3, 4 } },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Patch patch;

        for (auto type : c.types)
            addModule (patch, type);

        // The cables are solid and at full amount, so a case differs from the others only in its
        // modules, ports and muting.
        for (auto [from, fromPort, to, toPort, muted] : c.cables)
            connect (patch, from, fromPort, to, toPort, 1.0f, -1, muted);

        EXPECT_EQ (playOrder (compiled (patch)), c.order);
    }
}

/** The run plan by module ids in run order: a loop's steps (run a sample at a time) in brackets. */
std::string runPlan (const LayerProgram& layer)
{
    juce::String plan;

    // A span is a half-open range of positions in runOrder, and each position there holds a step
    // index. The module id is thus two lookups away: position to step, step to module.
    for (int s = 0; s < layer.spanCount; ++s)
    {
        const auto& span = layer.spans[(size_t) s];
        juce::StringArray ids;

        for (int j = span.first; j < span.end; ++j)
            ids.add (juce::String (layer.steps[(size_t) layer.runOrder[(size_t) j]].moduleId));

        // A space goes before every span but the first, and brackets mark a per-sample span,
        // giving for example "3 (1 2) 4".
        plan << (plan.isEmpty() ? "" : " ") << (span.perSample ? "(" + ids.joinIntoString (" ") + ")" : ids.joinIntoString (" "));
    }

    return plan.toStdString();
}

// The run plan may differ from the play order. In "(1 3) 2 4", modules 1 and 3 feed each other and
// must alternate sample by sample; SCALE 2 reads 1 but feeds neither, so it can wait and run whole
// once the loop is done. Muted cables count for play order but make no loop here, which is why "2
// 1 3" has no brackets.
TEST (RackCompiler, RunPlanCases)
{
    using T = ModuleType;

    struct Case
    {
        const char* label;
        std::vector<int> types;                                   // module ids are 1.. in list order
        std::vector<std::tuple<int, int, int, int, bool>> cables; // from id, port, to id, port, muted
        std::string plan;
    };

    const std::vector<Case> cases {
        { "no loop: every step whole, in play order", { T::constant, T::vca, T::out }, { { 1, 0, 2, 0, false }, { 2, 0, 3, 0, false } }, "1 2 3" },
        { "a module that reads itself runs alone a sample at a time", { T::constant, T::vca, T::out }, { { 1, 0, 2, 0, false }, { 2, 0, 2, 1, false }, { 2, 0, 3, 0, false } }, "1 (2) 3" },
        { "a cycle's modules run together a sample at a time", { T::vca, T::vca, T::constant, T::out }, { { 1, 0, 2, 0, false }, { 2, 0, 1, 0, false }, { 3, 0, 1, 1, false }, { 2, 0, 4, 0, false } }, "3 (1 2) 4" },
        { "a module that plays inside a cycle's stretch but only listens runs whole after it",
          { T::vca, T::scale, T::vca, T::out },
          { { 1, 0, 2, 0, false }, { 1, 0, 3, 0, false }, { 3, 0, 1, 0, false }, { 2, 0, 4, 0, false }, { 3, 0, 4, 1, false } },
          "(1 3) 2 4" },
        { "a late link closed only by a muted cable: its source runs whole first", { T::vca, T::vca, T::out }, { { 2, 0, 1, 0, false }, { 1, 0, 2, 0, true }, { 1, 0, 3, 0, false } }, "2 1 3" },
        { "one NOISE runs whole", { T::noise, T::vca, T::out }, { { 1, 0, 2, 0, false }, { 2, 0, 3, 0, false } }, "1 2 3" },
        { "two NOISE modules take their draws in turn", { T::noise, T::vca, T::noise, T::out }, { { 1, 0, 2, 0, false }, { 2, 0, 4, 0, false }, { 3, 0, 4, 1, false } }, "(1 3) 2 4" },
        { "an empty patch has no plan", {}, {}, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Patch patch;

        for (auto type : c.types)
            addModule (patch, type);

        for (auto [from, fromPort, to, toPort, muted] : c.cables)
            connect (patch, from, fromPort, to, toPort, 1.0f, -1, muted);

        EXPECT_EQ (runPlan (compiled (patch)), c.plan);
    }

    // The starting patch with FILTER OUT into OSC MOD: only OSC and FILTER run a sample at a time,
    // and OSC hears FILTER one sample late.
    auto patch = makeDefaultPatch();
    // FILTER is module 6 and OSC is module 3, which already feeds FILTER, so this cable closes a
    // loop.
    connect (patch, 6, 0, 3, 1);
    const auto layer = compiled (patch);
    EXPECT_EQ (runPlan (layer), "1 2 4 5 7 (3 6) 8 9");
    // The loop holds OSC back until 1, 2, 4, 5 and 7 have played, which moves it from step 2 to
    // step 5 and leaves FILTER at step 6.
    const auto& osc = layer.steps[5];
    ASSERT_EQ (osc.type, ModuleType::osc);
    ASSERT_EQ (osc.linkCount[1], 1);
    // OSC plays before FILTER within a sample, so its link points one row before FILTER's output
    // row, where the previous sample's value is.
    EXPECT_EQ (layer.links[(size_t) osc.firstLink[1]].rowIndex, OutputRows::indexOf (6, 0) - 1);
    // One bit per step: step 6, FILTER, is the one source that is read late.
    EXPECT_EQ (layer.lateSources, 1u << 6);
}

TEST (RackCompiler, LinksSkipMutedAndImpossibleCablesAndKeepSelfFeedback)
{
    Patch patch;
    const auto vca = addModule (patch, ModuleType::vca);
    const auto constant = addModule (patch, ModuleType::constant);
    connect (patch, constant, 0, vca, 0, 0.5f);           // kept
    connect (patch, constant, 0, vca, 0, 1.0f, -1, true); // muted
    connect (patch, constant, 1, vca, 0);                 // CONSTANT has one output
    connect (patch, constant, -1, vca, 1);                // negative port
    connect (patch, vca, 0, vca, 1, 0.25f);               // itself
    connect (patch, constant, 0, vca, 2, 2.0f, 4);        // dashed

    const auto layer = compiled (patch);
    // CONSTANT was added second but feeds VCA, so it plays first; VCA is step 1 in everything that
    // follows.
    ASSERT_EQ (playOrder (layer), (std::vector<int32_t> { constant, vca }));
    const auto& step = layer.steps[1];
    // Three cables run from CONSTANT to this port or try to; the muted one and the one from output
    // 1 leave no link, and the amount of 0.5 shows which survived.
    ASSERT_EQ (step.linkCount[0], 1);
    EXPECT_EQ (layer.links[(size_t) step.firstLink[0]].amount, 0.5f);
    EXPECT_EQ (layer.links[(size_t) step.firstLink[0]].sourceStep, 0);
    ASSERT_EQ (step.linkCount[1], 1);
    // The source step equals the reading step, which is how self feedback looks in the links. It
    // is kept as a link although it adds nothing to the play order.
    EXPECT_EQ (layer.links[(size_t) step.firstLink[1]].sourceStep, 1); // reads itself
    EXPECT_TRUE (step.cableFed[0] && step.cableFed[1]);
    ASSERT_EQ (step.linkCount[2], 1);
    EXPECT_EQ (layer.links[(size_t) step.firstLink[2]].front, 4);
    // A dashed cable makes a link but does not make its port cable-fed.
    EXPECT_FALSE (step.cableFed[2]);
    EXPECT_EQ (step.linkCount[3], 0); // VCA has three inputs
    // The total catches a dropped cable that might have landed on some port not checked above.
    EXPECT_EQ (layer.links.size(), 3u);
}

TEST (RackCompiler, DelaySlotsOutStepEnvelopesAndUnknownTypes)
{
    Patch patch;
    addModule (patch, ModuleType::delay);
    addModule (patch, ModuleType::out);
    addModule (patch, ModuleType::comb);
    addModule (patch, ModuleType::out);
    addModule (patch, ModuleType::delay);
    // Made with a known type first, then given the unknown one before it joins the patch.
    auto odd = newModule (patch, 0, 0, 0, ModuleRole::none);
    odd.type = 40; // a type no catalogue knows (a rack in memory never holds one, but the renderer must cope)
    patch.modules.push_back (odd);

    const auto layer = compiled (patch);
    // No cables here, so steps follow list order. DELAY and COMB draw from the same two delay
    // slots in that order; the second DELAY, at step 4, finds none left and gets -1, the same
    // value as a module that needs no slot.
    EXPECT_EQ (layer.steps[0].delaySlot, 0);
    EXPECT_EQ (layer.steps[2].delaySlot, 1);
    EXPECT_EQ (layer.steps[4].delaySlot, -1);
    EXPECT_EQ (layer.steps[1].delaySlot, -1);
    // The first OUT counts; the one at step 3 is passed over.
    EXPECT_EQ (layer.outStep, 1);
    EXPECT_FALSE (layer.hasEnvelope);
    // The unknown type keeps its place and its number but has no kernel, and its bit in idleSteps,
    // bit 5 for step 5, marks it as having nothing to run.
    EXPECT_EQ (layer.steps[5].kernel, nullptr);
    EXPECT_EQ (layer.steps[5].type, 40);
    EXPECT_EQ (layer.idleSteps, 1u << 5);

    Patch withAd;
    addModule (withAd, ModuleType::ad);
    EXPECT_TRUE (compiled (withAd).hasEnvelope);

    const auto empty = compiled (Patch {});
    EXPECT_EQ (empty.stepCount, 0);
    // -1 stands for no OUT at all, so a reader has to test for it before using it as an index.
    EXPECT_EQ (empty.outStep, -1);
    EXPECT_TRUE (empty.links.empty());
}

TEST (RackCompiler, ThirtyThirdModuleIsIgnored)
{
    Patch patch;

    for (int i = 0; i < 33; ++i)
        addModule (patch, ModuleType::vca);

    // The source is past the limit of 32. If this cable still counted for ordering, module 1 would
    // wait for module 33 and not come first.
    connect (patch, 33, 0, 1, 0);
    const std::vector<MorphLink> morphs { { 0, 33, 0, 0, 0.5f }, { 0, 32, 0, 0, 0.5f } };
    const auto layer = compiled (patch, morphs);

    EXPECT_EQ (layer.stepCount, 32);
    EXPECT_TRUE (layer.links.empty());
    EXPECT_EQ (playOrder (layer).front(), 1);
    ASSERT_EQ (layer.morphBindings.size(), 1u);
    // Module 32 is the last that fits, at step 31; the link to module 33 is dropped instead of
    // being bound to some other step.
    EXPECT_EQ (layer.morphBindings[0].step, 31);
}

TEST (RackCompiler, MorphBindingsOnlyForKnobsAndGroupsThatExist)
{
    Patch patch;
    const auto constant = addModule (patch, ModuleType::constant); // one knob
    const auto filter = addModule (patch, ModuleType::filter);     // seven knobs
    // Puts CONSTANT at step 0 and FILTER at step 1, the step numbers expected below.
    connect (patch, constant, 0, filter, 1);

    // The fields are wind, module id, knob, MORPH group counted from 0, and range. Each rejected
    // row has one field out of bounds and is otherwise usable.
    const std::vector<MorphLink> morphs {
        { 0, filter, 1, 2, 0.5f },     // kept
        { 1, filter, 1, 2, 0.5f },     // another wind
        { 0, filter, 7, 0, 0.5f },     // FILTER has no knob 7
        { 0, 99, 0, 0, 0.5f },         // no such module
        { 0, filter, 1, 8, 0.5f },     // no MORPH 9: would index past the eight sources
        { 0, filter, 1, -1, 0.5f },    // nor MORPH 0
        { 0, constant, 0, 7, -0.25f }, // kept
        { 0, constant, -1, 0, 0.5f },  // negative knob
    };

    const auto layer = compiled (patch, morphs);
    ASSERT_EQ (layer.morphBindings.size(), 2u);
    // Bindings keep the order of the morph list, not of the steps: FILTER at step 1 comes before
    // CONSTANT at step 0.
    EXPECT_EQ (layer.morphBindings[0].step, 1);
    EXPECT_EQ (layer.morphBindings[0].param, 1);
    EXPECT_EQ (layer.morphBindings[0].group, 2);
    EXPECT_EQ (layer.morphBindings[1].step, 0);
    // Group 7 is the highest that exists, the eighth source.
    EXPECT_EQ (layer.morphBindings[1].group, 7);
    EXPECT_EQ (layer.morphBindings[1].range, -0.25f);
}

TEST (RackCompiler, MissingOrRelativeSamplePlaysSnow)
{
    SampleCache cache;
    auto rack = resetWindPatches();
    const auto missing = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vyra-no-such-sample.wav");
    // A file left there under this name would be loaded and spoil the case, so it is removed
    // first.
    missing.deleteFile();
    rack.patches[0].sample = missing.getFullPathName();
    rack.patches[1].sample = "relative/take.wav";

    auto ownSample = std::make_shared<SampleData>();
    ownSample->samples.assign (100, 0.5f);
    // Put into the cache under its path beforehand, so the compiler finds it there and no such
    // file has to exist.
    cache["/samples/own.wav"] = ownSample;
    rack.patches[2].sample = "/samples/own.wav";

    const auto program = compileRackProgram (rack, cache);
    EXPECT_EQ (program->layers[0].sample.get(), snowSample().get());
    EXPECT_EQ (program->layers[1].sample.get(), snowSample().get());
    EXPECT_EQ (program->layers[2].sample.get(), ownSample.get());
    // The fourth wind was left as the reset made it and shows the default.
    EXPECT_EQ (program->layers[3].sample.get(), snowSample().get());
    EXPECT_EQ (cache.size(), 2u); // the missing file is remembered, the relative path is not
    // The failed load is kept as a null entry. A null found in the cache therefore means "tried
    // and missing", and the layer falls back to the snow sample.
    EXPECT_EQ (cache.at (missing.getFullPathName()), nullptr);
}

//==============================================================================
TEST (ProgramHandOver, AdoptsOnlyTheNewestAndKeepsAtMostTwo)
{
    // One thread plays both sides here: publish and pruneRetired are the message thread's calls,
    // tryAdopt is the audio thread's.
    SampleCache cache;
    ProgramHandOver handOver;
    EXPECT_EQ (handOver.live(), nullptr);
    EXPECT_FALSE (handOver.tryAdopt());

    // Three publishes before the audio thread ever ran: only the last is kept.
    handOver.publish (compileRackProgram (resetWindPatches(), cache));
    handOver.publish (compileRackProgram (resetWindPatches(), cache));
    handOver.publish (compileRackProgram (resetWindPatches(), cache));
    EXPECT_EQ (handOver.size(), 1);
    // Kept as a bare address to recognise the program later; the hand-over goes on owning it.
    const auto* third = handOver.pending();

    ASSERT_TRUE (handOver.tryAdopt());
    EXPECT_EQ (handOver.live(), third);
    EXPECT_FALSE (handOver.tryAdopt()); // nothing newer

    // Two more while the audio side plays the third: it and the newest stay.
    handOver.publish (compileRackProgram (resetWindPatches(), cache));
    handOver.publish (compileRackProgram (resetWindPatches(), cache));
    // The fourth was never adopted, so publishing the fifth drops it; the live third must stay
    // because the audio side may be reading it.
    EXPECT_EQ (handOver.size(), 2);
    EXPECT_EQ (handOver.live(), third);
    const auto* fifth = handOver.pending();

    // A busy lock means the audio side keeps its program for this sub-block, without waiting.
    {
        // JUCE's SpinLock is not re-entrant, so holding it on this same thread is enough to make
        // tryAdopt find it busy.
        const juce::SpinLock::ScopedLockType busy (handOver.lock());
        EXPECT_FALSE (handOver.tryAdopt());
        EXPECT_EQ (handOver.live(), third);
    }

    // The lock is free again, and the fifth is still pending: a refused attempt loses nothing and
    // can be repeated at the next sub-block.
    EXPECT_TRUE (handOver.tryAdopt());
    EXPECT_EQ (handOver.live(), fifth);
    // Adopting only swaps which program is live. Freeing is left to pruneRetired, so the audio
    // thread does not have to release memory.
    EXPECT_EQ (handOver.size(), 2); // the third is retired but not yet freed

    handOver.pruneRetired();
    EXPECT_EQ (handOver.size(), 1);
    EXPECT_EQ (handOver.live(), fifth);

    // Closing drops what is pending and stops further adoption, but leaves the live program in
    // place.
    handOver.close();
    EXPECT_EQ (handOver.pending(), nullptr);
    EXPECT_FALSE (handOver.tryAdopt());
    EXPECT_EQ (handOver.live(), fifth); // plays on until the processor is gone
}

TEST (ProgramHandOver, AdoptionRestartsSoundingVoicesFromRest)
{
    Rig rig;
    rig.publish (resetWindPatches());
    rig.startNote (0, 60);
    rig.render (256);

    // A reference, so the checks after the adoption look at the same voice and not at a copy from
    // before.
    auto& voice = rig.engine->voices[0];
    ASSERT_TRUE (voice.active);
    // Without this, the later check for 0 would also pass for an envelope that had never moved.
    ASSERT_NE (voice.moduleStates[4].memory[0], 0.0f); // the filter envelope is running
    // A marker value: if adoption cleared the delay lines, it would be gone afterwards.
    voice.delayLines[0][7] = 0.5f;

    rig.publish (resetWindPatches());
    // An identical patch is enough, since the restart follows from adopting a program and not from
    // a difference between the two.
    ASSERT_TRUE (rig.engine->adoptPendingProgram());
    EXPECT_TRUE (voice.active);
    EXPECT_TRUE (voice.gate);
    EXPECT_EQ (voice.note, 60);
    // The note goes on with its key and gate, while the module memory is back at zero and fresh is
    // set, so the modules start again from rest under a held note.
    EXPECT_TRUE (voice.fresh);
    EXPECT_EQ (voice.moduleStates[4].memory[0], 0.0f);
    EXPECT_EQ (voice.delayLines[0][7], 0.5f); // delay lines carry over
}

} // namespace
} // namespace windstest
