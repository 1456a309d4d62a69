#pragma once
// Reading whole numbers out of stored trees (host state, preset files, the MIDI map file).
// Such trees come from files users copy around, so a number may be text of any length,
// a double, NaN or missing: these helpers never overflow and always give a usable value.
// Pure functions; any thread (they do not allocate).

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace vyra
{

/** A stored value as a whole number: text is read like the framework reads an integer
    (leading spaces, an optional sign, then digits up to the first non-digit; no digits
    gives 0) but saturates instead of overflowing; doubles are truncated toward zero
    (NaN gives 0); booleans give 0 or 1. The result lies within +-2^62. */
juce::int64 wholeNumberOf (const juce::var& value) noexcept;

/** Property `name` of `tree` as a whole number, or `whenAbsent` when it has none. */
juce::int64 wholeNumberProperty (const juce::ValueTree& tree, const juce::Identifier& name,
                                 juce::int64 whenAbsent) noexcept;

/** A stored value as a finite number: text is read as a decimal number (text that is no number
    reads 0), doubles, whole numbers and booleans as they are. Nothing for "nan", "inf", a
    value that is not finite, or anything else (an object, an array, binary data). */
std::optional<double> finiteNumberOf (const juce::var& value) noexcept;

/** A stored value that is written as a whole number and nothing else: text is an optional sign
    and at most 18 digits (spaces around it allowed), so "1.7", "nan", "7x" or "" give nothing;
    whole numbers count as they are, a double only when it is whole and within +-2^62; booleans
    and anything else give nothing. */
std::optional<juce::int64> writtenWholeNumberOf (const juce::var& value) noexcept;

/** A stored value that is written as a finite number and nothing else: text must be a decimal
    number as the program writes them (optional sign, digits with an optional point, an optional
    exponent; spaces around it allowed), so "abc", "nan" or "1x" give nothing; doubles and whole
    numbers count as they are, booleans and anything else give nothing. */
std::optional<double> writtenNumberOf (const juce::var& value) noexcept;

/** A finite number clamped to lo..hi and only then made a float, so a huge stored number
    never overflows the conversion. */
constexpr float clampToFloat (double value, float lo, float hi) noexcept
{
    return value < (double) lo ? lo : (value > (double) hi ? hi : (float) value);
}

/** `value` clamped to lo..hi, as an int. */
constexpr int clampToInt (juce::int64 value, int lo, int hi) noexcept
{
    return value < lo ? lo : (value > hi ? hi : (int) value);
}

} // namespace vyra
