/*
 * Gives fixed answers or empty bodies to the calls a host makes; no override stores anything, so
 * they may come in any order and leave attached parameters alone.
 */
#pragma once
// A silent AudioProcessor with every host call answered trivially, for tests that need a
// processor to hang parameters or a parameter state on.

#include <juce_audio_processors/juce_audio_processors.h>

namespace vyra::test
{
class StubProcessor : public juce::AudioProcessor
{
public:
    // One stereo output bus, enabled from the start, and no input bus.
    StubProcessor()
        : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    const juce::String getName() const override { return "TEST"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    // Leaves samples and MIDI as passed in, so a caller expecting zeros must clear the buffer
    // first. The using line keeps the base's double-precision overload from being hidden.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    // Appends nothing: parameter values don't survive a save and restore through this pair.
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace vyra::test
