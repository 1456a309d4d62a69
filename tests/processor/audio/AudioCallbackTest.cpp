/*
 * Follows MIDI and the host's transport through the audio callback, first in the free functions
 * and then in the whole processor. A block's MIDI is filtered by channel, feeds learn and the
 * controller links, and is cut into runs of up to 64 samples for the winds and THE TALVEN. The
 * ProcessorTest cases drive this with play and read the results from the processor's state: the
 * MIDI map, the sliced buffers, the engine and heardValues. That state lasts from one play to the
 * next, so a loop that needs a clean start calls SetUp again and clears prepared.
 */
#include "processor/ProcessorFixture.h"

#include "params/ParamTable.h"
#include "processor/audio/BlockTransport.h"
#include "processor/audio/MidiInput.h"
#include "processor/TestPlayHead.h"

#include <cmath>
#include <limits>

using namespace vyra;

namespace
{
using Bytes = std::vector<int>;

// One MIDI message as raw bytes with its sample position, so that whole buffers compare with ==
// and a failure prints readably.
struct Event
{
    Bytes bytes;
    int position = 0;
    bool operator== (const Event& o) const { return bytes == o.bytes && position == o.position; }
};

std::ostream& operator<< (std::ostream& os, const Event& e)
{
    os << "@" << e.position << ":";
    // Hex is for the bytes alone; going back to decimal keeps the next event's position readable.
    for (auto b : e.bytes)
        os << " " << std::hex << b << std::dec;
    return os;
}

juce::MidiBuffer bufferOf (const std::vector<Event>& events)
{
    juce::MidiBuffer m;
    for (const auto& e : events)
    {
        // Narrowed from int, so tests can write 0x92 without a cast. addEvent keeps the buffer in
        // time order and leaves a message that was cut short, such as { 0xb0, 4 }, as short as it
        // came.
        std::vector<juce::uint8> raw (e.bytes.begin(), e.bytes.end());
        m.addEvent (raw.data(), (int) raw.size(), e.position);
    }
    return m;
}

std::vector<Event> eventsOf (const juce::MidiBuffer& m)
{
    std::vector<Event> events;
    for (const auto e : m)
        events.push_back ({ Bytes (e.data, e.data + e.numBytes), e.samplePosition });
    return events;
}

// The low half of a status byte is the channel less one: 0x92 is a note-on on channel 3 and 0xb3 a
// controller on channel 4. The clock and the sysex, from 0xf0 up, have no channel.
const Bytes noteOn3 { 0x92, 60, 100 }, noteOn4 { 0x93, 60, 100 }, cc4 { 0xb3, 7, 90 }, timingClock { 0xf8 },
    sysex { 0xf0, 0x7d, 0x01, 0xf7 }, program3 { 0xc2, 5 }, program4 { 0xc3, 6 }, bend3 { 0xe2, 0, 64 };
} // namespace

TEST (SubBlocks, SplitIntoSixtyFourSampleRuns)
{
    const struct
    {
        int samples;
        // Start and length of each expected run: 100 samples give 64 from 0 and 36 from 64, and 0
        // samples give no run at all.
        std::vector<std::pair<int, int>> runs;
    } cases[] = {
        { 0, {} },
        { 1, { { 0, 1 } } },
        { 64, { { 0, 64 } } },
        { 100, { { 0, 64 }, { 64, 36 } } },
        { 129, { { 0, 64 }, { 64, 64 }, { 128, 1 } } },
        { 512, { { 0, 64 }, { 64, 64 }, { 128, 64 }, { 192, 64 }, { 256, 64 }, { 320, 64 }, { 384, 64 }, { 448, 64 } } },
    };
    for (const auto& c : cases)
    {
        std::vector<std::pair<int, int>> runs;
        forEachSubBlock (c.samples, [&] (int start, int length) { runs.emplace_back (start, length); });
        EXPECT_EQ (runs, c.runs) << c.samples;
    }
}

TEST (MidiFilter, ByChannelAndProgramChange)
{
    // clang-format off
    const std::vector<Event> all { { noteOn3, 0 }, { noteOn4, 1 }, { cc4, 2 }, { timingClock, 3 }, { sysex, 4 },
                                   { program3, 5 }, { program4, 6 }, { bend3, 7 } };
    // clang-format on
    const struct
    {
        // 0 hears every channel. A number from 1 to 16 keeps that channel and the messages that
        // have none, so 16, which no event here uses, leaves just the clock and the sysex.
        int channel;
        bool programChange;
        std::vector<Event> kept;
    } cases[] = {
        { 0, true, all },
        { 0, false, { all[0], all[1], all[2], all[3], all[4], all[7] } },
        { 3, true, { all[0], all[3], all[4], all[5], all[7] } },
        { 3, false, { all[0], all[3], all[4], all[7] } },
        { 4, true, { all[1], all[2], all[3], all[4], all[6] } },
        { 16, true, { all[3], all[4] } },
    };
    for (const auto& c : cases)
    {
        auto midi = bufferOf (all);
        juce::MidiBuffer scratch;
        // Fresh for each case, because it remembers across blocks what was let through.
        HeldThroughFilter held;
        filterMidi (midi, scratch, c.channel, c.programChange, held);
        EXPECT_EQ (eventsOf (midi), c.kept) << "channel " << c.channel << ", program change " << c.programChange;
    }
}

