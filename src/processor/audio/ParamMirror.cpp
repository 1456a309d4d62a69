/*
 * Hooks one listener per table parameter onto the value-tree state, seeds both value arrays, and
 * unhooks the listeners on destruction.
 */
#include "processor/audio/ParamMirror.h"

#include "params/ParamTable.h"

namespace vyra
{
ParamMirror::ParamMirror (juce::AudioProcessorValueTreeState& s) : state (s)
{
    const auto& table = paramTable();

    for (int i = 0; i < pidx::numParams; ++i)
    {
        const auto& id = table[(size_t) i].id;
        entries[(size_t) i].value = &values[(size_t) i];
        entries[(size_t) i].usableValue = &usable[(size_t) i];
        // Both pointers must be set before this, since a callback dereferences them unchecked.
        state.addParameterListener (id, &entries[(size_t) i]);
        const float raw = state.getRawParameterValue (id)->load();
        values[(size_t) i].store (raw);
        // With no earlier number to keep, a NaN or infinite start takes the table default.
        usable[(size_t) i].store (std::isfinite (raw) ? raw : table[(size_t) i].defaultValue);
    }
}

ParamMirror::~ParamMirror()
{
    const auto& table = paramTable();

    // The state holds plain pointers into entries, which must not outlive the array.
    for (int i = 0; i < pidx::numParams; ++i)
        state.removeParameterListener (table[(size_t) i].id, &entries[(size_t) i]);
}
} // namespace vyra
