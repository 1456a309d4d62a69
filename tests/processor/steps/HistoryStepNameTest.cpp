/*
 * Checks the pair of functions that write and read undo step names. makeHistoryStepName joins a
 * label, a separator and the current time in milliseconds, and historyStepLabel gets the label
 * back by cutting at the first separator. The tests fix the written format, then the reading of
 * names that lack a part, then the round trip.
 */
#include "processor/steps/HistoryStepName.h"

#include <gtest/gtest.h>

using namespace vyra;

namespace
{
const juce::String sep = juce::String::charToString (historyStepSeparator);
}

TEST (HistoryStepName, NameIsLabelSeparatorAndMillisecondsSince1970)
{
    // The clock is read on both sides of the call, so the time in the name must lie between the
    // two readings however slowly the test runs.
    const auto before = juce::Time::currentTimeMillis();
    const auto name = makeHistoryStepName ("HOLD  OFF");
    const auto after = juce::Time::currentTimeMillis();

    ASSERT_TRUE (name.startsWith ("HOLD  OFF" + sep));
    const auto time = name.fromFirstOccurrenceOf (sep, false, false);
    EXPECT_TRUE (time.containsOnly ("0123456789"));
    // The number carries no padding zeros.
    EXPECT_NE (time[0], '0');
    EXPECT_GE (time.getLargeIntValue(), before);
    EXPECT_LE (time.getLargeIntValue(), after);
}

TEST (HistoryStepName, LabelOfNames)
{
    const struct
    {
        juce::String name, label;
    } cases[] = {
        { "HOLD  OFF" + sep + "1700000000000", "HOLD  OFF" },
        { "PRESET  INIT" + sep + "0", "PRESET  INIT" },
        { "PRESET  A" + sep + "12" + sep + "34", "PRESET  A" }, // only the first separator counts
        { "CUTOFF", "CUTOFF" },                                 // no separator: the whole name
        { "", "CHANGE" },                                       // a transaction opened without a name
        { sep + "1700000000000", "CHANGE" },
        { sep, "CHANGE" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (historyStepLabel (c.name), c.label) << c.name.replace (sep, "|");
}

TEST (HistoryStepName, RoundTripsTheLabel)
{
    // The accented label goes through fromUTF8 because juce::String takes a plain char literal as
    // ASCII.
    for (const juce::String& label : juce::StringArray { "HOLD  ON", "REC  VETA 3", "RESET  OSC  FILTER", juce::String::fromUTF8 ("VAIVÉN  ON") })
        EXPECT_EQ (historyStepLabel (makeHistoryStepName (label)), label);
}
