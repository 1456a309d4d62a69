// The audio callback must never allocate. This program counts every heap allocation made on
// the thread that plays, then plays several seconds of notes, controller moves, learned
// controllers, MIDI learn, program changes and VETA REC capturing notes through processBlock
// in blocks of many sizes, with THE TALVEN and two winds sounding and new rack programs
// reaching the winds, VAIVÉN crossing (route, pad and tide) with its partner playing while the
// shores change, and all four LFOs running; and then again for hosts at their extremes.
#include "common/AllocationCounter.h"
#include "common/SeriesLength.h"

#include "pad/PadEngine.h"
#include "processor/VyraCorvessaProcessor.h"
#include "rackmodel/StartingPatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Keeps the test away from a real user's MIDI map.
struct PrivateHome
{
    PrivateHome()
        : home (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("vyra-rt-home", {}, false))
    {
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }
    ~PrivateHome() { home.deleteRecursively(); }
    juce::File home;
};

// A host that plays at 120 BPM; the test moves its song position between blocks.
struct SongPlayHead final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setPpqPosition (ppq);
        info.setIsPlaying (true);
        return info;
    }
    double ppq = 0.0;
};

// Shores 1..7, each the processor's knobs as they stand with `vary` (shore, its number) applied.
template <typename Vary>
vyra::ShoreSlots shoresFromKnobs (const VyraCorvessaProcessor& p, Vary&& vary)
{
    vyra::ShoreSlots shores;
    for (int k = 1; k < vyra::numShores; ++k)
    {
        vyra::Shore shore;
        for (int i = 0; i < vyra::numParams; ++i)
            shore.values[(size_t) i] = p.rawValues[(size_t) i]->load();
        vary (shore, k);
        shores[(size_t) k] = shore;
    }
    return shores;
}
} // namespace

TEST (Realtime, TheCounterSeesAllocations)
{
    const auto before = alloccount::allocations();
    {
        alloccount::ScopedArm arm;
        auto* p = new int (3);
        delete p;
        void* m = std::malloc (10);
        std::free (m);
        juce::String grown ("a");
        grown << juce::String::repeatedString ("b", 100);
    }
    EXPECT_GE (alloccount::allocations() - before, 3u);

    const auto unarmed = alloccount::allocations();
    delete new int (4);
    EXPECT_EQ (alloccount::allocations(), unarmed);
}

