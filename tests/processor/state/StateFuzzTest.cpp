// Corrupted host states and preset files: hundreds of variants of a valid state, made with a fixed
// seed (bit flips, cut lengths, numbers that are not finite or far too large, foreign roots,
// duplicated and missing children), restored one after another. None may crash or hang; a block
// the instrument must refuse changes nothing; one it takes leaves a sound that is finite and
// within range everywhere, plays finite audio and saves to a state that restores to itself. A
// preset file is loaded whole as well, and one UNDO must bring back the sound before it; a FIFO,
// an endless device and a huge file named as presets are refused without being read.
//
// The corpus runs in a child process (this program again, with a filter that picks the one test
// it registers when VYRA_STATE_FUZZ_REPORT is set), so a hang or a crash fails the test instead
// of the test run.
#include "processor/ProcessorFixture.h"

#include "common/SeriesLength.h"
#include "files/SafeXml.h"
#include "pad/PadEngine.h"
#include "params/ParamTable.h"
#include "processor/state/StatePacking.h"
#include "processor/state/StoredParams.h"

#include <cmath>
#include <cstdlib>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace vyra;

namespace
{
constexpr const char* reportVariable = "VYRA_STATE_FUZZ_REPORT";
constexpr int corpusSeed = 16021;
// The child runs its corpora on its one thread: under ThreadSanitizer every eighth case stands for
// the rest (the plain build runs every case).
constexpr int caseStride = seriestest::seriesLength (1, 8);

struct Case
{
    juce::String name;
    juce::MemoryBlock bytes;
};

juce::MemoryBlock pack (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::String textOf (const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
}

// Every element of a tree with its parent (the root's parent is null), in document order.
void collect (juce::XmlElement& e, juce::XmlElement* parent, std::vector<std::pair<juce::XmlElement*, juce::XmlElement*>>& out)
{
    out.push_back ({ &e, parent });
    for (auto* child : e.getChildIterator())
        collect (*child, &e, out);
}

const char* const poisons[] = { "nan", "-nan", "NaN", "inf", "-inf", "Infinity", "1e39", "-1e39", "1e308", "-1e308",
                                "3.5e38", "1e-45", "-0", "", "abc", "  12", "0x7f", "99999999999999999999", "-2147483649",
                                "4294967297", "true", "1.#QNAN" };

/** Variants of an XML text made by editing its tree: numbers poisoned, roots renamed, children
    duplicated, removed or shuffled. */
std::vector<std::pair<juce::String, juce::String>> treeVariants (const juce::String& text, juce::Random& random, int perKind)
{
    std::vector<std::pair<juce::String, juce::String>> out;

    auto edit = [&] (const juce::String& name, const std::function<bool (juce::XmlElement & root)>& change) {
        auto root = juce::parseXML (text);
        if (root != nullptr && change (*root))
            out.push_back ({ name, root->toString() });
    };

    auto pickElement = [&] (juce::XmlElement& root, bool withParent) {
        std::vector<std::pair<juce::XmlElement*, juce::XmlElement*>> all;
        collect (root, nullptr, all);
        if (withParent)
            all.erase (all.begin());
        return all.empty() ? std::pair<juce::XmlElement*, juce::XmlElement*> {} : all[(size_t) random.nextInt ((int) all.size())];
    };

    for (int n = 0; n < perKind * 3; ++n)
        edit ("number " + juce::String (n), [&] (juce::XmlElement& root) {
            // An attribute of an element, or one entry of a "values" text.
            for (int attempt = 0; attempt < 50; ++attempt)
            {
                auto* e = pickElement (root, false).first;
                if (e == nullptr || e->getNumAttributes() == 0)
                    continue;
                const auto attribute = e->getAttributeName (random.nextInt (e->getNumAttributes()));
                const juce::String poison = poisons[random.nextInt ((int) std::size (poisons))];

                if (attribute == "values")
                {
                    auto entries = juce::StringArray::fromTokens (e->getStringAttribute (attribute), " ", "");
                    if (entries.isEmpty())
                        continue;
                    auto& entry = entries.getReference (random.nextInt (entries.size()));
                    entry = entry.upToFirstOccurrenceOf ("=", true, false) + poison;
                    e->setAttribute (attribute, entries.joinIntoString (" "));
                }
                else
                {
                    e->setAttribute (attribute, poison);
                }
                return true;
            }
            return false;
        });

    // The "values" texts of variations and shores hold hundreds of numbers in one attribute.
    for (int n = 0; n < perKind; ++n)
        edit ("values entry " + juce::String (n), [&] (juce::XmlElement& root) {
            std::vector<std::pair<juce::XmlElement*, juce::XmlElement*>> all;
            collect (root, nullptr, all);
            std::erase_if (all, [] (const auto& e) { return ! e.first->hasAttribute ("values"); });
            if (all.empty())
                return false;
            auto* e = all[(size_t) random.nextInt ((int) all.size())].first;
            auto entries = juce::StringArray::fromTokens (e->getStringAttribute ("values"), " ", "");
            for (int k = 1 + random.nextInt (5); --k >= 0;)
            {
                auto& entry = entries.getReference (random.nextInt (entries.size()));
                entry = entry.upToFirstOccurrenceOf ("=", true, false) + poisons[random.nextInt ((int) std::size (poisons))];
            }
            e->setAttribute ("values", entries.joinIntoString (" "));
            return true;
        });

    for (int n = 0; n < perKind; ++n)
        edit ("duplicated child " + juce::String (n), [&] (juce::XmlElement& root) {
            const auto [e, parent] = pickElement (root, true);
            if (e == nullptr)
                return false;
            auto* copy = new juce::XmlElement (*e);
            if (copy->getNumAttributes() > 0 && random.nextBool())
                copy->setAttribute (copy->getAttributeName (0), poisons[random.nextInt ((int) std::size (poisons))]);
            parent->insertChildElement (copy, random.nextInt (parent->getNumChildElements() + 1));
            return true;
        });

    for (int n = 0; n < perKind; ++n)
        edit ("missing children " + juce::String (n), [&] (juce::XmlElement& root) {
            const int count = 1 + random.nextInt (n % 4 == 0 ? 40 : 3);
            bool any = false;
            for (int k = 0; k < count; ++k)
                if (const auto [e, parent] = pickElement (root, true); e != nullptr)
                {
                    parent->removeChildElement (e, true);
                    any = true;
                }
            return any;
        });

    for (int n = 0; n < perKind / 3; ++n)
        edit ("shuffled " + juce::String (n), [&] (juce::XmlElement& root) {
            const auto [e, parent] = pickElement (root, true);
            auto* holder = parent != nullptr && e->getNumChildElements() < 2 ? parent : e;
            if (holder == nullptr || holder->getNumChildElements() < 2)
                return false;
            for (int k = 0; k < 20; ++k)
            {
                auto* moved = holder->getChildElement (random.nextInt (holder->getNumChildElements()));
                holder->removeChildElement (moved, false);
                holder->insertChildElement (moved, random.nextInt (holder->getNumChildElements() + 1));
            }
            return true;
        });

    for (const char* foreign : { "VYRA_TESSARIN", "OTHER", "vyra_corvessa", "VYRA_CORVESSA2", "PARAM", "RACK", "MIDI_MAP" })
        edit (juce::String ("root ") + foreign, [&] (juce::XmlElement& root) {
            root.setTagName (foreign);
            return true;
        });

    edit ("nested inside another root", [&] (juce::XmlElement& root) {
        auto* inner = new juce::XmlElement (root);
        root.deleteAllChildElements();
        root.setTagName ("WRAPPER");
        root.addChildElement (inner);
        return true;
    });

    return out;
}

/** Variants of a text's bytes: bit flips and cuts. */
std::vector<std::pair<juce::String, juce::String>> byteVariants (const juce::String& text, juce::Random& random, int perKind)
{
    std::vector<std::pair<juce::String, juce::String>> out;
    const std::string bytes = text.toStdString();

    for (int n = 0; n < perKind * 2; ++n)
    {
        auto flipped = bytes;
        for (int k = 1 + random.nextInt (n % 5 == 0 ? 64 : 6); --k >= 0;)
            flipped[(size_t) random.nextInt ((int) flipped.size())] ^= (char) (1 << random.nextInt (8));
        out.push_back ({ "bit flips " + juce::String (n), juce::String::fromUTF8 (flipped.data(), (int) flipped.size()) });
    }

    for (int n = 0; n < perKind; ++n)
    {
        const auto length = random.nextInt ((int) bytes.size());
        out.push_back ({ "cut at " + juce::String (length), juce::String::fromUTF8 (bytes.data(), length) });
    }
    return out;
}

/** The block corpus: the variants of the state's text, packed, and cuts and lies in the block itself. */
std::vector<Case> stateCorpus (const juce::MemoryBlock& valid)
{
    juce::Random random (corpusSeed);
    std::vector<Case> corpus;
    const auto text = textOf (valid);

    for (auto& [name, variant] : treeVariants (text, random, 30))
        corpus.push_back ({ "tree " + name, pack (variant) });
    for (auto& [name, variant] : byteVariants (text, random, 30))
        corpus.push_back ({ "text " + name, pack (variant) });

    // The block as stored: flipped bits (the length field included), cut short, lying lengths.
    for (int n = 0; n < 40; ++n)
    {
        auto b = valid;
        auto* bytes = static_cast<juce::uint8*> (b.getData());
        for (int k = 1 + random.nextInt (4); --k >= 0;)
            bytes[random.nextInt (n % 4 == 0 ? 12 : (int) b.getSize())] ^= (juce::uint8) (1 << random.nextInt (8));
        corpus.push_back ({ "block bit flips " + juce::String (n), b });
    }
    for (int n = 0; n < 20; ++n)
    {
        const auto length = (size_t) random.nextInt ((int) valid.getSize());
        corpus.push_back ({ "block cut at " + juce::String ((int) length), juce::MemoryBlock (valid.getData(), length) });
    }
    for (const juce::int64 lie : { 0LL, -1LL, 1LL, 7LL, 0x7fffffffLL, 0xffffffffLL, (juce::int64) valid.getSize(), (juce::int64) valid.getSize() - 20 })
    {
        auto b = valid;
        const auto length = (juce::uint32) lie;
        std::memcpy (static_cast<char*> (b.getData()) + 4, &length, 4);
        corpus.push_back ({ "length field " + juce::String (lie), b });
    }
    corpus.push_back ({ "no zero at the end", juce::MemoryBlock (valid.getData(), valid.getSize() - 1) });
    return corpus;
}

/** The preset file corpus: variants of a user preset's text. */
std::vector<std::pair<juce::String, juce::String>> presetCorpus (const juce::String& valid)
{
    juce::Random random (corpusSeed + 1);
    auto corpus = treeVariants (valid, random, 12);
    for (auto& v : byteVariants (valid, random, 12))
        corpus.push_back (std::move (v));
    return corpus;
}

//==============================================================================
// What a processor holds after a restore must be usable whatever the block held.

juce::StringArray problemsWith (VyraCorvessaProcessor& p)
{
    juce::StringArray problems;
    for (auto* parameter : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto v = p.parameterState.getRawParameterValue (ranged->getParameterID())->load();
        const auto& range = ranged->getNormalisableRange();
        if (! std::isfinite (v) || v < range.start || v > range.end)
            problems.add ("parameter " + ranged->getParameterID() + " = " + juce::String (v));
    }

    for (int w = 0; w < 4; ++w)
    {
        const auto& patch = p.rack.patches[(size_t) w];
        if (patch.modules.size() > 32)
            problems.add ("wind " + juce::String (w) + " holds " + juce::String ((int) patch.modules.size()) + " modules");
        for (const auto& m : patch.modules)
        {
            if (m.type < 0 || m.type > 32 || m.id <= 0 || m.id >= patch.nextId || ! std::isfinite (m.x) || ! std::isfinite (m.y))
                problems.add ("wind " + juce::String (w) + " module " + juce::String (m.id));
            for (const auto v : m.values)
                if (! std::isfinite (v))
                    problems.add ("wind " + juce::String (w) + " module " + juce::String (m.id) + " knob not finite");
        }
        for (const auto& c : patch.cables)
            if (! std::isfinite (c.amount) || std::abs (c.amount) > 4.0f)
                problems.add ("wind " + juce::String (w) + " cable amount " + juce::String (c.amount));
    }
    for (const auto& l : p.rack.morphLinks)
        if (l.wind < 0 || l.wind > 3 || l.param < 0 || l.param > 11 || l.group < 0 || l.group > 7 || ! (std::abs (l.range) <= 1.0f))
            problems.add ("morph link");

    for (const auto& variation : p.presetSteps.variations)
        if (variation.has_value())
            for (int i = 0; i < numParams; ++i)
                if (! std::isfinite (variation->values[(size_t) i]))
                    problems.add ("variation value " + juce::String (i));
    for (const auto& shore : p.shores)
        if (shore.has_value())
            for (int i = 0; i < numParams; ++i)
                if (const auto v = shore->values[(size_t) i]; ! std::isfinite (v) || v < paramTable()[(size_t) i].minimum || v > paramTable()[(size_t) i].maximum)
                    problems.add ("shore value " + juce::String (i) + " = " + juce::String (v));
    if (p.presetSteps.currentVariation < 0 || p.presetSteps.currentVariation > 7)
        problems.add ("current variation");

    if (p.channel.load() < 0 || p.channel.load() > 16 || p.outChannel.load() < 1 || p.outChannel.load() > 16)
        problems.add ("MIDI settings");
    for (int slot = 0; slot < midiMapSlots; ++slot)
        if (const auto t = p.midiMap->targetOfSlot (slot); t < -1 || (t >= numLearnTargets && t < actionTargetBase) || t >= actionTargetBase + numMidiActions)
            problems.add ("MIDI link " + juce::String (slot) + " -> " + juce::String (t));
    if (p.held.program < 0 || p.held.program >= juce::jmax (1, p.getNumPrograms()) || p.shownPage < -1 || p.shownPage > 3
        || p.focusLayer < 0 || p.focusLayer > 3)
        problems.add ("program or pages");
    return problems;
}

juce::MemoryBlock saved (VyraCorvessaProcessor& p)
{
    juce::MemoryBlock b;
    p.getStateInformation (b);
    return b;
}

void restore (VyraCorvessaProcessor& p, const juce::MemoryBlock& b)
{
    p.setStateInformation (b.getData(), (int) b.getSize());
    p.padEngine->timerCallback(); // the pad re-reads its part of a restored state on its tick
}

/** Whether the instrument must refuse a block: it is too short, has another magic or length, or
    its text is no whole XML document whose root is this instrument's state holding something to
    load. */
bool mustRefuse (const juce::MemoryBlock& b)
{
    if (b.getSize() <= 8 || std::memcmp (b.getData(), "VC2!", 4) != 0)
        return true;
    const auto length = (juce::int32) juce::ByteOrder::littleEndianInt (static_cast<const char*> (b.getData()) + 4);
    if (length < 1)
        return true;
    const auto* text = static_cast<const char*> (b.getData()) + 8;
    const auto xml = parseXmlSafely (juce::String::fromUTF8 (text, (int) ::strnlen (text, (size_t) juce::jmin ((juce::int64) length, (juce::int64) b.getSize() - 8))));
    return xml == nullptr || ! xml->hasTagName ("VYRA_CORVESSA") || ! holdsSomethingToLoad (juce::ValueTree::fromXml (*xml), statePartTypes);
}

/** A processor whose sound differs from the starting one in every part a state carries. */
void giveItASound (VyraCorvessaProcessor& p)
{
    juce::Random random (77);
    for (auto* parameter : p.getParameters())
        if (random.nextInt (3) == 0)
            parameter->setValueNotifyingHost (random.nextFloat());

    auto rack = p.rack;
    rack.patches[1].modules[2].values[3] = 0.25f;
    rack.patches[2].cables[1].muted = true;
    rack.patches[3].sample = "/nowhere/sound.wav";
    rack.morphLinks.push_back ({ 0, rack.patches[0].modules[2].id, 2, 4, -0.5f });
    p.setRack (rack);

    // Two variations and two shores, so their "values" texts are in the corpus too.
    for (const int k : { 0, 5 })
    {
        Variation v { p.presetSteps.currentValues(), rack };
        v.values[(size_t) pidx::windRow (k % 4, pidx::wind::cutoff)] = 500.0f + (float) k;
        p.presetSteps.variations[(size_t) k] = v;
    }
    p.presetSteps.currentVariation = 5;
    ShoreSlots shores;
    for (const int k : { 1, 4 })
    {
        Shore s;
        s.name = "SHORE " + juce::String (k);
        for (int i = 0; i < numParams; ++i)
            s.values[(size_t) i] = fromNormalised (i, random.nextFloat());
        shores[(size_t) k] = s;
    }
    p.setShores (shores);

    p.held = { "FUZZ ME", 0 };
    p.shownPage = 2;
    p.focusLayer = 1;
    p.channel.store (3);
    p.thru.store (true);
    p.outChannel.store (7);
    p.midiMap->links[(size_t) midiMapSlot (2, 10)].store (pidx::cutoff + 1);
    p.midiMap->links[(size_t) midiMapSlot (5, 64)].store (actionTargetBase + 3 + 1);
}

juce::MidiBuffer chord (bool on)
{
    juce::MidiBuffer m;
    for (const int note : { 48, 55, 60, 64 })
        m.addEvent (on ? juce::MidiMessage::noteOn (1, note, 0.9f) : juce::MidiMessage::noteOff (1, note), 0);
    return m;
}

bool playsFinite (VyraCorvessaProcessor& p)
{
    juce::AudioBuffer<float> buffer (2, 256);
    auto on = chord (true), off = chord (false);
    p.processBlock (buffer, on);
    bool finite = true;
    for (int ch = 0; ch < 2; ++ch)
        for (int s = 0; s < buffer.getNumSamples(); ++s)
            finite = finite && std::isfinite (buffer.getSample (ch, s));
    p.processBlock (buffer, off);
    return finite;
}

/** Loads a preset file as the preset menu does. What it takes leaves a usable sound that plays;
    taken or not, one UNDO later the sound before is back (values, rack, name and program).
    Returns whether the file was taken. */
bool loadPresetAndUndo (VyraCorvessaProcessor& p, const juce::File& file, const juce::String& name, juce::StringArray& failures)
{
    const auto values = p.presetSteps.currentValues();
    const auto rack = p.rack;
    const auto held = p.held;

    const bool taken = p.loadPresetFile (file);
    if (taken)
    {
        for (const auto& problem : problemsWith (p))
            failures.add (name + ": " + problem);
        if (! playsFinite (p))
            failures.add (name + ": the sound is not finite");
        p.undoManager.undo();
    }

    if (p.presetSteps.currentValues() != values || ! (p.rack == rack) || p.held.name != held.name || p.held.program != held.program)
        failures.add (name + (taken ? ": one undo did not bring back the sound before" : ": refused, yet the sound changed"));
    return taken;
}

//==============================================================================
// The child: runs the whole corpus and writes one line per failure, then "DONE".

class StateFuzzRun : public ::testing::Test
{
public:
    void TestBody() override
    {
        const juce::File report (std::getenv (reportVariable));
        juce::StringArray failures;
        int refused = 0, taken = 0;

        VyraCorvessaProcessor p;
        p.stopTimer();
        giveItASound (p);
        p.prepareToPlay (48000.0, 256);
        const auto baseline = saved (p);
        const auto mapFile = p.midiMap->getMidiMapFile();

        // Progress first, so a hang or crash names its case.
        auto progress = [&] (const juce::String& name) { report.replaceWithText ("RUNNING " + name + "\n" + failures.joinIntoString ("\n")); };

        const auto corpus = stateCorpus (baseline);
        for (size_t n = 0; n < corpus.size(); n += caseStride)
        {
            const auto& c = corpus[n];
            progress (c.name);
            mapFile.deleteFile();
            const bool refuse = mustRefuse (c.bytes);
            restore (p, c.bytes);

            if (refuse)
            {
                ++refused;
                if (saved (p) != baseline)
                    failures.add (c.name + ": refused, yet the state changed");
                if (mapFile.exists())
                    failures.add (c.name + ": refused, yet the MIDI map file was written");
                continue;
            }

            ++taken;
            for (const auto& problem : problemsWith (p))
                failures.add (c.name + ": " + problem);

            // What it took saves to a state that restores to itself.
            const auto first = saved (p);
            restore (p, first);
            if (saved (p) != first)
                failures.add (c.name + ": a second save differs from the first");

            juce::AudioBuffer<float> buffer (2, 256);
            auto on = chord (true), off = chord (false);
            p.processBlock (buffer, on);
            for (int ch = 0; ch < 2; ++ch)
                for (int s = 0; s < buffer.getNumSamples(); ++s)
                    if (! std::isfinite (buffer.getSample (ch, s)))
                    {
                        failures.add (c.name + ": the sound is not finite");
                        ch = 2;
                        break;
                    }
            p.processBlock (buffer, off);

            restore (p, baseline);
            if (saved (p) != baseline)
                failures.add (c.name + ": the baseline did not come back");
        }

        // Preset files: read or refused, never a value that is not finite.
        const auto presetText = p.buildStateTree().createXml()->toString();
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("fuzz-presets", {});
        folder.createDirectory();
        int presets = 0;
        const auto presetCases = presetCorpus (presetText);
        for (size_t n = 0; n < presetCases.size(); n += caseStride)
        {
            const auto& [name, text] = presetCases[n];
            progress ("preset " + name);
            ++presets;
            const auto file = folder.getChildFile ("case.corvessa");
            file.replaceWithText (text);
            if (const auto values = VyraCorvessaProcessor::readPresetValues (file))
                for (int i = 0; i < numParams; ++i)
                    if (! std::isfinite ((*values)[(size_t) i]))
                        failures.add ("preset " + name + ": value " + juce::String (i) + " not finite");
            loadPresetAndUndo (p, file, "preset " + name, failures);
        }

        // Files that are no plain files, or far too large: refused at once, never read.
        const auto fifo = folder.getChildFile ("Fifo.corvessa");
        const auto endless = folder.getChildFile ("Zero.corvessa");
        const auto huge = folder.getChildFile ("Huge.corvessa");
        ::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600);
        juce::File ("/dev/zero").createSymbolicLink (endless, true);
        huge.replaceWithText (presetText);
        ::truncate (huge.getFullPathName().toRawUTF8(), 40 * 1024 * 1024); // sparse: the disk stays free
        for (const auto& file : { fifo, endless, huge })
        {
            progress ("preset " + file.getFileName());
            if (loadPresetAndUndo (p, file, "preset " + file.getFileName(), failures))
                failures.add ("preset " + file.getFileName() + ": loaded");
        }
        folder.deleteRecursively();

        report.replaceWithText ("COUNTS " + juce::String (refused) + " " + juce::String (taken) + " " + juce::String (presets) + "\n"
                                + failures.joinIntoString ("\n") + (failures.isEmpty() ? "" : "\n") + "DONE");
    }
};

[[maybe_unused]] const bool fuzzRunRegistered = [] {
    if (std::getenv (reportVariable) != nullptr)
        ::testing::RegisterTest ("StateFuzzRun", "Corpus", nullptr, nullptr, __FILE__, __LINE__,
                                 []() -> ::testing::Test* { return new StateFuzzRun(); });
    return true;
}();
} // namespace

