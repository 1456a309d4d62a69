// The dock component behind RANDOM and RESET: its settings line read back and round-tripped,
// the amount's words, the layout at the editor's width and at the label's threshold, the quick
// picks' tooltips, the keys, the action and its enabling, right clicks that press no key and a
// right drag that moves no amount, the ORIGINAL key's states, and the colours of its bottom line
// in every skin.

#include "EditorTestSupport.h"
#include "UiTestSupport.h"

#include "pad/PadPanelTestRig.h"
#include "ui/tools/DockContents.h"
#include "ui/tools/RandomDock.h"
#include "ui/views/look/Contrast.h"

using vyra::corvessa::ui::RandomDock;
using vyra::test::mouseAt;

namespace
{
/** A left click in the middle of a button, synchronously. */
void clickOn (juce::Component& button)
{
    // The same point serves as the current position and as the place the press began, so the
    // button sees a still click and not a drag. The parameter is a plain Component because
    // juce::Button keeps its own mouse handlers protected.
    const auto centre = button.getLocalBounds().getCentre().toFloat();
    button.mouseDown (mouseAt (button, centre, centre));
    button.mouseUp (mouseAt (button, centre, centre));
}

/** A dock as the RANDOM tool builds it, at the editor's size, recording its callbacks. */
struct Dock
{
    // The callbacks capture this and fill the members below, so a Dock has to stay where it was
    // built; the tests use it in place and never copy or move it.
    explicit Dock (int width = 716, int height = 176)
    {
        dock = vyra::corvessa::ui::makeRandomDock();
        dock->setSize (width, height);
        dock->onAction = [this] (const juce::StringArray& names, float amount) { actions.push_back ({ names, amount }); };
        dock->onClose = [this] { ++closes; };
        dock->onOriginal = [this] { ++originals; };
    }

    // Reads the chips in the order the dock holds them, so the result is in chip order and not in
    // the order of ticking. Expected lists must be written the same way.
    juce::StringArray ticked() const
    {
        juce::StringArray names;
        for (const auto& chip : dock->chips)
            if (chip->getToggleState())
                names.add (chip->name);
        return names;
    }

    void click (juce::Button& button) { clickOn (button); }

    // Calls the dock's own handler directly, past keyboard focus and the window peer. The result
    // tells whether the dock took the key, not whether anything came of it.
    bool press (int keyCode, juce::ModifierKeys mods = {}) { return dock->keyPressed (juce::KeyPress (keyCode, mods, 0)); }

    // Declared before the dock on purpose: members are destroyed in reverse order, so the look is
    // in place before the dock is built and outlives it.
    vyra::test::LookScope look { 2 };
    std::unique_ptr<RandomDock> dock;
    // One entry per roll: the ticked names and the amount as a fraction, so a slider at 35 arrives
    // as 0.35.
    std::vector<std::pair<juce::StringArray, float>> actions;
    int closes = 0, originals = 0;
};

/** A dock that counts its layouts. */
struct CountingDock : RandomDock
{
    // Two chips, no quick picks and VETAS ticked at the start: just enough to have something to
    // lay out.
    CountingDock() : RandomDock ({ { "VETAS", "" }, { "OSC", "" } }, {}, { "VETAS" }, vyra::corvessa::ui::randomDockWords()) {}
    void resized() override
    {
        // Counts before handing on, so both a size change and a layout the dock asks of itself are
        // seen.
        ++layouts;
        RandomDock::resized();
    }
    int layouts = 0;
};
} // namespace

