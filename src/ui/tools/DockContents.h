#pragma once
// What the editor's two docks hold: the RANDOM dock's and the RESET dock's chips (with the help
// line of each group), quick picks, first ticks and texts, where a dock of n chips sits on the
// editor's Content, and the making of each dock from them.
// Message thread (the docks are components); the tables are plain values.

#include "ui/tools/RandomDock.h"

#include <memory>
#include <vector>

namespace vyra::corvessa::ui
{

/** The help line of a group of the sound; a name that is no group gets itself. */
juce::String dockGroupHelp (const juce::String& groupName);

/** The RANDOM dock's texts ("RANDOM", "ROLL", "CLOSE", ..., with the AMOUNT slider). */
RandomDock::Words randomDockWords();

/** The RESET dock's texts: the RANDOM dock's with every text replaced and no slider. */
RandomDock::Words resetDockWords();

/** The chip names of each dock, in order (15 and 17). */
juce::StringArray randomDockChipNames();
juce::StringArray resetDockChipNames();

/** The quick picks of each dock, in order. */
std::vector<RandomDock::Quick> randomDockQuicks();
std::vector<RandomDock::Quick> resetDockQuicks();

/** A new RANDOM or RESET dock with its chips, quick picks, first ticks (VETAS) and texts. It
    carries its chip count in its component property "chips". No callback is set. */
std::unique_ptr<RandomDock> makeRandomDock();
std::unique_ptr<RandomDock> makeResetDock();

/** Where a dock of `chipCount` chips sits on the Content (design pixels): 716 wide at x 24,
    its bottom edge at y 1100, 30 px higher for each row of eight chips. */
juce::Rectangle<int> dockBounds (int chipCount);

} // namespace vyra::corvessa::ui
