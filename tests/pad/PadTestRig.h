#pragma once
// A pad engine over a parameter state that holds the instrument's 619 host parameters, with
// a clock the test moves by hand and no timer of its own, so that a test ticks the engine
// itself and never waits. The user's template file lives in a temporary folder.

#include "common/StubProcessor.h"
#include "pad/PadEngine.h"
#include "pad/UserPadTemplates.h"
#include "processor/HostLayout.h"
#include "params/ParamTable.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <thread>

namespace vyra::padtest
{

using namespace vyra::pad;

/** The two millisecond counters the engine reads, moved together by the test. */
struct ManualClock
{
    juce::uint32 ms = 100000;
    double hiResMs = 100000.0;

    void advance (double milliseconds)
    {
        ms += (juce::uint32) milliseconds;
        hiResMs += milliseconds;
    }

    Clock clock()
    {
        return { [this] { return ms; }, [this] { return hiResMs; } };
    }
};

/** Counts the host gestures a processor reports, by parameter index. */
struct GestureLog final : juce::AudioProcessorListener
{
    std::map<int, int> begins, ends;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }

    static int total (const std::map<int, int>& m)
    {
        int n = 0;
        for (const auto& [index, count] : m)
            n += count;
        return n;
    }
    int totalBegins() const { return total (begins); }
    int totalEnds() const { return total (ends); }
};

/** Sets a parameter the way a plug-in wrapper passes on host automation: the value and the
    parameter's listeners, on a thread of the host's, without telling the host back. */
inline void automateFromHost (juce::AudioProcessorParameter& p, float normalised)
{
    std::thread host ([&p, normalised] {
        p.setValue (normalised);
        p.sendValueChangedMessageToListeners (normalised);
    });
    host.join();
}

class PadRig
{
public:
    PadRig()
    {
        processor.addListener (&gestures);
        folder.createDirectory();
        makeEngine();
    }

    ~PadRig()
    {
        engine.reset();
        processor.removeListener (&gestures);
        folder.deleteRecursively();
    }

    /** An engine with no timer (the test ticks it), or with one of `tickMs` that never fires
        here (no message loop runs) but whose running or resting the test reads. */
    void makeEngine (int tickMs = 0)
    {
        engine.reset();
        engine = std::make_unique<Engine> (state, makePadSetup (state, templateFile()), time.clock(), tickMs);
    }

    juce::File templateFile() const { return folder.getChildFile ("Pad Templates.xml"); }

    juce::RangedAudioParameter& param (int index) { return *state.getParameter (paramTable()[(size_t) index].id); }
    juce::RangedAudioParameter& axis (int k) { return *engine->axisParam[(size_t) k]; }
    float value (int index) { return param (index).getValue(); }
    void setValue (int index, float normalised) { param (index).setValueNotifyingHost (normalised); }

    /** The host automates axis k to `normalised`. */
    void hostMoves (int k, float normalised) { automateFromHost (axis (k), normalised); }

    /** Moves the clock on by `ms` and ticks once. */
    void tick (double ms = 16.0)
    {
        time.advance (ms);
        engine->timerCallback();
    }

    int position (int index) const
    {
        const auto& targets = padTargetIndices();
        const auto at = std::find (targets.begin(), targets.end(), index);
        return at == targets.end() ? -1 : (int) (at - targets.begin());
    }

    int hostIndex (int index) { return param (index).getParameterIndex(); }

    vyra::test::StubProcessor processor;
    juce::UndoManager undo;
    juce::AudioProcessorValueTreeState state { processor, &undo, "VYRA_CORVESSA", createHostParameterLayout() };
    ManualClock time;
    GestureLog gestures;
    const juce::File folder { juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("vyra-pad", {}, false) };
    std::unique_ptr<Engine> engine;
};

} // namespace vyra::padtest
