// VAIVÉN through the audio callback: what each engine plays along a route and on the pad, the
// glide and the tide, the partner's start and stop, the crossfade, and the shores' hand-over.
#include "processor/ProcessorFixture.h"
#include "processor/ShoreSides.h"
#include "processor/TestPlayHead.h"

#include "params/ParamTable.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <set>
#include <tuple>

using namespace vyra;
using namespace vyra::pidx;

namespace
{
class VaivenTest : public ProcessorTest
{
protected:
    /** Shore k: the knobs with OSC 1 PITCH 3k (switched), RESONANCE 0.2k (blended) and SPREAD
        0.9 (never crossed). */
    Shore shoreNumber (int k)
    {
        Shore shore;
        shore.name = "SHORE " + juce::String (k);
        for (int i = 0; i < numParams; ++i)
            shore.values[(size_t) i] = plain (i);
        shore.values[osc1Pitch] = 3.0f * k;
        shore.values[resonance] = 0.2f * k;
        shore.values[spread] = 0.9f;
        return shore;
    }

    void fillShores (std::initializer_list<int> filled)
    {
        ShoreSlots slots;
        for (int k : filled)
            slots[(size_t) k] = shoreNumber (k);
        processor->setShores (slots);
    }

    /** Plays one silent block and returns what each engine played of OSC 1 PITCH and RESONANCE. */
    struct Played
    {
        float mainPitch, partnerPitch, mainResonance, partnerResonance, spreadMain, spreadPartner;
    };

    Played playBlock (int samples = 64)
    {
        play ({}, samples);
        const auto& p = *processor;
        return { p.heardValues[osc1Pitch].load(), p.partnerValues[osc1Pitch], p.heardValues[resonance].load(),
                 p.partnerValues[resonance], p.blockValues[spread], p.partnerValues[spread] };
    }

    /** RESONANCE is linear 0..1, so a blend of shores is the blend of their values. */
    void setUp (bool pad)
    {
        setPlain (resonance, 0.0f);
        setPlain (osc1Pitch, 0.0f);
        setPlain (vaivenOn, 1.0f);
        setPlain (vaivenPad, pad ? 1.0f : 0.0f);
        setPlain (vaivenCrossing, 0.0f); // CUT: no glide
    }
};
} // namespace

TEST_F (VaivenTest, RouteSplitsSwitchedParametersBetweenTheEnginesAndBlendsTheRest)
{
    setUp (false);
    const struct
    {
        std::vector<int> shores;
        int route; // ROUTE choice: shores - 2
        float position;
        float mainPitch, partnerPitch, resonance, weight;
    } cases[] = {
        { { 1, 2, 3 }, 0, 0.25f, 0, 3, 0.05f, 0.25f }, // main shore 0, partner shore 1
        { { 1, 2, 3 }, 1, 0.75f, 6, 3, 0.3f, 0.5f },   // segment 1: main shore 2, partner shore 1
        { { 1, 2, 3 }, 2, 1.0f, 6, 9, 0.6f, 1.0f },    // all partner: shore 3
        { { 1, 2, 3 }, 0, 1.0f, 0, 3, 0.2f, 1.0f },    // shores past the route play no part
        { { 2, 3 }, 0, 1.0f, 0, 0, 0.0f, 1.0f },       // an empty slot sounds like the knobs
    };
    for (const auto& c : cases)
    {
        ShoreSlots slots;
        for (int k : c.shores)
            slots[(size_t) k] = shoreNumber (k);
        processor->setShores (slots);
        setPlain (vaivenRoute, (float) c.route);
        setPlain (vaivenPos, c.position);

        const auto p = playBlock();
        SCOPED_TRACE (testing::Message() << c.route + 2 << " shores at " << c.position);
        EXPECT_TRUE (processor->vaiven.partnerRuns());
        EXPECT_EQ (p.mainPitch, c.mainPitch);
        EXPECT_EQ (p.partnerPitch, c.partnerPitch);
        EXPECT_NEAR (p.mainResonance, c.resonance, 1e-6);
        EXPECT_NEAR (p.partnerResonance, c.resonance, 1e-6);
        EXPECT_FLOAT_EQ (processor->vaiven.blockWeight(), c.weight);
        EXPECT_FLOAT_EQ (processor->vaiven.heardPosition.load(), c.position);
        EXPECT_EQ (p.spreadMain, plain (spread)); // not crossed: the knob in both engines
        EXPECT_EQ (p.spreadPartner, plain (spread));
    }
}

