// The editor's timer, driven by direct timerCallback calls with the test's own clock: the
// warning line's rules, the heard marks on knobs, switches and boxes, the status line's 5 s life,
// and the keys it mirrors (preset name, MIDI learn, REC).

#include "EditorTestSupport.h"

#include "pad/PadPanelTestRig.h"

#include "ui/editor/FrameClock.h"
#include "params/ModDestinations.h"
#include "params/ParamTable.h"
#include "params/ValueText.h"
#include "ui/editor/WarningLine.h"

#include <atomic>
#include <functional>
#include <map>
#include <thread>

using namespace vyra;
using namespace vyra::corvessa::editor;
using namespace vyra::test;

namespace
{
/** Raw values: the table's defaults with some changed. */
struct Values
{
    // Keyed by parameter index; it holds only what a case sets differently from the table.
    std::map<int, float> changed;

    // A changed value wins over the table's default, even when it is 0. An index that is not in
    // the map must be a valid row of the parameter table, as it is not checked here.
    float operator() (int index) const
    {
        if (auto it = changed.find (index); it != changed.end())
            return it->second;
        return paramTable()[(size_t) index].defaultValue;
    }
};

// The defaults describe a quiet state: one note played, no lane recording, no shore set. A case
// therefore gets the no-notes warning only when it passes 0 notes, and otherwise names just the
// values its rule is about.
juce::String warningFor (std::map<int, float> changed, juce::int64 notes = 1, int recLane = -1, int selectedLane = 0, bool shore = false)
{
    WarningInputs in;
    in.raw = Values { std::move (changed) };
    in.talvenNoteOns = notes;
    in.recLane = recLane;
    in.selectedLane = selectedLane;
    in.anyShoreSet = shore;
    return warningText (in);
}

// Returns the first row whose parameter belongs to the group, or -1 when there is none; callers
// must check for that before using the row as an index.
int lfoTargetIn (const char* group)
{
    for (int row = 0; row < numLfoTargets; ++row)
        if (paramGroupName (lfoTarget (row).parameter) == group)
            return row;
    return -1;
}

const juce::String allDown = "EVERY OSCILLATOR LEVEL IS DOWN  |  NOTHING GOES INTO THE FILTER";
} // namespace

