// The processor's audio path: preparing to play, and the audio callback.
//
// How a block runs: every parameter is read once into blockValues (from paramMirror, one
// contiguous array rather than 615 atomics each in its own allocation); the host's MIDI is
// filtered by channel and program change, controllers go through MIDI learn and program
// changes are left for the timer; the play head gives the block's tempo and song position.
// VAIVÉN then crosses the values between the shores (VaivenCrossing). The block is rendered in
// sub-blocks of 64 samples, each starting from the crossed values with the LFOs' offsets laid
// over them (LfoBank) and with its own slice of the MIDI: the winds hear every message and
// render first (ProcessorWinds.cpp); THE TALVEN hears every message except the note-ons its on
// switch and key range keep out, and its output chain adds the winds' sub-block; while VAIVÉN
// crosses, the partner engine renders the same sub-block and the output fades towards it. Last, the values heard and the time of the call are published and the
// MIDI buffer is emptied (the instrument sends no MIDI). Nothing here allocates, waits on a
// lock or does I/O.
#include "processor/VyraCorvessaProcessor.h"

#include "pad/PadEngine.h"
#include "params/ParamTable.h"
#include "processor/audio/BlockTransport.h"
#include "processor/audio/MidiInput.h"

#include <cmath>

void VyraCorvessaProcessor::prepareToPlay (double rate, int block)
{
    midiScratch.ensureSize (8192);

    for (int i = 0; i < numParams; ++i)
    {
        if (const auto v = paramMirror.load (i); std::isfinite (v))
            knobValues[(size_t) i] = v;
        blockValues[(size_t) i] = knobValues[(size_t) i];
        heardValues[(size_t) i].store (blockValues[(size_t) i]);
    }

    // An endless rate is no rate either: it would size every delay line from infinity. Nor is one
    // beyond the fastest audio devices (768 kHz): every line grows with the rate, and at a rate of
    // nonsense they would take more memory than the machine has.
    constexpr double fastestDeviceRate = 768000.0;
    sampleRate = rate > 0.0 && rate <= fastestDeviceRate ? rate : 48000.0;

    // Tables the audio thread reads are built here, never on first use there.
    vyra::paramRanges();
    vaiven.primeConversions (blockValues.data());
    engine.prepare (sampleRate, block);
    partner.prepare (sampleRate, block);

    // The partner renders one sub-block at a time into the start of its buffer, whatever the
    // block size a host gives or then exceeds.
    if (partnerBuffer.getNumChannels() != 2 || partnerBuffer.getNumSamples() != vyra::subBlockSize)
    {
        partnerBuffer.setSize (2, vyra::subBlockSize);
        partnerBuffer.clear(); // new memory may still hold what an old buffer played
    }

    // The winds start from silence: no voice, key, pedal or arpeggiator note survives.
    winds.prepare (sampleRate);
    windsBus.reset();
    windsOut.left.fill (0.0f);
    windsOut.right.fill (0.0f);

    windsMidi.ensureSize (4096);
    midiCarry.prepare();
    vaiven.prepare();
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

    // A host may automate a parameter to not-a-number (the plug-in formats and the framework
    // pass it on unchecked); the block then keeps the parameter's last usable value. That is
    // the knob's own, never what VAIVÉN or an LFO made of it, which would run away block by block.
    for (int i = 0; i < numParams; ++i)
        if (const auto v = paramMirror.load (i); std::isfinite (v))
            knobValues[(size_t) i] = v;
    blockValues = knobValues;

    filterMidi (midi, midiScratch, channel.load(), programChange.load(), midiHeld);
    runMidiLearn (*midiMap, midi);

    const bool standalone = wrapperType == wrapperType_Standalone;
    const auto transport = readBlockTransport (getPlayHead(), standalone, blockValues[pidx::tempo]);

    // The winds play this block's knobs; a host that plays without a song position leaves
    // them on their own clock, as the standalone does.
    const double tempo = transport.bpm > 1.0 ? transport.bpm : 120.0;
    const bool followSong = transport.hostKnown && transport.playing && transport.positionKnown;
    const int numSamples = buffer.getNumSamples();
    padEngine->setHostTransport (tempo, transport.ppq, followSong);
    hostTail.noteTempo (transport.bpm);
    const auto& blockMidi = midiCarry.take (midi, numSamples, midiScratch);

    // VAIVÉN crosses the knobs between the shores for both engines (and the winds), then the
    // LFOs move the crossed values sub-block by sub-block.
    vaiven.cross (blockValues.data(), partnerValues.data(),
                  { numSamples, buffer.getNumChannels(), sampleRate, transport.bpm, transport.ppq, followSong,
                    partnerBuffer.getNumChannels(), partnerBuffer.getNumSamples() },
                  engine, partner);
    const bool partnerRuns = vaiven.partnerRuns();
    const bool lfosRun = LfoBank::anyOn (blockValues.data());
    lfos.beginBlock (transport, blockValues.data(), partnerValues.data());

    const TalvenGate gate { blockValues[pidx::talvenOn] >= 0.5f,
                            (int) blockValues[pidx::talvenKeyLow],
                            (int) blockValues[pidx::talvenKeyHigh] };

    fillWindRows (blockValues.data(), blockWindRows);
    windRows = blockWindRows;
    windRowsOffset = false;

    forEachSubBlock (numSamples, [&] (int start, int length) {
        if (lfosRun)
            lfos.applySubBlock (blockValues.data(), partnerValues.data(), partnerRuns, transport.beatsPerBar);

        juce::AudioBuffer<float> output (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);

        // The lanes follow a playing host only where it gives a song position: without one they
        // would start again from beat 0 every block, and run on their own clock instead (as the
        // winds and the LFOs do).
        const PlayInfo playInfo { transport.hostKnown, transport.playing && transport.positionKnown, transport.bpm,
                                  transport.ppqAt (start, sampleRate), transport.beatsPerBar };

        sliceMidi (blockMidi, numSamples, start, length, gate, windsMidi, talvenMidi);
        renderWinds (length, tempo, followSong, playInfo.ppq);

        engine.windsLeft = windsOut.left.data();
        engine.windsRight = windsOut.right.data();
        engine.process (blockValues.data(), output, talvenMidi, playInfo);

        // The partner hears the same notes and the same winds, plays the other side of every
        // switched parameter, and the output fades towards it.
        if (partnerRuns)
        {
            juce::AudioBuffer<float> partnerOutput (partnerBuffer.getArrayOfWritePointers(), buffer.getNumChannels(), 0,
                                                    length);
            partner.windsLeft = windsOut.left.data();
            partner.windsRight = windsOut.right.data();
            partner.process (partnerValues.data(), partnerOutput, talvenMidi, playInfo);
            vaiven.crossfade (output, partnerOutput, start, numSamples);
        }

        lfos.advance (length, transport, sampleRate, engine.freeBeats);
    });

    engine.windsLeft = engine.windsRight = nullptr;
    partner.windsLeft = partner.windsRight = nullptr;

    // The editor only samples these now and then; no ordering between them is needed. The
    // winds' parameters are heard as the winds played them, lane offsets included.
    for (int i = 0; i < pidx::firstWindRow; ++i)
        heardValues[(size_t) i].store (blockValues[(size_t) i], std::memory_order_relaxed);
    for (int i = pidx::firstWindRow; i < numParams; ++i)
        heardValues[(size_t) i].store (windRows[(size_t) (i - pidx::firstWindRow)], std::memory_order_relaxed);

    lastCallbackMs.store (juce::Time::getMillisecondCounter());
    vaiven.finishBlock();
    midi.clear();
}