//==============================================================================
TEST (RandomDock, SettingsLinesAreReadAndRoundTrip)
{
    // The expected amount and ticks serve twice: against the dock after reading, and to build the
    // line it should write back.
    struct Case
    {
        const char* line;
        int amount;
        juce::StringArray ticked;
    };
    // Out-of-range amounts are pulled to 0 or 100, and names that match no chip are dropped:
    // "150|X" gives 100 and no ticks. Leading spaces before the number do no harm. A line without
    // a bar leaves the new dock's 60 and VETAS standing.
    const Case cases[] = {
        { "60|VETAS OSC", 60, { "VETAS", "OSC" } },
        { "150|X", 100, {} },
        { "without a bar", 60, { "VETAS" } }, // nothing changes
        { "  -7|OSC", 0, { "OSC" } },
        { "+42|WAVES VETAS", 42, { "VETAS", "WAVES" } }, // chip order, whatever the line's
        { "abc|OSC", 0, { "OSC" } },                     // no digits read as 0
        { "33.9|OSC", 33, { "OSC" } },
        { "99999999999999999999|OSC", 100, { "OSC" } }, // no overflow into a small number
        { "60|", 60, {} },
        { "60|VETAS  OSC", 60, { "VETAS", "OSC" } }, // the empty name ticks nothing
        { "60|vetas OSC ", 60, { "OSC" } },          // names match exactly
        { "12|OSC|VETAS", 12, {} },                  // one name after the first bar
        { "|WINDS RACK", 0, { "WINDS", "RACK" } },
    };

    for (const auto& c : cases)
    {
        // A new dock for each line, because the case without a bar expects the starting values and
        // not what an earlier line left behind.
        Dock d;
        d.dock->applyDockSettings (c.line);
        EXPECT_EQ ((int) d.dock->amount.getValue(), c.amount) << c.line;
        EXPECT_EQ (d.ticked(), c.ticked) << c.line;
        EXPECT_EQ (d.dock->actionKey.isEnabled(), ! c.ticked.isEmpty()) << c.line;

        // The written line is the normalised form, not the input: "+42|WAVES VETAS" comes back as
        // "42|VETAS WAVES", and "60|" keeps its bar with nothing after it.
        const auto text = d.dock->dockSettingsText();
        EXPECT_EQ (text, juce::String (c.amount) + "|" + c.ticked.joinIntoString (" ")) << c.line;

        // The second dock starts with VETAS ticked, so this also shows that reading replaces the
        // ticks: after "60|" none may be left.
        Dock again;
        again.dock->applyDockSettings (text);
        EXPECT_EQ (again.dock->dockSettingsText(), text) << c.line;
    }
}

TEST (RandomDock, TheAmountIsNamedByItsWord)
{
    // clang-format off
    const std::pair<int, const char*> cases[] = { { 0, "SUBTLE" }, { 24, "SUBTLE" }, { 25, "MILD" }, { 49, "MILD" },
                                                  { 50, "BOLD" }, { 79, "BOLD" }, { 80, "WILD" }, { 100, "WILD" } };
    // clang-format on
    Dock d;
    EXPECT_EQ (d.dock->amountText(), "BOLD  60%"); // a new dock stands at 60
    // Both ends of each band are tried: 24 is still SUBTLE and 25 already MILD, 79 is BOLD and 80
    // WILD. Two spaces part the word from the number.
    for (const auto& [value, word] : cases)
    {
        d.dock->amount.setValue (value);
        EXPECT_EQ (d.dock->amountText(), juce::String (word) + "  " + juce::String (value) + "%");
    }
}

