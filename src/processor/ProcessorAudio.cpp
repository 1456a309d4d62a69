// The processor's audio path: preparing to play, and the audio callback.
//
// How a block runs: every parameter is read once into blockValues; the host's MIDI is
// filtered by channel and program change, controllers go through MIDI learn and program
// changes are left for the timer; the play head gives the block's tempo and song position.
// The block is then rendered in sub-blocks of 64 samples, each with its own slice of the MIDI:
// THE TALVEN hears every message except the note-ons its on switch and key range keep out.
// Last, the values heard and the time of the call are published and the MIDI buffer is
// emptied (the instrument sends no MIDI). Nothing here allocates, waits on a lock or does I/O.
#include "processor/VyraCorvessaProcessor.h"

#include "params/ParamTable.h"
#include "processor/BlockTransport.h"
#include "processor/MidiInput.h"

void VyraCorvessaProcessor::prepareToPlay (double rate, int block)
{
    midiScratch.ensureSize (8192);

    for (int i = 0; i < numParams; ++i)
    {
        blockValues[(size_t) i] = rawValues[(size_t) i]->load();
        heardValues[(size_t) i].store (blockValues[(size_t) i]);
    }

    sampleRate = rate > 0.0 ? rate : 48000.0;

    // Tables the audio thread reads are built here, never on first use there.
    vyra::paramRanges();
    engine.prepare (sampleRate, block);
    partner.prepare (sampleRate, block);

    const int partnerLength = juce::jmax (1, block);
    if (partnerBuffer.getNumChannels() != 2 || partnerBuffer.getNumSamples() != partnerLength)
        partnerBuffer.setSize (2, partnerLength);

    windsMidi.ensureSize (4096);
    partnerRunning = false;
    crossWeight = 0.0f;
    talvenMidi.ensureSize (4096);
    setLatencySamples (0);
}

void VyraCorvessaProcessor::processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&)
{
    // Only single precision is offered to hosts.
}

void VyraCorvessaProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    using namespace vyra;

    for (int i = 0; i < numParams; ++i)
        blockValues[(size_t) i] = rawValues[(size_t) i]->load (std::memory_order_relaxed);

    filterMidi (midi, midiScratch, channel.load(), programChange.load());
    runMidiLearn (*midiMap, midi);

    const bool standalone = wrapperType == wrapperType_Standalone;
    const auto transport = readBlockTransport (getPlayHead(), standalone, blockValues[pidx::tempo]);

    const TalvenGate gate { blockValues[pidx::talvenOn] >= 0.5f,
                            (int) blockValues[pidx::talvenKeyLow],
                            (int) blockValues[pidx::talvenKeyHigh] };

    forEachSubBlock (buffer.getNumSamples(), [&] (int start, int length)
    {
        juce::AudioBuffer<float> output (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);

        const PlayInfo playInfo { transport.hostKnown, transport.playing, transport.bpm,
                                  transport.ppqAt (start, sampleRate), transport.beatsPerBar };

        sliceMidi (midi, start, length, gate, windsMidi, talvenMidi);
        engine.process (blockValues.data(), output, talvenMidi, playInfo);
    });

    // The editor only samples these now and then; no ordering between them is needed.
    for (int i = 0; i < numParams; ++i)
        heardValues[(size_t) i].store (blockValues[(size_t) i], std::memory_order_relaxed);

    lastCallbackMs.store (juce::Time::getMillisecondCounter());
    midi.clear();
}
