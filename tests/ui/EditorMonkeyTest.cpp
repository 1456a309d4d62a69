// A seeded monkey on the real editor over a real processor that plays between events: random
// presses, drags, double-clicks, wheel turns and keys at random places of random pages, picks in
// the menus they open, the window resized, skins switched, pages switched in the middle of a
// drag, the editor closed and opened again mid-gesture, presets and variations chosen, host
// automation and state recalls, undo and redo. Throughout: what only changes the look leaves the
// sound alone, and no gesture stays open at the host once the hand is up. After each seed: every
// control shows what its parameter holds, the state round-trips, and the newest steps undo and
// redo back to the same sound. MONKEY_SEEDS, MONKEY_FIRST, MONKEY_EVENTS, MONKEY_THREAD (audio on a
// thread of its own) and MONKEY_STRICT (the controls checked after every event) widen a hunt.

#include "EditorTestSupport.h"

#include "pad/PadPanelTestRig.h"
#include "ui/editor/ProcessorLink.h"

#include <random>
#include <thread>
#include <set>

using namespace vyra;
using namespace vyra::test;

namespace
{
// Drives an editor and its processor with a repeatable stream of random events and checks them as
// it goes. Monkey::step picks one event and sends it through the window's peer or straight to the
// editor or processor; play then renders a block and tick advances the clock and runs both timers.
// The test compares Sound snapshots around a step and gesture counts after it, once waiting
// messages are drained. At the end the hand is released and the audio thread joined before the
// state is saved, reloaded, undone and redone, since those checks need a processor that has come
// to rest.
constexpr int blockSize = 256;

/** Dispatches the messages already waiting (async calls, async notifications, repaints). */
void drainMessages()
{
    // The limit of 200 ends the loop even if handling a message keeps posting another. With true
    // as argument the call returns false once nothing is waiting, instead of blocking.
    for (int i = 0; i < 200 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

/** Every component of `root` that shows in it (it and its parents up to `root` visible). */
void collectShown (juce::Component& root, juce::Component& c, std::vector<juce::Component*>& into)
{
    for (auto* child : c.getChildren())
    {
        // Skipping a hidden child skips its whole subtree as well, which matters because a
        // component inside a hidden parent can still report itself visible.
        if (! child->isVisible() || child->getWidth() <= 0 || child->getHeight() <= 0)
            continue;
        into.push_back (child);
        collectShown (root, *child, into);
    }
}

// Empty text means that begins and ends balance. A parameter begun 3 times and ended twice is
// reported with both counts, unless its index is in mayBeOpen.
juce::String describeGestures (const HostGestures& host, const std::set<int>& mayBeOpen = {})
{
    juce::String text;
    for (const auto& [index, begun] : host.begun)
    {
        if (mayBeOpen.count (index) != 0)
            continue;
        // find is used because the host is const and operator[] would insert; a parameter with no
        // entry counts as 0 ended.
        const auto found = host.ended.find (index);
        const int ended = found == host.ended.end() ? 0 : found->second;
        if (begun != ended)
            text << "parameter " << index << ": " << begun << " begun, " << ended << " ended; ";
    }
    // The first loop walks the begun gestures, so an end without any begin would escape it; this
    // one looks for those, and mayBeOpen does not excuse them.
    for (const auto& [index, ended] : host.ended)
        if (host.begun.find (index) == host.begun.end())
            text << "parameter " << index << ": ended " << ended << " never begun; ";
    return text;
}

/** What is heard: every parameter's value and the rack. */
struct Sound
{
    std::vector<float> values;
    tessarin::Rack rack;
    // The defaulted comparison goes member by member with exact floats, so the smallest change of
    // a value counts as a change of the sound.
    bool operator== (const Sound&) const = default;
};

Sound soundOf (VyraCorvessaProcessor& p)
{
    Sound sound;
    for (auto* parameter : p.parameters)
        sound.values.push_back (parameter->getValue());
    sound.rack = p.rack;
    return sound;
}

// Returns text instead of a bool so that a failed check names the parameters and both values. It
// indexes b by the size of a, so the two must come from processors with the same parameters.
juce::String soundDifference (const Sound& a, const Sound& b)
{
    juce::String text;
    for (size_t i = 0; i < a.values.size(); ++i)
        if (a.values[i] != b.values[i])
            text << "parameter " << (int) i << " " << a.values[i] << " > " << b.values[i] << "; ";
    if (! (a.rack == b.rack))
        text << "the rack; ";
    return text;
}

// The saved bytes serve as the measure of equality, covering whatever the processor puts in its
// state.
juce::MemoryBlock stateOf (VyraCorvessaProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// The hand, the clock and the editor of one seed. It owns the editor but only refers to the
// processor, which has to outlive it. All its choices come from one generator, so an added or
// removed draw changes everything that follows for the same seed.
class Monkey
{
public:
    Monkey (unsigned seed, VyraCorvessaProcessor& p) : random (seed), processor (p) {}

    // Gives 0 to n - 1; n must be at least 1, as the distribution needs a range that is not
    // reversed.
    int pick (int n) { return std::uniform_int_distribution<int> (0, n - 1) (random); }
    float unit() { return std::uniform_real_distribution<float> (0.0f, 1.0f) (random); }

    void open()
    {
        editor = std::make_unique<VyraCorvessaEditor> (processor);
        // The editor reads the monkey's clock, so its time moves in play and tick and not with the
        // machine's speed. The lambdas capture this, so the monkey must stay where it is while the
        // editor lives.
        editor->clock.milliseconds = [this] { return nowMs; };
        editor->clock.highResolutionMs = [this] { return (double) nowMs; };
        // Saving and the file chooser are replaced by functions that do nothing, so a stray click
        // neither writes a preset nor opens a dialog that would wait for someone.
        editor->tools.savePreset = [] {};
        editor->layers.launchChooser = [] (juce::FileChooser&, int, std::function<void (const juce::FileChooser&)>) {};
        editor->addToDesktop (0);
        editor->setVisible (true);
        // A new window has seen no press, whatever the hand was doing on the one before.
        held = false;
    }

    // May run with the button down: the editor then has to end its open gestures while being
    // destroyed, since no release will reach it.
    void close()
    {
        editor.reset();
    }

    juce::ComponentPeer& peer() { return *editor->getPeer(); }

    juce::Point<float> randomPoint()
    {
        // One time in four the point is anywhere in the window. Otherwise a shown component is
        // drawn first and then a point inside it, so a small knob comes up as often as a whole
        // page. Another component lying above may still take the press.
        if (pick (4) == 0)
            return { unit() * (float) editor->getWidth(), unit() * (float) editor->getHeight() };
        std::vector<juce::Component*> shown;
        collectShown (*editor, *editor, shown);
        auto* c = shown[(size_t) pick ((int) shown.size())];
        const juce::Point<float> local (unit() * (float) c->getWidth(), unit() * (float) c->getHeight());
        return editor->getLocalPoint (c, local);
    }

    void pointer (juce::Point<float> at, juce::ModifierKeys buttons)
    {
        pointerThroughPeer (peer(), at, buttons);
        // Remembered because a release or the next drag step starts from where the pointer was.
        last = at;
    }

    // Left and right exclude each other, with right one time in six; shift, alt and command are
    // drawn independently, so they can combine.
    juce::ModifierKeys pressMods()
    {
        int flags = pick (6) == 0 ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
        if (pick (8) == 0)
            flags |= juce::ModifierKeys::shiftModifier;
        if (pick (10) == 0)
            flags |= juce::ModifierKeys::altModifier;
        if (pick (12) == 0)
            flags |= juce::ModifierKeys::commandModifier;
        return juce::ModifierKeys (flags);
    }

    void play()
    {
        // The audio thread is calling processBlock in this mode; a second call from here would run
        // at the same time.
        if (threaded)
            return;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        if (pick (4) == 0)
        {
            const int note = 36 + pick (48);
            // A note already on gets its note-off, so it is not started twice. One that is off
            // gets a note-off half of the time too, which tests an end without a start.
            if (notesOn.count (note) != 0 || pick (2) == 0)
            {
                midi.addEvent (juce::MidiMessage::noteOff (1, note), pick (blockSize));
                notesOn.erase (note);
            }
            else
            {
                // The velocity is 1 to 127, as a note-on with velocity 0 means note-off in MIDI.
                // The position is 0 to 255, inside the block.
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (1 + pick (127))), pick (blockSize));
                notesOn.insert (note);
            }
        }
        buffer.clear();
        processor.processBlock (buffer, midi);
        // 256 samples at 48 kHz last 5.33 ms, rounded up to 6. The stamp after it uses the clock
        // the editor was given, so the two can be compared.
        nowMs += 6;
        processor.lastCallbackMs.store (nowMs);
    }

    void tick()
    {
        // The clock moves before the timers run, so both see the new time. The editor may be
        // absent: a reopen ticks once between closing and opening.
        nowMs += 33;
        processor.timerCallback();
        if (editor != nullptr)
            editor->timerCallback();
    }

    juce::KeyPress randomKey()
    {
        const int command = juce::ModifierKeys::commandModifier;
        const int shift = juce::ModifierKeys::shiftModifier;
        // Cases 0 to 6 come up one time in ten each, and the default takes the remaining three.
        // Case 3 gives command with 0 to 4, the page keys.
        switch (pick (10))
        {
            case 0: return juce::KeyPress ('z', command, 0);
            case 1: return juce::KeyPress ('z', command | shift, 0);
            case 2: return juce::KeyPress ('y', command, 0);
            case 3: return juce::KeyPress ('0' + pick (5), command, 0);
            case 4: return juce::KeyPress (juce::KeyPress::tabKey);
            case 5: return juce::KeyPress (juce::KeyPress::escapeKey);
            case 6:
            {
                const int keys[] = { juce::KeyPress::leftKey, juce::KeyPress::rightKey, juce::KeyPress::upKey,
                                     juce::KeyPress::downKey, juce::KeyPress::returnKey, juce::KeyPress::spaceKey,
                                     juce::KeyPress::deleteKey, juce::KeyPress::backspaceKey, juce::KeyPress::homeKey,
                                     juce::KeyPress::endKey, juce::KeyPress::pageUpKey, juce::KeyPress::pageDownKey };
                return juce::KeyPress (keys[pick ((int) std::size (keys))], pick (3) == 0 ? shift : 0, 0);
            }
            default:
            {
                // 32 + 0 to 94 gives 32 to 126, the printable ASCII characters.
                const auto c = (juce::juce_wchar) (32 + pick (95));
                return juce::KeyPress ((int) c, pick (4) == 0 ? command : 0, c);
            }
        }
    }

    /** One random event; `log` says what it was. True when it only changes what is seen. */
    bool step (juce::String& log)
    {
        // The width of a band is its weight: below 22 is a press, 22 to 41 a drag, and 112 to 123
        // a menu pick, so 22, 20 and 12 out of 124. A new event needs its own band and a matching
        // total here.
        const int what = pick (124);
        if (what >= 112)
        {
            // An item of an open menu, picked with the keyboard as a player may.
            auto& desktop = juce::Desktop::getInstance();
            // Goes from the front window backwards and stops at the first visible one that is not
            // the editor. Return may close that window, so nothing touches it afterwards.
            for (int c = desktop.getNumComponents(); --c >= 0;)
            {
                auto* window = desktop.getComponent (c);
                if (window == nullptr || window == editor.get() || ! window->isVisible() || window->getPeer() == nullptr)
                    continue;
                const int downs = 1 + pick (8);
                log << "menu item " << downs << "; ";
                for (int k = 0; k < downs; ++k)
                    window->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
                window->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
                break;
            }
            return false;
        }
        if (what < 22)
        {
            // A press while the button is down would leave the earlier one without its release, so
            // the hand lets go first.
            if (held)
            {
                log << "up; ";
                pointer (last, {});
                held = false;
            }
            const auto at = randomPoint();
            const auto mods = pressMods();
            log << "down " << at.toString() << (mods.isRightButtonDown() ? " right" : "") << "; ";
            pointer (at, mods);
            held = true;
            heldMods = mods;
        }
        else if (what < 42)
        {
            // Without a press there is nothing to drag; the event is spent and the audio still
            // plays after it.
            if (! held)
                return false;
            const int moves = 1 + pick (6);
            for (int i = 0; i < moves; ++i)
            {
                // Each step moves up to 40 pixels either way on both axes, since (0 to 1 - 0.5) *
                // 80 runs from -40 to 40. One step in ten jumps to a random place, and the pointer
                // may leave the window.
                auto to = last + juce::Point<float> ((unit() - 0.5f) * 80.0f, (unit() - 0.5f) * 80.0f);
                if (pick (10) == 0)
                    to = randomPoint();
                pointer (to, heldMods);
            }
            log << "drag " << last.toString() << "; ";
        }
        else if (what < 54)
        {
            if (held)
            {
                log << "up " << last.toString() << "; ";
                pointer (last, {});
                held = false;
            }
        }
        else if (what < 58)
        {
            if (held)
            {
                pointer (last, {});
                held = false;
            }
            const auto at = randomPoint();
            log << "double-click " << at.toString() << "; ";
            for (int k = 0; k < 2; ++k)
            {
                pointer (at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
                pointer (at, {});
            }
        }
        else if (what < 63)
        {
            // With the button down the wheel turns under the held pointer, so a wheel gesture
            // meets an open drag on the same control.
            const auto at = held ? last : randomPoint();
            juce::MouseWheelDetails wheel {};
            wheel.deltaY = (unit() - 0.5f) * 1.2f;
            wheel.deltaX = pick (4) == 0 ? (unit() - 0.5f) : 0.0f;
            log << "wheel " << at.toString() << "; ";
            peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at, juce::Time::currentTimeMillis(), wheel);
        }
        else if (what < 73)
        {
            const auto key = randomKey();
            log << "key " << key.getTextDescription() << "; ";
            peer().handleKeyPress (key);
        }
        else if (what < 76)
        {
            // These keep the proportions of 1200 by 1124: 840 is 0.7 of 1200, and 0.7 * 1124 =
            // 786.8 gives 787.
            const juce::Point<int> sizes[] = { { 840, 787 }, { 2100, 1967 }, { 1020, 955 }, { 1200, 1124 } };
            const auto size = sizes[(size_t) pick (4)];
            log << "size " << size.toString() << "; ";
            editor->setSize (size.x, size.y);
            // While a control is held, a new geometry may change the value being dragged, so the
            // step claims to be a mere look only with the hand up. The skin, page and view menu
            // steps follow the same rule.
            return ! held;
        }
        else if (what < 79)
        {
            const int skin = pick (4);
            log << "skin " << skin << "; ";
            editor->applySkin (skin);
            return ! held;
        }
        else if (what < 84)
        {
            // Gives -1 to 3, where -1 is the page outside the four layer pages. One time in three
            // the floor is toggled instead.
            const int page = pick (5) - 1;
            log << "page " << page << "; ";
            if (pick (3) == 0)
                editor->showFloor (! editor->floorShown);
            else
                editor->selectPage (page);
            return ! held;
        }
        else if (what < 86)
        {
            log << "reopen" << (held ? " while held" : "") << "; ";
            // The tick between the two runs the processor's timer with no editor there, as when a
            // host closes the window for a while.
            close();
            tick();
            open();
        }
        else if (what < 89)
        {
            const int n = pick (3);
            log << "preset " << n << "; ";
            if (n == 0)
                editor->tools.stepPreset (pick (2) == 0 ? -1 : 1);
            else
                processor.loadFactoryPreset (pick (processor.getNumPrograms()));
        }
        else if (what < 92)
        {
            const int k = pick (8);
            if (pick (2) == 0)
            {
                log << "variation " << k << "; ";
                editor->layers.pickVariation (k);
            }
            else
            {
                // The ids start at 1 because a JUCE menu returns 0 when it is dismissed.
                const int id = 1 + pick (2);
                log << "variation menu " << k << " " << id << "; ";
                editor->layers.variationMenuResult (k, id);
            }
        }
        else if (what < 100)
        {
            log << "ticks; ";
            // n is drawn once, in the initialiser; drawn in the condition, it would change on
            // every pass.
            for (int i = 0, n = 1 + pick (10); i < n; ++i)
                tick();
        }
        else if (what < 104)
        {
            // The host recalls a state (a session, its own preset list) while the player plays.
            log << "host state" << (held ? " while held" : "") << "; ";
            // The state is taken before the optional preset change, so half of the time the recall
            // has to bring back values that were just replaced, and otherwise it restores what is
            // already there.
            const auto state = stateOf (processor);
            if (pick (2) == 0)
                processor.loadFactoryPreset (pick (processor.getNumPrograms()));
            processor.setStateInformation (state.getData(), (int) state.getSize());
        }
        else if (what < 108)
        {
            // Host automation of a random parameter.
            const int index = pick (numParams);
            auto* parameter = processor.parameters[(size_t) index];
            log << "automation " << index << "; ";
            // The begin and end around the value keep the host's counts level, so an imbalance
            // found later comes from the editor or the pad and not from this step.
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (unit());
            parameter->endChangeGesture();
        }
        else
        {
            const int id = 1 + pick (20);
            log << "view menu " << id << "; ";
            editor->viewMenuResult (id);
            return ! held;
        }
        // The events that reach this line may change the sound, so the caller does not compare it.
        return false;
    }

    void letGo()
    {
        if (held && editor != nullptr)
            pointer (last, {});
        held = false;
        juce::PopupMenu::dismissAllActiveMenus();
    }

    std::mt19937 random;
    VyraCorvessaProcessor& processor;
    std::unique_ptr<VyraCorvessaEditor> editor;
    // The count is unsigned, and starting high leaves room to subtract an interval without
    // wrapping below zero.
    juce::uint32 nowMs = 1000000;
    bool held = false;
    juce::ModifierKeys heldMods;
    juce::Point<float> last;
    std::set<int> notesOn;
    bool threaded = false;
};

/** The host's audio thread: plays blocks with random notes until stopped. */
struct AudioThread
{
    explicit AudioThread (VyraCorvessaProcessor& p) : processor (p)
    {
        thread = std::thread ([this] {
            // The fixed seed repeats the same notes, but how blocks fall between the events
            // depends on the scheduler, so a threaded run cannot be replayed exactly.
            std::mt19937 random (7);
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            while (! stop.load())
            {
                midi.clear();
                if (random() % 3 == 0)
                {
                    const int note = 36 + (int) (random() % 48);
                    midi.addEvent (random() % 2 == 0 ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, note), 0);
                }
                buffer.clear();
                processor.processBlock (buffer, midi);
                processor.lastCallbackMs.store (juce::Time::getMillisecondCounter());
                // A block stands for 5.33 ms of sound, so a pause of half a millisecond plays far
                // faster than real time and gives more chances to overlap with the editor's work.
                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
            // A last block after the loop releases notes still on, so none sounds into the checks
            // that follow.
            midi.clear();
            midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            processor.processBlock (buffer, midi);
        });
    }
    ~AudioThread()
    {
        // The flag has to be set before the join, which would otherwise wait forever on a loop
        // still running.
        stop.store (true);
        thread.join();
    }
    VyraCorvessaProcessor& processor;
    std::atomic<bool> stop { false };
    std::thread thread;
};

/** Where a bound control shows another value than its parameter holds. */
juce::String controlsOffTheirParameters (VyraCorvessaEditor& e, VyraCorvessaProcessor& p)
{
    juce::String text;
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c) {
        // Unlike collectShown, this goes into hidden children as well, so the controls of pages
        // not on show are compared too.
        for (auto* child : c.getChildren())
        {
            const int index = child->getProperties().getWithDefault ("midiTarget", -1);
            if (index >= 0 && index < numParams)
            {
                auto* parameter = p.parameters[(size_t) index];
                const float value = parameter->getValue();
                if (auto* knob = dynamic_cast<juce::Slider*> (child))
                {
                    const auto range = parameter->getNormalisableRange();
                    // The knob holds the value in its own units and the parameter a normalised
                    // one, so that is converted first. The tolerance is a thousandth of the range:
                    // 0.1 for a range of 0 to 100, plus a tiny constant for rounding.
                    if (std::abs (knob->getValue() - (double) parameter->convertFrom0to1 (value)) > 1.0e-3 * (range.end - range.start) + 1.0e-6)
                        text << "knob " << index << " shows " << knob->getValue() << ", holds " << parameter->convertFrom0to1 (value) << "; ";
                }
                else if (auto* box = dynamic_cast<juce::ComboBox*> (child);
                         box != nullptr && ! (bool) box->getProperties().getWithDefault ("heard", false))
                {
                    // (A box marked heard names the item heard, by design, until the page shows it again.)
                    const int items = box->getNumItems();
                    // Choices are spread evenly over 0 to 1: with 12 items, 5/11 = 0.4545 times 11
                    // gives item 5, and 1.0 gives item 11.
                    const int expected = items > 1 ? juce::roundToInt (value * (float) (items - 1)) : 0;
                    if (box->getSelectedItemIndex() != expected)
                        text << "box " << index << " shows " << box->getSelectedItemIndex() << " '" << box->getText() << "', holds " << expected << " '"
                             << box->getItemText (expected) << "' heard " << corvessa::editor::heardValue (p, index, p.lastCallbackMs.load()) << "; ";
                }
                else if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getClickingTogglesState())
                {
                    // Plain push buttons were left out by the condition above, as they have no
                    // state to compare; a switch is on from 0.5 upwards.
                    if (button->getToggleState() != (value >= 0.5f))
                        text << "switch " << index << " shows " << (int) button->getToggleState() << ", holds " << value << "; ";
                }
            }
            visit (*child);
        }
    };
    visit (e);
    return text;
}

} // namespace

