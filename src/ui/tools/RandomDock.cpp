/*
 * Turns a set of ticked chips and an amount into one call of onAction, and lays out and paints the
 * panel around them. The chips' toggle states hold what is ticked: clicks flip them, quick picks
 * and restored settings set them through applyQuick, and tickedNames reads them back for the
 * action, the action key's enabling and the saved text. The text boxes that paint fills are worked
 * out from the bounds resized gave the slider and keys, so resized has to run before paint
 * whenever the size or the ORIGINAL key's state changes.
 */
#include "ui/tools/RandomDock.h"

#include "ui/views/look/Contrast.h"
#include "ui/views/look/Skin.h"
#include "ui/views/look/SkinChip.h"

namespace vyra::corvessa::ui
{

namespace
{
// The dock's grid, in its own pixels.
constexpr int margin = 16;       // left and right edges of the chips, quick picks and keys
constexpr int headerHeight = 38; // the frame's title
constexpr int rowHeight = 24;
constexpr int gap = 6;
constexpr int chipPitch = 78; // a column needs at least 72 px plus its gap
constexpr int quickRowGap = 4;
constexpr int bottomRowOffset = 36; // the bottom row's top, above the bottom edge
constexpr int wideDock = 540;       // from here the AMOUNT label has room
constexpr int actionWidth = 88, closeWidth = 76, originalWidth = 92, backToRandomWidth = 128;
constexpr int sliderMaxWidth = 160, sliderRightRoom = 96;
constexpr double defaultAmount = 60.0;

void makePill (juce::Component& c)
{
    c.getProperties().set ("style", "pill");
    // A click on a key leaves the keyboard focus with the dock, so Return still rolls and
    // Escape still closes; a focused key would take Return as a press of itself.
    c.setWantsKeyboardFocus (false);
}

/** The leading whole number of `text`: spaces, then an optional sign, then digits (none reads
    as 0); saturated far outside any amount, so a long run of digits cannot overflow. */
int leadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = p.getAndAdvance() == '-';

    juce::int64 value = 0;
    while (p.isDigit())
    {
        // The cap is applied after each digit, so value is at most 1000000 before the next
        // multiplication and the product stays far inside 64 bits. "60%" goes 6, 60 and stops at
        // the percent sign; "-12" gives 12, negated on return.
        value = juce::jmin<juce::int64> (value * 10 + (p.getAndAdvance() - '0'), 1000000);
    }
    return (int) (negative ? -value : value);
}
} // namespace

//==============================================================================
RandomDock::RandomDock (std::vector<Chip> chipList, std::vector<Quick> quickList, const juce::StringArray& initialTicks, Words dockWords)
    : words (std::move (dockWords))
{
    setWantsKeyboardFocus (true);

    // The chips come before the quick picks because the quick picks' tooltips compare their length
    // with chips.size().
    for (const auto& chip : chipList)
    {
        auto key = std::make_unique<ChipKey> (chip.name);
        key->setTooltip (chip.help);
        key->setClickingTogglesState (true);
        makePill (*key);
        // The toggle state has already flipped when onClick runs, so the action key is enabled or
        // disabled by the new set of ticks.
        key->onClick = [this] { updateActionEnabled(); };
        addAndMakeVisible (*key);
        chips.push_back (std::move (key));
    }

    for (const auto& quick : quickList)
    {
        auto key = std::make_unique<PlainKey> (quick.label);
        makePill (*key);
        // The count alone decides "everything": a pick as long as the chip list ticks it all.
        key->setTooltip ("Tick " + (quick.names.size() == (int) chips.size() ? juce::String ("everything") : quick.names.joinIntoString (", ")));
        // The names are captured by copy, since quickList ends with the constructor while the key
        // goes on being clicked.
        key->onClick = [this, names = quick.names] { applyQuick (names); };
        addAndMakeVisible (*key);
        quicks.push_back ({ std::move (key), quick.names });
    }

    amount.setSliderStyle (juce::Slider::LinearHorizontal);
    amount.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    amount.setRange (0.0, 100.0, 1.0);
    amount.setValue (defaultAmount, juce::dontSendNotification);
    amount.setDoubleClickReturnValue (true, defaultAmount);
    amount.setTooltip ("AMOUNT: subtle (a nudge from where it is) .. wild (anything goes). Double-click = 60%");
    amount.onValueChange = [this] { repaint(); };
    addChildComponent (amount);
    // Without showAmount the slider is only hidden: it keeps its value, which still goes to
    // onAction and into the settings text.
    amount.setVisible (words.showAmount);

    makePill (actionKey);
    actionKey.setToggleState (true, juce::dontSendNotification);
    actionKey.setButtonText (words.action);
    actionKey.setTooltip (words.actionTip);
    actionKey.onClick = [this] { rollTicked(); };

    makePill (closeKey);
    closeKey.setButtonText (words.close);
    closeKey.setTooltip (words.closeTip);
    closeKey.onClick = [this] {
        if (onClose)
            onClose();
    };

    addAndMakeVisible (actionKey);
    addAndMakeVisible (closeKey);

    makePill (originalKey);
    originalKey.onClick = [this] {
        if (onOriginal)
            onOriginal();
    };
    addChildComponent (originalKey);

    // rollStateKey starts at -1, which matches no real state, so this first call gets past the
    // early return and gives the ORIGINAL key its text and tooltip. applyQuick comes last, as it
    // needs the finished chips.
    setRollState (false, false);
    applyQuick (initialTicks);
}