TEST (MidiFilter, LetsGoOfWhatItLetDownBeforeTheChannelChanged)
{
    // Key 60 and the pedal go down on channel 1 while every channel is heard; then only
    // channel 2 is. Their releases still pass, once; nothing else of channel 1 does.
    HeldThroughFilter held;
    juce::MidiBuffer scratch;
    auto down = bufferOf ({ { { 0x90, 60, 100 }, 0 }, { { 0xb0, 64, 127 }, 1 }, { { 0x90, 62, 100 }, 2 } });
    filterMidi (down, scratch, 0, true, held);

    // Key 61 was not down before the change, so its press and release are both dropped. The
    // note-on with velocity 0 at 2 counts as key 60's release, which leaves the note-off at 3
    // nothing to let go. The event at 6 is on channel 2 and passes by its channel, without
    // releasing channel 1's key 62.
    auto later = bufferOf ({ { { 0x90, 61, 100 }, 0 }, { { 0x80, 61, 0 }, 1 }, { { 0x90, 60, 0 }, 2 }, { { 0x80, 60, 0 }, 3 }, { { 0xb0, 64, 0 }, 4 }, { { 0xb0, 64, 0 }, 5 }, { { 0x91, 62, 0 }, 6 } });
    filterMidi (later, scratch, 2, true, held);
    EXPECT_EQ (eventsOf (later), (std::vector<Event> { { { 0x90, 60, 0 }, 2 }, { { 0xb0, 64, 0 }, 4 }, { { 0x91, 62, 0 }, 6 } }));

    // Key 62 is still down on channel 1.
    auto last = bufferOf ({ { { 0x80, 62, 0 }, 0 }, { { 0x80, 62, 0 }, 1 } });
    filterMidi (last, scratch, 2, true, held);
    EXPECT_EQ (eventsOf (last), (std::vector<Event> { { { 0x80, 62, 0 }, 0 } }));
}

TEST (MidiFilter, KeepsEventsStampedOutsideTheBlockForLearn)
{
    auto midi = bufferOf ({ { { 0xb2, 7, 90 }, -5 }, { { 0xb3, 7, 90 }, 2 }, { { 0xb2, 8, 90 }, 700 } });
    juce::MidiBuffer scratch;
    HeldThroughFilter held;
    // The filter is not told the block's length, so a stamp of -5 or 700 is no reason to drop an
    // event or move it. Only the event on channel 4 goes.
    filterMidi (midi, scratch, 3, true, held);
    EXPECT_EQ (eventsOf (midi), (std::vector<Event> { { { 0xb2, 7, 90 }, -5 }, { { 0xb2, 8, 90 }, 700 } }));
}

TEST (MidiSlice, SubBlockWindowsAndTalvenGate)
{
    // clang-format off
    const std::vector<Event> block { { { 0x90, 60, 100 }, 0 }, { { 0x90, 61, 100 }, 10 }, { { 0x80, 61, 0 }, 63 },
                                     { { 0x90, 61, 0 }, 64 }, { { 0x90, 47, 90 }, 70 }, { { 0xb0, 1, 5 }, 99 },
                                     { { 0x90, 62, 90 }, 100 } };
    // clang-format on
    const TalvenGate open { true, 0, 127 }, range { true, 48, 60 }, off { false, 0, 127 };
    // clang-format off
    const struct
    {
        const char* what;
        int blockLength, start, length;
        // On or off, then the lowest and highest key, both included. The gate holds back note-ons
        // alone. Releases, a note-on with velocity 0 among them, and controllers pass, or a key
        // pressed before the gate closed would hang.
        TalvenGate gate;
        // Positions count from the start of the run: in the run from 64, the events at 64, 70 and
        // 99 land at 0, 6 and 35. The winds get every event of the run, whatever the gate. The
        // note at 100 is still to come in a block of 101, but in a block of 100 it is pulled back
        // to 99, which is 35 in the run.
        std::vector<Event> winds, talven;
    } cases[] = {
        { "first run, open", 101, 0, 64, open,
          { { { 0x90, 60, 100 }, 0 }, { { 0x90, 61, 100 }, 10 }, { { 0x80, 61, 0 }, 63 } },
          { { { 0x90, 60, 100 }, 0 }, { { 0x90, 61, 100 }, 10 }, { { 0x80, 61, 0 }, 63 } } },
        { "first run, key range 48..60", 101, 0, 64, range,
          { { { 0x90, 60, 100 }, 0 }, { { 0x90, 61, 100 }, 10 }, { { 0x80, 61, 0 }, 63 } },
          { { { 0x90, 60, 100 }, 0 }, { { 0x80, 61, 0 }, 63 } } },
        { "first run, TALVEN off", 101, 0, 64, off,
          { { { 0x90, 60, 100 }, 0 }, { { 0x90, 61, 100 }, 10 }, { { 0x80, 61, 0 }, 63 } },
          { { { 0x80, 61, 0 }, 63 } } },
        { "second run of a 101-sample block, TALVEN off", 101, 64, 36, off,
          { { { 0x90, 61, 0 }, 0 }, { { 0x90, 47, 90 }, 6 }, { { 0xb0, 1, 5 }, 35 } },
          { { { 0x90, 61, 0 }, 0 }, { { 0xb0, 1, 5 }, 35 } } },
        { "second run, key range", 101, 64, 36, range,
          { { { 0x90, 61, 0 }, 0 }, { { 0x90, 47, 90 }, 6 }, { { 0xb0, 1, 5 }, 35 } },
          { { { 0x90, 61, 0 }, 0 }, { { 0xb0, 1, 5 }, 35 } } },
        { "a run past the block's events", 192, 128, 64, open, {}, {} },
        // A host's events stamped at or past the block's end play at its last sample, so a
        // note-off there still ends its note.
        { "last run of a 100-sample block", 100, 64, 36, open,
          { { { 0x90, 61, 0 }, 0 }, { { 0x90, 47, 90 }, 6 }, { { 0xb0, 1, 5 }, 35 }, { { 0x90, 62, 90 }, 35 } },
          { { { 0x90, 61, 0 }, 0 }, { { 0x90, 47, 90 }, 6 }, { { 0xb0, 1, 5 }, 35 }, { { 0x90, 62, 90 }, 35 } } },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        juce::MidiBuffer winds, talven;
        winds.addEvent (juce::MidiMessage::noteOn (1, 1, 0.5f), 0); // left over from before: emptied
        sliceMidi (bufferOf (block), c.blockLength, c.start, c.length, c.gate, winds, talven);
        EXPECT_EQ (eventsOf (winds), c.winds) << c.what;
        EXPECT_EQ (eventsOf (talven), c.talven) << c.what;
    }
}

