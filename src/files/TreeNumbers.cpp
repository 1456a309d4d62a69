/*
 * Turns loosely typed property values into numbers, leniently or strictly. The lenient readers
 * take what they can: whole numbers are clamped to plus or minus limit, and text without leading
 * digits counts as 0. The strict readers, those that speak of written numbers, first check the
 * value's type and its entire text, answer with an empty optional when either is unfit, and
 * otherwise rely on the lenient conversions.
 */
#include "files/TreeNumbers.h"

#include <cmath>

namespace vyra
{

namespace
{
// Symmetric use of this bound means negating a clamped value cannot overflow; as a power of two it
// also converts to double exactly.
constexpr juce::int64 limit = (juce::int64) 1 << 62;

juce::int64 parseWholeNumber (juce::String::CharPointerType p) noexcept
{
    while (p.isWhitespace())
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    juce::int64 v = 0;
    while (p.isDigit())
    {
        const auto digit = (juce::int64) (*p - '0');
        // Tested before multiplying, so the product cannot overflow. Once v is at limit, further
        // digits leave it there.
        v = v > (limit - digit) / 10 ? limit : v * 10 + digit;
        ++p;
    }
    return negative ? -v : v;
}
} // namespace

juce::int64 wholeNumberOf (const juce::var& value) noexcept
{
    if (value.isString())
        return parseWholeNumber (value.toString().getCharPointer());

    if (value.isDouble())
    {
        const double d = (double) value;
        if (std::isnan (d))
            return 0;
        // The range is settled before the cast, because converting an out-of-range double to an
        // integer is undefined. Within range the fraction is dropped: -2.7 gives -2.
        return d >= (double) limit ? limit : (d <= (double) -limit ? -limit : (juce::int64) d);
    }

    if (value.isInt() || value.isInt64() || value.isBool())
    {
        const auto v = (juce::int64) value;
        return v > limit ? limit : (v < -limit ? -limit : v);
    }

    return 0;
}

std::optional<double> finiteNumberOf (const juce::var& value) noexcept
{
    double d = 0.0;

    if (value.isString())
        d = value.toString().getDoubleValue();
    else if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool())
        d = (double) value;
    else
        return {};

    if (! std::isfinite (d))
        return {};
    return d;
}

std::optional<juce::int64> writtenWholeNumberOf (const juce::var& value) noexcept
{
    if (value.isInt() || value.isInt64())
        return wholeNumberOf (value);

    if (value.isDouble())
    {
        // 3.0 passes as 3, while 3.5 is refused rather than rounded.
        const double d = (double) value;
        if (! std::isfinite (d) || d != std::trunc (d) || std::abs (d) > (double) limit)
            return {};
        return (juce::int64) d;
    }

    if (! value.isString())
        return {};

    const auto text = value.toString().trim();
    auto p = text.getCharPointer();
    if (*p == '-' || *p == '+')
        ++p;

    int digits = 0;
    // Eighteen digits stay below limit, so the parse at the end cannot clamp. Leading zeros count
    // too.
    for (; p.isDigit(); ++p)
        if (++digits > 18)
            return {};
    if (digits == 0 || ! p.isEmpty())
        return {};
    return parseWholeNumber (text.getCharPointer());
}

std::optional<double> writtenNumberOf (const juce::var& value) noexcept
{
    if (value.isDouble() || value.isInt() || value.isInt64())
        return finiteNumberOf (value);
    if (! value.isString())
        return {};

    const auto text = value.toString().trim();
    auto p = text.getCharPointer();
    if (*p == '-' || *p == '+')
        ++p;

    int digits = 0;
    while (p.isDigit())
        ++p, ++digits;
    // Digits on either side of the point suffice: "5." and ".5" pass, "." does not.
    if (*p == '.')
        for (++p; p.isDigit(); ++p)
            ++digits;
    if (digits == 0)
        return {};

    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '-' || *p == '+')
            ++p;
        // An exponent needs a digit, so "1e+" is refused.
        if (! p.isDigit())
            return {};
        while (p.isDigit())
            ++p;
    }

    if (! p.isEmpty())
        return {};
    return finiteNumberOf (value);
}

juce::int64 wholeNumberProperty (const juce::ValueTree& tree, const juce::Identifier& name,
                                 juce::int64 whenAbsent) noexcept
{
    const auto* value = tree.getPropertyPointer (name);
    // The fallback covers a missing property only; one that is present but unreadable gives 0.
    return value != nullptr ? wholeNumberOf (*value) : whenAbsent;
}

} // namespace vyra