RandomDock::~RandomDock() = default;

//==============================================================================
juce::StringArray RandomDock::tickedNames() const
{
    juce::StringArray names;
    for (const auto& chip : chips)
        if (chip->getToggleState())
            names.add (chip->name);
    return names;
}

// Must follow every change of ticks, since toggles set without notification don't run a chip's
// onClick. The repaint also refreshes the amount's word, which the dock paints itself.
void RandomDock::updateActionEnabled()
{
    actionKey.setEnabled (! tickedNames().isEmpty());
    repaint();
}

void RandomDock::rollTicked()
{
    // The ticks are tested again here because Return and outside callers get to this method
    // without the action key, whose disabled state would not stop them. An amount of 60 goes out
    // as 0.6.
    const auto names = tickedNames();
    if (! names.isEmpty() && onAction)
        onAction (names, (float) amount.getValue() / 100.0f);
}

void RandomDock::setRollState (bool hasRoll, bool showingOriginal)
{
    // Packs both flags into one number to compare with the last call: no roll is 0, a roll being
    // heard is 2, a roll with the original showing is 3.
    const int key = 2 * (hasRoll ? 1 : 0) + (showingOriginal ? 1 : 0);
    if (key == rollStateKey)
        return;
    rollStateKey = key;

    originalKey.setVisible (hasRoll);
    originalKey.setButtonText (showingOriginal ? "BACK TO RANDOM" : "ORIGINAL");
    originalKey.setToggleState (showingOriginal, juce::dontSendNotification);
    originalKey.setTooltip (showingOriginal ? "BACK TO RANDOM: the last roll again (one undo step)"
                                            : "ORIGINAL: the sound you had before you rolled (one undo step). Click again: back to the roll");
    // The key's width follows its toggle state, and the bottom line's width follows its
    // visibility, so both the layout and the painting are redone.
    resized();
    repaint();
}

void RandomDock::applyQuick (const juce::StringArray& names)
{
    for (auto& chip : chips)
        chip->setToggleState (names.contains (chip->name), juce::dontSendNotification);
    updateActionEnabled();
}

juce::String RandomDock::dockSettingsText() const
{
    // The amount, a bar, then the ticked names in chip order with one space between them.
    // applyDockSettings splits at spaces, so a name survives the round trip only if it has no
    // space in it.
    return juce::String ((int) amount.getValue()) + "|" + tickedNames().joinIntoString (" ");
}

void RandomDock::applyDockSettings (const juce::String& text)
{
    const int bar = text.indexOfChar ('|');
    if (bar < 0)
        return;

    // Set silently, so onValueChange does not run; the repaint for the new amount comes from
    // applyQuick at the end. "250|" gives 100 and "-5|" gives 0.
    amount.setValue (juce::jlimit (0, 100, leadingInteger (text.substring (0, bar))), juce::dontSendNotification);

    // Split at every space: an empty name between two spaces matches no chip.
    const auto rest = text.substring (bar + 1);
    juce::StringArray names;
    if (rest.isNotEmpty())
        names.addTokens (rest, " ", {});
    applyQuick (names);
}

//==============================================================================
juce::String RandomDock::amountWord (double value)
{
    // Each limit belongs to the upper word: 25 is already MILD, 50 BOLD and 80 WILD.
    if (value < 25.0) return "SUBTLE";
    if (value < 50.0) return "MILD";
    if (value < 80.0) return "BOLD";
    return "WILD";
}

juce::String RandomDock::amountText() const
{
    const double value = amount.getValue();
    return amountWord (value) + "  " + juce::String ((int) value) + "%";
}

juce::Font RandomDock::dockFont()
{
    return juce::Font (14.0f, juce::Font::plain).withExtraKerningFactor (0.06f);
}

juce::Rectangle<int> RandomDock::amountLabelBox() const
{
    // The label ends 6 px left of the slider. It fits in the 70 px that resized leaves there in a
    // wide dock.
    const auto s = amount.getBounds();
    return { s.getX() - 64, s.getY(), 58, s.getHeight() };
}

juce::Rectangle<int> RandomDock::amountWordBox() const
{
    const auto s = amount.getBounds();
    return { s.getRight() + 8, s.getY(), 90, s.getHeight() };
}

juce::Rectangle<int> RandomDock::noteBox() const
{
    // Runs from the left margin to 12 px before the nearest visible key. In a dock 600 px wide the
    // close key is at 414, so the line is 386 px wide; with the ORIGINAL key showing at 316 it
    // shrinks to 288.
    const int edge = originalKey.isVisible() ? originalKey.getX() : closeKey.getX();
    return { margin, getHeight() - bottomRowOffset, juce::jmax (0, edge - 28), rowHeight };
}