TEST (RandomDock, LaysOutItsGridQuickPicksSliderAndKeys)
{
    Dock d; // the RANDOM dock on the editor: 15 chips, 716 x 176
    const auto& chips = d.dock->chips;
    ASSERT_EQ (chips.size(), 15u);
    // Eight chips to a row, with 6 px between columns and between rows. Chip 9 is column 1 of row
    // 1: x 16 + 86 = 102, y 38 + 30 = 68.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ (chips[(size_t) i]->getBounds(), juce::Rectangle<int> (16 + (i % 8) * 86, 38 + (i / 8) * 30, 80, 24)) << i;

    // The quick picks run from x 16, 6 apart, at least 66 wide, 4 px below the chips.
    int x = 16;
    // Only a least width is fixed here, so each key's expected x is carried on from the real right
    // edge of the one before it.
    for (const auto& quick : d.dock->quicks)
    {
        const auto b = quick.key->getBounds();
        EXPECT_EQ (b.getPosition(), juce::Point<int> (x, 96)) << quick.key->getButtonText();
        EXPECT_GE (b.getWidth(), 66);
        EXPECT_EQ (b.getHeight(), 24);
        x = b.getRight() + 6;
    }
    // After the loop x already stands 6 px past the last quick pick; the amount's label takes the
    // next 70 px, then the slider begins.
    const auto slider = d.dock->amount.getBounds();
    EXPECT_EQ (slider.getX(), x + 70);
    EXPECT_EQ (slider.getY(), 96);
    // The slider takes what is left after keeping 96 px free at the right, but never more than
    // 160. With its x at 460 both come to 160; further right it gets narrower.
    EXPECT_EQ (slider.getWidth(), std::min (716 - slider.getX() - 96, 160));
    EXPECT_TRUE (d.dock->amount.isVisible());

    // The bottom line is built from the right: the action key ends at 700, 16 px from the edge,
    // and CLOSE ends at 606, 6 px before it. The note gets the rest, from 16 to 518, 12 px short
    // of CLOSE.
    EXPECT_EQ (d.dock->actionKey.getBounds(), juce::Rectangle<int> (612, 140, 88, 24));
    EXPECT_EQ (d.dock->closeKey.getBounds(), juce::Rectangle<int> (530, 140, 76, 24));
    EXPECT_FALSE (d.dock->originalKey.isVisible());
    EXPECT_EQ (d.dock->noteBox(), juce::Rectangle<int> (16, 140, 502, 24));

    // The first argument shows the ORIGINAL key and the second selects its wider form. Its right
    // edge stays at 524 either way (432 + 92, 396 + 128), so it grows to the left and the note box
    // gives up the room.
    d.dock->setRollState (true, false);
    EXPECT_EQ (d.dock->originalKey.getBounds(), juce::Rectangle<int> (432, 140, 92, 24));
    EXPECT_EQ (d.dock->noteBox().getWidth(), 432 - 28);
    d.dock->setRollState (true, true);
    EXPECT_EQ (d.dock->originalKey.getBounds(), juce::Rectangle<int> (396, 140, 128, 24));

    // Nothing reaches outside a dock too small for its contents.
    d.dock->setSize (120, 60);
    // The chip rows and the bottom line would lie far below a height of 60, so each child's bounds
    // have to be cut to the dock. Hidden children are checked as well.
    for (auto* child : d.dock->getChildren())
        EXPECT_TRUE (d.dock->getLocalBounds().contains (child->getBounds())) << child->getBounds().toString();
}

TEST (RandomDock, TheAmountLabelNeedsADock540Wide)
{
    // Each row holds the dock's width, whether the label has room, the narrowest quick pick, and
    // how far past the usual 6 px gap the slider starts. One pixel less than 540 drops the label,
    // so the slider moves from 70 to 4 and the keys may shrink from 66 to 56.
    for (const auto& [width, room, least, offset] : { std::tuple { 539, false, 56, 4 }, std::tuple { 540, true, 66, 70 } })
    {
        Dock d (width, 176);
        EXPECT_EQ (d.dock->amountLabelRoom, room) << width;
        const auto& last = *d.dock->quicks.back().key;
        EXPECT_EQ (d.dock->amount.getX(), last.getRight() + 6 + offset) << width;
        int narrowest = 1000;
        for (const auto& quick : d.dock->quicks)
            narrowest = std::min (narrowest, quick.key->getWidth());
        EXPECT_EQ (narrowest, least) << width; // "ALL" takes the least width
    }
}

TEST (RandomDock, QuickPicksTickTheirChipsAndSayWhatTheyTick)
{
    Dock d;
    // Finds a pick by its caption. A caption that no pick has gives "(none)", which fails the
    // comparison instead of reading a missing key.
    const auto tooltipOf = [&d] (const char* label) {
        for (const auto& quick : d.dock->quicks)
            if (quick.key->getButtonText() == label)
                return quick.key->getTooltip();
        return juce::String ("(none)");
    };
    EXPECT_EQ (tooltipOf ("THE VETAS"), "Tick VETAS");
    EXPECT_EQ (tooltipOf ("THE TIME"), "Tick TAPS, ECHO, SPACE, LFO");
    EXPECT_EQ (tooltipOf ("ALL"), "Tick everything");

    for (const auto& quick : d.dock->quicks)
        if (quick.key->getButtonText() == "THE WINDS")
            d.click (*quick.key);
    // VETAS was ticked in the new dock and is gone now: a quick pick replaces the ticks, it does
    // not add to them.
    EXPECT_EQ (d.ticked(), juce::StringArray ({ "WINDS", "RACK" }));

    // Only the count decides "everything".
    std::vector<RandomDock::Quick> quicks { { "ODD", { "A", "B", "NOT A CHIP" } }, { "TWO", { "A", "B" } } };
    RandomDock small ({ { "A", "" }, { "B", "" }, { "C", "" } }, quicks, {}, vyra::corvessa::ui::randomDockWords());
    // ODD lists three names and the dock has three chips, so it reads as everything although C is
    // not among them. TWO lists two of three and is spelled out.
    EXPECT_EQ (small.quicks[0].key->getTooltip(), "Tick everything");
    EXPECT_EQ (small.quicks[1].key->getTooltip(), "Tick A, B");
    EXPECT_FALSE (small.actionKey.isEnabled()); // no first tick: nothing to roll
}

