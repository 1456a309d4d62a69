/*
 * Builds the property names of the stored pad setup and reads each property with a fallback. The
 * readers reach the stored child through padTree, which appends it when missing, so even a read
 * can change the state's tree. The boolean and whole-number readers share two helpers, while size
 * and template name convert their own values.
 */
#include "pad/PadState.h"

#include "files/TreeNumbers.h"

#include <array>
#include <limits>

namespace vyra::pad
{

namespace
{
// "t0".."t3", "c0".."c3", "d0".."d3" are made once; the readers ask for them many times a tick.
juce::Identifier numberedKey (const char* letter, int n)
{
    return juce::String (letter) + juce::String (n);
}

// Family 0 is "t", 1 is "c" and 2 is "d". Neither index is checked here, so callers go through
// key, which keeps n within 0 to 3.
const juce::Identifier& cachedKey (int family, int n)
{
    static const std::array<std::array<juce::Identifier, 4>, 3> keys = [] {
        std::array<std::array<juce::Identifier, 4>, 3> k;
        for (int i = 0; i < 4; ++i)
        {
            k[0][(size_t) i] = numberedKey ("t", i);
            k[1][(size_t) i] = numberedKey ("c", i);
            k[2][(size_t) i] = numberedKey ("d", i);
        }
        return k;
    }();
    return keys[(size_t) family][(size_t) n];
}

// An n outside 0 to 3 gets a freshly made name, such as "t5" for axis 5, instead of an index past
// the cached array. The family and letter passed must belong together, or the two paths would name
// different properties.
juce::Identifier key (int family, const char* letter, int n)
{
    return n >= 0 && n < 4 ? cachedKey (family, n) : numberedKey (letter, n);
}

bool boolProperty (juce::AudioProcessorValueTreeState& state, const juce::Identifier& key, bool whenMissing)
{
    const auto pad = padTree (state);
    const auto* v = pad.getPropertyPointer (key);
    // The null test tells a missing property from a stored false, so "on" can default to true and
    // still be switched off.
    return v != nullptr ? (bool) *v : whenMissing;
}

// Whole numbers saturate instead of overflowing: a stored "rate" of 1e300 reads as a very
// large rate, which DRIVE clamps, never as undefined behaviour.
int intProperty (juce::AudioProcessorValueTreeState& state, const juce::Identifier& key, int whenMissing)
{
    const auto pad = padTree (state);
    const auto* v = pad.getPropertyPointer (key);
    return v != nullptr ? clampToInt (wholeNumberOf (*v), std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
                        : whenMissing;
}
} // namespace

juce::Identifier axisTargetKey (int axis) { return key (0, "t", axis); }
juce::Identifier cornerTargetKey (int corner) { return key (1, "c", corner); }
juce::Identifier cornerDownKey (int corner) { return key (2, "d", corner); }

// A ValueTree is a handle to shared data, so what a caller sets on the returned tree lands in the
// state itself.
juce::ValueTree padTree (juce::AudioProcessorValueTreeState& state)
{
    auto pad = state.state.getChildWithName (padIds::type);
    if (! pad.isValid())
    {
        pad = juce::ValueTree (padIds::type);
        // Passing no undo manager keeps a mere read from adding a step to the undo history.
        state.state.appendChild (pad, nullptr);
    }
    return pad;
}

bool readPadOn (juce::AudioProcessorValueTreeState& state) { return boolProperty (state, padIds::on, true); }
bool readPadCorners (juce::AudioProcessorValueTreeState& state) { return boolProperty (state, padIds::corners, false); }
bool readPadHold (juce::AudioProcessorValueTreeState& state) { return boolProperty (state, padIds::hold, false); }
bool readPadDrive (juce::AudioProcessorValueTreeState& state) { return boolProperty (state, padIds::drive, false); }
int readPadRate (juce::AudioProcessorValueTreeState& state) { return intProperty (state, padIds::rate, 2); }
int readPadShape (juce::AudioProcessorValueTreeState& state) { return intProperty (state, padIds::shape, 0); }

// The limit comes before the cast because a double beyond float's range has no defined conversion:
// a stored 1e300 reads as 1e30.
float readPadSize (juce::AudioProcessorValueTreeState& state)
{
    const auto pad = padTree (state);
    const auto* v = pad.getPropertyPointer (padIds::size);
    if (v == nullptr)
        return 0.7f;
    // Narrowed within float's range (a not-a-number stays one; DRIVE copes with it).
    return (float) juce::jlimit (-1.0e30, 1.0e30, (double) *v);
}

juce::String readPadTemplateName (juce::AudioProcessorValueTreeState& state)
{
    // A missing property is a void value, which converts to an empty string.
    return padTree (state).getProperty (padIds::templateName).toString();
}

bool readCornerDown (juce::AudioProcessorValueTreeState& state, int corner)
{
    return boolProperty (state, cornerDownKey (corner), false);
}

} // namespace vyra::pad
