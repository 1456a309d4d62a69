// Hostile MIDI through the whole processor: seeded random streams of notes (velocity 0, repeats,
// note-offs without note-ons, both channels, the block's last sample, bursts far over the voice
// count), the pedal, all-notes-off and all-sound-off, bend extremes, HOLD, voice modes, key
// ranges, the winds' arpeggiator and VAIVÉN's partner switching on and off, the MIDI channel
// setting changing while keys are down, in blocks of 1, 64, 65 and 512 samples. Once every key
// still down is let go, nothing may stay held. And learned controllers, among unlearned ones and
// behind the channel filter, move only their own targets.
#include "processor/ProcessorFixture.h"

#include "common/SeriesLength.h"
#include "params/ParamIndex.h"
#include "processor/audio/Crossing.h"

#include <map>
#include <random>
#include <set>

using namespace vyra;

namespace
{
/** One change in a stream: a MIDI message at a position, or a knob the player turns before the block. */
struct Step
{
    enum Kind
    {
        midi,
        hold,
        vaivenOn,
        voices,
        windVoices,
        arp,
        talvenOn,
        talvenKeys,
        windKeys,
        unison,
        channel
    };

    int block = 0;
    Kind kind = midi;
    int position = 0;
    int a = 0, b = 0, c = 0; // status and data bytes, or the knob's values
};

struct Stream
{
    int blockSize = 64;
    int blocks = 60;
    int voices = 0, windVoices = 0, unison = 1, shoreVoices = 0, shoreUnison = 1;
    std::vector<Step> steps;
};

Stream randomStream (unsigned seed)
{
    std::mt19937 random (seed);
    auto pick = [&] (int n) { return (int) (random() % (unsigned) n); };

    Stream s;
    s.blockSize = std::array<int, 4> { 1, 64, 65, 512 }[(size_t) pick (4)];
    s.blocks = s.blockSize == 1 ? 600 : 60;
    s.voices = pick (8);
    s.windVoices = pick (3);
    s.unison = 1 + pick (4);
    s.shoreVoices = pick (8);
    s.shoreUnison = 1 + pick (4);
    s.steps.push_back ({ 0, Step::vaivenOn });

    for (int block = 0; block < s.blocks; ++block)
    {
        const int events = pick (4) == 0 ? pick (40) : pick (6);
        for (int e = 0; e < events; ++e)
        {
            const int position = pick (3) == 0 ? s.blockSize - 1 : pick (s.blockSize);
            const int channel = pick (2);
            const int note = 45 + pick (40);
            switch (pick (10))
            {
                case 0:
                case 1:
                case 2: s.steps.push_back ({ block, Step::midi, position, 0x90 + channel, note, pick (4) == 0 ? 0 : 1 + pick (127) }); break;
                case 3:
                case 4:
                case 5: s.steps.push_back ({ block, Step::midi, position, 0x80 + channel, note, 0 }); break;
                case 6: s.steps.push_back ({ block, Step::midi, position, 0xb0 + channel, 64, pick (2) == 0 ? 127 : 0 }); break;
                case 7:
                    if (pick (4) == 0)
                        s.steps.push_back ({ block, Step::midi, position, 0xb0 + channel, pick (2) == 0 ? 120 : 123, 0 });
                    break;
                case 8: s.steps.push_back ({ block, Step::midi, position, 0xe0 + channel, pick (2) == 0 ? 0 : 127, pick (2) == 0 ? 0 : 127 }); break;
                default: s.steps.push_back ({ block, Step::midi, position, 0xd0 + channel, pick (128), 0 }); break;
            }
        }

        if (pick (12) == 0)
            s.steps.push_back ({ block, Step::hold });
        if (pick (30) == 0)
            s.steps.push_back ({ block, Step::vaivenOn });
        if (pick (40) == 0)
            s.steps.push_back ({ block, Step::voices, 0, pick (8) });
        if (pick (40) == 0)
            s.steps.push_back ({ block, Step::windVoices, 0, pick (3) });
        if (pick (20) == 0)
            s.steps.push_back ({ block, Step::arp });
        if (pick (30) == 0)
            s.steps.push_back ({ block, Step::talvenOn });
        if (pick (30) == 0)
        {
            const int low = 40 + pick (30);
            s.steps.push_back ({ block, Step::talvenKeys, 0, low, low + pick (30) });
        }
        if (pick (30) == 0)
        {
            const int low = 40 + pick (30);
            s.steps.push_back ({ block, Step::windKeys, 0, low, low + pick (30) });
        }
        if (pick (60) == 0)
            s.steps.push_back ({ block, Step::unison, 0, 1 + pick (4) });
        if (pick (25) == 0)
            s.steps.push_back ({ block, Step::channel, 0, pick (3) }); // every channel, 1 or 2
    }

    return s;
}
} // namespace