TEST (Realtime, ProcessBlockNeverAllocates)
{
    PrivateHome home;
    auto processor = std::make_unique<VyraCorvessaProcessor>();
    auto& p = *processor;
    constexpr double rate = 48000.0;
    constexpr int maxBlock = 512;
    p.prepareToPlay (rate, maxBlock);

    // Everything on, so every path of the engine runs.
    auto set = [&] (int index, float plain) {
        auto* parameter = p.parameters[(size_t) index];
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    };
    using namespace vyra::pidx;
    // clang-format off
    for (const auto& [index, value] : std::initializer_list<std::pair<int, float>> {
             { fbOn, 1 }, { wavesOn, 1 }, { heatOn, 1 }, { tapsOn, 1 }, { echoOn, 1 }, { spaceOn, 1 }, { env3On, 1 },
             { seqOn, 1 }, { voiceMode, 6 }, { lane1Dest, 19 }, { lane3Dest, 1 }, { heat, 0.5f }, { fbAmount, 0.6f },
             { windRow (0, wind::on), 1 }, { windRow (0, wind::unison), 3 }, { windRow (0, wind::glide), 40 },
             { windRow (1, wind::on), 1 }, { windRow (1, wind::arpOn), 1 }, { windRow (1, wind::keyLow), 48 },
             { morphSource (1), 6 }, { vaivenOn, 1 }, { vaivenRoute, 2 }, { vaivenPos, 0.4f },
             { lfo1On, 1 }, { lfo2On, 1 }, { lfo3On, 1 }, { lfo4On, 1 }, { lfo1Depth, 0.5f }, { lfo2Depth, -0.7f },
             { lfo3Depth, 0.3f }, { lfo4Depth, 1 }, { lfo2Wave, 5 }, { lfo3Wave, 6 }, { lfo4Wave, 2 },
             { lfo2Target, 7 }, { lfo3Target, 15 }, { lfo4Target, 30 }, { lfo1Rate, 0 }, { lfo4Rate, 11 } })
        // clang-format on
        set (index, value);

    // Shores to cross between, changed by the message thread as the test plays.
    auto shores = shoresFromKnobs (p, [] (vyra::Shore& shore, int k) {
        shore.values[cutoff] = 200.0f * (float) k;
        shore.values[poles] = (float) (k % 2);
        shore.values[echoType] = (float) (k % 4);
        shore.values[voiceMode] = (float) (2 + k % 5);
    });
    p.setShores (shores);

    // Two racks to switch between: the starting one, and one whose NORTE filter follows the
    // key through a morph link and feeds its oscillator back (a loop that runs a sample at a
    // time), and whose SUR oscillator plays another wave.
    const auto startingRack = vyra::tessarin::resetWindPatches();
    auto otherRack = startingRack;
    otherRack.morphLinks.push_back ({ 0, otherRack.patches[0].modules[5].id, 1, 0, 0.5f });
    otherRack.patches[0].cables.push_back ({ otherRack.patches[0].modules[5].id, 0, otherRack.patches[0].modules[2].id, 1, 0.5f, false, -1 });
    otherRack.patches[1].modules[2].values[1] = 2.0f;
    int programSwitches = 0;
    int windVoicesSeen = 0;
    int capturesSeen = 0;
    int partnerBlocks = 0;
    int fadingBlocks = 0; // the partner fading in or out as VAIVÉN goes on or off under the notes
    float lfoSeen = 0.0f;

    // The pad: a learned controller moves padX on the audio thread (its listener only raises
    // a flag there) and the callback hands it the song; its own tick, with DRIVE on, moves
    // the axes and THE MELT's targets on the message thread between blocks.
    SongPlayHead song;
    p.setPlayHead (&song);
    p.padEngine->stopTimer();
    p.padEngine->setDrive (true);

    auto& map = *p.midiMap;
    map.links[(size_t) vyra::midiMapSlot (1, 74)].store (cutoff + 1);
    map.links[(size_t) vyra::midiMapSlot (1, 20)].store (hold + 1);
    map.links[(size_t) vyra::midiMapSlot (1, 21)].store (vyra::pidx::padX + 1);
    map.links[(size_t) vyra::midiMapSlot (1, 22)].store (100004 + 1);

    const int blockSizes[] = { 512, 64, 100, 1, 0, 333, 512, 480, 128 };
    juce::AudioBuffer<float> buffer (2, maxBlock);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    juce::Random random (1234);

    const auto before = alloccount::allocations();
    double played = 0.0;
    float peak = 0.0f;
    int block = 0;

    while (played < 6.0)
    {
        const int n = blockSizes[block % (int) std::size (blockSizes)];
        midi.clear();

        // Built before arming: the host owns this buffer, and filling it is the host's work.
        if (block % 8 == 0)
            for (int k = 0; k < 6; ++k)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + random.nextInt (48), (juce::uint8) (40 + random.nextInt (80))), n > 0 ? random.nextInt (n) : 0);
        if (block % 8 == 5)
            midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
        if (block % 3 == 0)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, random.nextInt (128)), 0);
        if (block % 7 == 0)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, block % 14 == 0 ? 127 : 0), 0);
        if (block % 5 == 0)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 21, random.nextInt (128)), 0);
        if (block % 11 == 0)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 22, block % 22 == 0 ? 100 : 10), 0);
        if (block % 13 == 0)
            midi.addEvent (juce::MidiMessage::programChange (1, random.nextInt (128)), 0);
        if (block % 4 == 0)
            midi.addEvent (juce::MidiMessage::pitchWheel (1, random.nextInt (16384)), 0);
        if (block % 6 == 0)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, random.nextInt (128)), 0);
        if (block % 17 == 0)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, block % 34 == 0 ? 127 : 0), 0);
        if (block % 40 == 0)
            map.learnTarget.store (resonance); // the next controller is learned on the audio thread
        if (block % 50 == 0)
            p.channel.store (block % 100 == 0 ? 0 : 1);
        if (block % 60 == 0)
            p.programChange.store (block % 120 == 0);

        // VAIVÉN moves by hand, glides, rides the tide, crosses the pad and goes off and on;
        // a shore changes now and then, sometimes while the audio thread would want it.
        if (block % 3 == 1)
            set (vaivenPos, random.nextFloat());
        if (block % 10 == 2)
            set (vaivenCrossing, (float) random.nextInt (9));
        if (block % 14 == 3)
            set (vaivenTide, block % 28 == 3 ? 1.0f : 0.0f);
        if (block % 9 == 6)
            set (vaivenTideShape, (float) random.nextInt (4));
        if (block % 25 == 7)
            set (vaivenPad, block % 50 == 7 ? 1.0f : 0.0f);
        if (block % 4 == 2)
        {
            set (vaivenPadX, random.nextFloat());
            set (vaivenPadY, random.nextFloat());
        }
        if (block % 45 == 44)
            set (vaivenOn, 0.0f);
        if (block % 45 == 2)
            set (vaivenOn, 1.0f);
        if (block % 6 == 5)
        {
            shores[(size_t) (1 + random.nextInt (7))]->values[resonance] = random.nextFloat();
            p.setShores (shores);
        }
        if (block % 8 == 3)
            set (lfo1Wave, (float) random.nextInt (7));

        // The message thread's share, between blocks: a new rack program now and then, and
        // the timer freeing the ones the winds no longer play.
        if (block % 9 == 4)
            p.setRack (block % 18 == 4 ? otherRack : startingRack);
        if (block % 5 == 1)
            p.timerCallback();
        if (block % 30 == 2)
        {
            // VETA REC on lane 3 with a pitch DEST captures notes; a program change may have
            // loaded a preset that aims the lane elsewhere or turns THE TALVEN off.
            set (lane3Dest, 1);
            set (talvenOn, 1);
            set (talvenKeyLow, 0);
            set (talvenKeyHigh, 127);
            if (p.vetaRec.recLane < 0)
                p.recordVetaSteps (2);
        }
        if (block % 30 == 25)
            p.recordVetaSteps (-1);
        capturesSeen = std::max (capturesSeen, p.engine.captureFifo.getNumReady());
        if (block % 2 == 0)
            p.padEngine->timerCallback();
        song.ppq = played * 2.0;
        const auto* programBefore = p.winds.liveProgram();

        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
        {
            // Now and then the message thread holds the shore lock while the block plays.
            const bool shoresBusy = block % 23 == 0;
            if (shoresBusy)
                p.vaiven.shoreExchange.shoreLock().enter();

            {
                alloccount::ScopedArm audioThread;
                p.processBlock (view, midi);
            }

            if (shoresBusy)
                p.vaiven.shoreExchange.shoreLock().exit();
        }
        partnerBlocks += p.vaiven.partnerRuns() ? 1 : 0;
        fadingBlocks += p.vaiven.fadeStep != 0.0f ? 1 : 0;
        lfoSeen = std::max (lfoSeen, std::abs (p.lfos.lfoValues[3].load()));

        peak = std::max (peak, n > 0 ? view.getMagnitude (0, n) : 0.0f);
        programSwitches += p.winds.liveProgram() != programBefore ? 1 : 0;
        windVoicesSeen = std::max (windVoicesSeen, p.winds.activeVoices (0) + p.winds.activeVoices (1));
        played += n / rate;
        ++block;
    }

    EXPECT_EQ (alloccount::allocations() - before, 0u) << "allocations in " << block << " blocks";
    EXPECT_GT (peak, 0.0f); // it did play
    EXPECT_GT (programSwitches, 20);
    EXPECT_GE (windVoicesSeen, 4);
    EXPECT_GT (capturesSeen, 0);
    EXPECT_GT (partnerBlocks, block / 2);
    EXPECT_GT (fadingBlocks, 10);
    EXPECT_EQ (lfoSeen, 1.0f); // LFO 4's SQUARE ran
    EXPECT_TRUE (std::isfinite (peak));
    EXPECT_TRUE (p.padEngine->hostPlaying.load());
    p.setPlayHead (nullptr);
}