TEST_F (VaivenTest, PadMixesTheFourCornerShores)
{
    setUp (true);
    fillShores ({ 1, 2, 3, 4 }); // shore 4 plays no part on the pad
    const struct
    {
        float x, y;
        int a, b;
        float weight, resonance;
    } steps[] = {
        { 1.0f, 0.0f, 0, 1, 1.0f, 0.2f },  // all shore 1, in the partner
        { 0.5f, 0.5f, 0, 1, 0.5f, 0.3f },  // the mean of shores 0..3; ties go low
        { 0.0f, 1.0f, 0, 2, 1.0f, 0.4f },  // shore 2 sits at (0, 1)
        { 1.0f, 1.0f, 0, 3, 1.0f, 0.6f },  // shore 3 at (1, 1)
        { 0.9f, 0.9f, 1, 3, 0.9f, 0.54f }, // runner-up 1 (tied with 2) takes A
        { 0.0f, 0.0f, 1, 0, 1.0f, 0.0f },  // shore 0 joins shore 1, in B
    };
    for (const auto& s : steps)
    {
        setPlain (vaivenPadX, s.x);
        setPlain (vaivenPadY, s.y);
        const auto p = playBlock();
        SCOPED_TRACE (testing::Message() << "pad at " << s.x << ", " << s.y);
        EXPECT_EQ (processor->vaiven.crossSlots.a, s.a);
        EXPECT_EQ (processor->vaiven.crossSlots.b, s.b);
        EXPECT_EQ (p.mainPitch, 3.0f * s.a);
        EXPECT_EQ (p.partnerPitch, 3.0f * s.b);
        EXPECT_NEAR (p.mainResonance, s.resonance, 1e-6);
        EXPECT_NEAR (processor->vaiven.blockWeight(), s.weight, 1e-6);
        EXPECT_EQ (processor->vaiven.heardPadX.load(), s.x);
        EXPECT_EQ (processor->vaiven.heardPadY.load(), s.y);
    }
}

TEST_F (VaivenTest, CrossingGlidesOneSegmentPerGlideTime)
{
    setUp (false);
    fillShores ({ 1 });
    setPlain (vaivenCrossing, 4.0f); // 1 BAR: one segment in 4 beats
    setPlain (vaivenPos, 1.0f);

    // 480 samples at 48 kHz and 120 BPM (no play head) last 0.02 beats: 0.005 of the route.
    const struct
    {
        int blocks;
        float position;
    } steps[] = { { 1, 0.005f }, { 1, 0.01f }, { 98, 0.5f }, { 100, 1.0f }, { 5, 1.0f } };
    for (const auto& s : steps)
    {
        for (int b = 0; b < s.blocks; ++b)
            playBlock (480);
        EXPECT_NEAR (processor->vaiven.heardPosition.load(), s.position, 1e-4);
    }

    setPlain (vaivenCrossing, 0.0f); // CUT: straight to the knob
    setPlain (vaivenPos, 0.2f);
    playBlock (480);
    EXPECT_FLOAT_EQ (processor->vaiven.heardPosition.load(), 0.2f);

    // With VAIVÉN off the knob is published as it is.
    setPlain (vaivenOn, 0.0f);
    setPlain (vaivenPos, 0.7f);
    playBlock (480);
    EXPECT_FLOAT_EQ (processor->vaiven.heardPosition.load(), 0.7f);
    playBlock (480); // the partner's fade-out (20 ms) ends with this block
    EXPECT_FLOAT_EQ (processor->vaiven.heardPosition.load(), 0.7f);
    EXPECT_FALSE (processor->vaiven.partnerRuns());
}

