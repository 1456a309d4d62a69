// The audio callback reads its parameters from the processor's mirror of the raw values: every
// way a value can change must reach the next block, for every parameter, bit for bit.
#include "processor/ProcessorFixture.h"

#include "params/ParamTable.h"
#include "processor/MidiMap.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <thread>

using namespace vyra;

namespace
{
/** For every parameter, a normalised value away from its default (and so from its minimum). */
float movedNormalised (const juce::RangedAudioParameter& p, int i)
{
    const auto v = 0.13f + 0.71f * (float) ((i * 37) % 100) / 100.0f;
    return std::abs (v - p.getDefaultValue()) > 0.05f ? v : 1.0f - v;
}
} // namespace

TEST_F (ProcessorTest, EveryWayAValueChangesReachesTheNextBlock)
{
    // Two sounds to move between: every parameter moved off its default, and the defaults;
    // the first as another processor saved it, the second as its value tree.
    juce::MemoryBlock movedState;
    juce::ValueTree defaultTree;
    {
        VyraCorvessaProcessor other;
        defaultTree = other.parameterState.copyState();
        for (int i = 0; i < numParams; ++i)
            other.parameters[(size_t) i]->setValueNotifyingHost (movedNormalised (*other.parameters[(size_t) i], i));
        other.getStateInformation (movedState);
    }

    std::array<float, numParams> defaults {};
    copyParamDefaults (defaults.data());

    const auto moveEvery = [this] (const std::function<void (juce::RangedAudioParameter&, float)>& set) {
        for (int i = 0; i < numParams; ++i)
            set (param (i), movedNormalised (param (i), i));
    };
    const auto asHostAutomation = [] (juce::RangedAudioParameter& p, float v) {
        p.setValue (v); // as the plug-in wrappers apply a host's value
        p.sendValueChangedMessageToListeners (v);
    };
    constexpr int most = numParams - 40; // a move to the other sound changes at least these

    // Each way moves away from where the one before left the values.
    const struct
    {
        const char* way;
        std::function<void()> change;
        int atLeastMoved;
    } ways[] = {
        { "the editor", [&] { moveEvery ([] (auto& p, float v) { p.setValueNotifyingHost (v); }); }, most },
        { "a factory preset", [&] { processor->loadFactoryPreset (3); }, 20 },
        { "host automation", [&] { moveEvery (asHostAutomation); }, 20 },
        { "a values step", [&] { processor->applyValuesAsStep (defaults, "DEFAULTS"); }, most },
        { "undo", [&] { processor->undoManager.undo(); }, most },
        { "redo", [&] { processor->undoManager.redo(); }, most },
        { "host automation on another thread", [&] { std::thread ([&] { moveEvery (asHostAutomation); }).join(); }, most },
        { "a value tree put in place", [&] { processor->parameterState.replaceState (defaultTree.createCopy()); }, most },
        { "a saved state", [&] { processor->setStateInformation (movedState.getData(), (int) movedState.getSize()); }, most },
        { "MIDI learn", [&] {
             processor->midiMap->links[(size_t) midiMapSlot (1, 21)].store (pidx::cutoff + 1);
             play (controller (1, 21, 17)); // moves CUTOFF after this block read it
         },
          1 },
    };

    play ({});

    for (const auto& w : ways)
    {
        const auto before = processor->knobValues;
        w.change();
        play ({});

        int moved = 0;
        for (int i = 0; i < numParams; ++i)
        {
            const auto raw = plain (i);
            ASSERT_TRUE (std::isfinite (raw)) << w.way << ", parameter " << i;
            ASSERT_EQ (std::bit_cast<std::uint32_t> (processor->knobValues[(size_t) i]), std::bit_cast<std::uint32_t> (raw))
                << w.way << ", parameter " << i;
            moved += processor->knobValues[(size_t) i] != before[(size_t) i] ? 1 : 0;
        }

        EXPECT_GE (moved, w.atLeastMoved) << w.way;
    }
}