class MidiStreamTest : public ProcessorTest
{
protected:
    void toggle (int index) { setPlain (index, plain (index) > 0.5f ? 0.0f : 1.0f); }

    /** Plays the stream, lets go of every key it left down (and the pedal and HOLD), and names
        the engines that still hold a voice. */
    std::string stillHeld (const Stream& s)
    {
        processor = std::make_unique<VyraCorvessaProcessor>();
        prepared = false;

        setPlain (pidx::windRow (0, pidx::wind::on), 1.0f);
        setPlain (pidx::voiceMode, (float) s.voices);
        setPlain (pidx::unison, (float) s.unison);
        setPlain (pidx::windRow (0, pidx::wind::voiceMode), (float) s.windVoices);

        // A second shore with other voice settings, so the partner plays another VOICES.
        ShoreSlots slots;
        Shore shore;
        for (int i = 0; i < pidx::numParams; ++i)
            shore.values[(size_t) i] = plain (i);
        shore.values[pidx::voiceMode] = (float) s.shoreVoices;
        shore.values[pidx::unison] = (float) s.shoreUnison;
        slots[1] = shore;
        processor->setShores (slots);
        setPlain (pidx::vaivenPos, 0.5f);
        setPlain (pidx::vaivenCrossing, 0.0f);
        play ({}, s.blockSize);

        bool down[16][128] = {};
        for (int block = 0; block < s.blocks; ++block)
        {
            juce::MidiBuffer midi;
            for (const auto& step : s.steps)
            {
                if (step.block != block)
                    continue;

                switch (step.kind)
                {
                    case Step::midi: midi.addEvent (juce::MidiMessage (step.a, step.b, step.c), step.position); break;
                    case Step::hold: toggle (pidx::hold); break;
                    case Step::vaivenOn: toggle (pidx::vaivenOn); break;
                    case Step::voices: setPlain (pidx::voiceMode, (float) step.a); break;
                    case Step::windVoices: setPlain (pidx::windRow (0, pidx::wind::voiceMode), (float) step.a); break;
                    case Step::arp: toggle (pidx::windRow (0, pidx::wind::arpOn)); break;
                    case Step::talvenOn: toggle (pidx::talvenOn); break;
                    case Step::talvenKeys:
                        setPlain (pidx::talvenKeyLow, (float) step.a);
                        setPlain (pidx::talvenKeyHigh, (float) step.b);
                        break;
                    case Step::windKeys:
                        setPlain (pidx::windRow (0, pidx::wind::keyLow), (float) step.a);
                        setPlain (pidx::windRow (0, pidx::wind::keyHigh), (float) step.b);
                        break;
                    case Step::unison: setPlain (pidx::unison, (float) step.a); break;
                    case Step::channel: processor->channel.store (step.a); break;
                }
            }

            // The keys down, in the order the block delivers them.
            for (const auto event : midi)
            {
                const auto m = event.getMessage();
                if (m.isNoteOnOrOff())
                    down[m.getChannel() - 1][m.getNoteNumber()] = m.isNoteOn();
            }
            play (midi, s.blockSize);
        }

        setPlain (pidx::hold, 0.0f);
        play ({}, s.blockSize);

        juce::MidiBuffer letGo;
        for (int channel = 1; channel <= 16; ++channel)
        {
            letGo.addEvent (juce::MidiMessage::controllerEvent (channel, 64, 0), 0);
            for (int note = 0; note < 128; ++note)
                if (down[channel - 1][note])
                    letGo.addEvent (juce::MidiMessage::noteOff (channel, note), 0);
        }
        play (letGo, s.blockSize);
        play ({}, s.blockSize);

        auto heldIn = [] (const auto& voices) {
            return std::any_of (std::begin (voices), std::end (voices), [] (const auto& v) { return v.active && v.gate; });
        };

        std::string held;
        if (heldIn (processor->engine.voices))
            held += "THE TALVEN ";
        if (processor->vaiven.partnerRuns() && heldIn (processor->partner.voices))
            held += "partner ";
        if (heldIn (processor->winds.voices))
            held += "winds ";
        return held;
    }
};

