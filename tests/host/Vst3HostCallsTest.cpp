// A host's program, save and restore calls made from a thread of its own while the editor's view
// is attached. The plug-in's message thread is then the host's UI thread, which turns the
// plug-in's messages only through the host's run loop: a call that waited for it would wait for
// a thread that waits for the call. Each situation below left a call waiting 2 s (a save through
// JUCE's hosting, 4 s) before the instrument held its own lock instead of the message thread.
// Needs a display (the suite runs under xvfb-run).
#include "HostX11Window.h"
#include "Vst3RawHost.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <thread>

namespace juce
{
// JUCE's own dispatch of one message (declared in its sources only; modal loops are off here).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using hostx11::HostWindow;

juce::File bundle() { return juce::File (VYRA_VST3_BUNDLE); }

double millisecondsOf (const std::function<void()>& call)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    call();
    return juce::Time::getMillisecondCounterHiRes() - start;
}

// Well below the 2 s the old wait took, and far above what a call takes on a loaded machine.
constexpr double quickMs = 1000.0;

struct CallTimes
{
    double program = 0.0, save = 0.0, restore = 0.0;
    bool stateRoundTripped = false;

    double slowest() const { return std::max ({ program, save, restore }); }
};

/** From a thread of the host's, while this thread (the plug-in's message thread) only waits for
    it: a program change, a save, and a restore of that save. */
CallTimes callsFromAWorker (vst3raw::Host& host, int program)
{
    CallTimes times;
    std::thread worker ([&] {
        times.program = millisecondsOf ([&] { host.selectProgram (program); });
        juce::MemoryBlock saved;
        times.save = millisecondsOf ([&] { saved = host.saveState(); });
        times.restore = millisecondsOf ([&] { times.stateRoundTripped = saved.getSize() > 1000 && host.restoreState (saved); });
    });
    worker.join();
    return times;
}
} // namespace

TEST (Vst3HostCalls, FromAWorkerTheyNeverWaitForTheUiThread)
{
    HostWindow parent (1200, 1000);
    if (parent.display == nullptr)
        GTEST_SKIP() << "no X display";

    vst3raw::Host host (bundle());
    ASSERT_TRUE (host.ready()) << host.error;

    ASSERT_TRUE (host.attachView (parent.window));
    for (int i = 0; i < 20; ++i)
    {
        host.turnLoop();
        juce::Thread::sleep (10);
    }

    // The UI thread waits for its worker (a host that joins it, or whose UI is parked by a lock
    // the worker's call holds).
    const auto attached = callsFromAWorker (host, 5);
    EXPECT_LT (attached.slowest(), quickMs) << "program " << attached.program << " ms, save " << attached.save
                                            << " ms, restore " << attached.restore << " ms";
    EXPECT_TRUE (attached.stateRoundTripped);

    // The view removed but kept: nothing turns the plug-in's messages any more, timers included.
    host.removeView();
    const auto kept = callsFromAWorker (host, 9);
    EXPECT_LT (kept.slowest(), quickMs) << "program " << kept.program << " ms, save " << kept.save << " ms, restore "
                                        << kept.restore << " ms";
    EXPECT_TRUE (kept.stateRoundTripped);

    std::cout << "[          ] attached: program " << attached.program << " ms, save " << attached.save << " ms, restore "
              << attached.restore << " ms; kept after removed(): " << kept.program << ", " << kept.save << ", " << kept.restore
              << " ms" << std::endl;

    // The same calls from the UI thread itself were always quick.
    EXPECT_LT (millisecondsOf ([&] { host.selectProgram (12); }), quickMs);
    host.releaseView();
}

TEST (Vst3HostCalls, ThroughJucesHostingWithTheEditorOpenAWorkersSaveAndRestoreAreQuick)
{
    // A host built on JUCE's hosting holds its own message lock while it saves or restores, so
    // its UI thread, the plug-in's message thread once the editor shows, is parked meanwhile.
    HostWindow display;
    if (display.display == nullptr)
        GTEST_SKIP() << "no X display";

    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();
    juce::OwnedArray<juce::PluginDescription> found;
    for (auto* format : formats.getFormats())
        if (format->getName() == "VST3")
            format->findAllTypesForFile (found, bundle().getFullPathName());
    ASSERT_EQ (found.size(), 1);
    juce::String error;
    auto instance = formats.createPluginInstance (*found[0], 48000.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (0);
    editor->setVisible (true);

    const auto pump = [] (const std::function<bool()>& done, int atMostMs) {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) atMostMs;
        while (! done() && juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    };
    pump ([] { return false; }, 600); // the view attaches and the editor paints

    std::atomic<bool> finished { false };
    double saveMs = 0.0, restoreMs = 0.0;
    juce::MemoryBlock saved;
    std::thread worker ([&] {
        saveMs = millisecondsOf ([&] { instance->getStateInformation (saved); });
        restoreMs = millisecondsOf ([&] { instance->setStateInformation (saved.getData(), (int) saved.getSize()); });
        finished = true;
    });
    pump ([&] { return finished.load(); }, 30000);
    worker.join();

    std::cout << "[          ] save " << saveMs << " ms, restore " << restoreMs << " ms" << std::endl;
    EXPECT_GT (saved.getSize(), 1000u);
    EXPECT_LT (saveMs, quickMs);
    EXPECT_LT (restoreMs, quickMs);

    editor.reset();
    pump ([] { return false; }, 100);
}

TEST (Vst3Flush, NotesInACallOfNoSamplesAndNoBusesAreHeard)
{
    // A host may flush with a process call of no samples, no inputs and no outputs, and may put
    // notes in it: a note-on there sounds in the blocks that follow, a note-off there ends its
    // note.
    vst3raw::Host host (bundle());
    ASSERT_TRUE (host.ready()) << host.error;
    for (int i = 0; i < 4; ++i)
        host.playBlock (512);

    host.flush ({ vst3raw::Host::noteOn (60) });
    float peak = 0.0f;
    for (int i = 0; i < 20; ++i)
        peak = std::max (peak, host.playBlock (512));
    EXPECT_GT (peak, 1.0e-3f) << "the note-on in the flush was lost";

    // A chord held from an ordinary block, let go in a flush: silent after its release.
    const std::vector<int> pitches { 48, 55, 64 };
    std::vector<Steinberg::Vst::Event> ons, offs;
    for (int pitch : pitches)
    {
        ons.push_back (vst3raw::Host::noteOn (pitch));
        offs.push_back (vst3raw::Host::noteOff (pitch));
    }
    offs.push_back (vst3raw::Host::noteOff (60));
    host.playBlock (512, ons);
    for (int i = 0; i < 20; ++i)
        host.playBlock (512);
    host.flush (offs);
    float last = 1.0f;
    for (int i = 0; i < 94 * 30; ++i) // 30 s at 48 kHz
        last = host.playBlock (512);
    EXPECT_LT (last, 1.0e-4f) << "the chord let go in the flush still sounds";
}