//==============================================================================
void RandomDock::resized()
{
    const auto area = getLocalBounds();
    const int w = getWidth(), h = getHeight();
    // Nothing reaches past the dock: a row is never taller, a cell never wider, than what is
    // left of it.
    const auto fit = [&area] (juce::Rectangle<int> r) { return r.getIntersection (area); };

    // The chips, in rows of as many 72 px (or wider) columns as fit.
    const int n = (int) chips.size();
    const int inner = juce::jmax (0, w - 2 * margin);
    // Adding one gap to the inner width lets the last column do without its own. At 540 px the
    // inner width is 508, so (508 + 6) / 78 gives 6 columns of (508 - 30) / 6 = 79 px. There is at
    // least one column, even at zero width, so the division below is defined, and never more
    // columns than chips.
    const int columns = juce::jlimit (1, juce::jmax (1, n), (inner + gap) / chipPitch);
    const int cellWidth = (inner - gap * (columns - 1)) / columns;
    int y = headerHeight;

    for (int i = 0; i < n; ++i)
    {
        const int column = i % columns, row = i / columns;
        chips[(size_t) i]->setBounds (fit ({ margin + column * (cellWidth + gap), headerHeight + row * (rowHeight + gap),
                                             cellWidth, rowHeight }));
    }
    if (n > 0)
    {
        // Rounds up, so a part-filled last row counts: 8 chips in 6 columns make 2 rows, and y
        // becomes 38 + 48 + 6 = 92.
        const int rows = (n + columns - 1) / columns;
        y = headerHeight + rows * rowHeight + (rows - 1) * gap;
    }

    // The quick picks and the slider share one row.
    y += quickRowGap;
    const auto font = dockFont();
    const int leastQuick = w < wideDock ? 56 : 66;
    int x = margin;

    for (auto& quick : quicks)
    {
        // The text's width plus 22 px of padding, but no less than the minimum, so short labels
        // still give a key worth aiming at.
        const int width = juce::jmax (leastQuick, (int) (font.getStringWidthFloat (quick.key->getButtonText()) + 22.0f));
        quick.key->setBounds (fit ({ x, y, width, rowHeight }));
        x += width + gap;
    }

    // Remembered for paint, which draws the AMOUNT label only when the slider has been moved right
    // to make room for it.
    amountLabelRoom = w >= wideDock;
    const int sliderX = x + (amountLabelRoom ? 70 : 4);
    amount.setBounds (fit ({ sliderX, y, juce::jmax (0, juce::jmin (w - sliderX - sliderRightRoom, sliderMaxWidth)), rowHeight }));

    // The keys, from the right edge of the bottom row.
    const int bottom = h - bottomRowOffset;
    const int actionX = w - margin - actionWidth;
    const int closeX = actionX - gap - closeWidth;
    // The toggle state says which of the two texts the key carries. Its right edge stays 6 px from
    // the close key, so the longer text grows to the left. It gets bounds even while hidden, and
    // noteBox therefore checks visibility first.
    const int originalW = originalKey.getToggleState() ? backToRandomWidth : originalWidth;
    actionKey.setBounds (fit ({ actionX, bottom, actionWidth, rowHeight }));
    closeKey.setBounds (fit ({ closeX, bottom, closeWidth, rowHeight }));
    originalKey.setBounds (fit ({ closeX - gap - originalW, bottom, originalW, rowHeight }));
}

void RandomDock::paint (juce::Graphics& g)
{
    const auto& palette = currentPalette();
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (palette.colour (0).withAlpha ((juce::uint8) 0xF0));
    g.fillRoundedRectangle (bounds, 3.0f);
    drawSkinChip (g, bounds, words.title, true);

    const auto quiet = ensureContrast (palette.colour (7), palette.colour (1), 5.0f);
    g.setFont (dockFont());

    if (words.showAmount)
    {
        if (amountLabelRoom)
        {
            g.setColour (quiet);
            g.drawText ("AMOUNT", amountLabelBox(), juce::Justification::centredRight, true);
        }
        g.setColour (palette.colour (8));
        g.drawText (amountText(), amountWordBox(), juce::Justification::centredLeft, true);
    }

    // A note takes the hint's place for as long as it isn't empty.
    const bool hasNote = note.isNotEmpty();
    g.setColour (hasNote ? palette.colour (8).withAlpha ((juce::uint8) 0xCC) : quiet);
    g.drawText (hasNote ? note : words.hint, noteBox(), juce::Justification::centredLeft, true);
}

bool RandomDock::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool plain = ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown());

    if (plain && key.getKeyCode() == juce::KeyPress::returnKey)
    {
        // The key counts as handled even when nothing is ticked and no roll happens, so Return
        // isn't passed on to the parent component.
        rollTicked();
        return true;
    }
    if (plain && key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        if (onClose)
            onClose();
        return true;
    }
    return false;
}

} // namespace vyra::corvessa::ui