TEST (RandomDock, KeysAndTheActionRunWithWhatIsTicked)
{
    Dock d;
    d.dock->applyQuick ({ "OSC", "VETAS" });
    d.dock->amount.setValue (35);

    EXPECT_TRUE (d.press (juce::KeyPress::returnKey));
    ASSERT_EQ (d.actions.size(), 1u);
    EXPECT_EQ (d.actions[0].first, juce::StringArray ({ "VETAS", "OSC" })); // chip order
    EXPECT_FLOAT_EQ (d.actions[0].second, 0.35f);

    // Return and Escape count only without modifiers. The single close asserted below also shows
    // that Ctrl+Escape closed nothing.
    EXPECT_FALSE (d.press (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier));
    EXPECT_FALSE (d.press (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier));
    EXPECT_FALSE (d.press ('a'));
    EXPECT_TRUE (d.press (juce::KeyPress::escapeKey));
    EXPECT_EQ (d.closes, 1);
    d.click (d.dock->closeKey);
    EXPECT_EQ (d.closes, 2);
    d.click (d.dock->actionKey);
    EXPECT_EQ (d.actions.size(), 2u);

    // Ticking the last chip off disables the action; Return is still taken, and does nothing.
    d.click (*d.dock->chips[1]); // OSC off
    EXPECT_TRUE (d.dock->actionKey.isEnabled());
    d.click (*d.dock->chips[0]); // VETAS off
    EXPECT_TRUE (d.ticked().isEmpty());
    EXPECT_FALSE (d.dock->actionKey.isEnabled());
    EXPECT_TRUE (d.dock->actionKey.getToggleState()); // lit whatever happens
    EXPECT_TRUE (d.press (juce::KeyPress::returnKey));
    // Called directly, this passes by the disabled key, so the check for an empty selection has to
    // be in the roll itself.
    d.dock->rollTicked();
    EXPECT_EQ (d.actions.size(), 2u);

    // A dock without callbacks still takes its keys.
    d.dock->onClose = nullptr;
    d.dock->onAction = nullptr;
    // VETAS is ticked again so that Return gets past the empty-selection check and really meets
    // the missing onAction.
    d.dock->applyQuick ({ "VETAS" });
    EXPECT_TRUE (d.press (juce::KeyPress::escapeKey));
    EXPECT_TRUE (d.press (juce::KeyPress::returnKey));
}