TEST_F (VaivenTest, TideFollowsTheSongAndRunsFreeWhenItStops)
{
    TestPlayHead head;
    processor->setPlayHead (&head);
    setUp (false);
    fillShores ({ 1 });
    setPlain (vaivenTide, 1.0f);
    setPlain (vaivenTideShape, 1.0f); // RAMP
    setPlain (vaivenTideRate, 0.0f);  // 1/4: one beat a cycle

    head.playing = true;
    head.ppq = 10.5;
    playBlock (480);
    EXPECT_FLOAT_EQ (processor->vaiven.heardTidePhase.load(), 0.5f);
    EXPECT_FLOAT_EQ (processor->vaiven.heardPosition.load(), 0.5f);

    // Stopped, the tide runs on from there by the block's beats.
    head.playing = false;
    head.ppq = 0.0;
    playBlock (480);
    EXPECT_NEAR (processor->vaiven.heardPosition.load(), 0.52f, 1e-6);
    playBlock (480);
    EXPECT_NEAR (processor->vaiven.heardPosition.load(), 0.54f, 1e-6);

    // Playing again, it jumps to the song.
    head.playing = true;
    head.ppq = 33.25;
    playBlock (480);
    EXPECT_FLOAT_EQ (processor->vaiven.heardPosition.load(), 0.25f);

    // On the pad, STEP visits the corners in turn: a quarter of the cycle each.
    setPlain (vaivenPad, 1.0f);
    setPlain (vaivenTideShape, 2.0f);
    for (const auto& [ppq, x, y] : std::initializer_list<std::tuple<double, float, float>> {
             { 4.1, 0, 0 }, { 4.3, 1, 0 }, { 4.6, 1, 1 }, { 4.9, 0, 1 } })
    {
        head.ppq = ppq;
        playBlock (480);
        EXPECT_EQ (processor->vaiven.heardPadX.load(), x) << ppq;
        EXPECT_EQ (processor->vaiven.heardPadY.load(), y) << ppq;
    }
    processor->setPlayHead (nullptr);
}

TEST_F (VaivenTest, PartnerStartsWithTheMainEnginesNotesAndStopsOnceFadedOut)
{
    setUp (false);
    fillShores ({ 1 });
    setPlain (vaivenOn, 0.0f);
    setPlain (vaivenPos, 0.5f);

    juce::MidiBuffer notes;
    notes.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    notes.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 50), 0);
    play (notes);
    EXPECT_FALSE (processor->vaiven.partnerRuns());

    auto gatedNotes = [] (const CoreEngine& e) {
        std::set<int> held;
        for (const auto& v : e.voices)
            if (v.active && v.gate)
                held.insert (v.note);
        return held;
    };

    setPlain (vaivenOn, 1.0f);
    playBlock();
    ASSERT_TRUE (processor->vaiven.partnerRuns());
    const auto& partner = processor->partner;
    EXPECT_EQ (gatedNotes (partner), (std::set<int> { 60, 64 }));
    EXPECT_TRUE (std::equal (std::begin (partner.keyDown), std::end (partner.keyDown), std::begin (processor->engine.keyDown)));
    EXPECT_EQ (partner.noteEventCount.load(), processor->engine.noteEventCount.load());
    EXPECT_NEAR (partner.keyVelocity[64], 50.0f / 127.0f, 1e-6);

    // Notes played while it runs reach both engines.
    juce::MidiBuffer more;
    more.addEvent (juce::MidiMessage::noteOn (1, 67, (juce::uint8) 90), 10);
    more.addEvent (juce::MidiMessage::noteOff (1, 60), 20);
    play (more);
    EXPECT_EQ (gatedNotes (partner), (std::set<int> { 64, 67 }));

    // Off fades it out over the fade time, playing on meanwhile, then stops it; on again starts
    // it anew from what the main engine holds then.
    setPlain (vaivenOn, 0.0f);
    playBlock();
    EXPECT_TRUE (processor->vaiven.partnerRuns());
    const int fadeBlocks = (int) std::ceil (VaivenCrossing::fadeSeconds * 48000.0 / 64.0);
    for (int b = 1; b < fadeBlocks; ++b)
        playBlock();
    EXPECT_FALSE (processor->vaiven.partnerRuns());
    EXPECT_FALSE (processor->vaiven.partnerRunning);
    juce::MidiBuffer release;
    release.addEvent (juce::MidiMessage::noteOff (1, 64), 0);
    play (release);
    setPlain (vaivenOn, 1.0f);
    playBlock();
    EXPECT_EQ (gatedNotes (partner), (std::set<int> { 67 }));
}

