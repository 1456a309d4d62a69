#pragma once
// The one panel behind the editor's RANDOM and RESET tools: a titled frame with a grid of chips
// (one toggle key per group of the sound, its help line as tooltip), a row of quick picks that
// tick a set of chips at once, an AMOUNT slider (RANDOM only), the action key (ROLL or RESET),
// the close key, the ORIGINAL / BACK TO RANDOM key (once a roll exists) and a bottom line that
// shows a hint or the result of the last action.
//
// The dock knows nothing of the sound: it hands the ticked names and the amount to its owner
// through onAction, and the owner writes the result into `note`. It keeps its amount and ticks
// as one line of text for the editor's settings (dockSettingsText / applyDockSettings).
//
// Message thread only; the callbacks run inside the click, key or call that fires them.

#include "ui/views/look/NoRightClick.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace vyra::corvessa::ui
{

class RandomDock : public juce::Component
{
public:
    /** One chip: the group it stands for (its text, and what the action receives) and its
        tooltip. */
    struct Chip
    {
        juce::String name;
        juce::String help;
    };

    /** One quick pick: its text and the chip names it ticks. */
    struct Quick
    {
        juce::String label;
        juce::StringArray names;
    };

    /** The dock's texts and whether it shows the AMOUNT slider. */
    struct Words
    {
        juce::String title, action, close, actionTip, closeTip, hint;
        bool showAmount = true;
    };

    /** A dock of `chipList` (one or more) and `quickList`, with the chips named in
        `initialTicks` ticked, the amount at 60 and the ORIGINAL key hidden. */
    RandomDock (std::vector<Chip> chipList, std::vector<Quick> quickList, const juce::StringArray& initialTicks, Words dockWords);
    ~RandomDock() override;

    /** Runs the action with the ticked names (chip order) and the amount 0..1; nothing when no
        chip is ticked or no action is set. The action key, Return and the MIDI action RANDOM. */
    void rollTicked();

    /** Shows, hides and relabels the ORIGINAL key (a no-op when nothing changed, since the
        editor's timer calls it every tick). */
    void setRollState (bool hasRoll, bool showingOriginal);

    /** Ticks exactly the chips named in `names` (exact, case-sensitive; unknown names are
        ignored), without notification. */
    void applyQuick (const juce::StringArray& names);

    /** The amount and ticks as one line, e.g. "60|VETAS OSC". */
    juce::String dockSettingsText() const;

    /** Reads such a line back; a line without "|" changes nothing, an amount is limited to
        0..100 (no digits read as 0), names that match no chip tick nothing. */
    void applyDockSettings (const juce::String& text);

    /** "SUBTLE" below 25, "MILD" below 50, "BOLD" below 80, else "WILD". */
    static juce::String amountWord (double value);

    /** The font of the dock's texts: the look's default face at 14 px, kerning 0.06. */
    static juce::Font dockFont();

    /** Where paint puts the "AMOUNT" label, the amount's word and the bottom line. */
    juce::Rectangle<int> amountLabelBox() const;
    juce::Rectangle<int> amountWordBox() const;
    juce::Rectangle<int> noteBox() const;

    /** The amount's word, two spaces and the percentage: "BOLD  60%". */
    juce::String amountText() const;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    //==============================================================================
    struct ChipKey : public PlainKey
    {
        explicit ChipKey (const juce::String& chipName) : PlainKey (chipName), name (chipName) {}
        juce::String name; // what ticks are matched against
    };

    struct QuickKey
    {
        std::unique_ptr<juce::TextButton> key;
        juce::StringArray names;
    };

    std::function<void (const juce::StringArray& names, float amount)> onAction;
    std::function<void()> onClose;
    std::function<void()> onOriginal;

    std::vector<std::unique_ptr<ChipKey>> chips;
    std::vector<QuickKey> quicks;
    PlainKey actionKey { "ROLL" };
    PlainKey closeKey { "CLOSE" };
    PlainKey originalKey { "ORIGINAL" };
    NoRightClick<juce::Slider> amount; // a dock setting: a right drag looking for a menu leaves it
    juce::String note;
    Words words;
    bool amountLabelRoom = true;
    int rollStateKey = -1;

private:
    void updateActionEnabled();
    juce::StringArray tickedNames() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RandomDock)
};

} // namespace vyra::corvessa::ui
