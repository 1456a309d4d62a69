#pragma once
// Where things stand on EL HIELO, a wind's rack floor: the 8 x 4 grid of 144 x 104 px cells,
// a module's box, its ports and knobs, the hit rules that decide what a point lands on, and the
// search for a free cell that moving, adding and duplicating modules share.
// Pure functions of a patch and a point, in the floor's own pixels; message thread.

#include "rackmodel/Rack.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace vyra::tessarin::ui::rackfloor
{

inline constexpr float cellWidth = 144.0f;
inline constexpr float cellHeight = 104.0f;
inline constexpr int columns = 8;
inline constexpr int rows = 4;
inline constexpr float helpStripHeight = 18.0f;
inline constexpr int floorWidth = 1152; // columns x cellWidth
inline constexpr int floorHeight = 434; // rows x cellHeight + the help strip

inline constexpr float boxHeight = 96.0f;
inline constexpr float titleHeight = 17.0f;
inline constexpr float portRadius = 8.0f; // a point nearer than this is on the port
inline constexpr float knobRadius = 11.0f;

/** A module's box: left 144x + 4, top 104y + 4, 144 w - 8 wide (w its type's width), 96 high. */
juce::Rectangle<float> boxBounds (const RackModule& module) noexcept;

/** The box holds the point: left and top edges inside, right and bottom edges outside. */
bool boxContains (const juce::Rectangle<float>& box, juce::Point<float> p) noexcept;

/** Centres of input i and output i (17 px apart down the box's left and right edges). */
juce::Point<float> inputCentre (const RackModule& module, int input) noexcept;
juce::Point<float> outputCentre (const RackModule& module, int output) noexcept;

/** True when p lies less than 8 px from a port's centre. */
bool onPort (juce::Point<float> centre, juce::Point<float> p) noexcept;

/** How the knobs of a box W px wide are laid out: columns = trunc((W - 52) / 28), at least 1;
    pitch = (W - 52) / columns. */
struct KnobGrid
{
    int columns = 1;
    float pitch = 0.0f;
};

KnobGrid knobGrid (float boxWidth) noexcept;

/** Centre of knob k: row k / columns, column k mod columns, at (bx + 26 + pitch (column + 0.5),
    by + 34 + 38 row). */
juce::Point<float> knobCentre (const RackModule& module, int knob) noexcept;

/** The knob's 22 x 22 cell around its centre. */
juce::Rectangle<float> knobCell (juce::Point<float> centre) noexcept;

/** The knob's hit box [cx - 15, cx + 15) x [cy - 13, cy + 13). */
bool knobHit (juce::Point<float> centre, juce::Point<float> p) noexcept;

//==============================================================================
/** A module and one of its knobs or ports (index -1: none). */
struct Spot
{
    int moduleId = -1;
    int index = -1;

    bool found() const noexcept { return moduleId >= 0 && index >= 0; }
};

/** The first knob, over the modules in list order and their knobs in index order, whose hit box
    holds p. */
Spot knobAt (const Patch& patch, juce::Point<float> p) noexcept;

/** The first input, or output, over the modules in list order and their ports in index order,
    whose centre lies less than 8 px from p. */
Spot inputAt (const Patch& patch, juce::Point<float> p) noexcept;
Spot outputAt (const Patch& patch, juce::Point<float> p) noexcept;

/** The id of the last module in list order whose box holds p (it is drawn on top), or -1. */
int boxAt (const Patch& patch, juce::Point<float> p) noexcept;

/** The first module with this id, or nullptr. */
const RackModule* findModule (const Patch& patch, int moduleId) noexcept;

//==============================================================================
/** A free place for a box `width` cells wide near column c, row r: rings 0..11 around the cell,
    each ring from its top row down and left to right, the first cell on the floor (row 0..3,
    column 0 .. 8 - width) whose columns no other module in that row covers. A module with id
    `ignoreId` does not count (the one being moved). None when every ring is full. The search
    is the rack's own (findFreePlace), which reading a stored rack uses too. */
std::optional<juce::Point<int>> findFreeCell (const Patch& patch, int c, int r, int width, int ignoreId = -1);

} // namespace vyra::tessarin::ui::rackfloor
