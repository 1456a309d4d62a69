#pragma once
// A processor built in a home of its own, with small helpers to play blocks through it.

#include "processor/VyraCorvessaProcessor.h"
#include "TestHome.h"

#include <gtest/gtest.h>

#include <memory>

class ProcessorTest : public ::testing::Test
{
protected:
    void SetUp() override { processor = std::make_unique<VyraCorvessaProcessor>(); }
    void TearDown() override { processor.reset(); }

    juce::RangedAudioParameter& param (int index) { return *processor->parameters[(size_t) index]; }
    float plain (int index) { return processor->rawValues[(size_t) index]->load(); }
    void setPlain (int index, float value) { param (index).setValueNotifyingHost (param (index).convertTo0to1 (value)); }

    /** Plays one block of `samples` with `midi` and returns what the processor left in the
        buffer; prepares the processor (48 kHz, 512 samples) before its first block. */
    juce::AudioBuffer<float> play (juce::MidiBuffer midi, int samples = 64, int channels = 2)
    {
        if (! prepared)
            processor->prepareToPlay (48000.0, 512);
        prepared = true;

        juce::AudioBuffer<float> buffer (channels, samples);
        buffer.clear();
        processor->processBlock (buffer, midi);
        EXPECT_TRUE (midi.isEmpty());
        return buffer;
    }

    static juce::MidiBuffer controller (int channel, int cc, int value, int position = 0)
    {
        juce::MidiBuffer m;
        m.addEvent (juce::MidiMessage::controllerEvent (channel, cc, value), position);
        return m;
    }

    ScopedTestHome home;
    std::unique_ptr<VyraCorvessaProcessor> processor;
    bool prepared = false;
};
