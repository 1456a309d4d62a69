/*
 * Plays one note through a prepared engine and bounds the left channel's peak.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace vyra::test
{

TEST (EngineSmoke, PlaysANoteIntoABuffer)
{
    EngineRig rig;
    rig.noteOn (60);
    const auto peak = rig.peakOver (20);

    EXPECT_GT (peak, 0.01f);
    EXPECT_LE (peak, 1.0f);
}

} // namespace vyra::test
