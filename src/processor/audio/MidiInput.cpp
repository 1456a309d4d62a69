#include "processor/audio/MidiInput.h"

namespace vyra
{

namespace
{
bool isSystemMessage (juce::uint8 status) noexcept { return status >= 0xf0; }
bool isProgramChange (juce::uint8 status) noexcept { return (status & 0xf0) == 0xc0; }
bool isController (juce::uint8 status) noexcept { return (status & 0xf0) == 0xb0; }
int channelOf (juce::uint8 status) noexcept { return (status & 0x0f) + 1; }
int dataByte (juce::uint8 byte) noexcept { return byte & 0x7f; } // as the engines read them

bool passesFilter (const juce::uint8* data, int channel, bool programChange) noexcept
{
    const auto status = data[0];
    if (isSystemMessage (status))
        return true;
    if (isProgramChange (status) && ! programChange)
        return false;
    return channel == 0 || channelOf (status) == channel;
}

/** Whether the event lets go of a key or pedal that the filter let down; notes what passes. */
bool lets (const juce::uint8* data, int numBytes, bool passes, HeldThroughFilter& held) noexcept
{
    const auto status = data[0];
    if (isSystemMessage (status) || numBytes < 3)
        return passes;

    const auto kind = status & 0xf0;
    const auto index = (size_t) (status & 0x0f);
    const bool noteOn = kind == 0x90 && dataByte (data[2]) > 0;
    const bool noteOff = kind == 0x80 || (kind == 0x90 && ! noteOn);
    const bool pedal = kind == 0xb0 && dataByte (data[1]) == 64;
    auto& keys = held.keys[index];
    const auto key = (size_t) dataByte (data[1]);

    if (noteOn && passes)
        keys.set (key);
    else if (noteOff && (passes || keys.test (key)))
    {
        keys.reset (key);
        return true;
    }
    else if (pedal && dataByte (data[2]) >= 64 && passes)
        held.pedals.set (index);
    else if (pedal && dataByte (data[2]) < 64 && (passes || held.pedals.test (index)))
    {
        held.pedals.reset (index);
        return true;
    }

    return passes;
}

void driveTarget (MidiMap& map, int target, int previous, int value) noexcept
{
    const bool rise = previous < 64 && value >= 64;

    if (target >= actionTargetBase)
    {
        if (rise)
            map.pendingAction.store (target - actionTargetBase);
        return;
    }

    auto* parameter = map.targetParameter (target);
    if (parameter == nullptr)
        return;

    if (parameter->isBoolean() || parameter->getNumSteps() == 2)
    {
        // A switch follows presses, not positions: it flips once each time the controller
        // rises through the middle.
        if (rise)
            parameter->setValueNotifyingHost (parameter->getValue() >= 0.5f ? 0.0f : 1.0f);
        return;
    }

    parameter->setValueNotifyingHost ((float) value / 127.0f);
}

void handleController (MidiMap& map, int channelIndex, int controller, int value) noexcept
{
    const int slot = channelIndex * controllersPerChannel + controller;
    const int previous = map.lastValues[(size_t) slot];
    map.lastValues[(size_t) slot] = (std::uint8_t) value;

    const int armed = map.learnTarget.load();
    if (armed >= 0)
    {
        // A target is driven by the controller it learned last, never by older links too.
        for (auto& link : map.links)
            if (link.load() == armed + 1)
                link.store (0);
        map.links[(size_t) slot].store (armed + 1);
        map.learned.store (slot + 1);
        map.learnTarget.store (-1);
        return;
    }

    const int target = map.links[(size_t) slot].load() - 1;
    if (target >= 0)
        driveTarget (map, target, previous, value);
}
} // namespace

void filterMidi (juce::MidiBuffer& midi, juce::MidiBuffer& scratch, int channel, bool programChange,
                 HeldThroughFilter& held)
{
    if (channel == 0 && programChange)
    {
        // Everything passes; only what goes down is noted.
        for (const auto event : midi)
            if (event.numBytes > 0)
                lets (event.data, event.numBytes, true, held);
        return;
    }

    scratch.clear();
    for (const auto event : midi)
        if (event.numBytes > 0 && lets (event.data, event.numBytes, passesFilter (event.data, channel, programChange), held))
            scratch.addEvent (event.data, event.numBytes, event.samplePosition);

    // Copied back rather than swapped: the kept events always fit in the host's own storage,
    // and the scratch buffer keeps the room prepareToPlay gave it, whatever buffer the host
    // hands in next time.
    midi.clear();
    for (const auto event : scratch)
        midi.addEvent (event.data, event.numBytes, event.samplePosition);
}

void runMidiLearn (MidiMap& map, const juce::MidiBuffer& midi) noexcept
{
    for (const auto event : midi)
    {
        if (event.numBytes < 2)
            continue;

        const auto status = event.data[0];
        if (isController (status) && event.numBytes >= 3)
            handleController (map, status & 0x0f, dataByte (event.data[1]), dataByte (event.data[2]));
        else if (isProgramChange (status))
            map.pendingProgram.store (dataByte (event.data[1]));
    }
}

void sliceMidi (const juce::MidiBuffer& block, int blockLength, int start, int length, TalvenGate gate,
                juce::MidiBuffer& winds, juce::MidiBuffer& talven)
{
    winds.clear();
    talven.clear();

    // Events are kept in time order, so the sub-block's events are one run of the buffer; the
    // first sub-block also takes those stamped before the block, the last those past its end.
    const bool first = start <= 0, last = start + length >= blockLength;
    for (auto it = first ? block.cbegin() : block.findNextSamplePosition (start); it != block.cend(); ++it)
    {
        const auto event = *it;
        const int position = juce::jlimit (start, start + length - 1, event.samplePosition);
        if (event.samplePosition >= start + length && ! last)
            break;
        if (event.numBytes <= 0)
            continue;

        winds.addEvent (event.data, event.numBytes, position - start);

        const auto status = event.data[0];
        const bool noteOn = (status & 0xf0) == 0x90 && event.numBytes >= 3 && event.data[2] > 0;
        if (noteOn)
        {
            const int note = dataByte (event.data[1]);
            if (! gate.on || note < gate.keyLow || note > gate.keyHigh)
                continue;
        }
        talven.addEvent (event.data, event.numBytes, position - start);
    }
}

void MidiCarry::prepare()
{
    carried.ensureSize (4096);
    carried.clear();
}

const juce::MidiBuffer& MidiCarry::take (const juce::MidiBuffer& midi, int numSamples, juce::MidiBuffer& scratch)
{
    if (numSamples <= 0)
    {
        for (const auto event : midi)
            carried.addEvent (event.data, event.numBytes, 0);
        return midi;
    }

    if (carried.isEmpty())
        return midi;

    scratch.clear();
    for (const auto event : carried)
        scratch.addEvent (event.data, event.numBytes, 0);
    for (const auto event : midi)
        scratch.addEvent (event.data, event.numBytes, event.samplePosition);
    carried.clear();
    return scratch;
}

} // namespace vyra