// Where a case breaks more than one rule, the expected text shows which rule comes first. Levels
// down with no notes gives the no-notes text, and turning HOLD on lets the levels text through.
// With both LFOs on effects that are off, LFO 1 is named.
TEST (WarningLine, TheRulesInTheirOrder)
{
    using namespace pidx;
    const std::map<int, float> levelsDown { { osc1Level, 0.0f }, { osc2Level, 0.0f }, { noise, 0.0f } };
    // Each call works on a copy of the map, so the cases do not affect each other. Wave level 4
    // stays at 0, which leaves level 3 and the WAVES switch to decide whether anything reaches the
    // filter.
    auto withWaves = [&] (float waves, float level3) {
        auto m = levelsDown;
        m[wavesOn] = waves;
        m[wave3Level] = level3;
        m[wave4Level] = 0.0f;
        return m;
    };
    // The ECHO and WAVES rows are looked up by group, so the cases survive a new order of the LFO
    // targets.
    const int echoRow = lfoTargetIn ("ECHO"), wavesRow = lfoTargetIn ("WAVES"), cutoffRow = 0;
    ASSERT_GE (echoRow, 0);
    ASSERT_GE (wavesRow, 0);
    // The expected names come from the parameter table, in capitals as the warning writes them, so
    // renaming a parameter does not break the cases.
    const auto echoName = paramTable()[(size_t) lfoTarget (echoRow).parameter].name.toUpperCase();
    const auto wavesName = paramTable()[(size_t) lfoTarget (wavesRow).parameter].name.toUpperCase();

    // In the two REC cases lane 1 records while lane 2 is selected, both counted from 0. The value
    // they change is in laneRow (3), which counts from 1, so the selected lane's destination
    // decides and not the recording one's.
    const struct
    {
        const char* what;
        juce::String text;
        juce::String expected;
    } cases[] = {
        { "no notes", warningFor (levelsDown, 0), "NO NOTES YET  |  PLAY ONE, OR DOUBLE-CLICK THE MELT (HOLD)" },
        { "no notes but HOLD", warningFor ({ { osc1Level, 0.0f }, { osc2Level, 0.0f }, { noise, 0.0f }, { hold, 1.0f } }, 0), allDown },
        { "waves off, level 3 up", warningFor (withWaves (0.0f, 0.5f)), allDown },
        { "waves on, level 3 up", warningFor (withWaves (1.0f, 0.5f)), "" },
        { "waves on, all down", warningFor (withWaves (1.0f, 0.0f)), allDown },
        { "out down", warningFor ({ { output, -24.0f } }), "OUT IS ALL THE WAY DOWN" },
        { "out at -23", warningFor ({ { output, -23.0f } }), "" },
        { "trig without seq", warningFor ({ { seqOn, 0.0f }, { trig, 1.0f } }), "TRIG IS ON BUT SEQ IS OFF  |  NOTHING STRIKES" },
        { "trig with seq", warningFor ({ { seqOn, 1.0f }, { trig, 1.0f } }), "" },
        { "rec nowhere", warningFor ({ { laneRow (3, lane::dest), 0.0f } }, 1, 1, 2), "REC  |  THIS LANE GOES NOWHERE" },
        { "rec somewhere", warningFor ({ { laneRow (3, lane::dest), 3.0f } }, 1, 1, 2), "" },
        { "vaiven, no shore", warningFor ({ { vaivenOn, 1.0f } }),
          juce::String (juce::CharPointer_UTF8 ("VAIV\xc3\x89N ON, NO SHORES YET  |  CLICK B TO TAKE A PRESET")) },
        { "vaiven with a shore", warningFor ({ { vaivenOn, 1.0f } }, 1, -1, 0, true), "" },
        { "lfo 2 on echo while off, lfo 1 on cutoff",
          warningFor ({ { echoOn, 0.0f }, { lfo1On, 1.0f }, { lfo1Target, (float) cutoffRow }, { lfo2On, 1.0f }, { lfo2Target, (float) echoRow } }),
          "LFO 2 MOVES " + echoName + "  |  ECHO IS OFF, SO NOTHING IS HEARD" },
        { "lfo 1 on waves while off wins",
          // clang-format off
          warningFor ({ { echoOn, 0.0f }, { wavesOn, 0.0f }, { lfo1On, 1.0f }, { lfo1Target, (float) wavesRow }, { lfo2On, 1.0f },
                        { lfo2Target, (float) echoRow } }),
          // clang-format on
          "LFO 1 MOVES " + wavesName + "  |  WAVES IS OFF, SO NOTHING IS HEARD" },
        { "lfo on echo while on", warningFor ({ { echoOn, 1.0f }, { lfo2On, 1.0f }, { lfo2Target, (float) echoRow } }), "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.text, c.expected) << c.what;
}

TEST (FrameClock, FirstTickIsAThirtiethAndAStallIsCapped)
{
    FrameClock clock;
    // The first tick has no earlier time to measure from, so it returns a fixed thirtieth of a
    // second whatever the time passed in.
    EXPECT_FLOAT_EQ (clock.tick (5000.0, true), 1.0f / 30.0f);
    EXPECT_FLOAT_EQ (clock.tick (5033.0, true), 0.033f);
    // 6033 - 5033 is a full second, but the step is held at 0.2 s so that a stall does not make
    // the animation jump.
    EXPECT_FLOAT_EQ (clock.tick (6033.0, true), 0.2f);
    EXPECT_EQ (clock.frameCount, 3);
    // A tick with false returns no time and leaves the frame count at 3, although 33 ms have
    // passed.
    EXPECT_FLOAT_EQ (clock.tick (6066.0, false), 0.0f);
    EXPECT_EQ (clock.frameCount, 3);
}

TEST_F (EditorTest, TheWarningLineFollowsTheProcessorAtEachTick)
{
    auto& e = open();
    e.timerCallback();
    EXPECT_EQ (e.warningText, "NO NOTES YET  |  PLAY ONE, OR DOUBLE-CLICK THE MELT (HOLD)");
    // One counted note is enough to silence the no-notes rule, which would otherwise hide the OUT
    // warning.
    processor.engine.noteEventCount.store (1);
    setPlain (pidx::output, -30.0f);
    e.timerCallback();
    EXPECT_EQ (e.warningText, "OUT IS ALL THE WAY DOWN");
    // The text is worked out afresh at each tick, so it empties as soon as the cause is gone.
    setPlain (pidx::output, 0.0f);
    e.timerCallback();
    EXPECT_TRUE (e.warningText.isEmpty());
}

TEST_F (EditorTest, HeardMarksFollowWhatIsHeardWhileAudioIsLive)
{
    // The controls belong to the fixture and not to this function, because the editor keeps using
    // them until it is destroyed.
    auto& knob = make<juce::Slider>();
    auto& hidden = make<juce::Slider>();
    auto& button = make<juce::TextButton>();
    auto& box = make<juce::ComboBox>();
    auto& e = open();
    e.attachSlider (knob, pidx::cutoff, "CUTOFF", "", "text");
    e.attachSlider (hidden, pidx::resonance, "RES", "", "text");
    e.attachButton (button, pidx::heatOn, "", "pill");
    e.attachCombo (box, pidx::poles, "");
    knob.setBounds (100, 100, 40, 40);
    hidden.setBounds (200, 100, 40, 40);
    box.setBounds (300, 100, 90, 22);
    // Hidden after it is attached, so that nothing the attaching does to its visibility can undo
    // this.
    hidden.setVisible (false);

    auto* cutoff = processor.parameters[pidx::cutoff];
    const float setCutoff = plain (pidx::cutoff);
    // Heard values are stored in the parameter's plain units, so a position from 0 to 1 has to be
    // converted first, as done for CUTOFF below.
    const auto heardOf = [&] (int index, float value) { processor.heardValues[(size_t) index].store (value); };
    const auto boxText = [&] { return box.getText(); };
    const auto& poles = paramTable()[pidx::poles].choices;
    const int setPoles = juce::roundToInt (processor.rawValues[pidx::poles]->load());
    // Picks a choice that differs from the set one whatever the default is: 1 when 0 is set,
    // otherwise 0.
    const int otherPoles = setPoles == 0 ? 1 : 0;

    // Before any audio: nothing is marked and the box shows its set choice.
    heardOf (pidx::cutoff, cutoff->convertFrom0to1 (0.9f));
    heardOf (pidx::resonance, 0.99f);
    // The opposite of the switch's set state, so that a mark would be due if audio were live.
    heardOf (pidx::heatOn, processor.rawValues[pidx::heatOn]->load() >= 0.5f ? 0.0f : 1.0f);
    heardOf (pidx::poles, (float) otherPoles);
    e.timerCallback();
    EXPECT_FALSE (knob.getProperties().contains ("heard"));
    EXPECT_FALSE (button.getProperties().contains ("heard"));
    EXPECT_EQ (boxText(), poles[setPoles]);

    const struct
    {
        const char* what;
        juce::uint32 audioAge;
        float heardNormalised; // CUTOFF heard, as 0..1
        bool knobMarked, switchMarked, boxHeard;
    } cases[] = {
        { "live and different", 10, 0.9f, true, true, true },
        { "at 399 ms still live", 399, 0.9f, true, true, true },
        { "at 400 ms the marks go", 400, 0.9f, false, false, false },
        { "live, within 0.004 of the knob", 10, cutoff->getValue() + 0.003f, false, true, true },
    };
    // Audio counts as live below an age of 400 ms: 399 keeps the marks and 400 removes them. In
    // the last case CUTOFF is only 0.003 from its knob, within the 0.004 allowed, so its mark goes
    // while the switch and the box, which still differ, keep theirs.
    for (const auto& c : cases)
    {
        // The test's clock stands still in this loop, so the age is exact: 399 stores 999601
        // against a clock of 1000000.
        audioPlayed (c.audioAge);
        heardOf (pidx::cutoff, cutoff->convertFrom0to1 (c.heardNormalised));
        e.timerCallback();
        EXPECT_EQ (knob.getProperties().contains ("heard"), c.knobMarked) << c.what;
        if (c.knobMarked)
        {
            // The mark holds the normalised position from 0 to 1, not the plain value.
            EXPECT_NEAR ((double) knob.getProperties()["heard"], c.heardNormalised, 1.0e-4) << c.what;
        }
        EXPECT_EQ (button.getProperties().contains ("heard"), c.switchMarked) << c.what;
        // The box is read by value, since its property may be missing or false; for knobs and
        // switches the mere presence of the property is the mark.
        EXPECT_EQ ((bool) box.getProperties().getWithDefault ("heard", false), c.boxHeard) << c.what;
        // While its mark is on, the box shows the heard choice in place of the set one, and it
        // returns to the set one when the mark goes.
        EXPECT_EQ (boxText(), poles[c.boxHeard ? otherPoles : setPoles]) << c.what;
        EXPECT_FALSE (hidden.getProperties().contains ("heard")) << c.what;
    }

    // A mark moves only when the heard value moves by more than 0.0015.
    audioPlayed();
    heardOf (pidx::cutoff, cutoff->convertFrom0to1 (0.5f));
    e.timerCallback();
    // A move of 0.001 stays under the threshold, so the mark must remain at 0.5; the later move to
    // 0.51 is well over it.
    heardOf (pidx::cutoff, cutoff->convertFrom0to1 (0.501f));
    e.timerCallback();
    // The tolerance of 0.0001 is tight enough to tell 0.5 from 0.501.
    EXPECT_NEAR ((double) knob.getProperties()["heard"], 0.5, 1.0e-4);
    heardOf (pidx::cutoff, cutoff->convertFrom0to1 (0.51f));
    e.timerCallback();
    EXPECT_NEAR ((double) knob.getProperties()["heard"], 0.51, 1.0e-4);
    EXPECT_NEAR (plain (pidx::cutoff), setCutoff, 1.0e-3f); // the timer changes no parameter
}

TEST_F (EditorTest, AKnobsHeardMarkIsWorkedOutAgainWhenAnyOfItsInputsMoves)
{
    // The tick leaves a knob alone while what its mark came from stands; each step moves one
    // input (or the knob's showing) and nothing else.
    auto& knob = make<juce::Slider>();
    auto& later = make<juce::Slider>();
    auto& e = open();
    e.attachSlider (knob, pidx::cutoff, "CUTOFF", "", "text");
    e.attachSlider (later, pidx::resonance, "RES", "", "text");
    knob.setBounds (100, 100, 40, 40);
    later.setBounds (200, 100, 40, 40);
    later.setVisible (false);

    auto* cutoff = processor.parameters[pidx::cutoff];
    auto* resonance = processor.parameters[pidx::resonance];
    // The heard values are stored once and stay put; the steps move only the knobs, their
    // visibility or the age of the audio.
    processor.heardValues[pidx::cutoff].store (cutoff->convertFrom0to1 (0.9f));
    processor.heardValues[pidx::resonance].store (resonance->convertFrom0to1 (0.95f));
    audioPlayed();

    const struct
    {
        const char* what;
        std::function<void()> step;
        bool knobMarked, laterMarked;
    } steps[] = {
        { "heard away from both knobs", [] {}, true, false },
        { "the same inputs again", [] {}, true, false },
        { "the hidden knob shown, nothing else moved", [&] { later.setVisible (true); }, true, true },
        { "CUTOFF's knob turned to what is heard", [&] { cutoff->setValueNotifyingHost (0.9f); }, false, true },
        { "CUTOFF's knob turned away again", [&] { cutoff->setValueNotifyingHost (0.2f); }, true, true },
        { "the audio gone quiet for 400 ms", [&] { audioPlayed (400); }, false, false },
    };
    // The steps build on each other, so their order matters. The second changes nothing and shows
    // that a skipped knob keeps its mark. Turning CUTOFF to 0.9 meets the heard 0.9 and clears
    // only its own mark, and 0.2 brings it back. The last ages the audio to 400 ms, which clears
    // both.
    for (const auto& s : steps)
    {
        s.step();
        e.timerCallback();
        EXPECT_EQ (knob.getProperties().contains ("heard"), s.knobMarked) << s.what;
        EXPECT_EQ (later.getProperties().contains ("heard"), s.laterMarked) << s.what;
    }
}

// A hint stays up to and including 5000 ms and is gone at 5001. An armed learn target, meaning any
// index from 0 up, holds it for as long as it lasts.
TEST_F (EditorTest, TheStatusLineLivesFiveSecondsUnlessLearnIsArmed)
{
    auto& e = open();
    const struct
    {
        const char* what;
        juce::uint32 after;
        int learn;
        bool stays;
    } cases[] = {
        { "at 5000 ms", 5000, -1, true },
        { "past 5000 ms", 5001, -1, false },
        { "learn armed", 60000, 314, true },
    };
    for (const auto& c : cases)
    {
        // A new hint in each pass restarts the age at the current clock, so the times of the
        // earlier cases do not add up.
        e.showHint ("SAMPLE  |  NORTE  |  THE SNOW");
        processor.midiMap->learnTarget.store (c.learn);
        // Moving the clock by hand stands in for waiting, so a minute passes at once.
        nowMs += c.after;
        e.timerCallback();
        EXPECT_EQ (e.statusText.isNotEmpty(), c.stays) << c.what;
        EXPECT_EQ (e.midiKey.getToggleState(), c.learn >= 0) << c.what;
    }

    // Once learning ends, the first tick that finds the text old clears it.
    processor.midiMap->learnTarget.store (-1);
    // The clock need not move again: the text is already 60000 ms old and only the armed learn
    // kept it.
    e.timerCallback();
    EXPECT_TRUE (e.statusText.isEmpty());
}

TEST_F (EditorTest, ThePresetKeyAndTheRecKeyFollowTheProcessor)
{
    auto& e = open();
    e.timerCallback();
    EXPECT_EQ (e.presetKey.getButtonText(), "INIT");
    EXPECT_EQ (e.recKey.getButtonText(), "REC");
    processor.held.name = "GLASS CAVE";
    processor.vetaRec.recLane = 2;
    // The lane is counted from 0 inside and from 1 on the key, so lane 2 reads REC 3.
    e.timerCallback();
    EXPECT_EQ (e.presetKey.getButtonText(), "GLASS CAVE");
    EXPECT_EQ (e.recKey.getButtonText(), "REC 3");
    EXPECT_TRUE (e.recKey.getToggleState());
    // Back at -1 the key loses both its number and its lit state at the next tick.
    processor.vetaRec.recLane = -1;
    e.timerCallback();
    EXPECT_EQ (e.recKey.getButtonText(), "REC");
    EXPECT_FALSE (e.recKey.getToggleState());
}

TEST_F (EditorTest, WhileAHostsCallHoldsTheSoundTheTickWaitsAndAFrameWaitsForItsEnd)
{
    // A host's restore on a thread of its own replaces what the editor reads: the tick skips a
    // beat, and a frame is painted whole after the call, never beside it.
    auto& e = open();
    e.timerCallback();
    // Changed before the other thread starts, so a tick that did not hold back would already show
    // the new name.
    processor.held.name = "GLASS CAVE";

    std::atomic<bool> holding { false }, letGo { false }, paintedWhileHeld { false }, painted { false };
    // The lock has to be held by another thread: a JUCE critical section lets its owner in again,
    // so holding it here would stop neither the tick nor the paint.
    std::thread host ([&] {
        const juce::ScopedLock hold (processor.messageWork);
        holding = true;
        while (! letGo.load())
            juce::Thread::sleep (1);
    });
    // Goes on only once the lock is surely held; otherwise the tick could run before it and prove
    // nothing.
    while (! holding.load())
        juce::Thread::sleep (1);

    // This tick must return without waiting for the lock, since the thread that ends the hold is
    // not started until further down.
    e.timerCallback();
    EXPECT_EQ (e.presetKey.getButtonText(), "INIT");

    // The frame is painted through the editor's cached image, as that is where the waiting for the
    // lock is expected.
    auto* painter = e.getCachedComponentImage();
    ASSERT_NE (painter, nullptr);
    // Notes whether the paint had finished before it lets the host go. The other way round, a
    // paint that waited correctly could finish in between and look like one that did not.
    std::thread release ([&] {
        juce::Thread::sleep (200);
        paintedWhileHeld = painted.load();
        letGo = true;
    });
    juce::Image image (juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
    {
        juce::Graphics g (image);
        painter->paint (g);
    }
    // Set only after paint has returned; a paint that did not wait would very likely get here
    // within the 200 ms.
    painted = true;
    // The release thread is joined first because the host thread ends only after letGo; once both
    // have ended, the result is final.
    release.join();
    host.join();
    EXPECT_FALSE (paintedWhileHeld);

    // With the lock free again, the next tick picks up the name that the skipped one left out.
    e.timerCallback();
    EXPECT_EQ (e.presetKey.getButtonText(), "GLASS CAVE");
}

TEST_F (EditorTest, TheMidiActionRandomOpensTheDockAtTheNextTick)
{
    auto& e = open();
    processor.randomRequest = true;
    e.timerCallback();
    // The request works once: the tick that opens the dock also clears it, so later ticks do not
    // act on it again.
    EXPECT_FALSE (processor.randomRequest);
    ASSERT_NE (e.docks.getRandomDock(), nullptr);
    EXPECT_TRUE (e.randomKey.getToggleState());
    EXPECT_EQ (e.docks.getRandomDock()->getParentComponent(), &e.content);
}

TEST_F (EditorTest, AChoiceWaitingForItsParameterIsNotTakenBackByATick)
{
    // A pick from a box's pop-up reaches the parameter a message later; a tick in between put
    // the parameter's old item back in the box's text, the box then read as no choice at all,
    // and the parameter went to the first item instead of the one picked.
    auto& e = open();
    // Uses the editor's own LFO 2 rate box, found through its bindings, so the pick takes the same
    // path as a player's.
    juce::ComboBox* box = nullptr;
    for (const auto& [bound, index] : e.bindings.heardChoices)
        if (index == pidx::lfo2Rate)
            box = bound;
    ASSERT_NE (box, nullptr);

    // Run with quiet and with live audio, because a tick treats the box's text differently when it
    // shows heard values.
    for (const bool live : { false, true })
    {
        setPlain (pidx::lfo2Rate, 4.0f);
        // The box follows the parameter by a message, so the loop runs until it shows item 4, for
        // 2 s at most.
        padtest::pumpMessagesUntil ([&] { return box->getSelectedItemIndex() == 4; }, 2000);
        processor.heardValues[(size_t) pidx::lfo2Rate].store (4.0f);
        if (live)
            audioPlayed();
        else
            processor.lastCallbackMs.store (nowMs - 5000);
        // Lets the box settle on item 4 before the pick, so the next tick is the only one between
        // the pick and its delivery.
        e.timerCallback();

        box->setSelectedId (8); // as the pop-up's result does: the listeners hear it a message later
        // This is the tick in question: the box already shows the pick while the parameter still
        // holds 4.
        e.timerCallback();
        // A loaded machine may take a while to deliver that message, and the editor's own
        // clock keeps ticking meanwhile: what the box shows is read as the pick is heard (a
        // later live tick shows the item still heard, 4, with its mark).
        int shownWhenHeard = -2;
        padtest::pumpMessagesUntil (
            [&] {
                // Read before the parameter is checked, so the value kept from the last round is
                // what the box showed when the pick arrived.
                shownWhenHeard = box->getSelectedItemIndex();
                return plain (pidx::lfo2Rate) != 4.0f;
            },
            2000);
        // Id 8 is item index 7, as the ids start at 1; falling back to the first item would give
        // 0.
        EXPECT_EQ (plain (pidx::lfo2Rate), 7.0f) << "live " << live;
        EXPECT_EQ (shownWhenHeard, 7) << "live " << live;
    }
}
