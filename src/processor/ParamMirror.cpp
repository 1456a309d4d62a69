/*
 * Mirrors each parameter's plain value into one array, through listeners registered with the
 * parameter state, which must therefore outlive this object.
 */
#include "processor/ParamMirror.h"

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
        state.addParameterListener (id, &entries[(size_t) i]);
        // The starting value is copied here, since a listener is called only on changes.
        values[(size_t) i].store (state.getRawParameterValue (id)->load());
    }
}

ParamMirror::~ParamMirror()
{
    const auto& table = paramTable();

    for (int i = 0; i < pidx::numParams; ++i)
        state.removeParameterListener (table[(size_t) i].id, &entries[(size_t) i]);
}
} // namespace vyra
