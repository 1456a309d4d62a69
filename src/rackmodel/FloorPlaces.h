#pragma once

// Places on a wind's floor: the 8 columns by 4 rows that EL HIELO shows. A module's stored place
// may lie anywhere within 0..40 (a file from elsewhere, a later version), but only a module whose
// box stands wholly on the floor can be seen, moved or removed; this finds free places for
// boxes, shared by the floor's edits and by reading a stored rack. Message thread.

#include "rackmodel/Rack.h"

#include <optional>

namespace vyra::tessarin
{

constexpr int floorColumns = 8;
constexpr int floorRows = 4;

/** A whole-number place on the floor: the column of a box's left edge and its row. */
struct FloorPlace
{
    int column = 0;
    int row = 0;

    bool operator== (const FloorPlace&) const = default;
};

/** True when the module's box (its type's width in cells) lies wholly on the 8 x 4 floor. */
bool liesOnFloor (const RackModule& module) noexcept;

/** A free place for a box `width` cells wide near column c, row r: rings 0..11 around that
    cell, each ring from its top row down and left to right, the first place on the floor (row
    0..3, column 0 .. 8 - width) whose columns no other module in that row covers (places read
    rounded, halves to even). The module with id `ignoreId` does not count (the one being
    moved). None when the floor has no such place. */
std::optional<FloorPlace> findFreePlace (const Patch& patch, int c, int r, int width, int ignoreId = -1);

} // namespace vyra::tessarin