// A host that stamps a note-off outside its block, or hands it over in a block of no samples,
// still ends the note: THE TALVEN has no voice left holding it.
TEST_F (ProcessorTest, NoteOffsStampedOutsideTheBlockOrInAnEmptyBlockEndTheirNotes)
{
    const struct
    {
        const char* what;
        int blockLength, position;
    } cases[] = {
        { "at the block's length", 64, 64 },
        { "past the block's end", 64, 900 },
        { "before the block", 64, -3 },
        { "in a block of no samples", 0, 0 },
    };
    for (const auto& c : cases)
    {
        // Each case starts over, so that a voice left holding by one cannot be counted in the
        // next.
        SetUp();
        prepared = false;
        juce::MidiBuffer on;
        on.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        play (on);

        juce::MidiBuffer off;
        off.addEvent (juce::MidiMessage::noteOff (1, 60), c.position);
        play (off, c.blockLength);
        // One more normal block runs before the count, so a release that came with no samples has
        // had samples to act in.
        play ({});

        // A voice may still be active after its release while it fades; it counts as holding only
        // if its gate is up too.
        int holding = 0;
        for (const auto& v : processor->engine.voices)
            holding += v.active && v.gate && v.note == 60 ? 1 : 0;
        EXPECT_EQ (holding, 0) << c.what;
    }
}

//==============================================================================
// MIDI learn through the audio callback

TEST_F (ProcessorTest, LearningLinksTheControllerAndMovesNothing)
{
    auto& map = *processor->midiMap;
    // A link is stored as the target plus one, which leaves 0 for a slot without a link, and
    // targetOfSlot gives -1 for that. CUTOFF starts with two controllers on different channels and
    // RESONANCE with one, to show which links learning takes away.
    map.links[(size_t) midiMapSlot (1, 10)].store (pidx::cutoff + 1);
    map.links[(size_t) midiMapSlot (5, 11)].store (pidx::cutoff + 1);
    map.links[(size_t) midiMapSlot (1, 12)].store (pidx::resonance + 1);
    const float cutoffBefore = plain (pidx::cutoff);

    // Storing a target here arms learning. The next controller heard takes the target, the
    // target's older links are dropped on every channel, and this goes back to -1.
    map.learnTarget.store (pidx::cutoff);
    play (controller (1, 74, 127));

    EXPECT_EQ (map.targetOfSlot (midiMapSlot (1, 74)), (int) pidx::cutoff);
    EXPECT_EQ (map.targetOfSlot (midiMapSlot (1, 10)), -1);
    EXPECT_EQ (map.targetOfSlot (midiMapSlot (5, 11)), -1);
    EXPECT_EQ (map.targetOfSlot (midiMapSlot (1, 12)), (int) pidx::resonance);
    EXPECT_EQ (map.learned.load(), 75);
    EXPECT_EQ (map.learnTarget.load(), -1);
    // The value 127 would have sent CUTOFF to its top, so an exact match shows that the event made
    // the link and did nothing else.
    EXPECT_EQ (plain (pidx::cutoff), cutoffBefore);

    play (controller (1, 74, 0)); // from now on it drives CUTOFF
    EXPECT_FLOAT_EQ (plain (pidx::cutoff), paramTable()[pidx::cutoff].minimum);
}

