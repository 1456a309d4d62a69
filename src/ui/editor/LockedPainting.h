#pragma once
// Paints a component and everything in it while holding a lock. The editor's painters read the
// processor's sound directly (the rack, the shores, the history); a host's program, save or
// restore call made on a thread of its own replaces them under the processor's messageWork, so
// a frame is painted either wholly before such a call or wholly after it. Installed in the
// component's place in its parent's painting (the framework calls it for the component and its
// children alike); it keeps no image of its own.
//
// Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyra::corvessa::editor
{

class LockedPainting final : public juce::CachedComponentImage
{
public:
    LockedPainting (juce::Component& painted, juce::CriticalSection& held) : component (painted), lock (held) {}

    void paint (juce::Graphics& g) override
    {
        const juce::ScopedLock hold (lock);
        component.paintEntireComponent (g, false);
    }

    // Nothing is kept, so every change is painted afresh as usual.
    bool invalidateAll() override { return true; }
    bool invalidate (const juce::Rectangle<int>&) override { return true; }
    void releaseResources() override {}

private:
    juce::Component& component;
    juce::CriticalSection& lock;
};

} // namespace vyra::corvessa::editor