TEST_F (VaivenTest, PartnerTakesOverKeysHeldBehindAMonoNote)
{
    setUp (false);
    setPlain (voiceMode, 0.0f); // MONO: one voice, the other key only held
    fillShores ({ 1 });
    setPlain (vaivenOn, 0.0f);

    juce::MidiBuffer notes;
    notes.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    notes.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 1);
    play (notes);
    setPlain (vaivenOn, 1.0f);
    playBlock();

    // Letting go of the sounding key falls back to the held one in both engines.
    juce::MidiBuffer release;
    release.addEvent (juce::MidiMessage::noteOff (1, 64), 0);
    play (release);
    for (const auto* e : { &processor->engine, &processor->partner })
    {
        int sounding = -1;
        for (const auto& v : e->voices)
            if (v.active && v.gate)
                sounding = v.note;
        EXPECT_EQ (sounding, 60) << (e == &processor->engine ? "main" : "partner");
    }
}

TEST_F (VaivenTest, PartnerSitsOutOnlyABlockOfMoreChannelsThanItsBuffer)
{
    setUp (false);
    fillShores ({ 1 });
    setPlain (vaivenPos, 0.75f); // route of 2: main shore 0, partner shore 1

    // The partner renders one sub-block (64 samples) at a time into its buffer: any host block
    // fits, whatever size it prepared for; more channels than the buffer's two do not.
    const struct
    {
        int prepared, samples, channels;
        bool partner;
    } cases[] = { { 512, 512, 2, true }, { 512, 513, 2, true }, { 512, 4096, 2, true }, { 512, 64, 3, false }, { 512, 64, 1, true }, { 512, 0, 2, true }, { 32, 32, 2, true }, { 32, 33, 2, true } };
    for (const auto& c : cases)
    {
        processor->prepareToPlay (48000.0, c.prepared);
        prepared = true;
        const auto out = play ({}, c.samples, c.channels);
        EXPECT_EQ (processor->vaiven.partnerRuns(), c.partner) << c.prepared << ": " << c.samples << " x " << c.channels;
        EXPECT_EQ (processor->heardValues[osc1Pitch].load(), 0.0f); // the main side either way
        if (! c.partner)
        {
            EXPECT_EQ (processor->vaiven.crossWeight, 0.0f);
        }
    }
}

