/*
 * Assembles the RANDOM and RESET docks from constant tables that are joined by group name. Both
 * chip lists start from one shared list of sound groups and add names of their own; makeDock then
 * looks up the help line of each name and hands chips, quick picks and texts to a new RandomDock.
 * A group is known by its text alone, so it has to be spelled the same in the help table, the chip
 * lists and the quick picks.
 */
#include "ui/tools/DockContents.h"

namespace vyra::corvessa::ui
{

namespace
{
struct GroupHelp
{
    const char* name;
    const char* help; // UTF-8
};

// The two escaped bytes are the UTF-8 form of one accented letter. A hex escape runs on over
// following hex digits; the N after it is none, so the escape ends where it should.
constexpr GroupHelp groupHelp[] = {
    { "VETAS", "VETAS: the sequencer: SEQ, TRIG, SCALE, KEY RESET, SWING, the four lanes and their 32 steps" },
    { "OSC", "OSC: OSC 1 and OSC 2 (PITCH FINE WAVE PW LEVEL), SYNC, SLOP, NOISE" },
    { "WAVES", "WAVES: its light, WAVE 3 and WAVE 4 (TABLE PITCH FINE SCAN LEVEL), RING" },
    { "FILTER", "FILTER: CUTOFF RES POLES DRIVE ENV AMOUNT KEY SPLIT HIGH PASS VELOCITY" },
    { "FEEDBACK", "FEEDBACK: its light, TUNE, AMOUNT, DAMP" },
    { "HEAT", "HEAT: its light, HEAT, ESCORIA, BITS, TONE" },
    { "ENVELOPES", "ENVELOPES: ENV 1 (filter), ENV 2 (amp), ENV 3 (its light, DEST, AMOUNT)" },
    { "VOICES", "VOICES: MONO / LEGATO / POLY, UNISON, DETUNE, GLIDE, BEND, the WHEEL (RANDOM leaves HOLD alone)" },
    { "TAPS", "TAPS: its light, the three taps' times and levels, FEEDBACK, TONE" },
    { "ECHO", "ECHO: its light, TYPE, TIME, FEEDBACK, LEVEL" },
    { "SPACE", "SPACE: its light, TYPE, SIZE, DECAY, LEVEL" },
    { "MIXER", "MIXER: SPREAD, WIDTH (RESET also puts back OUT)" },
    { "LFO", "LFO: the four LFOs: their lights, WAVE, RATE, TARGET, DEPTH" },
    { "SHORES", "SHORES: VAIV\xc3\x89N's shores B .. H, emptied (A is always the knobs)" },
    { "WINDS", "WINDS: the four winds' sound (OSC, FILTER, ENVELOPES, LFO, VOICES, ARP) on the wind you are looking at, "
               "or all of them from THE TALVEN's page. Never their ON, KEYS or BEND, never into FM" },
    { "RACK", "RACK: the knobs of the modules you added in EL HIELO (never the cables). RESET: the wind's patch back to the front's own" },
    { "MORPH", "MORPH: RESET only: the wind's morph reaches go (the sources stay)" },
    { "LAYERS", "LAYERS: RESET only: THE TALVEN back on at full level on every key, every wind off and back to the start "
                "(its patch and morphs too)" },
};

// The sound's groups both docks start with, in order.
const juce::StringArray& soundGroups()
{
    // Built on the first call and shared from then on. Callers get a const reference, so a list
    // that needs more names has to be a copy.
    static const juce::StringArray names { "VETAS", "OSC", "WAVES", "FILTER", "FEEDBACK", "HEAT", "ENVELOPES",
                                           "VOICES", "TAPS", "ECHO", "SPACE", "MIXER", "LFO" };
    return names;
}

// The first tick is fixed to VETAS for both docks, which works because the shared groups put that
// chip in both lists.
std::unique_ptr<RandomDock> makeDock (const juce::StringArray& chipNames, std::vector<RandomDock::Quick> quicks,
                                      RandomDock::Words words)
{
    std::vector<RandomDock::Chip> chips;
    for (const auto& name : chipNames)
        chips.push_back ({ name, dockGroupHelp (name) });

    auto dock = std::make_unique<RandomDock> (std::move (chips), std::move (quicks), juce::StringArray { "VETAS" }, std::move (words));
    // The count comes from chipNames because the chips vector has already been moved into the
    // dock.
    dock->getProperties().set ("chips", chipNames.size());
    return dock;
}
} // namespace

juce::String dockGroupHelp (const juce::String& groupName)
{
    // The comparison is exact and case-sensitive. The text must go through fromUTF8, since the
    // entry for SHORES holds bytes outside ASCII.
    for (const auto& entry : groupHelp)
        if (groupName == entry.name)
            return juce::String::fromUTF8 (entry.help);
    return groupName;
}

RandomDock::Words randomDockWords()
{
    RandomDock::Words words;
    words.title = "RANDOM";
    words.action = "ROLL";
    words.close = "CLOSE";
    words.actionTip = "ROLL (RETURN): roll again. Every roll is one undo step";
    words.closeTip = "Close RANDOM (ESC; the RANDOM key opens it again)";
    words.hint = "TICK WHAT CHANGES, THEN ROLL";
    words.showAmount = true;
    return words;
}

RandomDock::Words resetDockWords()
{
    // Starting from the RANDOM texts means a field added there shows up in the RESET dock too,
    // unless it is replaced below.
    auto words = randomDockWords();
    words.title = "RESET";
    words.action = "RESET";
    words.close = "CANCEL";
    words.actionTip = "RESET (RETURN): what is ticked goes back to the start, as one undo step";
    words.closeTip = "CANCEL (ESC): nothing changes. The RESET key opens it again";
    words.hint = "EVERYTHING ELSE STAYS. UNDO TAKES IT BACK.";
    words.showAmount = false;
    return words;
}

juce::StringArray randomDockChipNames()
{
    // Plain auto drops the reference and copies the list, so adding names leaves the shared one
    // alone: 13 groups plus 2 make 15 chips.
    auto names = soundGroups();
    names.addArray ({ "WINDS", "RACK" });
    return names;
}

juce::StringArray resetDockChipNames()
{
    auto names = soundGroups();
    names.addArray ({ "LAYERS", "RACK", "MORPH", "SHORES" });
    return names;
}

std::vector<RandomDock::Quick> randomDockQuicks()
{
    // ALL is taken from the chip list and follows it by itself; the other picks are written out by
    // hand. VOICES and MIXER are in none of those, so ALL is the one pick here that includes them.
    return {
        { "THE VETAS", { "VETAS" } },
        { "THE SOUND", { "OSC", "WAVES", "FILTER", "FEEDBACK", "HEAT", "ENVELOPES" } },
        { "THE TIME", { "TAPS", "ECHO", "SPACE", "LFO" } },
        { "THE WINDS", { "WINDS", "RACK" } },
        { "ALL", randomDockChipNames() },
    };
}

std::vector<RandomDock::Quick> resetDockQuicks()
{
    return {
        { "SOUND ONLY", { "OSC", "WAVES", "FILTER", "FEEDBACK", "HEAT", "ENVELOPES", "VOICES", "TAPS", "ECHO", "SPACE", "LFO" } },
        { "ALL BUT THE VETAS", { "OSC", "WAVES", "FILTER", "FEEDBACK", "HEAT", "ENVELOPES", "VOICES", "TAPS", "ECHO", "SPACE", "MIXER", "LFO", "SHORES" } },
        { "EVERYTHING", resetDockChipNames() },
    };
}

std::unique_ptr<RandomDock> makeRandomDock()
{
    return makeDock (randomDockChipNames(), randomDockQuicks(), randomDockWords());
}

std::unique_ptr<RandomDock> makeResetDock()
{
    return makeDock (resetDockChipNames(), resetDockQuicks(), resetDockWords());
}

juce::Rectangle<int> dockBounds (int chipCount)
{
    // At least one chip is assumed, which keeps perRow from being 0 in the division below.
    const int n = juce::jmax (1, chipCount);
    const int perRow = juce::jmin (n, 8);
    // Rounds up to whole rows: 15 chips give (15 + 7) / 8 = 2 rows, 17 give 24 / 8 = 3.
    const int rows = (n + perRow - 1) / perRow;
    // The top rises by what the height gains, so the sum stays 1100: two rows give y 924 and
    // height 176, three give 894 and 206.
    return { 24, 984 - 30 * rows, 716, 30 * rows + 116 };
}

} // namespace vyra::corvessa::ui
