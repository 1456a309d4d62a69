/*
 * Turns parameter values into one line of space-separated "id=value" entries and lays such a line
 * back over an array. Both directions walk the same parameter table and let the caller's filter
 * choose the indices; reading finds each id through a map built on first use.
 */
#include "processor/ValuesText.h"

#include "params/ParamTable.h"

#include <unordered_map>

namespace vyra
{

namespace
{
// Parameter index by id, built once.
const std::unordered_map<juce::String, int>& indexById()
{
    static const auto map = []
    {
        std::unordered_map<juce::String, int> m;
        const auto& table = paramTable();
        for (int i = 0; i < (int) table.size(); ++i)
            m.emplace (table[(size_t) i].id, i);
        return m;
    }();
    return map;
}

// Written so that a NaN lands on the minimum.
float clampTo (float value, float low, float high) noexcept
{
    return value > low ? (value < high ? value : high) : low;
}
} // namespace

juce::String writeValuesText (const float* values, const IndexFilter& keep)
{
    const auto& table = paramTable();
    juce::StringArray entries;

    for (int i = 0; i < pidx::kNumParams; ++i)
        if (keep (i))
            entries.add (table[(size_t) i].id + "=" + juce::String (values[i]));

    return entries.joinIntoString (" ");
}

// Entries the text leaves out keep what `values` already held, so the caller fills the array
// first. An id given twice ends with its later value.
void readValuesText (const juce::String& text, float* values, const IndexFilter& accept)
{
    const auto& table = paramTable();
    const auto& ids = indexById();

    for (const auto& piece : juce::StringArray::fromTokens (text, " ", ""))
    {
        // Two spaces in a row yield an empty piece.
        if (piece.isEmpty())
            continue;

        const auto equals = piece.indexOfChar ('=');
        const auto id = equals < 0 ? piece : piece.substring (0, equals);
        const auto found = ids.find (id);

        if (found == ids.end() || ! accept (found->second))
            continue;

        const auto& row = table[(size_t) found->second];
        // A bare id counts as 0, then is clamped: in a row spanning 20 to 200 it becomes 20.
        const auto value = equals < 0 ? 0.0f : piece.substring (equals + 1).getFloatValue();
        values[found->second] = clampTo (value, row.minimum, row.maximum);
    }
}

} // namespace vyra