TEST_F (VaivenTest, CrossfadeRampsAcrossTheWholeBlock)
{
    processor->prepareToPlay (48000.0, 512);
    VaivenCrossing crossing;
    auto values = processor->blockValues;
    std::array<float, numParams> partnerValues {};
    values[vaivenOn] = 1.0f;
    values[vaivenRoute] = 0.0f;    // 2 shores
    values[vaivenCrossing] = 0.0f; // CUT
    values[vaivenTide] = 0.0f;
    values[vaivenPad] = 0.0f;
    const CrossingBlock block { 128, 2, 48000.0, 120.0, 0.0, false, 2, 512 };

    values[vaivenPos] = 1.0f; // first block: the partner starts at its share, no fade-in
    crossing.cross (values.data(), partnerValues.data(), block, processor->engine, processor->partner);
    EXPECT_EQ (crossing.crossWeight, 1.0f);
    crossing.finishBlock();

    values[vaivenPos] = 0.25f;
    crossing.cross (values.data(), partnerValues.data(), block, processor->engine, processor->partner);
    ASSERT_EQ (crossing.blockWeight(), 0.25f);

    // Main silent, partner at 1: the output is the partner's share, sample by sample.
    juce::AudioBuffer<float> main (2, 128), partner (2, 128);
    main.clear();
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (partner.getWritePointer (ch), 1.0f, 128);

    for (int start : { 0, 64 })
    {
        juce::AudioBuffer<float> mainView (main.getArrayOfWritePointers(), 2, start, 64);
        juce::AudioBuffer<float> partnerView (partner.getArrayOfWritePointers(), 2, start, 64);
        crossing.crossfade (mainView, partnerView, start, 128);
    }

    float largestStep = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int s = 0; s < 128; ++s)
        {
            EXPECT_NEAR (main.getSample (ch, s), 1.0f - 0.75f * (float) (s + 1) / 128.0f, 1e-6) << s;
            if (s > 0)
                largestStep = std::max (largestStep, std::abs (main.getSample (ch, s) - main.getSample (ch, s - 1)));
        }
    EXPECT_FLOAT_EQ (main.getSample (0, 127), 0.25f); // this block's share at its last sample
    EXPECT_LT (largestStep, 0.75f / 128.0f + 1e-6f);

    crossing.finishBlock();
    EXPECT_EQ (crossing.crossWeight, 0.25f);
}

TEST_F (VaivenTest, SetShoresHandsSlotsOneToSevenOverAsNormalisedValues)
{
    auto shore = shoreNumber (3);
    shore.values[cutoff] = 700.0f; // CUTOFF's skew centre: the middle of its travel
    ShoreSlots slots;
    slots[0] = shoreNumber (0);
    slots[3] = shore;

    const auto& exchange = processor->vaiven.shoreExchange;
    const auto before = messageSide (exchange).version;
    processor->setShores (slots);

    EXPECT_EQ (messageSide (exchange).version, before + 7);
    const std::array<bool, 8> present { false, false, false, true, false, false, false, false };
    EXPECT_EQ (messageSide (exchange).present, present);
    EXPECT_NEAR (messageSide (exchange).values[3][cutoff], 0.5f, 1e-6);
    EXPECT_FLOAT_EQ (messageSide (exchange).values[3][osc1Pitch], toNormalised (osc1Pitch, 9.0f));
    ASSERT_TRUE (processor->shores[3].has_value());
    EXPECT_EQ (processor->shores[3]->name, "SHORE 3");
    EXPECT_TRUE (processor->shores[0].has_value()); // kept, never handed over

    // The audio thread takes them the next block VAIVÉN is on.
    setPlain (vaivenOn, 1.0f);
    playBlock();
    EXPECT_EQ (exchange.audioHandOver.version, messageSide (exchange).version);
    EXPECT_EQ (exchange.audioHandOver.present, present);

    // Emptying a slot clears its flag, and the version moves again.
    processor->setShores ({});
    EXPECT_EQ (messageSide (exchange).version, before + 14);
    EXPECT_FALSE (messageSide (exchange).present[3]);
}

