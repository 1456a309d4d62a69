/*
 * Tests module boxes against the floor's edges and searches outward from a wanted cell for a gap.
 * Both functions look up stored modules' widths in the catalogue, but liesOnFloor compares the
 * float place as it stands, while findFreePlace rounds it to a cell first.
 */
#include "rackmodel/FloorPlaces.h"

#include "rackmodel/ModuleCatalogue.h"

#include <cmath>
#include <cstdlib>

namespace vyra::tessarin
{

namespace
{
/** Rounds halves to the even neighbour, as the floor rounds everywhere. */
int roundEven (float v) noexcept
{
    return (int) std::nearbyint (v);
}
} // namespace

bool liesOnFloor (const RackModule& module) noexcept
{
    const auto width = (float) moduleCatalogue (module.type).width;
    return module.x >= 0.0f && module.y >= 0.0f && module.x + width <= (float) floorColumns && module.y + 1.0f <= (float) floorRows;
}

std::optional<FloorPlace> findFreePlace (const Patch& patch, int c, int r, int width, int ignoreId)
{
    const auto isFree = [&] (int column, int row) {
        if (row < 0 || row >= floorRows || column < 0 || column + width > floorColumns)
            return false;

        for (const auto& module : patch.modules)
        {
            if (module.id == ignoreId)
                continue;

            const int x = roundEven (module.x);
            // The spans are half-open: a module of width 2 at x 2 covers columns 2 and 3, so
            // column 4 is free.
            if (roundEven (module.y) == row && x < column + width && column < x + moduleCatalogue (module.type).width)
                return false;
        }
        return true;
    };

    // The edge test skips the inside of each ring, which smaller rings have tried.
    for (int ring = 0; ring <= 11; ++ring)
        for (int dy = -ring; dy <= ring; ++dy)
            for (int dx = -ring; dx <= ring; ++dx)
                if ((std::abs (dx) == ring || std::abs (dy) == ring) && isFree (c + dx, r + dy))
                    return FloorPlace { c + dx, r + dy };

    return std::nullopt;
}

} // namespace vyra::tessarin
