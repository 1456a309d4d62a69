#pragma once
// One LFO's last two seconds as a small trace: a ring of the 60 values the editor's timer fed
// it (one a tick), oldest on the left, the newest as a dot. It reads nothing of the audio
// thread itself and takes no mouse clicks (they fall through to what lies beneath).
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class VyraCorvessaProcessor;

namespace vyra::corvessa::ui
{

class LfoScope : public juce::Component
{
public:
    static constexpr int ringSize = 60;

    /** The scope of LFO `lfoIndex` (0..3). */
    LfoScope (VyraCorvessaProcessor& processor, int lfoIndex);
    ~LfoScope() override;

    /** One tick's value: written at `ringHead`, which then moves on (and so points at the
        oldest value again); then a repaint, unless the trace is unchanged (every value of the
        ring already equal to this one, and the LFO's on switch as at the last repaint). */
    void push (float value);

    /** Feeds the processor's published value of this scope's LFO (the editor's tick). */
    void pushPublishedValue();

    void paint (juce::Graphics& g) override;

    VyraCorvessaProcessor* processor;
    int lfoIndex = 0;
    std::array<float, ringSize> ring {};
    int ringHead = 0;

private:
    juce::Path trace; // refilled on each paint; kept so a paint allocates nothing once grown
    bool lfoOn() const;
    int shownOn = -1; // the on switch at the last repaint the scope asked for (-1 before any)

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoScope)
};

} // namespace vyra::corvessa::ui
