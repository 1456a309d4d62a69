// THE TALVEN page with a chord held on a sound that uses the page: HEAT on (the traces turn hot),
// lane 1 with MUTATE (the drift lines) and every step kind, lane 2 on PITCH with 12 steps,
// lane 3 on a parameter with 7 steps, lane 4 off, an LFO on; the processor plays real blocks
// between the editor's ticks, so the scope ring, the playheads and the heard values are real.
// The editor's settings are never written: the settings object is dropped before a skin is set.
#include "TalvenSnapshots.h"

#include "params/ModDestinations.h"
#include "params/ParamIndex.h"
#include "processor/VyraCorvessaProcessor.h"
#include "ui/editor/VyraCorvessaEditor.h"

#include <iostream>

namespace vyra::snapshots
{

namespace
{
void setPlain (VyraCorvessaProcessor& p, int index, float plain)
{
    auto* parameter = p.parameters[(size_t) index];
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

void stageSound (VyraCorvessaProcessor& p)
{
    setPlain (p, pidx::heatOn, 1.0f);
    setPlain (p, pidx::heat, 0.7f);
    setPlain (p, pidx::lane1Mutate, 0.6f);
    const std::pair<int, float> kinds[] = { { 1, 2.0f }, { 2, 4.0f }, { 3, 1.0f }, { 4, 6.0f }, { 5, 7.0f }, { 7, 3.0f }, { 9, 5.0f }, { 11, 1.0f } };
    for (const auto& [step, kind] : kinds)
        setPlain (p, pidx::stepAct (1, step + 1), kind);

    setPlain (p, pidx::lane2Dest, (float) vyra::findLaneDestination ("PITCH"));
    setPlain (p, pidx::lane2Amount, 0.5f);
    setPlain (p, pidx::lane2Length, 12.0f);
    for (int s = 1; s <= 32; ++s)
        setPlain (p, pidx::stepValue (2, s), (float) ((s * 5) % 8) / 7.0f);

    setPlain (p, pidx::lane3Dest, (float) vyra::findLaneDestination ("SCAN 3"));
    setPlain (p, pidx::lane3Amount, -0.4f);
    setPlain (p, pidx::lane3Length, 7.0f);
    for (int s = 1; s <= 32; ++s)
        setPlain (p, pidx::stepValue (3, s), (float) (s % 4) / 3.0f);

    setPlain (p, pidx::lfo1On, 1.0f);
}

/** Plays the held chord for `ticks` editor ticks of three 512-sample blocks each. */
void play (VyraCorvessaProcessor& p, VyraCorvessaEditor& editor, double& clockMs, int ticks)
{
    juce::AudioBuffer<float> buffer (2, 512);
    for (int t = 0; t < ticks; ++t)
    {
        for (int b = 0; b < 3; ++b)
        {
            juce::MidiBuffer midi;
            if (t == 0 && b == 0)
                for (const int note : { 48, 55, 60, 63 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            buffer.clear();
            p.processBlock (buffer, midi);
        }
        clockMs += 33.0;
        editor.timerCallback();
    }
}
} // namespace

int writeTalvenSnapshots (const juce::File& folder, const std::function<bool (const juce::Image&, const juce::File&)>& write)
{
    int failures = 0;
    const auto save = [&] (const juce::Image& image, const juce::String& name) {
        const auto file = folder.getChildFile (name);
        if (write (image, file))
            std::cout << file.getFullPathName() << "\n";
        else
            ++failures;
    };

    const char* names[] = { "vyra", "noche", "acero", "rojo" };
    for (int skin = 0; skin < 4; ++skin)
    {
        VyraCorvessaProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        stageSound (processor);

        VyraCorvessaEditor editor (processor);
        editor.settings.reset();
        double clockMs = 1000.0;
        editor.clock.highResolutionMs = [&clockMs] { return clockMs; };
        editor.applySkin (skin);
        editor.setSize (1200, 1124);
        play (processor, editor, clockMs, 75);

        // A hovered lane: its hint sits in THE MELT's top-right corner.
        auto& view = editor.talvenPage.corvessaView;
        view.hoverPart = vyra::corvessa::ui::CorvessaView::stepValues;
        view.hoverLane = 1;
        view.hint = vyra::corvessa::ui::CorvessaView::partHint (view.hoverPart, 1);

        save (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f), juce::String ("talven-") + names[skin] + ".png");
        save (editor.createComponentSnapshot ({ 24, 112, 716, 420 }, true, 2.0f), juce::String ("talven-") + names[skin] + "-view-x2.png");
        save (editor.createComponentSnapshot ({ 24, 1032, 1152, 80 }, true, 2.0f), juce::String ("talven-") + names[skin] + "-keys-x2.png");
        processor.releaseResources();
    }
    return failures;
}

} // namespace vyra::snapshots