TEST_F (ProcessorTest, LearnedSwitchesFlipOnceForEachRiseThroughTheMiddle)
{
    const struct
    {
        int target;
        std::vector<int> values;
        // A flip is a move from below 64 to 64 or more. { 0, 70, 127, 20, 90 } has two, at 70 and
        // at 90: 127 starts from above the middle and 20 goes down.
        int flips;
    } cases[] = {
        { pidx::hold, { 0, 70 }, 1 },
        { pidx::hold, { 70, 127 }, 1 }, // first value rises from 0
        { pidx::hold, { 63, 64 }, 1 },
        { pidx::hold, { 0, 70, 127, 20, 90 }, 2 },
        { pidx::hold, { 10, 20, 63 }, 0 },
        { pidx::poles, { 0, 100, 0, 100, 0, 100 }, 3 }, // a choice of two behaves as a switch
    };
    for (const auto& c : cases)
    {
        auto& map = *processor->midiMap;
        // The cases share one slot. Without this, the 70 that ends the first case would stand as
        // the last value, and the 70 that opens the second would be no rise.
        map.lastValues.fill (0);
        map.links[(size_t) midiMapSlot (1, 20)].store (c.target + 1);
        const float start = param (c.target).getValue();

        for (int v : c.values)
            play (controller (1, 20, v));

        // A switch sits at 0 or 1, so an odd number of flips leaves it at 1 - start and an even
        // number brings it back to start.
        const float expected = (c.flips % 2 == 0) ? start : 1.0f - start;
        EXPECT_FLOAT_EQ (param (c.target).getValue(), expected) << "target " << c.target << ", " << c.values.size() << " values";
        param (c.target).setValueNotifyingHost (start);
    }
}

TEST_F (ProcessorTest, LearnedFloatsAndPadAxesFollowEveryValue)
{
    auto& map = *processor->midiMap;
    map.links[(size_t) midiMapSlot (2, 1)].store (pidx::cutoff + 1);
    map.links[(size_t) midiMapSlot (2, 2)].store (pidx::resonance + 1);
    map.links[(size_t) midiMapSlot (2, 3)].store (pidx::padW + 1);
    // The pad axis is reached through the map's own list of targets, while the other two are read
    // with param.
    auto* padW = map.targets[pidx::padW];
    const auto& cutoff = paramTable()[pidx::cutoff];

    for (const int value : { 0, 127, 64, 1, 100 })
    {
        // All three controllers come in the same block, one sample apart, so a callback that
        // handled a single controller per block would fail here.
        juce::MidiBuffer midi;
        for (int cc = 1; cc <= 3; ++cc)
            midi.addEvent (juce::MidiMessage::controllerEvent (2, cc, value), cc);
        play (midi);

        // 127 is the top of the range, so 64 gives about 0.504 and not exactly a half.
        const float normalised = (float) value / 127.0f;
        // CUTOFF is compared in its own units, through its own range, because the way from 0..1 to
        // those units need not be a straight line; the tolerance takes up the rounding.
        EXPECT_NEAR (plain (pidx::cutoff), param (pidx::cutoff).convertFrom0to1 (normalised), 1.0e-3f) << value;
        EXPECT_FLOAT_EQ (param (pidx::resonance).getValue(), normalised) << value;
        EXPECT_FLOAT_EQ (padW->getValue(), normalised) << value;
    }

    play (controller (2, 1, 0));
    EXPECT_FLOAT_EQ (plain (pidx::cutoff), cutoff.minimum);
    play (controller (2, 1, 127));
    EXPECT_FLOAT_EQ (plain (pidx::cutoff), cutoff.maximum);
}

TEST_F (ProcessorTest, LearnedActionsFireOncePerRise)
{
    auto& map = *processor->midiMap;
    // An action's target is 100000 plus its number, stored plus one like any link. 100003 arrives
    // in pendingAction as 3 and 100009 as 9, so the callback hands on a number without having to
    // know it.
    map.links[(size_t) midiMapSlot (1, 30)].store (100003 + 1);
    map.links[(size_t) midiMapSlot (1, 31)].store (100009 + 1); // an action this version does not know

    const struct
    {
        int cc;
        // The values before the last one only set where the controller stands. In { 70, 127 } the
        // 70 may fire and is cleared; the 127 must then fire nothing, as it starts from above the
        // middle.
        std::vector<int> values;
        int action;
    } cases[] = {
        { 30, { 0, 70 }, 3 },
        { 30, { 70, 127 }, -1 },
        { 30, { 127, 20 }, -1 },
        { 30, { 20, 90 }, 3 },
        { 31, { 0, 64 }, 9 },
    };
    for (const auto& c : cases)
    {
        map.pendingAction.store (-1);
        for (int v : c.values)
        {
            if (v == c.values.back())
                map.pendingAction.store (-1); // only the last value may fire
            play (controller (1, c.cc, v));
        }
        EXPECT_EQ (map.pendingAction.load(), c.action) << "cc " << c.cc << " ending " << c.values.back();
    }
}

