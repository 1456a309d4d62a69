/*
 * Takes the requests waiting in the MIDI map's atomics and turns them into calls on the processor.
 * One run handles a freshly learned link first, then a program change, then one action, which
 * carryOut dispatches. Messages for the user go through say, which passes them to the processor's
 * status callback if one is set.
 */
#include "processor/MidiActions.h"

#include "presets/FactoryBank.h"
#include "processor/VyraCorvessaProcessor.h"
#include "processor/steps/ParamSetting.h"

namespace vyra
{

void MidiActions::say (const juce::String& text) const
{
    if (processor.onStatusText)
        processor.onStatusText (text);
}

void MidiActions::run()
{
    auto& map = *processor.midiMap;

    // The exchange reads and clears in one step, so a request is handled once. The value is slot +
    // 1, which leaves 0 free to mean that nothing was learned.
    const int learned = map.learned.exchange (0);
    int target = -1;
    bool saved = true;
    if (learned >= 1)
    {
        target = map.targetOfSlot (learned - 1);
        saved = map.saveMidiMap();
        processor.stateEdited();
    }

    const int action = map.pendingAction.exchange (-1);
    const int program = map.pendingProgram.exchange (-1);

    if (learned >= 1)
    {
        // The slot splits back into controller and channel: slot 130 gives 130 & 127 = 2 and (130
        // >> 7) + 1 = 2, so CC 2 on channel 2.
        const int slot = learned - 1;
        // Learned either way (the project keeps the links too); the file is what may lag behind.
        say ("MIDI  |  " + getLearnTargetName (target) + "  <  CC " + juce::String (slot & 127)
             + ", CHANNEL " + juce::String ((slot >> 7) + 1)
             + (saved ? juce::String() : juce::String ("  |  LEARNED HERE, BUT THE MIDI MAP FILE COULD NOT BE WRITTEN")));
    }

    // A program beyond the bank is ignored without a word.
    if (program >= 0 && program < (int) factoryBank().size())
    {
        processor.loadFactoryPreset (program);
        say ("MIDI  |  PROGRAM " + juce::String (program) + "  |  " + processor.held.name);
    }

    carryOut (action);
}

void MidiActions::carryOut (int action)
{
    switch (action)
    {
        case (int) MidiAction::random:
            processor.randomRequest = true;
            break;

        case (int) MidiAction::nextPreset:
        case (int) MidiAction::previousPreset:
        {
            const int count = (int) factoryBank().size();
            const int now = juce::jlimit (0, count - 1, processor.held.program);
            // Going back adds count - 1 instead of subtracting 1, so the sum stays positive and
            // wraps: with 10 presets, 0 becomes 9.
            processor.loadFactoryPreset ((now + (action == (int) MidiAction::nextPreset ? 1 : count - 1)) % count);
            say ("MIDI  |  " + processor.held.name);
            break;
        }

        case (int) MidiAction::hold:
            processor.toggleHold();
            // Read after the toggle, so the message tells the state that resulted.
            say (processor.rawValues[(size_t) pidx::hold]->load() > 0.5f ? "MIDI  |  HOLD  |  THE NOTES STAY"
                                                                         : "MIDI  |  HOLD OFF  |  THE NOTES LET GO");
            break;

        case (int) MidiAction::tide:
            toggleTide();
            break;

        case (int) MidiAction::nextVariation:
        case (int) MidiAction::previousVariation:
        {
            const int now = processor.presetSteps.currentVariation;
            processor.selectVariation ((now + (action == (int) MidiAction::nextVariation ? 1 : numVariations - 1)) % numVariations);
            say ("MIDI  |  VARIATION " + juce::String (processor.presetSteps.currentVariation + 1));
            break;
        }

        // The -1 that run passes when no action was pending ends here.
        default:
            break;
    }
}

void MidiActions::toggleTide()
{
    // No step of its own: the switch joins whatever step is open, as a knob turned by a
    // learned controller does.
    auto& tide = *processor.parameters[(size_t) pidx::vaivenTide];
    const auto wasOn = processor.rawValues[(size_t) pidx::vaivenTide]->load() > 0.5f;
    setWithinGesture (tide, wasOn ? 0.0f : 1.0f);

    say (processor.rawValues[(size_t) pidx::vaivenTide]->load() > 0.5f ? "MIDI  |  TIDE ON" : "MIDI  |  TIDE OFF");
}

} // namespace vyra