TEST_F (VaivenTest, ConversionsPrimedBeforeTheFirstBlockGiveItExactlyWhatItWouldConvert)
{
    // Shore 1 moves a switched, a blended and a skewed parameter; shore 2 is absent (the knobs).
    auto shore = shoreNumber (1);
    shore.values[cutoff] = 3000.0f;
    ShoreSlots slots;
    slots[1] = shore;

    std::vector<float> primedKnobs (processor->knobValues.begin(), processor->knobValues.end());
    primedKnobs[(size_t) vaivenOn] = 1.0f;

    const struct
    {
        bool pad;
        float position;
        bool knobsMovedSincePriming;
    } cases[] = { { false, 0.0f, false }, { false, 0.3f, false }, { false, 1.0f, false }, { true, 0.0f, false }, { true, 0.6f, false }, { false, 0.3f, true }, { true, 0.6f, true } };

    CoreEngine main, partner;
    bool crossedSomething = false;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "pad " << c.pad << " position " << c.position << " moved "
                                         << c.knobsMovedSincePriming);
        auto values = primedKnobs;
        values[(size_t) vaivenPad] = c.pad ? 1.0f : 0.0f;
        values[(size_t) vaivenPos] = values[(size_t) vaivenPadX] = values[(size_t) vaivenPadY] = c.position;
        if (c.knobsMovedSincePriming)
        {
            values[(size_t) cutoff] = 1234.5f;
            values[(size_t) osc1Pitch] = 7.0f;
            values[(size_t) resonance] = 0.9f;
        }

        VaivenCrossing primed, plainCrossing;
        primed.primeConversions (primedKnobs.data());
        const CrossingBlock block { 64, 2, 48000.0, 120.0, 0.0, false, 2, 64 };
        std::vector<float> primedOut[2], plainOut[2];

        for (auto* crossing : { &primed, &plainCrossing })
        {
            crossing->handOverShores (slots);
            auto& out = crossing == &primed ? primedOut : plainOut;
            out[0] = values;
            out[1].assign (values.size(), 0.0f);
            crossing->cross (out[0].data(), out[1].data(), block, main, partner);
        }

        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < numParams; ++i)
                ASSERT_EQ (std::bit_cast<uint32_t> (primedOut[side][(size_t) i]),
                           std::bit_cast<uint32_t> (plainOut[side][(size_t) i]))
                    << "engine " << side << " parameter " << i;

        crossedSomething = crossedSomething || plainOut[0][(size_t) osc1Pitch] != plainOut[1][(size_t) osc1Pitch];
        crossedSomething = crossedSomething || plainOut[0][(size_t) cutoff] != values[(size_t) cutoff];
    }

    EXPECT_TRUE (crossedSomething); // the cases do reach the crossing's conversions
}

// A host may hand over a block larger than it said it would. The partner renders sub-block by
// sub-block like the main engine, so such a block crosses as its pieces would: the sound keeps
// its blend instead of falling back to the main engine alone, and no note starts over.
TEST_F (VaivenTest, ABlockLargerThanPreparedCrossesAsItsPiecesWould)
{
    auto render = [] (std::initializer_list<int> blocks) {
        VyraCorvessaProcessor p;
        auto set = [&p] (int index, float value) {
            auto* parameter = p.parameters[(size_t) index];
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        };
        set (vaivenOn, 1.0f);
        set (vaivenCrossing, 0.0f);
        set (vaivenPos, 0.5f);
        Shore a, b;
        for (int i = 0; i < numParams; ++i)
            a.values[(size_t) i] = b.values[(size_t) i] = p.rawValues[(size_t) i]->load();
        a.name = "A";
        b.name = "B";
        b.values[osc1Pitch] = 7.0f;
        b.values[cutoff] = 900.0f;
        ShoreSlots slots;
        slots[0] = a;
        slots[1] = b;
        p.setShores (slots);
        p.prepareToPlay (48000.0, 256);

        std::vector<float> out;
        bool first = true;
        for (int length : blocks)
        {
            juce::AudioBuffer<float> buffer (2, length);
            buffer.clear();
            juce::MidiBuffer midi;
            if (first)
                for (int note : { 48, 55, 60, 64 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            first = false;
            p.processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + length);
        }
        return out;
    };

    const auto pieces = render ({ 256, 256, 256, 256, 256, 256, 256, 256 });
    const auto whole = render ({ 256, 256, 1024, 256, 256 });
    ASSERT_EQ (pieces.size(), whole.size());

    float peak = 0.0f, worst = 0.0f;
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        peak = std::max (peak, std::abs (pieces[i]));
        worst = std::max (worst, std::abs (pieces[i] - whole[i]));
    }
    ASSERT_GT (peak, 0.01f);
    EXPECT_LT (worst, 1.0e-4f * peak) << "the larger block did not cross as its pieces did";
}

