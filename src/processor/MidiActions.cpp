#include "processor/MidiActions.h"

#include "processor/ParamSetting.h"
#include "processor/VyraCorvessaProcessor.h"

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

    const int learned = map.learned.exchange (0);
    int target = -1;
    if (learned >= 1)
    {
        target = map.targetOfSlot (learned - 1);
        map.saveMidiMap();
    }

    const int action = map.pendingAction.exchange (-1);

    if (learned >= 1)
    {
        const int slot = learned - 1;
        say ("MIDI  |  " + getLearnTargetName (target) + "  <  CC " + juce::String (slot & 127)
             + ", CHANNEL " + juce::String ((slot >> 7) + 1));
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

        case (int) MidiAction::tide:
            toggleTide();
            break;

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
