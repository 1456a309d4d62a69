#pragma once
// The instrument's host state as a host moves it: saved to a block, restored from one, and the
// block the instrument itself would write for a tree given as XML text.

#include "processor/state/StatePacking.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <string_view>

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

/** `text` as a saved state holds it (the tag, its length, the bytes, a closing zero), byte for
    byte and unchecked: for blocks the instrument would never write. */
inline juce::MemoryBlock packedBytes (std::string_view text)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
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
