// Value texts, section and group names.

#include "params/ValueText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace vyra
{
namespace
{

// Pins down the texts parameter values are shown as, the reading of typed text back into values,
// and the section and group names of parameter indices. Formatting is entered at three depths: by
// unit and maximum, by row and index, and by index alone through the formatter made for it. The
// parsing tests then run the other way, one of them feeding shown texts back in. Most tests walk a
// list of inputs and expected results, so a new case is usually one more entry. The locale test
// changes process-wide state, which its guard object puts back when it is destroyed.
struct UnitCase
{
    const char* unit;
    // Separates rows that share a unit: "st" up to 0.5 shows 0.07 as 7%, and an empty unit gives a
    // percentage up to 1 but plain decimals up to 127.
    float maximum;
    float value;
    const char* text;
};

TEST (ValueText, ByUnit)
{
    // Decimals and unit are picked from the value before rounding. So 9999.9 Hz, still below
    // 10000, keeps two decimals and reads 10.00 kHz, while 10000 reads 10.0 kHz; 9.999 s becomes
    // 10.00 s in the same way. 97.25 and 0.125 are exact in binary, so they are true halves and go
    // to the even digit: 97.2 and 12%.
    const UnitCase cases[] {
        { "BPM", 240, 110, "110.0 BPM" },
        { "BPM", 240, 97.25f, "97.2 BPM" },
        { "ms", 10000, 300, "300 ms" },
        { "ms", 10000, 2500, "2500 ms" },
        { "ms", 10000, 2.5f, "2 ms" }, // halves go to the even neighbour
        { "ms", 10000, 3.5f, "4 ms" },
        { "s", 30, 4, "4.00 s" },
        { "s", 30, 12.5f, "12.5 s" },
        { "s", 30, 9.999f, "10.00 s" },
        { "Hz", 16000, 1400, "1.40 kHz" },
        { "Hz", 16000, 12345, "12.3 kHz" },
        { "Hz", 16000, 9999.9f, "10.00 kHz" },
        { "Hz", 16000, 10000, "10.0 kHz" },
        { "Hz", 16000, 700, "700 Hz" },
        { "Hz", 16000, 50, "50 Hz" },
        { "Hz", 16000, 10, "10 Hz" },
        { "Hz", 50, 2, "2.00 Hz" },
        { "dB", 12, 3, "+3.0 dB" },
        { "dB", 12, 0, "0.0 dB" },
        { "dB", 12, -6, "-6.0 dB" },
        { "%", 1, 0.5f, "50%" },
        { "%", 1, -0.5f, "-50%" },
        { "%", 1, 0.125f, "12%" },
        { "%", 1.25f, 1.25f, "125%" },
        { "%", 2, 1, "100%" },
        { "st", 0.5f, 0.07f, "7%" },
        { "oct", 2, 1, "100%" },
        { "", 1, 0.25f, "25%" },
        { "wave", 3, 1.5f, "1.50" },
        { "", 127, 64, "64.00" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatValueWithUnit (c.unit, c.maximum, c.value), juce::String (c.text))
            << c.unit << " " << c.value;
}

// The winds' rows, here stood in for by rows made with the same makers, keep
// their own rules by index and unit.
TEST (ValueText, WindRowsByIndexAndUnit)
{
    const auto time = makeFloatParam ("t", "T", 1.0f, 20000.0f, 1.0f, "ms", 600.0f);
    const auto pitch = makeFloatParam ("p", "P", -36.0f, 36.0f, 0.0f, "st", 0.0f);
    const auto cents = makeFloatParam ("c", "C", -100.0f, 100.0f, 0.0f, "ct", 0.0f);
    const auto bipolar = makeFloatParam ("b", "B", -1.0f, 1.0f, 0.0f, "", 0.0f);
    const auto unipolar = makeFloatParam ("u", "U", 0.0f, 1.0f, 0.0f, "", 0.0f);
    const auto rate = makeFloatParam ("r", "R", 0.02f, 50.0f, 2.0f, "Hz", 2.0f);
    // An index inside NORTE's rows, 413..460. The row handed in beside it is not the table's row
    // 420: the range and unit come from the row, the index only selects the winds' rules.
    const int wind = 420;

    // The plus sign also goes by the unrounded value: 0.4 ct gives +0 ct, yet an exact 0 has no
    // sign, and -0.004 rounds to 0% without a minus. Likewise 999.6 ms stays in milliseconds as
    // 1000 ms, since only values from 1000 up switch to seconds.
    const std::tuple<const ParamInfo*, float, const char*> cases[] {
        { &time, 2500, "2.50 s" },
        { &time, 1000, "1.00 s" },
        { &time, 999.4f, "999 ms" },
        { &time, 999.6f, "1000 ms" },
        { &time, 12.5f, "12 ms" },
        { &pitch, 12, "+12.00 st" },
        { &pitch, -7, "-7.00 st" },
        { &pitch, 0, "0.00 st" },
        { &cents, 25, "+25 ct" },
        { &cents, 0.4f, "+0 ct" },
        { &cents, -0.6f, "-1 ct" },
        { &bipolar, 0.25f, "+25%" },
        { &bipolar, -0.5f, "-50%" },
        { &bipolar, 0, "0%" },
        { &bipolar, 0.004f, "+0%" },
        { &bipolar, -0.004f, "0%" },
        { &unipolar, 0.5f, "50%" },
        { &rate, 2, "2.00 Hz" },
        { &rate, 12, "12 Hz" },
    };

    for (const auto& [row, value, text] : cases)
        EXPECT_EQ (formatParameterValue (*row, wind, value), juce::String (text)) << row->id << " " << value;

    // The same rows outside the winds' indices go by unit alone.
    EXPECT_EQ (formatParameterValue (time, 350, 2500), "2500 ms");
    EXPECT_EQ (formatParameterValue (pitch, 290, 12), "12.00");
    EXPECT_EQ (formatParameterValue (bipolar, 393, 0.25f), "25%");
    // 412 and 615 lie just outside the winds' rows and 614 is the last one inside, so these three
    // lines fix both ends of 413..614.
    EXPECT_EQ (formatParameterValue (time, 412, 2500), "2500 ms");
    EXPECT_EQ (formatParameterValue (time, 614, 2500), "2.50 s");
    EXPECT_EQ (formatParameterValue (time, 615, 2500), "2500 ms");
}

TEST (ValueText, FormattersOfTableRows)
{
    const std::tuple<int, float, const char*> cases[] {
        { pidx::tempo, 110, "110.0 BPM" },
        { pidx::env1Release, 300, "300 ms" },
        { pidx::glide, 2500, "2500 ms" },
        { pidx::spaceDecay, 4, "4.00 s" },
        { pidx::cutoff, 1400, "1.40 kHz" },
        { pidx::highPass, 50, "50 Hz" },
        { pidx::output, 3, "+3.0 dB" },
        { pidx::output, 0, "0.0 dB" },
        { pidx::lane1Amount, -0.5f, "-50%" },
        { pidx::osc2Fine, 0.07f, "7%" },
        { pidx::split, 1, "100%" },
        { pidx::osc1Wave, 1.5f, "1.50" },
        { pidx::vaivenPos, 0.5f, "50%" },
        { pidx::talvenLevel, 1.25f, "125%" },
    };

    // The second argument does not shorten the text: 110.0 BPM comes back with its nine characters
    // although 4 is passed.
    for (const auto& [index, value, text] : cases)
        EXPECT_EQ (makeValueFormatter (index) (value, 4), juce::String (text)) << index;

    EXPECT_EQ (makeValueFormatter (-3) (1.0f, 0), "100%"); // clamped to row 0
}

// Hosts set the C library's locale as they like (Qt and GTK hosts take it from the user's
// environment), and JUCE's X11 key handling switches it for a moment on every key press.
// Switches LC_NUMERIC to a locale that writes a decimal comma, for as long as it lives: one the
// system has, else one built into a temporary folder with localedef; none when neither works.
class DecimalCommaLocale
{
public:
    DecimalCommaLocale()
    {
        // With a null name setlocale only reports the current locale. The string it returns may be
        // overwritten by the next setlocale call, hence the copy.
        if (const auto* current = std::setlocale (LC_NUMERIC, nullptr))
            previous = current;
        if (const auto* path = std::getenv ("LOCPATH"))
            previousPath = path;

        for (const auto* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8" })
            if (use (name))
                return;

        // ISO-8859-1 compiles in a fraction of the time UTF-8 takes, and numbers are ASCII anyway.
        juce::ChildProcess localedef;
        // The folder member holds just an unused name so far; localedef needs the directory to
        // exist before it can write de_DE into it.
        folder.createDirectory();
        if (localedef.start (juce::StringArray { "localedef", "-i", "de_DE", "-f", "ISO-8859-1",
                                                 folder.getChildFile ("de_DE").getFullPathName() })
            && localedef.waitForProcessToFinish (60000))
        {
            // The C library searches LOCPATH for compiled locales, so it has to point at the
            // folder before use() asks for de_DE.
            setenv ("LOCPATH", folder.getFullPathName().toRawUTF8(), 1);
            use ("de_DE");
        }
    }

    ~DecimalCommaLocale()
    {
        std::setlocale (LC_NUMERIC, previous.c_str());
        // A variable that was not set before is removed again, which differs from leaving it set
        // to an empty string.
        if (previousPath.has_value())
            setenv ("LOCPATH", previousPath->c_str(), 1);
        else
            unsetenv ("LOCPATH");
        folder.deleteRecursively();
    }

    bool active() const { return inUse; }

private:
    // Tries one locale and keeps it only if its decimal point is a comma. The null check comes
    // first because setlocale returns null for a locale it cannot load; a locale that loads but
    // writes a point is switched back to the previous one.
    bool use (const char* name)
    {
        inUse = std::setlocale (LC_NUMERIC, name) != nullptr && *std::localeconv()->decimal_point == ',';
        if (! inUse)
            std::setlocale (LC_NUMERIC, previous.c_str());
        return inUse;
    }

    std::string previous = "C";
    std::optional<std::string> previousPath;
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vyra-locale", "");
    bool inUse = false;
};

// A host's text field shows the value text and takes what is typed into it: every text shown
// for a float parameter, typed back, must give the value that shows that same text.
TEST (ValueText, ShownTextsTypedBackGiveTheirValuesAgain)
{
    const auto& table = paramTable();
    int checked = 0;
    for (int i = 0; i < numParams; ++i)
    {
        const auto& row = table[(size_t) i];
        if (row.kind != ParamKind::Float)
            continue;
        for (const float f : { 0.0f, 0.013f, 0.1f, 0.25f, 0.5f, 0.77f, 1.0f })
        {
            const float value = row.minimum + f * (row.maximum - row.minimum);
            const auto shown = formatParameterValue (row, i, value);
            // Texts are compared, not values, because showing a value drops digits: 1234 Hz reads
            // 1.23 kHz, which parses to 1230, and that reads 1.23 kHz again.
            EXPECT_EQ (formatParameterValue (row, i, parseParameterText (row, i, shown)), shown) << row.id << " " << value;
            ++checked;
        }
    }
    // Keeps the test from passing on an empty loop. With 332 float rows and seven fractions each,
    // 2324 checks are made.
    EXPECT_GT (checked, 1000);
}

TEST (ValueText, TypedTextsInTheShownUnitsOrThePlainOne)
{
    // Finds the first float row with the given unit, from the winds' rows on or from the start of
    // the table. It gives -1 when there is none, so the results are asserted before they index the
    // table.
    const auto rowWith = [] (const char* unit, bool wind) {
        for (int i = wind ? pidx::firstWindRow : 0; i < numParams; ++i)
            if (paramTable()[(size_t) i].kind == ParamKind::Float && paramTable()[(size_t) i].unit == unit)
                return i;
        return -1;
    };
    const int hz = pidx::cutoff, ms = rowWith ("ms", true), s = rowWith ("s", false), db = rowWith ("dB", false);
    const int percent = pidx::resonance;
    ASSERT_GE (ms, 0);
    ASSERT_GE (s, 0);
    ASSERT_GE (db, 0);
    ASSERT_TRUE (formatParameterValue (paramTable()[(size_t) percent], percent, 0.5f).endsWith ("%"));

    const struct
    {
        int index;
        const char* text;
        float value;
    } cases[] = {
        { hz, "1.40 kHz", 1400.0f },
        { hz, "1.4k", 1400.0f },
        { hz, " 880 Hz ", 880.0f },
        { hz, "1.4", 1.4f }, // a bare number is in the parameter's own unit, as before
        { percent, "50%", 0.5f },
        { percent, "50 %", 0.5f },
        { percent, "0.5", 0.5f },
        { ms, "1.20 s", 1200.0f },
        { ms, "250 ms", 250.0f },
        { ms, "250", 250.0f },
        { s, "250 ms", 0.25f },
        { s, "4.00 s", 4.0f },
        { db, "-6.0 dB", -6.0f },
        { hz, "fast", 0.0f },
        // A decimal comma, as typed where the language writes one.
        { hz, "1,4 kHz", 1400.0f },
        { hz, "1,40kHz", 1400.0f },
        { ms, "1,2 s", 1200.0f },
        { db, "-6,5 dB", -6.5f },
        { percent, "12,5%", 0.125f },
    };
    // The tolerance is absolute. Neighbouring floats around 1400 lie about 0.00012 apart, so the
    // kHz cases must come out exactly, while small results such as 0.125 may be off in the last
    // digits.
    for (const auto& c : cases)
        EXPECT_NEAR (parseParameterText (paramTable()[(size_t) c.index], c.index, c.text), c.value, 1.0e-4f)
            << paramTable()[(size_t) c.index].id << " \"" << c.text << "\"";
}

TEST (ValueText, ThePointStaysAPointWhateverLocaleTheHostSet)
{
    // Has to stay alive until the last comparison. Its destructor also runs when the test returns
    // early through the skip.
    DecimalCommaLocale locale;
    if (! locale.active())
        GTEST_SKIP() << "no locale with a decimal comma here, and localedef could not make one";

    // Each expected text has a decimal point, which printf-style formatting would turn into a
    // comma here, as in 1,40 kHz.
    const std::tuple<int, float, const char*> cases[] {
        { pidx::tempo, 110, "110.0 BPM" },
        { pidx::spaceDecay, 4, "4.00 s" },
        { pidx::cutoff, 1400, "1.40 kHz" },
        { pidx::highPass, 2, "2.00 Hz" },
        { pidx::output, 3, "+3.0 dB" },
        { pidx::osc1Wave, 1.5f, "1.50" },
        { pidx::windRow (0, pidx::wind::ampRelease), 2500, "2.50 s" },
        { pidx::windRow (0, pidx::wind::oscPitch), -7, "-7.00 st" },
    };

    for (const auto& [index, value, text] : cases)
        EXPECT_EQ (makeValueFormatter (index) (value, 16), juce::String (text)) << index;
}

TEST (SectionNames, ByPositionInTheHeldList)
{
    // The returned function takes a position in this list, not a parameter index: position 1 holds
    // 460 and so gives NORTE.
    const auto sectionOf = getParameterSectionName ({ 412, 460, 461, 605, 380, 0, 288, 289, 364, 373, 376, 389, 556, 557, 614, 615, -1 });

    const char* expected[] { "THE LAYERS", "NORTE", "SUR", "MORPH", "", "LAS VETAS", "LAS VETAS", "OSC",
                             "ECHO SPACE", "ECHO SPACE", "THE MIXER", "LFO", "ORIENTE", "PONIENTE", "MORPH", "", "" };

    for (int n = 0; n < static_cast<int> (std::size (expected)); ++n)
        EXPECT_EQ (sectionOf (n), juce::String (expected[n])) << n;

    // One past the end of the list and -1 are positions that hold nothing, unlike the entries 380,
    // 615 and -1 above, which are held but have no section.
    EXPECT_EQ (sectionOf (static_cast<int> (std::size (expected))), "");
    EXPECT_EQ (sectionOf (-1), "");
    EXPECT_EQ (getParameterSectionName ({}) (0), "");
}

TEST (SectionNames, EverySpan)
{
    // The spans join without a gap from 0 to 614, each wind taking 48 rows, so testing both ends
    // of each span catches a border moved by one.
    const std::tuple<int, int, const char*> spans[] {
        { 0, 288, "LAS VETAS" },
        { 289, 301, "OSC" },
        { 302, 313, "WAVES" },
        { 314, 322, "FILTER" },
        { 323, 326, "FEEDBACK" },
        { 327, 331, "HEAT" },
        { 332, 346, "ENVELOPES" },
        { 347, 354, "VOICES" },
        { 355, 363, "TAPS" },
        { 364, 373, "ECHO SPACE" },
        { 374, 376, "THE MIXER" },
        { 377, 388, "" },
        { 389, 408, "LFO" },
        { 409, 412, "THE LAYERS" },
        { 413, 460, "NORTE" },
        { 461, 508, "SUR" },
        { 509, 556, "ORIENTE" },
        { 557, 604, "PONIENTE" },
        { 605, 614, "MORPH" },
    };

    for (const auto& [first, last, name] : spans)
    {
        EXPECT_EQ (parameterSectionName (first), juce::String (name)) << first;
        EXPECT_EQ (parameterSectionName (last), juce::String (name)) << last;
    }
}

TEST (GroupNames, EverySpanAndOutside)
{
    // Groups cut the table differently from sections: ECHO and SPACE are two groups inside one
    // section, while 409..614 is a single group across six sections.
    const std::tuple<int, int, const char*> spans[] {
        { 0, 288, "VETAS" },
        { 289, 301, "OSC" },
        { 302, 313, "WAVES" },
        { 314, 322, "FILTER" },
        { 323, 326, "FEEDBACK" },
        { 327, 331, "HEAT" },
        { 332, 346, "ENVELOPES" },
        { 347, 354, "VOICES" },
        { 355, 363, "TAPS" },
        { 364, 368, "ECHO" },
        { 369, 373, "SPACE" },
        { 374, 376, "MIXER" },
        { 377, 388, "" },
        { 389, 408, "LFO" },
        { 409, 614, "LAYERS" },
    };

    for (const auto& [first, last, name] : spans)
    {
        EXPECT_EQ (paramGroupName (first), juce::String (name)) << first;
        EXPECT_EQ (paramGroupName (last), juce::String (name)) << last;
    }

    EXPECT_EQ (paramGroupName (615), "");
    EXPECT_EQ (paramGroupName (-1), "");
    // Subtracting a positive offset from this value would overflow, so the lookup has to cope with
    // it before doing such arithmetic.
    EXPECT_EQ (paramGroupName (std::numeric_limits<int>::min()), "");
}

} // namespace
} // namespace vyra