TEST_F (ProcessorTest, ProgramChangesGoToTheTimerWhenAllowed)
{
    auto& map = *processor->midiMap;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, 7), 0);
    midi.addEvent (juce::MidiMessage::programChange (1, 9), 30);
    play (midi);
    // Reading with exchange empties it, so the check further down can only see a program that the
    // second play put there.
    EXPECT_EQ (map.pendingProgram.exchange (-1), 9); // the last of the block

    processor->programChange.store (false);
    play (midi);
    EXPECT_EQ (map.pendingProgram.load(), -1);
}

TEST_F (ProcessorTest, ChannelFilterComesBeforeLearn)
{
    auto& map = *processor->midiMap;
    processor->channel.store (3);
    map.links[(size_t) midiMapSlot (4, 7)].store (pidx::cutoff + 1);
    const float before = plain (pidx::cutoff);

    play (controller (4, 7, 127));
    EXPECT_EQ (plain (pidx::cutoff), before);

    // If learning came before the channel filter, the controller on channel 4 would take the
    // target, and the one on channel 3 would find nothing armed.
    map.learnTarget.store (pidx::resonance);
    play (controller (4, 8, 127));
    EXPECT_EQ (map.learnTarget.load(), (int) pidx::resonance); // still armed
    play (controller (3, 8, 127));
    EXPECT_EQ (map.targetOfSlot (midiMapSlot (3, 8)), (int) pidx::resonance);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (4, 60, 0.8f), 0);
    midi.addEvent (juce::MidiMessage::midiClock(), 1);
    play (midi);
    // The block fits in one run, so these buffers hold all that was let through: the note on
    // channel 4 is gone, and the clock, having no channel, stays at 1. With a longer block they
    // would hold the last run alone.
    EXPECT_EQ (eventsOf (processor->talvenMidi), (std::vector<Event> { { { 0xf8 }, 1 } }));
    EXPECT_EQ (eventsOf (processor->windsMidi), (std::vector<Event> { { { 0xf8 }, 1 } }));
}

TEST_F (ProcessorTest, OddControllersNeitherCrashNorStrayOutsideTheMap)
{
    auto& map = *processor->midiMap;
    map.links[(size_t) midiMapSlot (1, 3)].store (700 + 1); // a target without a parameter
    map.links[(size_t) midiMapSlot (1, 4)].store (pidx::cutoff + 1);
    const float before = plain (pidx::cutoff);

    // In order: a link to no parameter, a controller and a value above 127, a controller without
    // its value byte, and a program change without its number.
    auto midi = bufferOf ({ { { 0xb0, 3, 127 }, 0 }, { { 0xb0, 0xff, 0xff }, 1 }, { { 0xb0, 4 }, 2 }, { { 0xc0 }, 3 } });
    play (midi);
    EXPECT_EQ (plain (pidx::cutoff), before);  // a controller without a value moves nothing
    EXPECT_EQ (map.pendingProgram.load(), -1); // nor does a program change without a number
    // 0xff comes down to 127 both as controller and as value, which keeps the index inside the
    // map.
    EXPECT_EQ (map.lastValues[(size_t) midiMapSlot (1, 127)], 127);
}

TEST_F (ProcessorTest, EventsPastTheBlockLearnAndPlayAtItsLastSample)
{
    auto& map = *processor->midiMap;
    map.learnTarget.store (pidx::resonance);
    juce::MidiBuffer midi;
    // The last sample of a 64-sample block is 63, so the stamps 64 and 80 both lie past it and
    // both events come out at 63. The filter has let them by with their stamps, which is how the
    // controller still gets to learn.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 9, 100), 64);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 80);
    play (midi, 64);
    EXPECT_EQ (map.targetOfSlot (midiMapSlot (1, 9)), (int) pidx::resonance);
    for (const auto* sliced : { &processor->talvenMidi, &processor->windsMidi })
    {
        EXPECT_EQ (sliced->getNumEvents(), 2);
        EXPECT_EQ (sliced->getFirstEventTime(), 63);
        EXPECT_EQ (sliced->getLastEventTime(), 63);
    }
}

//==============================================================================
// Notes

