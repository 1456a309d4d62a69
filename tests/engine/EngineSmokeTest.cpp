#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace vyra::test
{

TEST (EngineSmoke, PlaysANoteIntoABuffer)
{
    EngineRig rig;
    rig.noteOn (60);
    float peak = 0.0f;

    for (int i = 0; i < 20; ++i)
        peak = std::max (peak, rig.run().getMagnitude (0, 64));

    EXPECT_GT (peak, 0.01f);
    EXPECT_LE (peak, 1.0f);
}

} // namespace vyra::test
