#include "processor/state/ValuesText.h"

#include "files/TreeNumbers.h"
#include "params/ParamTable.h"

#include <unordered_map>

namespace vyra
{

namespace
{
// Parameter index by id, built once.
const std::unordered_map<juce::String, int>& indexById()
{
    static const auto map = [] {
        std::unordered_map<juce::String, int> m;
        const auto& table = paramTable();
        for (int i = 0; i < (int) table.size(); ++i)
            m.emplace (table[(size_t) i].id, i);
        return m;
    }();
    return map;
}

} // namespace

int paramIndexOfId (const juce::String& id)
{
    const auto found = indexById().find (id);
    return found != indexById().end() ? found->second : -1;
}

juce::String writeValuesText (const float* values, const IndexFilter& keep)
{
    const auto& table = paramTable();
    juce::StringArray entries;

    for (int i = 0; i < pidx::numParams; ++i)
        if (keep (i))
            entries.add (table[(size_t) i].id + "=" + juce::String (values[i]));

    return entries.joinIntoString (" ");
}

void readValuesText (const juce::String& text, float* values, const IndexFilter& accept)
{
    const auto& table = paramTable();
    const auto& ids = indexById();

    for (const auto& piece : juce::StringArray::fromTokens (text, " ", ""))
    {
        if (piece.isEmpty())
            continue;

        const auto equals = piece.indexOfChar ('=');
        const auto id = equals < 0 ? piece : piece.substring (0, equals);
        const auto found = ids.find (id);

        if (found == ids.end() || ! accept (found->second))
            continue;

        // "nan" and "inf" read as numbers; they name no value, so the one before stays. A
        // finite number is clamped before it becomes a float, so a huge one cannot overflow.
        const auto& row = table[(size_t) found->second];
        const auto value = equals < 0 ? std::optional<double> (0.0) : finiteNumberOf (piece.substring (equals + 1));
        if (value.has_value())
            values[found->second] = clampToFloat (*value, row.minimum, row.maximum);
    }
}

} // namespace vyra