namespace
{
// A host's play head that a test sets to anything, nonsense included.
struct AnyPlayHead final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        if (positionGiven)
            info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        info.setTimeSignature (TimeSignature { numerator, 4 });
        return info;
    }
    double bpm = 120.0, ppq = 0.0;
    bool positionGiven = true, playing = true;
    int numerator = 4;
};
} // namespace

TEST (Realtime, HostsAtTheirExtremesNeverMakeTheCallbackAllocate)
{
    // Rates from the lowest to the highest, blocks of 0 and 1 sample, blocks larger than the
    // host promised, mono and no channels at all, tempos of nothing and of nonsense, a song that
    // loops, a transport that starts and stops every block, VAIVÉN going on and off while its
    // shores change and every LFO at the ends of its rates.
    PrivateHome home;
    using namespace vyra::pidx;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char* what;
        double rate;
        int preparedBlock;
        std::vector<int> blocks;
        int channels;
        double bpm;
        bool positionGiven;
        int numerator;
    } hosts[] = {
        { "8 kHz, odd blocks", 8000.0, 512, { 1, 63, 65, 4096, 0, 700 }, 2, 120.0, true, 4 },
        { "384 kHz, odd blocks", 384000.0, 512, { 1, 63, 65, 4096, 0, 700 }, 2, 120.0, true, 4 },
        { "mono", 48000.0, 256, { 256, 100, 1, 300 }, 1, 120.0, true, 3 },
        { "no channels", 48000.0, 256, { 256, 100, 1 }, 0, 120.0, true, 4 },
        { "tempo 0, no bars", 44100.0, 512, { 512, 100 }, 2, 0.0, true, 0 },
        { "tempo 1e6 in 31/32", 44100.0, 512, { 512, 100 }, 2, 1.0e6, true, 31 },
        { "tempo not a number", 44100.0, 512, { 512, 100 }, 2, nan, true, 1 },
        { "tempo 1e300 without a song position", 48000.0, 512, { 512, 64 }, 2, 1.0e300, false, 4 },
    };

    // Each host plays on the test's one thread: under ThreadSanitizer every fourth stands for the
    // rest (the plain build plays every one).
    const size_t hostStride = (size_t) seriestest::seriesLength (1, 4);
    for (size_t h = 0; h < std::size (hosts); h += hostStride)
    {
        const auto& host = hosts[h];
        SCOPED_TRACE (host.what);
        auto processor = std::make_unique<VyraCorvessaProcessor>();
        auto& p = *processor;
        auto set = [&] (int index, float plain) {
            auto* parameter = p.parameters[(size_t) index];
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
        };
        p.prepareToPlay (host.rate, host.preparedBlock);

        for (const int on : { fbOn, wavesOn, heatOn, tapsOn, echoOn, spaceOn, env3On, seqOn, lfo1On, lfo2On, lfo3On, lfo4On })
            set (on, 1);
        set (lfo1Rate, 0);
        set (lfo2Rate, 11);
        set (lfo3Wave, 6);
        set (lfo4Wave, 5);
        set (windRow (0, wind::on), 1);
        set (windRow (0, wind::arpOn), 1);
        set (windRow (1, wind::on), 1);

        const auto shores = shoresFromKnobs (p, [] (vyra::Shore& shore, int k) {
            shore.values[cutoff] = 200.0f * (float) k;
            shore.values[voiceMode] = (float) (k % 7);
        });
        p.setShores (shores);

        AnyPlayHead head;
        head.bpm = host.bpm;
        head.positionGiven = host.positionGiven;
        head.numerator = host.numerator;
        p.setPlayHead (&head);

        juce::AudioBuffer<float> buffer (std::max (1, host.channels), 4096);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        const auto before = alloccount::allocations();
        float peak = 0.0f;

        for (int b = 0; b < 240; ++b)
        {
            const int n = host.blocks[(size_t) b % host.blocks.size()];
            midi.clear();
            if (b % 10 == 0)
                for (const int note : { 48, 55, 60, 64 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            if (b % 10 == 7)
                for (const int note : { 48, 55, 60, 64 })
                    midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);

            set (vaivenOn, (float) (b % 2));
            set (vaivenPos, (float) (b % 13) / 12.0f);
            set (vaivenPad, (float) ((b / 3) % 2));
            if (b % 4 == 0)
                p.setShores (shores);
            head.playing = b % 2 == 0;
            head.ppq = b % 9 == 8 ? head.ppq - 4.0 : head.ppq + 0.5; // a loop now and then

            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), host.channels, n);
            {
                alloccount::ScopedArm audioThread;
                p.processBlock (view, midi);
            }
            for (int ch = 0; ch < host.channels; ++ch)
                peak = std::max (peak, n > 0 ? view.getMagnitude (ch, 0, n) : 0.0f);
        }

        EXPECT_EQ (alloccount::allocations() - before, 0u);
        EXPECT_TRUE (std::isfinite (peak));
        EXPECT_LT (peak, 1.5f);
        if (host.channels > 0)
        {
            EXPECT_GT (peak, 0.0f); // it did play
        }
        p.setPlayHead (nullptr);
    }
}