TEST_F (ProcessorTest, TalvenTakesNoteOnsWhileOnAndInsideItsKeyRange)
{
    const struct
    {
        bool on;
        int low, high, note;
        // Both ends belong to the range: with 48..60, keys 48 and 60 are heard and 47 and 61 are
        // not.
        bool talvenHears;
    } cases[] = {
        { true, 0, 127, 61, true },
        { true, 48, 60, 61, false },
        { true, 48, 60, 60, true },
        { true, 48, 60, 48, true },
        { true, 48, 60, 47, false },
        { false, 0, 127, 60, false },
    };
    for (const auto& c : cases)
    {
        setPlain (pidx::talvenOn, c.on ? 1.0f : 0.0f);
        setPlain (pidx::talvenKeyLow, (float) c.low);
        setPlain (pidx::talvenKeyHigh, (float) c.high);

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, c.note, 0.8f), 3);
        play (midi);
        // keyDown shows what THE TALVEN took. The winds' buffer holds the note in every case, as
        // neither the switch nor the range applies to them.
        EXPECT_EQ (processor->engine.keyDown[c.note], c.talvenHears) << c.note << " in " << c.low << ".." << c.high << (c.on ? "" : " (off)");
        EXPECT_EQ (processor->windsMidi.getNumEvents(), 1);

        // The release also leaves no key down for the next case, which changes the range.
        juce::MidiBuffer off;
        off.addEvent (juce::MidiMessage::noteOff (1, c.note), 0);
        play (off);
        EXPECT_FALSE (processor->engine.keyDown[c.note]);
        EXPECT_EQ (processor->talvenMidi.getNumEvents(), 1); // note-offs reach THE TALVEN whatever its key
    }
}

TEST_F (ProcessorTest, AChordSoundsFiniteAndBounded)
{
    juce::MidiBuffer chord;
    for (int note : { 48, 55, 60, 64, 67 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, 0.9f), 10);

    float peak = 0.0f;
    for (int block = 0; block < 40; ++block)
    {
        const auto out = play (block == 0 ? chord : juce::MidiBuffer(), 480);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
            {
                const float s = out.getSample (ch, i);
                ASSERT_TRUE (std::isfinite (s));
                peak = std::max (peak, std::abs (s));
            }
    }
    // The limits are wide: the lower one catches silence and the upper one a sound that runs away,
    // over 40 blocks of 480 samples.
    EXPECT_GT (peak, 0.01f);
    EXPECT_LT (peak, 4.0f);
}

TEST_F (ProcessorTest, WritesEveryChannelOfEverySample)
{
    juce::MidiBuffer chord;
    chord.addEvent (juce::MidiMessage::noteOn (1, 60, 0.9f), 0);
    // The note is not released, so it is still held in the blocks below, whatever their number of
    // channels.
    play (chord, 100);

    for (int channels : { 1, 2, 3 })
    {
        juce::AudioBuffer<float> buffer (channels, 100);
        // Filled with NaN first, so a sample that the callback leaves alone fails the check; a
        // buffer of zeros would hide it. The 100 samples make a run of 64 and a short one of 36,
        // so the end of the short run is checked too.
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), std::numeric_limits<float>::quiet_NaN(), 100);
        juce::MidiBuffer none;
        processor->processBlock (buffer, none);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < 100; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << channels << " channels";
        if (channels == 3)
        {
            // The sound has two sides, so a third channel has to be cleared, not left as it came
            // in.
            EXPECT_EQ (buffer.getMagnitude (2, 0, 100), 0.0f);
        }
    }
}

TEST_F (ProcessorTest, EmptyBlockStillPublishesAndEmptiesTheMidi)
{
    play ({}, 64);
    setPlain (pidx::cutoff, 2500.0f);
    // Set to 0 so that another value below shows the empty block itself marked the time.
    processor->lastCallbackMs.store (0);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    juce::AudioBuffer<float> empty (2, 0);
    processor->processBlock (empty, midi);

    // The buffer is emptied and the new CUTOFF is published even without samples, but the note-on
    // that was in the buffer must not put key 60 down.
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_EQ (processor->heardValues[pidx::cutoff].load(), plain (pidx::cutoff));
    EXPECT_NE (processor->lastCallbackMs.load(), 0u);
    EXPECT_FALSE (processor->engine.keyDown[60]);
}

TEST_F (ProcessorTest, HeardValuesFollowTheKnobsOfTheLastBlock)
{
    setPlain (pidx::resonance, 0.7f);
    setPlain (pidx::windRow (2, pidx::wind::level), 0.3f);
    play ({});
    // Runs over the whole table, so the parameters that were not touched must be published as well
    // as the two that were.
    for (int i = 0; i < numParams; ++i)
        ASSERT_EQ (processor->heardValues[(size_t) i].load(), plain (i)) << i;
}

//==============================================================================
// Play head

namespace
{
// Answers with whatever the test has put in position. Left empty, it acts as a host that has a
// play head but gives no position.
struct FakePlayHead final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    juce::Optional<PositionInfo> position;
};

juce::AudioPlayHead::PositionInfo positionWith (juce::Optional<double> bpm, juce::Optional<double> ppq,
                                                juce::Optional<int> numerator, bool playing)
{
    juce::AudioPlayHead::PositionInfo p;
    p.setBpm (bpm);
    p.setPpqPosition (ppq);
    // Set only when given, so a missing time signature stays missing and the reader has to fall
    // back.
    if (numerator)
        p.setTimeSignature (juce::AudioPlayHead::TimeSignature { *numerator, 4 });
    p.setIsPlaying (playing);
    return p;
}
} // namespace

