#include "params/ValueText.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace vyra
{

namespace
{

// Nearest whole number, halves to the even neighbour (the default rounding
// mode), printed without a sign on zero.
juce::String rounded (double value)
{
    const double r = std::nearbyint (value);

    if (! std::isfinite (r) || std::abs (r) > 1.0e15)
        return juce::String (value);

    return juce::String (static_cast<juce::int64> (r));
}

// 100 x value in single precision, then rounded.
juce::String percentage (float value)
{
    return rounded (static_cast<double> (100.0f * value));
}

// Fixed notation with exactly `decimals` digits after the point. A stream of its own with the
// classic locale: printf takes the decimal mark from the C library's locale, which the host
// process sets as it likes ("1,40 kHz" under a German one, which the framework's parser then
// reads as 1).
juce::String fixed (double value, int decimals)
{
    std::ostringstream text;
    text.imbue (std::locale::classic());
    text << std::fixed << std::setprecision (decimals) << value;
    return juce::String (text.str());
}

juce::String plusSign (float value)
{
    return value > 0.0f ? "+" : "";
}

bool isWindRow (int index) noexcept
{
    return index >= pidx::firstWindRow && index < numParams;
}

} // namespace

//==============================================================================
juce::String formatValueWithUnit (const juce::String& unit, float maximum, float value)
{
    if (unit == "BPM")
        return fixed (value, 1) + " BPM";

    if (unit == "ms")
        return rounded (value) + " ms";

    if (unit == "s")
        return fixed (value, value < 10.0f ? 2 : 1) + " s";

    if (unit == "Hz")
    {
        if (value >= 1000.0f)
            return fixed (value / 1000.0f, value < 10000.0f ? 2 : 1) + " kHz";

        if (value >= 10.0f)
            return rounded (value) + " Hz";

        return fixed (value, 2) + " Hz";
    }

    if (unit == "dB")
        return plusSign (value) + fixed (value, 1) + " dB";

    if (maximum <= 2.0f)
        return percentage (value) + "%";

    return fixed (value, 2);
}

juce::String formatParameterValue (const ParamInfo& row, int index, float value)
{
    if (isWindRow (index))
    {
        if (row.unit == "ms")
            return value >= 1000.0f ? fixed (value / 1000.0f, 2) + " s"
                                    : rounded (value) + " ms";

        if (row.unit == "st")
            return plusSign (value) + fixed (value, 2) + " st";

        if (row.unit == "ct")
            return plusSign (value) + rounded (value) + " ct";

        if (row.unit.isEmpty() && row.minimum < 0.0f && row.maximum <= 2.0f)
            return plusSign (value) + percentage (value) + "%";
    }

    return formatValueWithUnit (row.unit, row.maximum, value);
}

std::function<juce::String (float, int)> makeValueFormatter (int index)
{
    const int i = juce::jlimit (0, numParams - 1, index);
    const ParamInfo row = paramTable()[static_cast<size_t> (i)];

    return [row, i] (float value, int /*maximumLength: not applied*/) {
        return formatParameterValue (row, i, value);
    };
}

float parseParameterText (const ParamInfo& row, int index, const juce::String& text)
{
    // The leading number, read with a point whatever the host's locale; the unit after it. A
    // player whose language writes a decimal comma types "1,4 kHz": a lone comma in a text
    // without a point is that decimal mark (read as text it would end the number at 1).
    auto trimmed = text.trim();
    if (! trimmed.containsChar ('.') && trimmed.indexOfChar (',') >= 0
        && trimmed.indexOfChar (',') == trimmed.lastIndexOfChar (','))
        trimmed = trimmed.replaceCharacter (',', '.');
    const auto value = trimmed.getDoubleValue();
    const auto unit = trimmed.trimCharactersAtStart ("+-0123456789.").trim().toLowerCase();

    const bool inHz = row.unit == "Hz", inMs = row.unit == "ms", inS = row.unit == "s";
    double plain = value;

    if (inHz && (unit == "khz" || unit == "k"))
        plain = value * 1000.0;
    else if (inMs && (unit == "s" || unit == "sec"))
        plain = value * 1000.0;
    else if (inS && unit == "ms")
        plain = value / 1000.0;
    else if (unit == "%" && formatParameterValue (row, index, row.maximum).endsWith ("%"))
        plain = value / 100.0;

    return static_cast<float> (plain);
}

std::function<float (const juce::String&)> makeValueParser (int index)
{
    const int i = juce::jlimit (0, numParams - 1, index);
    const ParamInfo row = paramTable()[static_cast<size_t> (i)];

    return [row, i] (const juce::String& text) { return parseParameterText (row, i, text); };
}

//==============================================================================
namespace
{

struct NamedSpan
{
    int last; // the span runs from the previous span's last + 1 to here
    const char* name;
};

// Sections and groups both cover 0..614 in ascending spans.
constexpr NamedSpan sections[] {
    { 288, "LAS VETAS" },
    { 301, "OSC" },
    { 313, "WAVES" },
    { 322, "FILTER" },
    { 326, "FEEDBACK" },
    { 331, "HEAT" },
    { 346, "ENVELOPES" },
    { 354, "VOICES" },
    { 363, "TAPS" },
    { 373, "ECHO SPACE" },
    { 376, "THE MIXER" },
    { 388, "" },
    { 408, "LFO" },
    { 412, "THE LAYERS" },
    { 460, "NORTE" },
    { 508, "SUR" },
    { 556, "ORIENTE" },
    { 604, "PONIENTE" },
    { 614, "MORPH" },
};

constexpr NamedSpan groups[] {
    { 288, "VETAS" },
    { 301, "OSC" },
    { 313, "WAVES" },
    { 322, "FILTER" },
    { 326, "FEEDBACK" },
    { 331, "HEAT" },
    { 346, "ENVELOPES" },
    { 354, "VOICES" },
    { 363, "TAPS" },
    { 368, "ECHO" },
    { 373, "SPACE" },
    { 376, "MIXER" },
    { 388, "" },
    { 408, "LFO" },
    { 614, "LAYERS" },
};

template <size_t N>
juce::String spanName (const NamedSpan (&spans)[N], int paramIndex)
{
    if (paramIndex < 0)
        return {};

    for (const auto& span : spans)
        if (paramIndex <= span.last)
            return span.name;

    return {};
}

} // namespace

juce::String parameterSectionName (int paramIndex)
{
    return spanName (sections, paramIndex);
}

std::function<juce::String (int)> getParameterSectionName (std::vector<int> paramIndices)
{
    return [indices = std::move (paramIndices)] (int position) -> juce::String {
        if (position < 0 || static_cast<size_t> (position) >= indices.size())
            return {};

        return parameterSectionName (indices[static_cast<size_t> (position)]);
    };
}

juce::String paramGroupName (int paramIndex)
{
    return spanName (groups, paramIndex);
}

} // namespace vyra
