// The CLAP instance's saved state: every parameter a host set comes back in a fresh instance,
// and in the instance that saved it as the state holds it; streams that hand over a few bytes at
// a time work, and a stream that fails, ends early, holds another product's state or runs past
// the largest state there can be changes nothing and says so; a state loaded while the host
// automates leaves the instrument's own changes reported. The host here drives JUCE's message
// loop, so the instrument's timers (the pad moving its targets after its axes moved) run only
// when the test lets them.
#include "ClapTestHost.h"

#include "processor/state/StatePacking.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <time.h>

using namespace cliptest;

namespace
{
/** The calling thread's CPU time in seconds: what a call costs, however busy the machine is. */
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

std::vector<clap_param_info> infosOf (const Instance& p)
{
    std::vector<clap_param_info> infos ((size_t) numParams);
    for (std::uint32_t i = 0; i < (std::uint32_t) numParams; ++i)
        p.params->get_info (p.plugin, i, &infos[i]);
    return infos;
}

/** A random value inside every parameter's range (whole numbers for stepped ones unless
    `roundStepped` is false: a host may send a switch 0.4), set through the host as one flush.
    Returns what was set. */
std::vector<double> setRandomValues (Instance& p, unsigned seed, bool roundStepped = true)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    std::vector<double> values;
    EventList events;
    for (const auto& info : infosOf (p))
    {
        double v = info.min_value + unit (random) * (info.max_value - info.min_value);
        if (roundStepped && (info.flags & clapParamIsStepped) != 0)
            v = std::round (v);
        values.push_back (v);
        events.add (paramEvent (info.id, v));
    }
    p.setValues (events);
    return values;
}

double tolerance (const clap_param_info& info)
{
    return 1.0e-5 * (info.max_value - info.min_value);
}

/** A home folder of the test's own while alive (the user's files, the MIDI map among them,
    are found through HOME). */
