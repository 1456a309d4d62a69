// The parameters that lanes, ENV 3 and the WHEEL may move.
#include "engine/ModulatableParams.h"

#include <gtest/gtest.h>

#include <vector>

// The indices are written out as literals, so inserting, removing or reordering rows in the
// parameter table shifts them and fails here, even if the set of movable parameters is unchanged.
TEST (ModulatableParams, AreTheSortedFiftySix)
{
    const std::vector<int> expected { 6, 13, 20, 27, 291, 292, 293, 295, 296, 297, 298, 300, 301, 306,
                                      307, 311, 312, 313, 314, 315, 317, 318, 320, 321, 325, 326, 328, 329,
                                      330, 349, 359, 360, 361, 362, 368, 373, 414, 415, 429, 436, 437, 462,
                                      463, 477, 484, 485, 510, 511, 525, 532, 533, 558, 559, 573, 580, 581 };
    // Comparing whole vectors checks count, order and duplicates together.
    const auto indices = vyra::modulatableIndices();
    EXPECT_EQ (std::vector<int> (indices.begin(), indices.end()), expected);
}