TEST_F (MidiStreamTest, NoNoteStaysHeldOnceEveryKeyIsUp)
{
    // The streams play on the test's one thread: under ThreadSanitizer the first twelve seeds
    // stand for the rest (the plain build plays all 120).
    const int seeds = seriestest::seriesLength (120, 12);
    int partnerRan = 0;
    for (int seed = 1; seed <= seeds; ++seed)
    {
        const auto stream = randomStream ((unsigned) seed);
        EXPECT_EQ (stillHeld (stream), "") << "seed " << seed << ", blocks of " << stream.blockSize;
        partnerRan += processor->vaiven.partnerRuns() ? 1 : 0;
    }
    EXPECT_GT (partnerRan, seeds / 6); // the streams do reach the partner
}

TEST_F (MidiStreamTest, LearnedControllersMoveOnlyTheirOwnTargets)
{
    auto& map = *processor->midiMap;
    play ({});

    std::mt19937 random (7);
    auto pick = [&] (int n) { return (int) (random() % (unsigned) n); };

    // Forty links to parameters, switches and pad axes, each target on one controller.
    std::map<int, int> targetOf;
    std::set<int> linked;
    while (targetOf.size() < 40)
    {
        const int slot = pick (midiMapSlots), target = pick (numLearnTargets);
        if (targetOf.count (slot) == 0 && linked.insert (target).second)
            targetOf[slot] = target;
    }
    for (const auto& [slot, target] : targetOf)
        map.links[(size_t) slot].store (target + 1);

    for (int block = 0; block < 300; ++block)
    {
        const int channel = pick (3) == 0 ? 1 + pick (16) : 0;
        processor->channel.store (channel);

        std::vector<float> before;
        for (int t = 0; t < numLearnTargets; ++t)
            before.push_back (map.targetParameter (t)->getValue());

        juce::MidiBuffer midi;
        std::set<int> moved;
        for (int e = pick (4); e > 0; --e)
        {
            const int slot = pick (2) == 0 ? std::next (targetOf.begin(), pick ((int) targetOf.size()))->first : pick (midiMapSlots);
            midi.addEvent (juce::MidiMessage::controllerEvent (slot / 128 + 1, slot % 128, pick (128)), pick (64));
            if ((channel == 0 || slot / 128 + 1 == channel) && targetOf.count (slot) > 0)
                moved.insert (targetOf[slot]);
        }
        play (midi);

        for (int t = 0; t < numLearnTargets; ++t)
            if (moved.count (t) == 0)
            {
                ASSERT_EQ (map.targetParameter (t)->getValue(), before[(size_t) t]) << "target " << t << " in block " << block;
            }
        ASSERT_EQ (map.learned.load(), 0); // nothing armed, nothing learned
    }
}