TEST_F (VaivenTest, SwitchingWhileAChordSoundsFadesThePartnerInsteadOfCuttingOrStrikingIt)
{
    // Shore 1 plays OSC 1 a fifth up in the partner, at half the share, of a dark, round sound
    // (THE TALVEN alone) whose own steps are small. A chord is held for a second; then VAIVÉN is
    // switched (off, or on) or left as it was.
    constexpr int steadyBlocks = 750, afterBlocks = 150, switchAt = steadyBlocks * 64;
    const auto render = [] (bool onBefore, bool switchIt) {
        VyraCorvessaProcessor p;
        auto set = [&p] (int index, float value) {
            auto* parameter = p.parameters[(size_t) index];
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        };
        set (vaivenOn, onBefore ? 1.0f : 0.0f);
        set (vaivenCrossing, 0.0f);
        set (vaivenPos, 0.5f);
        set (cutoff, 300.0f);
        for (int w = 0; w < numWinds; ++w)
            set (windRow (w, wind::on), 0.0f);
        Shore shore;
        for (int i = 0; i < numParams; ++i)
            shore.values[(size_t) i] = p.rawValues[(size_t) i]->load();
        shore.name = "FIFTH";
        shore.values[osc1Pitch] = 7.0f;
        ShoreSlots slots;
        slots[1] = shore;
        p.setShores (slots);
        p.prepareToPlay (48000.0, 64);

        std::vector<float> out;
        for (int b = 0; b < steadyBlocks + afterBlocks; ++b)
        {
            if (b == steadyBlocks && switchIt)
                set (vaivenOn, onBefore ? 0.0f : 1.0f);
            juce::AudioBuffer<float> buffer (2, 64);
            buffer.clear();
            juce::MidiBuffer midi;
            if (b == 0)
                for (int note : { 48, 55, 60, 64 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            p.processBlock (buffer, midi);
            for (int s = 0; s < 64; ++s)
                for (int ch = 0; ch < 2; ++ch)
                    out.push_back (buffer.getSample (ch, s));
        }
        return out;
    };

    const auto largestStep = [] (const std::vector<float>& out, int fromSample, int toSample) {
        float largest = 0.0f;
        for (int s = std::max (1, fromSample); s < toSample; ++s)
            for (int ch = 0; ch < 2; ++ch)
                largest = std::max (largest, std::abs (out[(size_t) (2 * s + ch)] - out[(size_t) (2 * (s - 1) + ch)]));
        return largest;
    };

    const int fade = (int) std::lround (VaivenCrossing::fadeSeconds * 48000.0);
    for (const bool onBefore : { true, false })
    {
        SCOPED_TRACE (onBefore ? "switched off" : "switched on");
        const auto switched = render (onBefore, true);
        const auto kept = render (onBefore, false);
        ASSERT_TRUE (std::equal (switched.begin(), switched.begin() + 2 * switchAt, kept.begin()));

        // No step out of the sound's own, as it plays unswitched and once the switch is over: no
        // cut, no strike.
        const float steady = std::max (largestStep (kept, switchAt, switchAt + 9600),
                                       largestStep (switched, switchAt + 2 * fade, switchAt + 9600));
        const float across = largestStep (switched, switchAt, switchAt + 2 * fade);
        ASSERT_GT (steady, 1.0e-3f);
        EXPECT_LT (across, 1.5f * steady) << "steady " << steady << ", across " << across;

        // What the switch changes comes in over the fade: in the first block it is a small part
        // of what it is once the fade is over.
        const auto largestChange = [&] (int from, int to) {
            float largest = 0.0f;
            for (int s = 2 * from; s < 2 * to; ++s)
                largest = std::max (largest, std::abs (switched[(size_t) s] - kept[(size_t) s]));
            return largest;
        };
        const float first = largestChange (switchAt, switchAt + 64), full = largestChange (switchAt + fade, switchAt + 2 * fade);
        ASSERT_GT (full, 0.01f);
        EXPECT_LT (first, 0.2f * full) << "first block " << first << ", after the fade " << full;
    }
}
