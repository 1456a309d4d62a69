#include "engine/ModulatableParams.h"

#include "params/ModDestinations.h"
#include "params/ParamIndex.h"

#include <algorithm>
#include <vector>

namespace vyra
{

std::span<const int> modulatableIndices()
{
    static const std::vector<int> indices = [] {
        std::vector<int> list;

        for (const auto& row : laneDestinations())
            if (row.kind == LaneDestKind::parameter)
                list.push_back (row.index);

        // TAPS LEVEL moves all three tap levels, and a lane can move another lane's amount.
        list.insert (list.end(), { pidx::tap2Level, pidx::tap3Level, pidx::lane1Amount, pidx::lane2Amount, pidx::lane3Amount, pidx::lane4Amount });
        std::sort (list.begin(), list.end());
        list.erase (std::unique (list.begin(), list.end()), list.end());
        return list;
    }();

    return indices;
}

} // namespace vyra