TEST (RandomDock, OnScreenReturnRollsWhicheverOfItsKeysWasClickedLast)
{
    // On screen a click gives the keyboard focus to what was clicked; Return must still roll
    // (the action key's tip says so), not press the clicked key again.
    vyra::padtest::ignoreXErrors();
    Dock d;
    d.dock->setTopLeftPosition (100, 100);
    // The dock needs a window of its own before getPeer() can return one, and the ORIGINAL key has
    // to be shown before it can be clicked.
    d.dock->addToDesktop (0);
    d.dock->setVisible (true);
    d.dock->setRollState (true, false);
    auto* peer = d.dock->getPeer();
    ASSERT_NE (peer, nullptr);

    // The peer belongs to the dock, so the key's centre is converted to the dock's coordinates
    // first. Passing a button presses it; passing empty modifiers releases it.
    const auto pointer = [&] (juce::Component& key, juce::ModifierKeys buttons) {
        vyra::test::pointerThroughPeer (*peer, d.dock->getLocalPoint (&key, key.getLocalBounds().getCentre()).toFloat(), buttons);
    };

    // The cases share one dock and depend on their order: OSC joins the starting VETAS, the quick
    // pick replaces both, and ORIGINAL leaves the quick pick's ticks alone.
    const struct
    {
        const char* what;
        juce::Button* key;
        juce::StringArray ticked; // after the click
        int originals;            // ORIGINAL presses after the click
    } cases[] = {
        { "a chip", d.dock->chips[1].get(), { "VETAS", "OSC" }, 0 },
        { "a quick pick", d.dock->quicks[2].key.get(), { "TAPS", "ECHO", "SPACE", "LFO" }, 0 },
        { "the ORIGINAL key", &d.dock->originalKey, { "TAPS", "ECHO", "SPACE", "LFO" }, 1 },
    };
    for (const auto& c : cases)
    {
        d.actions.clear();
        d.originals = 0;
        pointer (*c.key, juce::ModifierKeys::leftButtonModifier);
        pointer (*c.key, {});
        ASSERT_EQ (d.ticked(), c.ticked) << c.what;

        EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey))) << c.what;
        // A JUCE button answers a key press by posting its click, so the queue has to run before
        // the checks; otherwise a second press of the clicked key would go unnoticed.
        vyra::test::pumpMessages (30);
        ASSERT_EQ (d.actions.size(), 1u) << c.what;
        EXPECT_EQ (d.actions[0].first, c.ticked) << c.what;
        EXPECT_EQ (d.ticked(), c.ticked) << c.what; // the clicked key is not pressed again
        EXPECT_EQ (d.originals, c.originals) << c.what;
    }

    // Escape still reaches the dock from there.
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (d.closes, 1);
    d.dock->removeFromDesktop();
}

TEST (RandomDock, ARightClickOnAKeyChangesNothingWhereALeftClickActs)
{
    Dock d;
    d.dock->applyQuick ({ "VETAS" });
    d.dock->setRollState (true, false);
    // Ticks and callback counts go into one string, so a single comparison catches an effect of
    // any of the keys, even one that belongs to another key.
    const auto state = [&d] {
        return d.ticked().joinIntoString (" ") + " | actions " + juce::String ((int) d.actions.size()) + " closes "
               + juce::String (d.closes) + " originals " + juce::String (d.originals);
    };
    const auto pick = [&d] (const char* label) -> juce::Button& {
        for (const auto& quick : d.dock->quicks)
            if (quick.key->getButtonText() == label)
                return *quick.key;
        return d.dock->closeKey;
    };

    // The left clicks below act on the shared dock in this order. The quick pick leaves WINDS and
    // RACK ticked, so ROLL is enabled when its turn comes.
    const struct
    {
        const char* what;
        juce::Button& key;
    } keys[] = {
        { "a chip", *d.dock->chips[1] },
        { "a quick pick", pick ("THE WINDS") },
        { "ROLL", d.dock->actionKey },
        { "CLOSE", d.dock->closeKey },
        { "ORIGINAL", d.dock->originalKey },
    };
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    for (const auto& k : keys)
    {
        SCOPED_TRACE (k.what);
        const auto before = state();
        // Compared apart from the string above, which says nothing of the lit state of keys other
        // than the chips.
        const bool lit = k.key.getToggleState();
        const auto centre = k.key.getLocalBounds().getCentre().toFloat();
        juce::Component& key = k.key;
        key.mouseDown (mouseAt (key, centre, centre, right));
        key.mouseUp (mouseAt (key, centre, centre, right));
        EXPECT_EQ (state(), before);
        EXPECT_EQ (k.key.getToggleState(), lit);

        // The control: the same key at the same spot does act on a left click, so the stillness
        // before was due to the right button and not to a dead or disabled key.
        d.click (k.key);
        EXPECT_NE (state(), before);
    }
}