struct PrivateHome
{
    PrivateHome()
    {
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~PrivateHome()
    {
        setenv ("HOME", previous.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    const juce::String previous { std::getenv ("HOME") };
    const juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vyra-clap-home", {}) };
};

/** Lets the instrument's message-thread work run, as a host's main loop would. */
void settle (TestHost& host, const Instance& first)
{
    host.pump (first.plugin, std::chrono::milliseconds (150));
}
} // namespace

TEST (ClapState, EveryParameterSetThroughTheHostComesBackInAFreshInstance)
{
    TestHost host (true);
    Instance saved (host), restored (host);
    ASSERT_TRUE (saved.ready && restored.ready);

    const auto values = setRandomValues (saved, 17);
    const auto infos = infosOf (saved);
    for (int i = 0; i < numParams; ++i)
        ASSERT_NEAR (saved.value ((clap_id) i), values[(size_t) i], tolerance (infos[(size_t) i])) << "parameter " << i;

    // The pad's axes moved, so on its next tick the pad moves its targets: changes of the
    // instrument's own, which the host hears about as parameter events in a gesture.
    host.flushRequests = 0;
    settle (host, saved);
    EXPECT_GT (host.flushRequests, 0);
    OutputEvents out;
    saved.params->flush (saved.plugin, nullptr, out.output());
    std::set<std::uint16_t> types;
    for (size_t i = 0; i < out.events.size(); ++i)
        types.insert (out.at (i).type);
    EXPECT_EQ (types.count (clapEventParamGestureBegin), 1u);
    EXPECT_EQ (types.count (clapEventParamValue), 1u);

    const auto bytes = saved.save();
    ASSERT_GT (bytes.size(), 8u);
    EXPECT_EQ (std::string (bytes.begin(), bytes.begin() + 4), "VC2!");

    host.rescans.clear();
    ASSERT_TRUE (restored.load (bytes));
    settle (host, saved); // a restored sound stays as it was saved: the pad moves nothing
    for (int i = 0; i < numParams; ++i)
        EXPECT_NEAR (restored.value ((clap_id) i), saved.value ((clap_id) i), tolerance (infos[(size_t) i])) << "parameter " << i;

    // The host reads the values again rather than hearing them as automation.
    EXPECT_EQ (host.rescans, (std::vector<std::uint32_t> { clapParamRescanValues }));

    // And the restored instance saves the same sound again.
    EXPECT_EQ (restored.save(), bytes);
}

TEST (ClapState, AStateLoadedIntoTheInstanceThatSavedItShowsTheStatesValues)
{
    // As a host checks a restore: random values, save, other random values, load into the same
    // instance, read every parameter back. What the state holds is read from a second instance
    // that only ever loads states.
    TestHost host (true);
    Instance p (host), reference (host);
    ASSERT_TRUE (p.ready && reference.ready);
    const auto infos = infosOf (p);

    for (const unsigned seed : { 5u, 23u, 619u })
    {
        SCOPED_TRACE ("seed " + std::to_string (seed));
        setRandomValues (p, seed, false);
        settle (host, p);
        const auto bytes = p.save();
        setRandomValues (p, seed + 1000, false);
        settle (host, p);

        ASSERT_TRUE (p.load (bytes));
        ASSERT_TRUE (reference.load (bytes));
        settle (host, p);

        int wrong = 0;
        for (int i = 0; i < numParams; ++i)
        {
            const auto value = p.value ((clap_id) i);
            const auto wanted = reference.value ((clap_id) i);
            const bool stepped = (infos[(size_t) i].flags & clapParamIsStepped) != 0;
            if (value == wanted && (! stepped || value == std::round (value)))
                continue;
            if (++wrong <= 10) // the first few tell the story
                ADD_FAILURE() << "parameter " << i << " " << infos[(size_t) i].name << " reads " << value
                              << ", the state holds " << wanted;
        }
        EXPECT_EQ (wrong, 0) << "parameters that do not read the loaded state's value";
    }
}

TEST (ClapState, StreamsThatMoveAFewBytesAtATimeWork)
{
    TestHost host (true);
    Instance saved (host), restored (host);
    ASSERT_TRUE (saved.ready && restored.ready);
    setRandomValues (saved, 5);
    const auto whole = saved.save();

    OutStream trickle;
    trickle.chunk = 7;
    ASSERT_TRUE (saved.state->save (saved.plugin, trickle.stream()));
    EXPECT_EQ (trickle.bytes, whole);

    InStream slow (whole);
    slow.chunk = 3;
    ASSERT_TRUE (restored.state->load (restored.plugin, slow.stream()));
    EXPECT_EQ (restored.save(), whole);
}

TEST (ClapState, AStreamThatFailsOrEndsEarlyChangesNothing)
{
    TestHost host (true);
    Instance source (host), target (host);
    ASSERT_TRUE (source.ready && target.ready);
    setRandomValues (source, 3);
    const auto good = source.save();
    const auto before = target.save();

    std::vector<std::uint8_t> garbage (400, 0x5a);
    std::vector<std::uint8_t> otherMagic = good;
    otherMagic[0] = 'X';

    // The same block made for the sibling product: well formed, but no state of ours.
    std::string siblingText (good.begin() + 8, good.end() - 1);
    for (auto at = siblingText.find ("VYRA_CORVESSA"); at != std::string::npos; at = siblingText.find ("VYRA_CORVESSA", at))
        siblingText.replace (at, 13, "VYRA_TESSARIN");
    std::vector<std::uint8_t> sibling (8 + siblingText.size() + 1, 0);
    std::copy (good.begin(), good.begin() + 8, sibling.begin());
    for (int k = 0; k < 4; ++k)
        sibling[(size_t) (4 + k)] = (std::uint8_t) (siblingText.size() >> (8 * k));
    std::copy (siblingText.begin(), siblingText.end(), sibling.begin() + 8);

    // Cut inside the root's opening tag (the framework's parser alone takes that as a whole
    // element), and a root of ours holding nothing to load.
    const auto rootTagCut = (std::uint64_t) std::string (good.begin(), good.end()).find ("<VYRA_CORVESSA") + 20;
    const std::string bareText = "<VYRA_CORVESSA presetName=\"X\"/>";
    // Sized first and filled by copies (GCC 12 reports a false read when a short vector grows).
    std::vector<std::uint8_t> bare (8 + bareText.size() + 1, 0);
    const std::uint8_t bareHeader[] { 'V', 'C', '2', '!', (std::uint8_t) bareText.size(), 0, 0, 0 };
    std::copy (std::begin (bareHeader), std::end (bareHeader), bare.begin());
    std::copy (bareText.begin(), bareText.end(), bare.begin() + 8);

    const struct
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::uint64_t failAt, endAt;
    } cases[] {
        { "ends inside the root's opening tag", good, ~std::uint64_t (0), rootTagCut },
        { "a root holding nothing to load", bare, ~std::uint64_t (0), ~std::uint64_t (0) },
        { "read error half way", good, good.size() / 2, ~std::uint64_t (0) },
        { "read error at once", good, 0, ~std::uint64_t (0) },
        { "ends half way", good, ~std::uint64_t (0), good.size() / 2 },
        { "ends inside the header", good, ~std::uint64_t (0), 6 },
        { "empty", {}, ~std::uint64_t (0), ~std::uint64_t (0) },
        { "not a state", garbage, ~std::uint64_t (0), ~std::uint64_t (0) },
        { "another magic", otherMagic, ~std::uint64_t (0), ~std::uint64_t (0) },
        { "another product's state", sibling, ~std::uint64_t (0), ~std::uint64_t (0) },
    };

    for (const auto& c : cases)
    {
        InStream in (c.bytes);
        in.failAt = c.failAt;
        in.endAt = c.endAt;
        in.chunk = 1000;
        EXPECT_FALSE (target.state->load (target.plugin, in.stream())) << c.name;
        EXPECT_EQ (target.save(), before) << c.name;
    }

    EXPECT_FALSE (target.state->load (target.plugin, nullptr));
    EXPECT_FALSE (target.state->save (target.plugin, nullptr));

    // A stream that refuses to take the state: saving says so.
    for (const std::uint64_t failAt : { std::uint64_t (0), std::uint64_t (100) })
    {
        OutStream refusing;
        refusing.chunk = 50;
        refusing.failAt = failAt;
        EXPECT_FALSE (source.state->save (source.plugin, refusing.stream())) << failAt;
    }

    // The good state still loads after all that.
    ASSERT_TRUE (target.load (good));
    EXPECT_EQ (target.save(), good);
}

TEST (ClapState, AStateLargerThanAnyTheInstrumentWritesIsRefusedAtOnce)
{
    // Well-formed text past the bound (one long preset name, which would replace the whole
    // sound), with more behind it: refused at once, read no further than the bound, and nothing
    // changes.
    TestHost host (true);
    Instance target (host);
    ASSERT_TRUE (target.ready);
    const auto before = target.save();

    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<VYRA_CORVESSA presetName=\"";
    const std::string tail = "\"/>";
    const auto length = (std::uint32_t) vyra::maxStateTextBytes + 1;
    std::vector<std::uint8_t> bytes { 'V', 'C', '2', '!' };
    for (int k = 0; k < 4; ++k)
        bytes.push_back ((std::uint8_t) (length >> (8 * k)));
    bytes.insert (bytes.end(), head.begin(), head.end());
    bytes.resize (bytes.size() + length - head.size() - tail.size(), 'A');
    bytes.insert (bytes.end(), tail.begin(), tail.end());
    bytes.push_back (0);
    const auto stateEnd = bytes.size();
    bytes.resize (stateEnd + (4u << 20), ' '); // what a stream that never ends would go on with

    // At once: timed as the CPU this thread spends, which a loaded machine does not stretch.
    InStream in (std::move (bytes));
    const auto started = threadCpuSeconds();
    EXPECT_FALSE (target.state->load (target.plugin, in.stream()));
#if defined(__SANITIZE_ADDRESS__)
    const double atOnce = 4.0; // each byte moved costs several times more there
#else
    const double atOnce = 0.5;
#endif
    EXPECT_LT (threadCpuSeconds() - started, atOnce);
    EXPECT_LT (in.position, stateEnd + 65536u);
    EXPECT_EQ (target.save(), before);
}

TEST (ClapState, LoadingWhileTheHostAutomatesStillReportsTheInstrumentsOwnChanges)
{
    // Controller 74 on channel 1 moves CUTOFF on the audio thread, as MIDI learn leaves it. The
    // map lives in a home of this test's own, so no other test's map comes or goes meanwhile.
    const PrivateHome home;
    const auto mapFile = juce::File::getSpecialLocation (juce::File::userMusicDirectory)
                             .getChildFile ("Ombrell/VYRA CORVESSA/MIDI Map.xml");
    ASSERT_TRUE (mapFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (mapFile.replaceWithText (R"(<MIDI_MAP><LINK channel="1" cc="74" param="cutoff"/></MIDI_MAP>)"));

    const auto cutoffReported = [] (Instance& p, std::uint8_t cc) {
        EventList events;
        events.add (midiEvent (0, 0xb0, 74, cc));
        OutputEvents out;
        p.process (64, &events, &out);
        for (size_t i = 0; i < out.events.size(); ++i)
            if (out.at (i).type == clapEventParamValue
                && reinterpret_cast<const clap_event_param_value&> (out.at (i)).param_id == cutoffId)
                return true;
        return false;
    };

    TestHost host (true);
    auto p = std::make_unique<Instance> (host);
    ASSERT_TRUE (p->ready && p->activate());
    ASSERT_TRUE (cutoffReported (*p, 0));

    const auto bytes = p->save();
    const auto infos = infosOf (*p);

    // The host automates a hundred lane steps in every block while it loads the sound again
    // and again on its main thread. Then, on the same audio thread, a learned controller moves
    // CUTOFF: the host must still hear of it.
    std::atomic<bool> stop { false }, audioChangeReported { false };
    std::thread audio ([&] {
        for (int block = 0; ! stop.load(); ++block)
        {
            EventList events;
            for (clap_id id = 100; id < 200; ++id)
                events.add (paramEvent (id, (block + (int) id) % 2 == 0 ? infos[id].min_value : infos[id].max_value));
            p->process (64, &events);
        }
        audioChangeReported = cutoffReported (*p, 127);
    });
    for (int i = 0; i < 30; ++i)
        EXPECT_TRUE (p->load (bytes));
    stop = true;
    audio.join();
    EXPECT_TRUE (audioChangeReported.load()) << "the instrument's audio-thread changes are no longer reported";

    // Loading the host's own state is no edit the host should be told of.
    settle (host, *p);
    EXPECT_EQ (host.dirtyMarks, 0) << "loading a state marked the project modified";

    // And a preset that a program change loads on the main thread reaches it too; its rack and
    // name are no parameters, so the host is told the project changed.
    EventList programChange;
    programChange.add (midiEvent (0, 0xc0, 3, 0));
    p->process (64, &programChange);
    host.flushRequests = 0;
    settle (host, *p);
    EXPECT_GT (host.flushRequests, 0) << "the instrument's main-thread changes are no longer reported";
    EXPECT_GT (host.dirtyMarks, 0) << "a preset the instrument loaded itself left the project unmarked";
}