/** The parameters the pad keeps in their gesture a while after the hand lets go. */
std::set<int> padTargetsInGesture (VyraCorvessaProcessor& p)
{
    std::set<int> open;
    auto& engine = *p.padEngine;
    // The snapshot counts just while the gesture is active. Its entries hold positions in
    // targetParams, which are turned into the parameter indices that describeGestures compares.
    if (engine.gestureActive)
        for (const auto& s : engine.snapshot)
            open.insert (engine.setup.targetParams[(size_t) s.target]->getParameterIndex());
    return open;
}

// GoogleTest names the suite after the fixture, so this empty class lets the long run be filtered
// apart from the other editor tests.
class EditorMonkey : public EditorTest
{
};

TEST_F (EditorMonkey, RandomHandsLeaveNoGestureOpenAndTheStateWhole)
{
    padtest::ignoreXErrors();
    // To replay a failure, set MONKEY_FIRST to the seed reported and MONKEY_SEEDS to 1: a seed
    // starts with its own processor and generator, so it does not depend on the ones before.
    const int seeds = juce::SystemStats::getEnvironmentVariable ("MONKEY_SEEDS", "2").getIntValue();
    const int firstSeed = juce::SystemStats::getEnvironmentVariable ("MONKEY_FIRST", "1").getIntValue();
    const int events = juce::SystemStats::getEnvironmentVariable ("MONKEY_EVENTS", "200").getIntValue();

    const bool strict = juce::SystemStats::getEnvironmentVariable ("MONKEY_STRICT", "0").getIntValue() != 0;
    for (int seed = firstSeed; seed < firstSeed + seeds; ++seed)
    {
        // The order of these objects matters when an ASSERT leaves early. They are destroyed in
        // reverse: the audio thread is joined first, then the editor goes, then the gesture
        // counter, and the processor last.
        auto p = std::make_unique<VyraCorvessaProcessor>();
        p->prepareToPlay (48000.0, blockSize);
        HostGestures host (*p);
        Monkey monkey ((unsigned) seed, *p);
        std::unique_ptr<AudioThread> audio;
        if (juce::SystemStats::getEnvironmentVariable ("MONKEY_THREAD", "0").getIntValue() != 0)
        {
            // Set before the thread starts, so play already keeps away from processBlock.
            monkey.threaded = true;
            audio = std::make_unique<AudioThread> (*p);
        }
        monkey.open();
        juce::String log;
        for (int i = 0; i < events; ++i)
        {
            // Both snapshots lie right around the step, before play and the message loop run, so a
            // difference points to the step itself.
            const auto before = soundOf (*p);
            if (monkey.step (log))
            {
                EXPECT_EQ (soundDifference (before, soundOf (*p)), "") << "seed " << seed << ": a look changed the sound: " << log;
            }
            monkey.play();
            if (i % 5 == 0)
                monkey.tick();
            // Menus are left open two times in three, which gives a later step something to pick
            // from.
            if (monkey.pick (3) == 0)
                juce::PopupMenu::dismissAllActiveMenus();
            // Controls and menus catch up through posted messages, so the checks below would see
            // old values without this.
            drainMessages();
            if (strict) // MONKEY_STRICT=1: the controls are checked after every event too
            {
                ASSERT_EQ (controlsOffTheirParameters (*monkey.editor, *p), "") << "seed " << seed << ": " << log;
            }
            if (! monkey.held)
            {
                // Tested with the hand up, because a held control has its gesture open by right.
                // The pad's targets are excused here and no longer after the idle wait at the end.
                // ASSERT ends the whole test, later seeds included.
                ASSERT_EQ (describeGestures (host, padTargetsInGesture (*p)), "") << "seed " << seed << ": nothing held: " << log;
            }
        }
        monkey.letGo();
        // Joins the audio thread, so nothing else changes the processor while its state is read
        // below.
        audio.reset();
        // DRIVE keeps the pad's targets in their gesture while it runs; the idle close needs a while.
        p->padEngine->setDrive (false);
        // Twelve ticks move the monkey's clock by 12 * 33 = 396 ms; the messages pumped next and
        // one more tick let the editor take in what that closed.
        for (int i = 0; i < 12; ++i)
            monkey.tick();
        pumpMessages (450);
        monkey.tick();

        EXPECT_EQ (describeGestures (host), "") << "seed " << seed << ": " << log;

        // A step that carries a name names something (an unnamed one is shown as CHANGE).
        corvessa::editor::flushParameterChanges (*p);
        for (const auto& name : p->undoManager.getUndoDescriptions())
            if (name.isNotEmpty())
            {
                // The part before the separator must hold more than spaces, so a name that begins
                // with the separator fails.
                EXPECT_TRUE (name.upToFirstOccurrenceOf (juce::String::charToString (historyStepSeparator), false, false).trim().isNotEmpty())
                    << "seed " << seed << ": a step named '" << name << "'";
            }

        // The state round-trips through a fresh instance.
        const auto state = stateOf (*p);
        VyraCorvessaProcessor other;
        other.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_TRUE (stateOf (other) == state) << "seed " << seed;

        EXPECT_EQ (controlsOffTheirParameters (*monkey.editor, *p), "") << "seed " << seed << ": " << log;

        // Undoing the newest steps and redoing them gives the same sound back; every step undone changes something.
        const int steps = std::min (8, p->undoManager.getUndoDescriptions().size());
        int undone = 0;
        for (; undone < steps; ++undone)
        {
            const auto before = stateOf (*p);
            // Read before undo, because afterwards the manager would describe the next older step.
            const auto name = p->undoManager.getUndoDescription();
            p->undoManager.undo();
            corvessa::editor::flushParameterChanges (*p);
            // A copy of the variation in use onto a slot that holds the same, and a press whose
            // changes came back to where they were (left unnamed, shown as CHANGE), are steps of
            // their own by design and undo to the same sound.
            const auto label = historyStepLabel (name);
            // Both conditions on the label are needed for the exemption, so a variation step
            // without the ">" still has to change the state.
            if (name.isNotEmpty() && ! (label.startsWith ("VARIATION") && label.contains (">")))
            {
                EXPECT_FALSE (stateOf (*p) == before) << "seed " << seed << ": undoing '" << name << "' changed nothing";
            }
        }
        for (int i = 0; i < undone; ++i)
            p->undoManager.redo();
        corvessa::editor::flushParameterChanges (*p);
        EXPECT_TRUE (stateOf (*p) == state) << "seed " << seed << ": " << undone << " steps undone and redone";

        monkey.close();
    }
}