TEST (RandomDock, ARightDragLeavesTheAmountWhereALeftDragMovesIt)
{
    Dock d;
    auto& slider = d.dock->amount;
    const auto before = slider.getValue();
    const auto from = slider.getLocalBounds().getCentre().toFloat();
    // From the centre, 0.4 of the width leads to 0.9 of it: a long drag that still ends inside the
    // slider.
    const auto to = from.translated ((float) slider.getWidth() * 0.4f, 0.0f);
    const auto drag = [&] (juce::ModifierKeys mods) {
        slider.mouseDown (mouseAt (slider, from, from, mods));
        slider.mouseDrag (mouseAt (slider, to, from, mods));
        slider.mouseUp (mouseAt (slider, to, from, mods));
    };

    // The right drag goes first, while the amount is still at its starting value; the left drag
    // then shows that the same movement does change it.
    drag (juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (slider.getValue(), before);

    drag (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    EXPECT_GT (slider.getValue(), before);
}

TEST (RandomDock, TheOriginalKeyFollowsTheRollState)
{
    // This test builds its dock without the Dock helper, so it has to set up the look itself,
    // before the dock.
    vyra::test::LookScope look (2);
    CountingDock dock;
    dock.setSize (716, 146);
    EXPECT_FALSE (dock.originalKey.isVisible());

    // Taken after setSize, which lays the dock out too; from here only layouts caused by the roll
    // state are counted.
    const int before = dock.layouts;
    dock.setRollState (true, false);
    dock.setRollState (true, false); // the timer's every tick: laid out once
    EXPECT_EQ (dock.layouts, before + 1);
    EXPECT_TRUE (dock.originalKey.isVisible());
    EXPECT_EQ (dock.originalKey.getButtonText(), "ORIGINAL");
    EXPECT_FALSE (dock.originalKey.getToggleState());
    EXPECT_EQ (dock.originalKey.getTooltip(),
               "ORIGINAL: the sound you had before you rolled (one undo step). Click again: back to the roll");

    dock.setRollState (true, true);
    EXPECT_EQ (dock.originalKey.getButtonText(), "BACK TO RANDOM");
    EXPECT_TRUE (dock.originalKey.getToggleState());
    EXPECT_EQ (dock.originalKey.getWidth(), 128);
    EXPECT_EQ (dock.originalKey.getTooltip(), "BACK TO RANDOM: the last roll again (one undo step)");

    int originals = 0;
    dock.onOriginal = [&originals] { ++originals; };
    clickOn (dock.originalKey);
    EXPECT_EQ (originals, 1);

    dock.setRollState (false, false);
    EXPECT_FALSE (dock.originalKey.isVisible());
}

TEST (RandomDock, TheBottomLineShowsTheHintQuietlyAndTheNoteInTheMainInk)
{
    // Each skin gets a new look scope and a new dock, so no colours carry over from the skin
    // before.
    for (int skin = 0; skin < 4; ++skin)
    {
        vyra::test::LookScope look (skin);
        auto dock = vyra::corvessa::ui::makeRandomDock();
        dock->setSize (716, 176);
        const auto& palette = vyra::corvessa::currentPalette();
        const auto box = dock->noteBox();

        // The background is read 4 px inside the box's right end at mid-height, where no text may
        // reach, or the ink would be compared with itself. For a box from 16 to 518 that is x 514.
        // The same sample serves both paintings.
        const auto ground = vyra::test::paintComponent (*dock, juce::Colours::black).getPixelAt (box.getRight() - 4, box.getCentreY());
        const auto quiet = vyra::corvessa::ensureContrast (palette.colour (7), palette.colour (1), 5.0f);
        // The expected ink is laid over the background first, because the painted pixel is already
        // a blend. The tolerance of 6 leaves room for rounding and smoothed glyph edges.
        EXPECT_TRUE (vyra::test::colourNear (vyra::test::strongestInk (vyra::test::paintComponent (*dock, juce::Colours::black), ground, box),
                                             ground.overlaidWith (quiet), 6))
            << "skin " << skin;

        dock->note = "RANDOM  VETAS";
        const auto withNote = vyra::test::paintComponent (*dock, juce::Colours::black);
        // The note is painted with alpha 0xCC, 204 of 255 or 80 %, so the expected colour keeps a
        // fifth of the background.
        EXPECT_TRUE (vyra::test::colourNear (vyra::test::strongestInk (withNote, ground, box),
                                             ground.overlaidWith (palette.colour (8).withAlpha ((juce::uint8) 0xCC)), 6))
            << "skin " << skin;
    }
}