TEST (BlockTransport, ReadsThePlayHeadOrFallsBack)
{
    FakePlayHead none, playing, sparse, oddBar, endless, noNumber;
    playing.position = positionWith (140.0, 33.5, 3, true);
    endless.position = positionWith (std::numeric_limits<double>::infinity(), 2.0, 4, true);
    noNumber.position = positionWith (std::numeric_limits<double>::quiet_NaN(), 2.0, 4, true);
    FakePlayHead endlessPlace, placeNoNumber;
    endlessPlace.position = positionWith (90.0, -std::numeric_limits<double>::infinity(), 4, true);
    placeNoNumber.position = positionWith (90.0, std::numeric_limits<double>::quiet_NaN(), 4, true);
    FakePlayHead farPlace;
    farPlace.position = positionWith (90.0, 1.0e300, 4, true);
    sparse.position = positionWith ({}, {}, {}, true);
    oddBar.position = positionWith (90.0, 2.0, 0, false);

    const struct
    {
        const char* what;
        juce::AudioPlayHead* head;
        bool standalone;
        // In the order hostKnown, playing, positionKnown, bpm, ppq, beatsPerBar. Tempo, place and
        // bar fall back one by one, to 120, 0 and 4: an infinite tempo still keeps place 2, and an
        // infinite place still keeps tempo 90. A bar of 0 beats becomes 1.
        BlockTransport expected;
    } cases[] = {
        { "no play head", nullptr, false, { true, false, false, 120.0, 0.0, 4 } },
        { "no position", &none, false, { true, false, false, 120.0, 0.0, 4 } },
        { "full position", &playing, false, { true, true, true, 140.0, 33.5, 3 } },
        { "position without tempo or place", &sparse, false, { true, true, false, 120.0, 0.0, 4 } },
        { "a bar below two beats", &oddBar, false, { true, false, true, 90.0, 2.0, 1 } },
        { "an endless tempo is no tempo", &endless, false, { true, true, true, 120.0, 2.0, 4 } },
        { "a tempo that is no number is no tempo", &noNumber, false, { true, true, true, 120.0, 2.0, 4 } },
        { "an endless song position is none", &endlessPlace, false, { true, true, false, 90.0, 0.0, 4 } },
        { "a song position that is no number is none", &placeNoNumber, false, { true, true, false, 90.0, 0.0, 4 } },
        { "a song position beyond any song is none", &farPlace, false, { true, true, false, 90.0, 0.0, 4 } },
        { "standalone takes TEMPO", &playing, true, { false, true, true, 97.0, 33.5, 3 } },
        { "standalone without play head", nullptr, true, { false, false, false, 97.0, 0.0, 4 } },
    };
    for (const auto& c : cases)
    {
        // 97 is the plugin's own TEMPO. It counts in standalone alone, where it wins over the
        // head's 140 while playing, place and bar still come from the head.
        const auto t = readBlockTransport (c.head, c.standalone, 97.0);
        EXPECT_EQ (t.hostKnown, c.expected.hostKnown) << c.what;
        EXPECT_EQ (t.playing, c.expected.playing) << c.what;
        EXPECT_EQ (t.positionKnown, c.expected.positionKnown) << c.what;
        EXPECT_EQ (t.bpm, c.expected.bpm) << c.what;
        EXPECT_EQ (t.ppq, c.expected.ppq) << c.what;
        EXPECT_EQ (t.beatsPerBar, c.expected.beatsPerBar) << c.what;
    }
}

TEST (BlockTransport, SubBlockPositionsMoveAtTheTempo)
{
    BlockTransport t;
    t.ppq = 4.0;
    t.bpm = 120.0;
    EXPECT_DOUBLE_EQ (t.ppqAt (0, 48000.0), 4.0);
    // 24000 samples at 48000 are half a second, which is one beat at 120.
    EXPECT_DOUBLE_EQ (t.ppqAt (24000, 48000.0), 5.0);
    // Taken as given, 0.5 would move the place by only about 0.004 of a beat.
    t.bpm = 0.5; // a tempo this low moves as 120
    EXPECT_DOUBLE_EQ (t.ppqAt (24000, 48000.0), 5.0);
}

