#pragma once
// The instrument's host state as a host moves it: saved to a block, restored from one, and the
// block the instrument itself would write for a tree given as XML text.

#include "processor/state/StatePacking.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace vyra::test
{
inline juce::MemoryBlock stateOf (juce::AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

inline void restore (juce::AudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

/** `xmlText` packed as a saved state; text that is no XML fails the test and packs nothing. */
inline juce::MemoryBlock packedState (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    if (auto xml = juce::parseXML (xmlText))
        packStateXml (*xml, block);
    else
        ADD_FAILURE() << "no XML: " << xmlText;
    return block;
}
} // namespace vyra::test
