// The winds' pages in every skin.
#include "WindSnapshots.h"

#include "params/ParamIndex.h"
#include "processor/VyraCorvessaProcessor.h"
#include "ui/editor/VyraCorvessaEditor.h"

#include <iostream>

namespace vyra::snapshots
{

namespace
{
// Renders the page of each of the four winds in each of the four skins to image files and returns
// how many could not be written. Every skin gets a fresh processor, which prepareSound fills
// through setRaw before the editor is built on it; setRaw takes plain values and normalises them.
// Each page is then moved on by calling the editor's timer by hand against a made-up clock, so no
// real time has to pass. For every wind the front is saved first and the floor last, so the next
// wind must begin by putting the floor away.
void setRaw (VyraCorvessaProcessor& p, int index, float plain)
{
    auto* parameter = p.parameters[(size_t) index];
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

/** A sound that shows what the winds' pages can show. */
void prepareSound (VyraCorvessaProcessor& p)
{
    using namespace pidx::wind;
    setRaw (p, pidx::hold, 1.0f);
    // Winds 0 to 2 only: the fourth is not switched on here, though it still gets settings of its
    // own below.
    for (int w = 0; w < 3; ++w)
        setRaw (p, pidx::windRow (w, on), 1.0f);

    setRaw (p, pidx::windRow (0, pan), 0.25f);
    setRaw (p, pidx::windRow (0, cutoff), 3200.0f);
    setRaw (p, pidx::windRow (0, res), 0.45f);
    setRaw (p, pidx::windRow (0, keyLow), 36.0f);
    setRaw (p, pidx::windRow (0, keyHigh), 72.0f);

    setRaw (p, pidx::windRow (1, oscMode), 1.0f);
    setRaw (p, pidx::windRow (1, oscWave), 3.0f);
    setRaw (p, pidx::windRow (1, pan), -0.5f);
    setRaw (p, pidx::windRow (1, level), 0.55f);
    setRaw (p, pidx::windRow (1, fltType), 3.0f);
    setRaw (p, pidx::windRow (1, keyLow), 60.0f);

    setRaw (p, pidx::windRow (2, oscMode), 2.0f);
    setRaw (p, pidx::windRow (2, pan), 0.7f);
    setRaw (p, pidx::windRow (2, lfoWave), 5.0f);
    setRaw (p, pidx::windRow (2, keyHigh), 84.0f);

    setRaw (p, pidx::windRow (3, oscMode), 3.0f);
    setRaw (p, pidx::windRow (3, arpOn), 1.0f);
    setRaw (p, pidx::windRow (3, lfoWave), 6.0f);

    // A copy, edited at leisure and handed back whole through setRack.
    auto rack = p.rack;
    auto& oriente = rack.patches[2];
    oriente.sample = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Breath Loop.wav").getFullPathName();
    // remove_if only moves the kept modules to the front; erase then cuts off what is left behind
    // them.
    oriente.modules.erase (std::remove_if (oriente.modules.begin(), oriente.modules.end(),
                                           [] (const auto& m) { return m.role == tessarin::ModuleRole::filter; }),
                           oriente.modules.end());
    // All cables go, so none can refer to a filter that was just removed.
    oriente.cables.clear();
    for (int w = 0; w < 2; ++w)
    {
        const auto& patch = rack.patches[(size_t) w];
        // A patch without a module of this role is passed over. The two reaches have opposite
        // signs, 0.6 and -0.4, so both directions are in the picture.
        if (const auto* osc = patch.findModuleWithRole (tessarin::ModuleRole::osc))
            tessarin::setMorphLink (rack, w, osc->id, 4, 0, 0.6f);
        if (const auto* filter = patch.findModuleWithRole (tessarin::ModuleRole::filter))
            tessarin::setMorphLink (rack, w, filter->id, 1, 0, -0.4f);
    }
    p.setRack (rack);

    // Taken after setRack and the parameter writes above, so that both slots are made from the
    // finished sound.
    p.presetSteps.variations[2] = Variation { p.presetSteps.currentValues(), p.rack };
    p.presetSteps.variations[5] = Variation { p.presetSteps.currentValues(), p.rack };

    // No audio runs here, so the levels and voice counts of sounding winds are put in by hand.
    p.windsDisplay.access ([] (WindsDisplay& d) {
        d.level = { 0.22f, 0.12f, 0.3f, 0.0f };
        d.voices = { 3, 1, 0, 0 };
        d.morph = { 0.7f, 0.2f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 1.0f };
    });
}
} // namespace

int writeWindSnapshots (const juce::File& folder, const std::function<bool (const juce::Image&, const juce::File&)>& write)
{
    int failures = 0;
    // A failed write is counted and the run goes on, so one bad file does not cost the others.
    const auto save = [&] (const juce::Image& image, const juce::String& name) {
        const auto file = folder.getChildFile (name);
        if (write (image, file))
            std::cout << file.getFullPathName() << "\n";
        else
            ++failures;
    };

    const char* skins[] = { "vyra", "noche", "acero", "rojo" };
    const char* winds[] = { "norte", "sur", "oriente", "poniente" };
    for (int skin = 0; skin < 4; ++skin)
    {
        // Declared before the editor, which refers to it: locals are destroyed in reverse order,
        // so the editor goes first.
        VyraCorvessaProcessor processor;
        prepareSound (processor);
        VyraCorvessaEditor editor (processor);
        editor.settings.reset();
        editor.applySkin (skin);
        editor.setSize (1200, 1124);

        // The clock reads this variable, so time moves just when the loop below adds to it. It is
        // not set back between winds and only runs forward.
        double ms = 1000.0;
        editor.clock.highResolutionMs = [&ms] { return ms; };
        for (int w = 0; w < 4; ++w)
        {
            // The wind before this one ended on its floor page.
            editor.floorShown = false;
            editor.selectPage (w);
            // NORTE with MORPH EDIT on: its knobs show group 1's reaches.
            editor.layers.morphEditKey.setToggleState (w == 0, juce::sendNotification);
            // Twelve seconds of animation so the terrain has scrolled and the winds waver.
            for (int tick = 0; tick < 360; ++tick)
            {
                // 360 ticks of 33 ms make 11880 ms, the twelve seconds meant above.
                ms += 33.0;
                editor.timerCallback();
            }
            editor.showHint (juce::String ("VARIATION 1  |  UNDO TAKES YOU BACK"));
            const auto name = juce::String ("winds-") + skins[skin] + "-" + winds[w];
            save (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f), name + "-front.png");
            // At scale 2 this area of 1160 by 212 gives an image of 2320 by 424 pixels.
            save (editor.createComponentSnapshot ({ 20, 104, 1160, 212 }, true, 2.0f), name + "-front-x2.png");
            if (w == 0)
                save (editor.createComponentSnapshot ({ 20, 684, 1160, 440 }, true, 2.0f), name + "-lower-x2.png");

            editor.showFloor (true);
            // One more tick after the switch, with the clock standing still, before the floor is
            // drawn.
            editor.timerCallback();
            save (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f), name + "-floor.png");
        }
    }
    return failures;
}

} // namespace vyra::snapshots