TEST_F (ProcessorTest, AHostTempoOrSongPositionThatIsNoNumberLeavesEveryClockAndTheSoundFinite)
{
    // Hosts have been seen to hand over garbage while a project loads: every clock that reads the
    // play head (the LFOs, VAIVÉN's tide, the lanes, the winds) must keep the sound a number.
    using namespace pidx;
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char* what;
        // One of the two is bad in each case and the other is good, so a failure tells which one
        // got through.
        double bpm, ppq;
    } cases[] = {
        { "tempo infinite", inf, 8.0 },
        { "tempo not a number", nan, 8.0 },
        { "tempo 1e300", 1e300, 8.0 },
        { "position infinite", 120.0, inf },
        { "position -infinite", 120.0, -inf },
        { "position not a number", 120.0, nan },
        { "position 1e300", 120.0, 1e300 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SetUp();
        prepared = false;
        TestPlayHead head;
        head.playing = true;
        head.bpm = c.bpm;
        head.ppq = c.ppq;
        processor->setPlayHead (&head);

        setPlain (seqOn, 1.0f);
        // LFO rows count from 1, so this is the LFO behind lfoPhases[0]. Aimed at CUTOFF with a
        // depth of 0.5, a bad phase has a way into the sound.
        setPlain (lfoRow (1, lfo::on), 1.0f);
        setPlain (lfoRow (1, lfo::target), 0.0f); // CUTOFF
        setPlain (lfoRow (1, lfo::depth), 0.5f);
        setPlain (vaivenOn, 1.0f);
        setPlain (vaivenTide, 1.0f);
        setPlain (windRow (0, wind::on), 1.0f);

        juce::MidiBuffer chord;
        for (int note : { 48, 55, 60, 64 })
            chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        // Gathered over 40 blocks of 512 samples and checked once, so a spoiled case gives one
        // failure instead of thousands.
        bool finite = true;
        for (int b = 0; b < 40; ++b)
        {
            const auto out = play (b == 0 ? chord : juce::MidiBuffer(), 512);
            for (int ch = 0; ch < out.getNumChannels(); ++ch)
                for (int i = 0; i < out.getNumSamples(); ++i)
                    finite = finite && std::isfinite (out.getSample (ch, i));
        }
        EXPECT_TRUE (finite);
        // A clock can go bad without being heard in these blocks, so the published state is
        // checked along with the sound.
        EXPECT_TRUE (std::isfinite (processor->heardValues[cutoff].load()));
        EXPECT_TRUE (std::isfinite (processor->lfos.lfoPhases[0].load()));
        EXPECT_TRUE (std::isfinite (processor->vaiven.heardPosition.load()));
        // The processor keeps a plain pointer to the head, and the head ends with this pass of the
        // loop.
        processor->setPlayHead (nullptr);
    }
}

TEST_F (ProcessorTest, LanesWalkOnTheirOwnClockWhileAHostPlaysWithoutASongPosition)
{
    // 120 BPM, 1/16 steps: one second of a held note is 8 steps, whether the host gives the song
    // position (from beat 0) or plays without one (the lanes' own clock then runs).
    for (const bool positionGiven : { true, false })
    {
        SCOPED_TRACE (positionGiven ? "song position given" : "no song position");
        SetUp();
        prepared = false;
        FakePlayHead head;
        processor->setPlayHead (&head);
        setPlain (pidx::laneRow (1, pidx::lane::rate), 4.0f); // 1/16
        // 32 steps are more than the 8 walked here, so the count does not wrap. Lane rows count
        // from 1: row 1 is lanes[0] in the engine.
        setPlain (pidx::laneRow (1, pidx::lane::length), 32.0f);

        juce::MidiBuffer note;
        note.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);

        for (int block = 0; block < 750; ++block) // 48000 samples
        {
            // A beat at 120 BPM is 24000 samples, so the place moves on by 64 / 24000 of a beat
            // for each block. It is set before play because the callback reads the head while it
            // runs.
            head.position = positionWith (120.0, positionGiven ? juce::Optional<double> (block * 64 / 24000.0) : juce::Optional<double> {},
                                          4, true);
            play (block == 0 ? note : juce::MidiBuffer());
        }

        // A step is a quarter of a beat and the blocks end at beat 2. Counting from 0, step 7
        // starts at 1.75 and step 8 at 2, right on the end, so either may be the last one taken.
        EXPECT_GE (processor->engine.lanes[0].lastStep, 7);
        EXPECT_LE (processor->engine.lanes[0].lastStep, 8);
        processor->setPlayHead (nullptr);
    }
}

TEST_F (ProcessorTest, ASampleRateThatIsNoRateIsTakenAs48k)
{
    // What a host should never send, but a rate that is none must not size a line for it; nor
    // must one far beyond any audio device's, for which every line would grow with it.
    for (const double rate : { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(), 5.0e6 })
    {
        SCOPED_TRACE (rate);
        SetUp();
        processor->prepareToPlay (rate, 512);
        // The processor was prepared by hand with the odd rate, and the flag tells play not to do
        // it again.
        prepared = true;
        // The processor and the engine each keep a rate, and both have to hold the replacement, or
        // their clocks would disagree.
        EXPECT_EQ (processor->sampleRate, 48000.0);
        EXPECT_EQ (processor->engine.sampleRate, 48000.0);

        juce::MidiBuffer chord;
        chord.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        const auto out = play (chord, 512);
        bool finite = true;
        for (int ch = 0; ch < out.getNumChannels(); ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
                finite = finite && std::isfinite (out.getSample (ch, i));
        EXPECT_TRUE (finite);
    }

    // The fastest rate a device offers is played at as given.
    SetUp();
    // 768000 is kept and the 5000000 above is not, so the limit lies between them. Nothing is
    // played at this rate; only the stored rates are checked.
    processor->prepareToPlay (768000.0, 512);
    EXPECT_EQ (processor->sampleRate, 768000.0);
    EXPECT_EQ (processor->engine.sampleRate, 768000.0);
}