TEST_F (ProcessorTest, CorruptedStatesAndPresetFilesNeverCrashHangOrLeaveAnythingUnusable)
{
    // The corpus is large enough and keeps both kinds of case.
    giveItASound (*processor);
    const auto corpus = stateCorpus (saved (*processor));
    ASSERT_GE (corpus.size(), 300u);

    const auto report = home.home.getChildFile ("fuzz-report.txt");
    setenv (reportVariable, report.getFullPathName().toRawUTF8(), 1);
    juce::ChildProcess child;
    const bool started = child.start (juce::StringArray { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                                          "--gtest_filter=StateFuzzRun.Corpus" },
                                      0);
    unsetenv (reportVariable);
    ASSERT_TRUE (started);

    // A hang shows as a case that never ends: the child names each case as it starts, and is
    // stopped once one case runs a minute. The whole corpus gets nine minutes (inside CTest's
    // ten), because a sanitizer build on a busy machine runs it many times slower than a plain one.
    const auto startedAt = juce::Time::getMillisecondCounter();
    auto movedAt = startedAt;
    juce::String lastCase;
    bool finished = false;
    while (! (finished = child.waitForProcessToFinish (1000)))
    {
        const auto now = juce::Time::getMillisecondCounter();
        const auto current = juce::StringArray::fromLines (report.loadFileAsString())[0];
        if (current != lastCase)
        {
            lastCase = current;
            movedAt = now;
        }
        if (now - movedAt > 60000 || now - startedAt > 540000)
            break;
    }
    if (! finished)
        child.kill();
    const auto lines = juce::StringArray::fromLines (report.loadFileAsString());
    ASSERT_TRUE (finished) << "hung at " << lines[0];
    ASSERT_TRUE (lines.contains ("DONE")) << "crashed at " << lines[0];

    const auto counts = juce::StringArray::fromTokens (lines[0], " ", "");
    EXPECT_GE (counts[1].getIntValue(), 100 / caseStride) << "refused";
    EXPECT_GE (counts[2].getIntValue(), 100 / caseStride) << "taken";
    EXPECT_GE (counts[3].getIntValue(), 100 / caseStride) << "preset files";
    for (int n = 1; n < lines.size() - 1; ++n)
        ADD_FAILURE() << lines[n];
}
